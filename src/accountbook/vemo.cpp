#include "accountbook/vemo.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "accountbook/book_backup_prompt.h"
#include "accountbook/change_flag.h"
#include "accountbook/editing.h"
#include "accountbook/handlers.h"
#include "accountbook/program.h"
#include "accountbook/report_menu.h"
#include "accountbook/server_book_prompt.h"
#include "collection/collection.h"
#include "common/day_number.h"
#include "common/format_mask.h"
#include "dialogs/about_box.h"
#include "dialogs/error_box.h"
#include "dialogs/screen_setup.h"
#include "errors/errors.h"
#include "help/help_hooks.h"
#include "help/help_utils.h"
#include "platform/store/book_lock.h"

namespace quorvex {

namespace {

constexpr std::uint8_t kFormBack = kCyan;
constexpr std::uint8_t kFormText = kBrightWhite;
// Entry fields: black on the form's cyan, as the receipt cells are.
constexpr std::uint8_t kFieldText = kBlack;
// Used for what the program reports rather than what the user types: the record count, the date,
// the rule and the three totals.
constexpr std::uint8_t kStatusText = kBlue;
constexpr std::uint8_t kBoxRule = 196;  // "─"

constexpr const char* kAboutText = "Quorvex Version 2.0";
constexpr int kAboutFore = kBrightWhite, kAboutBack = kBlue;

// Column of each receipt column group, per cell kind.
constexpr int kPaymentCol[3] = {3, 29, 54};
// A reference cell overlaps the date of its receipt: in group 1 it covers columns 13 to 22, while
// the date covers 15 to 25. That is why the reference cells are hidden until needed.
constexpr int kCkNumCol[3] = {13, 38, 63};
constexpr int kDateCol[3] = {15, 40, 65};
constexpr int kRowLabelCol[3] = {0, 27, 52};
constexpr const char* kRowLabelName[3] = {"Label2", "Label10", "Label11"};
// Twelve two-character numbers with a blank between them, for a label two columns wide and twelve
// rows high, so that one number falls on each row. The & marks a different digit in each group (1,
// 3, 5), since a second 1 would repeat an access key.
constexpr const char* kRowLabelCaption[3] = {
    " &1  2  3  4  5  6  7  8  9 10 11 12  ",
    "1&3 14 15 16 17 18 19 20 21 22 23 24",
    "2&5 26 27 28 29 30 31 32 33 34 35 36",
};

// Builds the controls with the form's look; the caller places them in tab order.
struct Builder {
  ui::Label& label(ui::Container& in, std::string name, int top, int left, int width,
                   std::string caption, std::uint8_t fore = kFormText, int height = 1) {
    // add takes the height before the width, the other way round from the parameters of label and
    // textBox.
    auto& l = in.add<ui::Label>(std::move(name), top, left, height, width);
    l.caption = std::move(caption);
    l.backColor = kFormBack;
    l.foreColor = fore;
    return l;
  }
  ui::TextBox& textBox(ui::Container& in, std::string name, int top, int left, int width,
                       int height = 1) {
    auto& t = in.add<ui::TextBox>(std::move(name), top, left, height, width);
    t.backColor = kFormBack;
    t.foreColor = kFieldText;
    return t;
  }
  // Takes the height before the width, unlike label and textBox. Both are plain ints, so a swapped
  // pair compiles without complaint.
  ui::Frame& frame(ui::Container& in, std::string name, int top, int left, int height, int width,
                   std::string caption) {
    auto& f = in.add<ui::Frame>(std::move(name), top, left, height, width);
    f.caption = std::move(caption);
    f.backColor = kFormBack;
    f.foreColor = kFormText;
    return f;
  }
  // Row and height are fixed at 22 and 2: the buttons start directly below the receipt frame,
  // which covers rows 6 to 21.
  ui::CommandButton& button(ui::Container& in, std::string name, int left, int width,
                            std::string caption) {
    auto& b = in.add<ui::CommandButton>(std::move(name), 22, left, 2, width);
    b.caption = std::move(caption);
    b.backColor = kFormBack;
    b.foreColor = kBlack;
    // Out of the Tab order, and the focus goes back to the field after a
    // click, so that the caret never vanishes and Enter keeps its meaning.
    b.tabStop = false;
    b.keepsFocus = false;
    return b;
  }
};

// One entry of a menu: an item, or a separator (no caption, no member).
struct MenuEntry {
  const char* name;
  const char* caption = nullptr;
  char shortcut = 0;
  ui::MenuItem* Vemo::*member = nullptr;  // where the form keeps the item
};

struct MenuSpec {
  const char* name;
  const char* caption;
  std::vector<MenuEntry> entries;
};

void BuildMenus(Vemo& v) {
  const MenuSpec specs[] = {
      {"MnuReportTopBar",
       "Rep&ort  ",
       {{"MnuPrintReport", "&Print Report", 'P', &Vemo::MnuPrintReport},
        {"MnuReportSep2"},
        {"MnuUtilitieProjCost", "&Monthly Collection Tables", 'M', &Vemo::MnuUtilitieProjCost},
        {"MnuPayoffPlan", "Payoff P&lan", 0, &Vemo::MnuPayoffPlan},
        {"MnuReportSep1"},
        {"MnuQuit", "E&xit", 'X', &Vemo::MnuQuit}}},
      {"MnuDataBaseTopBar",
       "&Data Base  ",
       {{"MenuIndexCreditorName", "Index on &Creditor Name", 0, &Vemo::MenuIndexCreditorName},
        {"MenuIndexBar1"},
        {"MenuIndexDebtorName", "Index on &Debtor Name", 0, &Vemo::MenuIndexDebtorName},
        {"MenuIndexBar2"},
        {"MnuDataBaseFind", "&Find  Record", 'F', &Vemo::MnuDataBaseFind},
        {"MnuFirstRecord", "F&irst Record", 0, &Vemo::MnuFirstRecord},
        {"MnuLastRecord", "&Last  Record", 0, &Vemo::MnuLastRecord}}},
      {"MnuHelpTopBar",
       "&Help  ",
       {{"MnuHelpContents", "&Contents", 'C', &Vemo::MnuHelpContents},
        {"MnuHelpSearch", "&Search", 'S', &Vemo::MnuHelpSearch},
        {"MnuHelpBar1"},
        {"MnuHelpKeyboard", "&Navigational Keys ", 0, &Vemo::MnuHelpKeyboard},
        {"MunHelpUsingHelp", "&Using Help", 0, &Vemo::MunHelpUsingHelp},
        {"MnuHelpBar2"},
        {"MnuHelpAbout", "&About", 0, &Vemo::MnuHelpAbout}}},
  };
  std::vector<ui::MenuTitle>& titles = v.form.menu.titles;
  titles.clear();
  for (const MenuSpec& spec : specs) {
    ui::MenuTitle& title = titles.emplace_back();
    title.name = spec.name;
    title.caption = spec.caption;
    for (const MenuEntry& e : spec.entries) {
      ui::MenuItem& item = title.items.emplace_back();
      item.name = e.name;
      item.separator = e.caption == nullptr;
      if (e.caption) item.caption = e.caption;
      item.shortcut = e.shortcut;
    }
  }
  // The bar is complete: its items no longer move.
  for (std::size_t t = 0; t < std::size(specs); ++t)
    for (std::size_t i = 0; i < specs[t].entries.size(); ++i)
      if (ui::MenuItem* Vemo::*member = specs[t].entries[i].member) v.*member = &titles[t].items[i];
}

// One line of a name-and-address block: the label and its field.
struct AddressLine {
  // control is the address of the pointer member in Vemo, so that BuildAddressBlock can store the
  // new control there itself.
  struct {
    const char* name;
    const char* caption;
    ui::Label** control;
  } label;
  struct {
    const char* name;
    ui::TextBox** control;
  } field;
};

// The name, address, city, state and zip lines of the creditor and the
// debtor frames: the same columns in both, from row `firstRow` down.
void BuildAddressBlock(ui::Frame& fr, int firstRow, Builder& b, const AddressLine (&lines)[5]) {
  struct Place {
    int row, labelCol, labelWidth, fieldCol, fieldWidth;
  };
  // Listed as name, address, city, state, zip; the callers' lines must keep this order. The last
  // three share row 2: the city field ends at column 22, the state takes 24 to 34 and the zip 36
  // to 47, the last column inside a frame 50 wide.
  static constexpr Place kPlaces[5] = {
      {0, 1, 5, 7, 40}, {1, 1, 5, 7, 40}, {2, 1, 5, 7, 16}, {2, 24, 6, 31, 4}, {2, 36, 4, 41, 7}};
  for (int i = 0; i < 5; ++i) {
    const Place& at = kPlaces[i];
    const AddressLine& line = lines[i];
    *line.label.control = &b.label(fr, line.label.name, firstRow + at.row, at.labelCol,
                                   at.labelWidth, line.label.caption);
    *line.field.control =
        &b.textBox(fr, line.field.name, firstRow + at.row, at.fieldCol, at.fieldWidth);
  }
}

// The controls above the grid and the creditor frame.
void BuildUpperPart(Vemo& v, Builder& b) {
  ui::Form& f = v.form;
  // The access key B belongs to this label and takes the user to StartBalance, because SetTabOrder
  // places that field right after it.
  v.Label1 = &b.label(f, "Label1", 1, 1, 14, "Begin &Balance:");
  v.StartBalance = &b.textBox(f, "StartBalance", 1, 16, 11);
  v.Label4 = &b.label(f, "Label4", 2, 1, 14, "Interest Rate:");
  v.InterestRate = &b.textBox(f, "InterestRate", 2, 19, 8);
  v.Label3 = &b.label(f, "Label3", 3, 1, 14, "Starting Date:");
  v.StartDate = &b.textBox(f, "StartDate", 3, 16, 12);
  v.ShowTheIndex = &b.label(f, "ShowTheIndex", 4, 1, 28, "Indexed on creditor name", kBlue);

  // Enter reaches it as the default button; it is never seen.
  auto& enter = f.add<ui::CommandButton>("CmdEnter", 1, 74, 1, 3);
  enter.visible = false;
  enter.tabStop = false;
  v.CmdEnter = &enter;

  // Covers rows 0 to 5 and columns 29 to 78, to the right of the loan fields; the receipt frame
  // starts at row 6.
  ui::Frame& fr = b.frame(f, "Frame2", 0, 29, 6, 50, "Creditor Information");
  v.Frame2 = &fr;
  BuildAddressBlock(fr, 0, b,
                    {{{"Label20", "N&ame:", &v.Label20}, {"CusName", &v.CusName}},
                     {{"Label21", "Addr:", &v.Label21}, {"Addr", &v.Addr}},
                     {{"Label22", "City:", &v.Label22}, {"City", &v.City}},
                     {{"Label23", "State:", &v.Label23}, {"State", &v.State}},
                     {{"Label24", "Zip:", &v.Label24}, {"Zip", &v.Zip}}});
  // The caption is a placeholder until StartUp puts the result of RecordCountText here.
  v.LblCheck = &b.label(fr, "LblCheck", 3, 1, 27, "Records", kStatusText);
  // The whole caption is later replaced by TodayText, so "Date:" does not stay in front of it. The
  // longest date, such as "September 30, 2024", has 18 characters and fits the 19 columns.
  v.DateLabel = &b.label(fr, "DateLabel", 3, 28, 19, "Date:", kStatusText);
  v.DateLabel->alignment = ui::Alignment::kRight;
}

// The receipt grid: three column groups of twelve receipts, the rule and the totals.
void BuildReceiptGrid(Vemo& v, Builder& b) {
  ui::Frame& fr = b.frame(v.form, "Frame1", 6, 1, 16, 78,
                          "#   Receipt     Date         Receipt     Date         Receipt     Date");
  v.Frame1 = &fr;
  for (int g = 0; g < 3; ++g)
    v.*kReceiptRowLabels[g] = &b.label(fr, kRowLabelName[g], 0, kRowLabelCol[g], 2,
                                       kRowLabelCaption[g], kFormText, kReceiptRows);
  auto cell = [&](ui::ControlArray<ui::TextBox>& array, int i, int col, int width,
                  std::uint8_t back, std::uint8_t fore) -> ui::TextBox& {
    ui::TextBox& t = array.add(i, fr, i % kReceiptRows, col, 1, width);
    t.backColor = back;
    t.foreColor = fore;
    return t;
  };
  for (int i = 0; i < kReceiptSlots; ++i) {
    const int g = i / kReceiptRows;
    cell(v.Payment, i, kPaymentCol[g], 9, kFormBack, kBlack);
    cell(v.Date, i, kDateCol[g], 11, kFormBack, kBlack);
  }
  // Added after the date cells, so that a shown reference cell lies over its date.
  for (int i = 0; i < kReceiptSlots; ++i)
    cell(v.CkNum, i, kCkNumCol[i / kReceiptRows], 10, kMagenta, kBrightWhite).visible = false;

  v.Label5 =
      &b.label(fr, "Label5", 12, 0, 76, std::string(76, static_cast<char>(kBoxRule)), kStatusText);
  v.CurrentBal = &b.label(fr, "CurrentBal", 13, 0, 25, "Balance:", kStatusText);
  v.Interest = &b.label(fr, "Interest", 13, 25, 26, "Interest:", kStatusText);
  v.Principal = &b.label(fr, "Principal", 13, 51, 25, "Principal:", kStatusText);
}

// The debtor frame, hidden at start; it lies over receipt groups 2 and 3.
void BuildDebtorFrame(Vemo& v, Builder& b) {
  // Covers form rows 6 to 18 from column 29 on. The receipt rows end at form row 18, counting the
  // frame's border, so the rule and the totals below them stay in view, as does receipt group 1 on
  // the left.
  ui::Frame& fr = b.frame(v.form, "DebtorFrame", 6, 29, 13, 50, "Debtor Information");
  fr.visible = false;
  v.DebtorFrame = &fr;
  // Starts at row 1, not 0 as in the creditor frame, which leaves a blank line at the top.
  BuildAddressBlock(fr, 1, b,
                    {{{"Label8", "Na&me:", &v.Label8}, {"DebtorName", &v.DebtorName}},
                     {{"Label9", "Addr:", &v.Label9}, {"DebtorAddr", &v.DebtorAddr}},
                     {{"Label14", "City:", &v.Label14}, {"DebtorCity", &v.DebtorCity}},
                     {{"Label16", "State:", &v.Label16}, {"DebtorState", &v.DebtorState}},
                     {{"Label18", "Zip:", &v.Label18}, {"DebtorZip", &v.DebtorZip}}});
  v.Label19 = &b.label(fr, "Label19", 5, 1, 7, "Notes: ");
  // Five rows from row 6 on, down to the last row inside the 13-row frame. The border set below
  // takes its space from this area.
  v.DebtorNotes = &b.textBox(fr, "DebtorNotes", 6, 1, 46, 5);
  v.DebtorNotes->multiLine = true;
  v.DebtorNotes->border = ui::Border::kSingle;
  v.DebtorNotes->scrollBars = ui::ScrollBars::kVertical;
}

// The widths add up to the 80 columns of the form, and each button starts where the one before it
// ends. Widening one means moving those to its right and taking the space from another.
void BuildButtonRow(Vemo& v, Builder& b) {
  ui::Form& f = v.form;
  v.CmdCreate = &b.button(f, "CmdCreate", 0, 9, "New &Rec");
  v.CmdUpdate = &b.button(f, "CmdUpdate", 9, 8, "&Update");
  v.CmdDelete = &b.button(f, "CmdDelete", 17, 8, "Dele&te");
  v.CmdPrev = &b.button(f, "CmdPrev", 25, 8, "&Prev");
  v.CmdNext = &b.button(f, "CmdNext", 33, 8, "&Next");
  v.CmdFind = &b.button(f, "CmdFind", 41, 8, "&Find");
  v.CmdCalc = &b.button(f, "CmdCalc", 49, 8, "&Calc");
  v.CmdCalendar = &b.button(f, "CmdCalendar", 57, 7, "C&ldr");
  v.CmdInfo = &b.button(f, "CmdInfo", 64, 8, "&Info");
  v.Command1 = &b.button(f, "Command1", 72, 8, "&Exit");
}

// The controls given, as controls: a list without a cast for each.
template <class... T>
std::array<ui::Control*, sizeof...(T)> Controls(T*... controls) {
  return {controls...};
}

// Tab order: the record fields (ForEachFieldInTabOrder), a label just before
// the field its access key leads to. Everything else (buttons, plain labels)
// comes after, out of the Tab order.
void SetTabOrder(Vemo& v) {
  int next = 0;
  auto place = [&next](ui::Control& c) { c.tabIndex = next++; };
  ForEachFieldInTabOrder(v, place);
  for (ui::Control* c :
       Controls(v.Label4, v.Label3, v.ShowTheIndex, v.Label21, v.Label22, v.Label23, v.Label24,
                v.LblCheck, v.DateLabel, v.Label5, v.CurrentBal, v.Interest, v.Principal, v.Label9,
                v.Label14, v.Label16, v.Label18, v.Label19, v.CmdCreate, v.CmdUpdate, v.CmdDelete,
                v.CmdPrev, v.CmdNext, v.CmdFind, v.CmdCalc, v.CmdCalendar, v.CmdInfo, v.Command1,
                v.CmdEnter))
    place(*c);
}

// The About box of the start-up and of the Help menu.
void ShowAbout(Program& p) {
  // Asks for the dialog form first in order to set its caption before the box is shown. Errors
  // other than a lack of memory go on to the caller, which is either Trapped or the try block of
  // StartUp.
  try {
    FrmCmnDlg(p.dialogs).form.caption = "About";
  } catch (const std::bad_alloc&) {
    // ShowAboutBox tries the load again and reports the lack of memory.
  }
  ShowAboutBox(p.dialogs, kAboutText, kAboutFore, kAboutBack, 1);
}

void WireVemoHandlers(Program& p) {
  Vemo& v = p.vemo;
  v.form.onLoad = [&p] { StartUp(p); };
  v.form.defaultButton = v.CmdEnter;
  v.form.cancelButton = v.Command1;
  v.Command1->onClick = Trapping(p, ExitProgram);
  v.MnuQuit->onClick = Trapping(p, ExitProgram);
  v.CmdInfo->onClick = Trapping(p, ToggleDebtorInfo);
  v.MnuHelpAbout->onClick = Trapping(p, ShowAbout);
  auto topic = [&p](std::string_view name) {
    return Trapping(p, [name](Program& p) { HelpShowTopic(p.help, name); });
  };
  v.MnuHelpContents->onClick = topic(help_topic::kContents);
  v.MnuHelpKeyboard->onClick = topic(help_topic::kNavigationalKeys);
  v.MunHelpUsingHelp->onClick = topic(help_topic::kUsingHelp);
  v.MnuHelpSearch->onClick = Trapping(p, [](Program& p) { HelpSearch(p.help); });
  v.MnuUtilitieProjCost->onClick = Trapping(p, [](Program& p) {
    OpenLoanInpt(p.collection, p.vemo.StartBalance->text(), p.vemo.InterestRate->text());
  });
  // The desk tools leave the focus where their result is typed.
  auto toStartBalance = [&p] { p.vemo.StartBalance->setFocus(); };
  v.CmdCalc->onClick = [&p, toStartBalance] { ShowCalculator(p.calculator, toStartBalance); };
  v.CmdCalendar->onClick = [&p, toStartBalance] { ShowCalendar(p.calendar, toStartBalance); };

  v.Timer1 = &v.form.add<ui::Timer>("Timer1", 0, 0, 1, 1);
  v.Timer1->interval = 60000;
  v.Timer1->onTimer = Trapping(p, [](Program& p) { p.vemo.DateLabel->caption = TodayText(p); });
}

// The book's name as the user gave it: bare in the current folder, a
// server book's address.
std::filesystem::path BookFileName(const Program& p) {
  if (p.bookPlace.onServer()) return p.bookPlace.shownName();
  return p.databaseDir == std::filesystem::path(".") ? std::filesystem::path(kAccountFileName)
                                                     : p.databaseDir / kAccountFileName;
}

// What the shell is told after a start-up error with a file: the file and
// the error's text and number, as the error box gave them.
std::string FileErrorLine(const std::filesystem::path& file, int code) {
  return file.string() + ": " + ErrorText(code) + " (error " + std::to_string(code) + ")";
}

std::string BookErrorLine(const Program& p, int code) {
  return FileErrorLine(BookFileName(p), code);
}

// The lock file's name for the user: beside the book's name when it lies
// there, else in full (the book is a symlink to another folder).
std::filesystem::path LockFileName(const Program& p, const std::filesystem::path& lockFile) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::weakly_canonical(p.databaseDir, ec);
  if (!ec && lockFile.parent_path() == dir) return BookFileName(p).string() + ".lock";
  return lockFile;
}

// Ends the program after a start-up error: Vemo goes and nothing else is tried.
void EndAfterStartUpError(Program& p) {
  // Callers set exitMessage themselves. quit makes quitting() true, which keeps RunProgram from
  // entering the event loop once show returns, and exitStatus is what it then hands back.
  p.vemo.form.unload();
  p.exitStatus = 1;
  p.toolkit.quit();
}

}  // namespace

