// The event loop: settling, dispatching, the turn of the loop, modal loops
// and the toolkit's calls that run them.
#include <algorithm>

#include "errors/errors.h"
#include "platform/forms/draw_util.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

using detail::Fire;

void Toolkit::Impl::leaveForm(Form* f) {
  if (order.lastActive == f) order.raiseSuccessor(f);
  if (focus.current && focus.current->form() == f) focus.current = nullptr;
  if (menus.form == f) menus.close();
  mouse.leave(f);
}

void Toolkit::Impl::forget(Control* c) {
  display.forget(c);
  focus.forget(c);
  mouse.forget(c);
  for (Form* f : order.allForms) {
    if (f->active_ == c) f->active_ = nullptr;
    if (f->defaultButton == c) f->defaultButton = nullptr;
    if (f->cancelButton == c) f->cancelButton = nullptr;
  }
}

void Toolkit::Impl::forgetForm(Form* f) {
  if (order.lastActive == f) order.lastActive = nullptr;  // it picks no successor
  leaveForm(f);
  display.forget(f);
  order.forget(f);
}

void Toolkit::Impl::settle() {
  for (int round = 0; round < 8; ++round) {
    bool again = false;
    std::vector<Form*> loaded = tk.forms_;
    for (Form* f : loaded) {
      Order::applyWindowState(f, tk.screenCols(), display.rows);
      if (f->controls().scrollBars.empty()) continue;
      // A Change handler may add or remove controls: the bars as they were.
      const std::vector<ScrollBar*> bars = f->controls().scrollBars;
      for (ScrollBar* s : bars) s->setValue(s->value_);
    }
    // Hidden and closed forms pick theirs as they go (leaveForm).
    if (order.lastActive && Order::showsStrip(order.lastActive))
      order.raiseSuccessor(order.lastActive);
    Form* af = order.activeForm();
    if (focus.current && (!focus.canFocus(focus.current) || focus.current->form() != af)) {
      Control* old = focus.current;
      Control* next = nullptr;
      if (old->form() == af)
        next = focus.nextTabStop(*af, old, false);
      else if (af)
        next = focus.entryControl(*af);
      if (next && next != old) {
        focus.move(next);
      } else {
        focus.current = nullptr;
      }
      again = true;
    } else if (!focus.current && af) {
      if (Control* c = focus.entryControl(*af)) {
        focus.move(c);
        again = true;
      }
    }
    for (Form* f : loaded) {
      if (!f->loaded_ || !f->visible) continue;
      if (f->width != f->lastWidth_ || f->height != f->lastHeight_) {
        f->lastWidth_ = f->width;
        f->lastHeight_ = f->height;
        Fire(f->onResize);
        again = true;
      }
    }
    af = order.activeForm();
    if (af != order.lastActive) {
      order.lastActive = af;
      if (af) Fire(af->onActivate);
      again = true;
    }
    for (Form* f : tk.forms_)
      for (ComboBox* cb : f->controls().comboBoxes)
        if (cb->dropped_ && cb != focus.current) cb->closePopup();
    if (menus.open() && menus.form != order.activeForm()) menus.close();
    if (!again) break;
  }
}

void Toolkit::Impl::dispatch(InputEvent& ev) {
  switch (ev.kind) {
    case InputEvent::Kind::kKey:
      keys.key(ev.key, ev.shift, ev.ch, ev.pasted, true, true, true);
      break;
    case InputEvent::Kind::kKeyDown:
      keys.key(ev.key, ev.shift, 0, ev.pasted, true, false, false);
      break;
    case InputEvent::Kind::kKeyPress:
      keys.key(0, 0, ev.ch, ev.pasted, false, true, false);
      break;
    case InputEvent::Kind::kKeyUp:
      keys.keyUp(ev.key, ev.shift);
      break;
    case InputEvent::Kind::kMouse:
      mouse.event(ev);
      break;
    case InputEvent::Kind::kResize:
      display.presentAgain();
      break;
    case InputEvent::Kind::kCall:
      if (ev.call) ev.call();
      break;
  }
}

