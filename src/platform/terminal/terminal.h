// The real backend: a terminal driven through ncursesw.
//
// Output: the program's screen (80 x 25, 43 or 50) is drawn in the middle of
// the terminal, the rest left blank. Each cell's code page 437 byte goes out
// as its Unicode glyph, control bytes included, so no text can ever send a
// control sequence. The terminal's character set is the locale's (LC_ALL,
// LC_CTYPE, LANG): in UTF-8 every glyph is drawn as it is; in any other
// (ASCII in the C locale, ISO 8859-1 ...) the lines, corners, shades and
// blocks come from the terminal's line-drawing set (line_drawing.h), the
// rest as the locale's characters, and a glyph the locale lacks as "?".
// Keys are read in the same character set. A locale that is named but not
// installed counts as UTF-8 when its name says UTF-8. Colours are the terminal's 16 colours where
// it has them, else 8 colours with bold for bright text, else plain, bold and reverse video (see
// cell_style.h). Only what changed since the last present() is sent (ncurses' refresh makes the
// difference), in one doupdate() per present() (ncurses hands each stretch between cursor jumps to
// write() as it goes). A terminal smaller than the screen shows the part of it that ChooseViewport
// picks (platform/screen/viewport.h): every control when they all fit, else
// the focus and the active form, with a notice of the size needed on the
// terminal's last row. The access key letters of captions are underlined
// where the terminal can underline (see cell_style.h).
//
// Input: the backend reads the terminal's bytes itself (ncurses never reads
// keys) and decodes them with InputDecoder; it asks the terminal for SGR
// mouse reports and bracketed paste, and turns both off again on restore().
// wait() blocks in poll() on the terminal and on a self-pipe that signals
// write to: SIGWINCH becomes a kResize event. With installExitHandlers(), a
// termination signal (below) ends the process in the next wait(): the
// terminal is restored and the process exits with 128 + the signal, without
// returning to the program, so that no handler waiting in a modal loop goes
// on to print, store or delete anything. The terminal closing (end of input)
// makes wait() answer kClosed from then on, so every loop ends.
// With installExitHandlers(), after SIGCONT (the program was stopped and
// continued) the terminal's modes are set again and the screen redrawn
// whole, through a kResize event. Ctrl+Z (never a key of the forms) and
// SIGTSTP suspend the program as terminal programs do: once the keys typed
// before it are handled, the terminal is put back and the job stops; when
// it is continued, the screen comes back as it was and the keys typed after
// Ctrl+Z follow. Where the program was started without job control (SIGTSTP
// ignored) Ctrl+Z only beeps.
//
// Use from main():
//
//   int main(int argc, char** argv) {
//     quorvex::TerminalBackend::installExitHandlers();  // first, before the backend
//     auto terminal = quorvex::TerminalBackend::open(); // throws std::runtime_error
//     ... build the toolkit on *terminal, run it ...
//     terminal->restore();                              // or let the destructor do it
//   }
//
// installExitHandlers() makes sure the terminal is restored on every way
// out: normal exit (atexit); the termination signals SIGTERM, SIGHUP,
// SIGINT and, unless something else handles them already, SIGXCPU,
// SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM and SIGPROF (the end in the next
// wait() as above; a second such signal while the program does not react
// restores the terminal at once, async-signal-safely, and ends the
// process); an uncaught exception (std::terminate); and a crash (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT: restored, then the signal takes
// its usual course). It ignores SIGPIPE and SIGXFSZ, so that a closed pipe
// or a file size limit shows up as a write error instead of killing the
// program.
// Every way out gives the terminal its modes back without discarding what
// the user typed meanwhile: that is the shell's.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

#include "platform/screen/backend.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/input_decoder.h"

struct screen;  // ncurses' SCREEN

namespace quorvex {

class TerminalBackend : public Backend {
 public:
  // Where the terminal is. The backend works on its own duplicates of the
  // descriptors; the caller keeps (and closes) the ones it passed.
  struct Endpoints {
    int inFd = -1;   // the terminal's input (key and mouse bytes)
    int outFd = -1;  // the terminal's output
    // The terminal type; empty for $TERM.
    std::string term;
    // The size to assume when the output is not a terminal that knows its
    // size (a file or a pipe): 0 takes the terminal type's default.
    int cols = 0, rows = 0;
  };

  // Opens the controlling terminal (/dev/tty, else standard input and output
  // when they are a terminal). Throws std::runtime_error with a message for
  // the user when there is no terminal, its type is unknown, or it cannot
  // move its cursor (a dumb terminal).
  static std::unique_ptr<TerminalBackend> open();