// The order matters. The debtor frame is added after the receipt grid so that it lies over it, and
// the tab order and the handlers come last because they need the controls and menu items to exist.
void BuildVemo(Program& p) {
  Vemo& v = p.vemo;
  ui::Form& f = v.form;
  f.caption = "Quorvex 2.0";
  f.border = ui::Border::kNone;
  f.controlBox = false;
  f.maxButton = true;
  f.minButton = false;
  f.backColor = kFormBack;
  f.foreColor = kFormText;
  // StartUp uses this size to centre the form on larger screens, and the positions of the controls
  // are laid out for it.
  f.height = 25;
  f.width = 80;
  Builder b;
  BuildMenus(v);
  BuildUpperPart(v, b);
  BuildReceiptGrid(v, b);
  BuildDebtorFrame(v, b);
  BuildButtonRow(v, b);
  SetTabOrder(v);
  WireVemoHandlers(p);
  WireRecordHandlers(p);
  WireReportMenu(p);
}

int SlotOf(const ui::ControlArray<ui::TextBox>& cells, const ui::Control* control) {
  if (!control) return -1;
  const int i = control->index();
  return i >= 0 && cells.has(i) && &cells[i] == control ? i : -1;
}

std::string TodayText(Program& p) {
  return FormatDate(TodayFrom(p.toolkit.clock().local()), "mmmm d, yyyy");
}

