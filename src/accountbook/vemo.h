// Vemo: the main form of the account book.
//
// The form is built once, in its design state, when the Program is made
// (BuildVemo); its Load event is the program's start-up. Every other module of
// the account book works on the controls below through the Program: the
// editing, navigation, receipt and entry-check handlers are wired onto them by
// WireRecordHandlers (editing.h), the report menu by WireReportMenu
// (report_menu.h).
//
// Layout: 25 x 80 cells, a menu bar in row 0 and the controls below it. Every
// position is row, column inside its container, as the controls' fields hold
// them.
#pragma once

#include <string>

#include "accountbook/vemo_fields.h"
#include "book/account_record.h"
#include "platform/forms/forms.h"

namespace quorvex {

struct Program;

// Rows per column group of the receipt grid (kReceiptSlots in account_record.h).
inline constexpr int kReceiptRows = 12;

// The main form and its controls. The pointers are set by BuildVemo and stay
// valid as long as the form lives (the form owns the controls).
struct Vemo {
  explicit Vemo(ui::Toolkit& toolkit) : form(toolkit, "Vemo") {}

  ui::Form form;

  // Upper left: the loan parameters.
  ui::Label* Label1 = nullptr;  // "Begin &Balance:"
  ui::TextBox* StartBalance = nullptr;
  ui::Label* Label4 = nullptr;  // "Interest Rate:"
  ui::TextBox* InterestRate = nullptr;
  ui::Label* Label3 = nullptr;  // "Starting Date:"
  ui::TextBox* StartDate = nullptr;
  ui::Label* ShowTheIndex = nullptr;      // names the current index
  ui::CommandButton* CmdEnter = nullptr;  // hidden default button: Enter

  // Creditor information.
  ui::Frame* Frame2 = nullptr;
  ui::Label* Label20 = nullptr;
  ui::TextBox* CusName = nullptr;
  ui::Label* Label21 = nullptr;
  ui::TextBox* Addr = nullptr;
  ui::Label* Label22 = nullptr;
  ui::TextBox* City = nullptr;
  ui::Label* Label23 = nullptr;
  ui::TextBox* State = nullptr;
  ui::Label* Label24 = nullptr;
  ui::TextBox* Zip = nullptr;
  ui::Label* LblCheck = nullptr;   // the status line
  ui::Label* DateLabel = nullptr;  // today's date

  // The receipt grid. Element i (0..35) stands in row i % 12 of column group
  // i / 12 of Frame1.
  ui::Frame* Frame1 = nullptr;
  ui::ControlArray<ui::TextBox> Payment{"Payment"};
  ui::ControlArray<ui::TextBox> CkNum{"CkNum"};  // hidden except while entered
  ui::ControlArray<ui::TextBox> Date{"Date"};
  ui::Label* Label2 = nullptr;   // row numbers 1..12 (access key Alt+1)
  ui::Label* Label10 = nullptr;  // 13..24 (Alt+3)
  ui::Label* Label11 = nullptr;  // 25..36 (Alt+5)
  ui::Label* Label5 = nullptr;   // the rule under the grid
  ui::Label* CurrentBal = nullptr;
  ui::Label* Interest = nullptr;
  ui::Label* Principal = nullptr;

  // Debtor information: hidden at start; covers receipt groups 2 and 3.
  ui::Frame* DebtorFrame = nullptr;
  ui::Label* Label8 = nullptr;
  ui::TextBox* DebtorName = nullptr;
  ui::Label* Label9 = nullptr;
  ui::TextBox* DebtorAddr = nullptr;
  ui::Label* Label14 = nullptr;
  ui::TextBox* DebtorCity = nullptr;
  ui::Label* Label16 = nullptr;
  ui::TextBox* DebtorState = nullptr;
  ui::Label* Label18 = nullptr;
  ui::TextBox* DebtorZip = nullptr;
  ui::Label* Label19 = nullptr;
  ui::TextBox* DebtorNotes = nullptr;

