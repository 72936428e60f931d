// The mouse: presses, double clicks, the control that captured a press,
// dragging a form by its title or its corner, the wheel. Internal to forms/.
#pragma once

#include <optional>
#include <utility>

#include "platform/forms/toolkit.h"

namespace quorvex::ui {

struct Toolkit::Mouse {
  explicit Mouse(Impl& impl) : im(impl) {}
  Impl& im;

  // The control that got the press, until the release.
  Control* capture = nullptr;
  bool captureDouble = false;
  // The press that gave the focus to a box its focus entry prepared: the
  // caret goes there only when the press becomes a drag.
  struct HeldPress {
    int button, shift, col, row;
  };
  std::optional<HeldPress> heldPress;
  enum class Drag { kNone, kMove, kSize };
  Drag drag = Drag::kNone;
  Form* dragForm = nullptr;
  int dragCol = 0, dragRow = 0;
  Rect dragStart;
  bool havePress = false, lastPressDouble = false;
  Clock::Monotonic pressTime{};
  int pressCol = 0, pressRow = 0, pressButton = 0;
  // A press restored a minimized form: the second press of a double click
  // belongs to that restore, not to whatever now lies under the pointer.
  bool restorePress = false;

  void event(const InputEvent& ev);
  // A form no longer shown, a control being destroyed: no capture, no drag.
  void leave(const Form* f);
  void forget(const Control* c);

 private:
  Form* formAt(int col, int row) const;
  // The handler's cell: relative to the control (to a container's inner area).
  static std::pair<int, int> handlerCell(const Control* c, int col, int row);
  bool clickFocuses(Control* c) const;
  bool secondPress(const InputEvent& ev, Clock::Monotonic now) const;
  void notePress(const InputEvent& ev, Clock::Monotonic now, bool dbl);
  void startDrag(Drag kind, Form* f, const InputEvent& ev);
  // A move or a release: a drag goes on, or the captured control hears it.
  void moveOrRelease(const InputEvent& ev);
  // A press on a form's title line, or its corner; true when it was one.
  bool frame(Form& f, const InputEvent& ev);
};

}  // namespace quorvex::ui
