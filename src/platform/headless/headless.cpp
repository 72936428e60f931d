/*
 * Plays a queued script of input to the program and keeps the last screen it presented for reading
 * back as text. The scripting calls append items to one deque and return the backend, so they
 * chain; nothing takes effect until wait() reaches the item at the front. The clock is shared with
 * whoever built the backend, and here only wait() moves it, while it works through a pause.
 * present() replaces the stored screen, cursor and needs, and the text readers look at that copy.
 */
#include "platform/headless/headless.h"

#include "common/cp437.h"

namespace quorvex {

namespace {
// 15 March 1993, 09:30:00: a weekday in the middle of the program's range.
constexpr auto kStartLocal = std::chrono::local_days{std::chrono::year{1993} / 3 / 15} +
                             std::chrono::hours{9} + std::chrono::minutes{30};
}  // namespace

// now_ must stay declared before localBase_, which is initialised from it.
ManualClock::ManualClock()
    : now_(Monotonic{} + std::chrono::hours(1000)), localBase_(now_), local_(kStartLocal) {}

std::chrono::local_time<std::chrono::seconds> ManualClock::local() const {
  // Part seconds are dropped: 90,500 ms after the start it reads 09:31:30.
  return local_ + std::chrono::floor<std::chrono::seconds>(now_ - localBase_);
}

void ManualClock::setLocal(std::chrono::local_time<std::chrono::seconds> t) {
  local_ = t;
  // Without the new base, time that had already passed would be added to `t` as well.
  localBase_ = now_;
}

HeadlessBackend::HeadlessBackend(ManualClock& clock, int cols, int rows, bool color)
    : clock_(clock), cols_(cols), rows_(rows), color_(color), screen_(80, 25) {}

HeadlessBackend& HeadlessBackend::key(int code, int shift, int ch) {
  script_.push_back({InputEvent::Key(code, shift, ch)});
  return *this;
}

HeadlessBackend& HeadlessBackend::type(std::string_view cp437) {
  for (char c : cp437) script_.push_back({KeyForChar(static_cast<std::uint8_t>(c))});
  return *this;
}

HeadlessBackend& HeadlessBackend::paste(std::string_view cp437) {
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    // "a\r\nb" queues a, CR, b, while "\n\n" queues two CRs.
    char c = cp437[i];
    // A line end of the desktop (CR LF, LF or CR) arrives as one CR.
    if (c == '\n' && i > 0 && cp437[i - 1] == '\r') continue;
    InputEvent e = KeyForChar(static_cast<std::uint8_t>(c == '\n' ? '\r' : c));
    e.pasted = true;
    script_.push_back({e});
  }
  return *this;
}

HeadlessBackend& HeadlessBackend::keyDown(int code, int shift) {
  InputEvent e = InputEvent::Key(code, shift);
  e.kind = InputEvent::Kind::kKeyDown;
  script_.push_back({e});
  return *this;
}

HeadlessBackend& HeadlessBackend::keyPress(int ch) {
  InputEvent e = InputEvent::Key(0, 0, ch);
  e.kind = InputEvent::Kind::kKeyPress;
  script_.push_back({e});
  return *this;
}

HeadlessBackend& HeadlessBackend::keyUp(int code, int shift) {
  InputEvent e = InputEvent::Key(code, shift);
  e.kind = InputEvent::Kind::kKeyUp;
  script_.push_back({e});
  return *this;
}

HeadlessBackend& HeadlessBackend::click(int col, int row, int button) {
  mouse(MouseAction::kPress, col, row, button);
  return mouse(MouseAction::kRelease, col, row, button);
}

HeadlessBackend& HeadlessBackend::doubleClick(int col, int row, int button) {
  click(col, row, button);
  return click(col, row, button);
}

HeadlessBackend& HeadlessBackend::mouse(MouseAction action, int col, int row, int button) {
  script_.push_back({InputEvent::Mouse(action, col, row, button)});
  return *this;
}

HeadlessBackend& HeadlessBackend::advance(std::chrono::milliseconds d) {
  // A zero pause must not be queued: wait() would take it for an event and deliver an empty one.
  if (d.count() > 0) script_.push_back({InputEvent{}, d});
  return *this;
}

HeadlessBackend& HeadlessBackend::call(std::function<void()> f) {
  InputEvent e;
  e.kind = InputEvent::Kind::kCall;
  e.call = std::move(f);
  script_.push_back({e});
  return *this;
}

HeadlessBackend& HeadlessBackend::resize(int cols, int rows) {
  InputEvent e;
  e.kind = InputEvent::Kind::kResize;
  // The new size travels in col and row; the terminal keeps its old size until wait() delivers the
  // event.
  e.col = cols;
  e.row = rows;
  script_.push_back({e});
  return *this;
}

void HeadlessBackend::present(const CellBuffer& screen, CursorState cursor,
                              const ViewNeeds& needs) {
  screen_ = screen;
  cursor_ = cursor;
  needs_ = needs;
  view_ = ChooseViewport(screen.cols(), screen.rows(), cols_, rows_, needs, cursor, view_);
  ++presents_;
}

// A pause longer than the timeout is used up in slices. With 1200 ms queued and a 500 ms timeout,
// successive calls advance 500, 500 and 200 ms. The last also answers kTimeout, though less than
// the timeout has passed, so a caller has to check the clock to know what is due.
Backend::WaitResult HeadlessBackend::wait(std::optional<std::chrono::milliseconds> timeout,
                                          InputEvent& out) {
  for (;;) {
    // The feed gets one chance per pass; if it queues nothing, the wait ends as closed.
    if (script_.empty() && feed_) feed_();
    if (script_.empty()) break;
    Item& front = script_.front();
    if (front.advance.count() > 0) {
      // A pause: the clock runs through it, stopping when a timer is due.
      if (timeout && *timeout < front.advance) {
        clock_.advance(*timeout);
        front.advance -= *timeout;
        return WaitResult::kTimeout;
      }
      clock_.advance(front.advance);
      script_.pop_front();
      if (timeout) return WaitResult::kTimeout;
      continue;
    }
    // `front` refers into the deque, so the event is moved out before the pop.
    out = std::move(front.event);
    script_.pop_front();
    if (out.kind == InputEvent::Kind::kResize) {
      cols_ = out.col;
      rows_ = out.row;
    }
    return WaitResult::kEvent;
  }
  return WaitResult::kClosed;
}

std::vector<std::string> HeadlessBackend::screenText() const {
  std::vector<std::string> rows;
  for (int r = 0; r < screen_.rows(); ++r) rows.push_back(rowText(r));
  return rows;
}

std::string HeadlessBackend::rowText(int row) const {
  if (row < 0 || row >= screen_.rows()) return {};
  return Cp437ToUtf8(screen_.rowBytes(row));
}

std::string HeadlessBackend::regionText(Rect area) const {
  Rect a = area.intersect(screen_.bounds());
  std::string out;
  for (int r = a.row; r < a.row + a.height; ++r) {
    if (r > a.row) out += '\n';
    // The cut is made on CP437 bytes, one per cell; after conversion a glyph can take several
    // bytes and columns would no longer match.
    out += Cp437ToUtf8(screen_.rowBytes(r).substr(static_cast<std::size_t>(a.col),
                                                  static_cast<std::size_t>(a.width)));
  }
  return out;
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool HeadlessBackend::shows(std::string_view text) const {
  for (int r = 0; r < screen_.rows(); ++r)
    if (rowText(r).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace quorvex
