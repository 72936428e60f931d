// The toolkit's focus: the order of LostFocus and GotFocus, focus changes
// inside them, and the controls that cannot hold it.
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

// ---- Focus --------------------------------------------------------------------

class FocusTest : public HeadlessTest {
 protected:
  // Each handler captures t by value, because the loop variable is gone by the time a focus change
  // runs it.
  FocusTest() {
    makeForm(form);
    for (TextBox* t : {&a, &b, &c}) {
      t->onGotFocus = [this, t] { log += "got" + t->name() + ";"; };
      t->onLostFocus = [this, t] { log += "lost" + t->name() + ";"; };
    }
    a.tabIndex = 0;
    b.tabIndex = 1;
    c.tabIndex = 2;
  }
  // The form stands before the boxes because their references are initialised by its add().
  Form form{tk, "F"};
  TextBox& a = form.add<TextBox>("A", 0, 0, 1, 10);
  TextBox& b = form.add<TextBox>("B", 1, 0, 1, 10);
  TextBox& c = form.add<TextBox>("C", 2, 0, 1, 10);
  std::string log;
};

TEST_F(FocusTest, LostFocusOfTheOldControlRunsBeforeGotFocusOfTheNew) {
  form.show();
  // Showing the form gives A the focus and logs "gotA;", so the log is emptied to leave just what
  // Tab causes.
  log.clear();
  screen.key(key::kTab);
  tk.run();
  EXPECT_EQ(log, "lostA;gotB;");
}

TEST_F(FocusTest, AFocusChangeInsideLostFocusWins) {
  form.show();
  // The entry check of A puts the focus back: B never gets it.
  a.onLostFocus = [this] {
    log += "lostA;";
    a.setFocus();
  };
  log.clear();
  screen.key(key::kTab);
  tk.run();
  // One "lostA;" and nothing else: taking the focus back runs neither A's GotFocus nor any handler
  // of B.
  EXPECT_EQ(log, "lostA;");
  EXPECT_TRUE(a.hasFocus());
}

TEST_F(FocusTest, AFocusChangeInsideGotFocusWins) {
  form.show();
  b.onGotFocus = [this] {
    log += "gotB;";
    c.setFocus();
  };
  log.clear();
  screen.key(key::kTab);
  tk.run();
  // B did get the focus, so the nested move runs its own full pair, "lostB;" and then "gotC;".
  EXPECT_EQ(log, "lostA;gotB;lostB;gotC;");
  EXPECT_TRUE(c.hasFocus());
}

TEST_F(FocusTest, AMessageBoxInsideLostFocusMovesNoFocus) {
  form.show();
  a.onLostFocus = [this] {
    log += "lostA;";
    MessageBox(tk, "Check the date");
    a.setFocus();
  };
  log.clear();
  // The check runs while the box is open, and Enter then closes it. A second "lostA;" would mean
  // that the box had taken the focus from A.
  screen.key(key::kTab)
      .call([this] { EXPECT_TRUE(screen.shows("Check the date")); })
      .key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(log, "lostA;");
  EXPECT_TRUE(a.hasFocus());
}

TEST_F(FocusTest, AHiddenOrDisabledFocusedControlLosesTheFocusAtSettleTime) {
  form.show();
  // The change and its check are separate script steps, since the focus moves when the toolkit
  // settles between them.
  screen.call([this] { a.visible = false; }).call([this] { EXPECT_TRUE(b.hasFocus()); });
  screen.call([this] { b.enabled = false; }).call([this] { EXPECT_TRUE(c.hasFocus()); });
  tk.run();
  EXPECT_EQ(log, "gotA;lostA;gotB;lostB;gotC;");
}

TEST_F(FocusTest, SetFocusDuringLoadTakesEffectWhenTheFormIsShown) {
  form.onLoad = [this] { c.setFocus(); };
  form.show();
  EXPECT_TRUE(c.hasFocus());
  // A, first in the tab order, never gets the focus on the way.
  EXPECT_EQ(log, "gotC;");
}

TEST_F(FocusTest, SetFocusIsIgnoredForControlsThatCannotHoldIt) {
  auto& label = form.add<Label>("L", 5, 0, 1, 5);
  form.show();
  b.visible = false;
  b.setFocus();
  c.enabled = false;
  c.setFocus();
  label.setFocus();
  // All three calls leave the focus where showing the form put it.
  EXPECT_TRUE(a.hasFocus());
}

}  // namespace
}  // namespace quorvex::ui
