// The terminal backend on a pseudo-terminal: what it sends to the terminal
// and how it reads what the terminal sends.
#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "common/cp437.h"
#include "support/test_files.h"

namespace quorvex {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal of a given size. A thread reads everything the program
// side writes, so that a large frame never blocks the writer.
class Pty {
 public:
  Pty(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    reader_ = std::thread([this] { readLoop(); });
  }
  ~Pty() {
    stopReader();
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }

  // Everything written to the terminal since the last call: a mark written
  // after it shows when all of it arrived.
  std::string output() {
    const std::string mark = "<<mark " + std::to_string(++marks_) + ">>";
    if (write(slave_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return {};
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, 5s, [&] { return data_.find(mark) != std::string::npos; })) {
      ADD_FAILURE() << "the terminal output did not arrive";
      return {};
    }
    const auto at = data_.find(mark);
    std::string out = data_.substr(0, at);
    data_.erase(0, at + mark.size());
    return out;
  }
  // Bytes as the terminal sends them when keys are typed.
  void type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  // The terminal window closes.
  void hangUp() {
    stopReader();
    close(master_);
    master_ = -1;
  }

 private:
  void readLoop() {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      data_.append(buf, static_cast<std::size_t>(n));
      arrived_.notify_all();
    }
  }
  void stopReader() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }

  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string data_;
  int marks_ = 0;
};

TerminalBackend::Endpoints On(const Pty& pty, std::string term = "xterm-256color") {
  TerminalBackend::Endpoints e;
  e.inFd = e.outFd = pty.slave();
  e.term = std::move(term);
  return e;
}

// A screen with a text at a cell.
CellBuffer ScreenWith(int col, int row, std::string_view text, int rows = 25) {
  CellBuffer b(80, rows);
  Painter(b, b.bounds()).text(col, row, text, kWhite, kBlack);
  return b;
}

// The code points of a shown row, as a string of UTF-8 glyphs, from `col`.
std::string Glyphs(const std::string& utf8Row, int col, int count) {
  // Rows hold box glyphs of several bytes: cut by code points.
  std::u32string points;
  for (std::size_t i = 0; i < utf8Row.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8Row[i]);
    const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? lead : lead & (0x3F >> (n - 1));
    for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8Row[i + k]) & 0x3F);
    points += cp;
    i += static_cast<std::size_t>(n);
  }
  std::string out;
  for (int k = col; k < col + count && k < static_cast<int>(points.size()); ++k) {
    AppendUtf8(out, points[static_cast<std::size_t>(k)]);
  }
  return out;
}

InputEvent Next(TerminalBackend& t) {
  InputEvent e;
  EXPECT_EQ(t.wait(2000ms, e), Backend::WaitResult::kEvent);
  return e;
}

TEST(TerminalBackend, AsksForMouseAndPasteAndUndoesItOnRestore) {
  Pty pty(80, 25);
  termios before{};
  tcgetattr(pty.slave(), &before);
  TerminalBackend t(On(pty));
  t.present(CellBuffer(80, 25), {}, {});
  const std::string start = pty.output();
  for (const char* mode : {"\x1b[?1000h", "\x1b[?1002h", "\x1b[?1006h", "\x1b[?2004h"}) {
    EXPECT_NE(start.find(mode), std::string::npos) << mode + 1;
  }
  termios during{};
  tcgetattr(pty.slave(), &during);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u);

  t.restore();
  t.restore();  // a second time does nothing
  const std::string end = pty.output();
  for (const char* mode : {"\x1b[?1000l", "\x1b[?1002l", "\x1b[?1006l", "\x1b[?2004l"}) {
    EXPECT_NE(end.find(mode), std::string::npos) << mode + 1;
  }
  EXPECT_NE(end.find("\x1b[?1049l"), std::string::npos) << "leaves the alternate screen";
  termios after{};
  tcgetattr(pty.slave(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);

  InputEvent e;
  EXPECT_EQ(t.wait(0ms, e), Backend::WaitResult::kClosed);
  t.present(CellBuffer(80, 25), {}, {});  // harmless after restore
  EXPECT_EQ(pty.output(), "");
}

