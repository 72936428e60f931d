/*
 * Drives list boxes, combo boxes and scroll bars with scripted keys and mouse input, and checks
 * their selection, text, events and drawn cells. A test queues its input on `screen`, and
 * `tk.run()` then plays the queue to its end. A step added with `call` runs between two inputs,
 * which is how a test sees the state halfway through. The handlers count or log events, so the
 * checks cover how often and in what order they fire as well as the final state. The combo box and
 * scroll bar fixtures add their control to the borderless form of the base fixture.
 */
#include <gtest/gtest.h>

#include "errors/errors.h"
#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

using namespace std::chrono_literals;

// The form has no border and fills the 80 by 25 screen, so a control's row and column are also its
// screen cell. Mind the order: `add` takes the row first, while `cellAt`, `click` and `region`
// take the column first.
class ListsTest : public HeadlessTest {
 protected:
  ListsTest() {
    form.border = Border::kNone;
    form.width = 80;
    form.height = 25;
  }
  Form form{tk, "F"};
};

// ---- List box --------------------------------------------------------------

TEST_F(ListsTest, ASortedListKeepsItsItemsInAlphabeticalOrder) {
  // `sorted` is set before the first item is added. The order ignores case, and "contents" and
  // "Contents", equal but for case, stand in the order they were added.
  auto& list = form.add<ListBox>("lstSearch", 0, 0, 6, 20);
  list.sorted = true;
  for (const char* t : {"Receipt", "contents", "Debtor", "Contents", "about"}) list.addItem(t);
  std::vector<std::string> items;
  for (int i = 0; i < list.listCount(); ++i) items.push_back(list.list(i));
  EXPECT_EQ(items,
            (std::vector<std::string>{"about", "contents", "Contents", "Debtor", "Receipt"}));
  list.addItem("zz", 0);  // an explicit place wins
  EXPECT_EQ(list.list(0), "zz");
  // The list holds six items by now, so place 99 is past its end and is refused with an error.
  EXPECT_THROW(list.addItem("x", 99), RuntimeError);
}

TEST_F(ListsTest, KeysMoveTheSelectionAndEachChangeClicksOnce) {
  // From no selection, Down goes to item 0. A page is one less than the visible rows, 4 - 1 = 3,
  // so PageDown gives 3, 6 and 9. End and Down at item 9, and Up and PageUp at item 0, change
  // nothing and do not click, which leaves 7 clicks for 11 keys.
  auto& list = form.add<ListBox>("L", 0, 0, 6, 20);  // 4 rows inside the frame
  for (int i = 0; i < 10; ++i) list.addItem("item " + std::to_string(i));
  int clicks = 0;
  list.onClick = [&] { ++clicks; };
  form.show();
  std::vector<int> seen;
  auto look = [&] { seen.push_back(list.listIndex()); };
  for (int k : {key::kDown, key::kDown, key::kUp, key::kPageDown, key::kPageDown, key::kPageDown,
                key::kEnd, key::kDown, key::kHome, key::kUp, key::kPageUp})
    screen.key(k).call(look);
  tk.run();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 3, 6, 9, 9, 9, 0, 0, 0}));
  EXPECT_EQ(clicks, 7);
}

TEST_F(ListsTest, ATypedLetterJumpsToTheNextItemStartingWithIt) {
  auto& list = form.add<ListBox>("L", 0, 0, 6, 20);
  for (const char* t : {"Apple", "banana", "Blueberry", "cherry", "Brie"}) list.addItem(t);
  form.show();
  std::vector<int> seen;
  // The search starts after the current item, ignores case and wraps around: b finds banana (1),
  // Blueberry (2) and Brie (4), then a goes back to Apple (0). No item starts with z, so the
  // selection stays at 0.
  for (char c : std::string("bbbaz"))
    screen.type(std::string(1, c)).call([&] { seen.push_back(list.listIndex()); });
  tk.run();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 0, 0}));
}

