// PayPlan's fields, their entry rules, and the two ways of working a plan
// out: Project (when the regular amount clears the account) and Required
// amount (the least regular amount that clears it within the receipts or by
// the date asked for).
#pragma once

#include <string>
#include <string_view>

#include "common/entry_rules.h"
#include "plan/plan_request.h"
#include "planner/planner.h"

namespace quorvex {

// The entry rules of the fields (AmountKey, AmountTextWhenLeft): amounts to
// 9,999,999.99 in ten characters, left with two decimals in 11; the number
// of receipts to 99999, whole, in 6; the balance and the rate by
// kPlanBalanceRule and kPlanRateRule (plan_request.h). Dates follow DateKey.
inline constexpr AmountRule kPlanAmountRule{.maxValue = 9999999.99,
                                            .maxLength = 10,
                                            .mask = "#######.00",
                                            .width = 11,
                                            .emptyBelowCent = true};
inline constexpr AmountRule kPlanReceiptsRule{
    .maxValue = 99999, .maxLength = 5, .mask = "#####", .width = 6, .emptyBelowCent = true};

// What the summary says before a plan is asked for.
inline constexpr std::string_view kPlanHint =
    "Enter the regular amount and choose Project, or the number of receipts or the date to "
    "be clear by and choose Required amount.";

// The fields' texts as they stand.
PlannerTexts FieldTexts(const PayPlan& f);

// No plan: `summary` in the summary, the list empty, nothing to print.
void ShowNoPlan(Planner& p, std::string summary);

// Works the plan out `way` from the fields and shows it: the summary, the
// rows in the list, and for Required amount the amount found in the regular
// amount's field. A field that is refused, or a plan that does not clear the
// account, is told in a message box (OK) and in the summary, the list is
// emptied and the focus goes to the field to put right. True when a plan is
// shown. An error (a figure beyond Money's range) shows the error box.
bool WorkOutPlan(Planner& p, Planner::Way way);

// Builds PayPlan's design state and wires its handlers.
void BuildPayPlan(Planner& p);

}  // namespace quorvex
