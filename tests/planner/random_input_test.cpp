// Whatever a user types or clicks on the payoff planner, it neither crashes
// nor hangs, and a plan it shows is a whole one: cleared to the cent, every
// row in the list.
#include <gtest/gtest.h>

#include <string>

#include "planner/planner_session.h"
#include "platform/headless/random_user.h"

namespace quorvex::testing {
namespace {

class PlannerRandomInput : public ::testing::TestWithParam<unsigned> {};

TEST_P(PlannerRandomInput, NeverCrashesNeverHangsAndShowsOnlyWholePlans) {
  PlannerSession s;
  // Printing goes to a file of the test's own, and typed file names land in
  // the test's folder, never in the build tree.
  EnvSetting lpt1("QUORVEX_LPT1", (s.dir / "lpt1.txt").string());
  CurrentDirectory here(s.dir);
  s.open();
  s.backend.type("100");
  RandomUser::Options options;
  options.neverType = "/";
  RandomUser user(GetParam(), s.tk, s.backend, s.clock, options);
  int steps = 0;
  std::string broken;
  s.backend.setFeed([&] {
    if (steps++ >= 800) return;
    const Planner& p = s.planner;
    if (p.shown) {
      const Plan& plan = p.shown->plan;
      if (plan.outcome != PlanOutcome::kCleared || plan.rows.empty() ||
          plan.rows.back().balance != Money() ||
          p.payPlan.Rows->listCount() != static_cast<int>(plan.rows.size()))
        broken = "a plan shown that is not whole at step " + std::to_string(steps);
    }
    // Back on the main form, the user opens the planner again.
    if (!p.payPlan.form.visible && s.tk.activeForm() == &s.main && steps % 10 == 0) {
      s.open();
      return;
    }
    // A step may queue nothing (a click with nothing to aim at): the next one.
    for (int tries = 0; tries < 100 && s.backend.scriptDone(); ++tries) user.step();
  });
  s.run();
  EXPECT_EQ(broken, "");
  EXPECT_GE(steps, 800) << "the run ended early";
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlannerRandomInput, ::testing::Range(1u, 21u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace quorvex::testing