TEST_F(ListsTest, TheSelectionStaysInViewAndIsDrawnHighlighted) {
  auto& list = form.add<ListBox>("L", 0, 0, 5, 12);  // 3 rows inside
  for (int i = 0; i < 6; ++i) list.addItem("row " + std::to_string(i));
  tk.setColorSetting(16, kMagenta);
  tk.setColorSetting(17, kBrightWhite);
  form.show();
  // The list scrolls just far enough to show item 4 on the last of its 3 rows: 4 - 3 + 1 = 2
  // becomes the top index. The selection is set from code with no run to follow, so the refresh is
  // needed to draw it.
  list.setListIndex(4);
  tk.refresh();
  EXPECT_EQ(list.topIndex(), 2);
  EXPECT_EQ(region(0, 0, 12, 5),
            (std::vector<std::string>{"┌──────────┐", "│row 2     ↑", "│row 3     █",
                                      "│row 4     ↓", "└──────────┘"}));
  // Item 4 is on screen row 3: one row of frame, then items 2 and 3. It takes its text colour from
  // setting 17 and its background from setting 16, while the row above keeps the list's own
  // background.
  EXPECT_EQ(screen.cellAt(1, 3), (Cell{'r', kBrightWhite, kMagenta}));
  EXPECT_EQ(screen.cellAt(1, 2).bg, list.backColor);
}

TEST_F(ListsTest, ClickSelectsDoubleClickFiresAndTheWheelScrolls) {
  auto& list = form.add<ListBox>("L", 0, 0, 5, 12);
  for (int i = 0; i < 8; ++i) list.addItem("row " + std::to_string(i));
  std::string log;
  list.onClick = [&] { log += "click" + std::to_string(list.listIndex()) + ";"; };
  list.onDblClick = [&] { log += "dbl" + std::to_string(list.listIndex()) + ";"; };
  form.show();
  // Row 0 is the frame, so a click on row 2 hits item 1 and one on row 3 hits item 2. The second
  // of waiting keeps the first click from being counted into the double click.
  screen.click(3, 2).advance(1s).doubleClick(3, 3);
  // One notch scrolls three rows, from top index 0 to 3. The log shows no further click, so
  // scrolling does not count as a selection.
  screen.mouse(MouseAction::kWheelDown, 3, 2).call([&] { EXPECT_EQ(list.topIndex(), 3); });
  tk.run();
  EXPECT_EQ(log, "click1;click2;dbl2;");
}

TEST_F(ListsTest, TheWheelEventComesFirstAndCanDiscardTheNotch) {
  auto& list = form.add<ListBox>("L", 0, 0, 5, 12);
  for (int i = 0; i < 8; ++i) list.addItem("row " + std::to_string(i));
  auto& pct = form.add<PictureBox>("P", 0, 20, 5, 10);
  std::string log;
  // `steps` is 1 for a notch down and -1 for a notch up. It is passed by reference, so the list's
  // handler below can set it to 0 and stop the scrolling. The event goes to the control under the
  // pointer: column 22 is within the picture box, column 3 within the list.
  pct.onMouseWheel = [&](int& steps, int) { log += "pct" + std::to_string(steps) + ";"; };
  list.onMouseWheel = [&](int& steps, int) {
    log += "list" + std::to_string(steps) + ";";
    steps = 0;
  };
  form.show();
  screen.mouse(MouseAction::kWheelDown, 22, 2).mouse(MouseAction::kWheelUp, 22, 2);
  screen.mouse(MouseAction::kWheelDown, 3, 2);
  tk.run();
  EXPECT_EQ(log, "pct1;pct-1;list1;");
  EXPECT_EQ(list.topIndex(), 0);  // discarded: the list did not scroll
}