template <class F>
void Toolkit::Impl::guarded(F&& step) {
  int code = 0;
  std::string note;
  try {
    step();
    return;
  } catch (...) {
    code = CurrentErrorCode();
    note = CurrentErrorNote();
  }
  focus.inLostFocus = false;
  focus.pending = nullptr;
  mouse.capture = nullptr;
  menus.close();
  MessageBox(tk, ErrorBoxMessage(code, "        ", note), kMbOk, std::string(kErrorBoxTitle));
}

void Toolkit::Impl::settleAndFireTimers() {
  guarded([this] {
    settle();
    timers.fire();
    settle();
  });
}

void Toolkit::Impl::turn(bool block) {
  settleAndFireTimers();
  display.render();
  if (ended()) return;
  std::optional<std::chrono::milliseconds> timeout =
      block ? timers.nextTimeout()
            : std::optional<std::chrono::milliseconds>(std::chrono::milliseconds(0));
  InputEvent ev;
  auto r = tk.backend_.wait(timeout, ev);
  if (r == Backend::WaitResult::kClosed) {
    closed = true;
    menus.close();
    return;
  }
  if (r == Backend::WaitResult::kEvent) guarded([&] { dispatch(ev); });
}

void Toolkit::Impl::runModal(Form& f) {
  Order::ModalFrame frame{&f};
  order.modal.push_back(&frame);
  f.modal_ = true;
  bool savedIn = focus.inLostFocus;
  Control* savedPending = focus.pending;
  focus.inLostFocus = false;
  focus.pending = nullptr;
  struct Restore {
    Impl& im;
    Order::ModalFrame& frame;
    bool in;
    Control* pend;
    ~Restore() {
      auto& modal = im.order.modal;
      modal.erase(std::remove(modal.begin(), modal.end(), &frame), modal.end());
      if (frame.form) frame.form->modal_ = false;
      im.focus.inLostFocus = in;
      im.focus.pending = pend;
    }
  } restore{*this, frame, savedIn, savedPending};
  order.bringToFront(&f);
  if (Control* c = focus.entryControl(f)) focus.move(c);
  while (frame.form && frame.form->loaded_ && frame.form->visible && !ended()) turn(true);
}

// ---- The toolkit's loop calls ---------------------------------------------------

void Toolkit::run() {
  // Input that ended before says so again at the first wait; a headless test
  // may have queued more meanwhile.
  if (impl_->order.modal.empty()) impl_->closed = false;
  while (!impl_->ended()) {
    impl_->settle();
    if (forms_.empty()) break;
    impl_->turn(true);
  }
  impl_->display.render();
}

void Toolkit::doEvents() {
  // Bounded, so that a backend that never runs dry cannot keep the caller here.
  for (int i = 0; i < 10000 && !impl_->ended(); ++i) {
    impl_->settleAndFireTimers();
    impl_->display.render();
    InputEvent ev;
    auto r = backend_.wait(std::chrono::milliseconds(0), ev);
    if (r == Backend::WaitResult::kClosed) {
      impl_->closed = true;
      break;
    }
    if (r == Backend::WaitResult::kTimeout) break;
    impl_->guarded([&] { impl_->dispatch(ev); });
  }
}

void Toolkit::refresh() { impl_->display.render(true); }

void Toolkit::quit() {
  quitting_ = true;
  impl_->menus.close();
}

void Toolkit::runBox(Form& box, Control* first) {
  Impl& im = *impl_;
  Focus& focus = im.focus;
  focus.restore.push_back(focus.current);
  box.systemDialog_ = true;
  box.load();
  box.visible = true;
  box.active_ = first;
  if (!im.ended()) im.runModal(box);
  box.unload();
  // The focus goes back where it was, as if the box had never been there.
  Control* back = focus.restore.back();
  focus.restore.pop_back();
  if (back && focus.canFocus(back) && im.order.accepts(back->form())) {
    focus.current = back;
    back->form()->active_ = back;
  }
}

}  // namespace quorvex::ui
