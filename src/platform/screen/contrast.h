// Whether a text colour can be read on a background colour, on any terminal
// the program meets.
//
// The 16 text-mode colours (cell_buffer.h) reach the terminal as themselves
// (16 colours), or as the 8 base colours with bold for bright text, or as
// plain, bold and reverse video (see terminal/cell_style.h). A text colour
// is readable on a background when it stands apart on all of them: its base
// colour differs from the background's (bright cyan on cyan is bold cyan on
// cyan on 8 colours), and the two differ in lightness by a contrast ratio of
// at least 3 : 1, measured on the VGA palette as WCAG measures it (yellow on
// white is too pale).
#pragma once

#include <cstdint>

namespace quorvex {

bool Readable(std::uint8_t fg, std::uint8_t bg);

}  // namespace quorvex
