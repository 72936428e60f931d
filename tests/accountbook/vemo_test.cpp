#include "accountbook/vemo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "accountbook/program.h"
#include "book/account_database.h"
#include "book/filled_record.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "support/help_file.h"
#include "support/test_files.h"

namespace quorvex {
namespace {

using testing::FreshDir;
using testing::ReadFile;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A headless run of the whole program in a folder of its own.
struct ProgramRun {
  explicit ProgramRun(std::string tail = {}, int rows = 25, fs::path folder = {})
      : backend(clock, 80, rows),
        tk(backend, clock),
        dir(folder.empty() ? FreshDir("vemo") : folder) {
    clock.setLocal(std::chrono::local_days{std::chrono::year{2024} / 3 / 5} + 10h);
    testing::WriteHelpFile(dir);
    p = std::make_unique<Program>(tk, std::move(tail), dir);
  }
  int run() { return RunProgram(*p); }
  Vemo& v() { return p->vemo; }
  // The text of `width` cells from a screen cell.
  std::string at(int col, int row, int width) const {
    return backend.regionText({col, row, width, 1});
  }
  bool cursorIn(const ui::Control& c) const {
    const CursorState cur = backend.cursor();
    return cur.visible && c.screenRect().contains(cur.col, cur.row);
  }

  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  fs::path dir;
  std::unique_ptr<Program> p;
};

// ---- Layout ------------------------------------------------------------------

struct TextAt {
  const char* what;
  int col, row;  // screen cell (row 0 is the menu bar)
  std::string text;
};

TEST(VemoLayoutTest, ScreenShowsTheDesignAfterStartUp) {
  ProgramRun r;
  std::vector<std::string> seen;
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
  r.backend.key(key::kEnter).call([&] {
    for (const TextAt& c : cases)
      seen.push_back(r.at(c.col, c.row, static_cast<int>(c.text.size())));
  });
  EXPECT_EQ(r.run(), 0);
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
    for (int c = 2; c < 78; ++c) ruleCells.push_back(r.backend.cellAt(c, 20));
    buttons = r.backend.regionText({0, 23, 80, 2});
    debtor = r.at(29, 7, 50);
  });
  r.run();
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
  for (int i = 0; i < 76; ++i) expectedRule += "─";
  EXPECT_EQ(rule, expectedRule);
  ASSERT_EQ(ruleCells.size(), 76u);
  for (const Cell& c : ruleCells) {
    EXPECT_EQ(c.ch, 196);
    EXPECT_EQ(c.fg, kBlue);
    EXPECT_EQ(c.bg, kCyan);
  }