  // The button row (not reached with Tab).
  ui::CommandButton* CmdCreate = nullptr;    // "New &Rec"
  ui::CommandButton* CmdUpdate = nullptr;    // "&Update"
  ui::CommandButton* CmdDelete = nullptr;    // "Dele&te"
  ui::CommandButton* CmdPrev = nullptr;      // "&Prev"
  ui::CommandButton* CmdNext = nullptr;      // "&Next"
  ui::CommandButton* CmdFind = nullptr;      // "&Find"
  ui::CommandButton* CmdCalc = nullptr;      // "&Calc"
  ui::CommandButton* CmdCalendar = nullptr;  // "C&ldr"
  ui::CommandButton* CmdInfo = nullptr;      // "&Info"
  ui::CommandButton* Command1 = nullptr;     // "&Exit"; the cancel button (Esc)

  ui::Timer* Timer1 = nullptr;  // refreshes DateLabel every minute

  // The menu items (in form.menu), set by BuildVemo once the menu bar is
  // complete; nothing adds to the bar afterwards, so they stay valid.
  ui::MenuItem* MnuPrintReport = nullptr;  // Report
  ui::MenuItem* MnuUtilitieProjCost = nullptr;
  ui::MenuItem* MnuPayoffPlan = nullptr;
  ui::MenuItem* MnuQuit = nullptr;
  ui::MenuItem* MenuIndexCreditorName = nullptr;  // Data Base
  ui::MenuItem* MenuIndexDebtorName = nullptr;
  ui::MenuItem* MnuDataBaseFind = nullptr;
  ui::MenuItem* MnuFirstRecord = nullptr;
  ui::MenuItem* MnuLastRecord = nullptr;
  ui::MenuItem* MnuHelpContents = nullptr;  // Help
  ui::MenuItem* MnuHelpSearch = nullptr;
  ui::MenuItem* MnuHelpKeyboard = nullptr;
  ui::MenuItem* MunHelpUsingHelp = nullptr;
  ui::MenuItem* MnuHelpAbout = nullptr;
};

// The row-number labels of the receipt grid's three column groups, whose
// access keys lead to receipts 1, 13 and 25.
inline constexpr ui::Label* Vemo::*kReceiptRowLabels[3] = {&Vemo::Label2, &Vemo::Label10,
                                                           &Vemo::Label11};

// The element number of `control` in `cells`, or -1 when it is none of them
// (another array's element, or a control of its own).
int SlotOf(const ui::ControlArray<ui::TextBox>& cells, const ui::Control* control);

// Builds the form's design state (controls, menus, tab order) and wires the
// handlers of this module, then WireRecordHandlers and WireReportMenu
// (report_menu.h). Called
// once, by the Program's constructor.
void BuildVemo(Program& p);

// Shows Vemo (its Load event is the start-up sequence) and runs the event loop
// until the program ends. Returns the program's exit status: 0 after the exit
// sequence, non-zero after a start-up error.
int RunProgram(Program& p);

// The start-up sequence (the Load event). Opens the account book in
// p.databaseDir. On an error from the database open up to the About box it
// shows the error box, unloads Vemo, sets a non-zero exit status and ends the
// program (Toolkit::quit).
void StartUp(Program& p);

// The exit sequence (Command1, Esc, the menu's Exit): offers to store an
// edited account, asks " Exit program ", and on OK unloads the forms, clears
// the screen and ends the program.
void ExitProgram(Program& p);

// ShowRecord and CollectRecord (vemo_fields.h) copy between RecordBuffer and
// the controls.

// Moves to the first record of the current index, retrieves it into
// RecordBuffer and shows it.
void ShowFirstRecord(Program& p);

// "Records: " and the number of accounts with one leading blank ("Records:  1").
std::string RecordCountText(Program& p);

// Today's date as "mmmm d, yyyy", from the toolkit's clock.
std::string TodayText(Program& p);

// The debtor information switch (CmdInfo): shows or hides DebtorFrame and puts
// the focus in DebtorName or CusName.
void ToggleDebtorInfo(Program& p);

// ---- Implemented by the editing module (editing.cpp) -----------------------

// Called first by every operation that leaves the shown account: offers to
// store an edited one, then shows the record count text in LblCheck. False
// when the store went back to editing (Cancel at the question of a change
// made elsewhere): the caller then stays on the account, its edits kept.
bool MonitorRecordChange(Program& p);

// Sets the handlers of the fields and the receipt grid, of the New, Update,
// Delete, Prev, Next and Find buttons, of CmdEnter and of the Data Base menu
// items. Called at the end of BuildVemo.
void WireRecordHandlers(Program& p);

}  // namespace quorvex
