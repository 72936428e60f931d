// The printed payoff plan: one copy's lines, and the Print copy button.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "planner/planner.h"

namespace quorvex {

// The title block that opens every copy, one string per line.
inline constexpr std::string_view kPlanPrintTitle = "                              PAYOFF PLAN";
inline constexpr std::string_view kPlanPrintTitleRule = "                              ~~~~~~~~~~~";

// The width the summary is wrapped to on paper.
inline constexpr int kPlanPrintWidth = 78;

// The lines of one copy, without line ends and the form feed: four empty
// lines, the title and its rule, two empty lines; the account's names
// ("Account:       First Savings Bank, debtor John Doe", left out when both
// are blank), the balance owed ("Balance owed:  $815.46 since March 1, 1993
// at 10.00 % a year"), the receipts ("Receipts:      $100.00 a month from
// April 1, 1993") and the extra one when there is one; an empty line, the
// summary wrapped at blanks to kPlanPrintWidth, an empty line, the columns
// and the rows.
std::vector<std::string> PlanCopyLines(const ShownPlan& shown, std::string_view creditor,
                                       std::string_view debtor);

// The Click of PrintPlan: works the plan out again as it was last (Project
// unless Required amount was chosen); when that is refused, as it says,
// nothing is printed. Else the print target dialog (black on white), then
// per copy the lines of PlanCopyLines, a form feed and the end of the
// document, each copy in its own trap (an error ends that copy only). The
// planner stays in front. Never throws.
void PrintPlanClick(Planner& p);

}  // namespace quorvex
