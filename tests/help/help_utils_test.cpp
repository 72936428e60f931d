/*
 * Drives the viewer's Search, History and Copy dialogs and checks what they list, where they stand
 * and what they leave in the caption, the topic history and the clipboard. Steps are queued first
 * and played by run(), so a dialog is inspected from a step queued behind the one that opens it,
 * while it is still open. LookAtDialog copies what is seen into a DialogSeen, which outlives the
 * dialog and is compared after run(). One session can run several scripts, and the viewer's state
 * carries over from one to the next.
 */
#include "help/help_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_session.h"

namespace quorvex {
namespace {

using testing::HelpSession;
using testing::Joined;
using testing::Link;
using testing::Says;
using testing::Topic;

// The file order is neither sorted nor reversed, so a list in sorted order proves that the dialog
// sorted it.
std::vector<std::string> ThreeTopics() {
  return Joined({Topic("Receipt", {"r"}), Topic("Contents", {"c"}), Topic("Debtor", {"d"})});
}

// What the open dialog showed.
struct DialogSeen {
  std::string caption;
  std::vector<std::string> items;
  // -1 is no valid index, so a look that never happened cannot pass for "first item selected".
  int selected = -1;
  int left = -1, top = -1, width = -1;
};

// The step holds `seen` by reference, so it must live until run() has returned. A failed
// ASSERT_TRUE leaves just this step, with `seen` at its defaults.
HelpSession& LookAtDialog(HelpSession& s, DialogSeen& seen) {
  return s.then([&s, &seen] {
    ASSERT_TRUE(s.h().utils);
    HelpUtils& u = *s.h().utils;
    seen.caption = u.form.caption;
    // Any dialog whose Search list is hidden has its History list read, so the Copy tests leave
    // `items` unchecked.
    ui::ListBox& list = u.lstSearch->visible ? *u.lstSearch : *u.lstHistory;
    for (int i = 0; i < list.listCount(); ++i) seen.items.push_back(list.list(i));
    seen.selected = list.listIndex();
    seen.left = u.form.left;
    seen.top = u.form.top;
    seen.width = u.form.width;
  });
}

TEST(HelpSearchTest, ListsTheNamesSortedWithTheFirstSelectedAndEnterShowsIt) {
  HelpSession s;
  s.write(ThreeTopics());
  DialogSeen seen;
  s.reg().then([&] { HelpSearch(s.h()); });
  LookAtDialog(s, seen).enter().run();
  EXPECT_EQ(seen.caption, "Search");
  EXPECT_EQ(seen.items, (std::vector<std::string>{"Contents", "Debtor", "Receipt"}));
  EXPECT_EQ(seen.selected, 0);
  // Centred on the 80 by 25 screen: column 12, row 3.
  EXPECT_EQ(seen.left, (80 - 55) / 2);
  EXPECT_EQ(seen.top, (25 - 18) / 2);
  EXPECT_EQ(s.caption(), "Help: Contents");
  EXPECT_FALSE(s.h().utils);  // unloaded after use
}

TEST(HelpSearchTest, CancelEscAndTheCloseBoxShowNothingAndKeepTheWindowAsItWas) {
  HelpSession s;
  s.write(ThreeTopics());
  s.reg().show("Debtor").run();
  s.type("s").key(key::kDown).esc();         // Esc
  s.type("s").key(key::kDown).type("\x1b");  // and again, then Cancel with Alt+C
  s.type("s").key('C', shift::kAlt);
  s.run();
  EXPECT_EQ(s.caption(), "Help: Debtor");
  EXPECT_EQ(s.e().TopicHistory, std::vector<std::string>{"Debtor"});
  // The dialog's position is known only while it is open, so the click is queued from inside a
  // running step, the last one of this script.
  s.type("s").then([&] {
    const Rect r = s.h().utils->form.screenRect();
    s.backend().click(r.col + 2, r.row);  // the close box
  });
  s.run();
  EXPECT_FALSE(s.h().utils);
  EXPECT_EQ(s.e().TopicHistory, std::vector<std::string>{"Debtor"});
}

TEST(HelpSearchTest, DoubleClickPicksAndSearchWithoutAFileSaysItCannot) {
  HelpSession s;
  // Nothing is registered yet, so a message box opens in place of the dialog and the box step must
  // follow at once.
  s.then([&] { HelpSearch(s.h()); }).box();
  s.write(ThreeTopics());
  s.reg().then([&] { HelpSearch(s.h()); }).then([&] {
    const Rect r = s.h().utils->lstSearch->screenRect();
    s.backend().doubleClick(r.col + 3, r.row + 3);  // inside the frame: the third name
  });
  s.run();
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_TRUE(Says(s.boxes[0], "Help Search can only be used after registering a valid Help"));
  EXPECT_EQ(s.caption(), "Help: Receipt");
}

TEST(HelpHistoryDialogTest, ListsNewestFirstWithTheOneBeforeSelectedAndShowsItAgain) {
  HelpSession s;
  s.write(ThreeTopics());
  DialogSeen seen;
  // Picking from the list appends the topic again: Contents ends up in the history twice, and
  // nothing is dropped as it would be by Back.
  s.reg().show("Receipt").show("Contents").show("Debtor").type("t");
  LookAtDialog(s, seen).enter().run();
  EXPECT_EQ(seen.caption, "History");
  EXPECT_EQ(seen.items, (std::vector<std::string>{"Debtor", "Contents", "Receipt"}));
  EXPECT_EQ(seen.selected, 1);
  EXPECT_EQ(s.caption(), "Help: Contents");
  EXPECT_EQ(s.e().TopicHistory,
            (std::vector<std::string>{"Receipt", "Contents", "Debtor", "Contents"}));
  EXPECT_TRUE(s.m().pctBackground->hasFocus());
}

TEST(HelpCopyTest, CopyWithoutASelectionTakesTheWholeTopicEachLineEndedByCR) {
  HelpSession s;
  // The tab stands at position 6 and becomes 4 - (6 mod 4) = 2 blanks; the link markers stay in
  // the copied text.
  s.write(Joined({Topic("A", {"first\tline", "see " + Link("B"), ""}), Topic("B", {"b"})}));
  DialogSeen seen;
  std::string offered;
  s.reg().show("A").type("p");
  LookAtDialog(s, seen).then([&] { offered = s.h().utils->txtCopyArea->text(); });
  s.enter().run();
  EXPECT_EQ(seen.caption, "Copy");
  EXPECT_EQ(seen.width, 63);
  EXPECT_EQ(seen.left, (80 - 66) / 2);  // placed by the help window's size
  // The literal is split because B is a hex digit and would otherwise be read as part of the \x11
  // escape.
  const std::string whole =
      "first  line\rsee \x11"
      "B\x10\r\r";
  EXPECT_EQ(offered, whole);
  EXPECT_EQ(s.tk().clipboardText(), whole);
  EXPECT_EQ(s.backend().clipboard(), whole);  // handed to the terminal too
  EXPECT_EQ(s.caption(), "Help: A");
  EXPECT_TRUE(s.m().pctBackground->hasFocus());
}

// Placed by a small help window the dialog would stand partly off the screen,
// its buttons out of sight: it is kept inside.
TEST(HelpCopyTest, CopyDialogOfASmallHelpWindowStaysOnTheScreen) {
  HelpSession s;
  s.write(Joined({Topic("A", {"alpha"})}));
  DialogSeen seen;
  s.reg().show("A").then([&] {
    s.m().form.width = 20;
    s.m().form.height = 5;
  });
  s.type("p");
  LookAtDialog(s, seen).esc().run();
  EXPECT_EQ(seen.caption, "Copy");
  // Column 17 is the last one at which a dialog 63 wide still fits in 80.
  EXPECT_EQ(seen.left, 80 - 63);
  EXPECT_GE(seen.top, 0);
  EXPECT_LE(seen.top + 18, 25);
}

TEST(HelpCopyTest, CopyWithASelectionTakesOnlyThatAndCancelTakesNothing) {
  HelpSession s;
  s.write(Joined({Topic("A", {"alpha beta"})}));
  s.reg().show("A").type("p").then([&] {
    ui::TextBox& box = *s.h().utils->txtCopyArea;
    // The start counts from 0: "alpha " takes 0 to 5, so 6 is the "b" and four characters give
    // "beta".
    box.setSelStart(6);
    box.setSelLength(4);
  });
  s.enter().run();
  EXPECT_EQ(s.tk().clipboardText(), "beta");
  // Without a selection Enter would take the whole topic, so an unchanged "beta" shows that Esc
  // copied nothing.
  s.type("p").esc().run();
  EXPECT_EQ(s.tk().clipboardText(), "beta");
}

}  // namespace
}  // namespace quorvex
