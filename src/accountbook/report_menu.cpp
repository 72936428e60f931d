#include "accountbook/report_menu.h"

#include <string>
#include <vector>

#include "accountbook/program.h"
#include "accountbook/receipts.h"
#include "accountbook/vemo_fields.h"
#include "book/account_report.h"
#include "common/day_number.h"
#include "dialogs/error_box.h"
#include "dialogs/print_target.h"
#include "planner/planner.h"

namespace quorvex {

namespace {

// Both print dialogs of the program show black on white.
constexpr int kDialogFore = 0, kDialogBack = 7;

AccountReportInput ReportInputFrom(Program& p) {
  return {VemoTexts(p.vemo), TodayFrom(p.toolkit.clock().local())};
}

}  // namespace

void PrintAccountReport(Program& p) {
  Printer& printer = p.toolkit.printer();
  TrappedCopy(p.toolkit, printer, [&] {
    RecomputeTotals(p);
    // The whole text is made before the output is opened, so a copy that
    // cannot be formatted leaves no fragment behind.
    const std::vector<std::string> lines = AccountReportLines(ReportInputFrom(p), p.Ledger);
    for (const std::string& line : lines) printer.print(line);
    printer.newPage();
    printer.endDoc();
  });
}

void PrintReportClick(Program& p) {
  Trapped(p.toolkit, [&] {
    int copies = 0;
    bool cancelled = true;
    ShowPrintTarget(p.dialogs, copies, kDialogFore, kDialogBack, cancelled);
    if (cancelled) return;
    for (int copy = 1; copy <= copies; ++copy) PrintAccountReport(p);
  });
}

void WireReportMenu(Program& p) {
  Program* program = &p;
  p.vemo.MnuPrintReport->onClick = [program] { PrintReportClick(*program); };
  // The planner gets the account as the fields show it, edits and all; it
  // changes nothing of it.
  p.vemo.MnuPayoffPlan->onClick = [program] {
    Trapped(program->toolkit,
            [program] { OpenPlanner(program->planner, VemoTexts(program->vemo)); });
  };
}

}  // namespace quorvex
