#include "common/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvex {
namespace {

// Every byte goes out as its glyph (or, in a document, as the control it
// is) and comes back as itself.
TEST(Cp437, EveryByteComesBackFromUtf8) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(byte)), byte) << b;
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8Text(byte)), byte) << b;
  }
}

// A UTF-8 text as a book written by another tool, or a command-line
// argument, may hold letters decomposed (as file names on some systems do):
// they are read as the letters they stand for.
TEST(Cp437, Utf8TextIsComposed) {
  struct Case {
    const char* utf8;
    std::string cp437;
  };
  const Case kCases[] = {
      {"Cafe\u0301", "Caf\x82"},
      {"A\u030Angstro\u0308m", "\x8fngstr\x94m"},
      {"Nin\u0303o C\u0327a",
       "Ni\xa4o \x80"
       "a"},
      {"y\u0308", "\x98"},
      {"e\u0341", "\x82"},                      // the old code point of the acute mark
      {"\u2126 \u212B \u212A", "\xea \x8f K"},  // Ohm, Angstrom and Kelvin signs
      {"a\u0303", "a?"},                        // ã: the code page has no such letter
      {"\u0301e", "?e"},                        // a mark before any letter
      {"e\u0301\u0301", "\x82?"},               // a second mark
      {"\u00e9\u0301", "\x82?"},                // a mark after a composed letter
      {"\xe2\x82\xac\xff", "??"},               // no byte; a malformed byte
  };
  for (const Case& c : kCases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, LookAlikesTakeTheByteTheyStandFor) {
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 225);           // Greek beta, drawn as sharp s
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 230);           // Greek mu, the micro sign
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 234);           // the Ohm sign, Omega
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign
  EXPECT_EQ(UnicodeToCp437(U'\u0301'), std::nullopt);  // a mark alone
}

}  // namespace
}  // namespace quorvex
