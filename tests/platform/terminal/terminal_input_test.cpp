// The terminal backend on a pseudo-terminal: how it reads what the terminal
// sends.
#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>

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
  pty.type("7");
  pollfd arrived{pty.slave(), POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 2000), 1);
  EXPECT_EQ(t.wait(0ms, e), Backend::WaitResult::kEvent);
  EXPECT_EQ(e.ch, '7');

  // A letter that nothing follows is taken at once, not after the Esc
  // delay: a terminal sends a letter and its combining mark in one write.
  pty.type("r");
  ASSERT_EQ(poll(&arrived, 1, 2000), 1);
  EXPECT_EQ(t.wait(0ms, e), Backend::WaitResult::kEvent);
  EXPECT_EQ(e.ch, 'r');
  // A letter and its mark in one write are the one letter (e and U+0301: é,
  // code page 437 byte 130).
  pty.type("e\xcc\x81");
  // All three bytes there before the backend reads (under load the terminal
  // may hand them over one by one).
  int waiting = 0;
  for (int i = 0; i < 2000 && waiting < 3; ++i) {
    if (::ioctl(pty.slave(), FIONREAD, &waiting) != 0) waiting = 0;
    if (waiting < 3) std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(waiting, 3);
  EXPECT_EQ(t.wait(2000ms, e), Backend::WaitResult::kEvent);
  EXPECT_EQ(e.ch, 130);
  EXPECT_EQ(t.wait(0ms, e), Backend::WaitResult::kTimeout);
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

// What a user types into a field, as the terminal sends it: every character
// code page 437 holds is taken as its byte, a letter sent decomposed (some
// input methods send é as e and U+0301) as the one letter, and whatever the
// program's one-byte text cannot hold is refused with the tone, never
// dropped unsaid.
TEST(TerminalBackend, TypedLetters) {
  struct Typed {
    const char* what;
    std::string bytes;
    std::string taken;  // code page 437
    bool tone;
  };
  const Typed kTyped[] = {
      {"Latin letters", "D\xc3\xa9j\xc3\xa0 vu \xc3\x85ngstr\xc3\xb6m",
       "D\x82j\x85 vu \x8fngstr\x94m", false},
      {"Greek and signs", "\xce\xb1\xce\xa3\xcf\x80 \xc2\xa3\xc2\xa5\xc3\x9f\xc2\xbd",
       "\xe0\xe4\xe3 \x9c\x9d\xe1\xab", false},
      {"decomposed letters", "e\xcc\x81te\xcc\x81 N\xcc\x83", "\x82t\x82 \xa5", false},
      {"outside the code page",
       "A\xe2\x82\xac\xc5\xa0\xc5\x82\xc5\x91\xc3\x9f\xc2\xa3\xc2\xa5"
       "B",
       "A\xe1\x9c\x9d"
       "B",
       true},
      {"wide characters",
       "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e"
       "1",
       "1", true},
      {"zero-width characters",
       "a\xe2\x80\x8b"
       "b\xe2\x80\x8d"
       "c",
       "abc", true},
      {"a mark that composes to nothing held",
       "a\xcc\x83"
       "1",
       "1", true},
  };
  for (const Typed& typed : kTyped) {
    Pty pty(80, 25);
    TerminalBackend t(On(pty));
    t.present(CellBuffer(80, 25), {}, {});
    pty.output();
    pty.type(typed.bytes + "\x1b[24~");  // F12 marks the end
    std::string taken;
    for (InputEvent e = Next(t); e.key != key::kF12; e = Next(t)) {
      if (e.kind != InputEvent::Kind::kKey || e.ch == 0) break;
      taken += static_cast<char>(e.ch);
    }
    EXPECT_EQ(Cp437ToUtf8(taken), Cp437ToUtf8(typed.taken)) << typed.what;
    EXPECT_EQ(pty.output().find('\x07') != std::string::npos, typed.tone) << typed.what;
  }
}

// A mark that comes after its letter was taken (the Esc delay passed) has
// nothing to attach to: it is refused, and the letter stays.
TEST(TerminalBackend, LateMarkIsRefused) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  t.present(CellBuffer(80, 25), {}, {});
  pty.output();
  pty.type("e");
  EXPECT_EQ(Next(t).ch, 'e');
  pty.type(
      "\xcc\x81"
      "1");
  EXPECT_EQ(Next(t).ch, '1');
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
