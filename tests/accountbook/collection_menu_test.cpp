// The main form's "&Monthly Collection Tables": the calculator opens with
// the account's balance and rate, goes behind the main form on Exit, and
// goes with the other forms at the program's end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accountbook/program.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "support/help_file.h"
#include "support/test_files.h"

namespace quorvex {
namespace {

struct ProgramRun {
  ProgramRun() : backend(clock, 80, 25), tk(backend, clock) {
    const auto dir = testing::FreshDir("collection_menu");
    testing::WriteHelpFile(dir);
    p = std::make_unique<Program>(tk, std::string(), dir);
  }
  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  std::unique_ptr<Program> p;
};

TEST(CollectionMenuTest, OpensWithTheBalanceAndRateAndEndsWithTheProgram) {
  ProgramRun r;
  LoanInpt& in = r.p->collection.loanInpt;
  std::string principal, rate, front, afterExit;
  r.backend.key(key::kEnter);  // the About box
  r.backend.call([&] {
    r.p->vemo.StartBalance->setText("   1000.00");
    r.p->vemo.InterestRate->setText("  10.00");
  });
  // Alt+O opens the Report menu, M its "&Monthly Collection Tables".
  r.backend.key('O', shift::kAlt).key('M').call([&] {
    principal = in.InPrinc->text();
    rate = in.InRate->text();
    front = r.tk.activeForm()->name();
  });
  r.backend.key(key::kEscape).call([&] { afterExit = r.tk.activeForm()->name(); });
  // Esc again on the main form: the exit sequence, confirmed.
  r.backend.key(key::kEscape).key(key::kEnter);
  EXPECT_EQ(RunProgram(*r.p), 0);
  EXPECT_EQ(front, "LoanInpt");
  EXPECT_EQ(principal, "1000.00");  // the blanks went as the field got the focus
  EXPECT_EQ(rate, "  10.00");
  EXPECT_EQ(afterExit, "Vemo");
  EXPECT_FALSE(in.form.loaded());
  EXPECT_TRUE(r.tk.forms().empty());
}

// The table's place follows the screen mode chosen at start-up.
TEST(CollectionMenuTest, StartUpPlacesTheTableForTheScreenMode) {
  ManualClock clock;
  HeadlessBackend backend(clock, 80, 50);
  ui::Toolkit tk(backend, clock);
  const auto dir = testing::FreshDir("collection_menu");
  testing::WriteHelpFile(dir);
  Program p(tk, "50", dir);
  backend.key(key::kEnter);
  RunProgram(p);
  EXPECT_EQ(p.collection.loanTabl.form.top, 39);
  EXPECT_EQ(p.collection.loanTabl.form.backColor, kBrightBlue);
}

}  // namespace
}  // namespace quorvex
