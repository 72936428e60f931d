/*
 * Draws text, areas, boxes and colour changes into cells stored row after row in one vector. A
 * Painter adds its origin to the coordinates given and cuts the result to its clip before it
 * touches the buffer, whose cell access checks no bounds. The clip is cut to the buffer's size
 * once, when the Painter is made, so a buffer made smaller needs new Painters.
 */
#include "platform/screen/cell_buffer.h"

#include <algorithm>

namespace quorvex {

Rect Rect::unite(const Rect& o) const {
  // Without these tests an empty rectangle at 0, 0 would stretch the result to the screen's
  // corner.
  if (o.empty()) return *this;
  if (empty()) return o;
  int c0 = std::min(col, o.col), r0 = std::min(row, o.row);
  // Ends are exclusive: columns 2 to 4 and 10 to 13 give c0 2, c1 14 and width 12.
  int c1 = std::max(col + width, o.col + o.width), r1 = std::max(row + height, o.row + o.height);
  return {c0, r0, c1 - c0, r1 - r0};
}

CellBuffer::CellBuffer(int cols, int rows) { resize(cols, rows); }

void CellBuffer::resize(int cols, int rows, Cell fill) {
  cols_ = std::max(cols, 0);
  rows_ = std::max(rows, 0);
  cells_.assign(static_cast<std::size_t>(cols_) * rows_, fill);
}

void CellBuffer::clear(Cell fill) { std::fill(cells_.begin(), cells_.end(), fill); }

std::string CellBuffer::rowBytes(int row) const {
  std::string s;
  s.reserve(cols_);
  for (int c = 0; c < cols_; ++c) s += static_cast<char>(at(c, row).ch);
  return s;
}

// Both clip once and write whole runs: the toolkit draws every form on every
// turn of its loop, so these are the inner loops of a key stroke.
int Painter::text(int col, int row, std::string_view cp437, std::uint8_t fg, std::uint8_t bg) {
  const int n = static_cast<int>(cp437.size());
  const int r = originRow_ + row, c0 = originCol_ + col;
  if (r >= clip_.row && r < clip_.row + clip_.height) {
    // A clip from column 5 and text from column 3 give `from` 2, so the third byte lands on column
    // 5.
    const int from = std::max(clip_.col - c0, 0);
    const int to = std::min(clip_.col + clip_.width - c0, n);
    const auto f = static_cast<std::uint8_t>(fg & 15), b = static_cast<std::uint8_t>(bg & 15);
    for (int i = from; i < to; ++i)
      buffer_->at(c0 + i, r) =
          Cell{static_cast<std::uint8_t>(cp437[static_cast<std::size_t>(i)]), f, b};
  }
  return col + n;
}

void Painter::fill(Rect area, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
  const Rect a =
      clip_.intersect({originCol_ + area.col, originRow_ + area.row, area.width, area.height});
  if (a.empty()) return;
  const Cell cell{ch, static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 15)};
  for (int r = a.row; r < a.row + a.height; ++r) {
    Cell* first = &buffer_->at(a.col, r);
    std::fill(first, first + a.width, cell);
  }
}

void Painter::box(Rect a, BoxStyle style, std::uint8_t fg, std::uint8_t bg) {
  if (a.empty()) return;
  bool d = style == BoxStyle::kDouble;
  std::uint8_t h = d ? glyph::kDHLine : glyph::kHLine, v = d ? glyph::kDVLine : glyph::kVLine;
  int right = a.col + a.width - 1, bottom = a.row + a.height - 1;
  for (int c = a.col + 1; c < right; ++c) {
    put(c, a.row, h, fg, bg);
    put(c, bottom, h, fg, bg);
  }
  for (int r = a.row + 1; r < bottom; ++r) {
    put(a.col, r, v, fg, bg);
    put(right, r, v, fg, bg);
  }
  // In a box one cell wide or high the corners share cells and the later one stays: bottom over
  // top, right over left.
  put(a.col, a.row, d ? glyph::kDTopLeft : glyph::kTopLeft, fg, bg);
  put(right, a.row, d ? glyph::kDTopRight : glyph::kTopRight, fg, bg);
  put(a.col, bottom, d ? glyph::kDBottomLeft : glyph::kBottomLeft, fg, bg);
  put(right, bottom, d ? glyph::kDBottomRight : glyph::kBottomRight, fg, bg);
}

void Painter::recolor(Rect area, std::uint8_t fg, std::uint8_t bg) {
  for (int r = area.row; r < area.row + area.height; ++r)
    for (int c = area.col; c < area.col + area.width; ++c) {
      int ac = originCol_ + c, ar = originRow_ + r;
      if (!clip_.contains(ac, ar)) continue;
      // Only the colours are assigned, so an access key mark survives here, while put, text and
      // fill store a whole new Cell.
      Cell& cell = buffer_->at(ac, ar);
      cell.fg = fg & 15;
      cell.bg = bg & 15;
    }
}

void Painter::markAccessKey(int col, int row) {
  int c = originCol_ + col, r = originRow_ + row;
  if (clip_.contains(c, r)) buffer_->at(c, r).accessKey = 1;
}

}  // namespace quorvex
