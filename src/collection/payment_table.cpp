/*
 * Works out a five by five grid of payments around the entered principal and rate, then puts it on
 * the screen or on paper. The grid is kept as text in the shared Collection in two forms: single
 * cells, which the screen reads, and ready-made lines, which the printer reads. Both must
 * therefore be filled by a build before they are shown. Printing runs that build itself through
 * CalculateAndShow, once per copy, and so shows the table window as well.
 */
#include "collection/payment_table.h"

#include <array>

#include "collection/loan_input.h"
#include "collection/monthly_payment.h"
#include "common/format_mask.h"
#include "common/right_justify.h"
#include "dialogs/error_box.h"
#include "dialogs/print_target.h"

namespace quorvex {

namespace {

// The print dialog of the calculator shows black on white, as the report's does.
constexpr int kDialogFore = 0, kDialogBack = 7;
// Print columns of the screen table: column a starts at 13 × a (counted from 1).
constexpr int kScreenColumnStep = 13;

// The header of a row. The mask prints no digit for less than half a dollar
// either way, which would leave a bare "$" at the head of the row: $0 instead.
std::string PrincipalHeader(Money principal) {
  std::string header = FormatNumber(principal, kPrincipalHeaderMask);
  if (header.back() == '$') header += '0';
  return header;
}

}  // namespace

void FillPaymentTable(PaymentTable& table, Money principal, float yearlyRate, float years,
                      Money principalIncrement, float rateIncrement) {
  // Cells are indexed column first, then row: [k][0] is a rate header, [0][k] a principal header.
  auto& cells = table.TableCells;
  auto& lines = table.TableLines;
  std::array<Money, 6> rowPrincipal{};
  std::array<float, 6> columnRate{};
  lines[0] = std::string(kPrintCellWidth, ' ');
  for (int k = 1; k <= 5; ++k) {
    // Row and column 3 hold the entered figures: 100,000 with a step of 1,000 gives rows of 98,000
    // to 102,000.
    rowPrincipal[k] = RowPrincipal(principal, principalIncrement, k);
    columnRate[k] = ColumnRate(yearlyRate, rateIncrement, k);
    cells[0][k] = PrincipalHeader(rowPrincipal[k]);
    cells[k][0] = FormatNumber(static_cast<double>(columnRate[k]), kRateHeaderMask);
    lines[0] += RightJustify(cells[k][0], kPrintCellWidth);
    lines[k] = RightJustify(cells[0][k], kPrintCellWidth);
  }
  const std::int16_t months = MonthsOfTerm(years);
  for (int b = 1; b <= 5; ++b) {
    for (int a = 1; a <= 5; ++a) {
      const Money payment = MonthlyPayment(rowPrincipal[b], columnRate[a] / 12.0f, months);
      cells[a][b] = FormatNumber(payment, kPaymentMask);
      // Payments are appended, so a must run upwards to keep each one under its rate header.
      lines[b] += RightJustify(cells[a][b], kPrintCellWidth);
    }
  }
}

// The error ends here, so CalculateAndShow still goes on to ShowPaymentTable after a failed build.
void BuildPaymentTable(Collection& c, Money principal, float yearlyRate, float years) {
  Trapped(c.toolkit, [&] {
    FillPaymentTable(c.table, principal, yearlyRate, years, c.PrincipalIncrement, c.RateIncrement);
  });
}

void BuildLoanTabl(Collection& c) {
  ui::Form& f = c.loanTabl.form;
  f.caption = "Monthly Collection Table";
  f.top = 13;
  f.left = 1;
  // Less the border, seven rows: the rate headers, an empty line and five rows of payments.
  f.height = 9;
  f.width = 78;
  f.border = ui::Border::kSingle;
  f.controlBox = true;
  f.minButton = false;
  f.maxButton = false;
  f.backColor = kBrightBlue;
  f.foreColor = kBrightWhite;
}

void ShowPaymentTable(Collection& c) {
  ui::Form& tabl = c.loanTabl.form;
  tabl.show();
  tabl.cls();
  for (int b = 0; b <= 5; ++b) {
    for (int a = 0; a <= 5; ++a) {
      tabl.tab(kScreenColumnStep * a);
      tabl.print(RightJustify(c.table.TableCells[a][b], kScreenCellWidth), false);
    }
    // The cells were printed with the line left open; this ends it.
    tabl.print("");
    if (b == 0) tabl.print("");
  }
  c.loanInpt.form.show();
}

void PrintPaymentTable(Collection& c) {
  Printer& printer = c.toolkit.printer();
  TrappedCopy(c.toolkit, printer, [&] {
    for (int i = 0; i < 4; ++i) printer.print("");
    printer.print(kPrintTitle);
    printer.print(kPrintTitleRule);
    printer.print("");
    printer.print("");
    // A build that fails leaves InputsInvalid false, so the lines are then printed as far as they
    // were filled.
    CalculateAndShow(c);
    if (!c.InputsInvalid) {
      printer.print(c.table.TableLines[0]);
      printer.print("");
      for (int b = 1; b <= 5; ++b) printer.print(c.table.TableLines[b]);
    }
    c.mainForm.show();
    printer.newPage();
    printer.endDoc();
  });
}

void PrintTableClick(Collection& c) {
  Trapped(c.toolkit, [&] {
    int copies = 0;
    bool cancelled = true;
    ShowPrintTarget(c.dialogs, copies, kDialogFore, kDialogBack, cancelled);
    // Starts as true, so copies are printed only if the dialog clears it.
    if (cancelled) return;
    for (int copy = 1; copy <= copies; ++copy) PrintPaymentTable(c);
  });
}

}  // namespace quorvex