std::string RecordCountText(Program& p) {
  return "Records:  " + std::to_string(OpenTable(p.book).recordCount());
}

void ShowFirstRecord(Program& p) {
  store::RecordTable& table = OpenTable(p.book);
  table.moveFirst();
  LoadCurrentAccount(p.book);
  ShowRecord(p);
}

void ToggleDebtorInfo(Program& p) {
  Vemo& v = p.vemo;
  // The frame's visible flag is the only state of the switch. On hiding, the focus goes to CusName
  // so that it does not stay in a field that has disappeared; on showing, the frame is made
  // visible before DebtorName gets the focus.
  if (v.DebtorFrame->visible) {
    v.DebtorFrame->visible = false;
    v.CusName->setFocus();
  } else {
    v.DebtorFrame->visible = true;
    v.DebtorName->setFocus();
  }
  p.DateArrowMove = false;
}

void StartUp(Program& p) {
  ui::Toolkit& tk = p.toolkit;
  Vemo& v = p.vemo;
  v.DateLabel->caption = TodayText(p);
  if (!SetTextScreenMode(tk, p.commandTail)) {
    p.exitMessage = "the text screen could not be set up";
    EndAfterStartUpError(p);
    return;
  }
  p.displayAdapter = GetDisplayAdapter(tk);
  std::uint8_t desktopFore = kWhite, desktopBack = kBlack;
  if (p.displayAdapter > 2) {
    desktopFore = kWhite;
    desktopBack = kBlue;
    tk.setColorSetting(15, 1);
    tk.setColorSetting(16, kMagenta);
  } else {
    tk.setColorSetting(16, kBlack);
  }
  tk.setDesktop(176, desktopFore, desktopBack);
  FitLoanTablToScreen(p.collection, tk.screenRows(), p.displayAdapter > 2);
  tk.setColorSetting(17, kBrightWhite);

  bool declined = false;
  try {
    v.form.left = (tk.screenCols() - v.form.width) / 2;
    v.form.top = (tk.screenRows() - v.form.height) / 2;
    OpenAccountDatabase(p.book, p.bookPlace, BookBackupHook(p), ServerBookQuestion(p, declined));
    // A store that waits for another copy's write says so; the caption
    // that follows the store replaces it.
    p.book.table->setWaitNotice([&p] {
      p.vemo.LblCheck->caption = std::string(kWaitingText);
      p.toolkit.refresh();
    });
    ShowFirstRecord(p);
    RegisterHelpAtStartUp(p.help);
    v.LblCheck->caption = RecordCountText(p);
    v.LblCheck->visible = true;
    MarkAccountUnedited(p);
    p.DateArrowMove = false;
    p.HelpKeyPressed = false;
    ShowAbout(p);
  } catch (const store::BookInUse& e) {
    // Who holds the book is what the user needs to know to go on.
    const std::string who =
        e.holder() > 0 ? "process " + std::to_string(e.holder()) : "another program";
    ShowErrorBox(tk, e.code(), kErrorSeparator,
                 std::string(kAccountFileName) + " is in use by " + who + ".");
    p.exitMessage = std::string(kAccountFileName) + ": in use by " + who + " (error " +
                    std::to_string(e.code()) + ")";
    EndAfterStartUpError(p);
  } catch (const store::BookShared& e) {
    // Other copies stand in the way of work the open must do alone: how
    // many, and what cannot be done, so the user knows to close them.
    ShowErrorBox(tk, e.code(), kErrorSeparator, e.detail() + ".");
    p.exitMessage = e.detail() + " (error " + std::to_string(e.code()) + ")";
    EndAfterStartUpError(p);
  } catch (const store::LockFileUnusable& e) {
    // The lock file is what stands in the way, not the book: named, with
    // what to do, since it may be another user's to remove.
    const std::string lock = LockFileName(p, e.lockFile()).string();
    const std::string what =
        e.code() == kErrPathFileAccess
            ? lock + ", the book's lock file, is not a file: move it out of the way."
            : lock +
                  ", the book's lock file, cannot be opened. If no program is using the "
                  "book, the file's owner can remove it.";
    ShowErrorBox(tk, e.code(), kErrorSeparator, what);
    p.exitMessage = FileErrorLine(lock, e.code());
    EndAfterStartUpError(p);
  } catch (const store::Refusal& e) {
    // What was found in the book (a trigger of another program, damage)
    // is what the user needs to know to go on; a server book the user
    // chose not to make needs no box to say so.
    if (!declined) ShowErrorBox(tk, e.code(), kErrorSeparator, e.note());
    p.exitMessage = e.note() + " (error " + std::to_string(e.code()) + ")";
    EndAfterStartUpError(p);
  } catch (...) {
    const int code = CurrentErrorCode();
    ShowErrorBox(tk, code, kErrorSeparator);
    p.exitMessage = BookErrorLine(p, code);
    EndAfterStartUpError(p);
  }
}

