// The canvas of forms and picture boxes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen/cell_buffer.h"

namespace quorvex::ui {

// Text drawn where the program prints it: kept between redraws ("keeps its
// drawing"), cleared by cls(). Forms and picture boxes have one. Each printed
// cell keeps the colours its owner had when it was printed; cells never
// printed show the owner's current background.
class Canvas {
 public:
  virtual ~Canvas() = default;
  // Prints `text` at the current position (currentX, currentY, inner cells),
  // then moves to the start of the next line when `newline`. A CR, LF or CR LF
  // inside the text also starts a new line; a tab advances to the next
  // multiple of 8. What falls outside the canvas (256 x 256 cells) is dropped.
  void print(std::string_view text, bool newline = true);
  // Prints every byte of `text` as its glyph, CR, LF and tab included, and
  // leaves the position right after it: text read from a file, shown as it stands.
  void printLiteral(std::string_view text);
  // Moves the print position to column `col` (1-based, as a print tab; 0 is
  // the first column too); when the position is already past it, to that
  // column of the next line.
  void tab(int col);
  // Clears the drawing and moves the print position to the top left.
  void cls();
  int currentX = 0, currentY = 0;

 protected:
  // The owner's colours for new prints and for cells never printed.
  virtual std::uint8_t canvasForeColor() const = 0;
  virtual std::uint8_t canvasBackColor() const = 0;
  // Draws the drawing; `p` has its origin at the canvas's top left.
  void drawCanvas(Painter& p) const;
  // Counts the changes of the drawing (its drawn state).
  std::uint64_t canvasVersion() const { return version_; }

 private:
  struct CanvasCell {
    std::uint8_t ch = ' ', fg = 0, bg = 0;
    bool printed = false;
  };
  void putCell(int col, int row, std::uint8_t ch);
  std::vector<std::vector<CanvasCell>> rows_;
  std::uint64_t version_ = 0;
};

}  // namespace quorvex::ui
