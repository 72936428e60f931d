// A key stroke through its phases (see toolkit.h): the open popup list, the
// menu's keys, access keys, Enter and Esc, Tab, then the focused control.
// Internal to forms/.
#pragma once

#include "platform/forms/toolkit.h"

namespace quorvex::ui {

struct Toolkit::Keys {
  explicit Keys(Impl& impl) : im(impl) {}
  Impl& im;

  // A key down that phases 1 to 3 took, or that KeyDown discarded: its
  // character (sent on its own by the headless backend) is dropped.
  bool swallowPress = false;

  // A key stroke, whole or in parts.
  void key(int code, int shift, int ch, bool pasted, bool down, bool press, bool up);
  void keyUp(int code, int shift);

 private:
  // Phases 1 to 3; true when one of them took the key.
  bool formPhases(Form& f, int code, int shift, int ch);
  bool accessKey(Form& f, int code);
};

}  // namespace quorvex::ui
