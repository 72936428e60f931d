// The option button.
#pragma once

#include <vector>

#include "platform/forms/control.h"

namespace quorvex::ui {

// One choice among the option buttons of the same container. Drawn as "(•)"
// or "( )" and the caption. The arrow keys move to the next or previous
// option of the group and select it; Space selects.
class OptionButton : public Control {
 public:
  bool value() const { return value_; }
  // Selecting one clears the others of its container and fires Click;
  // clearing one fires nothing.
  void setValue(bool value);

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
  bool tabStopInGroup() const override;
  void enlist(detail::ControlIndex& index) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  // The option buttons of the same container, in the order they were made.
  std::vector<OptionButton*> group() const;
  bool value_ = false;
};

}  // namespace quorvex::ui
