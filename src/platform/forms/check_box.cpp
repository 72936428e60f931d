// The check box.
#include "platform/forms/check_box.h"

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/focus_moves.h"

namespace quorvex::ui {

using detail::Fire;

void CheckBox::setValue(int value) {
  int v = value != 0 ? 1 : 0;
  // Compared after reducing to 0 or 1, so setValue(5) on a checked box fires nothing. The new
  // value is stored before Click, so a handler already reads it.
  if (v == value_) return;
  value_ = v;
  Fire(onClick);
}

void CheckBox::draw(Painter& p) const {
  detail::DrawChoice(p, *this, textColor(), !enabledInChain(), '[', ']', value_ ? 'X' : ' ',
                     caption);
}

void CheckBox::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  s.add(value_);
}

bool CheckBox::accessKey(detail::FocusMoves& focus) {
  // Toggles only when the focus really arrives, but the key counts as used either way.
  if (focus.moveTo(this)) setValue(value_ ? 0 : 1);
  return true;
}

bool CheckBox::editKey(int, int shift, int ch) {
  if (ch == ' ' && (shift & (shift::kCtrl | shift::kAlt)) == 0) {
    setValue(value_ ? 0 : 1);
    return true;
  }
  return false;
}

void CheckBox::mouse(MouseAction action, int button, int, int col, int row) {
  // Acts on the release, so a press dragged off the box and let go there changes nothing.
  if (action == MouseAction::kRelease && button == 1 && col >= 0 && row >= 0 && col < width &&
      row < height)
    setValue(value_ ? 0 : 1);
}

std::unique_ptr<Control> CheckBox::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<CheckBox>(new CheckBox(parent, std::move(name)));
  c->copyDesign(*this);
  // Copied straight into the field: setValue would fire Click.
  c->value_ = value_;
  return c;
}

}  // namespace quorvex::ui