  struct ButtonCase {
    const char* caption;
    int left, width;
  };
  for (const ButtonCase& b :
       {ButtonCase{"New Rec", 0, 9}, ButtonCase{"Update", 9, 8}, ButtonCase{"Delete", 17, 8},
        ButtonCase{"Prev", 25, 8}, ButtonCase{"Next", 33, 8}, ButtonCase{"Find", 41, 8},
        ButtonCase{"Calc", 49, 8}, ButtonCase{"Cldr", 57, 7}, ButtonCase{"Info", 64, 8},
        ButtonCase{"Exit", 72, 8}}) {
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
  struct CellCase {
    int slot;
    int paymentCol, ckNumCol, dateCol, row;  // screen cells
  };
  // Frame1's inner area starts at screen column 2, row 8.
  const CellCase cases[] = {{0, 5, 15, 17, 8},    {11, 5, 15, 17, 19}, {12, 31, 40, 42, 8},
                            {23, 31, 40, 42, 19}, {24, 56, 65, 67, 8}, {35, 56, 65, 67, 19}};
  for (const CellCase& c : cases) {
    EXPECT_EQ(r.v().Payment[c.slot].screenRect(), (Rect{c.paymentCol, c.row, 9, 1})) << c.slot;
    EXPECT_EQ(r.v().CkNum[c.slot].screenRect(), (Rect{c.ckNumCol, c.row, 10, 1})) << c.slot;
    EXPECT_EQ(r.v().Date[c.slot].screenRect(), (Rect{c.dateCol, c.row, 11, 1})) << c.slot;
    EXPECT_FALSE(r.v().CkNum[c.slot].visible) << c.slot;
    EXPECT_TRUE(r.v().Payment[c.slot].visible) << c.slot;
    EXPECT_EQ(r.v().CkNum[c.slot].backColor, kMagenta);
    EXPECT_EQ(r.v().CkNum[c.slot].foreColor, kBrightWhite);
    EXPECT_EQ(r.v().Date[c.slot].foreColor, kBlack);
  }
  EXPECT_EQ(r.v().Payment.count(), 36);
  EXPECT_EQ(r.v().Date.count(), 36);
  EXPECT_EQ(r.v().CkNum.count(), 36);
}

// A cell is told by the array it belongs to, not by its number alone.
TEST(VemoLayoutTest, SlotOfFindsACellOnlyInItsOwnArray) {
  ProgramRun r;
  Vemo& v = r.v();
  struct SlotCase {
    const ui::ControlArray<ui::TextBox>* cells;
    const ui::Control* control;
    int slot;
  };
  for (const SlotCase& c :
       {SlotCase{&v.Payment, &v.Payment[0], 0}, SlotCase{&v.Date, &v.Date[35], 35},
        SlotCase{&v.CkNum, &v.CkNum[12], 12}, SlotCase{&v.Payment, &v.Date[3], -1},
        SlotCase{&v.Date, &v.CkNum[3], -1}, SlotCase{&v.Payment, v.CusName, -1},
        SlotCase{&v.Payment, nullptr, -1}})
    EXPECT_EQ(SlotOf(*c.cells, c.control), c.slot)
        << c.cells->name() << " " << (c.control ? c.control->name() : "none");
}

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
  EXPECT_EQ(f.defaultButton, r.v().CmdEnter);
  EXPECT_EQ(f.cancelButton, r.v().Command1);
  EXPECT_FALSE(r.v().CmdEnter->visible);
  EXPECT_EQ(r.v().Timer1->interval, 60000);
  EXPECT_TRUE(r.v().Timer1->enabled);
  // The design captions of the totals (a shown account puts its own there).
  EXPECT_EQ(r.v().CurrentBal->caption, "Balance:");
  EXPECT_EQ(r.v().Interest->caption, "Interest:");
  EXPECT_EQ(r.v().Principal->caption, "Principal:");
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
    EXPECT_EQ(item.shortcut, c.shortcut) << c.name;
    EXPECT_FALSE(item.separator) << c.name;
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
  std::vector<const ui::Control*> expected = {v.Label1, v.StartBalance, v.InterestRate,
                                              v.StartDate};
  const ui::Label* rowLabels[3] = {v.Label2, v.Label10, v.Label11};
  for (int i = 0; i < kReceiptSlots; ++i) {
    if (i % 12 == 0) expected.push_back(rowLabels[i / 12]);
    expected.push_back(&v.Payment[i]);
    expected.push_back(&v.CkNum[i]);
    expected.push_back(&v.Date[i]);
  }
  for (const ui::Control* c : std::initializer_list<const ui::Control*>{
           v.Label8, v.DebtorName, v.DebtorAddr, v.DebtorCity, v.DebtorState, v.DebtorZip,
           v.DebtorNotes, v.Label20, v.CusName, v.Addr, v.City, v.State, v.Zip})
    expected.push_back(c);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(expected[i]->tabIndex, static_cast<int>(i)) << expected[i]->name() << " " << i;
  // Nothing else stands between them, and no button is a tab stop.
  for (const ui::CommandButton* b :
       {v.CmdCreate, v.CmdUpdate, v.CmdDelete, v.CmdPrev, v.CmdNext, v.CmdFind, v.CmdCalc,
        v.CmdCalendar, v.CmdInfo, v.Command1, v.CmdEnter}) {
    EXPECT_FALSE(b->tabStop) << b->name();
    EXPECT_GE(b->tabIndex, static_cast<int>(expected.size())) << b->name();
  }
}

