// The scroll bar.
#include "platform/forms/scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"

namespace quorvex::ui {

using detail::Fire;

// The two end cells hold the arrows, so a bar 10 cells long has a track of 8; a bar shorter than
// two cells has none.
int ScrollBar::trackLength() const { return std::max((horizontal() ? width : height) - 2, 0); }

int ScrollBar::thumbPos() const { return detail::ThumbPosition(value_, min, max, trackLength()); }

void ScrollBar::setValue(int value) {
  // std::clamp needs its low bound first, and min may be above max, so the two are put in order
  // here.
  int v = std::clamp(value, std::min(min, max), std::max(min, max));
  if (v == value_) return;
  value_ = v;
  Fire(onChange);
}

void ScrollBar::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  index.scrollBars.push_back(this);
}

void ScrollBar::step(int delta) {
  // Widened to long long because value_ plus a large delta can pass the range of int. On a
  // reversed bar the sign flips: with min 100, max 0 and value 50, step(1) gives 49, which is
  // still towards max.
  long long v =
      static_cast<long long>(value_) + (max >= min ? delta : -static_cast<long long>(delta));
  setValue(static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)));
}

bool ScrollBar::editKey(int keyCode, int shift, int) {
  if (shift & (shift::kCtrl | shift::kAlt)) return false;
  switch (keyCode) {
    case key::kLeft:
    case key::kUp:
      step(-smallChange);
      return true;
    case key::kRight:
    case key::kDown:
      step(smallChange);
      return true;
    case key::kPageUp:
      step(-largeChange);
      return true;
    case key::kPageDown:
      step(largeChange);
      return true;
    case key::kHome:
      setValue(min);
      return true;
    case key::kEnd:
      setValue(max);
      return true;
    default:
      return false;
  }
}

// The wheel is handled before the button test, so it steps the bar whatever `button` holds; the
// rest answers to button 1 alone.
void ScrollBar::mouse(MouseAction action, int button, int, int col, int row) {
  if (action == MouseAction::kWheelUp) return step(-smallChange);
  if (action == MouseAction::kWheelDown) return step(smallChange);
  if (button != 1) return;
  int along = horizontal() ? col : row;
  int track = trackLength();
  if (action == MouseAction::kRelease) {
    dragging_ = false;
    return;
  }
  if (action == MouseAction::kMove) {
    if (!dragging_ || track <= 1) return;
    int t = std::clamp(along - 1, 0, track - 1);
    // Cell 0 of the track stands for min and the last cell for max: with 8 cells, min 0 and max
    // 100, cell 3 gives 42.86, rounded to 43. The early return for a track of one cell or less
    // keeps the divisor from being zero, and the doubles keep max - min from overflowing.
    double v = min + static_cast<double>(t) * (static_cast<double>(max) - min) / (track - 1);
    setValue(static_cast<int>(std::lround(v)));
    return;
  }
  if (action != MouseAction::kPress) return;
  if (along <= 0) return step(-smallChange);
  if (along >= track + 1) return step(smallChange);
  // Cell 0 of the bar is an arrow, hence the - 1. A press on the thumb changes no value; it only
  // sets dragging_, without which later moves are ignored.
  int t = along - 1, thumb = thumbPos();
  if (t < thumb)
    step(-largeChange);
  else if (t > thumb)
    step(largeChange);
  else
    dragging_ = true;
}

void ScrollBar::draw(Painter& p) const {
  std::uint8_t fg = textColor();
  p.fill({0, 0, width, height}, ' ', fg, backColor);
  detail::DrawScrollBar(p, 0, 0, horizontal() ? width : height, horizontal(), thumbPos(), fg,
                        backColor);
}

void ScrollBar::drawnState(detail::DrawnState& s) const { s.add(min, max, value_); }

std::optional<std::pair<int, int>> ScrollBar::caret() const {
  if (trackLength() == 0) return std::nullopt;
  int at = 1 + thumbPos();
  return horizontal() ? std::pair{at, 0} : std::pair{0, at};
}

std::unique_ptr<Control> ScrollBar::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<ScrollBar>(new ScrollBar(parent, std::move(name)));
  c->copyDesign(*this);
  c->min = min;
  c->max = max;
  c->smallChange = smallChange;
  c->largeChange = largeChange;
  // Set directly rather than through setValue(), so that cloning fires no Change.
  c->value_ = value_;
  return c;
}

}  // namespace quorvex::ui
