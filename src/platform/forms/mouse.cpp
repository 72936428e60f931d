#include "platform/forms/mouse.h"

#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

using detail::Fire;

namespace {
constexpr auto kDoubleClickTime = std::chrono::milliseconds(500);
}  // namespace

void Toolkit::Mouse::leave(const Form* f) {
  if (capture && capture->form() == f) capture = nullptr, heldPress.reset();
  if (dragForm == f) drag = Drag::kNone, dragForm = nullptr;
}

void Toolkit::Mouse::forget(const Control* c) {
  if (capture == c) capture = nullptr, heldPress.reset();
}

Form* Toolkit::Mouse::formAt(int col, int row) const {
  for (const auto& [f, r] : im.order.strips())
    if (r.contains(col, row)) return f;
  for (auto it = im.tk.forms_.rbegin(); it != im.tk.forms_.rend(); ++it)
    if (Order::formShown(*it) && (*it)->screenRect().contains(col, row)) return *it;
  return nullptr;
}

std::pair<int, int> Toolkit::Mouse::handlerCell(const Control* c, int col, int row) {
  const Rect r = c->screenRect();
  const auto [x0, y0] = c->mouseOrigin();
  return {col - r.col - x0, row - r.row - y0};
}

// A press on a form's own cells (between its controls) leaves the focus where
// it is, so that typing goes on into the field the user was in.
bool Toolkit::Mouse::clickFocuses(Control* c) const {
  return c->focusable() && im.focus.canFocus(c) && c->parent();  // a form has no container
}

// The same button on the same cell soon after a first press.
bool Toolkit::Mouse::secondPress(const InputEvent& ev, Clock::Monotonic now) const {
  return havePress && !lastPressDouble && ev.button == pressButton && ev.col == pressCol &&
         ev.row == pressRow && now - pressTime <= kDoubleClickTime;
}

void Toolkit::Mouse::notePress(const InputEvent& ev, Clock::Monotonic now, bool dbl) {
  havePress = true;
  lastPressDouble = dbl;
  pressTime = now;
  pressCol = ev.col;
  pressRow = ev.row;
  pressButton = ev.button;
}

void Toolkit::Mouse::startDrag(Drag kind, Form* f, const InputEvent& ev) {
  drag = kind;
  dragForm = f;
  dragCol = ev.col;
  dragRow = ev.row;
  dragStart = f->screenRect();
}

