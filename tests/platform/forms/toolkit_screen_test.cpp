// The screen and the devices: screen rows, the desktop, colour settings, the
// tone, the clipboard and the cursor.
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/errors.h"
#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

// ---- Screen, desktop and devices ------------------------------------------------------

TEST(ScreenRowsTest, RefusedWhenTheTerminalHasFewerRows) {
  ManualClock clock;
  HeadlessBackend small(clock, 80, 25), tall(clock, 80, 50);
  Toolkit a(small, clock), b(tall, clock);
  try {
    a.setScreenRows(43);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 5);
  }
  EXPECT_EQ(a.screenRows(), 25);
  b.setScreenRows(43);
  EXPECT_EQ(b.screenRows(), 43);
  b.setScreenRows(50);
  b.refresh();
  EXPECT_EQ(tall.screenText().size(), 50u);
  // The terminal has 50 rows, so room is not the only test: a count of 30 is refused even here,
  // while 43 and 50 are taken.
  EXPECT_THROW(b.setScreenRows(30), RuntimeError);
  EXPECT_EQ(b.screenCols(), 80);
}

TEST_F(HeadlessTest, DesktopFillPrintedTextAndClearing) {
  tk.printAt(12, 30, "Loading...");
  tk.refresh();
  // printAt counts rows and columns from 1 and rowText counts from 0, so row 12, column 30 is read
  // back at row 11, offset 29.
  EXPECT_EQ(screen.rowText(11).substr(29, 10), "Loading...");
  tk.setDesktop(176, kWhite, kBlue);
  tk.refresh();
  std::string shade;
  for (int i = 0; i < 80; ++i) shade += "░";
  EXPECT_EQ(screen.rowText(11), shade);  // the fill covers the loading message
  EXPECT_EQ(screen.cellAt(0, 0), (Cell{176, kWhite, kBlue}));
  tk.printAt(1, 1, "x");
  tk.clearScreen();
  tk.refresh();
  // clearScreen takes away the "x" printed on this cell but keeps the desktop fill, which shows
  // through again.
  EXPECT_EQ(screen.cellAt(0, 0).ch, 176);
}

TEST_F(HeadlessTest, BrightBackgroundsNeedSetting15) {
  Form f(tk, "F");
  makeForm(f);
  f.backColor = kBrightBlue;
  f.show();
  tk.refresh();
  // Until setting 15 is on, a bright background is drawn as its dark counterpart. The form's own
  // backColor is not changed, so the next refresh can show the bright one.
  EXPECT_EQ(screen.cellAt(5, 5).bg, kBlue);
  tk.setColorSetting(15, 1);
  tk.refresh();
  EXPECT_EQ(screen.cellAt(5, 5).bg, kBrightBlue);
}

TEST_F(HeadlessTest, ToneBeepAndClipboardReachTheBackend) {
  tk.tone(500, 2);
  tk.beep();
  // A tone of frequency 0 rings nothing: the three calls make two bells.
  tk.tone(0, 2);
  EXPECT_EQ(screen.bells(), 2);
  tk.setClipboardText("copied");
  EXPECT_EQ(tk.clipboardText(), "copied");
  EXPECT_EQ(screen.clipboard(), "copied");
}

TEST_F(HeadlessTest, TheCursorStandsAtTheCaretOfTheFocusedBox) {
  Form f(tk, "F");
  makeForm(f);
  auto& box = f.add<TextBox>("Box", 3, 4, 1, 10);
  f.add<Label>("L", 0, 0, 1, 5);
  f.show();
  box.setText("abc");
  box.setSelStart(2);
  tk.refresh();
  EXPECT_TRUE(screen.cursor().visible);
  EXPECT_EQ(screen.cursor().col, 2 + 4 + 2);
  EXPECT_EQ(screen.cursor().row, 2 + 3);
  // A frame shown over the box hides the cursor with it.
  auto& cover = f.add<Frame>("Cover", 2, 0, 4, 30);
  // Cover takes rows 2 to 5 and columns 0 to 29 of the form, and the box lies at row 3, columns 4
  // to 13, so its caret is wholly covered.
  tk.refresh();
  EXPECT_FALSE(screen.cursor().visible);
  cover.visible = false;
  tk.refresh();
  EXPECT_TRUE(screen.cursor().visible);
}

}  // namespace
}  // namespace quorvex::ui
