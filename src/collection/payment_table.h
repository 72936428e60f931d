// The payment table: five principals by five rates around the entered ones,
// built into TableCells and TableLines, shown on LoanTabl and printed.
#pragma once

#include <string>
#include <string_view>

#include "collection/collection.h"

namespace quorvex {

// The masks of the table's cells; a row header of less than half a dollar
// shows $0, where the mask alone leaves a bare "$".
inline constexpr std::string_view kRateHeaderMask = "0.00%";
inline constexpr std::string_view kPrincipalHeaderMask = "$#,######";
inline constexpr std::string_view kPaymentMask = "$#,####.00";

// Width of a cell in print and on the screen: a text of 11 or more
// characters loses its end on the screen only.
inline constexpr int kPrintCellWidth = 12, kScreenCellWidth = 10;

// The title block that opens every printed copy, one string per line.
inline constexpr std::string_view kPrintTitle = "                              MONTHLY PAYMENTS";
inline constexpr std::string_view kPrintTitleRule =
    "                              ~~~~~~~~~~~~~~~~";

// Fills the table in this order, so that an error leaves what it reached:
//   1. line 0 becomes 12 blanks;
//   2. for k = 1 to 5 the headers of row k and column k (principal P(k),
//      rate R(k)), the rate header appended to line 0, line k the principal
//      header alone;
//   3. the months of the term;
//   4. row by row, column by column, the payment of P(b) at R(a) ÷ 12,
//      appended to line b.
// Raises the RuntimeError of the step that failed (a column rate of zero, a
// term of 0 months or beyond 32767, a figure out of range), with everything
// before it in place.
void FillPaymentTable(PaymentTable& table, Money principal, float yearlyRate, float years,
                      Money principalIncrement, float rateIncrement);

// FillPaymentTable with the calculator's increments; an error shows the
// error box (eight blanks) and ends the build. Never throws.
void BuildPaymentTable(Collection& c, Money principal, float yearlyRate, float years);

// Builds LoanTabl's design state: a bordered window with a close box and
// nothing in it but what ShowPaymentTable prints.
void BuildLoanTabl(Collection& c);

// Shows LoanTabl (loading it the first time), clears it and prints the cells
// in six columns 13 apart, each cut or right-aligned to 10 characters, with
// an empty line below the rate headers; then LoanInpt is in front again.
void ShowPaymentTable(Collection& c);

// One printed copy: the title block, a fresh calculation (CalculateAndShow),
// the table's lines unless the inputs were refused, the main form shown again,
// a form feed and the end of the document. An error in the copy shows the
// error box and ends it; the output is closed, so the next copy starts a
// document of its own. Never throws.
void PrintPaymentTable(Collection& c);

// The Click of PrntTabl: the print target dialog (black on white), then one
// PrintPaymentTable per copy; Cancel prints nothing. Never throws.
void PrintTableClick(Collection& c);

}  // namespace quorvex
