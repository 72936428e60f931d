/*
 * Scripted input and pauses are queued on a backend and drained through wait, which moves a shared
 * manual clock instead of sleeping, so timing is checked exactly. The later tests present a cell
 * buffer and read it back as UTF-8, and check that the clock's local time moves with its monotonic
 * time.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

using namespace std::chrono_literals;
using Wait = Backend::WaitResult;

TEST(HeadlessBackendTest, PausesAdvanceTheClockUpToEachTimeout) {
  ManualClock clock;
  HeadlessBackend b(clock);
  auto start = clock.now();
  b.advance(150s).key(key::kEnter, 0, '\r');
  InputEvent e;
  // A timer due in 60 s stops the pause there, twice; the rest then passes.
  EXPECT_EQ(b.wait(60s, e), Wait::kTimeout);
  EXPECT_EQ(clock.now() - start, 60s);
  EXPECT_EQ(b.wait(60s, e), Wait::kTimeout);
  // Only 30 s of the 150 s pause are left here, so this wait ends at 150 s, not 180 s, and still
  // reports a timeout; the key comes with the next call.
  EXPECT_EQ(b.wait(60s, e), Wait::kTimeout);
  EXPECT_EQ(clock.now() - start, 150s);
  EXPECT_EQ(b.wait(60s, e), Wait::kEvent);
  EXPECT_EQ(e.key, key::kEnter);
  EXPECT_EQ(b.wait(std::nullopt, e), Wait::kClosed);
  EXPECT_EQ(b.wait(0ms, e), Wait::kClosed);
  EXPECT_TRUE(b.scriptDone());
}

TEST(HeadlessBackendTest, WithoutATimerAPauseJustPasses) {
  ManualClock clock;
  HeadlessBackend b(clock);
  auto start = clock.now();
  b.advance(5s).type("a");
  InputEvent e;
  EXPECT_EQ(b.wait(std::nullopt, e), Wait::kEvent);
  EXPECT_EQ(e.ch, 'a');
  EXPECT_EQ(clock.now() - start, 5s);
  b.advance(5s);
  // A zero timeout leaves the queued pause untouched, so the clock stays at 5 s.
  EXPECT_EQ(b.wait(0ms, e), Wait::kTimeout);  // nothing waiting now
  EXPECT_EQ(clock.now() - start, 5s);
}

TEST(HeadlessBackendTest, TheScriptsEvents) {
  ManualClock clock;
  HeadlessBackend b(clock);
  b.type("aB\r").keyDown(key::kF1).keyPress('x').keyUp(key::kF1).doubleClick(3, 4).resize(100, 40);
  b.paste("1\r\n2\n3");
  std::vector<InputEvent> got;
  InputEvent e;
  while (b.wait(std::nullopt, e) == Wait::kEvent) got.push_back(e);
  // Three typed characters, three single key events, four for the double click, one resize, and
  // five pasted characters, since "1\r\n2\n3" shrinks to "1\r2\r3".
  ASSERT_EQ(got.size(), 3u + 3u + 4u + 1u + 5u);
  EXPECT_EQ(got[0].key, 'A');
  EXPECT_EQ(got[0].ch, 'a');
  EXPECT_EQ(got[1].shift, shift::kShift);
  EXPECT_EQ(got[2].key, key::kEnter);
  EXPECT_EQ(got[3].kind, InputEvent::Kind::kKeyDown);
  EXPECT_EQ(got[4].kind, InputEvent::Kind::kKeyPress);
  EXPECT_EQ(got[5].kind, InputEvent::Kind::kKeyUp);
  EXPECT_EQ(got[6].mouse, MouseAction::kPress);
  EXPECT_EQ(got[9].mouse, MouseAction::kRelease);
  EXPECT_EQ(got[10].kind, InputEvent::Kind::kResize);
  EXPECT_EQ(b.terminalCols(), 100);
  EXPECT_EQ(b.terminalRows(), 40);
  // A pasted CR LF or LF is one line end, and every pasted key says it was pasted.
  std::string pasted;
  for (std::size_t i = 11; i < got.size(); ++i) {
    EXPECT_TRUE(got[i].pasted);
    pasted += static_cast<char>(got[i].ch);
  }
  EXPECT_EQ(pasted, "1\r2\r3");
}

TEST(HeadlessBackendTest, TheScreenReadsBackAsUtf8) {
  ManualClock clock;
  HeadlessBackend b(clock);
  CellBuffer s(80, 25);
  s.at(0, 0).ch = 176;
  s.at(1, 0).ch = 'x';
  s.at(2, 1).ch = 0x1b;
  b.present(s, CursorState{true, 4, 5}, {});
  EXPECT_EQ(b.rowText(0).substr(0, 4), "░x");
  // Each row keeps its trailing blanks to the full width of 3, and no line end follows the last
  // row.
  EXPECT_EQ(b.regionText({0, 0, 3, 2}), "░x \n  ←");
  EXPECT_TRUE(b.shows("░x"));
  EXPECT_FALSE(b.shows("y"));
  EXPECT_EQ(b.screenText().size(), 25u);
  EXPECT_EQ(b.cursor().col, 4);
  EXPECT_EQ(b.presents(), 1);
  EXPECT_EQ(b.rowText(99), "");
}

TEST(ManualClockTest, LocalTimeFollowsTheMonotonicClock) {
  ManualClock clock;
  auto t0 = clock.local();
  clock.advance(90s);
  EXPECT_EQ(clock.local() - t0, 90s);
  auto midnight = std::chrono::local_days{std::chrono::year{1994} / 1 / 5};
  // From 23:59:30, a step of 60 s lands on 00:00:30, whose day is the fifth.
  clock.setLocal(std::chrono::local_seconds{midnight} - 30s);
  clock.advance(60s);
  EXPECT_EQ(std::chrono::floor<std::chrono::days>(clock.local()), midnight);
}

}  // namespace
}  // namespace quorvex
