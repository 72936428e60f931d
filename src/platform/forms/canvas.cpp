// The canvas of forms and picture boxes: printed text kept between redraws.
#include "platform/forms/canvas.h"

#include <algorithm>

namespace quorvex::ui {

namespace {
constexpr int kCanvasMax = 256;
}

void Canvas::putCell(int col, int row, std::uint8_t ch) {
  if (col < 0 || row < 0 || col >= kCanvasMax || row >= kCanvasMax) return;
  // Counted after the range check, so a dropped cell does not count as a change of the drawing.
  ++version_;
  // Storage grows on demand: a first print at column 5 of row 2 makes three rows, the last with
  // six cells, five of them still unprinted.
  if (static_cast<int>(rows_.size()) <= row) rows_.resize(static_cast<std::size_t>(row) + 1);
  auto& line = rows_[static_cast<std::size_t>(row)];
  if (static_cast<int>(line.size()) <= col) line.resize(static_cast<std::size_t>(col) + 1);
  line[static_cast<std::size_t>(col)] = {ch, canvasForeColor(), canvasBackColor(), true};
}

void Canvas::printLiteral(std::string_view text) {
  for (char c : text) putCell(currentX++, currentY, static_cast<std::uint8_t>(c));
}

void Canvas::print(std::string_view text, bool newline) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      // Skips the LF of a CR LF pair, which would otherwise count as a second line end.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      currentX = 0;
      ++currentY;
    } else if (c == '\t') {
      // From column 3 this goes to 8, from 8 to 16; the cells passed over are not printed.
      currentX = (currentX / 8 + 1) * 8;
    } else {
      putCell(currentX, currentY, c);
      ++currentX;
    }
  }
  if (newline) {
    currentX = 0;
    ++currentY;
  }
}

void Canvas::tab(int col) {
  int target = std::max(col - 1, 0);
  // With the position at 12, tab(10) goes to column 9 (0-based) of the next line; at exactly 9 it
  // stays.
  if (currentX > target) ++currentY;
  currentX = target;
}

void Canvas::cls() {
  ++version_;
  rows_.clear();
  currentX = currentY = 0;
}

void Canvas::drawCanvas(Painter& p) const {
  for (std::size_t r = 0; r < rows_.size(); ++r)
    for (std::size_t c = 0; c < rows_[r].size(); ++c) {
      const CanvasCell& cell = rows_[r][c];
      // Unprinted cells are padding from the resizing and are skipped, so the background already
      // drawn shows through.
      if (cell.printed) p.put(static_cast<int>(c), static_cast<int>(r), cell.ch, cell.fg, cell.bg);
    }
}

}  // namespace quorvex::ui
