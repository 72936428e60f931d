// The form: its lifecycle on the toolkit (load, show, hide, unload), its
// drawing and inner area, and the index of its controls.
#include "platform/forms/form.h"

#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

using detail::Fire;

// A form is its own form_ and has no parent, which ends walks up the parents. It joins allForms at
// once, but forms_ only in load().
Form::Form(Toolkit& toolkit, std::string name)
    : Container(nullptr, std::move(name)), toolkit_(&toolkit) {
  form_ = this;
  visible = false;  // shown by show()
  toolkit.impl_->order.allForms.push_back(this);
}

Form::~Form() {
  if (toolkit_) {
    toolkit_->impl_->forget(this);
    toolkit_->impl_->forgetForm(this);
  }
  children_.clear();  // while this form is whole, so its controls can find it
}

// `loaded_` is set before onLoad runs, so a load() or show() from the handler does not load again.
void Form::load() {
  if (loaded_ || !toolkit_) return;
  loaded_ = true;
  lastWidth_ = lastHeight_ = -1;
  toolkit_->forms_.push_back(this);
  toolkit_->impl_->order.bringToFront(this);
  Toolkit::Timers::reset(*this);
  Fire(onLoad);
}

void Form::show(ShowMode mode) {
  if (!toolkit_) return;
  Toolkit::Impl& im = *toolkit_->impl_;
  if (!loaded_) {
    load();
    if (!loaded_) return;  // Load unloaded it again
  }
  // Showing comes before the focus, because canFocus() asks whether the form is shown.
  // entryControl() then prefers active_, which a setFocus during Load may have chosen.
  visible = true;
  im.order.bringToFront(this);
  if (im.order.accepts(this)) {
    if (Control* c = im.focus.entryControl(*this)) im.focus.move(c);
  }
  if (mode == ShowMode::kModal && !im.ended()) im.runModal(*this);
}

// Unlike unload(), this resets neither loaded_ nor active_ itself and asks no handler.
void Form::hide() {
  visible = false;
  if (toolkit_) toolkit_->impl_->leaveForm(this);
}

bool Form::unload() {
  if (!loaded_) return true;
  // An unload() called from the form's own onUnload is refused.
  if (unloading_) return false;
  unloading_ = true;
  int cancel = 0;
  try {
    // The handler keeps the form loaded by setting `cancel` to anything but 0. If it throws, the
    // flag must still be reset, or each later unload() would be refused.
    Fire(onUnload, cancel);
  } catch (...) {
    unloading_ = false;
    throw;
  }
  unloading_ = false;
  if (cancel != 0) return false;
  visible = false;
  loaded_ = false;
  active_ = nullptr;
  if (toolkit_) {
    toolkit_->impl_->leaveForm(this);
    auto& z = toolkit_->forms_;
    z.erase(std::remove(z.begin(), z.end(), this), z.end());
    Toolkit::Timers::reset(*this);
  }
  return true;
}

const detail::ControlIndex& Form::controls() const {
  // The index is rebuilt on demand, from empty so that no control is listed twice. Callers get a
  // reference to the form's own index, so a later rebuild changes what they hold.
  if (indexStale_) {
    index_ = {};
    for (const auto& c : children_) c->enlist(index_);
    indexStale_ = false;
  }
  return index_;
}

// An 80 by 25 form with a border and a menu row gives {1, 2, 78, 22}. Sizes too small for these
// parts give 0, not a negative size.
Rect Form::innerRect() const {
  int menuRows = hasMenuRow() ? 1 : 0;
  if (border == Border::kNone) return {0, menuRows, width, std::max(height - menuRows, 0)};
  return {1, 1 + menuRows, std::max(width - 2, 0), std::max(height - 2 - menuRows, 0)};
}

void Form::draw(Painter& p) const {
  p.fill({0, 0, width, height}, ' ', foreColor, backColor);
  if (border != Border::kNone) {
    p.box({0, 0, width, height}, border == Border::kDouble ? BoxStyle::kDouble : BoxStyle::kSingle,
          foreColor, backColor);
    // `to` is exclusive. At width 20 with the control box and both buttons, the caption has
    // columns 4 to 16.
    int from = 1, to = width - 1;  // the part of the top line free for the caption
    if (controlBox && width >= 6) {
      p.text(1, 0, "[\xFE]", foreColor, backColor);
      from = 4;
    }
    int buttons = (minButton ? 1 : 0) + (maxButton ? 1 : 0);
    if (buttons && width >= 6 + buttons) {
      int c = width - 1 - buttons;
      if (minButton) p.put(c++, 0, glyph::kArrowDown, foreColor, backColor);
      if (maxButton)
        p.put(c, 0, windowState == WindowState::kMaximized ? 18 : glyph::kArrowUp, foreColor,
              backColor);
      to = width - 1 - buttons;
    }
    if (!caption.empty() && to > from) {
      std::string title = " " + caption + " ";
      int room = to - from;
      if (static_cast<int>(title.size()) > room) title.resize(static_cast<std::size_t>(room));
      // Centred on the whole width, then pushed clear of the control box and the buttons. The
      // title was cut to `room`, so the last shift cannot pass `from`.
      int c = std::max(from, (width - static_cast<int>(title.size())) / 2);
      if (c + static_cast<int>(title.size()) > to) c = to - static_cast<int>(title.size());
      p.text(c, 0, title, foreColor, backColor);
    }
  }
  Painter inner = p.sub(innerRect());
  drawCanvas(inner);
  drawChildren(p);
}

// Holds what draw() reads beyond the base class's state; a value left out here could change
// without the form being drawn again.
void Form::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  s.add(border, controlBox, minButton, maxButton, windowState, hasMenuRow(), canvasVersion());
}

// A form larger than the screen gets a negative place: width 90 on 80 columns gives left -5.
void Form::centre() {
  left = (toolkit_->screenCols() - width) / 2;
  top = (toolkit_->screenRows() - height) / 2;
}

}  // namespace quorvex::ui