// A line typed while the program ends is the shell's: the program never read
// it, and giving the terminal its modes back keeps it.
TEST(TerminalBackend, KeysTypedWhileItEndsReachTheShell) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  t.present(CellBuffer(80, 25), {}, {});
  pty.output();
  pty.type("echo next\n");
  pollfd arrived{pty.slave(), POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 2000), 1);
  t.restore();
  ASSERT_EQ(poll(&arrived, 1, 2000), 1) << "the typed line was thrown away";
  char buf[64];
  const ssize_t n = read(pty.slave(), buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "echo next\n");
}

TEST(TerminalBackend, ControlBytesInCellsAreGlyphsNeverSequences) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  CellBuffer b(80, 25);
  Painter p(b, b.bounds());
  p.text(2, 3, "\x1b[99qZ", kWhite, kBlue);
  p.text(2, 5, "\x1b]0;owned\x07", kWhite, kBlue);
  std::string controls;
  for (int c = 1; c < 32; ++c) controls += static_cast<char>(c);
  controls += '\x7f';
  p.text(2, 7, controls, kYellow, kBlue);
  t.present(b, {}, {});
  const std::string out = pty.output();

  EXPECT_NE(out.find("\u2190[99qZ"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[99qZ"), std::string::npos);
  EXPECT_EQ(out.find("\x1b]0;owned"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_NE(out.find(Cp437ToUtf8(controls)), std::string::npos)
      << "every control byte goes out as its glyph, in one run";
  EXPECT_EQ(Glyphs(t.shownRow(7), 2, 32), Cp437ToUtf8(controls));
}

TEST(TerminalBackend, CentresTheScreenAndLeavesTheRestBlank) {
  Pty pty(100, 31);
  TerminalBackend t(On(pty));
  EXPECT_EQ(t.terminalCols(), 100);
  EXPECT_EQ(t.terminalRows(), 31);
  CellBuffer b(80, 25);
  Painter p(b, b.bounds());
  p.fill(b.bounds(), '.', kWhite, kBlue);
  p.text(0, 0, "Top", kWhite, kBlue);
  p.text(77, 24, "End", kWhite, kBlue);
  t.present(b, {}, {});
  pty.output();
  EXPECT_EQ(t.originCol(), 10);
  EXPECT_EQ(t.originRow(), 3);
  EXPECT_EQ(t.shownRow(0), std::string(100, ' '));
  EXPECT_EQ(t.shownRow(2), std::string(100, ' '));
  EXPECT_EQ(t.shownRow(3), std::string(10, ' ') + "Top" + std::string(77, '.') +
                               std::string(10, ' '));
  EXPECT_EQ(Glyphs(t.shownRow(27), 87, 13), "End" + std::string(10, ' '));
  EXPECT_EQ(t.shownRow(28), std::string(100, ' '));
}

// A shell that exported LINES and COLUMNS (or kept them from another window)
// must not change the screen: the size is the terminal's own, at the start
// and after a resize, and the variables are left as they were.
TEST(TerminalBackend, SizeComesFromTheTerminalNotFromLinesAndColumns) {
  struct Case {
    const char* lines;
    const char* columns;
  };
  for (const Case c : {Case{"24", "80"}, Case{"43", "132"}, Case{"1", "1"}, Case{"x", ""}}) {
    SCOPED_TRACE(std::string("LINES=") + c.lines + " COLUMNS=" + c.columns);
    testing::EnvSetting lines("LINES", c.lines);
    testing::EnvSetting columns("COLUMNS", c.columns);
    Pty pty(100, 31);
    TerminalBackend t(On(pty));
    EXPECT_EQ(t.terminalCols(), 100);
    EXPECT_EQ(t.terminalRows(), 31);
    t.present(ScreenWith(0, 0, "Top"), {}, {});
    pty.output();
    EXPECT_EQ(t.originCol(), 10);
    EXPECT_EQ(t.originRow(), 3);

    pty.resize(90, 40);
    raise(SIGWINCH);
    EXPECT_EQ(Next(t).kind, InputEvent::Kind::kResize);
    EXPECT_EQ(t.terminalCols(), 90);
    EXPECT_EQ(t.terminalRows(), 40);
    EXPECT_STREQ(std::getenv("LINES"), c.lines);
    EXPECT_STREQ(std::getenv("COLUMNS"), c.columns);
  }
}

// A screen of 25 rows whose rows 0 to 23 hold controls and whose last row
// only shadows: each row says its number.
CellBuffer NumberedRows(int rows = 25) {
  CellBuffer b(80, rows);
  for (int r = 0; r < rows; ++r)
    Painter(b, b.bounds()).text(0, r, "Row " + std::to_string(r), kWhite, kBlack);
  return b;
}

TEST(TerminalBackend, EightyByTwentyFourShowsEveryRowThatHoldsAControl) {
  Pty pty(80, 24);
  TerminalBackend t(On(pty));
  ViewNeeds needs;
  needs.controls = {0, 0, 80, 24};
  needs.active = {0, 0, 80, 25};
  needs.focus = {0, 23, 8, 1};
  t.present(NumberedRows(), {true, 2, 23}, needs);
  pty.output();
  EXPECT_EQ(t.shownRow(0).substr(0, 6), "Row 0 ");
  EXPECT_EQ(t.shownRow(23).substr(0, 6), "Row 23") << "no notice over the last control row";
  EXPECT_EQ(t.shownRow(23).find("needs a terminal"), std::string::npos);
  // A click on the last row reaches the control there.
  pty.type("\x1b[<0;3;24M");
  const InputEvent e = Next(t);
  EXPECT_EQ(e.row, 23);
}

TEST(TerminalBackend, SmallTerminalFollowsTheFocusAndNamesTheSizeNeeded) {
  Pty pty(60, 20);
  TerminalBackend t(On(pty));
  ViewNeeds needs;
  needs.controls = {0, 0, 80, 24};
  needs.active = {0, 0, 80, 25};
  needs.focus = {0, 2, 10, 1};
  t.present(NumberedRows(), {true, 2, 2}, needs);
  pty.output();
  const std::string notice = t.shownRow(19);
  EXPECT_NE(notice.find("needs a terminal of 80 x 24; this one is 60 x 20"), std::string::npos)
      << notice;
  // 19 rows for the view: the focus on row 2 is in it.
  const int top = t.viewport()->shown.row;
  EXPECT_LE(top, 2);
  EXPECT_EQ(t.shownRow(2 - top).substr(0, 6), "Row 2 ");

  // The focus goes to the last control row: the view follows it there.
  needs.focus = {0, 23, 10, 1};
  t.present(NumberedRows(), {true, 2, 23}, needs);
  pty.output();
  EXPECT_EQ(t.viewport()->shown.row, 5);
  EXPECT_EQ(t.shownRow(18).substr(0, 6), "Row 23");
  EXPECT_NE(t.shownRow(19).find("needs a terminal"), std::string::npos);
  // Clicks land on the rows shown; the notice row reaches nothing.
  pty.type("\x1b[<0;5;20M\x1b[<0;5;19M");
  const InputEvent e = Next(t);
  EXPECT_EQ(e.kind, InputEvent::Kind::kMouse);
  EXPECT_EQ(e.row, 23);

  // Controls of a 43-row screen ask for as many rows.
  needs.controls = {0, 0, 80, 43};
  t.present(NumberedRows(43), {}, needs);
  pty.output();
  EXPECT_NE(t.shownRow(19).find("80 x 43"), std::string::npos);

  // Nothing a user works with on the screen: no notice.
  t.present(NumberedRows(), {}, {});
  pty.output();
  EXPECT_EQ(t.shownRow(19).find("needs a terminal"), std::string::npos);
}

// The notice says the size that is needed now: a change of what must be
// seen changes it, even where the view stays put.
TEST(TerminalBackend, NoticeFollowsTheSizeNeeded) {
  Pty pty(60, 20);
  TerminalBackend t(On(pty));
  ViewNeeds needs;
  needs.controls = {0, 0, 80, 24};
  needs.focus = {0, 2, 10, 1};
  t.present(NumberedRows(), {true, 2, 2}, needs);
  pty.output();
  ASSERT_NE(t.shownRow(19).find("terminal of 80 x 24;"), std::string::npos) << t.shownRow(19);
  const Viewport before = *t.viewport();
  // Something on the last row as well (a minimised window's strip).
  needs.controls = {0, 0, 80, 25};
  t.present(NumberedRows(), {true, 2, 2}, needs);
  pty.output();
  EXPECT_EQ(*t.viewport(), before);
  EXPECT_NE(t.shownRow(19).find("terminal of 80 x 25;"), std::string::npos) << t.shownRow(19);
}

// A narrow terminal gets a shorter notice, never one cut off in a word.
TEST(TerminalBackend, NoticeFitsANarrowTerminal) {
  struct Case {
    int cols;
    const char* text;
  };
  for (const Case& c : {Case{58, " Quorvex needs a terminal of 80 x 24; this one is 58 x 10."},
                        Case{57, " Quorvex needs a terminal of 80 x 24."},
                        Case{37, " Quorvex needs a terminal of 80 x 24."},
                        Case{36, " Quorvex needs 80 x 24"}, Case{22, " Quorvex needs 80 x 24"},
                        Case{21, " Quorvex needs 80 x 2"}, Case{1, " "}}) {
    Pty pty(c.cols, 10);
    TerminalBackend t(On(pty));
    ViewNeeds needs;
    needs.controls = {0, 0, 80, 24};
    t.present(NumberedRows(), {}, needs);
    pty.output();
    std::string want = c.text;
    want.resize(static_cast<std::size_t>(c.cols), ' ');
    EXPECT_EQ(t.shownRow(9), want) << c.cols << " columns";
  }
}

TEST(TerminalBackend, TinyTerminalsDoNotBreakIt) {
  ViewNeeds needs;
  needs.controls = {0, 0, 80, 25};
  for (auto [cols, rows] : {std::pair{1, 1}, {2, 1}, {80, 1}, {1, 40}, {10, 3}}) {
    Pty pty(cols, rows);
    TerminalBackend t(On(pty));
    t.present(ScreenWith(0, 0, "Hello"), {true, 0, 0}, needs);
    pty.output();
    // A click on the program's first cell, where the caret is; on a one-row
    // terminal the notice is all there is, and the click reaches nothing.
    pty.type("\x1b[<0;" + std::to_string(t.originCol() + 1) + ";" +
             std::to_string(t.originRow() + 1) + "M");
    InputEvent e;
    const auto r = t.wait(rows == 1 ? 100ms : 2000ms, e);
    EXPECT_EQ(r, rows == 1 ? Backend::WaitResult::kTimeout : Backend::WaitResult::kEvent)
        << cols << " x " << rows;
    if (r == Backend::WaitResult::kEvent) {
      EXPECT_EQ(e.col, 0);
      EXPECT_EQ(e.row, 0);
    }
  }
}

TEST(TerminalBackend, SendsOnlyWhatChanged) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  CellBuffer b(80, 25);
  Painter p(b, b.bounds());
  p.fill(b.bounds(), glyph::kLightShade, kWhite, kBlue);
  p.box({10, 5, 40, 10}, BoxStyle::kDouble, kYellow, kBlue);
  p.text(12, 7, "Name: ", kBlack, kWhite);
  t.present(b, {true, 18, 7}, {});
  const std::size_t full = pty.output().size();
  EXPECT_GT(full, 2000u);

  t.present(b, {true, 18, 7}, {});
  EXPECT_EQ(pty.output(), "") << "an unchanged screen sends nothing";

  p.text(18, 7, "J", kBlack, kWhite);
  t.present(b, {true, 19, 7}, {});
  const std::string typed = pty.output();
  EXPECT_NE(typed.find('J'), std::string::npos);
  EXPECT_LT(typed.size(), 32u) << "one typed character";
  EXPECT_EQ(Glyphs(t.shownRow(7), 12, 7), "Name: J");
}

TEST(TerminalBackend, CursorShownAtItsCellOrHidden) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  t.present(ScreenWith(0, 0, "x"), {false, 0, 0}, {});
  EXPECT_NE(pty.output().find("\x1b[?25l"), std::string::npos);
  t.present(ScreenWith(0, 0, "x"), {true, 5, 3}, {});
  const std::string shown = pty.output();
  EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(shown.find("\x1b[4;6H"), std::string::npos) << "row 4, column 6 counted from 1";
}

TEST(TerminalBackend, ReadsKeysRawAndMouseOnTheProgramScreen) {
  Pty pty(100, 31);  // the screen starts at column 10, row 3
  TerminalBackend t(On(pty));
  t.present(CellBuffer(80, 25), {}, {});
  pty.output();
  // Ctrl+C, Ctrl+S, Ctrl+V and CR would be taken by a terminal in its usual mode.
  pty.type("a\x03\x13\x16\r\x1b[A");
  struct Want {
    int key, shift, ch;
  };
  for (const Want& w : {Want{'A', 0, 'a'}, Want{'C', shift::kCtrl, 3}, Want{'S', shift::kCtrl, 19},
                        Want{'V', shift::kCtrl, 22}, Want{key::kEnter, 0, 13},
                        Want{key::kUp, 0, 0}}) {
    const InputEvent e = Next(t);
    EXPECT_EQ(e.kind, InputEvent::Kind::kKey);
    EXPECT_EQ(e.key, w.key);
    EXPECT_EQ(e.shift, w.shift);
    EXPECT_EQ(e.ch, w.ch);
  }
  EXPECT_EQ(pty.output().find('a'), std::string::npos) << "no echo";

  // Terminal cell (11, 4) counted from 1 is the program's (0, 0); a press
  // outside the screen reaches nothing; a release outside is held at its edge.
  pty.type("\x1b[<0;11;4M\x1b[<0;1;1M\x1b[<0;200;2m");
  InputEvent e = Next(t);
  EXPECT_EQ(e.kind, InputEvent::Kind::kMouse);
  EXPECT_EQ(e.mouse, MouseAction::kPress);
  EXPECT_EQ(e.col, 0);
  EXPECT_EQ(e.row, 0);
  e = Next(t);
  EXPECT_EQ(e.mouse, MouseAction::kRelease);
  EXPECT_EQ(e.col, 79);
  EXPECT_EQ(e.row, 0);
}

TEST(TerminalBackend, LoneEscAfterTheDelayAndEscLetterAsAlt) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  pty.type("\x1b");
  InputEvent e = Next(t);
  EXPECT_EQ(e.key, key::kEscape);
  EXPECT_EQ(e.shift, 0);
  pty.type("\x1b" "f");
  e = Next(t);
  EXPECT_EQ(e.key, 'F');
  EXPECT_EQ(e.shift, shift::kAlt);
  EXPECT_EQ(e.ch, 0);
}

// The Esc delay runs out while the program is busy, with more bytes waiting.
TEST(TerminalBackend, BytesThatCameWhileTheProgramWasBusy) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  pollfd arrived{pty.slave(), POLLIN, 0};
  auto heldThenMore = [&](std::string_view held, std::string_view more) {
    pty.type(held);
    ASSERT_EQ(poll(&arrived, 1, 2000), 1);
    InputEvent e;
    ASSERT_EQ(t.wait(0ms, e), Backend::WaitResult::kTimeout);  // held back
    pty.type(more);
    ASSERT_EQ(poll(&arrived, 1, 2000), 1);
    std::this_thread::sleep_for(InputDecoder::kEscapeDelay * 2);
  };
  // A sequence begun stays whole.
  heldThenMore("\x1b[1;", "5B");
  InputEvent e = Next(t);
  EXPECT_EQ(e.key, key::kDown);
  EXPECT_EQ(e.shift, shift::kCtrl);
  // A lone Esc stays Esc, and the letter after it is a letter, not Alt+X.
  heldThenMore("\x1b", "x");
  EXPECT_EQ(Next(t).key, key::kEscape);
  e = Next(t);
  EXPECT_EQ(e.key, 'X');
  EXPECT_EQ(e.shift, 0);
  EXPECT_EQ(e.ch, 'x');
}

