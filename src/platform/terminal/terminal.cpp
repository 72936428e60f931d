#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <stdexcept>
#include <type_traits>

#include "common/cp437.h"
#include "platform/screen/viewport.h"
#include "platform/terminal/terminfo.h"

// Last, and without its function-like macros (refresh(), clear(), timeout()).
#define NCURSES_NOMACROS
#include <curses.h>

namespace quorvex {

namespace {

// Mouse reports with drags, in SGR form, and bracketed paste; and their undoing.
constexpr std::string_view kModesOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h";
constexpr std::string_view kModesOff = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// ---- Process-wide state for signal handlers -------------------------------
// Signal handlers only write a byte to the wake pipe, or (a second
// termination signal, a crash) put the terminal back with write() and
// tcsetattr(), both async-signal-safe, from what was prepared here.
int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_termSignal = 0;
volatile sig_atomic_t g_emergencyArmed = 0;
int g_emergencyInFd = -1, g_emergencyOutFd = -1;
termios g_emergencyTermios{};
bool g_emergencyTermiosValid = false;
char g_emergencyLeave[256];
std::size_t g_emergencyLeaveLength = 0;

TerminalBackend* g_live = nullptr;  // for std::terminate and atexit
// The program runs under job control (SIGTSTP was not ignored when the
// handlers were installed): Ctrl+Z may stop it.
bool g_jobControl = false;
std::terminate_handler g_previousTerminate = nullptr;
bool g_exitHandlersInstalled = false;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
// Signals that end a program by default: they end ours as a termination
// does, with the terminal put back. SIGTERM, SIGHUP and SIGINT always; the
// others only when nobody (a profiler, a debugger's helper) has taken them.
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kOtherEndingSignals[] = {SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};
struct sigaction g_previousFatal[std::size(kFatalSignals)];

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return;  // a terminal that takes nothing: give up
    } else {
      return;  // the terminal is gone; nothing to report to
    }
  }
}

void Wake(char reason) {
  const int saved = errno;
  if (g_wake[1] >= 0) {
    const ssize_t n = ::write(g_wake[1], &reason, 1);
    (void)n;  // a full pipe already holds a wake-up
  }
  errno = saved;
}

void EmergencyRestore() {
  if (!g_emergencyArmed) return;
  g_emergencyArmed = 0;
  if (g_emergencyOutFd >= 0) WriteAll(g_emergencyOutFd, g_emergencyLeave, g_emergencyLeaveLength);
  if (g_emergencyTermiosValid) ::tcsetattr(g_emergencyInFd, TCSAFLUSH, &g_emergencyTermios);
}

extern "C" void OnResizeSignal(int) { Wake('W'); }

// Continued after a stop: whoever had the terminal meanwhile may have
// changed its modes and its picture.
extern "C" void OnContinueSignal(int) { Wake('C'); }

// Asked to stop (kill -TSTP): the loop puts the terminal back first.
extern "C" void OnSuspendSignal(int) { Wake('Z'); }

extern "C" void OnTerminationSignal(int sig) {
  if (g_termSignal == 0) {
    g_termSignal = sig;
    Wake('Q');
    return;
  }
  // The program did not end after the first one.
  EmergencyRestore();
  ::_exit(128 + sig);
}

extern "C" void OnFatalSignal(int sig, siginfo_t* info, void*) {
  EmergencyRestore();
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == sig) ::sigaction(sig, &g_previousFatal[i], nullptr);
  }
  // A real fault happens again when the handler returns, now with its old
  // handling (a core dump, a sanitizer's report); a sent signal is re-sent.
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT || sig == SIGQUIT) ::raise(sig);
}

void EnsureWakePipe() {
  if (g_wake[0] >= 0) return;
  if (::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
}

void InstallHandler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, nullptr);
}

void RestoreLive() {
  if (g_live != nullptr) g_live->restore();
}

