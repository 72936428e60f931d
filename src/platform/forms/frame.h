// The frame.
#pragma once

#include "platform/forms/control.h"

namespace quorvex::ui {

// A frame: a single-line box with its caption in the top line, holding controls.
class Frame : public Container {
 public:
  Rect innerRect() const override;

 protected:
  using Container::Container;
  friend class Container;
  bool focusable() const override { return false; }
  void draw(Painter& p) const override;
  bool accessKey(detail::FocusMoves& focus) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
};

}  // namespace quorvex::ui
