// A plan asked for from the planner's texts, the one way the planner's form
// and the command line both ask: the texts an account opens the planner
// with, and the plan of one of the two ways worked out from texts, or the
// refusal that says why there is none.
#pragma once

#include <string>

#include "common/entry_rules.h"
#include "plan/plan_inputs.h"
#include "plan/projection.h"

namespace quorvex {

// How the balance and the rate are written in the planner's fields (and
// typed there, see AmountKey): the balance to 9,999,999.99 in ten
// characters, left with two decimals in 11, kept when below a cent (it may
// be negative); the rate to 50 in six characters, four before the point,
// two decimals in 7.
inline constexpr AmountRule kPlanBalanceRule{
    .maxValue = 9999999.99, .maxLength = 10, .mask = "#######.00", .width = 11};
inline constexpr AmountRule kPlanRateRule{.maxValue = 50,
                                          .maxLength = 6,
                                          .maxBeforePoint = 4,
                                          .mask = "##.00",
                                          .width = 7,
                                          .emptyBelowCent = true};

// The texts the planner starts from for an account standing at `start`:
// its balance, date and rate as the fields write them, monthly receipts,
// the first a month after the balance's date (none when that falls after
// 31 December 2078), and nothing else.
PlannerTexts OpeningTexts(const AccountStart& start);

enum class PlanWay {
  kProject,   // when the regular amount clears the account
  kRequired,  // the least regular amount that clears it within the receipts or by the date
};

// A plan that clears the account, its terms and its summary sentence.
struct WorkedPlan {
  PlanTerms terms;
  Plan plan;
  std::string summary;
};

// The plan of `way` from `texts`: the terms, then the regular amount
// (kProject) or the goal (kRequired); a plan that does not clear the account
// is refused with PlanRefusal's text, at the regular amount's field
// (kProject) or the goal's. Raises RuntimeError(6) when a figure leaves
// Money's range.
PlannerRead<WorkedPlan> WorkOutPlanTexts(const PlannerTexts& texts, PlanWay way);

}  // namespace quorvex
