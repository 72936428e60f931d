// The Report menu's "&Print Report" (MnuPrintReport): the account statement
// printed to the target chosen in the print dialog.
#pragma once

namespace quorvex {

struct Program;

// Sets the Click handler of MnuPrintReport. Called while Vemo is built.
void WireReportMenu(Program& p);

}  // namespace quorvex
