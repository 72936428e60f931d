// The mouse: clicks, double clicks and the focus they move.
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvex::ui {
namespace {

using namespace std::chrono_literals;

// ---- Mouse -------------------------------------------------------------------------

TEST_F(HeadlessTest, AClickFocusesAndClicksADoubleClickNeedsTheSameCellWithinHalfASecond) {
  Form f(tk, "F");
  makeForm(f);
  auto& field = f.add<TextBox>("Field", 0, 0, 1, 10);
  auto& button = f.add<CommandButton>("B", 2, 0, 1, 10);
  auto& day = f.add<Label>("Day", 4, 0, 1, 2);
  std::string log;
  button.onClick = [&] { log += "click;"; };
  day.onClick = [&] { log += "day;"; };
  day.onDblClick = [&] { log += "dbl;"; };
  f.show();
  // The form's inner area starts at screen cell (2, 2).
  screen.click(4, 4).call([&] { EXPECT_TRUE(button.hasFocus()); });
  screen.click(4, 4);  // a second quick click on a button is a second click
  screen.doubleClick(2, 6);
  screen.advance(600ms).click(2, 6).advance(600ms).click(2, 6);
  screen.advance(600ms).click(2, 6).advance(100ms).click(3, 6);  // another cell: no double click
  tk.run();
  EXPECT_EQ(log, "click;click;day;dbl;day;day;day;day;");
  EXPECT_FALSE(field.hasFocus());
}

TEST_F(HeadlessTest, AClickBetweenTheControlsOfAFormLeavesTheFocusInItsField) {
  Form f(tk, "F");
  makeForm(f);
  auto& field = f.add<TextBox>("Field", 0, 0, 1, 10);
  int clicks = 0, lost = 0;
  f.onClick = [&] { ++clicks; };
  field.onLostFocus = [&] { ++lost; };
  f.show();
  // Screen (30, 10) is inside the form, on no control; so is (30, 10) of the box.
  screen.type("ab").click(30, 10).type("cd");
  tk.run();
  EXPECT_EQ(field.text(), "abcd");
  EXPECT_TRUE(field.hasFocus());
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(HeadlessTest, AClickInAMessageBoxBesideItsButtonsKeepsTheButtonFocused) {
  Form f(tk, "F");
  makeForm(f);
  auto& button = f.add<CommandButton>("B", 0, 0, 1, 10);
  int result = -1;
  button.onClick = [&] { result = MessageBox(tk, "Hello", kMbYesNo); };
  f.show();
  // The box is centred: rows 10 to 14, its buttons on row 13; (30, 11) is
  // inside it, beside the text. Tab then moves from Yes to No.
  screen.key(key::kEnter, 0, '\r').click(30, 11).call([&] {
    EXPECT_TRUE(screen.shows("►  Yes   ◄"));
  });
  screen.key(key::kTab).key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(result, kIdNo);
}

TEST_F(HeadlessTest, AClickDroppedWhenLostFocusKeepsTheFocus) {
  Form f(tk, "F");
  makeForm(f);
  auto& field = f.add<TextBox>("Field", 0, 0, 1, 10);
  auto& button = f.add<CommandButton>("B", 2, 0, 1, 10);
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  field.onLostFocus = [&] { field.setFocus(); };
  f.show();
  screen.click(4, 4);
  tk.run();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(field.hasFocus());
}

// A focus entry as the program's fields have it: the whole text selected,
// so that typing replaces it.
template <class Box>
void SelectAllOnEntry(Box& box) {
  box.onGotFocus = [&box] {
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(box.text().size()));
  };
}

// A click that gives a box the focus prepares it exactly as Tab does: what
// its GotFocus set (the whole text selected, the caret at the end) stays, so
// that typing replaces the text. A box that prepares nothing gets the caret
// where it was clicked; a click into the box that has the focus moves the
// caret; a drag from the focusing press selects from where it began.
TEST_F(HeadlessTest, AClickThatGivesTheFocusKeepsWhatTheFocusEntrySet) {
  struct Case {
    const char* what;
    bool selectAllOnEntry;
    std::vector<std::pair<MouseAction, int>> gesture;  // at screen columns of the box's row
    std::string typed;
    std::string text;  // the box's text afterwards; it held "9.75"
  };
  // The form's inner area starts at screen (2, 2); the box is at its row 2.
  const auto press = [](int col) { return std::pair{MouseAction::kPress, col}; };
  const auto move = [](int col) { return std::pair{MouseAction::kMove, col}; };
  const auto release = [](int col) { return std::pair{MouseAction::kRelease, col}; };
  const std::vector<Case> cases = {
      {"a click on its first cell", true, {press(2), release(2)}, "7", "7"},
      {"a click beyond its text", true, {press(9), release(9)}, "7", "7"},
      {"no focus entry: the caret at the click", false, {press(2), release(2)}, "7", "79.75"},
      {"a drag from the focusing press", true, {press(3), move(5), release(5)}, "0", "905"},
  };
  for (const Case& c : cases) {
    HeadlessBackend backend{clock};
    Toolkit kit{backend, clock};
    Form f(kit, "F");
    makeForm(f);
    auto& other = f.add<TextBox>("Other", 0, 0, 1, 10);
    auto& box = f.add<TextBox>("Box", 2, 0, 1, 10);
    box.setText("9.75");
    if (c.selectAllOnEntry) SelectAllOnEntry(box);
    f.show();
    backend.call([&] { other.setFocus(); });
    for (const auto& [action, col] : c.gesture) backend.mouse(action, col, 4);
    backend.type(c.typed);
    kit.run();
    EXPECT_EQ(box.text(), c.text) << c.what;
  }
}

// Tab and a click reach a box's focus entry the same way, once each; a
// click into the box that has the focus places the caret.
TEST_F(HeadlessTest, AClickRunsTheFocusEntryOnceAsTabDoes) {
  Form f(tk, "F");
  makeForm(f);
  auto& other = f.add<TextBox>("Other", 0, 0, 1, 10);
  auto& box = f.add<TextBox>("Box", 2, 0, 1, 10);
  box.setText("9.75");
  int entries = 0;
  SelectAllOnEntry(box);
  box.onGotFocus = [&entries, entry = box.onGotFocus] {
    ++entries;
    entry();
  };
  f.show();
  screen.call([&] { other.setFocus(); }).key(key::kTab).call([&] {
    EXPECT_EQ(box.selLength(), 4) << "Tab";
  });
  screen.call([&] { other.setFocus(); }).click(3, 4).call([&] {
    EXPECT_EQ(box.selLength(), 4) << "a click";
  });
  screen.advance(600ms).click(3, 4).type("7");
  tk.run();
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(box.text(), "97.75") << "a click in the focused box puts the caret there";
}

// A combo box that selects its text on entry: a click on its arrow still
// opens the list, a click on its text keeps the selection.
TEST_F(HeadlessTest, AClickOnAPreparedComboBox) {
  Form f(tk, "F");
  makeForm(f);
  auto& other = f.add<TextBox>("Other", 0, 0, 1, 10);
  auto& combo = f.add<ComboBox>("Combo", 2, 0, 1, 10);
  combo.addItem("1 year");
  combo.addItem("2 years");
  combo.setText("2 years");
  SelectAllOnEntry(combo);
  f.show();
  screen.call([&] { other.setFocus(); }).click(3, 4).type("5");
  screen.call([&] {
    EXPECT_EQ(combo.text(), "5");
    other.setFocus();
  });
  screen.click(11, 4).call([&] { EXPECT_TRUE(screen.shows("1 year")) << "the list is open"; });
  tk.run();
}

TEST_F(HeadlessTest, APictureBoxGetsMouseUpInItsInnerCellsAndTakesKeys) {
  Form f(tk, "F");
  makeForm(f);
  auto& pic = f.add<PictureBox>("Pic", 1, 1, 6, 20);
  pic.border = Border::kSingle;
  std::string log;
  pic.onMouseUp = [&](int button, int, int col, int row) {
    log +=
        "up" + std::to_string(button) + "@" + std::to_string(col) + "," + std::to_string(row) + ";";
  };
  pic.onKeyPress = [&](int& c) { log += static_cast<char>(c); };
  f.show();
  // Inner area of the picture: screen (2 + 1 + 1, 2 + 1 + 1) = (4, 4).
  screen.click(9, 6, 2).click(4, 4).type("7+");
  tk.run();
  EXPECT_EQ(log, "up2@5,2;up1@0,0;7+");
  EXPECT_TRUE(pic.hasFocus());
}

}  // namespace
}  // namespace quorvex::ui
