// The texts an account opens the planner with, and a plan asked for from
// texts either way: what the planner's form and --plan both rest on.
#include "plan/plan_request.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "common/day_number.h"
#include "plan/worked_example.h"

namespace quorvex {
namespace {

using testing::WorkedExampleTexts;

TEST(OpeningTexts, TheAccountAsTheFieldsWriteIt) {
  struct Case {
    const char* what;
    AccountStart start;
    std::string balance, since, rate, first;
  };
  const Case cases[] = {
      {"the worked example", StartOf(WorkedExampleTexts()), "     815.46", "03-01-1993", "  10.00",
       "04-01-1993"},
      // The rate as its field writes it: two decimals.
      {"a rate of three decimals",
       {Money::FromUnits(12345000), DayNumber("01-31-1995"), "10.125", ""},
       "    1234.50",
       "01-31-1995",
       "  10.13",
       "02-28-1995"},
      // A month after 12-15-2078 is past the program's last date: no first date.
      {"the last month",
       {Money::FromUnits(10000000), DayNumber("12-15-2078"), "  10.00", ""},
       "    1000.00",
       "12-15-2078",
       "  10.00",
       ""},
      {"nothing known", {}, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlannerTexts t = OpeningTexts(c.start);
    EXPECT_EQ(t.balance, c.balance);
    EXPECT_EQ(t.since, c.since);
    EXPECT_EQ(t.rate, c.rate);
    EXPECT_EQ(t.first, c.first);
    EXPECT_EQ(t.schedule, Schedule::kMonthly);
    EXPECT_EQ(t.regular + t.within + t.by + t.extraAmount + t.extraDate, "");
  }
}

TEST(WorkOutPlanTexts, EitherWayOrTheRefusalAtItsField) {
  PlannerTexts t = OpeningTexts(StartOf(WorkedExampleTexts()));
  t.regular = "100.00";
  const auto projected = WorkOutPlanTexts(t, PlanWay::kProject);
  ASSERT_TRUE(std::holds_alternative<WorkedPlan>(projected));
  EXPECT_EQ(std::get<WorkedPlan>(projected).plan.rows.size(), 9u);
  EXPECT_EQ(std::get<WorkedPlan>(projected).summary.substr(0, 31),
            "Cleared on December 1, 1993 by ");

  t.within = "12";
  const auto required = WorkOutPlanTexts(t, PlanWay::kRequired);
  ASSERT_TRUE(std::holds_alternative<WorkedPlan>(required));
  EXPECT_EQ(std::get<WorkedPlan>(required).plan.regular, Money::FromUnits(717200));

  t.regular = "5";
  const auto low = WorkOutPlanTexts(t, PlanWay::kProject);
  ASSERT_TRUE(std::holds_alternative<PlannerRefusal>(low));
  EXPECT_EQ(std::get<PlannerRefusal>(low).field, PlannerField::kRegular);
  t.within = "";
  t.by = "03-15-1993";
  const auto early = WorkOutPlanTexts(t, PlanWay::kRequired);
  ASSERT_TRUE(std::holds_alternative<PlannerRefusal>(early));
  EXPECT_EQ(std::get<PlannerRefusal>(early).field, PlannerField::kBy);
}

}  // namespace
}  // namespace quorvex