TEST(TerminalBackend, WaitsNoLongerThanAsked) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  InputEvent e;
  EXPECT_EQ(t.wait(10ms, e), Backend::WaitResult::kTimeout);
  EXPECT_EQ(t.wait(0ms, e), Backend::WaitResult::kTimeout);
  pty.type("q");
  EXPECT_EQ(t.wait(std::nullopt, e), Backend::WaitResult::kEvent);
  EXPECT_EQ(e.ch, 'q');

  // A wait of no time still takes what the terminal already sent.
  pty.type("r");
  pollfd arrived{pty.slave(), POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 2000), 1);
  EXPECT_EQ(t.wait(0ms, e), Backend::WaitResult::kEvent);
  EXPECT_EQ(e.ch, 'r');
}

// Ctrl+Z is the suspend key, never a key of the forms. Without job control
// (no exit handlers here) it cannot stop the program: it beeps.
TEST(TerminalBackend, CtrlZNeverReachesTheForms) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  t.present(CellBuffer(80, 25), {}, {});
  pty.output();
  pty.type("a" "\x1a" "b");
  EXPECT_EQ(Next(t).ch, 'a');
  EXPECT_EQ(pty.output().find('\x07'), std::string::npos) << "not before the key ahead of it";
  // Then Ctrl+Z is handled, and the key after it follows.
  EXPECT_EQ(Next(t).ch, 'b');
  EXPECT_NE(pty.output().find('\x07'), std::string::npos);
}

