// How the main form's handlers are made: each runs inside the usual error
// trap (Trapped, error_box.h), so that an error is shown in the error box and
// the handler is left; a key handler's trap discards the key as well. The key
// handlers of the record fields apply the change flag's rule
// (change_flag.h) before anything else they do.
//   v.CmdUpdate->onClick = Trapping(p, UpdateRecord);
//   v.Date.onKeyPress = CellKeyPress(p, FilterDateKey);
#pragma once

#include <functional>

#include "accountbook/change_flag.h"
#include "accountbook/program.h"
#include "dialogs/error_box.h"

namespace quorvex {

// Runs `body` in the trap; on an error the key is discarded too.
template <class F>
void TrappedKey(Program& p, int& key, F&& body) {
  try {
    body();
  } catch (...) {
    key = 0;
    ShowErrorBox(p.toolkit, CurrentErrorCode(), kErrorSeparator, CurrentErrorNote());
  }
}

// A Click, GotFocus, LostFocus or Timer handler: operation(p).
template <class F>
std::function<void()> Trapping(Program& p, F operation) {
  return [&p, operation] { Trapped(p.toolkit, [&] { operation(p); }); };
}

// The same for the elements of a control array: operation(p, element).
template <class F>
std::function<void(int)> CellTrapping(Program& p, F operation) {
  return [&p, operation](int i) { Trapped(p.toolkit, [&] { operation(p, i); }); };
}

// KeyUp of a field and of the elements of a control array: handler(p) and
// handler(p, element); a key coming up edits nothing.
template <class F>
ui::KeyHandler FieldKeyUp(Program& p, F handler) {
  return [&p, handler](int& keyCode, int) { TrappedKey(p, keyCode, [&] { handler(p); }); };
}

template <class F>
std::function<void(int, int&, int)> CellKeyUp(Program& p, F handler) {
  return
      [&p, handler](int i, int& keyCode, int) { TrappedKey(p, keyCode, [&] { handler(p, i); }); };
}

// KeyDown and KeyPress of a field entered by `rule`: handler(p, keyCode,
// shift) and handler(p, keyAscii), after the change flag's rule.
template <class F>
ui::KeyHandler FieldKeyDown(Program& p, FieldRule rule, F handler) {
  return [&p, rule, handler](int& keyCode, int shift) {
    TrappedKey(p, keyCode, [&] {
      NoteKeyDown(p, rule, keyCode, shift);
      handler(p, keyCode, shift);
    });
  };
}

template <class F>
ui::KeyPressHandler FieldKeyPress(Program& p, F handler) {
  return [&p, handler](int& keyAscii) {
    TrappedKey(p, keyAscii, [&] {
      NoteKeyPress(p);
      handler(p, keyAscii);
    });
  };
}

// The same for the elements of a control array: handler(p, element, ...).
template <class F>
std::function<void(int, int&, int)> CellKeyDown(Program& p, FieldRule rule, F handler) {
  return [&p, rule, handler](int i, int& keyCode, int shift) {
    TrappedKey(p, keyCode, [&] {
      NoteKeyDown(p, rule, keyCode, shift);
      handler(p, i, keyCode, shift);
    });
  };
}

template <class F>
std::function<void(int, int&)> CellKeyPress(Program& p, F handler) {
  return [&p, handler](int i, int& keyAscii) {
    TrappedKey(p, keyAscii, [&] {
      NoteKeyPress(p);
      handler(p, i, keyAscii);
    });
  };
}

}  // namespace quorvex
