// Menus: the bar, its titles and items by keyboard and mouse, and the access
// key letters they mark.
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

// ---- Menus ----------------------------------------------------------------------

class MenuTest : public HeadlessTest {
 protected:
  // The form has no border and covers the whole 80 by 25 screen, so its menu bar is screen row 0
  // and the tests can use plain screen positions.
  MenuTest() {
    makeForm(form);
    form.border = Border::kNone;
    form.top = form.left = 0;
    form.width = 80;
    form.height = 25;
    MenuTitle report{"MnuReportTopBar", "Rep&ort  ", true, true, {}, {}};
    report.items = {
        item("MnuPrintReport", "&Print Report", 'P'),
        sep("MnuReportSep2"),
        item("MnuUtilitieProjCost", "&Monthly Collection Tables", 'M'),
        sep("MnuReportSep1"),
        item("MnuQuit", "E&xit", 'X'),
    };
    MenuTitle data{"MnuDataBaseTopBar", "&Data Base  ", true, true, {}, {}};
    data.items = {item("MnuFirstRecord", "F&irst Record", 0),
                  item("MnuLastRecord", "&Last  Record", 0)};
    // The titles go in as copies of these locals. To change an item later, a test has to go
    // through form.menu.item(), as a change to the local would not reach the form.
    form.menu.titles = {report, data};
    form.add<TextBox>("Field", 2, 2, 1, 10);
  }
  MenuItem item(const std::string& name, const std::string& caption, char shortcut) {
    MenuItem i;
    i.name = name;
    i.caption = caption;
    i.shortcut = shortcut;
    // The name is captured by value: the parameter refers to a temporary string that is gone long
    // before the item is picked.
    i.onClick = [this, name] { picked += name + ";"; };
    return i;
  }
  // A separator gets no click handler, so it can never add to picked.
  static MenuItem sep(const std::string& name) {
    MenuItem i;
    i.name = name;
    i.separator = true;
    return i;
  }
  Form form{tk, "Vemo"};
  std::string picked;
};

TEST_F(MenuTest, TheBarIsTheFirstRowAndControlsStandBelowIt) {
  form.show();
  tk.refresh();
  // The '&' is not drawn, and the blanks that end each caption are kept as spacing, which puts
  // "Data Base" at column 11.
  EXPECT_EQ(screen.rowText(0).substr(0, 26), " Report    Data Base      ");
  // The bar takes one of the 25 rows, so the inner area starts at row 1 and is 24 rows high. The
  // field's top of 2 counts from there, which gives screen row 3.
  EXPECT_EQ(form.innerRect(), (Rect{0, 1, 80, 24}));
  EXPECT_EQ(form.children()[0]->screenRect().row, 3);
}

// The access key letters on the screen: "row:letter" for each marked cell.
std::vector<std::string> MarkedLetters(const HeadlessBackend& screen) {
  // Cells are read row by row from left to right, so the expected lists must be in that order,
  // with a menu letter before a label's letter on the same row.
  std::vector<std::string> out;
  for (int r = 0; r < screen.screen().rows(); ++r)
    for (int c = 0; c < screen.screen().cols(); ++c)
      if (screen.cellAt(c, r).accessKey)
        out.push_back(std::to_string(r) + ":" + static_cast<char>(screen.cellAt(c, r).ch));
  return out;
}

// Menu titles and items, labels and buttons mark their access key letter
// (and nothing else) whatever the display, so that a monochrome terminal,
// which cannot show the highlight colour, still shows which letter it is.
TEST(AccessKeyMarks, OnMenusLabelsAndButtonsInColourAndMonochrome) {
  // Colour is fixed when the backend is built, so each pass makes its own clock, screen, toolkit
  // and form instead of using the fixture's.
  for (bool colour : {true, false}) {
    ManualClock clock;
    HeadlessBackend screen(clock, 80, 25, colour);
    Toolkit tk(screen, clock);
    Form form(tk, "F");
    form.border = Border::kNone;
    form.width = 80;
    form.height = 25;
    MenuTitle report{"Report", "Rep&ort  ", true, true, {}, {}};
    MenuItem print, off;
    print.name = "Print";
    print.caption = "&Print Report";
    off.name = "Off";
    off.caption = "&Gone";
    off.enabled = false;
    report.items = {print, off};
    form.menu.titles = {report};
    // Right of where the menu's list drops.
    form.add<Label>("Label", 1, 30, 1, 20).caption = "Begin &Balance:";
    form.add<TextBox>("Field", 1, 52, 1, 10);
    form.add<CommandButton>("Update", 3, 30, 2, 10).caption = "&Update";
    CommandButton& del = form.add<CommandButton>("Delete", 3, 42, 2, 10);
    del.caption = "&Delete";
    del.enabled = false;
    // The caption of a button three rows high is on its middle row: top 6, one row for the bar and
    // one more for the frame put the 'x' on screen row 8.
    form.add<CommandButton>("Boxed", 6, 30, 3, 10).caption = "E&xit";
    std::vector<std::string> closed, open;
    form.show();
    // Both states are recorded inside the script, the first before Alt+O drops the list and the
    // second while it is open.
    screen.call([&] { closed = MarkedLetters(screen); }).key('O', shift::kAlt).call([&] {
      open = MarkedLetters(screen);
    });
    tk.run();
    // Disabled captions show no access key.
    EXPECT_EQ(closed, (std::vector<std::string>{"0:o", "2:B", "4:U", "8:x"})) << colour;
    // The open list adds just "2:P". The disabled item below it has no mark, like the disabled
    // Delete button on row 4.
    EXPECT_EQ(open, (std::vector<std::string>{"0:o", "2:P", "2:B", "4:U", "8:x"})) << colour;
  }
}

