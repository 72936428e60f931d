// The terminal backend on a pseudo-terminal of any size: the screen centred,
// or the part of it a small terminal shows, and the notice of the size needed.
#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "pty_fixture.h"
#include "support/test_files.h"

namespace quorvex {
namespace {

using namespace std::chrono_literals;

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
  EXPECT_EQ(t.shownRow(3),
            std::string(10, ' ') + "Top" + std::string(77, '.') + std::string(10, ' '));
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
  for (const Case& c :
       {Case{58, " Quorvex needs a terminal of 80 x 24; this one is 58 x 10."},
        Case{57, " Quorvex needs a terminal of 80 x 24."},
        Case{37, " Quorvex needs a terminal of 80 x 24."}, Case{36, " Quorvex needs 80 x 24"},
        Case{22, " Quorvex needs 80 x 24"}, Case{21, " Quorvex needs 80 x 2"}, Case{1, " "}}) {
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

}  // namespace
}  // namespace quorvex