TEST_F(ListsTest, RemovingItemsKeepsTheSelectionOnItsItem) {
  auto& list = form.add<ListBox>("L", 0, 0, 5, 12);
  for (const char* t : {"a", "b", "c", "d"}) list.addItem(t);
  // Removing "a" in front of the selected "c" moves the index from 2 to 1 with it. Removing "c"
  // itself leaves nothing selected, -1, rather than passing the selection to a neighbour. Two
  // items remain, so the indexes 5 and 7 are refused.
  list.setListIndex(2);
  list.removeItem(0);
  EXPECT_EQ(list.listIndex(), 1);
  EXPECT_EQ(list.list(list.listIndex()), "c");
  list.removeItem(1);
  EXPECT_EQ(list.listIndex(), -1);
  EXPECT_THROW(list.removeItem(5), RuntimeError);
  EXPECT_THROW(list.setListIndex(7), RuntimeError);
  list.clear();
  EXPECT_EQ(list.listCount(), 0);
  EXPECT_EQ(list.listIndex(), -1);
}

// ---- Combo box ---------------------------------------------------------------

class ComboTest : public ListsTest {
 protected:
  // The members below are initialized before this body runs, so the controls and the log exist
  // when the handlers are set. An item's index is its number of years less one: "7 years" is 6 and
  // "25 years" is 24.
  ComboTest() {
    term.addItem("1 year");
    for (int y = 2; y <= 30; ++y) term.addItem(std::to_string(y) + " years");
    term.dropRows = 5;
    term.onChange = [this] { log += "change;"; };
    term.onClick = [this] { log += "click;"; };
    form.defaultButton = &enter;
    form.cancelButton = &exit;
    enter.onClick = [this] { log += "enter;"; };
    exit.onClick = [this] { log += "exit;"; };
    form.show();
    term.setFocus();
  }
  // The box takes columns 53 to 66 of row 2, with the arrow in its last cell, 53 + 14 - 1 = 66.
  // The open list starts on row 3 with its frame, so its five items are on rows 4 to 8.
  ComboBox& term = form.add<ComboBox>("InTerm", 2, 53, 1, 14);
  // Both buttons are on row 30, below the form's 25 rows, so they do not get in the way of the
  // open list. The tests reach them by Enter and Esc, as the form's default and cancel buttons.
  CommandButton& enter = form.add<CommandButton>("CmdEnter", 30, 0, 1, 5);
  CommandButton& exit = form.add<CommandButton>("ExitButton", 30, 10, 1, 5);
  std::string log;
};

TEST_F(ComboTest, TheOpenListTakesEnterAndEscBeforeTheFormsButtons) {
  screen.key(key::kDown, shift::kAlt).call([this] {
    EXPECT_TRUE(term.droppedDown());
    // Drawn over the form, below the box.
    EXPECT_EQ(region(53, 3, 14, 7),
              (std::vector<std::string>{"┌────────────┐", "│1 year      │", "│2 years     │",
                                        "│3 years     │", "│4 years     │", "│5 years     │",
                                        "└────────────┘"}));
  });
  // Nothing was highlighted (the text is empty): the first Down goes to "1 year".
  screen.key(key::kDown).key(key::kDown).key(key::kDown).key(key::kEnter, 0, '\r');
  // Opening the list again and leaving it with Esc keeps "3 years" and adds nothing to the log.
  // The three Downs before did not log either: one change and one click come from the Enter that
  // picked the item.
  screen.key(key::kF4).key(key::kEscape, 0, 27);
  tk.run();
  EXPECT_EQ(term.text(), "3 years");
  EXPECT_EQ(term.listIndex(), 2);
  EXPECT_FALSE(term.droppedDown());
  EXPECT_EQ(log, "change;click;");  // neither Enter nor Esc reached the buttons
  // With the list closed the same two keys go to the form's default and cancel buttons.
  screen.key(key::kEnter, 0, '\r').key(key::kEscape, 0, 27);
  tk.run();
  EXPECT_EQ(log, "change;click;enter;exit;");
}

TEST_F(ComboTest, ClickingTheArrowAndAnItemPicksIt) {
  screen.click(66, 2).click(55, 7);  // the arrow, then the fourth item (list rows 4 to 8)
  tk.run();
  EXPECT_EQ(term.text(), "4 years");
  EXPECT_FALSE(term.droppedDown());
}

