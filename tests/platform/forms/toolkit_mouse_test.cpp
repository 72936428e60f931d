// The mouse: clicks, double clicks and the focus they move.
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"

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