TEST_F(MenuTest, F10OpensTheBarAndArrowsAndEnterPickSkippingSeparators) {
  form.show();
  screen.key(key::kF10).key(key::kEnter).call([this] {
    // Five entries and two border lines make 7 rows. The width fits the longest entry: 25
    // characters of caption, 2 blanks, 6 for "Ctrl+M", a blank at each side and the two borders
    // are 37.
    EXPECT_EQ(region(0, 1, 37, 7), (std::vector<std::string>{
                                       "┌───────────────────────────────────┐",
                                       "│ Print Report               Ctrl+P │",
                                       "├───────────────────────────────────┤",
                                       "│ Monthly Collection Tables  Ctrl+M │",
                                       "├───────────────────────────────────┤",
                                       "│ Exit                       Ctrl+X │",
                                       "└───────────────────────────────────┘",
                                   }));
  });
  // The list opens on Print Report. One Down passes over the separator to the Monthly entry, and
  // Enter picks that.
  screen.key(key::kDown).key(key::kEnter);
  tk.run();
  EXPECT_EQ(picked, "MnuUtilitieProjCost;");
}

TEST_F(MenuTest, AltLetterOpensATitleAndALetterPicksAnItem) {
  form.menu.item("MnuFirstRecord").enabled = false;
  form.show();
  screen.key('D', shift::kAlt, 'd').key(key::kEnter);  // the disabled first item is skipped
  // In an open list the letter alone picks its item, with no Enter.
  screen.key('O', shift::kAlt, 'o').key('X', 0, 'x');
  // Alt by itself enters the bar. The arrows then move and open a list, and Esc leaves it, so this
  // line adds nothing to picked.
  screen.key(key::kAlt).key(key::kRight).key(key::kDown).key(key::kEscape, 0, 27);
  tk.run();
  EXPECT_EQ(picked, "MnuLastRecord;MnuQuit;");
}

TEST_F(MenuTest, CtrlShortcutsWorkWheneverTheFormIsActive) {
  form.show();
  // Control characters are the letter's code less 64, so Ctrl+M arrives as 13, the same character
  // as Enter. It still has to pick the menu item.
  screen.type("ab").key('P', shift::kCtrl, 16).key('M', shift::kCtrl, 13);
  // This runs before tk.run() plays the script. Ctrl+X then finds its item disabled and picks
  // nothing, while the other two shortcuts are unaffected.
  form.menu.item("MnuQuit").enabled = false;
  screen.key('X', shift::kCtrl, 24);
  tk.run();
  EXPECT_EQ(picked, "MnuPrintReport;MnuUtilitieProjCost;");
}

TEST_F(MenuTest, F10ClosesAnOpenComboList) {
  // The combo list would open over the rows the Report list takes.
  auto& combo = form.add<ComboBox>("Combo", 2, 0, 1, 30);
  for (const char* i : {"alpha", "beta", "gamma", "delta"}) combo.addItem(i);
  form.show();
  // F4 drops the combo list and F10 moves to the bar. Enter must then open the Report list rather
  // than choose a combo entry.
  screen.call([&] { combo.setFocus(); }).key(key::kF4).key(key::kF10).key(key::kEnter, 0, '\r');
  screen.call([&] {
    EXPECT_FALSE(combo.droppedDown());
    EXPECT_TRUE(screen.shows("│ Monthly Collection Tables  Ctrl+M │"));
    EXPECT_FALSE(screen.shows("gamma"));
  });
  tk.run();
}

TEST_F(MenuTest, MouseOnTitlesAndItems) {
  form.show();
  // The dropped list has its border on row 1, so its items start on row 2 and the second one is on
  // row 3. Column 60 is beyond the 37 columns of the Report list.
  screen
      .click(12, 0)  // "Data Base"
      .call([this] { EXPECT_TRUE(screen.shows("First Record")); })
      .click(14, 3)  // "Last  Record", the list's second row
      .click(3, 0)
      .click(60, 10)  // open, then a click outside closes
      .call([this] { EXPECT_FALSE(screen.shows("Print Report")); });
  tk.run();
  // Closing the Report list by a click outside it picks nothing.
  EXPECT_EQ(picked, "MnuLastRecord;");
}

}  // namespace
}  // namespace quorvex::ui
