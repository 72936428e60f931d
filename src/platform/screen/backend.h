// The backend: the device a screen is shown on and input comes from.
//
// Two backends implement it: terminal/ (ncursesw on a real terminal) and
// headless/ (scripted events and a screen read back as text, for tests). The
// forms toolkit talks to nothing else, so the same form runs in both.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/screen/cell_buffer.h"
#include "platform/screen/input_event.h"
#include "platform/screen/viewport.h"

namespace quorvex {

// Time as the toolkit sees it. Timers run on the monotonic clock; today's
// date and time come from local(). Tests drive a clock of their own.
class Clock {
 public:
  using Monotonic = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual Monotonic now() const = 0;
  // Local wall-clock time, as a count since the epoch in the local zone.
  virtual std::chrono::local_time<std::chrono::seconds> local() const = 0;
};

// The real clock: steady_clock and the local time zone.
class SystemClock : public Clock {
 public:
  Monotonic now() const override;
  std::chrono::local_time<std::chrono::seconds> local() const override;
};

class Backend {
 public:
  enum class WaitResult { kEvent, kTimeout, kClosed };

  virtual ~Backend() = default;

  // The terminal's size in cells (the program's screen is drawn in its middle).
  virtual int terminalCols() const = 0;
  virtual int terminalRows() const = 0;
  // At least 8 colours and NO_COLOR unset.
  virtual bool hasColor() const = 0;

  // Shows `screen` on the terminal, sending only what changed since the last
  // call, and places the cursor. A terminal smaller than the screen shows the
  // part ChooseViewport picks for `needs` (viewport.h). Called once per turn
  // of the loop.
  virtual void present(const CellBuffer& screen, CursorState cursor, const ViewNeeds& needs) = 0;

  // Waits for the next event, at most `timeout` (none: wait for ever).
  // kClosed means no input will ever come again (the script of a headless
  // run is used up, or the terminal went away): every loop must end.
  virtual WaitResult wait(std::optional<std::chrono::milliseconds> timeout, InputEvent& out) = 0;

  // The terminal bell (tones and beeps).
  virtual void bell() = 0;
  // Hands a text (code page 437) to the desktop clipboard, where the terminal allows it.
  virtual void setClipboard(std::string_view cp437) = 0;
  // Restores the terminal as it was before the program started. Idempotent.
  virtual void restore() = 0;
};

}  // namespace quorvex
