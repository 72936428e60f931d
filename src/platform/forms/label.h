// The label.
#pragma once

#include "platform/forms/control.h"

namespace quorvex::ui {

class Label : public Control {
 public:
  Alignment alignment = Alignment::kLeft;
  // Wrapped to the width at blanks (the blank at a break is dropped; a word
  // wider than the label is cut at the width); a carriage return or line feed
  // in the caption always ends a line. Without wordWrap each line is clipped.
  bool wordWrap = true;
  Border border = Border::kNone;

 protected:
  using Control::Control;
  friend class Container;
  bool focusable() const override { return false; }
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool accessKey(detail::FocusMoves& focus) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
};

}  // namespace quorvex::ui
