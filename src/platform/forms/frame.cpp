// The frame: a box with a caption, holding controls.
#include "platform/forms/frame.h"

#include "platform/forms/draw_util.h"
#include "platform/forms/focus_moves.h"

namespace quorvex::ui {

// The box line takes one cell on each side, so a 20 by 5 frame leaves 18 by 3 at {1, 1}; a size
// below 2 gives 0.
Rect Frame::innerRect() const { return {1, 1, std::max(width - 2, 0), std::max(height - 2, 0)}; }

void Frame::draw(Painter& p) const {
  std::uint8_t fg = textColor();
  p.fill({0, 0, width, height}, ' ', fg, backColor);
  p.box({0, 0, width, height}, BoxStyle::kSingle, fg, backColor);
  if (!caption.empty()) {
    // Stops a long caption before the right corner of the box.
    Painter top = p.clipped({1, 0, width - 2, 1});
    detail::DrawCaption(top, 1, 0, caption, fg, backColor, !enabledInChain());
  }
  drawChildren(p);
}

// A frame takes no focus itself, so its key goes to the first stop inside, else to the next one
// after it. The key counts as used even when neither exists.
bool Frame::accessKey(detail::FocusMoves& focus) {
  Control* to = focus.firstStopIn(this);
  if (!to) to = focus.nextStop(this);
  if (to) focus.moveTo(to);
  return true;
}

std::unique_ptr<Control> Frame::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<Frame>(new Frame(parent, std::move(name)));
  c->copyDesign(*this);
  return c;
}

}  // namespace quorvex::ui