TEST_F(ComboTest, ClosedUpAndDownStepThroughTheItemsAndTypingEdits) {
  // The text matches item 0, so the keys start from there: Down to "2 years", Down to "3 years",
  // Up to "2 years".
  term.setText("1 year");
  screen.key(key::kDown).key(key::kDown).key(key::kUp);
  tk.run();
  EXPECT_EQ(term.text(), "2 years");
  // With the whole text selected the first typed character replaces it. Each of the three
  // characters then fires one change and no click. The log is cleared first because the steps
  // above wrote to it too.
  term.setSelStart(0);
  term.setSelLength(static_cast<int>(term.text().size()));
  log.clear();
  screen.type("2.5");
  tk.run();
  EXPECT_EQ(term.text(), "2.5");
  EXPECT_EQ(term.listIndex(), -1);
  EXPECT_EQ(log, "change;change;change;");
  // Setting the text from code also looks up the matching item, here index 6.
  term.setText("7 years");
  EXPECT_EQ(term.listIndex(), 6);
}

TEST_F(ComboTest, TheOpenListFollowsTheTyping) {
  term.setText("");
  // Typing moves only the highlight: the text stays "2" until Enter takes the highlighted item.
  screen.key(key::kF4).type("2").call([this] {
    EXPECT_TRUE(term.droppedDown());
    EXPECT_EQ(term.text(), "2");
  });
  screen.type("5").key(key::kEnter, 0, '\r');  // "25 years" was highlighted
  tk.run();
  EXPECT_EQ(term.text(), "25 years");
  EXPECT_EQ(term.listIndex(), 24);
}

// A typed text that no item starts with is never swapped for an item by
// closing the list: the list opens with nothing highlighted and Enter, Tab,
// F4 keep the text, also when the typing went past a matching item.
TEST_F(ComboTest, ClosingTheListKeepsATextThatNoItemStartsWith) {
  auto& other = form.add<TextBox>("Other", 5, 0, 1, 5);
  // Gives Tab a control to go to, so that the list is also closed by the focus moving on.
  other.tabIndex = 1;
  struct Case {
    const char* before;  // the text when the list opens
    const char* typed;   // typed while it is open
    int closeKey;
  };
  for (const Case& k :
       {Case{"2.5", "", key::kEnter}, Case{"2.5", "", key::kTab}, Case{"2.5", "", key::kF4},
        Case{"", "2.5", key::kEnter}, Case{"", "2.5", key::kTab}}) {
    SCOPED_TRACE(std::string(k.before) + " + " + k.typed + " + " + std::to_string(k.closeKey));
    // The cases share one form, so each sets the text and the focus again; a Tab in the case
    // before has moved the focus away. The caret goes to the end so that typing adds to the text.
    term.setText(k.before);
    term.setFocus();
    term.setSelStart(static_cast<int>(term.text().size()));
    screen.key(key::kF4).type(k.typed).key(k.closeKey, 0, k.closeKey == key::kEnter ? '\r' : 0);
    tk.run();
    EXPECT_EQ(term.text(), "2.5");
    EXPECT_EQ(term.listIndex(), -1);
    EXPECT_FALSE(term.droppedDown());
  }
  // Down still reaches the first item of a list opened on such a text.
  term.setText("2.5");
  term.setFocus();
  screen.key(key::kF4).key(key::kDown).key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(term.text(), "1 year");
}

TEST_F(ComboTest, TheListClosesWhenTheFocusLeaves) {
  auto& other = form.add<TextBox>("Other", 5, 0, 1, 5);
  // The check is a step of its own, after the one that moves the focus and before the script ends.
  screen.key(key::kF4).call([&other] { other.setFocus(); }).call([this] {
    EXPECT_FALSE(term.droppedDown());
  });
  tk.run();
}

// ---- Scroll bar -----------------------------------------------------------------

class ScrollBarTest : public ListsTest {
 protected:
  // Setting up may already change the value, so the tests that count changes set `changes` back to
  // 0 first.
  ScrollBarTest() {
    month.min = 1;
    month.max = 12;
    month.smallChange = 1;
    month.largeChange = 3;
    month.onChange = [this] { ++changes; };
    form.show();
    month.setFocus();
  }
  ScrollBar& month = form.add<ScrollBar>("HScroll1", 10, 2, 1, 21);
  int changes = 0;
};

