/*
 * Pins the numbers and texts of the error layer with literal values, so a renumbered code or
 * changed wording fails here: the text for a code, the box message built from it, the exception
 * that carries both, and the mapping of caught exceptions and errno values to codes.
 */
#include "errors/errors.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace quorvex {
namespace {

TEST(ErrorText, KnownUnknownAndZero) {
  EXPECT_EQ(ErrorText(53), "File not found");
  EXPECT_EQ(ErrorText(88), "Database needs repair");
  EXPECT_EQ(ErrorText(3), "Unprintable error");
  EXPECT_EQ(ErrorText(-1), "Unprintable error");
  EXPECT_EQ(ErrorText(0), "");
}

TEST(ErrorBoxMessage, SeparatorAndSignedNumber) {
  EXPECT_EQ(ErrorBoxMessage(53, "        "), "File not found        Error #  53");
  EXPECT_EQ(ErrorBoxMessage(7, "        "), "Out of memory        Error #  7");
  EXPECT_EQ(ErrorBoxMessage(11, "    "), "Division by zero    Error #  11");
  // A number that is not negative gets a blank where the minus would stand: two blanks before 53,
  // one before -5.
  EXPECT_EQ(ErrorBoxMessage(-5, "    "), "Unprintable error    Error # -5");
}

TEST(RuntimeError, CarriesCodeAndText) {
  RuntimeError e(68, "lp not found");
  EXPECT_EQ(e.code(), 68);
  EXPECT_STREQ(e.what(), "Device unavailable");
  EXPECT_EQ(e.detail(), "lp not found");
}

// The one mapping of caught exceptions to codes, that every trap and the
// event loop use.
TEST(CurrentErrorCode, MapsTheExceptionBeingHandled) {
  struct InUse : RuntimeError {
    InUse() : RuntimeError(kErrPermissionDenied, "held") {}
  };
  auto codeOf = [](auto thrower) {
    try {
      thrower();
    } catch (...) {
      return CurrentErrorCode();
    }
    // Reached when the thrower returns normally; no case expects -1, so a missing throw fails.
    return -1;
  };
  EXPECT_EQ(codeOf([] { throw RuntimeError(kErrDatabaseNeedsRepair); }), 88);
  EXPECT_EQ(codeOf([] { throw InUse(); }), 70);
  EXPECT_EQ(codeOf([] { throw std::bad_alloc(); }), 7);
  EXPECT_EQ(codeOf([] { throw std::logic_error("x"); }), 255);
  EXPECT_EQ(codeOf([] { throw 42; }), 255);
}

TEST(ErrorCodeFromErrno, FileSystemFailures) {
  EXPECT_EQ(ErrorCodeFromErrno(ENOSPC), 61);
  EXPECT_EQ(ErrorCodeFromErrno(EACCES), 70);
  EXPECT_EQ(ErrorCodeFromErrno(ENOENT), 53);
}

}  // namespace
}  // namespace quorvex
