#include "plan/projection.h"

#include "book/ledger.h"

namespace quorvex {

namespace {

constexpr std::int64_t kUnitsPerCent = Money::kUnitsPerOne / 100;

// Works one receipt out as the ledger does and appends it to the plan;
// true when it leaves nothing owed.
bool TakeReceipt(Plan& plan, const PlanTerms& terms, int number, std::int32_t day, Money amount,
                 Money& owed, std::int32_t& priorDay) {
  PlanRow row;
  row.number = number;
  row.day = day;
  row.days = day - priorDay;
  row.interest = PeriodInterest(owed, terms.rate, row.days);
  const Money due = owed + row.interest;
  // The receipt that covers what is owed is only as large as that.
  row.amount = amount >= due ? due : amount;
  row.balance = due - row.amount;
  row.principal = row.amount >= row.interest ? row.amount - row.interest : Money();
  plan.totalInterest += row.interest;
  plan.rows.push_back(row);
  owed = row.balance;
  priorDay = day;
  return owed == Money();
}

}  // namespace

Plan ProjectPlan(const PlanTerms& terms, Money regular, std::int32_t lastDay) {
  Plan plan;
  plan.regular = regular;
  if (terms.balance <= Money()) {
    plan.outcome = PlanOutcome::kNothingOwed;
    return plan;
  }
  Money owed = terms.balance;
  std::int32_t priorDay = terms.fromDay;
  bool extraDue = terms.extra.has_value();
  const auto stopBefore = [&](std::int32_t day) {
    if (day <= lastDay) return false;
    plan.outcome =
        lastDay >= kLastDayNumber ? PlanOutcome::kPastLastDate : PlanOutcome::kNotCleared;
    return true;
  };
  for (int k = 0;; ++k) {
    const std::int32_t day = ScheduledDay(terms.schedule, terms.firstDay, k);
    if (extraDue && terms.extra->day < day) {
      if (stopBefore(terms.extra->day)) return plan;
      extraDue = false;
      plan.extraPaid = true;
      if (TakeReceipt(plan, terms, 0, terms.extra->day, terms.extra->amount, owed, priorDay)) {
        plan.outcome = PlanOutcome::kCleared;
        return plan;
      }
    }
    if (stopBefore(day)) return plan;
    ++plan.regularReceipts;
    if (TakeReceipt(plan, terms, k + 1, day, regular, owed, priorDay)) {
      plan.outcome = PlanOutcome::kCleared;
      return plan;
    }
    // An extra receipt still to come (on this day too: it follows) may yet clear it.
    if (extraDue) continue;
    // Interest only grows with the balance, and no period is shorter than
    // the shortest: an amount that does not exceed its interest never clears.
    const Money leastInterest = PeriodInterest(owed, terms.rate, ShortestPeriod(terms.schedule));
    if (regular <= leastInterest) {
      const std::int32_t next = ScheduledDay(terms.schedule, terms.firstDay, k + 1);
      plan.outcome = PlanOutcome::kNotCovering;
      plan.periodInterest = PeriodInterest(owed, terms.rate, next - day);
      plan.balanceGrows = regular < leastInterest;
      return plan;
    }
  }
}

Plan RequiredPlan(const PlanTerms& terms, std::int32_t lastDay) {
  if (terms.balance <= Money()) return ProjectPlan(terms, Money(), lastDay);
  const auto cents = [](std::int64_t n) { return Money::FromUnits(n * kUnitsPerCent); };
  const auto clears = [&](std::int64_t n) {
    return ProjectPlan(terms, cents(n), lastDay).outcome == PlanOutcome::kCleared;
  };
  // The first receipt alone clears it with what is owed on its day.
  const Money once =
      terms.balance + PeriodInterest(terms.balance, terms.rate, terms.firstDay - terms.fromDay);
  std::int64_t high = (once.units() + kUnitsPerCent - 1) / kUnitsPerCent;
  if (high < 1) high = 1;
  if (!clears(high)) return ProjectPlan(terms, cents(high), lastDay);
  // clears(high) holds; the answer is at least a cent, so low starts below it.
  std::int64_t low = 0;
  while (high - low > 1) {
    const std::int64_t mid = low + (high - low) / 2;
    (clears(mid) ? high : low) = mid;
  }
  return ProjectPlan(terms, cents(high), lastDay);
}

}  // namespace quorvex
