// The option button: one choice among those of its container.
#include "platform/forms/option_button.h"

#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/focus_moves.h"
#include "platform/forms/form.h"

namespace quorvex::ui {

using detail::Fire;

namespace {

// The buttons of a group that can be chosen, in tab order.
std::vector<OptionButton*> Choosable(std::vector<OptionButton*> group) {
  std::erase_if(group, [](const OptionButton* o) { return !o->shownAndEnabled(); });
  // Stable, so options with the same tabIndex keep the order in which group() lists them.
  std::stable_sort(group.begin(), group.end(), [](const OptionButton* a, const OptionButton* b) {
    return a->tabIndex < b->tabIndex;
  });
  return group;
}

}  // namespace

// Filters the form-wide list by parent, so options in two containers of one form are independent
// groups. The result includes this button.
std::vector<OptionButton*> OptionButton::group() const {
  std::vector<OptionButton*> out;
  for (OptionButton* o : form_->controls().optionButtons)
    if (o->parent_ == parent_) out.push_back(o);
  return out;
}

void OptionButton::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  index.optionButtons.push_back(this);
}

// The others are cleared by writing value_ directly, so they fire nothing. Click comes last, so
// its handler already finds this option as the one chosen. Setting the value it already has does
// nothing.
void OptionButton::setValue(bool value) {
  if (value == value_) return;
  value_ = value;
  if (!value) return;
  for (OptionButton* o : group())
    if (o != this) o->value_ = false;
  Fire(onClick);
}

// The chosen option is the tab stop of its group. The others yield to it only while it is shown,
// enabled and has tabStop set; otherwise each of them answers true, as when nothing is chosen.
bool OptionButton::tabStopInGroup() const {
  if (value_) return true;
  for (const OptionButton* o : group())
    if (o != this && o->value_ && o->shownAndEnabled() && o->tabStop) return false;
  return true;
}

bool OptionButton::accessKey(detail::FocusMoves& focus) {
  if (focus.moveTo(this)) setValue(true);
  return true;
}

void OptionButton::draw(Painter& p) const {
  detail::DrawChoice(p, *this, textColor(), !enabledInChain(), '(', ')', value_ ? 7 : ' ', caption);
}

void OptionButton::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  s.add(value_);
}

bool OptionButton::editKey(int keyCode, int shift, int ch) {
  if (ch == ' ' && (shift & (shift::kCtrl | shift::kAlt)) == 0) {
    setValue(true);
    return true;
  }
  int dir = 0;
  if (keyCode == key::kDown || keyCode == key::kRight) dir = 1;
  if (keyCode == key::kUp || keyCode == key::kLeft) dir = -1;
  if (dir == 0 || (shift & (shift::kCtrl | shift::kAlt))) return false;
  auto group = Choosable(this->group());
  auto it = std::find(group.begin(), group.end(), this);
  if (it == group.end() || group.size() < 2) return true;
  int n = static_cast<int>(group.size());
  int i = static_cast<int>(it - group.begin());
  // Adding n keeps the remainder from going negative: with n = 3, Up from i = 0 gives (0 - 1 + 3)
  // % 3 = 2, the last option.
  OptionButton* next = group[static_cast<std::size_t>((i + dir + n) % n)];
  next->setFocus();
  // Focus handlers may keep the focus elsewhere; the choice follows only if it arrived.
  if (next->hasFocus()) next->setValue(true);
  return true;
}

void OptionButton::mouse(MouseAction action, int button, int, int col, int row) {
  // The choice is made at the release, so letting go outside the button's cells leaves it as it
  // was.
  if (action == MouseAction::kRelease && button == 1 && col >= 0 && row >= 0 && col < width &&
      row < height) {
    if (value_)
      Fire(onClick);  // a click on the chosen one still reports itself
    else
      setValue(true);
  }
}

std::unique_ptr<Control> OptionButton::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<OptionButton>(new OptionButton(parent, std::move(name)));
  c->copyDesign(*this);
  return c;  // a copy starts cleared: one choice per group
}

}  // namespace quorvex::ui