TEST(TerminalBackend, RefusedCharacterBeeps) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  t.present(CellBuffer(80, 25), {}, {});
  pty.output();
  pty.type("\xe2\x82\xac" "b");  // the euro sign has no byte
  const InputEvent e = Next(t);
  EXPECT_EQ(e.ch, 'b');
  EXPECT_NE(pty.output().find('\x07'), std::string::npos);
}

TEST(TerminalBackend, ResizeIsAnEventAndMovesTheScreen) {
  Pty pty(100, 31);
  TerminalBackend t(On(pty));
  t.present(ScreenWith(0, 0, "Top"), {}, {});
  EXPECT_EQ(t.originCol(), 10);
  pty.resize(80, 25);
  raise(SIGWINCH);  // the pseudo-terminal is not ours to signal us
  const InputEvent e = Next(t);
  EXPECT_EQ(e.kind, InputEvent::Kind::kResize);
  EXPECT_EQ(t.terminalCols(), 80);
  EXPECT_EQ(t.terminalRows(), 25);
  t.present(ScreenWith(0, 0, "Top"), {}, {});
  pty.output();
  EXPECT_EQ(t.originCol(), 0);
  EXPECT_EQ(t.shownRow(0).substr(0, 3), "Top");
}

TEST(TerminalBackend, TerminalGoingAwayClosesInput) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  t.present(CellBuffer(80, 25), {}, {});
  pty.hangUp();
  InputEvent e;
  EXPECT_EQ(t.wait(2000ms, e), Backend::WaitResult::kClosed);
  EXPECT_EQ(t.wait(std::nullopt, e), Backend::WaitResult::kClosed);
  t.present(ScreenWith(0, 0, "still fine"), {}, {});
  t.restore();
}

