// The command button.
#pragma once

#include "platform/forms/control.h"

namespace quorvex::ui {

class CommandButton : public Control {
 public:
  // Runs the Click handler as a mouse click or Space would.
  void click();
  // False: once its Click is done, a button that still has the focus gives
  // it back to the control that had it before the button took it (a click
  // or its access key), so that the caret stays in the field the user was
  // in. For a button bar that Tab never reaches.
  bool keepsFocus = true;

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  // One row: the caption on the face. Two rows: a face and its shadow.
  // Three rows or more: a box with the caption in its middle row. The focused
  // button shows its caption between the triangles 16 and 17.
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  Rect neededArea() const override { return {0, 0, width, height == 2 ? 1 : height}; }
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  bool accessKey(detail::FocusMoves& focus) override;
  bool enterKey(bool defaultWaits) override;
  bool givesFocusBack() const override { return !keepsFocus; }
  bool takesDoubleClick() const override { return false; }
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  bool pressed_ = false;
};

}  // namespace quorvex::ui
