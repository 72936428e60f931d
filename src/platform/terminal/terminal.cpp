// The terminal backend: set-up, restore and input. What it sends is in
// terminal_output.cpp, its process-wide signal handling in terminal_signals.cpp.
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/screen/viewport.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminfo.h"

// Last, and without its function-like macros (refresh(), clear(), timeout()).
#define NCURSES_NOMACROS
#include <curses.h>

namespace quorvex {

namespace {

// Mouse reports with drags, in SGR form, and bracketed paste; and their undoing.
constexpr std::string_view kModesOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h";
constexpr std::string_view kModesOff = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// A terminfo string capability, empty when the terminal has none.
std::string_view Capability(const char* name) {
  char* s = ::tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Our own descriptor for reading the terminal, non-blocking without
// touching the flags of a descriptor the shell shares: a fresh open of the
// same file. Where that is impossible, a duplicate read only after poll().
int OpenInput(int fd) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  int own = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own < 0) own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return own;
}

// The user's locale's character type (LC_ALL, LC_CTYPE, LANG); true when its
// character set is UTF-8. A locale that is named but not installed leaves
// the C locale, unless its name says UTF-8: then the terminal is a UTF-8
// one, and so is the locale taken.
bool TakeLocaleCharacterSet() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && *value != '\0') {
        name = value;
        break;
      }
    }
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool saysUtf8 =
        name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
    if (!saysUtf8 || (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr &&
                      std::setlocale(LC_CTYPE, "en_US.UTF-8") == nullptr))
      std::setlocale(LC_CTYPE, "C");
  }
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

int ClampMs(std::chrono::steady_clock::duration d) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 60 * 60 * 1000));
}

}  // namespace

// ---- Set-up and restore -----------------------------------------------------

std::unique_ptr<TerminalBackend> TerminalBackend::open() {
  Endpoints e;
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    e.inFd = e.outFd = tty;
    try {
      auto backend = std::make_unique<TerminalBackend>(e);
      ::close(tty);
      return backend;
    } catch (...) {
      ::close(tty);
      throw;
    }
  }
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    e.inFd = STDIN_FILENO;
    e.outFd = STDOUT_FILENO;
    return std::make_unique<TerminalBackend>(e);
  }
  throw std::runtime_error("Quorvex runs in a terminal, and there is none here.");
}

TerminalBackend::TerminalBackend(const Endpoints& endpoints) {
  try {
    setUp(endpoints);
  } catch (...) {
    if (screen_ != nullptr) {
      ::endwin();
      ::delscreen(screen_);
    }
    if (termiosSaved_) ::tcsetattr(inFd_, TCSANOW, &savedTermios_);
    if (outFile_ != nullptr) std::fclose(outFile_);
    if (inFile_ != nullptr) std::fclose(inFile_);
    if (inFd_ >= 0) ::close(inFd_);
    if (outFd_ >= 0) ::close(outFd_);
    throw;
  }
}

