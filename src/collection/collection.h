// The monthly collection calculator: what a debtor would pay each month to
// clear a principal at a yearly rate within a number of years, as a table of
// five principals by five rates around the entered ones.
//
// Three forms, built once in their design state when the Collection is made:
//   LoanInpt "Monthly Collection Calculator": the principal, the rate in
//     percent and the term in years, and the buttons (loan_input.h);
//   LoanOpts "Table Values": the steps between the table's rows and columns
//     (loan_options.h);
//   LoanTabl "Monthly Collection Table": the table as the program prints it
//     on the form (payment_table.h).
// The main form opens the calculator with OpenLoanInpt; nothing comes back.
// What the calculator needs of the main form (to show it again on Exit and
// after printing) it gets as the form itself, so this module never knows the
// account book.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/money.h"
#include "dialogs/common_dialog.h"
#include "help/help_viewer.h"
#include "platform/forms/forms.h"
#include "platform/forms/toolkit.h"

namespace quorvex {

// The calculator's window. Top row 1, left column 5, 10 x 70 with its border;
// cyan, black text. Tab cycles the three fields only; Enter (the hidden
// default button CmdEnter) walks principal, rate, term and back.
struct LoanInpt {
  explicit LoanInpt(ui::Toolkit& toolkit) : form(toolkit, "LoanInpt") {}
  ui::Form form;
  ui::Label* Label1 = nullptr;              // "Beginning Ba&l:"
  ui::TextBox* InPrinc = nullptr;           // the principal
  ui::Label* Label2 = nullptr;              // " Rat&e (%):"
  ui::TextBox* InRate = nullptr;            // the yearly rate in percent
  ui::Label* Label3 = nullptr;              // "Term in &years"
  ui::ComboBox* InTerm = nullptr;           // the term: "1 year" .. "50 years", or typed
  ui::Label* Label4 = nullptr;              // the rule across the form
  ui::CommandButton* Calc = nullptr;        // "&Calculate"
  ui::CommandButton* PrntTabl = nullptr;    // "&Report Printer/File"
  ui::CommandButton* Options = nullptr;     // "&Table values..."
  ui::CommandButton* ExitButton = nullptr;  // "E&xit"; the cancel button (Esc)
  ui::CommandButton* CmdEnter = nullptr;    // the default button, below the client area
};

// The table options. Top row 3, left column 15, 17 x 49; white, black text;
// no close box: "Press &ENTER to Accept" (the default button) closes it.
struct LoanOpts {
  explicit LoanOpts(ui::Toolkit& toolkit) : form(toolkit, "LoanOpts") {}
  ui::Form form;
  ui::Frame* Frame1 = nullptr;                      // "&Principal Increment"
  ui::ControlArray<ui::OptionButton> PInc{"PInc"};  // $10 .. $100,000
  ui::Frame* Frame2 = nullptr;                      // "&Rate Increment"
  ui::ControlArray<ui::OptionButton> RInc{"RInc"};  // 0.125% .. 2.0%
  ui::CommandButton* OkOpts = nullptr;
};

// The table's window: no controls, only what is printed on it. Top row 13
// (33 or 39 on 43- and 50-line screens), left column 1, 9 x 78; bright white
// on bright blue (black on white on a monochrome display).
struct LoanTabl {
  explicit LoanTabl(ui::Toolkit& toolkit) : form(toolkit, "LoanTabl") {}
  ui::Form form;
};

// The last table: TableCells[a][b] is the cell of column a and row b (row 0
// the rate headers, column 0 the principal headers, (0, 0) empty);
// TableLines[b] the print line of row b, cells right-aligned in 12. A build
// overwrites them in order, so one that fails leaves new and old mixed.
struct PaymentTable {
  std::array<std::array<std::string, 6>, 6> TableCells;
  std::array<std::string, 6> TableLines;
};

// The calculator's state, held by the Program from start to end.
struct Collection {
  // Builds the three forms in their design state; nothing is shown.
  // `mainForm` is the form shown again on Exit and after each printed copy;
  // `help` shows the fields' topics.
  Collection(ui::Toolkit& toolkit, Dialogs& dialogs, HelpViewer& help, ui::Form& mainForm);
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  ui::Toolkit& toolkit;
  Dialogs& dialogs;  // the print target dialog
  HelpViewer& help;
  ui::Form& mainForm;

  LoanInpt loanInpt;
  LoanOpts loanOpts;
  LoanTabl loanTabl;

  // The steps between rows and columns: 1,000.00 and 0.005 when LoanInpt
  // loads; set by the options.
  Money PrincipalIncrement = Money::FromUnits(1000 * Money::kUnitsPerOne);
  float RateIncrement = 0.005f;
  // Set by every calculation: the last inputs were refused.
  bool InputsInvalid = false;
  // From the opening of the options until the focus next enters InPrinc.
  bool OptionsPending = false;

  PaymentTable table;
};

// The main form's menu item "&Monthly Collection Tables": shows LoanInpt
// (loading it the first time) with two blanks and `startBalance` in InPrinc
// and `interestRate` in InRate; the term keeps what it held. The texts are in
// place before the focus enters the form, so the principal field's focus
// entry sees them (the blanks go, a balance below 0.01 is cleared).
void OpenLoanInpt(Collection& c, std::string_view startBalance, std::string_view interestRate);

// The start-up's part: LoanTabl's top row for the screen's number of rows
// (13 on 25 rows, 33 on 43, 39 on 50) and, on a monochrome display, black on
// white instead of bright white on bright blue.
void FitLoanTablToScreen(Collection& c, int screenRows, bool colorDisplay);

// F1 in the calculator's fields and the options: shows the help topic named.
void ShowLoanFieldHelp(Collection& c, std::string_view topic);

}  // namespace quorvex
