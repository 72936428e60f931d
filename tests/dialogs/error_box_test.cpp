#include "dialogs/error_box.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/errors.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

namespace quorvex {
namespace {

struct ErrorBoxCase {
  int code;
  // Goes between the error text and "Error #"; the two blanks before the number are there whatever
  // the separator is.
  std::string separator;
  std::string message;  // as the box shows it
};

class ErrorBoxTest : public ::testing::TestWithParam<ErrorBoxCase> {};

TEST_P(ErrorBoxTest, ShowsTextSeparatorAndNumberUnderTheErrorTitle) {
  const ErrorBoxCase& c = GetParam();
  ManualClock clock;
  HeadlessBackend backend(clock);
  ui::Toolkit tk(backend, clock);
  bool seen = false;
  std::string titleRow;
  backend
      .call([&] {
        seen = backend.shows(c.message);
        // The box is the active form only while it is open, so its top row has to be read inside
        // the script.
        titleRow = backend.rowText(tk.activeForm()->screenRect().row);
      })
      .key(key::kEnter);
  ShowErrorBox(tk, c.code, c.separator);
  EXPECT_TRUE(seen) << c.message;
  // The title "Error   " (three blanks after it) in the box's top border.
  EXPECT_NE(titleRow.find(" Error    \u2550"), std::string::npos) << titleRow;
  // Enter (OK) closed the box.
  EXPECT_TRUE(backend.scriptDone());
  tk.refresh();
  EXPECT_FALSE(backend.shows(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorBoxTest,
    ::testing::Values(ErrorBoxCase{7, "        ", "Out of memory        Error #  7"},
                      ErrorBoxCase{53, "        ", "File not found        Error #  53"},
                      ErrorBoxCase{88, "        ", "Database needs repair        Error #  88"},
                      // The balance computation's separator of four blanks.
                      ErrorBoxCase{11, "    ", "Division by zero    Error #  11"},
                      // A code without a text of its own shows the text of 255.
                      ErrorBoxCase{1234, "        ", "Unprintable error        Error #  1234"}),
    [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST(TrappedTest, AnErrorOfTheHandlerIsShownInTheErrorBoxAndGoesNoFurther) {
  ManualClock clock;
  HeadlessBackend backend(clock);
  ui::Toolkit tk(backend, clock);
  bool seen = false;
  backend.call([&] { seen = backend.shows("File not found        Error #  53"); }).key(key::kEnter);
  // The text looked for belongs to code 53, not to the "gone" that the exception carries.
  EXPECT_NO_THROW(Trapped(tk, [] { throw RuntimeError(kErrFileNotFound, "gone"); }));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(backend.scriptDone());
}

// An error with a line for the user (what a server said) shows it under
// the message; its detail (for logs) stays out of the box.
class NotedError : public RuntimeError {
 public:
  NotedError() : RuntimeError(kErrDeviceIO, "internal detail") {}
  const std::string& note() const override { return note_; }

 private:
  std::string note_ = "server closed the connection unexpectedly";
};

TEST(TrappedTest, AnErrorsNoteIsShownUnderItsMessage) {
  ManualClock clock;
  HeadlessBackend backend(clock);
  ui::Toolkit tk(backend, clock);
  bool message = false, note = false, detail = true;
  backend
      .call([&] {
        message = backend.shows("Device I/O error        Error #  57");
        note = backend.shows("server closed the connection unexpectedly");
        detail = backend.shows("internal detail");
      })
      .key(key::kEnter);
  EXPECT_NO_THROW(Trapped(tk, [] { throw NotedError(); }));
  EXPECT_TRUE(message);
  EXPECT_TRUE(note);
  EXPECT_FALSE(detail);
  EXPECT_TRUE(backend.scriptDone());
}

TEST(TrappedTest, AHandlerWithoutErrorShowsNothing) {
  ManualClock clock;
  HeadlessBackend backend(clock);
  ui::Toolkit tk(backend, clock);
  int runs = 0;
  Trapped(tk, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  tk.refresh();
  EXPECT_FALSE(backend.shows("Error #"));
}

}  // namespace
}  // namespace quorvex
