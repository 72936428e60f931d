// The terminal backend on a pseudo-terminal: what it sends to the terminal.
#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "pty_fixture.h"
#include "support/comma_locale.h"
#include "support/latin1_locale.h"

namespace quorvex {
namespace {

using namespace std::chrono_literals;

TEST(TerminalBackend, ControlBytesInCellsAreGlyphsNeverSequences) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  CellBuffer b(80, 25);
  Painter p(b, b.bounds());
  p.text(2, 3, "\x1b[99qZ", kWhite, kBlue);
  p.text(2, 5, "\x1b]0;owned\x07", kWhite, kBlue);
  std::string controls;
  for (int c = 1; c < 32; ++c) controls += static_cast<char>(c);
  controls += '\x7f';
  p.text(2, 7, controls, kYellow, kBlue);
  t.present(b, {}, {});
  const std::string out = pty.output();

  EXPECT_NE(out.find("\u2190[99qZ"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[99qZ"), std::string::npos);
  EXPECT_EQ(out.find("\x1b]0;owned"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_NE(out.find(Cp437ToUtf8(controls)), std::string::npos)
      << "every control byte goes out as its glyph, in one run";
  EXPECT_EQ(Glyphs(t.shownRow(7), 2, 32), Cp437ToUtf8(controls));
}

// A terminal that is not UTF-8 (the locale says which: ASCII in the C
// locale, ISO 8859-1 in a Latin-1 one) gets no UTF-8: the lines, corners,
// shades and blocks are its own line-drawing set, switched in with smacs
// (xterm's ESC ( 0), the texts are in its character set, and what that set
// lacks is a "?".
TEST(TerminalBackend, OtherCharacterSetsUseTheLineDrawingSet) {
  struct Setting {
    const char* locale;
    std::string locpath;
    std::vector<std::string> texts;  // how "Caf\x82 \x9c5 \xe0" (Café £5 α) goes out
  };
  const std::string latin1 = testing::Latin1LocaleFolder();
  // ASCII has no £: the line-drawing set's is used.
  std::vector<Setting> settings = {{"C", "", {"Caf? \x1b(0", "}\x1b(B", "5 ?"}}};
  if (!latin1.empty())
    settings.push_back({testing::kLatin1Locale,
                        latin1,
                        {"Caf\xe9 \xa3"
                         "5 ?"}});
  for (const Setting& s : settings) {
    testing::EnvSetting locpath(
        "LOCPATH", s.locpath.empty() ? std::nullopt : std::optional<std::string>(s.locpath));
    Pty pty(80, 25, s.locale);
    TerminalBackend t(On(pty));
    CellBuffer b(80, 25);
    Painter p(b, b.bounds());
    p.fill(b.bounds(), glyph::kLightShade, kWhite, kBlue);
    p.box({10, 5, 40, 10}, BoxStyle::kDouble, kYellow, kBlue);
    p.box({12, 7, 20, 3}, BoxStyle::kSingle, kYellow, kBlue);
    p.text(13, 8,
           "Caf\x82 \x9c"
           "5 \xe0",
           kBlack, kWhite);
    t.present(b, {}, {});
    const std::string out = pty.output();
    EXPECT_EQ(out.find("\xe2\x94"), std::string::npos) << s.locale << ": a box glyph in UTF-8";
    EXPECT_EQ(out.find("\xe2\x96"), std::string::npos) << s.locale << ": a shade glyph in UTF-8";
    EXPECT_NE(out.find("\x1b(0"), std::string::npos) << s.locale << ": no line-drawing set";
    // The boxes' corners and lines (ncurses may send a run of lines as one
    // and a repeat count).
    for (const char* line : {"lq", "k", "mq", "j", "x"})
      EXPECT_NE(out.find(line), std::string::npos) << s.locale << ": " << line;
    for (const std::string& text : s.texts)
      EXPECT_NE(out.find(text), std::string::npos) << s.locale << ": " << text;
    if (std::string(s.locale) == "C") {
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
      })) << "an ASCII terminal gets ASCII only";
    }
  }
  if (latin1.empty()) {
    if (testing::InCi()) FAIL() << testing::kNoLatin1Locale;
    GTEST_SKIP() << "the C locale was checked; " << testing::kNoLatin1Locale;
  }
}

// A locale that is named but not installed, with UTF-8 in its name, is a
// UTF-8 terminal; without, the C locale's ASCII.
TEST(TerminalBackend, LocaleNamedButNotInstalled) {
  for (const auto& [name, utf8] : {std::pair{"xx_XX.UTF-8", true}, std::pair{"xx_XX", false}}) {
    Pty pty(80, 25, name);
    TerminalBackend t(On(pty));
    CellBuffer b(80, 25);
    Painter(b, b.bounds()).box({10, 5, 40, 10}, BoxStyle::kSingle, kYellow, kBlue);
    t.present(b, {}, {});
    EXPECT_EQ(pty.output().find("\u250c\u2500") != std::string::npos, utf8) << name;
  }
}

TEST(TerminalBackend, SendsOnlyWhatChanged) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  CellBuffer b(80, 25);
  Painter p(b, b.bounds());
  p.fill(b.bounds(), glyph::kLightShade, kWhite, kBlue);
  p.box({10, 5, 40, 10}, BoxStyle::kDouble, kYellow, kBlue);
  p.text(12, 7, "Name: ", kBlack, kWhite);
  t.present(b, {true, 18, 7}, {});
  const std::size_t full = pty.output().size();
  EXPECT_GT(full, 2000u);

  t.present(b, {true, 18, 7}, {});
  EXPECT_EQ(pty.output(), "") << "an unchanged screen sends nothing";

  p.text(18, 7, "J", kBlack, kWhite);
  t.present(b, {true, 19, 7}, {});
  const std::string typed = pty.output();
  EXPECT_NE(typed.find('J'), std::string::npos);
  EXPECT_LT(typed.size(), 32u) << "one typed character";
  EXPECT_EQ(Glyphs(t.shownRow(7), 12, 7), "Name: J");
}

TEST(TerminalBackend, CursorShownAtItsCellOrHidden) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  t.present(ScreenWith(0, 0, "x"), {false, 0, 0}, {});
  EXPECT_NE(pty.output().find("\x1b[?25l"), std::string::npos);
  t.present(ScreenWith(0, 0, "x"), {true, 5, 3}, {});
  const std::string shown = pty.output();
  EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(shown.find("\x1b[4;6H"), std::string::npos) << "row 4, column 6 counted from 1";
}

TEST(TerminalBackend, ClipboardGoesOutAsOsc52) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  pty.output();
  t.setClipboard("h\x82");  // "hé"
  EXPECT_EQ(pty.output(), "\x1b]52;c;aMOp\x07");
  t.setClipboard("Line\r\nTwo\x1b");  // line ends stay; Esc is its glyph
  EXPECT_EQ(pty.output(), "\x1b]52;c;TGluZQ0KVHdv4oaQ\x07");
}

