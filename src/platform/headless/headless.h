// The headless backend: scripted input and a screen read back as text.
//
// A test queues events, then runs the toolkit's loop; each wait() takes the
// next queued item. When the script is used up, wait() answers kClosed and
// every loop ends, so a test never hangs (a later run() starts afresh on what
// was queued since). Key downs, characters and key ups can be sent on their
// own; call() runs a test's function at that point of the script, after the
// screen was presented, so it can look at what a person would see while a
// message box or a modal form is open.
//
// Time stands still between events: only advance() moves the clock. A pause
// runs the clock on to the wait's timeout (the next timer) and answers
// kTimeout there, so timers fire as they would; without a timeout the pause
// simply passes. Two clicks on the same cell with no pause between them are a
// double click (the toolkit's rule is 500 ms).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/backend.h"

namespace quorvex {

// A clock the test drives. Starts at a fixed local date and time
// (15 March 1993, 09:30:00); local time runs on with the monotonic clock.
class ManualClock : public Clock {
 public:
  ManualClock();
  Monotonic now() const override { return now_; }
  std::chrono::local_time<std::chrono::seconds> local() const override;
  void advance(std::chrono::milliseconds d) { now_ += d; }
  // Sets the local date and time (the monotonic clock runs on unchanged).
  void setLocal(std::chrono::local_time<std::chrono::seconds> t);

 private:
  Monotonic now_;
  Monotonic localBase_;
  std::chrono::local_time<std::chrono::seconds> local_;
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(ManualClock& clock, int cols = 80, int rows = 25, bool color = true);

  // ---- The script -----------------------------------------------------
  // A whole key stroke (down, character, up).
  HeadlessBackend& key(int code, int shift = 0, int ch = 0);
  // Each character as its own key stroke (letters with their key codes, '\r'
  // as Enter).
  HeadlessBackend& type(std::string_view cp437);
  // The text as pasted from the desktop (a bracketed paste): every key is
  // marked pasted; a CR LF or a lone LF arrives as one CR.
  HeadlessBackend& paste(std::string_view cp437);
  HeadlessBackend& keyDown(int code, int shift = 0);
  HeadlessBackend& keyPress(int ch);
  HeadlessBackend& keyUp(int code, int shift = 0);
  // Press and release at a cell of the program's screen (a click); twice
  // quickly for a double click.
  HeadlessBackend& click(int col, int row, int button = 1);
  HeadlessBackend& doubleClick(int col, int row, int button = 1);
  HeadlessBackend& mouse(MouseAction action, int col, int row, int button = 1);
  // Lets time pass: timers due meanwhile fire.
  HeadlessBackend& advance(std::chrono::milliseconds d);
  // Runs `f` when the script reaches this point.
  HeadlessBackend& call(std::function<void()> f);
  // Changes the terminal size and sends a resize event (when the script gets there).
  HeadlessBackend& resize(int cols, int rows);
  bool scriptDone() const { return script_.empty(); }
  // Called by wait() whenever the script is used up, before it answers
  // kClosed; it may queue more. A long random run feeds its steps this way,
  // each drawn when the program is ready for it and looking at what it shows.
  void setFeed(std::function<void()> feed) { feed_ = std::move(feed); }

  // ---- What a person would see ----------------------------------------
  // The last presented screen, row by row, as UTF-8 glyphs.
  std::vector<std::string> screenText() const;
  std::string rowText(int row) const;
  // The text of a rectangle of the screen, rows joined with '\n'.
  std::string regionText(Rect area) const;
  const CellBuffer& screen() const { return screen_; }
  Cell cellAt(int col, int row) const { return screen_.at(col, row); }
  CursorState cursor() const { return cursor_; }
  // True when `text` (UTF-8) is somewhere on the screen.
  bool shows(std::string_view text) const;
  int bells() const { return bells_; }
  const std::string& clipboard() const { return clipboard_; }
  int presents() const { return presents_; }
  // What the toolkit said a user needs to see (empty unless the terminal is
  // smaller than the screen), and the part of the screen a terminal of this
  // backend's size shows for it (ChooseViewport), at the last present.
  const ViewNeeds& needs() const { return needs_; }
  const Viewport& viewport() const { return view_.value(); }

  // ---- Backend --------------------------------------------------------
  int terminalCols() const override { return cols_; }
  int terminalRows() const override { return rows_; }
  bool hasColor() const override { return color_; }
  void present(const CellBuffer& screen, CursorState cursor, const ViewNeeds& needs) override;
  WaitResult wait(std::optional<std::chrono::milliseconds> timeout, InputEvent& out) override;
  void bell() override { ++bells_; }
  void setClipboard(std::string_view cp437) override { clipboard_ = std::string(cp437); }
  void restore() override {}

 private:
  struct Item {
    InputEvent event;
    std::chrono::milliseconds advance{0};  // > 0: a pause, not an event
  };
  ManualClock& clock_;
  int cols_, rows_;
  bool color_;
  std::deque<Item> script_;
  CellBuffer screen_;
  CursorState cursor_;
  ViewNeeds needs_;
  std::optional<Viewport> view_;
  int bells_ = 0;
  int presents_ = 0;
  std::string clipboard_;
  std::function<void()> feed_;
};

}  // namespace quorvex
