// The projection against a computation of its own: dates from <chrono>,
// interest as exact integers (days × rate × balance × the float nearest to
// 0.01 ÷ 365, to the ten-thousandth with ties to even, then to the cent
// with halves away from zero, as the ledger rounds it), so that a fault in
// either shows as a difference.
#include "plan/projection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "common/day_number.h"
#include "common/format_mask.h"
#include "plan/plan_texts.h"

namespace quorvex {
namespace {

using namespace std::chrono;

// The products need more than 64 bits.
__extension__ using Int128 = __int128;

// float(0.01) = 10737418 / 2^30.
constexpr std::int64_t kFactorNumerator = 10737418;
constexpr std::int64_t kFactorDenominator = std::int64_t{1} << 30;

std::int32_t Day(year_month_day d) { return DayNumberOf(d); }
std::string Text(std::int32_t day) { return FormatDate(day, "mm-dd-yyyy"); }

Money Cents(std::int64_t cents) { return Money::FromUnits(cents * 100); }

// Interest in cents of `balanceCents` at `rateHundredths` (10.00 % is 1000)
// for `days`, by the ledger's rounding.
std::int64_t InterestCents(std::int64_t balanceCents, std::int64_t rateHundredths, int days) {
  // In ten-thousandths of a dollar: balance × 100 units, rate × 100 units of
  // 1/10000 %, and 1/10000 of the rate's percent per unit.
  const Int128 numerator =
      static_cast<Int128>(balanceCents * 100) * (rateHundredths * 100) * days * kFactorNumerator;
  const Int128 denominator = static_cast<Int128>(10000) * 365 * kFactorDenominator;
  Int128 units = numerator / denominator;
  const Int128 rest = numerator % denominator;
  if (2 * rest > denominator || (2 * rest == denominator && units % 2 != 0)) ++units;
  return static_cast<std::int64_t>((units + 50) / 100);  // halves up: all positive here
}

struct Row {
  std::int32_t day;
  int days;
  std::int64_t amount, interest, principal, balance;  // cents
};

// Receipts of `amountCents` on `dates` until the balance is gone; the one
// that clears it is what is owed then.
std::vector<Row> Simulate(std::int64_t balanceCents, std::int64_t rateHundredths,
                          std::int32_t fromDay, const std::vector<std::int32_t>& dates,
                          std::int64_t amountCents) {
  std::vector<Row> rows;
  std::int64_t owed = balanceCents;
  std::int32_t prior = fromDay;
  for (std::int32_t d : dates) {
    Row r{d, d - prior, 0, 0, 0, 0};
    r.interest = InterestCents(owed, rateHundredths, r.days);
    r.amount = std::min(amountCents, owed + r.interest);
    r.balance = owed + r.interest - r.amount;
    r.principal = r.amount >= r.interest ? r.amount - r.interest : 0;
    rows.push_back(r);
    owed = r.balance;
    prior = d;
    if (owed == 0) break;
  }
  return rows;
}

// Monthly dates on the 1st from a month on.
std::vector<std::int32_t> FirstsOfMonths(year_month from, int count) {
  std::vector<std::int32_t> dates;
  for (int k = 0; k < count; ++k) dates.push_back(Day((from + months{k}) / 1));
  return dates;
}

void ExpectRows(const Plan& plan, const std::vector<Row>& want) {
  ASSERT_EQ(plan.rows.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const PlanRow& got = plan.rows[i];
    SCOPED_TRACE("row " + std::to_string(i + 1) + " on " + Text(got.day));
    EXPECT_EQ(got.day, want[i].day);
    EXPECT_EQ(got.days, want[i].days);
    EXPECT_EQ(got.amount, Cents(want[i].amount));
    EXPECT_EQ(got.interest, Cents(want[i].interest));
    EXPECT_EQ(got.principal, Cents(want[i].principal));
    EXPECT_EQ(got.balance, Cents(want[i].balance));
  }
}

// The worked example's account as it stands after its second receipt:
// 815.46 owed after the receipt of 03-01-1993, at 10 %.
PlanTerms WorkedExample() {
  PlanTerms t;
  t.balance = Cents(81546);
  t.rate = Cents(1000);
  t.fromDay = Day(1993y / March / 1);
  t.schedule = Schedule::kMonthly;
  t.firstDay = Day(1993y / April / 1);
  return t;
}

TEST(ProjectPlan, WorkedExampleRowByRowByTheLedgersRule) {
  const PlanTerms t = WorkedExample();
  const Plan plan = ProjectPlan(t, Cents(10000));
  const std::vector<Row> want =
      Simulate(81546, 1000, t.fromDay, FirstsOfMonths(1993y / April, 40), 10000);
  ASSERT_EQ(plan.outcome, PlanOutcome::kCleared);
  ExpectRows(plan, want);
  // Nine receipts: eight whole ones and a last that clears it to the cent.
  ASSERT_EQ(want.size(), 9u);
  EXPECT_EQ(plan.regularReceipts, 9);
  EXPECT_EQ(want.back().balance, 0);
  EXPECT_LT(want.back().amount, 10000);
  std::int64_t interest = 0;
  for (const Row& r : want) interest += r.interest;
  EXPECT_EQ(plan.totalInterest, Cents(interest));
  EXPECT_EQ(PlanSummary(t, plan),
            "Cleared on December 1, 1993 by 9 receipts: 8 of $100.00 and a last of " +
                DollarText(Cents(want.back().amount)) + "; interest " +
                DollarText(Cents(interest)) + " in all");
}

TEST(ProjectPlan, EveryTwoWeeksAcrossALeapDay) {
  PlanTerms t;
  t.balance = Cents(250000);
  t.rate = Cents(1875);
  t.fromDay = Day(1996y / February / 1);
  t.schedule = Schedule::kEveryTwoWeeks;
  t.firstDay = Day(1996y / February / 15);
  const Plan plan = ProjectPlan(t, Cents(30000));
  std::vector<std::int32_t> dates;
  for (sys_days d = sys_days{1996y / February / 15}; dates.size() < 40; d += days{14})
    dates.push_back(Day(year_month_day{d}));
  const std::vector<Row> want = Simulate(250000, 1875, t.fromDay, dates, 30000);
  ASSERT_EQ(plan.outcome, PlanOutcome::kCleared);
  ExpectRows(plan, want);
  // The second receipt falls on the leap day, the third two weeks after it.
  ASSERT_GE(plan.rows.size(), 3u);
  EXPECT_EQ(plan.rows[1].day, Day(1996y / February / 29));
  EXPECT_EQ(plan.rows[2].day, Day(1996y / March / 14));
  EXPECT_EQ(plan.rows[2].days, 14);
}

TEST(ScheduledDay, AMonthlyScheduleKeepsItsDayAndFallsOnTheLastDayOfShorterMonths) {
  struct Case {
    year_month_day first;
    int k;
    year_month_day want;
  };
  const Case cases[] = {
      {1993y / January / 31, 0, 1993y / January / 31},
      {1993y / January / 31, 1, 1993y / February / 28},
      {1993y / January / 31, 2, 1993y / March / 31},  // back on the 31st
      {1993y / January / 31, 3, 1993y / April / 30},
      {1996y / January / 31, 1, 1996y / February / 29},
      {1996y / January / 30, 1, 1996y / February / 29},
      {1996y / January / 29, 1, 1996y / February / 29},
      {1995y / January / 29, 1, 1995y / February / 28},
      {1993y / August / 31, 1, 1993y / September / 30},
      {1993y / December / 15, 1, 1994y / January / 15},
      {1993y / December / 31, 14, 1995y / February / 28},
      {2078y / December / 1, 1, 2079y / January / 1},  // past the last date: the caller's to tell
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScheduledDay(Schedule::kMonthly, Day(c.first), c.k), Day(c.want))
        << Text(Day(c.first)) << " + " << c.k;
  EXPECT_EQ(ScheduledDay(Schedule::kWeekly, Day(1996y / February / 22), 1),
            Day(1996y / February / 29));
  EXPECT_EQ(ScheduledDay(Schedule::kEveryTwoWeeks, Day(1996y / February / 22), 1),
            Day(1996y / March / 7));
}

TEST(ProjectPlan, MonthlyOnTheThirtyFirstThroughFebruary) {
  PlanTerms t;
  t.balance = Cents(120000);
  t.rate = Cents(1200);
  t.fromDay = Day(1996y / January / 1);
  t.schedule = Schedule::kMonthly;
  t.firstDay = Day(1996y / January / 31);
  const Plan plan = ProjectPlan(t, Cents(25000));
  const std::vector<std::int32_t> dates = {Day(1996y / January / 31), Day(1996y / February / 29),
                                           Day(1996y / March / 31),   Day(1996y / April / 30),
                                           Day(1996y / May / 31),     Day(1996y / June / 30)};
  const std::vector<Row> want = Simulate(120000, 1200, t.fromDay, dates, 25000);
  ASSERT_EQ(want.back().balance, 0) << "the case must end within its dates";
  ExpectRows(plan, want);
  EXPECT_EQ(plan.rows[1].days, 29);
  EXPECT_EQ(plan.rows[2].days, 31);
}

TEST(ReceiptsBy, CountsTheReceiptsOnOrBeforeTheDate) {
  struct Case {
    Schedule s;
    year_month_day first, by;
    int want;
  };
  const Case cases[] = {
      {Schedule::kMonthly, 1993y / April / 1, 1993y / March / 31, 0},
      {Schedule::kMonthly, 1993y / April / 1, 1993y / April / 1, 1},
      {Schedule::kMonthly, 1993y / April / 1, 1994y / March / 1, 12},
      {Schedule::kMonthly, 1993y / April / 1, 1994y / February / 28, 11},
      {Schedule::kMonthly, 1993y / January / 31, 1993y / February / 28, 2},
      {Schedule::kMonthly, 1993y / January / 31, 1993y / February / 27, 1},
      {Schedule::kMonthly, 1993y / January / 31, 1993y / March / 30, 2},
      {Schedule::kEveryTwoWeeks, 1996y / February / 15, 1996y / February / 29, 2},
      {Schedule::kEveryTwoWeeks, 1996y / February / 15, 1996y / February / 28, 1},
      {Schedule::kWeekly, 1996y / February / 15, 1996y / March / 7, 4},
  };
  for (const Case& c : cases) {
    const int got = ReceiptsBy(c.s, Day(c.first), Day(c.by));
    EXPECT_EQ(got, c.want) << Text(Day(c.first)) << " to " << Text(Day(c.by));
    // The count agrees with the dates themselves.
    if (got > 0) {
      EXPECT_LE(ScheduledDay(c.s, Day(c.first), got - 1), Day(c.by));
    }
    EXPECT_GT(ScheduledDay(c.s, Day(c.first), got), Day(c.by));
  }
}

TEST(RequiredPlan, TwelveReceiptsTheLeastAmountToTheCent) {
  const PlanTerms t = WorkedExample();
  const std::vector<std::int32_t> twelve = FirstsOfMonths(1993y / April, 12);
  const Plan plan = RequiredPlan(t, twelve.back());
  ASSERT_EQ(plan.outcome, PlanOutcome::kCleared);
  const std::int64_t a = plan.regular.units() / 100;
  ASSERT_EQ(plan.regular, Cents(a)) << "a whole number of cents";
  // A clears it within the twelve receipts, A - 0.01 does not.
  EXPECT_EQ(Simulate(81546, 1000, t.fromDay, twelve, a).back().balance, 0);
  EXPECT_GT(Simulate(81546, 1000, t.fromDay, twelve, a - 1).back().balance, 0);
  ExpectRows(plan, Simulate(81546, 1000, t.fromDay, twelve, a));
  EXPECT_EQ(plan.rows.size(), 12u);
  EXPECT_EQ(RequiredSummary(t, plan, PlanGoal{12, {}}),
            DollarText(plan.regular) + " a month is the least that clears it within 12 receipts. " +
                PlanSummary(t, plan));
}

TEST(RequiredPlan, ByADateAndWithAnExtraReceiptTheLeastAmountStillToTheCent) {
  PlanTerms t = WorkedExample();
  t.schedule = Schedule::kWeekly;
  t.firstDay = Day(1993y / March / 8);
  t.extra = ExtraReceipt{Cents(20000), Day(1993y / May / 20)};
  const std::int32_t by = Day(1993y / June / 30);
  const Plan plan = RequiredPlan(t, by);
  ASSERT_EQ(plan.outcome, PlanOutcome::kCleared);
  EXPECT_LE(plan.rows.back().day, by);
  EXPECT_TRUE(plan.extraPaid);
  const Plan less = ProjectPlan(t, plan.regular - Cents(1), by);
  EXPECT_EQ(less.outcome, PlanOutcome::kNotCleared);
  EXPECT_GT(less.owed(t), Money());
}

TEST(RequiredPlan, NoRegularReceiptByTheDateAndNothingOwed) {
  PlanTerms t = WorkedExample();
  EXPECT_EQ(RequiredPlan(t, Day(1993y / March / 31)).outcome, PlanOutcome::kNotCleared);
  // An extra receipt before it that clears the account: the least amount is a cent.
  t.extra = ExtraReceipt{Cents(90000), Day(1993y / March / 15)};
  const Plan cleared = RequiredPlan(t, Day(1993y / March / 31));
  ASSERT_EQ(cleared.outcome, PlanOutcome::kCleared);
  EXPECT_EQ(cleared.regular, Cents(1));
  EXPECT_EQ(cleared.regularReceipts, 0);
  EXPECT_EQ(RequiredSummary(t, cleared, PlanGoal{{}, Day(1993y / March / 31)}),
            "No regular receipt is needed. Cleared on March 15, 1993 by the extra receipt of "
            "$818.59; interest $3.13 in all");
  t.balance = Money();
  EXPECT_EQ(RequiredPlan(t, kLastDayNumber).outcome, PlanOutcome::kNothingOwed);
}

TEST(ProjectPlan, AnAmountThatDoesNotCoverAPeriodsInterestSaysSoInsteadOfLooping) {
  // 4977.72 at 10 % owed since 03-01-1993: after a first receipt of 20.00 on
  // 04-01-1993 exactly 5000.00 is owed, and May has 30 days.
  PlanTerms t = WorkedExample();
  t.balance = Cents(497772);
  const Plan plan = ProjectPlan(t, Cents(2000));
  ASSERT_EQ(plan.outcome, PlanOutcome::kNotCovering);
  ASSERT_EQ(plan.rows.size(), 1u);
  EXPECT_EQ(plan.rows[0].balance, Cents(500000));
  EXPECT_EQ(plan.periodInterest, Cents(InterestCents(500000, 1000, 30)));
  EXPECT_EQ(PlanRefusal(t, plan, kLastDayNumber),
            "$20.00 a month does not cover the $41.10 of interest of a month; the balance grows");

  struct Case {
    Schedule schedule;
    std::int64_t amount;
    const char* want;
  };
  // 7 days of 5000.00 at 10 % are 9.59 (9.589...); 14 days 19.18.
  PlanTerms w = t;
  w.balance = Cents(500000);
  w.fromDay = Day(1993y / March / 25);
  const Case cases[] = {
      {Schedule::kWeekly, 958,
       "$9.58 a week does not cover the $9.59 of interest of a week; "
       "the balance grows"},
      {Schedule::kWeekly, 959,
       "$9.59 a week only pays the $9.59 of interest of a week; the "
       "balance does not go down"},
      {Schedule::kEveryTwoWeeks, 1900,
       "$19.00 every two weeks does not cover the $19.18 of "
       "interest of two weeks; the balance grows"},
  };
  for (const Case& c : cases) {
    w.schedule = c.schedule;
    w.firstDay = ScheduledDay(c.schedule, w.fromDay, 1);
    const Plan p = ProjectPlan(w, Cents(c.amount));
    ASSERT_EQ(p.outcome, PlanOutcome::kNotCovering) << c.want;
    EXPECT_EQ(PlanRefusal(w, p, kLastDayNumber), c.want);
  }
  // A cent more than the week's interest pays it off, in time.
  w.schedule = Schedule::kWeekly;
  w.firstDay = ScheduledDay(Schedule::kWeekly, w.fromDay, 1);
  EXPECT_NE(ProjectPlan(w, Cents(960)).outcome, PlanOutcome::kNotCovering);
}

TEST(ProjectPlan, AnExtraReceiptStillToComeKeepsAPlanThatWouldNotCoverGoing) {
  PlanTerms t = WorkedExample();
  t.balance = Cents(497772);
  t.extra = ExtraReceipt{Cents(600000), Day(1993y / July / 10)};
  const Plan plan = ProjectPlan(t, Cents(2000));
  ASSERT_EQ(plan.outcome, PlanOutcome::kCleared);
  EXPECT_EQ(plan.rows.back().number, 0);
  EXPECT_EQ(plan.regularReceipts, 4);
  const std::string summary = PlanSummary(t, plan);
  EXPECT_EQ(summary.rfind("Cleared on July 10, 1993 by 4 receipts of $20.00 and the extra receipt "
                          "of " +
                              DollarText(plan.rows.back().amount) + "; interest ",
                          0),
            0u)
      << summary;
}

TEST(ProjectPlan, ASchedulePastTheProgramsLastDateSaysSo) {
  PlanTerms t;
  t.balance = Cents(1000000);
  t.rate = Cents(1000);
  t.fromDay = Day(2070y / January / 1);
  t.firstDay = Day(2070y / February / 1);
  const Plan plan = ProjectPlan(t, Cents(9000));
  ASSERT_EQ(plan.outcome, PlanOutcome::kPastLastDate);
  const std::vector<Row> want =
      Simulate(1000000, 1000, t.fromDay, FirstsOfMonths(2070y / February, 107), 9000);
  ExpectRows(plan, want);
  EXPECT_EQ(plan.rows.back().day, Day(2078y / December / 1));
  EXPECT_EQ(PlanRefusal(t, plan, kLastDayNumber),
            "$90.00 a month does not clear the account by December 31, 2078, the program's last "
            "date: " +
                DollarText(Cents(want.back().balance)) +
                " is still owed after the receipt of December 1, 2078");
  // A day asked for before then stops there, not cleared.
  EXPECT_EQ(ProjectPlan(t, Cents(9000), Day(2071y / June / 30)).outcome, PlanOutcome::kNotCleared);
}

TEST(ProjectPlan, TheExtraReceiptTakesItsPlaceAmongTheRegularOnes) {
  const PlanTerms base = WorkedExample();
  struct Case {
    year_month_day extraDay;
    std::int64_t extra;
    std::vector<int> numbers;  // the rows' receipt numbers, 0 the extra one
  };
  const Case cases[] = {
      // Between the 2nd and the 3rd receipt.
      {1993y / May / 15, 30000, {1, 2, 0, 3, 4, 5, 6}},
      // On the day of the 2nd: after it.
      {1993y / May / 1, 30000, {1, 2, 0, 3, 4, 5, 6}},
      // Before the first, and large enough to clear it alone.
      {1993y / March / 20, 90000, {0}},
      // After the account is cleared: not needed, not received.
      {1994y / June / 1, 30000, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    PlanTerms t = base;
    t.extra = ExtraReceipt{Cents(c.extra), Day(c.extraDay)};
    const Plan plan = ProjectPlan(t, Cents(10000));
    ASSERT_EQ(plan.outcome, PlanOutcome::kCleared);
    std::vector<int> numbers;
    for (const PlanRow& r : plan.rows) numbers.push_back(r.number);
    EXPECT_EQ(numbers, c.numbers) << Text(Day(c.extraDay));
    // Every row keeps the ledger's rule, the extra one too.
    Money owed = t.balance;
    std::int32_t prior = t.fromDay;
    for (const PlanRow& r : plan.rows) {
      EXPECT_EQ(r.days, r.day - prior);
      EXPECT_EQ(r.interest, Cents(InterestCents(owed.units() / 100, 1000, r.days)));
      EXPECT_EQ(r.balance, owed + r.interest - r.amount);
      owed = r.balance;
      prior = r.day;
    }
    EXPECT_EQ(owed, Money());
  }
  PlanTerms late = base;
  late.extra = ExtraReceipt{Cents(30000), Day(1994y / June / 1)};
  EXPECT_NE(PlanSummary(late, ProjectPlan(late, Cents(10000)))
                .find("; the extra receipt of $300.00 on June 1, 1994 is not needed; interest"),
            std::string::npos);
}

TEST(ProjectPlan, NothingOwedIsNoPlan) {
  PlanTerms t = WorkedExample();
  for (std::int64_t cents : {0, -8454}) {
    t.balance = Cents(cents);
    const Plan plan = ProjectPlan(t, Cents(10000));
    EXPECT_EQ(plan.outcome, PlanOutcome::kNothingOwed);
    EXPECT_TRUE(plan.rows.empty());
  }
  EXPECT_EQ(PlanRefusal(t, ProjectPlan(t, Cents(10000)), kLastDayNumber),
            "Nothing is owed: the balance is -$84.54");
}

TEST(PlanSummary, SaysHowTheReceiptsWent) {
  struct Case {
    std::int64_t balance, amount;
    const char* want;
  };
  // At 10 % from 03-01-1993, monthly from 04-01-1993.
  const Case cases[] = {
      {50000, 60000, "Cleared on April 1, 1993 by 1 receipt of $504.25; interest $4.25 in all"},
      {50000, 50425, "Cleared on April 1, 1993 by 1 receipt of $504.25; interest $4.25 in all"},
      // Two whole receipts: the second is exactly what is owed.
      {98753, 50000, "Cleared on May 1, 1993 by 2 receipts of $500.00; interest $12.47 in all"},
      {100000, 50000,
       "Cleared on June 1, 1993 by 3 receipts: 2 of $500.00 and a last of $12.78; interest "
       "$12.78 in all"},
  };
  for (const Case& c : cases) {
    PlanTerms t = WorkedExample();
    t.balance = Cents(c.balance);
    EXPECT_EQ(PlanSummary(t, ProjectPlan(t, Cents(c.amount))), c.want);
  }
}

}  // namespace
}  // namespace quorvex
