// The Report menu's "&Print Report" (MnuPrintReport, Ctrl+P): the account
// statement printed to the target chosen in the print target dialog; and
// its "Payoff P&lan" (MnuPayoffPlan), the payoff planner on the shown account.
#pragma once

namespace quorvex {

struct Program;

// Sets the Click handlers of MnuPrintReport and MnuPayoffPlan. Called while
// Vemo is built.
void WireReportMenu(Program& p);

// The Click of MnuPrintReport: asks for the target and the number of copies
// (ShowPrintTarget, black on white) and, unless the user cancels, prints the
// statement once per copy. An error outside a copy shows the error box and
// ends the printing. Never throws.
void PrintReportClick(Program& p);

// One copy of the statement of the account shown on Vemo: RecomputeTotals,
// then the lines of AccountReportLines (today's date from the toolkit's
// clock) through the toolkit's printer output, a form feed and the end of
// the document.
//
// An error in the copy (the port is unavailable, the disk is full ...) shows
// the error box (eight blanks) and ends the copy. The document it left
// unfinished is not continued: the output is closed where it stopped, so the
// next copy opens the target afresh and starts a document of its own. A file
// keeps the part written before the failure; a document for the spooler is
// dropped by the printer output rather than printed half. The whole text of
// a copy is made before the output is opened, so an error in the figures
// leaves nothing behind. Never throws.
void PrintAccountReport(Program& p);

}  // namespace quorvex
