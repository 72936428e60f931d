// The command button.
#include "platform/forms/command_button.h"

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/focus_moves.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

using detail::Fire;

void CommandButton::click() {
  Fire(onClick);
  if (!keepsFocus && hasFocus()) toolkit().giveBackFocus();
}

void CommandButton::draw(Painter& p) const {
  std::uint8_t fg = textColor();
  std::uint8_t bg = backColor;
  bool focused = hasFocus();
  std::string text = StripAccessKey(caption);
  int len = static_cast<int>(text.size());
  auto face = [&](int col, int row, int faceWidth) {
    // The focus shows as triangles round the caption, or as a reversed face
    // when the caption leaves no room for them.
    bool marks = focused && faceWidth >= len + 2;
    bool reversed = focused && !marks;
    std::uint8_t f = reversed ? bg : fg, b = reversed ? fg : bg;
    p.fill({col, row, faceWidth, 1}, ' ', f, b);
    int c = col + std::max(0, (faceWidth - len) / 2);
    detail::DrawCaption(p, c, row, caption, f, b, !enabledInChain());
    if (marks) {
      p.put(col, row, glyph::kTriangleRight, f, b);
      p.put(col + faceWidth - 1, row, glyph::kTriangleLeft, f, b);
    }
  };
  if (height >= 3) {
    p.fill({0, 0, width, height}, ' ', fg, bg);
    p.box({0, 0, width, height}, focused ? BoxStyle::kDouble : BoxStyle::kSingle, fg, bg);
    int inner = width - 2;
    int c = 1 + std::max(0, (inner - len) / 2);
    detail::DrawCaption(p, c, height / 2, caption, fg, bg, !enabledInChain());
    return;
  }
  if (height == 2) {
    std::uint8_t under = parent_ ? parent_->backColor : bg;
    p.fill({0, 0, width, 2}, ' ', kBlack, under);
    if (pressed_) {
      face(1, 0, width - 1);
      return;
    }
    face(0, 0, width - 1);
    p.put(width - 1, 0, 220, kBlack, under);  // lower half block: the shadow's right edge
    for (int c = 1; c < width; ++c) p.put(c, 1, 223, kBlack, under);  // upper half blocks
    return;
  }
  face(0, 0, width);
}

void CommandButton::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  s.add(pressed_, parent_ ? parent_->backColor : backColor);
}

// Focused and clicked; clicked too when it can no longer take the focus
// (a LostFocus handler hid it), but not when the focus went elsewhere.
bool CommandButton::accessKey(detail::FocusMoves& focus) {
  if (focus.moveTo(this) || !focus.canTake(this)) click();
  return true;
}

// A button the user chose in the Tab order takes Enter; one outside it has
// the focus only because it was clicked, and leaves Enter to the default
// button when there is one.
bool CommandButton::enterKey(bool defaultWaits) {
  if (!tabStop && defaultWaits) return false;
  click();
  return true;
}

bool CommandButton::editKey(int, int shift, int ch) {
  if (ch == ' ' && (shift & (shift::kCtrl | shift::kAlt)) == 0) {
    click();
    return true;
  }
  return false;
}

void CommandButton::mouse(MouseAction action, int button, int, int col, int row) {
  if (button != 1) return;
  bool inside = col >= 0 && row >= 0 && col < width && row < height;
  if (action == MouseAction::kPress)
    pressed_ = true;
  else if (action == MouseAction::kMove)
    pressed_ = inside;
  else if (action == MouseAction::kRelease) {
    bool was = pressed_;
    pressed_ = false;
    if (was && inside) click();
  }
}

std::unique_ptr<Control> CommandButton::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<CommandButton>(new CommandButton(parent, std::move(name)));
  c->copyDesign(*this);
  c->keepsFocus = keepsFocus;
  return c;
}

}  // namespace quorvex::ui
