/*
 * Turns a worked-out plan into lines of text and prints them in as many copies as asked for. A
 * click works the plan out again from the form's fields, asks for the print target, then builds
 * the lines once and sends the same ones for each copy. The terms and rows come from the plan held
 * in the planner's shared state, the two names from the planner itself.
 */
#include "planner/plan_print.h"

#include "common/format_mask.h"
#include "common/trim_blanks.h"
#include "dialogs/error_box.h"
#include "dialogs/print_target.h"
#include "plan/plan_texts.h"
#include "planner/plan_form.h"

namespace quorvex {

namespace {

// Both print dialogs of the program show black on white.
constexpr int kDialogFore = 0, kDialogBack = 7;

// `text` in lines of at most `width`, broken at blanks; a word longer than
// that stands whole on a line of its own.
std::vector<std::string> Wrapped(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Without a further blank, find gives npos and min cuts it to the text's end; pos then passes
    // the end and the loop stops.
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    const std::string_view word = text.substr(pos, end - pos);
    // The 1 is the joining blank: at width 10, "aaaa" and "bbbbb" make exactly 10 and stay
    // together, and a following "cc" would make 13 and starts a new line. An empty line is never
    // pushed, even before an overlong word.
    if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(width)) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    pos = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string AccountLine(std::string_view creditor, std::string_view debtor) {
  const std::string c = TrimBlanks(creditor), d = TrimBlanks(debtor);
  if (c.empty() && d.empty()) return {};
  if (d.empty()) return c;
  return c.empty() ? "debtor " + d : c + ", debtor " + d;
}

}  // namespace

std::vector<std::string> PlanCopyLines(const ShownPlan& shown, std::string_view creditor,
                                       std::string_view debtor) {
  const PlanTerms& t = shown.terms;
  std::vector<std::string> lines(4);
  lines.emplace_back(kPlanPrintTitle);
  lines.emplace_back(kPlanPrintTitleRule);
  lines.emplace_back();
  lines.emplace_back();
  if (const std::string account = AccountLine(creditor, debtor); !account.empty())
    lines.push_back("Account:       " + account);
  lines.push_back("Balance owed:  " + DollarText(t.balance) + " since " + LongDateText(t.fromDay) +
                  " at " + FormatNumber(t.rate, "0.00##") + " % a year");
  // The amount comes from the plan, not the terms, as for a required amount it is a result.
  lines.push_back("Receipts:      " + DollarText(shown.plan.regular) + " " +
                  std::string(EveryText(t.schedule)) + " from " + LongDateText(t.firstDay));
  if (t.extra)
    lines.push_back("Extra receipt: " + DollarText(t.extra->amount) + " on " +
                    LongDateText(t.extra->day));
  lines.emplace_back();
  for (std::string& line : Wrapped(shown.summary, kPlanPrintWidth)) lines.push_back(line);
  lines.emplace_back();
  lines.push_back(PlanHeader());
  for (const PlanRow& row : shown.plan.rows) lines.push_back(PlanRowText(row));
  return lines;
}

void PrintPlanClick(Planner& p) {
  Trapped(p.toolkit, [&] {
    // Uses the way last chosen, so the copy matches the fields as they stand now; a refusal has
    // already been told by then.
    if (!WorkOutPlan(p, p.lastWay) || !p.shown) return;
    int copies = 0;
    bool cancelled = true;
    ShowPrintTarget(p.dialogs, copies, kDialogFore, kDialogBack, cancelled);
    // It starts out true, so nothing is printed unless the dialog clears it.
    if (cancelled) return;
    // The whole text is made before the output is opened, so a copy that
    // cannot be made leaves nothing behind.
    const std::vector<std::string> lines = PlanCopyLines(*p.shown, p.creditor, p.debtor);
    Printer& printer = p.toolkit.printer();
    for (int copy = 1; copy <= copies; ++copy) {
      TrappedCopy(p.toolkit, printer, [&] {
        for (const std::string& line : lines) printer.print(line);
        printer.newPage();
        printer.endDoc();
      });
    }
  });
}

}  // namespace quorvex
