// The main form as the design draws it: texts, frames, colours, the receipt
// grid, the form's properties and menus, the tab order.
#include "accountbook/vemo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "accountbook/program_run.h"

namespace quorvex {
namespace {

using testing::ProgramRun;

// One text expected on the screen. The length of `text` also sets how many cells are read, so
// leading blanks count and nothing after the text is compared.
struct TextAt {
  const char* what;
  int col, row;  // screen cell (row 0 is the menu bar)
  std::string text;
};

TEST(VemoLayoutTest, ScreenShowsTheDesignAfterStartUp) {
  ProgramRun r;
  std::vector<std::string> seen;
  // Rows 8 to 19 are the twelve receipt rows. Label2 counts 1 to 12 down them, so its last number
  // stands on row 8 + 11 = 19; Label10 goes on with 13 and Label11 ends with 36.
  std::vector<TextAt> cases = {
      {"Label1", 1, 2, "Begin Balance:"},
      {"Label4", 1, 3, "Interest Rate:"},
      {"Label3", 1, 4, "Starting Date:"},
      {"ShowTheIndex", 1, 5, "Indexed on creditor name"},
      {"Label20", 31, 2, "Name:"},
      {"Label21", 31, 3, "Addr:"},
      {"Label22", 31, 4, "City:"},
      {"Label23", 54, 4, "State:"},
      {"Label24", 66, 4, "Zip:"},
      {"LblCheck", 31, 5, "Records:  1"},
      // Right-aligned in its 19 cells (columns 58 to 76).
      {"DateLabel", 58, 5, "      March 5, 2024"},
      {"Label2 first row", 2, 8, " 1"},
      {"Label2 last row", 2, 19, "12"},
      {"Label10 first row", 29, 8, "13"},
      {"Label11 last row", 54, 19, "36"},
  };
  // Enter closes the About box; only then is the main form on the screen. The cells are read
  // inside the script, while the form is up, and compared once the run is over.
  r.backend.key(key::kEnter).call([&] {
    for (const TextAt& c : cases)
      seen.push_back(r.at(c.col, c.row, static_cast<int>(c.text.size())));
  });
  EXPECT_EQ(r.run(), 0);
  // If the scripted call never ran, `seen` is empty and the loop below would index past its end,
  // so the test has to stop here.
  ASSERT_EQ(seen.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(seen[i], cases[i].text) << cases[i].what;
}

TEST(VemoLayoutTest, FramesRuleButtonsAndMenuBar) {
  ProgramRun r;
  std::string menuRow, creditorTop, gridTop, rule, buttons, debtor;
  std::vector<Cell> ruleCells;
  r.backend.key(key::kEnter).call([&] {
    menuRow = r.backend.rowText(0);
    creditorTop = r.at(29, 1, 50);
    gridTop = r.at(1, 7, 78);
    rule = r.at(2, 20, 76);
    // Columns 2 to 77 are the same 76 cells as in `rule`, read once more one by one because the
    // text carries neither character codes nor colours.
    for (int c = 2; c < 78; ++c) ruleCells.push_back(r.backend.cellAt(c, 20));
    buttons = r.backend.regionText({0, 23, 80, 2});
    debtor = r.at(29, 7, 50);
  });
  r.run();
  // Only the presence of the titles is tested here; their exact captions, trailing blanks
  // included, are compared in FormPropertiesMenusAndShortcuts.
  EXPECT_NE(menuRow.find("Report"), std::string::npos) << menuRow;
  EXPECT_NE(menuRow.find("Data Base"), std::string::npos) << menuRow;
  EXPECT_NE(menuRow.find("Help"), std::string::npos) << menuRow;
  EXPECT_NE(creditorTop.find("Creditor Information"), std::string::npos) << creditorTop;
  EXPECT_NE(gridTop.find("#   Receipt     Date         Receipt     Date         Receipt     Date"),
            std::string::npos)
      << gridTop;
  // The debtor frame is hidden at start.
  EXPECT_EQ(debtor.find("Debtor Information"), std::string::npos);

  std::string expectedRule;
  // The line character takes several bytes in UTF-8, so the string is built by appending; the
  // count constructor of std::string repeats a single char only.
  for (int i = 0; i < 76; ++i) expectedRule += "─";
  EXPECT_EQ(rule, expectedRule);
  ASSERT_EQ(ruleCells.size(), 76u);
  for (const Cell& c : ruleCells) {
    // The cell holds the character's code, 196, which the text functions give back as the line
    // character compared above.
    EXPECT_EQ(c.ch, 196);
    EXPECT_EQ(c.fg, kBlue);
    EXPECT_EQ(c.bg, kCyan);
  }

  // A button's caption and the columns it takes on the two button rows.
  struct ButtonCase {
    const char* caption;
    int left, width;
  };
  // The buttons fill the 80 columns without a gap: each `left` is the previous left plus width,
  // from 0 + 9 = 9 up to 72 + 8 = 80. Changing one width moves all the buttons to its right.
  for (const ButtonCase& b :
       {ButtonCase{"New Rec", 0, 9}, ButtonCase{"Update", 9, 8}, ButtonCase{"Delete", 17, 8},
        ButtonCase{"Prev", 25, 8}, ButtonCase{"Next", 33, 8}, ButtonCase{"Find", 41, 8},
        ButtonCase{"Calc", 49, 8}, ButtonCase{"Cldr", 57, 7}, ButtonCase{"Info", 64, 8},
        ButtonCase{"Exit", 72, 8}}) {
    // Rows 23 and 24. This is read after run() has returned, so it relies on the backend still
    // holding the last screen.
    const Rect cell{b.left, 23, b.width, 2};
    const std::string text = r.backend.regionText(cell);
    EXPECT_NE(text.find(b.caption), std::string::npos) << b.caption << " in [" << text << "]";
  }
}

TEST(VemoLayoutTest, ColoursOfLabelsFieldsAndStatus) {
  ProgramRun r;
  Cell label, index, status, payment, form;
  r.backend.key(key::kEnter).call([&] {
    label = r.backend.cellAt(1, 2);    // "B" of Begin Balance
    index = r.backend.cellAt(1, 5);    // "I" of Indexed on
    status = r.backend.cellAt(31, 5);  // "R" of Records
    // The cell's place is asked of the control, so this colour check does not break when the grid
    // moves; ReceiptCellsStandInTheirGroupAndRow checks the place itself.
    const Rect cell = r.v().Payment[0].screenRect();
    payment = r.backend.cellAt(cell.col, cell.row);
    form = r.backend.cellAt(0, 12);  // left edge of the form beside the grid frame
  });
  r.run();
  EXPECT_EQ(label.ch, 'B');
  EXPECT_EQ(label.fg, kBrightWhite);
  EXPECT_EQ(label.bg, kCyan);
  EXPECT_EQ(index.fg, kBlue);
  EXPECT_EQ(status.fg, kBlue);
  EXPECT_EQ(payment.bg, kCyan);
  EXPECT_EQ(form.bg, kCyan);
}

// Receipt i stands in row i mod 12 of column group i div 12.
TEST(VemoLayoutTest, ReceiptCellsStandInTheirGroupAndRow) {
  ProgramRun r;
  // A receipt's index and where its three cells are expected to start.
  struct CellCase {
    int slot;
    int paymentCol, ckNumCol, dateCol, row;  // screen cells
  };
  // Frame1's inner area starts at screen column 2, row 8.
  const CellCase cases[] = {{0, 5, 15, 17, 8},    {11, 5, 15, 17, 19}, {12, 31, 40, 42, 8},
                            {23, 31, 40, 42, 19}, {24, 56, 65, 67, 8}, {35, 56, 65, 67, 19}};
  // The cases are the first and last receipt of each group. Receipt 23 has 23 div 12 = 1 and 23
  // mod 12 = 11, so it stands in the second group on row 8 + 11 = 19.
  for (const CellCase& c : cases) {
    EXPECT_EQ(r.v().Payment[c.slot].screenRect(), (Rect{c.paymentCol, c.row, 9, 1})) << c.slot;
    // The reference cell overlaps the date cell: in the first group it covers columns 15 to 24 and
    // the date 17 to 27. It therefore starts hidden, as checked below; showing it covers part of
    // the date's place.
    EXPECT_EQ(r.v().CkNum[c.slot].screenRect(), (Rect{c.ckNumCol, c.row, 10, 1})) << c.slot;
    EXPECT_EQ(r.v().Date[c.slot].screenRect(), (Rect{c.dateCol, c.row, 11, 1})) << c.slot;
    EXPECT_FALSE(r.v().CkNum[c.slot].visible) << c.slot;
    EXPECT_TRUE(r.v().Payment[c.slot].visible) << c.slot;
    EXPECT_EQ(r.v().CkNum[c.slot].backColor, kMagenta);
    EXPECT_EQ(r.v().CkNum[c.slot].foreColor, kBrightWhite);
    EXPECT_EQ(r.v().Date[c.slot].foreColor, kBlack);
  }
  // Three groups of twelve rows, one cell of each kind per receipt.
  EXPECT_EQ(r.v().Payment.count(), 36);
  EXPECT_EQ(r.v().Date.count(), 36);
  EXPECT_EQ(r.v().CkNum.count(), 36);
}

// A cell is told by the array it belongs to, not by its number alone.
TEST(VemoLayoutTest, SlotOfFindsACellOnlyInItsOwnArray) {
  ProgramRun r;
  Vemo& v = r.v();
  // An array to search, the control looked for, and the index expected, or -1 when the control is
  // not a cell of that array.
  struct SlotCase {
    const ui::ControlArray<ui::TextBox>* cells;
    const ui::Control* control;
    int slot;
  };
  // Date[3] and CkNum[3] have an index that is valid in the other arrays too, so a lookup by
  // number alone would wrongly return 3. A control outside the arrays and a null pointer must give
  // -1 as well.
  for (const SlotCase& c :
       {SlotCase{&v.Payment, &v.Payment[0], 0}, SlotCase{&v.Date, &v.Date[35], 35},
        SlotCase{&v.CkNum, &v.CkNum[12], 12}, SlotCase{&v.Payment, &v.Date[3], -1},
        SlotCase{&v.Date, &v.CkNum[3], -1}, SlotCase{&v.Payment, v.CusName, -1},
        SlotCase{&v.Payment, nullptr, -1}})
    EXPECT_EQ(SlotOf(*c.cells, c.control), c.slot)
        << c.cells->name() << " " << (c.control ? c.control->name() : "none");
}

// Nothing is run here: the form is examined as built, before a start has shown an account in it.
TEST(VemoLayoutTest, FormPropertiesMenusAndShortcuts) {
  ProgramRun r;
  const ui::Form& f = r.v().form;
  EXPECT_EQ(f.caption, "Quorvex 2.0");
  EXPECT_EQ(f.width, 80);
  EXPECT_EQ(f.height, 25);
  EXPECT_EQ(f.border, ui::Border::kNone);
  EXPECT_FALSE(f.controlBox);
  EXPECT_TRUE(f.maxButton);
  EXPECT_FALSE(f.minButton);
  EXPECT_EQ(f.backColor, kCyan);
  EXPECT_EQ(f.foreColor, kBrightWhite);
  // Enter and Escape are tied to these two buttons. CmdEnter does its part without being seen, as
  // the check of `visible` below shows.
  EXPECT_EQ(f.defaultButton, r.v().CmdEnter);
  EXPECT_EQ(f.cancelButton, r.v().Command1);
  EXPECT_FALSE(r.v().CmdEnter->visible);
  EXPECT_EQ(r.v().Timer1->interval, 60000);
  EXPECT_TRUE(r.v().Timer1->enabled);
  // The design captions of the totals (a shown account puts its own there).
  EXPECT_EQ(r.v().CurrentBal->caption, "Balance:");
  EXPECT_EQ(r.v().Interest->caption, "Interest:");
  EXPECT_EQ(r.v().Principal->caption, "Principal:");
  // The three totals share columns 2 to 77 without a gap: 2 + 25 = 27, 27 + 26 = 53, 53 + 25 = 78.
  // That is the same span as the rule above them.
  EXPECT_EQ(r.v().CurrentBal->screenRect(), (Rect{2, 21, 25, 1}));
  EXPECT_EQ(r.v().Interest->screenRect(), (Rect{27, 21, 26, 1}));
  EXPECT_EQ(r.v().Principal->screenRect(), (Rect{53, 21, 25, 1}));
  EXPECT_TRUE(r.v().DebtorNotes->multiLine);
  EXPECT_EQ(r.v().DebtorNotes->scrollBars, ui::ScrollBars::kVertical);
  EXPECT_EQ(r.v().DebtorNotes->border, ui::Border::kSingle);

  // The form keeps each item where the menu bar holds it under its name.
  struct ItemCase {
    const char* name;
    const char* caption;
    char shortcut;
    // A pointer to a member of Vemo that is itself a MenuItem pointer; it lets the table name the
    // form's field to compare with the item found by name.
    ui::MenuItem* Vemo::*member;
  };
  for (const ItemCase& c :
       {ItemCase{"MnuPrintReport", "&Print Report", 'P', &Vemo::MnuPrintReport},
        ItemCase{"MnuUtilitieProjCost", "&Monthly Collection Tables", 'M',
                 &Vemo::MnuUtilitieProjCost},
        ItemCase{"MnuQuit", "E&xit", 'X', &Vemo::MnuQuit},
        ItemCase{"MenuIndexCreditorName", "Index on &Creditor Name", 0,
                 &Vemo::MenuIndexCreditorName},
        ItemCase{"MenuIndexDebtorName", "Index on &Debtor Name", 0, &Vemo::MenuIndexDebtorName},
        ItemCase{"MnuDataBaseFind", "&Find  Record", 'F', &Vemo::MnuDataBaseFind},
        ItemCase{"MnuFirstRecord", "F&irst Record", 0, &Vemo::MnuFirstRecord},
        ItemCase{"MnuLastRecord", "&Last  Record", 0, &Vemo::MnuLastRecord},
        ItemCase{"MnuHelpContents", "&Contents", 'C', &Vemo::MnuHelpContents},
        ItemCase{"MnuHelpSearch", "&Search", 'S', &Vemo::MnuHelpSearch},
        ItemCase{"MnuHelpKeyboard", "&Navigational Keys ", 0, &Vemo::MnuHelpKeyboard},
        ItemCase{"MunHelpUsingHelp", "&Using Help", 0, &Vemo::MunHelpUsingHelp},
        ItemCase{"MnuHelpAbout", "&About", 0, &Vemo::MnuHelpAbout}}) {
    ui::MenuItem& item = r.v().form.menu.item(c.name);
    EXPECT_EQ(item.caption, c.caption) << c.name;
    // A shortcut of 0 means the item has none.
    EXPECT_EQ(item.shortcut, c.shortcut) << c.name;
    EXPECT_FALSE(item.separator) << c.name;
    // Addresses are compared, not contents: the form's pointer must lead to the very item the menu
    // bar holds, or a change made through it would not reach the menu.
    EXPECT_EQ(r.v().*c.member, &item) << c.name;
  }
  EXPECT_EQ(r.v().form.menu.title("MnuReportTopBar").caption, "Rep&ort  ");
  EXPECT_EQ(r.v().form.menu.title("MnuDataBaseTopBar").caption, "&Data Base  ");
  EXPECT_EQ(r.v().form.menu.title("MnuHelpTopBar").caption, "&Help  ");
  EXPECT_TRUE(r.v().form.menu.item("MnuReportSep2").separator);
  EXPECT_TRUE(r.v().form.menu.item("MnuHelpBar2").separator);
}

// The order Tab visits the fields in, and the labels whose access keys lead
// to the next field.
TEST(VemoLayoutTest, TabOrderRunsThroughTheGridThenDebtorThenCreditor) {
  ProgramRun r;
  Vemo& v = r.v();
  // Built in the expected order, so that a control's place in this list is its expected tabIndex.
  // The labels are listed too because they take up indexes of their own.
  std::vector<const ui::Control*> expected = {v.Label1, v.StartBalance, v.InterestRate,
                                              v.StartDate};
  const ui::Label* rowLabels[3] = {v.Label2, v.Label10, v.Label11};
  for (int i = 0; i < kReceiptSlots; ++i) {
    // The label of each group comes just before the group's first cell, at receipts 0, 12 and 24.
    // With four controls ahead, Label2 has index 4, Payment[0] 5, and after 36 cells Label10 has
    // 41 and Payment[12] 42.
    if (i % 12 == 0) expected.push_back(rowLabels[i / 12]);
    expected.push_back(&v.Payment[i]);
    expected.push_back(&v.CkNum[i]);
    expected.push_back(&v.Date[i]);
  }
  for (const ui::Control* c : std::initializer_list<const ui::Control*>{
           v.Label8, v.DebtorName, v.DebtorAddr, v.DebtorCity, v.DebtorState, v.DebtorZip,
           v.DebtorNotes, v.Label20, v.CusName, v.Addr, v.City, v.State, v.Zip})
    expected.push_back(c);
  // The list holds 4 + 3 + 108 + 13 = 128 controls, so the indexes must run from 0 to 127 with no
  // gap and no duplicate. Adding a field to the form means adding it here at the same place.
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(expected[i]->tabIndex, static_cast<int>(i)) << expected[i]->name() << " " << i;
  // Nothing else stands between them, and no button is a tab stop.
  for (const ui::CommandButton* b :
       {v.CmdCreate, v.CmdUpdate, v.CmdDelete, v.CmdPrev, v.CmdNext, v.CmdFind, v.CmdCalc,
        v.CmdCalendar, v.CmdInfo, v.Command1, v.CmdEnter}) {
    // Both checks are needed: the first keeps Tab from stopping at a button, the second keeps the
    // buttons' indexes, 128 and up, out of the fields' range.
    EXPECT_FALSE(b->tabStop) << b->name();
    EXPECT_GE(b->tabIndex, static_cast<int>(expected.size())) << b->name();
  }
}

// Zip is the last field in the order. Tab from there passes over the buttons, which are no tab
// stops, and over Label1, and lands on StartBalance; Shift+Tab must go the same way back.
TEST(VemoLayoutTest, TabWrapsFromZipToStartBalanceAndBack) {
  ProgramRun r;
  const ui::Control *afterTab = nullptr, *afterBackTab = nullptr;
  // The focus is set in a scripted call because the form is not shown until Enter has closed the
  // About box.
  r.backend.key(key::kEnter)
      .call([&] { r.v().Zip->setFocus(); })
      .key(key::kTab)
      .call([&] { afterTab = r.tk.activeControl(); })
      .key(key::kTab, shift::kShift)
      .call([&] { afterBackTab = r.tk.activeControl(); });
  r.run();
  EXPECT_EQ(afterTab, r.v().StartBalance);
  EXPECT_EQ(afterBackTab, r.v().Zip);
}

}  // namespace
}  // namespace quorvex
