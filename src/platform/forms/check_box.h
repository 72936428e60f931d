// The check box.
#pragma once

#include "platform/forms/control.h"

namespace quorvex::ui {

// A check box: "[X]" or "[ ]" and the caption; Space or a click toggles it.
class CheckBox : public Control {
 public:
  int value() const { return value_; }  // 0 unchecked, 1 checked
  void setValue(int value);             // non-zero checks; fires Click when it changes

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override { return std::pair{1, 0}; }
  bool accessKey(detail::FocusMoves& focus) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  int value_ = 0;
};

}  // namespace quorvex::ui
