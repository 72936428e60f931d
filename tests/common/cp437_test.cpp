// Code page 437 and UTF-8, both ways: what the book's columns and every
// file the program writes are made of.
#include "common/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  for (const Case& c : kCases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
    // Into a field just as long: the same bytes, a mark after a letter
    // that starts a run of ASCII composed too.
    std::string field(c.cp437.size(), '.');
    EXPECT_EQ(Utf8ToCp437Into(c.utf8, field), c.cp437.size()) << c.utf8;
    EXPECT_EQ(field, c.cp437) << c.utf8;
  }
}

TEST(Cp437, LookAlikesTakeTheByteTheyStandFor) {
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 225);           // Greek beta, drawn as sharp s
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 230);           // Greek mu, the micro sign
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 234);           // the Ohm sign, Omega
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign
  EXPECT_EQ(UnicodeToCp437(U'\u0301'), std::nullopt);  // a mark alone
}

TEST(Cp437, ToUtf8GivesEachBytesGlyphAndTextKeepsTheControls) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string glyphs;
  for (int b = 0; b < 256; ++b) AppendUtf8(glyphs, Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  EXPECT_EQ(Cp437ToUtf8(all), glyphs);
  std::string appended = "x";
  AppendCp437AsUtf8(appended, all);
  EXPECT_EQ(appended, "x" + glyphs);
  const std::string text = Cp437ToUtf8Text(std::string("a\tb\nc\fd\re\x01\x82", 11));
  EXPECT_EQ(text, "a\tb\nc\fd\re\u263A\u00E9");
  // Every byte but the zero (a blank's glyph) comes back as itself.
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << b;
  }
}

TEST(Cp437, FromUtf8ReplacesWhatHasNoByteAndEachBadByte) {
  struct Case {
    const char* what;
    std::string utf8, cp437;
  };
  const std::vector<Case> cases = {
      {"plain", "Smith, Bob", "Smith, Bob"},
      {"accented", "Caf\u00e9 \u00c5s",
       "Caf\x82 \x8f"
       "s"},
      {"line controls kept", "a\tb\nc\rd\fe", "a\tb\nc\rd\fe"},
      {"other controls",
       "a\x01"
       "b\x7f",
       "a?b?"},
      {"a zero", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"no byte for it", "\U0001F600 \u20ac", "? ?"},
      {"look-alike", "\u03b2", "\xe1"},
      {"a lone continuation byte", "a\x80z", "a?z"},
      {"cut short", "ab\xc3", "ab?"},
      {"a bad second byte", "\xc3(x", "?(x"},
  };
  EXPECT_EQ(Utf8ToCp437("a\x80\U0001F600", '#'), "a##");
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.what;
    std::string buffer(c.cp437.size() + 4, '.');
    const std::size_t n = Utf8ToCp437Into(c.utf8, buffer);
    EXPECT_EQ(buffer.substr(0, n), c.cp437) << c.what;
    EXPECT_EQ(buffer.substr(n), "....") << c.what;
  }
}

TEST(Cp437, FromUtf8IntoAFieldStopsWhereItIsFull) {
  std::string field(5, '.');
  EXPECT_EQ(Utf8ToCp437Into("Caf\u00e9s et th\u00e9", field), 5u);
  EXPECT_EQ(field, "Caf\x82s");
  std::string one(1, '.');
  EXPECT_EQ(Utf8ToCp437Into("\u00e9t\u00e9", one), 1u);
  EXPECT_EQ(one, "\x82");
  EXPECT_EQ(Utf8ToCp437Into("abc", std::span<char>()), 0u);
}

}  // namespace
}  // namespace quorvex