TEST(TerminalBackend, ClipboardGoesOutAsOsc52) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  pty.output();
  t.setClipboard("h\x82");  // "hé"
  EXPECT_EQ(pty.output(), "\x1b]52;c;aMOp\x07");
  t.setClipboard("Line\r\nTwo\x1b");  // line ends stay; Esc is its glyph
  EXPECT_EQ(pty.output(), "\x1b]52;c;TGluZQ0KVHdv4oaQ\x07");
}

struct ColourCase {
  const char* term;
  const char* noColor;  // nullptr: unset
  ColorMode mode;
};

// Bold on its own or as part of a whole new set of attributes.
bool Bold(const std::string& out) {
  return out.find("\x1b[1m") != std::string::npos || out.find("\x1b[0;1m") != std::string::npos;
}

class TerminalColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColours, ModeFromTheTerminalAndNoColor) {
  const auto& c = GetParam();
  if (c.noColor) {
    setenv("NO_COLOR", c.noColor, 1);
  } else {
    unsetenv("NO_COLOR");
  }
  Pty pty(80, 25);
  TerminalBackend t(On(pty, c.term));
  unsetenv("NO_COLOR");
  EXPECT_EQ(t.colorMode(), c.mode);
  EXPECT_EQ(t.hasColor(), c.mode != ColorMode::kMonochrome);

