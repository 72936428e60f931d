/*
 * Checks StyleOf, which turns a foreground and background attribute and a colour mode into the
 * look of a terminal cell. A table gives exact looks for chosen pairs. Two sweeps over all 256
 * pairs then check the rules of eight-colour mode and how an access key letter may differ from its
 * plain cell. StyleOf is called directly, without a terminal.
 */
#include "platform/terminal/cell_style.h"

#include <gtest/gtest.h>

#include "platform/screen/cell_buffer.h"

namespace quorvex {
namespace {

// The expected look is filled by position: fg, bg, bold, reverse, blank, dim. Members left out
// keep their defaults, so {3, 4, true} is bold 3 on 4. Monochrome rows expect -1 for both colours.
struct StyleCase {
  const char* name;
  ColorMode mode;
  std::uint8_t fg, bg;
  CellStyle want;
};

class CellStyleCase : public ::testing::TestWithParam<StyleCase> {};

// The members are compared one by one so that a failure names the one that differs. Underline is
// not among them; the access key test below covers it.
TEST_P(CellStyleCase, Looks) {
  const auto& c = GetParam();
  const CellStyle got = StyleOf(c.fg, c.bg, c.mode);
  EXPECT_EQ(got.fg, c.want.fg);
  EXPECT_EQ(got.bg, c.want.bg);
  EXPECT_EQ(got.bold, c.want.bold);
  EXPECT_EQ(got.reverse, c.want.reverse);
  EXPECT_EQ(got.blank, c.want.blank);
  EXPECT_EQ(got.dim, c.want.dim);
}

// Curses colours: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
const StyleCase kCases[] = {
    {"Sixteen_WhiteOnBlack", ColorMode::kColor16, kWhite, kBlack, {7, 0}},
    {"Sixteen_YellowOnBlue", ColorMode::kColor16, kYellow, kBlue, {11, 4}},
    {"Sixteen_BrightBlueOnRed", ColorMode::kColor16, kBrightBlue, kRed, {12, 1}},
    {"Sixteen_BrownOnCyan", ColorMode::kColor16, kBrown, kCyan, {3, 6}},
    {"Sixteen_BlackOnGray", ColorMode::kColor16, kBlack, kGray, {0, 8}},
    {"Sixteen_BrightWhiteOnBrightMagenta",
     ColorMode::kColor16,
     kBrightWhite,
     kBrightMagenta,
     {15, 13}},
    {"Eight_YellowIsBoldBrown", ColorMode::kColor8, kYellow, kBlue, {3, 4, true}},
    {"Eight_GrayTextIsBoldBlack", ColorMode::kColor8, kGray, kBlue, {0, 4, true}},
    {"Eight_BrightBlueBackgroundIsBlue", ColorMode::kColor8, kWhite, kBrightBlue, {7, 4}},
    {"Eight_GrayBackgroundIsWhite", ColorMode::kColor8, kBlack, kGray, {0, 7}},
    {"Eight_YellowBackgroundIsBrown", ColorMode::kColor8, kBlack, kYellow, {0, 3}},
    {"Eight_BrightWhiteBackgroundIsWhite", ColorMode::kColor8, kBlue, kBrightWhite, {4, 7}},
    {"Mono_LightOnDarkIsPlain", ColorMode::kMonochrome, kWhite, kBlue, {-1, -1}},
    {"Mono_BrightOnDarkIsBold", ColorMode::kMonochrome, kYellow, kBlue, {-1, -1, true}},
    {"Mono_BrightWhiteIsBold", ColorMode::kMonochrome, kBrightWhite, kBlack, {-1, -1, true}},
    {"Mono_DarkGrayIsDim",
     ColorMode::kMonochrome,
     kGray,
     kBlack,
     {-1, -1, false, false, false, true}},
    {"Mono_DarkGrayOnLightIsDimReverse",
     ColorMode::kMonochrome,
     kGray,
     kWhite,
     {-1, -1, false, true, false, true}},
    {"Mono_DarkOnLightIsReverse", ColorMode::kMonochrome, kBlack, kWhite, {-1, -1, false, true}},
    {"Mono_BlueOnCyanIsReverse", ColorMode::kMonochrome, kBlue, kCyan, {-1, -1, false, true}},
    {"Mono_CyanOnBlueIsPlain", ColorMode::kMonochrome, kCyan, kBlue, {-1, -1}},
    {"Blank_LightInMono", ColorMode::kMonochrome, kWhite, kWhite, {-1, -1, false, true, true}},
    {"Blank_DarkInMono", ColorMode::kMonochrome, kBlue, kBlue, {-1, -1, false, false, true}},
    {"Blank_InColour", ColorMode::kColor16, kCyan, kCyan, {6, 6, false, false, true}},
};
INSTANTIATE_TEST_SUITE_P(Modes, CellStyleCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CellStyle, EightColourModeNeverUsesABrightColour) {
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      const auto s =
          StyleOf(static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), ColorMode::kColor8);
      EXPECT_LT(s.fg, 8);
      EXPECT_LT(s.bg, 8);
      // Bold stands in for a bright foreground only: yellow is 11 in sixteen-colour mode but 3
      // with bold here. A bright background loses its brightness and must not set bold.
      EXPECT_EQ(s.bold, fg >= 8) << fg << " on " << bg;
    }
  }
}

// An access key letter differs from a cell of the same colours without the
// mark in every mode: underlined where the terminal can, else (monochrome)
// out of or into reverse video; a blank cell shows no mark at all.
TEST(CellStyle, AccessKeyLetterStandsApartInEveryMode) {
  for (ColorMode mode : {ColorMode::kColor16, ColorMode::kColor8, ColorMode::kMonochrome}) {
    for (bool canUnderline : {true, false}) {
      for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 16; ++bg) {
          const auto f = static_cast<std::uint8_t>(fg), b = static_cast<std::uint8_t>(bg);
          const CellStyle plain = StyleOf(f, b, mode, false, canUnderline);
          const CellStyle marked = StyleOf(f, b, mode, true, canUnderline);
          EXPECT_FALSE(plain.underline);
          // A blank cell hides its character, so a mark would show where a letter is; the marked
          // look must equal the plain one in full.
          if (plain.blank) {
            EXPECT_EQ(marked, plain);
            continue;
          }
          // Starting from the plain look makes the comparison fail if the mark changes anything
          // else. In a colour mode without underline neither branch applies, and the two looks are
          // expected to be equal.
          CellStyle want = plain;
          if (canUnderline) {
            want.underline = true;
          } else if (mode == ColorMode::kMonochrome) {
            // The mark flips reverse rather than setting it: black on white is already reversed,
            // so its access letter is expected in normal video.
            want.reverse = !plain.reverse;
          }
          EXPECT_EQ(marked, want) << static_cast<int>(mode) << " " << canUnderline << " " << fg
                                  << " on " << bg;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorvex
