// Code page 437's box and block characters on a terminal that is not UTF-8
// (internal to platform/terminal).
//
// Such a terminal has no cells for the glyphs of the lines, corners, shades
// and blocks the forms are drawn with; it has its own line-drawing set, the
// VT100 alternate character set that terminfo's acsc describes and ncurses
// reaches as acs_map[letter] (ACS_HLINE is the letter 'q'). Double lines are
// drawn single, half blocks and the small square as the full block, the
// three shades as the checker board. A few symbols the set also has (the
// arrows and the link triangles, ≤ ≥ π £ ° ± · ♦) are used where the
// locale's own character set lacks them.
#pragma once

#include <cstdint>

namespace quorvex::detail {

struct LineDrawing {
  char letter = 0;     // the acsc letter; 0: the set has nothing for the byte
  bool shape = false;  // a line, corner, shade or block: always drawn from the set
};

LineDrawing LineDrawingOf(std::uint8_t byte);

}  // namespace quorvex::detail
