// The program's screen: a grid of cells, each one code page 437 byte with a
// text colour and a background colour (the 16 text-mode colours, 0 to 15),
// and whether it is the access key letter of a caption (which a terminal
// marks in every display mode, see terminal/cell_style.h).
//
// Forms draw into a CellBuffer through a Painter, which clips to a rectangle
// and offsets by an origin, so a control never draws outside its container.
// Painter::text is the one place that turns a text into cells: every byte,
// control bytes included, becomes one cell holding that byte, and the backend
// draws the byte's glyph. No text can ever reach the terminal as a sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex {

// The 16 text-mode colours.
enum TextColor : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kWhite = 7,
  kGray = 8,
  kBrightBlue = 9,
  kBrightGreen = 10,
  kBrightCyan = 11,
  kBrightRed = 12,
  kBrightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = kWhite;
  std::uint8_t bg = kBlack;
  // 1: the access key letter of a caption (Painter::markAccessKey); any
  // drawing over the cell clears it.
  std::uint8_t accessKey = 0;
  bool operator==(const Cell&) const = default;
};

// A rectangle of cells: column and row of its top left corner, then size.
struct Rect {
  int col = 0, row = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int c, int r) const {
    return c >= col && c < col + width && r >= row && r < row + height;
  }
  Rect intersect(const Rect& o) const {
    const int c0 = col > o.col ? col : o.col, r0 = row > o.row ? row : o.row;
    const int c1 = col + width < o.col + o.width ? col + width : o.col + o.width;
    const int r1 = row + height < o.row + o.height ? row + height : o.row + o.height;
    if (c1 <= c0 || r1 <= r0) return {c0, r0, 0, 0};
    return {c0, r0, c1 - c0, r1 - r0};
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  Rect unite(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

// Line styles of boxes; the glyphs are code page 437's box-drawing bytes.
enum class BoxStyle { kSingle, kDouble };

class CellBuffer {
 public:
  CellBuffer(int cols = 80, int rows = 25);
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  // Resizes and clears to `fill`.
  void resize(int cols, int rows, Cell fill = {});
  void clear(Cell fill = {});
  const Cell& at(int col, int row) const {
    return cells_[static_cast<std::size_t>(row) * cols_ + col];
  }
  Cell& at(int col, int row) { return cells_[static_cast<std::size_t>(row) * cols_ + col]; }
  // The bytes of one row, as stored (code page 437).
  std::string rowBytes(int row) const;
  Rect bounds() const { return {0, 0, cols_, rows_}; }
  bool operator==(const CellBuffer&) const = default;

 private:
  int cols_, rows_;
  std::vector<Cell> cells_;
};

// Draws into a CellBuffer inside a clip rectangle. Coordinates given to the
// drawing calls are relative to `origin` (the container's inner top left).
class Painter {
 public:
  // (The small calls are inline: the toolkit makes a painter per control and
  // turn, and puts most characters one by one.)
  Painter(CellBuffer& buffer, Rect clip, int originCol = 0, int originRow = 0)
      : buffer_(&buffer),
        clip_(clip.intersect(buffer.bounds())),
        originCol_(originCol),
        originRow_(originRow) {}
  // A painter for a child area: origin moves to `area` (relative to this
  // painter's origin) and the clip shrinks to the area.
  Painter sub(Rect area) const {
    const Rect abs{originCol_ + area.col, originRow_ + area.row, area.width, area.height};
    Painter p = *this;
    p.clip_ = clip_.intersect(abs);
    p.originCol_ = abs.col;
    p.originRow_ = abs.row;
    return p;
  }
  // The same origin and clip, less the parts outside `area` (relative).
  Painter clipped(Rect area) const {
    Painter p = *this;
    p.clip_ =
        clip_.intersect({originCol_ + area.col, originRow_ + area.row, area.width, area.height});
    return p;
  }

  void put(int col, int row, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
    const int c = originCol_ + col, r = originRow_ + row;
    if (!clip_.contains(c, r)) return;
    buffer_->at(c, r) =
        Cell{ch, static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 15)};
  }
  // One cell per byte, left to right, clipped; returns the column after the text.
  int text(int col, int row, std::string_view cp437, std::uint8_t fg, std::uint8_t bg);
  void fill(Rect area, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg);
  void box(Rect area, BoxStyle style, std::uint8_t fg, std::uint8_t bg);
  // Changes the colours of cells already drawn, keeping their characters.
  void recolor(Rect area, std::uint8_t fg, std::uint8_t bg);
  // Marks a cell already drawn as an access key letter (clipped).
  void markAccessKey(int col, int row);

  Rect clip() const { return clip_; }
  int originCol() const { return originCol_; }
  int originRow() const { return originRow_; }
  CellBuffer& buffer() const { return *buffer_; }

 private:
  CellBuffer* buffer_;
  Rect clip_;  // absolute
  int originCol_, originRow_;
};

// Box-drawing bytes of code page 437.
namespace glyph {
inline constexpr std::uint8_t kLightShade = 176, kMediumShade = 177, kFullBlock = 219;
inline constexpr std::uint8_t kHLine = 196, kVLine = 179, kTopLeft = 218, kTopRight = 191,
                              kBottomLeft = 192, kBottomRight = 217;
inline constexpr std::uint8_t kDHLine = 205, kDVLine = 186, kDTopLeft = 201, kDTopRight = 187,
                              kDBottomLeft = 200, kDBottomRight = 188;
inline constexpr std::uint8_t kSquare = 254, kArrowUp = 24, kArrowDown = 25, kArrowRight = 26,
                              kArrowLeft = 27, kTriangleRight = 16, kTriangleLeft = 17,
                              kTriangleUp = 30, kTriangleDown = 31;
}  // namespace glyph

}  // namespace quorvex
