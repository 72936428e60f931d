// The forms of a toolkit: every one made, the loaded ones in z-order
// (Toolkit::forms_, front last), the modal forms that run, the active form,
// window states and the strips of minimized forms. Internal to forms/.
#pragma once

#include <utility>
#include <vector>

#include "platform/forms/toolkit.h"

namespace quorvex::ui {

struct Toolkit::Order {
  explicit Order(Impl& impl) : im(impl) {}
  Impl& im;

  std::vector<Form*> allForms;  // every form made on this toolkit
  struct ModalFrame {
    Form* form;  // null once the form is destroyed
  };
  std::vector<ModalFrame*> modal;  // the modal loops that run, innermost last
  Form* lastActive = nullptr;
  std::vector<Form*> minimized;  // the forms whose strips show, in that order

  // Loaded, visible and not minimized.
  static bool formShown(const Form* f);
  // The innermost modal form that is shown, if any.
  Form* topModal() const;
  // Whether `f` may take input now (no modal form runs above it).
  bool accepts(const Form* f) const;
  Form* activeForm() const;
  // To the front, but never above the modal form that runs.
  void bringToFront(Form* f);
  // The active form `gone` is minimized, hidden or closed: the next form
  // down that can take the focus comes to the front (see toolkit.h).
  void raiseSuccessor(const Form* gone);
  // Maximizes or restores a form whose windowState changed.
  static void applyWindowState(Form* f, int cols, int screenRows);
  // The title bars of the minimized forms, drawn over every form, laid out
  // from the left of the bottom row in the order the forms were minimized (a
  // full row goes on in the row above).
  static bool showsStrip(const Form* f);
  void trackMinimized();
  std::vector<std::pair<Form*, Rect>> strips() const;
  // A form being destroyed is in no list and picks no successor.
  void forget(const Form* f);
};

}  // namespace quorvex::ui