TEST(VemoLayoutTest, TabWrapsFromZipToStartBalanceAndBack) {
  ProgramRun r;
  const ui::Control *afterTab = nullptr, *afterBackTab = nullptr;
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

// ---- A terminal smaller than the screen ---------------------------------------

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

// ---- Start-up ----------------------------------------------------------------

TEST(VemoStartUpTest, FirstStartShowsTheAboutBoxThenTheNewBook) {
  ProgramRun r;
  bool aboutShown = false, vemoBehind = true;
  int formLeft = -1, formTop = -1, formWidth = -1, formHeight = -1;
  std::string status;
  r.backend
      .call([&] {
        aboutShown = r.backend.shows("Quorvex Version 2.0");
        vemoBehind = r.backend.shows("Begin Balance:");
        const ui::Form& about = r.p->dialogs.cmnDlg->form;
        formLeft = about.left;
        formTop = about.top;
        formWidth = about.width;
        formHeight = about.height;
      })
      .key(key::kEnter)
      .call([&] { status = r.at(31, 5, 11); });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(aboutShown);
  // The About box comes during the Load, before the form is shown.
  EXPECT_FALSE(vemoBehind);
  EXPECT_EQ(formWidth, 45);
  EXPECT_EQ(formHeight, 14);
  EXPECT_EQ(formLeft, 17);
  EXPECT_EQ(formTop, 3);
  EXPECT_EQ(status, "Records:  1");
  EXPECT_TRUE(fs::exists(r.dir / "QUORVEX.MDB"));
  EXPECT_EQ(r.p->dialogs.cmnDlg, nullptr);
  EXPECT_FALSE(r.p->RecordChanged);
  EXPECT_FALSE(r.p->DateArrowMove);
}

TEST(VemoStartUpTest, SecondStartOpensTheSameBookAndShowsTheFirstAccount) {
  const fs::path dir = FreshDir("vemo");
  {
    // A book of two named accounts, made through the store.
    AccountBook book;
    OpenAccountDatabase(book, dir);
    book.table->moveFirst();
    book.table->retrieve(book.RecordBuffer.bytes());
    book.RecordBuffer.set(AccountColumn::CusName, "Zed Lumber");
    book.table->update(book.RecordBuffer.bytes());
    book.RecordBuffer.set(AccountColumn::CusName, "adams & sons");
    book.RecordBuffer.set(AccountColumn::City, "Lyon");
    book.RecordBuffer.set(AccountColumn::CurrentBal, "Balance $815.46");
    book.RecordBuffer.set(AccountColumn::Principal, "Principal $184.54");
    book.table->insert(book.RecordBuffer.bytes());
  }
  ProgramRun r({}, 25, dir);
  std::string status, name, city, balance, principal;
  r.backend.key(key::kEnter).call([&] {
    status = r.at(31, 5, 11);
    balance = r.at(2, 21, 25);
    principal = r.at(53, 21, 25);
    name = r.v().CusName->text();
    city = r.v().City->text();
  });
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(status, "Records:  2");
  // Shown with all its blanks, as stored.
  EXPECT_EQ(name, "adams & sons" + std::string(28, ' '));
  EXPECT_EQ(city, "Lyon" + std::string(26, ' '));
  // The totals captions as they were stored.
  EXPECT_EQ(balance, "Balance $815.46          ");
  EXPECT_EQ(principal, "Principal $184.54        ");
}

TEST(VemoStartUpTest, DamagedBookEndsWithTheErrorBoxBeforeTheAboutBox) {
  const fs::path dir = FreshDir("vemo");
  const std::string garbage = "garbage, not a database\n";
  { std::ofstream(dir / "QUORVEX.MDB", std::ios::binary) << garbage; }
  ProgramRun r({}, 25, dir);
  bool errorShown = false, titled = false, aboutShown = false;
  r.backend
      .call([&] {
        errorShown = r.backend.shows("Database needs repair        Error #  88");
        titled = r.backend.shows("Error");
        aboutShown = r.backend.shows("Quorvex Version 2.0");
      })
      .key(key::kEnter)
      .call([&] { aboutShown = aboutShown || r.backend.shows("Quorvex Version 2.0"); });
  EXPECT_NE(r.run(), 0);
  EXPECT_TRUE(errorShown);
  EXPECT_TRUE(titled);
  EXPECT_FALSE(aboutShown);
  EXPECT_FALSE(r.v().form.loaded());
  EXPECT_TRUE(r.tk.quitting());
  EXPECT_EQ(ReadFile(dir / "QUORVEX.MDB"), garbage);
  // The shell is told too, once the terminal is back.
  EXPECT_EQ(r.p->exitMessage,
            (dir / "QUORVEX.MDB").string() + ": Database needs repair (error 88)");
}

// The text inside a box's frame, its rows joined by one blank each.
std::string BoxText(const std::vector<std::string>& rows) {
  const std::string side = "\u2551";
  std::string out;
  for (const std::string& row : rows) {
    const std::size_t left = row.find(side), right = row.rfind(side);
    if (left == std::string::npos || right == left) continue;
    std::string inner = row.substr(left + side.size(), right - left - side.size());
    inner.erase(0, inner.find_first_not_of(' '));
    inner.erase(inner.find_last_not_of(' ') + 1);
    if (inner.empty()) continue;
    if (!out.empty()) out += ' ';
    out += inner;
  }
  return out;
}

TEST(VemoStartUpTest, ALockFileInTheWayIsNamedInTheBoxAndToTheShell) {
  // The lock file lies beside where the book really is: beside the book, or
  // in full in the folder a symlinked book leads to.
  for (const bool symlinked : {false, true}) {
    SCOPED_TRACE(symlinked ? "a symlinked book" : "the book itself");
    const fs::path base = FreshDir("vemo");
    const fs::path dir = base / "start";
    const fs::path real = base / "real";
    fs::create_directories(dir);
    fs::create_directories(real);
    const fs::path bookDir = symlinked ? real : dir;
    {
      AccountBook book;
      OpenAccountDatabase(book, bookDir);
    }
    if (symlinked) fs::create_symlink(real / "QUORVEX.MDB", dir / "QUORVEX.MDB");
    fs::create_directory(bookDir / "QUORVEX.MDB.lock");
    const std::string before = ReadFile(bookDir / "QUORVEX.MDB");
    ProgramRun r({}, 25, dir);
    bool errorShown = false, noteShown = false;
    r.backend
        .call([&] {
          errorShown = r.backend.shows("Path/File access error        Error #  75");
          // The box wraps the note where the name's length takes it.
          noteShown = BoxText(r.backend.screenText())
                          .find("the book's lock file, is not a file: move it out of the way.") !=
                      std::string::npos;
        })
        .key(key::kEnter);
    EXPECT_NE(r.run(), 0);
    EXPECT_TRUE(errorShown);
    EXPECT_TRUE(noteShown);
    const fs::path named =
        symlinked ? fs::canonical(real) / "QUORVEX.MDB.lock" : dir / "QUORVEX.MDB.lock";
    EXPECT_EQ(r.p->exitMessage, named.string() + ": Path/File access error (error 75)");
    EXPECT_EQ(ReadFile(bookDir / "QUORVEX.MDB"), before);
    EXPECT_TRUE(fs::is_directory(bookDir / "QUORVEX.MDB.lock"));
  }
}

TEST(VemoStartUpTest, BookThatCannotBeCreatedEndsWithTheErrorBox) {
  const fs::path dir = FreshDir("vemo") / "no such folder";
  ProgramRun r({}, 25, dir);
  bool errorShown = false;
  r.backend.call([&] { errorShown = r.backend.shows("Error #"); }).key(key::kEnter);
  EXPECT_NE(r.run(), 0);
  EXPECT_TRUE(errorShown);
  EXPECT_FALSE(fs::exists(dir / "QUORVEX.MDB"));
}

struct ModeCase {
  std::string tail;
  int terminalRows;
  int screenRows;
  int vemoTop;
};

class VemoScreenModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(VemoScreenModeTest, VemoIsCentredOnTheChosenScreen) {
  const ModeCase& c = GetParam();
  ProgramRun r(c.tail, c.terminalRows);
  int top = -1, rows = -1;
  std::string label;
  r.backend.key(key::kEnter).call([&] {
    top = r.v().form.top;
    rows = r.tk.screenRows();
    label = r.at(1, top + 2, 14);
  });
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(rows, c.screenRows);
  EXPECT_EQ(top, c.vemoTop);
  EXPECT_EQ(r.v().form.left, 0);
  EXPECT_EQ(label, "Begin Balance:");
}

INSTANTIATE_TEST_SUITE_P(Modes, VemoScreenModeTest,
                         ::testing::Values(ModeCase{"", 25, 25, 0}, ModeCase{"43", 43, 43, 9},
                                           ModeCase{"50", 50, 50, 12}, ModeCase{"43", 50, 43, 9}),
                         [](const auto& info) {
                           const ModeCase& c = info.param;
                           return "Tail" + (c.tail.empty() ? "None" : c.tail) + "_Rows" +
                                  std::to_string(c.terminalRows);
                         });

TEST(VemoStartUpTest, TooFewRowsForTheModeWarnsAndGoesOnIn25) {
  ProgramRun r("43", 25);
  bool warned = false, aboutAfter = false;
  int top = -1;
  r.backend.call([&] { warned = r.backend.shows("Incompatible monitor for 43 line mode."); })
      .key(key::kEnter)
      .call([&] { aboutAfter = r.backend.shows("Quorvex Version 2.0"); })
      .key(key::kEnter)
      .call([&] { top = r.v().form.top; });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(warned);
  EXPECT_TRUE(aboutAfter);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(r.tk.screenRows(), 25);
}

TEST(VemoStartUpTest, DesktopSettingsFollowTheDisplayClass) {
  for (bool colour : {true, false}) {
    ManualClock clock;
    HeadlessBackend backend(clock, 80, 25, colour);
    ui::Toolkit tk(backend, clock);
    const fs::path dir = FreshDir("vemo");
    testing::WriteHelpFile(dir);
    Program p(tk, {}, dir);
    Cell desktop;
    backend.call([&] { desktop = backend.cellAt(0, 24); }).key(key::kEnter);
    EXPECT_EQ(RunProgram(p), 0);
    EXPECT_EQ(p.displayAdapter, colour ? 5 : 1);
    EXPECT_EQ(tk.colorSetting(16), colour ? kMagenta : kBlack) << colour;
    EXPECT_EQ(tk.colorSetting(17), kBrightWhite);
    if (colour) {
      EXPECT_EQ(tk.colorSetting(15), 1);
    }
    // Behind the About box the desktop is the light shade.
    EXPECT_EQ(desktop.ch, 176) << colour;
    if (colour) {
      EXPECT_EQ(desktop.bg, kBlue);
    }
  }
}

// ---- Date label --------------------------------------------------------------

TEST(VemoDateLabelTest, TimerFollowsMidnightWithinAMinute) {
  ProgramRun r;
  std::string before, after;
  r.backend.key(key::kEnter)
      .call([&] {
        r.clock.setLocal(std::chrono::local_days{std::chrono::year{2024} / 12 / 31} + 23h + 59min +
                         30s);
        before = r.v().DateLabel->caption;
      })
      .advance(60s)
      .call([&] { after = r.at(58, 5, 19); });
  r.run();
  EXPECT_EQ(before, "March 5, 2024");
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
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_TRUE(looks[0].frameVisible);
  EXPECT_EQ(looks[0].focus, r.v().DebtorName);
  EXPECT_TRUE(looks[0].cursorInFocus);
  EXPECT_TRUE(looks[0].captionShown);
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Name:", "Addr:", "City:", "State:", "Zip:", "Notes: "}));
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
  const char* name;
  int code;
  int shiftState;
};

class VemoExitTest : public ::testing::TestWithParam<ExitKey> {};

TEST_P(VemoExitTest, AsksAndCancelKeepsTheProgramWithTheCursorInCusName) {
  const ExitKey& k = GetParam();
  ProgramRun r;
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
  EXPECT_FALSE(r.tk.quitting()) << k.name;
  EXPECT_TRUE(r.v().form.loaded()) << k.name;
}

TEST_P(VemoExitTest, OkEndsTheProgram) {
  const ExitKey& k = GetParam();
  ProgramRun r;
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
        if (r.p->dialogs.cmnDlg) title = r.p->dialogs.cmnDlg->form.caption;
      })
      .key(key::kEnter);
  r.run();
  EXPECT_TRUE(shown);
  EXPECT_EQ(title, "About");
  EXPECT_EQ(r.p->dialogs.cmnDlg, nullptr);
}

