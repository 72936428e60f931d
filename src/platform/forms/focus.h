// The focus: which control has it, the moves between controls with their
// LostFocus and GotFocus events, and the tab order. Internal to forms/.
#pragma once

#include <vector>

#include "platform/forms/focus_moves.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

struct Toolkit::Focus {
  explicit Focus(Impl& impl) : im(impl), moves(*this) {}
  Impl& im;

  Control* current = nullptr;
  // While a LostFocus handler runs, a focus change it asks for only replaces
  // the move under way (`pending`).
  bool inLostFocus = false;
  Control* pending = nullptr;
  std::vector<Control*> restore;  // the boxes' saved focus (cleared when destroyed)
  // Where a button that does not keep the focus gives it back after its Click.
  Control* beforeButton = nullptr;

  bool canFocus(const Control* c) const;
  bool isTabStop(const Control* c) const;
  // A form's controls in tab order: rising tab index, ties as made.
  static std::vector<Control*> tabOrder(const Form& f);
  Control* nextTabStop(const Form& f, const Control* from, bool back) const;
  // The control a form gives the focus to when it becomes active.
  Control* entryControl(Form& f) const;
  // Moves the focus (Control::setFocus); see toolkit.h for the events.
  void move(Control* target);
  // A control being destroyed holds the focus nowhere.
  void forget(const Control* c);

  // The access keys' way to the focus.
  struct Moves final : detail::FocusMoves {
    explicit Moves(Focus& f) : focus(f) {}
    Focus& focus;
    bool moveTo(Control* c) override;
    bool canTake(const Control* c) const override;
    Control* nextStop(const Control* c) override;
    Control* firstStopIn(const Container* k) override;
  } moves;
};

}  // namespace quorvex::ui