[[noreturn]] void OnTerminate() {
  RestoreLive();
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

std::string Base64(std::string_view data) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(data[i]) << 16 |
                       static_cast<unsigned char>(data[i + 1]) << 8 |
                       static_cast<unsigned char>(data[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < data.size()) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < data.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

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
  // ncursesw draws the glyphs in the locale's character set: it must be
  // UTF-8. Only the character type is set, so that numbers are still read
  // and written the C way.
  if (std::setlocale(LC_CTYPE, "") == nullptr ||
      std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  }

  inFd_ = OpenInput(endpoints.inFd);
  outFd_ = ::fcntl(endpoints.outFd, F_DUPFD_CLOEXEC, 0);
  if (inFd_ < 0 || outFd_ < 0) throw std::runtime_error("Quorvex cannot use the terminal.");
  outputIsTerminal_ = ::isatty(outFd_) != 0;
  termiosSaved_ = ::tcgetattr(inFd_, &savedTermios_) == 0;

  EnsureWakePipe();
  // Ours before newterm: ncurses leaves alone a signal that has a handler.
  struct sigaction current {};
  if (::sigaction(SIGWINCH, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    InstallHandler(SIGWINCH, OnResizeSignal);
  }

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
    mode_ = COLORS >= 16 ? ColorMode::kColor16
                         : COLORS >= 8 ? ColorMode::kColor8 : ColorMode::kMonochrome;
  }

  // A glyph the locale cannot draw in one cell would shift the row.
  for (int b = 0; b < 256; ++b) {
    const auto g = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    glyphs_[b] = ::wcwidth(g) == 1 ? g : (b == 0 ? L' ' : L'?');
  }

  // What a signal handler writes when it must put the terminal back alone.
  g_emergencyArmed = 0;
  std::string leave(kModesOff);
  leave += Capability("sgr0");
  leave += Capability("cnorm");
  leave += Capability("rmcup");
  g_emergencyLeaveLength = std::min(leave.size(), sizeof g_emergencyLeave);
  std::memcpy(g_emergencyLeave, leave.data(), g_emergencyLeaveLength);
  g_emergencyInFd = inFd_;
  g_emergencyOutFd = outFd_;
  g_emergencyTermios = savedTermios_;
  g_emergencyTermiosValid = termiosSaved_;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_emergencyArmed = 1;
  g_live = this;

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
  if (g_live == this) {
    g_emergencyArmed = 0;
    g_live = nullptr;
  }
  ::set_term(screen_);
  writeOut(kModesOff);
  ::endwin();  // leaves the alternate screen and shows the cursor
  // What was typed while the program ended is meant for the shell: only the
  // output is waited for, no input is thrown away.
  if (termiosSaved_) ::tcsetattr(inFd_, TCSADRAIN, &savedTermios_);
}

void TerminalBackend::installExitHandlers() {
  if (g_exitHandlersInstalled) return;
  g_exitHandlersInstalled = true;
  EnsureWakePipe();
  for (int sig : kTerminationSignals) InstallHandler(sig, OnTerminationSignal);
  for (int sig : kOtherEndingSignals) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
      InstallHandler(sig, OnTerminationSignal);
  }
  InstallHandler(SIGWINCH, OnResizeSignal);
  InstallHandler(SIGCONT, OnContinueSignal);
  // A shell without job control starts its programs with SIGTSTP ignored:
  // nobody could continue a stopped one there. Ours before newterm, whose
  // own handler would leave the mouse reports on.
  struct sigaction tstp {};
  if (::sigaction(SIGTSTP, nullptr, &tstp) == 0 && tstp.sa_handler != SIG_IGN) {
    InstallHandler(SIGTSTP, OnSuspendSignal);
    g_jobControl = true;
  }
  InstallHandler(SIGPIPE, SIG_IGN);
  // A file size limit reached must fail the write (the store reports it as
  // a full disk), not kill the program with the terminal left in its modes.
  InstallHandler(SIGXFSZ, SIG_IGN);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    ::sigaction(kFatalSignals[i], &sa, &g_previousFatal[i]);
  }
  g_previousTerminate = std::set_terminate(OnTerminate);
  std::atexit(RestoreLive);
}

void TerminalBackend::writeOut(std::string_view bytes) { WriteAll(outFd_, bytes.data(), bytes.size()); }

// ---- Output -----------------------------------------------------------------

int TerminalBackend::terminalCols() const {
  if (restored_) return 0;
  ::set_term(screen_);
  return COLS;
}

int TerminalBackend::terminalRows() const {
  if (restored_) return 0;
  ::set_term(screen_);
  return LINES;
}

short TerminalBackend::pairFor(int fg, int bg) {
  short& pair = pairs_[fg & 15][bg & 15];
  if (pair == 0) {
    // Pairs are made as colours are first used; a terminal with too few
    // pairs shows the rest in its own colours.
    if (nextPair_ >= COLOR_PAIRS || ::init_pair(nextPair_, static_cast<short>(fg),
                                                static_cast<short>(bg)) != OK) {
      return 0;
    }
    pair = nextPair_++;
  }
  return pair;
}

