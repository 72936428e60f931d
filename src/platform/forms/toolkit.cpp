// The toolkit's own calls: the screen and its settings, the devices, and
// the state a program reads back. The loop's calls are in loop.cpp.
#include "platform/forms/toolkit.h"

#include <algorithm>

#include "errors/errors.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

Toolkit::Toolkit(Backend& backend, Clock& clock)
    : impl_(std::make_unique<Impl>(*this)), backend_(backend), clock_(clock) {}

Toolkit::~Toolkit() {
  // Forms can outlive the toolkit, so their pointers back to it are cleared.
  for (Form* f : impl_->order.allForms) f->toolkit_ = nullptr;
}

int Toolkit::screenCols() const { return 80; }
int Toolkit::screenRows() const { return impl_->display.rows; }

void Toolkit::setScreenRows(int rows) {
  // Both checks come before any change, so a call that throws leaves the screen as it was.
  if (rows != 25 && rows != 43 && rows != 50)
    throw RuntimeError(kErrIllegalFunctionCall, "screen rows must be 25, 43 or 50");
  if (backend_.terminalRows() < rows)
    throw RuntimeError(kErrIllegalFunctionCall, "the terminal is too small");
  Display& d = impl_->display;
  if (rows == d.rows) return;
  // Copied before the resize so that the rows both sizes share can be put back: going from 25 to
  // 50 keeps the upper 25 and fills the rest, while going from 50 to 25 drops the lower half.
  CellBuffer old = d.desktop;
  d.rows = rows;
  d.screen.resize(screenCols(), rows);
  d.desktop.resize(screenCols(), rows, Cell{d.deskFill, d.deskFg, d.deskBg});
  ++d.desktopVersion;
  for (int r = 0; r < std::min(rows, old.rows()); ++r)
    for (int c = 0; c < old.cols(); ++c) d.desktop.at(c, r) = old.at(c, r);
}

bool Toolkit::colorDisplay() const { return backend_.hasColor(); }

void Toolkit::clearScreen() {
  Display& d = impl_->display;
  d.desktop.clear(Cell{d.deskFill, d.deskFg, d.deskBg});
  ++d.desktopVersion;
}

void Toolkit::printAt(int row, int col, std::string_view text) {
  Display& d = impl_->display;
  Painter p(d.desktop, d.desktop.bounds());
  // Rows and columns count from 1 here but from 0 in the painter: row 1, column 1 is cell (0, 0).
  p.text(col - 1, row - 1, text, d.deskFg, d.deskBg);
  ++d.desktopVersion;
}

void Toolkit::setDesktop(std::uint8_t fillChar, std::uint8_t foreColor, std::uint8_t backColor) {
  Display& d = impl_->display;
  d.deskFill = fillChar;
  // Only the low four bits count, so color 17 becomes 1.
  d.deskFg = foreColor & 15;
  d.deskBg = backColor & 15;
  // Repaints the desktop with the new settings, which also wipes whatever was printed on it.
  clearScreen();
}

void Toolkit::setColorSetting(int index, int value) { impl_->display.settings[index] = value; }

int Toolkit::colorSetting(int index) const {
  const auto& settings = impl_->display.settings;
  // Looked up with find() so that reading an unset index gives 0 without adding an entry.
  auto it = settings.find(index);
  return it == settings.end() ? 0 : it->second;
}

Form* Toolkit::activeForm() const { return impl_->order.activeForm(); }
Control* Toolkit::activeControl() const { return impl_->focus.current; }

void Toolkit::setClipboardText(std::string text) {
  clipboard_ = std::move(text);
  backend_.setClipboard(clipboard_);
}

void Toolkit::tone(int hz, int ticks) {
  // The values only decide whether the bell sounds; neither pitch nor length reaches the backend.
  if (hz > 0 && ticks > 0) backend_.bell();
}

void Toolkit::beep() { backend_.bell(); }

void Toolkit::giveBackFocus() {
  Focus& focus = impl_->focus;
  // Asked first, so the focus stays where it is when the remembered control cannot take it.
  if (focus.canFocus(focus.beforeButton)) focus.move(focus.beforeButton);
}

}  // namespace quorvex::ui