  // Yellow on blue, as the mode shows it.
  t.present(ScreenWith(0, 0, ""), {}, {});
  pty.output();
  CellBuffer b(80, 25);
  Painter(b, b.bounds()).text(0, 0, "Y", kYellow, kBlue);
  t.present(b, {}, {});
  const std::string out = pty.output();
  switch (c.mode) {
    case ColorMode::kColor16:
      EXPECT_NE(out.find("\x1b[93m"), std::string::npos) << "bright yellow text";
      break;
    case ColorMode::kColor8:
      EXPECT_TRUE(Bold(out));
      EXPECT_NE(out.find("\x1b[33m"), std::string::npos) << "yellow text";
      break;
    case ColorMode::kMonochrome:
      EXPECT_EQ(out.find("\x1b[3"), std::string::npos) << "no colour";
      EXPECT_TRUE(Bold(out));
      break;
  }
}

const ColourCase kColourCases[] = {
    {"xterm-256color", nullptr, ColorMode::kColor16},
    {"xterm", nullptr, ColorMode::kColor8},
    {"vt100", nullptr, ColorMode::kMonochrome},
    {"xterm-256color", "1", ColorMode::kMonochrome},
    {"xterm-256color", "", ColorMode::kColor16},  // an empty NO_COLOR asks for nothing
};
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalColours, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) {
                           const ColourCase& c = info.param;
                           std::string name = c.term;
                           std::replace(name.begin(), name.end(), '-', '_');
                           if (c.noColor)
                             name += *c.noColor ? "_NoColor" : "_EmptyNoColor";
                           return name;
                         });