void TerminalBackend::setUp(const Endpoints& endpoints) {
  // ncursesw draws in the locale's character set, and the terminal sends
  // keys in it. Only the character type is set, so that numbers are still
  // read and written the C way.
  utf8_ = TakeLocaleCharacterSet();
  decoder_ = InputDecoder(utf8_ ? InputDecoder::Charset::kUtf8 : InputDecoder::Charset::kLocale);

  inFd_ = OpenInput(endpoints.inFd);
  outFd_ = ::fcntl(endpoints.outFd, F_DUPFD_CLOEXEC, 0);
  if (inFd_ < 0 || outFd_ < 0) throw std::runtime_error("Quorvex cannot use the terminal.");
  outputIsTerminal_ = ::isatty(outFd_) != 0;
  termiosSaved_ = ::tcgetattr(inFd_, &savedTermios_) == 0;

  detail::EnsureWakePipe();
  detail::InstallResizeHandlerIfFree();

  outFile_ = ::fdopen(::fcntl(outFd_, F_DUPFD_CLOEXEC, 0), "w");
  inFile_ = ::fdopen(::fcntl(inFd_, F_DUPFD_CLOEXEC, 0), "r");
  if (outFile_ == nullptr || inFile_ == nullptr) {
    throw std::runtime_error("Quorvex cannot use the terminal.");
  }
  const char* term = endpoints.term.empty() ? std::getenv("TERM") : endpoints.term.c_str();
  if (term == nullptr || *term == '\0') {
    throw std::runtime_error("TERM is not set: Quorvex does not know the terminal.");
  }
  // The size comes from the terminal itself: a LINES or COLUMNS a shell
  // exported once (or kept from another window) would give a wrong screen.
  ::use_env(FALSE);
  ::use_tioctl(TRUE);
  if (TerminalTypeKnown(term, outFd_)) screen_ = ::newterm(term, outFile_, inFile_);
  if (screen_ == nullptr) {
    throw std::runtime_error(std::string("Quorvex does not know the terminal type \"") + term +
                             "\".");
  }
  ::set_term(screen_);
  // A terminal that cannot move its cursor (dumb, a printing terminal) would
  // show the forms as one stream of text and the user would work blind.
  if (Capability("cup").empty()) {
    throw std::runtime_error(std::string("Quorvex cannot work on the terminal type \"") + term +
                             "\": it cannot place text on the screen.");
  }
  canUnderline_ = !Capability("smul").empty();
  ::raw();
  ::noecho();
  ::nonl();
  ::typeahead(-1);  // draw every frame whole, even with keys waiting
  ::keypad(stdscr, FALSE);
  ::leaveok(stdscr, FALSE);
  ::scrollok(stdscr, FALSE);
  if (termiosSaved_) {
    // Every byte as it comes: no signals from keys, no flow control, no
    // line-end translation.
    termios t{};
    if (::tcgetattr(inFd_, &t) == 0) {
      t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
      t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
      t.c_cc[VMIN] = 1;
      t.c_cc[VTIME] = 0;
      ::tcsetattr(inFd_, TCSANOW, &t);
      ::def_prog_mode();
    }
  }
  if (!outputIsTerminal_ && endpoints.cols > 0 && endpoints.rows > 0) {
    ::resizeterm(endpoints.rows, endpoints.cols);
  }

  const char* noColor = std::getenv("NO_COLOR");
  if ((noColor == nullptr || *noColor == '\0') && ::has_colors() && ::start_color() == OK) {
    ::use_default_colors();
    mode_ = COLORS >= 16  ? ColorMode::kColor16
            : COLORS >= 8 ? ColorMode::kColor8
                          : ColorMode::kMonochrome;
  }

  chooseGlyphs();

  // What a signal handler writes when it must put the terminal back alone.
  std::string leave(kModesOff);
  leave += Capability("sgr0");
  leave += Capability("cnorm");
  leave += Capability("rmcup");
  detail::ArmEmergencyRestore(*this, inFd_, outFd_, termiosSaved_ ? &savedTermios_ : nullptr,
                              leave);

  writeOut(kModesOn);
}

TerminalBackend::~TerminalBackend() {
  restore();
  ::delscreen(screen_);
  std::fclose(outFile_);
  std::fclose(inFile_);
  ::close(inFd_);
  ::close(outFd_);
}

void TerminalBackend::restore() {
  if (restored_) return;
  restored_ = true;
  detail::ForgetLive(*this);
  ::set_term(screen_);
  writeOut(kModesOff);
  ::endwin();  // leaves the alternate screen and shows the cursor
  // What was typed while the program ended is meant for the shell: only the
  // output is waited for, no input is thrown away.
  if (termiosSaved_) ::tcsetattr(inFd_, TCSADRAIN, &savedTermios_);
}

void TerminalBackend::installExitHandlers() { detail::InstallExitHandlers(); }

// ---- Input ------------------------------------------------------------------

Backend::WaitResult TerminalBackend::wait(std::optional<std::chrono::milliseconds> timeout,
                                          InputEvent& out) {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (timeout) deadline = Clock::now() + std::max(*timeout, std::chrono::milliseconds(0));
  // Even a wait of no time looks at the terminal once.
  bool looked = false;
  for (;;) {
    if (detail::TerminationSignal() != 0) EndForSignal();
    if (restored_) closed_ = true;
    if (closed_) return WaitResult::kClosed;
    if (eventsBeforeSuspend_ == 0) {
      suspend();
      continue;
    }
    if (!queue_.empty()) {
      out = std::move(queue_.front());
      queue_.pop_front();
      if (eventsBeforeSuspend_ > 0) --eventsBeforeSuspend_;
      return WaitResult::kEvent;
    }
    const auto now = Clock::now();
    const auto escapeDue = lastInput_ + InputDecoder::kEscapeDelay;
    if (decoder_.pending() && now >= escapeDue) {
      // The delay ran out while the program was busy. A sequence begun (Esc
      // and more) takes what came meanwhile; a lone Esc stays the Esc key,
      // and what came after it is not made an Alt key.
      pollfd in{inFd_, POLLIN, 0};
      if (decoder_.heldBytes() > 1 && ::poll(&in, 1, 0) > 0) {
        readInput();
      } else {
        decoder_.flush(decoded_);
        queueDecoded();
      }
      continue;
    }
    if (deadline && now >= *deadline && looked) return WaitResult::kTimeout;

    int waitMs = deadline ? ClampMs(*deadline - now) : -1;
    if (decoder_.pending())
      waitMs = waitMs < 0 ? ClampMs(escapeDue - now) : std::min(waitMs, ClampMs(escapeDue - now));
    const int wakeFd = detail::WakeFd();
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, waitMs);
    looked = true;
    if (ready < 0) {
      if (errno != EINTR && errno != EAGAIN) closed_ = true;
      continue;
    }
    if (ready == 0) continue;
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) handleWake();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) readInput();
  }
}

