// The picture box: a container with a canvas.
#include "platform/forms/picture_box.h"

#include "platform/forms/drawn_state.h"

namespace quorvex::ui {

Rect PictureBox::innerRect() const {
  if (border == Border::kNone) return {0, 0, width, height};
  // The clamp keeps a box thinner than two cells from getting a negative size: a bordered box 10
  // wide and 1 high gives {1, 1, 8, 0}.
  return {1, 1, std::max(width - 2, 0), std::max(height - 2, 0)};
}

void PictureBox::draw(Painter& p) const {
  // The fill covers the border cells too, so it has to come before the frame, the canvas and the
  // children, which are painted over it in that order.
  p.fill({0, 0, width, height}, ' ', foreColor, backColor);
  if (border != Border::kNone)
    p.box({0, 0, width, height}, border == Border::kDouble ? BoxStyle::kDouble : BoxStyle::kSingle,
          textColor(), backColor);
  Painter inner = p.sub(innerRect());
  drawCanvas(inner);
  drawChildren(p);
}

void PictureBox::drawnState(detail::DrawnState& s) const { s.add(border, canvasVersion()); }

std::unique_ptr<Control> PictureBox::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<PictureBox>(new PictureBox(parent, std::move(name)));
  c->copyDesign(*this);
  c->border = border;
  return c;
}

}  // namespace quorvex::ui