// ---- Record buffer and controls ----------------------------------------------

TEST(VemoRecordTest, ShowThenCollectGivesTheSameRecord) {
  ProgramRun r;
  AccountRecord& buf = r.p->book.RecordBuffer;
  buf = testing::FilledRecord();
  const AccountRecord original = buf;
  r.p->RecordChanged = true;
  r.v().LblCheck->caption = "status";
  ShowRecord(*r.p);
  EXPECT_EQ(r.v().CusName->text(), buf.get(AccountColumn::CusName));
  EXPECT_EQ(r.v().CusName->text().size(), 40u);
  EXPECT_EQ(r.v().CurrentBal->caption, buf.get(AccountColumn::CurrentBal));
  EXPECT_EQ(r.v().Date[35].text(), buf.getSlot(AccountColumn::Date, 35));
  EXPECT_EQ(r.v().CkNum[7].text(), buf.getSlot(AccountColumn::CkNum, 7));
  EXPECT_EQ(r.v().DebtorNotes->text(), buf.get(AccountColumn::DebtorNotes));
  // Leaves the change flag and the status line alone.
  EXPECT_TRUE(r.p->RecordChanged);
  EXPECT_EQ(r.v().LblCheck->caption, "status");

  buf.clear();
  CollectRecord(*r.p);
  EXPECT_EQ(buf, original);
}