void TerminalBackend::EndForSignal() {
  // Here, in the wait for the user, no handler is half way through a write;
  // returning would let the one that waits (a question in a modal loop) go
  // on with the answer "no" and print, store or delete on the way out.
  const int sig = detail::TerminationSignal();
  restore();
  // Nothing may stop the exit: an action that fails leaves what it was
  // closing as a crash would.
  try {
    if (beforeSignalExit_) beforeSignalExit_();
  } catch (...) {
  }
  ::_exit(128 + sig);
}

void TerminalBackend::readInput() {
  char buffer[4096];
  const ssize_t n = ::read(inFd_, buffer, sizeof buffer);
  if (n > 0) {
    lastInput_ = std::chrono::steady_clock::now();
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), decoded_);
    pollfd more{inFd_, POLLIN, 0};
    if (decoder_.waitsOnlyForAMark() && ::poll(&more, 1, 0) == 0) decoder_.flush(decoded_);
    queueDecoded();
    if (decoder_.takeRefused() > 0) bell();
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    closed_ = true;  // the terminal went away
  }
}

void TerminalBackend::queueDecoded() {
  for (auto& e : decoded_) {
    if (e.kind == InputEvent::Kind::kKey && e.key == 'Z' && e.shift == shift::kCtrl && !e.pasted) {
      // The suspend key of every terminal program; never a key of the forms.
      // What was typed after it waits for the program to be continued.
      if (eventsBeforeSuspend_ < 0) eventsBeforeSuspend_ = static_cast<int>(queue_.size());
      continue;
    }
    if (e.kind == InputEvent::Kind::kMouse) {
      // From the terminal's cells to the program's screen. A press outside
      // it belongs to nothing; a drag or release outside is held at the edge
      // so that a drag in progress still ends.
      e.col -= originCol_;
      e.row -= originRow_;
      const Rect part = view_ ? view_->shown : Rect{};
      if (!part.contains(e.col, e.row)) {
        if (e.mouse != MouseAction::kMove && e.mouse != MouseAction::kRelease) continue;
        if (part.empty()) continue;
        e.col = std::clamp(e.col, part.col, part.col + part.width - 1);
        e.row = std::clamp(e.row, part.row, part.row + part.height - 1);
      }
    }
    queue_.push_back(std::move(e));
  }
  decoded_.clear();
}

void TerminalBackend::suspend() {
  eventsBeforeSuspend_ = -1;
  if (restored_) return;
  if (!detail::JobControl()) {
    bell();  // no shell to come back to
    return;
  }
  ::set_term(screen_);
  writeOut(kModesOff);
  ::endwin();
  if (termiosSaved_) ::tcsetattr(inFd_, TCSADRAIN, &savedTermios_);
  // While stopped the terminal is the shell's: nothing of ours to put back.
  detail::PauseEmergencyRestore();
  struct sigaction stop {
  }, ours{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &ours);
  // The whole job stops, as when the terminal's own suspend key is pressed:
  // a script that started the program must not wait on for it.
  ::kill(0, SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  // Continued (or never stopped, in a job nobody can continue).
  detail::ResumeEmergencyRestore();
  ::reset_prog_mode();  // the raw modes, as set up; the next refresh resumes the screen
  writeOut(kModesOn);
  cursorVisibility_ = -1;
  applySize();
  InputEvent e;
  e.kind = InputEvent::Kind::kResize;
  queue_.push_front(std::move(e));
}

void TerminalBackend::handleWake() {
  char reasons[64];
  bool resized = false, continued = false;
  ssize_t n;
  while ((n = ::read(detail::WakeFd(), reasons, sizeof reasons)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (reasons[i] == 'W') resized = true;
      if (reasons[i] == 'C') continued = true;
      if (reasons[i] == 'Z' && eventsBeforeSuspend_ < 0) eventsBeforeSuspend_ = 0;
      if (reasons[i] == 'Q') closed_ = true;
    }
  }
  if (continued && !restored_) {
    ::set_term(screen_);
    ::reset_prog_mode();  // the raw modes, as set up
    writeOut(kModesOn);
    cursorVisibility_ = -1;
  }
  if (resized || continued) {
    applySize();
    InputEvent e;
    e.kind = InputEvent::Kind::kResize;
    queue_.push_back(std::move(e));
  }
}

void TerminalBackend::applySize() {
  ::set_term(screen_);
  winsize ws{};
  if (outputIsTerminal_ && ::ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 &&
      ws.ws_col > 0) {
    ::resizeterm(ws.ws_row, ws.ws_col);
  }
  // The terminal may have rewrapped or cleared what it showed.
  ::clearok(curscr, TRUE);
  redrawAll_ = true;
}

}  // namespace quorvex