struct ColourCase {
  const char* term;
  const char* noColor;  // nullptr: unset
  ColorMode mode;
};

// Bold on its own or as part of a whole new set of attributes.
bool Bold(const std::string& out) {
  return out.find("\x1b[1m") != std::string::npos || out.find("\x1b[0;1m") != std::string::npos;
}

class TerminalColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColours, ModeFromTheTerminalAndNoColor) {
  const auto& c = GetParam();
  if (c.noColor) {
    setenv("NO_COLOR", c.noColor, 1);
  } else {
    unsetenv("NO_COLOR");
  }
  Pty pty(80, 25);
  TerminalBackend t(On(pty, c.term));
  unsetenv("NO_COLOR");
  EXPECT_EQ(t.colorMode(), c.mode);
  EXPECT_EQ(t.hasColor(), c.mode != ColorMode::kMonochrome);

  // Yellow on blue, as the mode shows it.
  t.present(ScreenWith(0, 0, ""), {}, {});
  pty.output();
  CellBuffer b(80, 25);
  Painter(b, b.bounds()).text(0, 0, "Y", kYellow, kBlue);
  t.present(b, {}, {});
  const std::string out = pty.output();
  switch (c.mode) {
    case ColorMode::kColor16:
      EXPECT_NE(out.find("\x1b[93m"), std::string::npos) << "bright yellow text";
      break;
    case ColorMode::kColor8:
      EXPECT_TRUE(Bold(out));
      EXPECT_NE(out.find("\x1b[33m"), std::string::npos) << "yellow text";
      break;
    case ColorMode::kMonochrome:
      EXPECT_EQ(out.find("\x1b[3"), std::string::npos) << "no colour";
      EXPECT_TRUE(Bold(out));
      break;
  }
}

const ColourCase kColourCases[] = {
    {"xterm-256color", nullptr, ColorMode::kColor16},
    {"xterm", nullptr, ColorMode::kColor8},
    {"vt100", nullptr, ColorMode::kMonochrome},
    {"xterm-256color", "1", ColorMode::kMonochrome},
    {"xterm-256color", "", ColorMode::kColor16},  // an empty NO_COLOR asks for nothing
};
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalColours, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) {
                           const ColourCase& c = info.param;
                           std::string name = c.term;
                           std::replace(name.begin(), name.end(), '-', '_');
                           if (c.noColor) name += *c.noColor ? "_NoColor" : "_EmptyNoColor";
                           return name;
                         });

struct AccessKeyCase {
  const char* term;
  const char* noColor;  // nullptr: unset
  TerminalBackend::ShownLook letter, caption;
};

class AccessKeyLook : public ::testing::TestWithParam<AccessKeyCase> {};

// "Exit" in black on white with its access key E in the highlight colour (red):
// the letter stands apart from the caption in every mode.
TEST_P(AccessKeyLook, TheLetterIsMarked) {
  const auto& c = GetParam();
  if (c.noColor) {
    setenv("NO_COLOR", c.noColor, 1);
  } else {
    unsetenv("NO_COLOR");
  }
  Pty pty(80, 25);
  TerminalBackend t(On(pty, c.term));
  unsetenv("NO_COLOR");
  CellBuffer b(80, 25);
  Painter p(b, b.bounds());
  p.text(0, 0, "Exit", kBlack, kWhite);
  p.put(0, 0, 'E', kRed, kWhite);
  p.markAccessKey(0, 0);
  t.present(b, {}, {});
  pty.output();
  EXPECT_EQ(t.shownRow(0).substr(0, 4), "Exit");
  EXPECT_EQ(t.shownLook(0, 0), c.letter) << c.term;
  EXPECT_EQ(t.shownLook(1, 0), c.caption) << c.term;
}

// ShownLook: underline, reverse, bold.
const AccessKeyCase kAccessKeyCases[] = {
    {"xterm-256color", nullptr, {true, false, false}, {false, false, false}},
    {"xterm", nullptr, {true, false, false}, {false, false, false}},
    // Monochrome: the caption in reverse video; the letter underlined, or,
    // on a terminal that cannot underline, out of the reverse.
    {"xterm-256color", "1", {true, true, false}, {false, true, false}},
    {"vt100", nullptr, {true, true, false}, {false, true, false}},
    {"xtermm", nullptr, {false, false, false}, {false, true, false}},
};
INSTANTIATE_TEST_SUITE_P(Terminals, AccessKeyLook, ::testing::ValuesIn(kAccessKeyCases));

}  // namespace
}  // namespace quorvex
