/*
 * Finds the line-drawing letter for a code page 437 byte by a linear search through a constant
 * table with one row per letter. It keeps no state, so calls may come in any order.
 */
#include "platform/terminal/line_drawing.h"

#include <string_view>

namespace quorvex::detail {

namespace {

struct Entry {
  std::string_view bytes;  // the code page 437 bytes drawn with the letter
  char letter;
  bool shape;
};

using namespace std::string_view_literals;

// No byte stands in two rows, so row order does not matter; if one were repeated, the first row
// would win. The blocks' letter is the character '0' (48), not the value 0 that means no letter.
constexpr Entry kSet[] = {
    // Lines and corners, single and double alike.
    {"\xC4\xCD"sv, 'q', true},          // ─ ═
    {"\xB3\xBA"sv, 'x', true},          // │ ║
    {"\xDA\xC9\xD5\xD6"sv, 'l', true},  // ┌ ╔ ╒ ╓
    {"\xBF\xBB\xB7\xB8"sv, 'k', true},  // ┐ ╗ ╖ ╕
    {"\xC0\xC8\xD3\xD4"sv, 'm', true},  // └ ╚ ╙ ╘
    {"\xD9\xBC\xBD\xBE"sv, 'j', true},  // ┘ ╝ ╜ ╛
    {"\xC3\xCC\xC6\xC7"sv, 't', true},  // ├ ╠ ╞ ╟
    {"\xB4\xB9\xB5\xB6"sv, 'u', true},  // ┤ ╣ ╡ ╢
    {"\xC2\xCB\xD1\xD2"sv, 'w', true},  // ┬ ╦ ╤ ╥
    {"\xC1\xCA\xCF\xD0"sv, 'v', true},  // ┴ ╩ ╧ ╨
    {"\xC5\xCE\xD7\xD8"sv, 'n', true},  // ┼ ╬ ╫ ╪
    // Shades and blocks.
    {"\xB0\xB1\xB2"sv, 'a', true},              // ░ ▒ ▓
    {"\xDB\xDC\xDD\xDE\xDF\xFE"sv, '0', true},  // █ ▄ ▌ ▐ ▀ ■
    // Symbols.
    {"\x10\x1A"sv, '+', false},  // ► →
    {"\x11\x1B"sv, ',', false},  // ◄ ←
    {"\x18\x1E"sv, '-', false},  // ↑ ▲
    {"\x19\x1F"sv, '.', false},  // ↓ ▼
    {"\x04"sv, '`', false},      // ♦
    {"\xF3"sv, 'y', false},      // ≤
    {"\xF2"sv, 'z', false},      // ≥
    {"\xE3"sv, '{', false},      // π
    {"\x9C"sv, '}', false},      // £
    {"\xF8"sv, 'f', false},      // °
    {"\xF1"sv, 'g', false},      // ±
    {"\xF9\xFA"sv, '~', false},  // ∙ ·
};

}  // namespace

// 0xCD (═) is found in the first row and gives 'q' with shape true; 0x41 (A) is in no row and
// gives letter 0.
LineDrawing LineDrawingOf(std::uint8_t byte) {
  // The cast turns the byte into the same char value the literals hold, so bytes from 0x80 up
  // match even where char is signed. The sv lengths leave out the closing NUL, so byte 0 matches
  // no row.
  for (const Entry& e : kSet)
    if (e.bytes.find(static_cast<char>(byte)) != std::string_view::npos) return {e.letter, e.shape};
  return {};
}

}  // namespace quorvex::detail
