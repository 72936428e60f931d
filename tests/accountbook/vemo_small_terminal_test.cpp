// The main form on a terminal smaller than its screen.
#include "accountbook/vemo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accountbook/program_run.h"

namespace quorvex {
namespace {

using testing::ProgramRun;

bool Holds(const Rect& outer, const Rect& inner) {
  return inner.empty() || outer.intersect(inner) == inner;
}

// 80 x 24 is most terminals' default: the last row of the form holds only the
// buttons' shadows, so everything else is shown and no notice hides a control,
// with the main form, the print target dialog or a message box in front.
TEST(VemoSmallTerminalTest, AtEightyByTwentyFourEveryControlIsShown) {
  ProgramRun r({}, 24);
  std::vector<std::string> seen;
  // What is in front (a text it shows), and whether the view cuts anything.
  auto look = [&](const char* what) {
    return [&r, &seen, what] {
      const Viewport& v = r.backend.viewport();
      seen.push_back(std::string(r.backend.shows(what) ? what : "(not shown)") +
                     (v.notice ? " notice" : "") +
                     (Holds(v.shown, r.backend.needs().controls) ? "" : " controls cut") +
                     (Holds(v.shown, r.backend.needs().active) ? "" : " form cut"));
    };
  };
  r.backend.call(look("Quorvex Version 2.0"))
      .key(key::kEnter)
      .call(look("Begin Balance:"))
      .call([&] {
        // The buttons' faces are on the terminal's last row.
        EXPECT_EQ(r.backend.viewport().shown, (Rect{0, 0, 80, 24}));
        EXPECT_EQ(r.backend.needs().controls.row + r.backend.needs().controls.height, 24);
      })
      .key('P', shift::kCtrl, 16)
      .call(look("Print Target"))
      .key(key::kEscape)
      .key(key::kEscape)
      .call(look("Exit program"))
      .key(key::kEnter);
  EXPECT_EQ(r.run(), 0);
  // The main form is taller than the terminal; its shadow row is all it loses.
  EXPECT_EQ(seen, (std::vector<std::string>{"Quorvex Version 2.0", "Begin Balance: form cut",
                                            "Print Target", "Exit program"}));
}

// The calculator minimised: on a terminal of the screen's size its strip
// stands on the bottom row, over the buttons' shadows, and restores it; one
// row short, the view keeps every button's face and shows no notice.
TEST(VemoSmallTerminalTest, AMinimisedCalculatorsStripNeverCostsAControlRow) {
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    ProgramRun r({}, rows);
    std::string strip, buttons;
    Viewport view;
    const ui::Form* front = nullptr;
    Rect calc;
    // Centred, 21 x 31: its minimise button is at column 53 of row 2.
    r.backend.key(key::kEnter).key('C', shift::kAlt).call([&] {
      calc = r.p->calculator.form.screenRect();
    });
    r.backend.click(53, 2).call([&] {
      strip = r.at(0, 24, 16);
      buttons = r.at(0, 23, 17);
      view = r.backend.viewport();
    });
    r.backend.click(1, 24).call([&] { front = r.tk.activeForm(); });
    r.backend.key(key::kEscape).key(key::kEscape).key(key::kEnter);
    r.run();
    EXPECT_EQ(calc, (Rect{24, 2, 31, 21}));
    EXPECT_EQ(buttons, "New Rec ▄Update ▄");
    if (rows == 25) {
      EXPECT_EQ(strip, "[↑] Calculator  ");
      EXPECT_EQ(front, &r.p->calculator.form);
    } else {
      EXPECT_EQ(view.shown, (Rect{0, 0, 80, 24}));
      EXPECT_FALSE(view.notice);
    }
  }
}

// On a still smaller terminal the view follows the caret through every field
// and the notice says what size would show it all.
TEST(VemoSmallTerminalTest, OnATerminalOfEighteenRowsTheViewFollowsTheCaret) {
  ProgramRun r({}, 18);
  int steps = 0, outside = 0, withoutNotice = 0;
  std::vector<int> tops;
  const ui::Control* last = nullptr;
  auto check = [&] {
    const Viewport& v = r.backend.viewport();
    const CursorState c = r.backend.cursor();
    ++steps;
    if (!c.visible || !v.shown.contains(c.col, c.row)) ++outside;
    if (!v.notice || v.shown.height != 17) ++withoutNotice;
    if (tops.empty() || tops.back() != v.shown.row) tops.push_back(v.shown.row);
    last = r.tk.activeControl();
  };
  r.backend.key(key::kEnter).call(check);
  // The three fields a receipt needs; then Tab through the amount and date
  // of every receipt (an empty amount skips the reference) and on to Zip.
  for (const char* text : {"1000", "10", "01012024"})
    r.backend.type(text).key(key::kTab).call(check);
  for (int i = 0; i < 2 * kReceiptSlots + 4; ++i) r.backend.key(key::kTab).call(check);
  r.backend.key(key::kEscape).key(key::kEnter);
  r.run();
  EXPECT_EQ(steps, 2 * kReceiptSlots + 8);
  EXPECT_EQ(last, r.v().Zip);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(withoutNotice, 0);
  // From the top down the grid's first column a row at a time, then back up
  // to the creditor name (row 2), and no further than needed each time.
  EXPECT_EQ(tops, (std::vector<int>{0, 1, 2, 3, 2}));
}

}  // namespace
}  // namespace quorvex