// The statement and the ledger read the fields as they stand: uncut, and
// after ShowRecord exactly the record's texts.
TEST(VemoRecordTest, TheFormsTextsAreTheFieldsUncut) {
  ProgramRun r;
  AccountRecord& buf = r.p->book.RecordBuffer;
  buf.set(AccountColumn::CusName, "Shown Name");
  buf.setSlot(AccountColumn::CkNum, 4, "Check 5");
  buf.set(AccountColumn::Principal, "Principal $9.00");
  ShowRecord(*r.p);
  EXPECT_EQ(VemoTexts(r.v()), TextsOf(buf));
  r.v().CusName->setText(std::string(41, 'N'));
  r.v().Date[35].setText("12-31-2078 and more");
  const AccountTexts texts = VemoTexts(r.v());
  EXPECT_EQ(texts.get(AccountColumn::CusName), std::string(41, 'N'));
  EXPECT_EQ(texts.getSlot(AccountColumn::Date, 35), "12-31-2078 and more");
  EXPECT_EQ(texts.getSlot(AccountColumn::CkNum, 4), buf.getSlot(AccountColumn::CkNum, 4));
}

TEST(VemoRecordTest, ClearingEmptiesEveryFieldAndTotal) {
  ProgramRun r;
  r.p->book.RecordBuffer = testing::FilledRecord();
  ShowRecord(*r.p);
  ClearRecordFields(r.v());
  EXPECT_EQ(VemoTexts(r.v()), AccountTexts());
  EXPECT_EQ(r.v().CurrentBal->caption, "");
  EXPECT_EQ(r.v().DebtorNotes->text(), "");
  EXPECT_EQ(r.v().CkNum[35].text(), "");
}

TEST(VemoRecordTest, CollectCutsAndPadsToTheColumnWidths) {
  ProgramRun r;
  AccountRecord& buf = r.p->book.RecordBuffer;
  r.v().CusName->setText(std::string(41, 'N'));
  r.v().Zip->setText("7");
  r.v().Payment[3].setText("1234567890123");  // a 12-character slot
  r.v().Principal->caption = "Principal $1.00";
  CollectRecord(*r.p);
  EXPECT_EQ(buf.get(AccountColumn::CusName), std::string(40, 'N'));
  EXPECT_EQ(buf.get(AccountColumn::Zip), "7     ");
  EXPECT_EQ(buf.getSlot(AccountColumn::Payment, 3), "123456789012");
  EXPECT_EQ(buf.get(AccountColumn::Principal), "Principal $1.00" + std::string(8, ' '));
  EXPECT_EQ(buf.getSlot(AccountColumn::Payment, 2), std::string(12, ' '));
}

}  // namespace
}  // namespace quorvex
