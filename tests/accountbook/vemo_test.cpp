// The main form's own doings: the date label's timer, the debtor switch, the
// exit and About.
#include "accountbook/vemo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "accountbook/program_run.h"

namespace quorvex {
namespace {

using testing::ProgramRun;
using namespace std::chrono_literals;

// ---- Date label --------------------------------------------------------------

TEST(VemoDateLabelTest, TimerFollowsMidnightWithinAMinute) {
  ProgramRun r;
  std::string before, after;
  // Steps are only queued here; they play in order once run() is called, so values that change
  // along the way are captured inside call() steps and checked afterwards.
  r.backend.key(key::kEnter)
      .call([&] {
        // Half a minute before midnight on New Year's Eve: the 60 seconds advanced below end at
        // 00:00:30 on January 1, 2025, so day, month and year all have to roll over.
        r.clock.setLocal(std::chrono::local_days{std::chrono::year{2024} / 12 / 31} + 23h + 59min +
                         30s);
        // Read in the same step that moves the clock, so it shows that the new time alone leaves
        // the caption as it was until time advances.
        before = r.v().DateLabel->caption;
      })
      .advance(60s)
      .call([&] { after = r.at(58, 5, 19); });
  r.run();
  EXPECT_EQ(before, "March 5, 2024");
  // The 15 characters of the date sit behind four blanks in the 19 cells read from column 58, so
  // the text ends flush right at column 76.
  EXPECT_EQ(after, "    January 1, 2025");
}

// ---- Debtor information switch -----------------------------------------------

TEST(VemoDebtorInfoTest, InfoShowsThenHidesTheDebtorFrame) {
  ProgramRun r;
  struct Look {
    bool frameVisible;
    const ui::Control* focus;
    bool cursorInFocus;
    bool captionShown;
  };
  std::vector<Look> looks;
  auto look = [&](const ui::Control* expectedFocus) {
    looks.push_back({r.v().DebtorFrame->visible, r.tk.activeControl(), r.cursorIn(*expectedFocus),
                     r.at(29, 7, 50).find("Debtor Information") != std::string::npos});
  };
  std::vector<std::string> labels;
  // DateArrowMove is set by hand first, so finding it false at the end proves that something
  // during the run cleared it.
  r.backend.key(key::kEnter)
      .call([&] { r.p->DateArrowMove = true; })
      .key('I', shift::kAlt)
      .call([&] {
        look(r.v().DebtorName);
        // The frame's inner area starts at screen column 30, row 8.
        labels = {r.at(31, 9, 5),  r.at(31, 10, 5), r.at(31, 11, 5),
                  r.at(54, 11, 6), r.at(66, 11, 4), r.at(31, 13, 7)};
      })
      .key('I', shift::kAlt)
      .call([&] { look(r.v().CusName); });
  r.run();
  // Stops the test here if a step did not run, since looks[0] and looks[1] are indexed below.
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_TRUE(looks[0].frameVisible);
  EXPECT_EQ(looks[0].focus, r.v().DebtorName);
  EXPECT_TRUE(looks[0].cursorInFocus);
  EXPECT_TRUE(looks[0].captionShown);
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Name:", "Addr:", "City:", "State:", "Zip:", "Notes: "}));
  // These rectangles are read after the frame has been hidden again, so they hold whether or not
  // it is visible. They are column, row, width, height: "Name:" fills columns 31 to 35, and its
  // field starts at 37 after one blank.
  EXPECT_EQ(r.v().DebtorName->screenRect(), (Rect{37, 9, 40, 1}));
  EXPECT_EQ(r.v().DebtorCity->screenRect(), (Rect{37, 11, 16, 1}));
  EXPECT_EQ(r.v().DebtorZip->screenRect(), (Rect{71, 11, 7, 1}));
  EXPECT_EQ(r.v().DebtorNotes->screenRect(), (Rect{31, 14, 46, 5}));
  EXPECT_EQ(r.v().State->screenRect(), (Rect{61, 4, 4, 1}));
  EXPECT_EQ(r.v().Zip->screenRect(), (Rect{71, 4, 7, 1}));
  EXPECT_FALSE(looks[1].frameVisible);
  EXPECT_EQ(looks[1].focus, r.v().CusName);
  EXPECT_TRUE(looks[1].cursorInFocus);
  EXPECT_FALSE(looks[1].captionShown);
  EXPECT_FALSE(r.p->DateArrowMove);
}

// ---- Exit --------------------------------------------------------------------

struct ExitKey {
  // Ends up in the generated test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  int code;
  int shiftState;
};

class VemoExitTest : public ::testing::TestWithParam<ExitKey> {};

TEST_P(VemoExitTest, AsksAndCancelKeepsTheProgramWithTheCursorInCusName) {
  const ExitKey& k = GetParam();
  ProgramRun r;
  // These start out as failures, so a script that never reaches its call() steps cannot pass.
  bool asked = false, titled = false, cursorInName = false;
  const ui::Control* focus = nullptr;
  r.backend.key(key::kEnter)
      .key(k.code, k.shiftState)
      .call([&] {
        asked = r.backend.shows(" Exit program ");
        titled = r.backend.shows(" Confirm ");
      })
      .key(key::kEscape)  // Cancel
      .call([&] {
        focus = r.tk.activeControl();
        cursorInName = r.cursorIn(*r.v().CusName);
      });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(asked) << k.name;
  EXPECT_TRUE(titled) << k.name;
  EXPECT_EQ(focus, r.v().CusName) << k.name;
  EXPECT_TRUE(cursorInName) << k.name;
  // The run returned because the script ran out, not because the program quit; the form is still
  // loaded.
  EXPECT_FALSE(r.tk.quitting()) << k.name;
  EXPECT_TRUE(r.v().form.loaded()) << k.name;
}

TEST_P(VemoExitTest, OkEndsTheProgram) {
  const ExitKey& k = GetParam();
  ProgramRun r;
  // Set by a step queued behind the OK, which must never be played.
  bool lookedAfterEnd = false;
  r.backend.key(key::kEnter)
      .key(k.code, k.shiftState)
      .key(key::kEnter)  // OK
      .call([&] { lookedAfterEnd = true; });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.tk.quitting()) << k.name;
  EXPECT_FALSE(r.v().form.loaded()) << k.name;
  EXPECT_TRUE(r.tk.forms().empty()) << k.name;
  // Nothing runs after the end.
  EXPECT_FALSE(lookedAfterEnd) << k.name;
}

// Each key runs through both tests above, giving six, with names such as
// Ways/VemoExitTest.OkEndsTheProgram/CtrlX.
INSTANTIATE_TEST_SUITE_P(Ways, VemoExitTest,
                         ::testing::Values(ExitKey{"Esc", key::kEscape, 0},
                                           ExitKey{"CtrlX", 'X', shift::kCtrl},
                                           ExitKey{"AltE", 'E', shift::kAlt}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- About from the Help menu -------------------------------------------------

TEST(VemoAboutTest, HelpAboutShowsTheBoxAgain) {
  ProgramRun r;
  bool shown = false;
  std::string title;
  r.backend.key(key::kEnter)
      .key('H', shift::kAlt)
      .key('A')
      .call([&] {
        shown = r.backend.shows("Quorvex Version 2.0");
        // The caption is copied while the box is open, as the dialog is gone after the closing
        // Enter. If no box came up, the title stays empty and the check below fails instead of a
        // null pointer being followed.
        if (r.p->dialogs.cmnDlg) title = r.p->dialogs.cmnDlg->form.caption;
      })
      .key(key::kEnter);
  r.run();
  EXPECT_TRUE(shown);
  EXPECT_EQ(title, "About");
  EXPECT_EQ(r.p->dialogs.cmnDlg, nullptr);
}

}  // namespace
}  // namespace quorvex
