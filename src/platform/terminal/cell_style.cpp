#include "platform/terminal/cell_style.h"

#include <array>

namespace quorvex {

namespace {

// Text-mode colour order (blue is 1, red 4) to curses order (red 1, blue 4).
constexpr std::array<int, 8> kCurses = {0, 4, 2, 6, 1, 5, 3, 7};

// The nearest dark colour of each bright background. Gray is as far from
// black as from white; white keeps black text on it readable.
constexpr std::array<int, 8> kNearestDark = {7, 1, 2, 3, 4, 5, 6, 7};

// Brightness (luma, 0..255) of each colour as a colour display shows it.
constexpr std::array<int, 16> kLuma = {0,  19,  100, 119, 51,  70,  101, 170,
                                       85, 104, 185, 204, 136, 155, 234, 255};

}  // namespace

CellStyle StyleOf(std::uint8_t fg, std::uint8_t bg, ColorMode mode, bool accessKey,
                  bool canUnderline) {
  fg &= 15;
  bg &= 15;
  CellStyle s;
  s.blank = fg == bg;
  switch (mode) {
    case ColorMode::kColor16:
      s.fg = kCurses[fg & 7] + (fg & 8);
      s.bg = kCurses[bg & 7] + (bg & 8);
      break;
    case ColorMode::kColor8:
      s.fg = kCurses[fg & 7];
      s.bold = fg >= 8;
      s.bg = kCurses[bg < 8 ? bg : kNearestDark[bg & 7]];
      break;
    case ColorMode::kMonochrome:
      if (s.blank) {
        s.reverse = kLuma[bg] >= 128;
      } else if (kLuma[bg] > kLuma[fg]) {
        s.reverse = true;
      } else {
        s.bold = fg >= 9;  // dark gray is dim text, not bright text
      }
      s.dim = fg == 8 && !s.blank;
      break;
  }
  if (accessKey && !s.blank) {
    if (canUnderline) {
      s.underline = true;
    } else if (mode == ColorMode::kMonochrome) {
      s.reverse = !s.reverse;
    }
  }
  return s;
}

}  // namespace quorvex