void ExitProgram(Program& p) {
  ui::Toolkit& tk = p.toolkit;
  Vemo& v = p.vemo;
  if (!MonitorRecordChange(p)) return;
  if (ui::MessageBox(tk, " Exit program ", ui::kMbOkCancel, std::string(" Confirm ")) !=
      ui::kIdOk) {
    v.CusName->setFocus();
    return;
  }
  v.form.unload();
  UnloadCmnDlg(p.dialogs);
  // The other forms belong to their own modules; they go in this order, then
  // anything else still loaded. Each is reached afresh: an Unload handler may
  // end another form.
  p.calculator.form.unload();
  p.calendar.form.unload();
  p.collection.loanInpt.form.unload();
  p.collection.loanOpts.form.unload();
  p.collection.loanTabl.form.unload();
  p.planner.payPlan.form.unload();
  p.help.main.form.unload();
  if (p.help.utils) p.help.utils->form.unload();
  const std::vector<ui::Form*> rest = tk.forms();
  for (ui::Form* f : rest) f->unload();
  HelpClose(p.help);
  tk.clearScreen();
  tk.quit();
}

int RunProgram(Program& p) {
  // show raises the Load event and with it StartUp. If that has already called quit, the loop is
  // skipped, since Vemo is unloaded by then.
  p.vemo.form.show();
  if (!p.toolkit.quitting()) p.toolkit.run();
  return p.exitStatus;
}

}  // namespace quorvex