const TerminalBackend::Look& TerminalBackend::lookOf(const Cell& cell) {
  const bool marked = cell.accessKey != 0;
  Look& look = looks_[marked ? 1 : 0][cell.fg & 15][cell.bg & 15];
  if (!look.ready) {
    const CellStyle style = StyleOf(cell.fg, cell.bg, mode_, marked, canUnderline_);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.reverse) attrs |= A_REVERSE;
    if (style.dim) attrs |= A_DIM;
    if (style.underline) attrs |= A_UNDERLINE;
    look.attrs = static_cast<unsigned>(attrs);
    look.pair = mode_ == ColorMode::kMonochrome ? 0 : pairFor(style.fg, style.bg);
    look.blank = style.blank;
    look.ready = true;
  }
  return look;
}

std::string TerminalBackend::noticeText(int needCols, int needRows) const {
  const std::string need = std::to_string(needCols) + " x " + std::to_string(needRows);
  // The longest that fits; the shortest is cut as a last resort.
  const std::string forms[] = {
      " Quorvex needs a terminal of " + need + "; this one is " + std::to_string(COLS) + " x " +
          std::to_string(LINES) + ".",
      " Quorvex needs a terminal of " + need + ".",
      " Quorvex needs " + need,
  };
  const auto room = static_cast<std::size_t>(std::max(COLS, 0));
  std::string line = forms[2].substr(0, room);
  for (const std::string& form : forms) {
    if (form.size() <= room) {
      line = form;
      break;
    }
  }
  line.resize(room, ' ');
  return line;
}

void TerminalBackend::drawNotice(const std::string& line) {
  ::wattr_set(stdscr, A_REVERSE, 0, nullptr);
  ::mvwaddnstr(stdscr, LINES - 1, 0, line.c_str(), COLS);
  ::wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void TerminalBackend::present(const CellBuffer& screen, CursorState cursor,
                              const ViewNeeds& needs) {
  if (restored_) return;
  ::set_term(screen_);
  const int cols = screen.cols(), rows = screen.rows();
  const int termCols = COLS, termRows = LINES;
  const Viewport view = ChooseViewport(cols, rows, termCols, termRows, needs, cursor, view_);
  const std::string notice =
      view.notice && termRows > 0 ? noticeText(needs.controls.width, needs.controls.height) : "";
  const bool all = redrawAll_ || !view_ || view != *view_ || cols != shown_.cols() ||
                   rows != shown_.rows() || notice != notice_;
  view_ = view;
  notice_ = notice;
  // The terminal cell of the screen's top left (outside the terminal when
  // the view does not start there).
  originCol_ = view.termCol - view.shown.col;
  originRow_ = view.termRow - view.shown.row;
  if (all) {
    ::werase(stdscr);
    shown_.resize(cols, rows);
    redrawAll_ = false;
    if (!notice.empty()) drawNotice(notice);
  }
  static_assert(std::has_unique_object_representations_v<Cell>, "rows compare as bytes");
  const Rect& part = view.shown;
  for (int r = part.row; r < part.row + part.height; ++r) {
    const Cell* row = &screen.at(part.col, r);
    Cell* was = &shown_.at(part.col, r);
    if (!all && std::memcmp(row, was, sizeof(Cell) * static_cast<std::size_t>(part.width)) == 0) {
      continue;
    }
    for (int c = 0; c < part.width; ++c) {
      const Cell& cell = row[c];
      if (!all && was[c] == cell) continue;
      was[c] = cell;
      const Look& look = lookOf(cell);
      const wchar_t text[2] = {look.blank ? L' ' : glyphs_[cell.ch], L'\0'};
      cchar_t cc;
      ::setcchar(&cc, text, static_cast<attr_t>(look.attrs), look.pair, nullptr);
      ::mvwadd_wch(stdscr, originRow_ + r, originCol_ + part.col + c, &cc);
    }
  }

  const bool showCursor = cursor.visible && part.contains(cursor.col, cursor.row);
  if (showCursor) {
    ::wmove(stdscr, originRow_ + cursor.row, originCol_ + cursor.col);
  } else if (termRows > 0 && termCols > 0) {
    ::wmove(stdscr, termRows - 1, termCols - 1);  // out of the way, should it stay visible
  }
  ::wnoutrefresh(stdscr);
  if (cursorVisibility_ != (showCursor ? 1 : 0)) {
    cursorVisibility_ = showCursor ? 1 : 0;
    ::curs_set(cursorVisibility_);
  }
  ::doupdate();
}

std::string TerminalBackend::shownRow(int row) const {
  std::string out;
  if (restored_) return out;
  ::set_term(screen_);
  if (row < 0 || row >= LINES) return out;
  int y, x;
  getyx(curscr, y, x);
  for (int c = 0; c < COLS; ++c) {
    cchar_t cc;
    if (::mvwin_wch(curscr, row, c, &cc) != OK) break;
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t attrs;
    short pair;
    if (::getcchar(&cc, text, &attrs, &pair, nullptr) == ERR) continue;
    for (wchar_t* p = text; *p != L'\0'; ++p) AppendUtf8(out, static_cast<char32_t>(*p));
  }
  ::wmove(curscr, y, x);  // curscr's cursor is where ncurses thinks the terminal's is
  return out;
}

TerminalBackend::ShownLook TerminalBackend::shownLook(int col, int row) const {
  ShownLook look;
  if (restored_) return look;
  ::set_term(screen_);
  int y, x;
  getyx(curscr, y, x);
  cchar_t cc;
  if (::mvwin_wch(curscr, row, col, &cc) == OK) {
    look.underline = (cc.attr & A_UNDERLINE) != 0;
    look.reverse = (cc.attr & A_REVERSE) != 0;
    look.bold = (cc.attr & A_BOLD) != 0;
  }
  ::wmove(curscr, y, x);
  return look;
}

void TerminalBackend::bell() {
  if (restored_) return;
  ::set_term(screen_);
  ::beep();
}

void TerminalBackend::setClipboard(std::string_view cp437) {
  if (restored_) return;
  writeOut("\x1b]52;c;" + Base64(Cp437ToUtf8Text(cp437)) + "\x07");
}

// ---- Input ------------------------------------------------------------------

Backend::WaitResult TerminalBackend::wait(std::optional<std::chrono::milliseconds> timeout,
                                          InputEvent& out) {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (timeout) deadline = Clock::now() + std::max(*timeout, std::chrono::milliseconds(0));
  // Even a wait of no time looks at the terminal once.
  bool looked = false;
  for (;;) {
    if (g_termSignal != 0) EndForSignal();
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
    if (decoder_.pending()) waitMs = waitMs < 0 ? ClampMs(escapeDue - now)
                                                : std::min(waitMs, ClampMs(escapeDue - now));
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    const int ready = ::poll(fds, g_wake[0] >= 0 ? 2 : 1, waitMs);
    looked = true;
    if (ready < 0) {
      if (errno != EINTR && errno != EAGAIN) closed_ = true;
      continue;
    }
    if (ready == 0) continue;
    if (g_wake[0] >= 0 && (fds[1].revents & POLLIN)) handleWake();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) readInput();
  }
}