TEST_F(ScrollBarTest, KeysMoveWithinTheLimits) {
  // Right adds 1 and PageDown adds 3, and a step past a limit stops on it: 11 + 3 gives 12. Left
  // at 1, Right at 12 and PageUp at 1 change nothing, so 10 keys make 7 changes.
  month.setValue(1);
  changes = 0;
  std::vector<int> seen;
  auto look = [&] { seen.push_back(month.value()); };
  for (int k : {key::kLeft, key::kRight, key::kPageDown, key::kPageDown, key::kPageDown,
                key::kPageDown, key::kRight, key::kHome, key::kPageUp, key::kEnd})
    screen.key(k).call(look);
  tk.run();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 5, 8, 11, 12, 12, 1, 1, 12}));
  EXPECT_EQ(changes, 7);
}

TEST_F(ScrollBarTest, SetValueClampsAndNewLimitsClampAtSettleTime) {
  month.setValue(40);
  EXPECT_EQ(month.value(), 12);
  month.setValue(-5);
  EXPECT_EQ(month.value(), 1);
  month.setValue(6);
  changes = 0;
  // Assigning `max` is followed by `doEvents`, in which the toolkit brings the value from 6 down
  // to 4 and fires a single change.
  month.max = 4;
  tk.doEvents();
  EXPECT_EQ(month.value(), 4);
  EXPECT_EQ(changes, 1);
}

TEST_F(ScrollBarTest, MouseOnArrowsTrackAndThumb) {
  month.setValue(6);
  tk.refresh();
  // Screen column of the bar: 2; the track is columns 3 to 21, the thumb at
  // 3 + (6 - 1) * 18 / 11 = 11.
  EXPECT_EQ(screen.cellAt(2, 10).ch, glyph::kArrowLeft);
  EXPECT_EQ(screen.cellAt(11, 10).ch, glyph::kFullBlock);
  std::vector<int> seen;
  auto look = [&] { seen.push_back(month.value()); };
  // The clicks build on each other: 6 goes to 5 and back to 6, the track takes off 3, which puts
  // the thumb at 3 + 2 * 18 / 11 = 6, and column 20 is then after it and adds 3. That brings the
  // value back to 6 and the thumb to column 11, where the drag must press to catch it.
  screen.click(2, 10).call(look);   // left arrow
  screen.click(22, 10).call(look);  // right arrow
  screen.click(4, 10).call(look);   // the track before the thumb
  screen.click(20, 10).call(look);  // after it
  // Dragging the thumb to the right end.
  screen.mouse(MouseAction::kPress, 11, 10)
      .mouse(MouseAction::kMove, 21, 10)
      .mouse(MouseAction::kRelease, 21, 10)
      .call(look);
  tk.run();
  EXPECT_EQ(seen, (std::vector<int>{5, 6, 3, 6, 12}));
}

TEST_F(ScrollBarTest, AVerticalBarRunsDown) {
  // Only the size, 8 rows by 1 column, makes this bar differ in direction. Its track is rows 1 to
  // 6. PageDown goes from 1 to 15, then stops at 17 instead of 29, with the thumb on the track's
  // last row.
  auto& v = form.add<ScrollBar>("vsc", 0, 70, 8, 1);
  v.min = 1;
  v.max = 17;
  v.largeChange = 14;
  v.setFocus();
  screen.key(key::kPageDown).call([&] { EXPECT_EQ(v.value(), 15); }).key(key::kPageDown);
  tk.run();
  EXPECT_EQ(v.value(), 17);
  EXPECT_FALSE(v.horizontal());
  EXPECT_EQ(screen.cellAt(70, 0).ch, glyph::kArrowUp);
  EXPECT_EQ(screen.cellAt(70, 7).ch, glyph::kArrowDown);
  EXPECT_EQ(screen.cellAt(70, 6).ch, glyph::kFullBlock);
}

}  // namespace
}  // namespace quorvex::ui
