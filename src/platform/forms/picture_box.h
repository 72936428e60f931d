// The picture box.
#pragma once

#include <cstdint>

#include "platform/forms/canvas.h"
#include "platform/forms/control.h"

namespace quorvex::ui {

// A picture box: a container with a canvas to print into. It can take the
// focus and receive keys (tabStop decides whether Tab reaches it). Its inner
// area is inside the border, the whole box without one.
class PictureBox : public Container, public Canvas {
 public:
  Border border = Border::kNone;
  Rect innerRect() const override;

 protected:
  using Container::Container;
  friend class Container;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  std::uint8_t canvasForeColor() const override { return foreColor; }
  std::uint8_t canvasBackColor() const override { return backColor; }
};

}  // namespace quorvex::ui