TEST(TerminalBackend, UnknownOrUnusableTerminalTypeIsAClearError) {
  // An unknown type, and known ones that cannot place text on the screen.
  for (const char* type : {"no-such-terminal-type", "dumb"}) {
    Pty pty(80, 25);
    try {
      TerminalBackend t(On(pty, type));
      ADD_FAILURE() << "no error for " << type;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + type + "\""), std::string::npos)
          << e.what();
    }
    // The terminal is left as it was.
    termios now{};
    tcgetattr(pty.slave(), &now);
    EXPECT_NE(now.c_lflag & ICANON, 0u) << type;
  }
}

struct AccessKeyCase {
  const char* term;
  const char* noColor;  // nullptr: unset
  TerminalBackend::ShownLook letter, caption;
};

class AccessKeyLook : public ::testing::TestWithParam<AccessKeyCase> {};

// "Exit" in black on white with its access key E in the highlight colour (red):
// the letter stands apart from the caption in every mode.
TEST_P(AccessKeyLook, TheLetterIsMarked) {
  const auto& c = GetParam();
  if (c.noColor) {
    setenv("NO_COLOR", c.noColor, 1);
  } else {
    unsetenv("NO_COLOR");
  }
  Pty pty(80, 25);
  TerminalBackend t(On(pty, c.term));
  unsetenv("NO_COLOR");
  CellBuffer b(80, 25);
  Painter p(b, b.bounds());
  p.text(0, 0, "Exit", kBlack, kWhite);
  p.put(0, 0, 'E', kRed, kWhite);
  p.markAccessKey(0, 0);
  t.present(b, {}, {});
  pty.output();
  EXPECT_EQ(t.shownRow(0).substr(0, 4), "Exit");
  EXPECT_EQ(t.shownLook(0, 0), c.letter) << c.term;
  EXPECT_EQ(t.shownLook(1, 0), c.caption) << c.term;
}

// ShownLook: underline, reverse, bold.
const AccessKeyCase kAccessKeyCases[] = {
    {"xterm-256color", nullptr, {true, false, false}, {false, false, false}},
    {"xterm", nullptr, {true, false, false}, {false, false, false}},
    // Monochrome: the caption in reverse video; the letter underlined, or,
    // on a terminal that cannot underline, out of the reverse.
    {"xterm-256color", "1", {true, true, false}, {false, true, false}},
    {"vt100", nullptr, {true, true, false}, {false, true, false}},
    {"xtermm", nullptr, {false, false, false}, {false, true, false}},
};
INSTANTIATE_TEST_SUITE_P(Terminals, AccessKeyLook, ::testing::ValuesIn(kAccessKeyCases));

}  // namespace
}  // namespace quorvex
