/*
 * Implements rectangle arithmetic, the cell grid and the clipped drawing that fills it. Drawing
 * calls add the painter's origin to get absolute cells, then test them against the clip, since
 * CellBuffer::at checks no bounds. A painter's clip is cut to the buffer when it is built and can
 * only shrink in derived painters. It is not updated by a later resize, so painters must be made
 * anew after one.
 */
#include "platform/screen/cell_buffer.h"

#include <algorithm>

namespace quorvex {

Rect Rect::intersect(const Rect& o) const {
  int c0 = std::max(col, o.col), r0 = std::max(row, o.row);
  int c1 = std::min(col + width, o.col + o.width), r1 = std::min(row + height, o.row + o.height);
  // Columns 0 to 4 against 8 to 9 give c0 = 8 and c1 = 5: no overlap, so the size becomes 0 rather
  // than negative.
  if (c1 <= c0 || r1 <= r0) return {c0, r0, 0, 0};
  return {c0, r0, c1 - c0, r1 - r0};
}

Rect Rect::unite(const Rect& o) const {
  // Without these two checks a default Rect would pull the result's corner to cell 0,0.
  if (o.empty()) return *this;
  if (empty()) return o;
  int c0 = std::min(col, o.col), r0 = std::min(row, o.row);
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

Painter::Painter(CellBuffer& buffer, Rect clip, int originCol, int originRow)
    : buffer_(&buffer), clip_(clip.intersect(buffer.bounds())), originCol_(originCol), originRow_(originRow) {}

Painter Painter::sub(Rect area) const {
  Rect abs{originCol_ + area.col, originRow_ + area.row, area.width, area.height};
  Painter p = *this;
  // With origin 10, a clip ending before column 30 and an area at 5 of width 20, the child covers
  // 15 to 34 but draws only in 15 to 29.
  p.clip_ = clip_.intersect(abs);
  p.originCol_ = abs.col;
  p.originRow_ = abs.row;
  return p;
}

Painter Painter::clipped(Rect area) const {
  Rect abs{originCol_ + area.col, originRow_ + area.row, area.width, area.height};
  Painter p = *this;
  p.clip_ = clip_.intersect(abs);
  return p;
}

void Painter::put(int col, int row, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
  int c = originCol_ + col, r = originRow_ + row;
  if (!clip_.contains(c, r)) return;
  // The new Cell has accessKey 0, so a caption's letter must be marked after its text is drawn.
  buffer_->at(c, r) = Cell{ch, static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 15)};
}

int Painter::text(int col, int row, std::string_view cp437, std::uint8_t fg, std::uint8_t bg) {
  // The column advances for clipped bytes too, so the returned column does not depend on the clip.
  for (unsigned char b : cp437) put(col++, row, b, fg, bg);
  return col;
}

void Painter::fill(Rect area, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
  for (int r = area.row; r < area.row + area.height; ++r)
    for (int c = area.col; c < area.col + area.width; ++c) put(c, r, ch, fg, bg);
}

void Painter::box(Rect a, BoxStyle style, std::uint8_t fg, std::uint8_t bg) {
  if (a.empty()) return;
  bool d = style == BoxStyle::kDouble;
  std::uint8_t h = d ? glyph::kDHLine : glyph::kHLine, v = d ? glyph::kDVLine : glyph::kVLine;
  // Both are inclusive: column 0 with width 80 gives right = 79.
  int right = a.col + a.width - 1, bottom = a.row + a.height - 1;
  for (int c = a.col + 1; c < right; ++c) {
    put(c, a.row, h, fg, bg);
    put(c, bottom, h, fg, bg);
  }
  for (int r = a.row + 1; r < bottom; ++r) {
    put(a.col, r, v, fg, bg);
    put(right, r, v, fg, bg);
  }
  // In a box one cell wide or high corners coincide, and the one drawn last stays.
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
      Cell& cell = buffer_->at(ac, ar);
      // Set field by field rather than through put, which would lose the character and the access
      // key mark.
      cell.fg = fg & 15;
      cell.bg = bg & 15;
    }
}

void Painter::markAccessKey(int col, int row) {
  int c = originCol_ + col, r = originRow_ + row;
  if (clip_.contains(c, r)) buffer_->at(c, r).accessKey = 1;
}

}  // namespace quorvex
