/*
 * Joins the steps around a plan: an account's standing becomes the planner's first texts, and the
 * planner's texts become a worked plan with its summary. The terms are read first, since both ways
 * of planning depend on them. The first refusal met, or a plan that does not clear the account,
 * ends the work as a refusal.
 */
#include "plan/plan_request.h"

#include <variant>

#include "common/format_mask.h"
#include "plan/plan_texts.h"

namespace quorvex {

PlannerTexts OpeningTexts(const AccountStart& start) {
  PlannerTexts t;
  if (start.balance)
    t.balance = AmountTextWhenLeft(start.balance->ToDecimalString(), kPlanBalanceRule);
  if (start.since) {
    t.since = FormatDate(*start.since, "mm-dd-yyyy");
    // One step on from the balance's date: 03-15-1993 gives 04-15-1993.
    const std::int32_t day = ScheduledDay(Schedule::kMonthly, *start.since, 1);
    if (day <= kLastDayNumber) t.first = FormatDate(day, "mm-dd-yyyy");
  }
  t.rate = AmountTextWhenLeft(start.rate, kPlanRateRule);
  t.schedule = Schedule::kMonthly;
  return t;
}

PlannerRead<WorkedPlan> WorkOutPlanTexts(const PlannerTexts& texts, PlanWay way) {
  const PlannerRead<PlanTerms> terms = ReadTerms(texts);
  if (const auto* r = std::get_if<PlannerRefusal>(&terms)) return *r;
  const PlanTerms& t = std::get<PlanTerms>(terms);
  if (way == PlanWay::kProject) {
    const PlannerRead<Money> regular = ReadRegular(texts);
    if (const auto* r = std::get_if<PlannerRefusal>(&regular)) return *r;
    Plan plan = ProjectPlan(t, std::get<Money>(regular));
    if (plan.outcome != PlanOutcome::kCleared)
      return PlannerRefusal{PlanRefusal(t, plan, kLastDayNumber), PlannerField::kRegular};
    // Made before the return moves the plan away.
    std::string summary = PlanSummary(t, plan);
    return WorkedPlan{t, std::move(plan), std::move(summary)};
  }
  const PlannerRead<GoalDay> goal = ReadGoal(texts, t);
  if (const auto* r = std::get_if<PlannerRefusal>(&goal)) return *r;
  const GoalDay& g = std::get<GoalDay>(goal);
  Plan plan = RequiredPlan(t, g.lastDay);
  // When the goal has both a number and a date, the number's field is pointed to.
  if (plan.outcome != PlanOutcome::kCleared)
    return PlannerRefusal{PlanRefusal(t, plan, g.lastDay),
                          g.goal.receipts ? PlannerField::kWithin : PlannerField::kBy};
  std::string summary = RequiredSummary(t, plan, g.goal);
  return WorkedPlan{t, std::move(plan), std::move(summary)};
}

}  // namespace quorvex
