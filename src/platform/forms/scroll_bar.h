// The scroll bar.
#pragma once

#include "platform/forms/control.h"

namespace quorvex::ui {

// A scroll bar; horizontal when wider than high. Arrows move by smallChange,
// the track and Page Up/Down by largeChange; Home/End go to min/max; the
// thumb can be dragged. `min` may be above `max` (the bar then runs the other
// way).
class ScrollBar : public Control {
 public:
  int min = 0, max = 32767, smallChange = 1, largeChange = 1;
  int value() const { return value_; }
  void setValue(int value);  // clamps to [min, max]; fires Change when it differs
  bool horizontal() const { return width > height; }

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;

 private:
  int trackLength() const;
  int thumbPos() const;  // 0-based within the track
  void step(int delta);  // moves by delta towards max (negative: towards min)
  void enlist(detail::ControlIndex& index) override;
  int value_ = 0;
  bool dragging_ = false;
};

}  // namespace quorvex::ui
