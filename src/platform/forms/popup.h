// The popup layer's list. Internal to forms/.
#pragma once

#include "platform/screen/cell_buffer.h"
#include "platform/screen/input_event.h"

namespace quorvex::ui::detail {

class DrawnState;

// A list open over the forms: a menu title's items or a combo box's list.
// The toolkit has one such layer: the open list is drawn over everything,
// sees keys and the mouse before the forms, and is what a small terminal
// must show of the focus (see toolkit.h).
class Popup {
 public:
  // Where the list stands on the screen, and the cells of what opened it
  // (the menu bar, the combo box) that must be seen with it.
  virtual Rect popupRect(const CellBuffer& screen) const = 0;
  virtual Rect openerRect() const = 0;
  // Draws the list within `clip` (screen cells); folds what that reads.
  virtual void drawPopup(CellBuffer& screen, Rect clip) const = 0;
  virtual void popupState(DrawnState& s) const = 0;
  // A key or a mouse event while the list is open; true when it took it.
  virtual bool popupKey(int code, int shift, int ch) = 0;
  virtual bool popupMouse(const InputEvent& ev, const CellBuffer& screen) = 0;
  virtual void closePopup() = 0;

 protected:
  ~Popup() = default;
};

}  // namespace quorvex::ui::detail