void Toolkit::Mouse::moveOrRelease(const InputEvent& ev) {
  const MouseAction a = ev.mouse;
  if (drag != Drag::kNone && dragForm) {
    // A form stays whole on the screen: dragged past an edge it would be out
    // of reach of the mouse, and a modal one would hold the program with
    // nothing to see.
    const Rect all = im.display.screen.bounds();
    if (drag == Drag::kMove) {
      dragForm->left =
          std::clamp(dragStart.col + ev.col - dragCol, 0, std::max(all.width - dragStart.width, 0));
      dragForm->top = std::clamp(dragStart.row + ev.row - dragRow, 0,
                                 std::max(all.height - dragStart.height, 0));
    } else {
      dragForm->width = std::clamp(dragStart.width + ev.col - dragCol, 12,
                                   std::max(all.width - dragStart.col, 12));
      dragForm->height = std::clamp(dragStart.height + ev.row - dragRow, 3,
                                    std::max(all.height - dragStart.row, 3));
    }
    if (a == MouseAction::kRelease) drag = Drag::kNone, dragForm = nullptr;
    return;
  }
  if (!capture) return;
  Control* c = capture;
  if (a == MouseAction::kRelease) {
    Rect r = c->screenRect();
    auto [hx, hy] = handlerCell(c, ev.col, ev.row);
    bool dbl = captureDouble;
    capture = nullptr;
    captureDouble = false;
    heldPress.reset();
    Fire(c->onMouseUp, ev.button, ev.shift, hx, hy);
    // The release of a double click clicks nothing more.
    if (!dbl && c->enabledInChain())
      c->mouse(a, ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
    return;
  }
  Rect r = c->screenRect();
  if (heldPress) {
    // A drag from the press: the selection starts where the press was.
    const HeldPress held = *heldPress;
    heldPress.reset();
    c->mouse(MouseAction::kPress, held.button, held.shift, held.col, held.row);
  }
  c->mouse(a, ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
}

bool Toolkit::Mouse::frame(Form& f, const InputEvent& ev) {
  Rect fr = f.screenRect();
  int rc = ev.col - fr.col, rr = ev.row - fr.row;
  if (f.border != Border::kNone && rr == 0 && ev.button == 1) {
    int buttons = (f.minButton ? 1 : 0) + (f.maxButton ? 1 : 0);
    int first = fr.width - 1 - buttons;
    if (f.controlBox && fr.width >= 6 && rc >= 1 && rc <= 3) {
      f.unload();
    } else if (buttons && fr.width >= 6 + buttons && rc >= first && rc < fr.width - 1) {
      bool isMin = f.minButton && rc == first;
      if (isMin)
        f.windowState = WindowState::kMinimized;
      else
        f.windowState = f.windowState == WindowState::kMaximized ? WindowState::kNormal
                                                                 : WindowState::kMaximized;
    } else {
      startDrag(Drag::kMove, &f, ev);
    }
    return true;
  }
  if (f.border == Border::kSizable && ev.button == 1 && rr == fr.height - 1 && rc == fr.width - 1) {
    startDrag(Drag::kSize, &f, ev);
    return true;
  }
  return false;
}

void Toolkit::Mouse::event(const InputEvent& ev) {
  Order& order = im.order;
  Focus& focus = im.focus;
  const CellBuffer& screen = im.display.screen;
  MouseAction a = ev.mouse;
  if (detail::Popup* p = im.popup(); p && p->popupMouse(ev, screen)) return;
  if (a == MouseAction::kMove || a == MouseAction::kRelease) return moveOrRelease(ev);
  auto now = im.tk.clock_.now();
  if (a == MouseAction::kPress && restorePress) {
    restorePress = false;
    if (secondPress(ev, now)) return;
  }
  Form* f = formAt(ev.col, ev.row);
  if (!f) return;
  if (!order.accepts(f)) {
    im.tk.beep();
    return;
  }
  if (a == MouseAction::kWheelUp || a == MouseAction::kWheelDown) {
    if (f->windowState == WindowState::kMinimized) return;
    Control* c = f->controlAt(ev.col, ev.row, screen.bounds());
    if (c->enabledInChain()) {
      int steps = a == MouseAction::kWheelUp ? -1 : 1;
      Fire(c->onMouseWheel, steps, ev.shift);
      Rect r = c->screenRect();
      if (steps != 0) c->mouse(a, ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
    }
    return;
  }
  if (a != MouseAction::kPress) return;
  if (f->windowState == WindowState::kMinimized) {
    // A press on the strip restores the form in front, with the focus.
    f->windowState = WindowState::kNormal;
    order.bringToFront(f);
    if (Control* c = focus.entryControl(*f)) focus.move(c);
    notePress(ev, now, false);
    restorePress = true;
    return;
  }
  Control* hit = f->controlAt(ev.col, ev.row, screen.bounds());
  // What code had set of the clicked box before its focus entry runs.
  const bool hitHadFocus = focus.current == hit;
  const unsigned setByCodeBefore = hit->selectionsSetByCode();
  if (f != order.activeForm() && ev.button == 1) {
    // The form comes to the front; the focus goes to the control clicked, or
    // back to the one the form had.
    order.bringToFront(f);
    bool takes = clickFocuses(hit) && hit->enabledInChain();
    if (Control* c = takes ? hit : focus.entryControl(*f)) focus.move(c);
  }
  if (frame(*f, ev)) return;
  if (f->hasMenuRow() && ev.row == im.menus.row(*f) && ev.button == 1) {
    for (const Menus::TitleSlot& s : im.menus.titleSlots(*f))
      if (ev.col >= s.col && ev.col < s.col + s.width &&
          f->menu.titles[static_cast<std::size_t>(s.title)].enabled)
        im.menus.dropTitle(f, s.title);
    return;
  }
  // Looked up again: the focus handlers may have changed the form.
  Control* c = f->controlAt(ev.col, ev.row, screen.bounds());
  if (!c->enabledInChain()) return;
  bool dbl = secondPress(ev, now);
  notePress(ev, now, dbl);
  if (ev.button == 1 && clickFocuses(c)) {
    focus.move(c);
    if (focus.current != c) return;  // a LostFocus handler kept the focus elsewhere
  }
  // The click gave the focus, and the focus entry set the text or the
  // selection (the whole text selected, so that typing replaces it): the
  // press leaves that as Tab would, and moves the caret only on a drag.
  const bool entered = ev.button == 1 && c == hit && !hitHadFocus && focus.current == c &&
                       c->selectionsSetByCode() != setByCodeBefore;
  capture = c;
  heldPress.reset();
  Rect r = c->screenRect();
  if (dbl && c->takesDoubleClick()) {
    captureDouble = true;
    c->doubleClick(ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
    return;
  }
  captureDouble = false;
  if (entered && c->pressMovesCaret(ev.col - r.col, ev.row - r.row))
    heldPress = HeldPress{ev.button, ev.shift, ev.col - r.col, ev.row - r.row};
  else
    c->mouse(a, ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
  auto [hx, hy] = handlerCell(c, ev.col, ev.row);
  Fire(c->onMouseDown, ev.button, ev.shift, hx, hy);
}

}  // namespace quorvex::ui
