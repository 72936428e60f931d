/*
 * Checks how the command tail selects 25, 43 or 50 screen lines, and what happens when the
 * terminal has fewer rows than asked for. A table case builds a terminal of a given height, queues
 * a look at the screen, applies the tail and compares the resulting row count. The trimming of the
 * tail and the display adapter number are tested on their own.
 */
#include "dialogs/screen_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

namespace quorvex {
namespace {

struct TailCase {
  std::string tail;
  int terminalRows;
  int expectedRows;
  bool incompatibleMessage;
};

class SetTextScreenModeTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(SetTextScreenModeTest, ChoosesTheLinesAndShowsTheLoadingMessage) {
  const TailCase& c = GetParam();
  ManualClock clock;
  HeadlessBackend backend(clock, 80, c.terminalRows);
  ui::Toolkit tk(backend, clock);
  bool messageSeen = false;
  // Runs inside the message box when there is one, else on the next events.
  backend.call([&] {
    messageSeen = backend.shows("Incompatible monitor for " + std::string("43") + " line mode.");
  });
  // Queued only for the cases with a message box, which needs the Enter to close; the others have
  // nothing waiting for it.
  if (c.incompatibleMessage) backend.key(key::kEnter);
  // True is expected even when the mode does not fit, because start-up then goes on in 25 lines.
  // The loading position counts from 1 and screen cells from 0, hence the subtractions below.
  EXPECT_TRUE(SetTextScreenMode(tk, c.tail));
  // On the screen at once, before the loop turns again.
  EXPECT_EQ(backend.regionText({kLoadingCol - 1, kLoadingRow - 1, 29, 1}),
            "Loading QUORVEX. Please Wait!");
  // With no message box the queued look has not run yet; this turn of the loop runs it before
  // messageSeen is checked.
  tk.doEvents();
  EXPECT_EQ(messageSeen, c.incompatibleMessage) << "tail '" << c.tail << "'";
  EXPECT_EQ(tk.screenRows(), c.expectedRows);
}

// Blanks around the number are dropped but tabs are not, so "43 " selects 43 lines while "43 "
// with a tab in place of the blank falls back to 25 without a message.
INSTANTIATE_TEST_SUITE_P(
    Tails, SetTextScreenModeTest,
    ::testing::Values(TailCase{"43", 43, 43, false}, TailCase{"43 ", 43, 43, false},
                      TailCase{"  43", 43, 43, false}, TailCase{"50", 50, 50, false},
                      TailCase{"25", 50, 25, false}, TailCase{"", 50, 25, false},
                      TailCase{"43x", 43, 25, false}, TailCase{"43 50", 50, 25, false},
                      TailCase{"a", 43, 25, false}, TailCase{"4 3", 43, 25, false},
                      TailCase{"43\t", 43, 25, false}, TailCase{"\t50", 50, 25, false},
                      // Too few rows: the message names the mode, start-up goes on in 25.
                      TailCase{"43", 25, 25, true}, TailCase{" 43 ", 30, 25, true}),
    [](const auto& info) {
      const TailCase& c = info.param;
      std::string name = "Tail";
      // GoogleTest names allow no blanks or tabs, so these are spelled out: "43 " on 43 rows
      // becomes Tail43Blank_Rows43. The row count keeps the two "43" cases apart.
      for (char ch : c.tail) name += ch == ' ' ? "Blank" : ch == '\t' ? "Tab" : std::string(1, ch);
      if (c.tail.empty()) name += "None";
      return name + "_Rows" + std::to_string(c.terminalRows);
    });

TEST(SetTextScreenModeTest, IncompatibleMessageHasTheDefaultTitle) {
  ManualClock clock;
  HeadlessBackend backend(clock, 80, 25);
  ui::Toolkit tk(backend, clock);
  bool titled = false;
  backend.call([&] { titled = backend.shows(tk.defaultTitle); }).key(key::kEnter);
  EXPECT_TRUE(SetTextScreenMode(tk, "50"));
  EXPECT_TRUE(titled);
}

TEST(NormalizeCommandTailTest, TrimsAndUpperCases) {
  EXPECT_EQ(NormalizeCommandTail("  43 "), "43");
  EXPECT_EQ(NormalizeCommandTail("\t50\t"), "\t50\t") << "only blanks are trimmed";
  EXPECT_EQ(NormalizeCommandTail(" ab c "), "AB C");
  EXPECT_EQ(NormalizeCommandTail("   "), "");
}

TEST(GetDisplayAdapterTest, ColourTerminalIsVgaClassElseMonochrome) {
  ManualClock clock;
  HeadlessBackend colour(clock, 80, 25, true);
  ui::Toolkit colourTk(colour, clock);
  EXPECT_EQ(GetDisplayAdapter(colourTk), 5);
  HeadlessBackend mono(clock, 80, 25, false);
  ui::Toolkit monoTk(mono, clock);
  EXPECT_EQ(GetDisplayAdapter(monoTk), 1);
}

}  // namespace
}  // namespace quorvex
