// The terminal backend on a pseudo-terminal: how it reads what the terminal
// sends.
#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <string_view>
#include <thread>

#include "pty_fixture.h"

namespace quorvex {
namespace {

using namespace std::chrono_literals;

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
  for (const Want& w :
       {Want{'A', 0, 'a'}, Want{'C', shift::kCtrl, 3}, Want{'S', shift::kCtrl, 19},
        Want{'V', shift::kCtrl, 22}, Want{key::kEnter, 0, 13}, Want{key::kUp, 0, 0}}) {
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
  pty.type(
      "\x1b"
      "f");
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
  pty.type(
      "a"
      "\x1a"
      "b");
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
  pty.type(
      "\xe2\x82\xac"
      "b");  // the euro sign has no byte
  const InputEvent e = Next(t);
  EXPECT_EQ(e.ch, 'b');
  EXPECT_NE(pty.output().find('\x07'), std::string::npos);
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

}  // namespace
}  // namespace quorvex
