// What the planner says about a plan: the summary of a cleared one, the
// reason a plan cannot clear the account, and the rows of the schedule as the
// list and the printed copy show them. Pure functions of a plan and its
// terms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/money.h"
#include "plan/projection.h"

namespace quorvex {

// An amount as the planner's sentences write it: "$1,234.50", "$0.57", "-$84.54".
std::string DollarText(Money amount);

// A date as its sentences write it: "March 1, 1995".
std::string LongDateText(std::int32_t day);

// "Nothing is owed: the balance is $0.00" (or "-$84.54").
std::string NothingOwedText(Money balance);

// A kCleared plan in one sentence:
//   "Cleared on March 1, 1995 by 24 receipts: 23 of $100.00 and a last of
//    $57.12; interest $312.45 in all"
// with "by 1 receipt of $X", "by 24 receipts of $100.00" when the last is a
// whole one, ", with the extra receipt of $500.00 on June 15, 1993" when it
// was received, "... and the extra receipt of $X" when the extra receipt
// cleared the account, and "; the extra receipt of $X on ... is not needed"
// when the account was cleared before its date.
std::string PlanSummary(const PlanTerms& terms, const Plan& plan);

// What was asked of the inverse: within a number of receipts, by a date, or both.
struct PlanGoal {
  std::optional<int> receipts;
  std::optional<std::int32_t> byDay;
};

// A kCleared plan of RequiredPlan: "$72.11 a month is the least that clears
// it within 12 receipts. " (or "by March 1, 1994", or "within 12 receipts
// and by March 1, 1994"), then PlanSummary; "No regular receipt is needed. "
// instead when the extra receipt clears the account before the first one.
std::string RequiredSummary(const PlanTerms& terms, const Plan& plan, const PlanGoal& goal);

// Why a plan that is not kCleared does not clear the account:
//   kNothingOwed  "Nothing is owed: the balance is $0.00"
//   kNotCovering  "$20.00 a month does not cover the $41.10 of interest of a
//                 month; the balance grows" ("... the balance does not go
//                 down" when the shortest periods leave it as it is; "only
//                 pays the $X of interest" when the amount is that interest)
//   kPastLastDate "$10.00 a month does not clear the account by December 31,
//                 2078, the program's last date: $512.30 is still owed after
//                 the receipt of December 1, 2078"
//   kNotCleared   "The account cannot be cleared by March 1, 1993" (the day
//                 asked for)
std::string PlanRefusal(const PlanTerms& terms, const Plan& plan, std::int32_t lastDay);

// The schedule's columns, and one row in them: the receipt's number ("Extra"
// for the extra one), date, amount, days, interest, principal, balance.
//   "  No.  Date             Amount   Days   Interest  Principal      Balance"
//   "    1  04-01-1993       100.00     31       6.93      93.07       722.39"
std::string PlanHeader();
std::string PlanRowText(const PlanRow& row);

}  // namespace quorvex
