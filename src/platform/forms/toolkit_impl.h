// The toolkit's implementation: its parts, one per concern, and the loop
// that runs them (loop.cpp). Internal to forms/.
#pragma once

#include "platform/forms/display.h"
#include "platform/forms/focus.h"
#include "platform/forms/keys.h"
#include "platform/forms/menus.h"
#include "platform/forms/mouse.h"
#include "platform/forms/order.h"
#include "platform/forms/timers.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

struct Toolkit::Impl {
  explicit Impl(Toolkit& t)
      : tk(t),
        order(*this),
        focus(*this),
        menus(*this),
        keys(*this),
        mouse(*this),
        timers(*this),
        display(*this) {}

  Toolkit& tk;
  Order order;
  Focus focus;
  Menus menus;
  Keys keys;
  Mouse mouse;
  Timers timers;
  Display display;
  bool closed = false;  // input ended

  // The list open over the forms, if any: the menu, else the focus's.
  detail::Popup* popup() {
    if (menus.open() && menus.form) return &menus.layer;
    return focus.current ? focus.current->openPopup() : nullptr;
  }
  // A form no longer shown: its focus, menu, capture and drag go, without
  // events, and when it was the active form the next one comes forward.
  void leaveForm(Form* f);
  // A control or form being destroyed.
  void forget(Control* c);
  void forgetForm(Form* f);

  // ---- The loop (loop.cpp) ----
  // Settles what the handlers left: window states, scroll bar limits, the
  // focus on a shown control of the active form, Resize and Activate.
  void settle();
  void dispatch(InputEvent& ev);
  // One turn: settle, fire due timers, draw, wait (at most until the next
  // timer when `block`), dispatch.
  void turn(bool block);
  // Settle, timers, settle, each trapped as guarded() does.
  void settleAndFireTimers();
  bool ended() const { return tk.quitting_ || closed; }
  // Runs the loop until `f` is hidden or unloaded, input ends or the
  // program ends; other forms get no input meanwhile.
  void runModal(Form& f);
  // Runs `step`; an error that no handler trapped is shown in the error box
  // and the loop goes on, so that one failing handler never ends the program.
  template <class F>
  void guarded(F&& step);
};

}  // namespace quorvex::ui