  // Sets up the terminal at `endpoints` (for tests: a pseudo-terminal or
  // pipes). Throws std::runtime_error like open().
  explicit TerminalBackend(const Endpoints& endpoints);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Installs the signal, terminate and exit handlers described above, for
  // whichever backend is live at the time. Call once, early in main().
  // Safe to call more than once.
  static void installExitHandlers();

  // ---- Backend ---------------------------------------------------------
  int terminalCols() const override;
  int terminalRows() const override;
  bool hasColor() const override { return mode_ != ColorMode::kMonochrome; }
  void present(const CellBuffer& screen, CursorState cursor, const ViewNeeds& needs) override;
  WaitResult wait(std::optional<std::chrono::milliseconds> timeout, InputEvent& out) override;
  void bell() override;
  // OSC 52 with the text as base64 of its UTF-8 form.
  void setClipboard(std::string_view cp437) override;
  void restore() override;

  ColorMode colorMode() const { return mode_; }
  // What the terminal shows on a row now (ncurses' picture of the screen),
  // as UTF-8; for tests.
  std::string shownRow(int row) const;
  // How a terminal cell is drawn now (ncurses' picture); for tests.
  struct ShownLook {
    bool underline = false, reverse = false, bold = false;
    bool operator==(const ShownLook&) const = default;
  };
  ShownLook shownLook(int col, int row) const;
  // The terminal cell of the program screen's top left: the centring, or
  // less than 0 when the viewport starts further in.
  // What the process does before it ends for a termination signal, in the
  // wait for the user (where no handler is half way through a write), once
  // the terminal is restored: the program closes its book there, so that
  // the book is left as a clean exit leaves it. Empty: nothing.
  void setBeforeSignalExit(std::function<void()> action) { beforeSignalExit_ = std::move(action); }

  int originCol() const { return originCol_; }
  int originRow() const { return originRow_; }
  // The part of the program's screen shown by the last present().
  std::optional<Viewport> viewport() const { return view_; }

 private:
  void setUp(const Endpoints& endpoints);
  void writeOut(std::string_view bytes);
  void readInput();
  void handleWake();
  // Ctrl+Z or SIGTSTP: puts the terminal back, stops the job, and on SIGCONT
  // takes the terminal again and redraws the screen whole.
  void suspend();
  // A termination signal came: restore the terminal and end the process.
  [[noreturn]] void EndForSignal();
  // Moves decoded_ to the queue, mouse cells made the program screen's.
  void queueDecoded();
  // Takes the terminal's new size after SIGWINCH.
  void applySize();
  short pairFor(int fg, int bg);
  // How cells of these colours are drawn: attributes and colour pair.
  struct Look {
    unsigned attrs = 0;
    short pair = 0;
    bool blank = false;
    bool ready = false;
  };
  const Look& lookOf(const Cell& cell);
  // The last row's notice of the size needed, as wide as the terminal.
  std::string noticeText(int needCols, int needRows) const;
  void drawNotice(const std::string& line);

  int inFd_ = -1, outFd_ = -1;
  FILE* inFile_ = nullptr;
  FILE* outFile_ = nullptr;
  struct screen* screen_ = nullptr;
  termios savedTermios_{};
  bool termiosSaved_ = false;
  bool restored_ = false;
  bool closed_ = false;
  // Ctrl+Z or SIGTSTP came: the program stops once this many queued events
  // (those before it) are handled; -1: no stop asked for.
  int eventsBeforeSuspend_ = -1;
  bool outputIsTerminal_ = false;
  ColorMode mode_ = ColorMode::kMonochrome;

  InputDecoder decoder_;
  std::chrono::steady_clock::time_point lastInput_{};
  std::deque<InputEvent> queue_;
  std::vector<InputEvent> decoded_;

  // What was last drawn, so that present() touches only changed cells.
  CellBuffer shown_{0, 0};
  bool redrawAll_ = true;
  int originCol_ = 0, originRow_ = 0;
  std::function<void()> beforeSignalExit_;
  // The part of the program's screen the terminal shows; none before the first present().
  std::optional<Viewport> view_;
  std::string notice_;          // the notice shown with it; empty: none
  bool canUnderline_ = false;   // the terminal has "smul"
  int cursorVisibility_ = -1;   // as last set with curs_set
  short pairs_[16][16] = {};    // colour pair per curses fg, bg; 0: none yet
  Look looks_[2][16][16] = {};  // per access key mark, text-mode fg, bg
  short nextPair_ = 1;
  // How each code page 437 byte is drawn: a character of the locale's set
  // and the attributes it needs (the alternate character set for a line).
  struct Glyph {
    wchar_t ch = L' ';
    unsigned attrs = 0;
  };
  void chooseGlyphs();
  bool utf8_ = true;  // the locale's character set is UTF-8
  Glyph glyphs_[256] = {};
};

}  // namespace quorvex
