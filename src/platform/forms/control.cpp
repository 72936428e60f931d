// What every control and container does: place and clipping, the enabled
// and shown chains, hit tests, the design copied, drawing the children, the
// survey of the kept frame; and the calls that reach the toolkit's focus.
#include "platform/forms/control.h"

#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/focus_moves.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

using detail::Fire;

Control::Control(Container* parent, std::string name)
    : name_(std::move(name)), parent_(parent), form_(parent ? parent->form_ : nullptr) {
  // A new control sits on its container's colours until told otherwise.
  if (parent) {
    foreColor = parent->foreColor;
    backColor = parent->backColor;
  }
}

Control::~Control() {
  if (!parent_) return;  // a form: ~Form did the work
  Form* f = form();
  if (f->toolkit_) f->toolkit_->impl_->forget(this);
}

Toolkit& Control::toolkit() const { return *form()->toolkit_; }

void Control::setFocus() {
  Form* f = form();
  if (f->toolkit_) f->toolkit_->impl_->focus.move(this);
}

bool Control::hasFocus() const {
  Form* f = form();
  return f->toolkit_ && f->toolkit_->impl_->focus.current == this;
}

bool Control::shownAndEnabled() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible || !c->enabled) return false;
  return true;
}

bool Control::enabledInChain() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->enabled) return false;
  return true;
}

Rect Control::screenRect() const {
  if (!parent_) return {left, top, width, height};
  return placedIn(parent_->screenRect(), parent_->innerRect());
}

Rect Control::placedIn(Rect parentScreen, Rect parentInner) const {
  if (onBorder) return {parentScreen.col + left, parentScreen.row + top, width, height};
  return {parentScreen.col + parentInner.col + left, parentScreen.row + parentInner.row + top,
          width, height};
}

bool Control::editKey(int, int, int) { return false; }

bool Control::accessKey(detail::FocusMoves&) { return false; }

bool Control::enterKey(bool) { return false; }

Control* Control::controlAt(int, int, Rect) { return this; }

Control* Container::controlAt(int col, int row, Rect clip) {
  const Rect kr = screenRect(), in = innerRect();
  const Rect inner = clip.intersect({kr.col + in.col, kr.row + in.row, in.width, in.height});
  const Rect whole = clip.intersect(kr);
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    Control* c = it->get();
    if (!c->visible || !c->drawn()) continue;
    const Rect cr = c->screenRect().intersect(c->onBorder ? whole : inner);
    if (cr.contains(col, row)) return c->controlAt(col, row, cr);
  }
  return this;
}

std::pair<int, int> Container::mouseOrigin() const {
  const Rect in = innerRect();
  return {in.col, in.row};
}

Rect Control::visibleRect() const {
  Rect r = screenRect();
  for (const Control* k = this; k->parent_; k = k->parent_) {
    const Container* p = k->parent_;
    const Rect pr = p->screenRect();
    const Rect in = k->onBorder ? Rect{0, 0, pr.width, pr.height} : p->innerRect();
    r = r.intersect({pr.col + in.col, pr.row + in.row, in.width, in.height});
  }
  return r;
}

Rect Control::neededRect() const {
  const Rect r = screenRect(), a = neededArea();
  return visibleRect().intersect({r.col + a.col, r.row + a.row, a.width, a.height});
}

void Control::mouse(MouseAction action, int button, int, int col, int row) {
  if (action == MouseAction::kRelease && button == 1 && col >= 0 && row >= 0 && col < width &&
      row < height)
    Fire(onClick);
}

void Control::doubleClick(int, int, int, int) { Fire(onDblClick); }

void Control::copyDesign(const Control& from) {
  top = from.top;
  left = from.left;
  height = from.height;
  width = from.width;
  visible = from.visible;
  enabled = from.enabled;
  tabIndex = from.tabIndex;
  tabStop = from.tabStop;
  onBorder = from.onBorder;
  foreColor = from.foreColor;
  backColor = from.backColor;
  caption = from.caption;
  tag = from.tag;
}

std::uint8_t Control::textColor() const {
  return enabledInChain() ? foreColor : std::uint8_t{kGray};
}

Rect Container::innerRect() const { return {0, 0, width, height}; }

void Container::adopt(std::unique_ptr<Control> child) {
  child->parent_ = this;
  child->form_ = form_;
  children_.push_back(std::move(child));
  form()->indexStale_ = true;
}

void Container::removeChild(const Control* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<Control>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  std::unique_ptr<Control> doomed = std::move(*it);
  children_.erase(it);
  form()->indexStale_ = true;
}

void Control::enlist(detail::ControlIndex& index) { index.all.push_back(this); }

void Container::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  for (const auto& c : children_) c->enlist(index);
}

namespace {

// Calls f(child, painter) for each child of `k` in drawing order, with the
// painter the child draws with, or null when it is not drawn (hidden, or
// clipped away by `p`, the painter of `k`).
template <class F>
void EachChild(const Container& k, const Painter& p, F&& f) {
  Painter inner = p.sub(k.innerRect());
  for (const auto& c : k.children()) {
    if (!c->visible) {
      f(*c, nullptr);
      continue;
    }
    Painter cp = (c->onBorder ? p : inner).sub({c->left, c->top, c->width, c->height});
    f(*c, cp.clip().empty() ? nullptr : &cp);
  }
}

}  // namespace

void Container::drawChildren(Painter& p) const {
  EachChild(*this, p, [](const Control& c, Painter* cp) {
    if (cp) c.draw(*cp);
  });
}

void Control::drawnState(detail::DrawnState& s) const { s.add(caption); }

void Control::survey(detail::Survey& s, const Painter* p) const {
  Rect shown;
  s.state.clear();
  if (p) {
    shown = p->clip();
    // What every kind draws by: its place and size, colours, enabled (in
    // its chain, as textColor() reads it) and focus (hasFocus()).
    s.state.add(p->originCol(), p->originRow(), width, height, foreColor, backColor,
                s.enabled && enabled, this == s.focus);
    drawnState(s.state);
  }
  const std::uint64_t state = s.state.value();
  if (shown == drawnRect_ && state == drawnState_) return;
  s.damage = s.damage.unite(drawnRect_).unite(shown);
  drawnRect_ = shown;
  drawnState_ = state;
}

void Container::survey(detail::Survey& s, const Painter* p) const {
  const bool wasDrawn = !drawnRect_.empty();
  Control::survey(s, p);
  if (!p) {
    // What it holds was drawn last time only if it was (a child draws only
    // within its container's cells).
    if (wasDrawn)
      for (const auto& c : children_) c->survey(s, nullptr);
    return;
  }
  const bool above = s.enabled;
  s.enabled = above && enabled;
  EachChild(*this, *p, [&s](const Control& c, Painter* cp) { c.survey(s, cp); });
  s.enabled = above;
}

}  // namespace quorvex::ui
