// How a cell's two text-mode colours look on a given terminal.
//
// The program paints with the 16 text-mode colours (CGA order: 0 black,
// 1 blue ... 7 white, 8 gray ... 15 bright white). A terminal shows them as
// one of three kinds:
// - 16 colours: each colour as itself (curses colours 0..15);
// - 8 colours: a bright text colour as bold text in its base colour, a
//   bright background as the nearest of the 8 (gray as white);
// - monochrome (fewer than 8 colours, or NO_COLOR set): plain, bold and
//   reverse video. Dark text on a lighter background is reverse video;
//   bright text on a darker background is bold; dark gray text (disabled
//   controls) is dim, so that it stands apart from the text around it.
// Text in its own background colour cannot be read in colour either, so it
// is drawn as a blank (no hidden text reaches the terminal).
//
// The access key letter of a caption (Cell::accessKey) is drawn in the
// toolkit's highlight colour, which a monochrome terminal cannot show; so in
// every mode it is also underlined where the terminal can underline, and on
// a monochrome terminal that cannot, it is drawn in reverse video against
// its caption (plain in a reversed caption).
#pragma once

#include <cstdint>

namespace quorvex {

enum class ColorMode { kMonochrome, kColor8, kColor16 };

struct CellStyle {
  int fg = -1, bg = -1;  // curses colour numbers; -1: the terminal's own
  bool bold = false;
  bool reverse = false;
  bool blank = false;  // draw a blank instead of the cell's glyph
  bool dim = false;
  bool underline = false;
  bool operator==(const CellStyle&) const = default;
};

CellStyle StyleOf(std::uint8_t fg, std::uint8_t bg, ColorMode mode, bool accessKey = false,
                  bool canUnderline = false);

}  // namespace quorvex