void TerminalBackend::EndForSignal() {
  // Here, in the wait for the user, no handler is half way through a write;
  // returning would let the one that waits (a question in a modal loop) go
  // on with the answer "no" and print, store or delete on the way out.
  const int sig = g_termSignal;
  restore();
  ::_exit(128 + sig);
}

void TerminalBackend::readInput() {
  char buffer[4096];
  const ssize_t n = ::read(inFd_, buffer, sizeof buffer);
  if (n > 0) {
    lastInput_ = std::chrono::steady_clock::now();
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), decoded_);
    queueDecoded();
    if (decoder_.takeRefused() > 0) bell();
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    closed_ = true;  // the terminal went away
  }
}

void TerminalBackend::queueDecoded() {
  for (auto& e : decoded_) {
    if (e.kind == InputEvent::Kind::kKey && e.key == 'Z' && e.shift == shift::kCtrl &&
        !e.pasted) {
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
  if (!g_jobControl) {
    bell();  // no shell to come back to
    return;
  }
  ::set_term(screen_);
  writeOut(kModesOff);
  ::endwin();
  if (termiosSaved_) ::tcsetattr(inFd_, TCSADRAIN, &savedTermios_);
  // While stopped the terminal is the shell's: nothing of ours to put back.
  g_emergencyArmed = 0;
  struct sigaction stop {}, ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &ours);
  // The whole job stops, as when the terminal's own suspend key is pressed:
  // a script that started the program must not wait on for it.
  ::kill(0, SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  // Continued (or never stopped, in a job nobody can continue).
  g_emergencyArmed = 1;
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
  while ((n = ::read(g_wake[0], reasons, sizeof reasons)) > 0) {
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
