// The Report menu's "Payoff P&lan" on the whole program: the planner opens
// on the shown account, works a plan out both ways and prints it, and the
// account is as it was afterwards, on the form and in the book.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "accountbook/editing_session.h"
#include "accountbook/vemo_fields.h"
#include "planner/planner.h"

namespace quorvex {
namespace {

using testing::ReadFile;
using testing::Session;
using testing::StoredAccount;
using testing::WorkedExample;

namespace fs = std::filesystem;

// The worked example with its totals as the ledger gives them, so that
// working them out again changes nothing.
testing::Account WorkedExampleComputed() {
  testing::Account a = WorkedExample();
  a.CurrentBal = "Balance $815.46";
  a.Interest = "Interest $15.46";
  a.Principal = "Principal $184.54";
  return a;
}

// The account's texts on the form, the totals without the blanks a stored
// caption is padded with.
AccountTexts AccountShown(const Vemo& v) {
  AccountTexts t = VemoTexts(v);
  for (AccountColumn c :
       {AccountColumn::CurrentBal, AccountColumn::Interest, AccountColumn::Principal})
    t.set(c, testing::Trimmed(t.get(c)));
  return t;
}

// The summary as the planner's label shows it (rows 8 to 11).
std::string SummaryShown(const Session& s) {
  std::string text;
  for (int row = 8; row < 12; ++row) {
    std::string line = s.screen().regionText({1, row, 78, 1});
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) continue;
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

TEST(PayoffPlanMenuTest, PlansBothWaysPrintsAndLeavesTheAccountAsItWas) {
  Session s({WorkedExampleComputed()});
  const fs::path out = s.dir() / "plan.txt";
  AccountTexts before, after;
  std::string opened, projected, required, back;
  s.call([&] { before = AccountShown(s.v()); });
  // Alt+O opens the Report menu, L its "Payoff P&lan".
  s.alt('O').type("l").call([&] { opened = s.p().toolkit.activeForm()->name(); });
  s.type("100").alt('J').call([&] { projected = SummaryShown(s); });
  s.alt('W').type("12").alt('Q').call([&] { required = SummaryShown(s); });
  // Print copy: the plan the last button worked out, to a file.
  s.alt('Y').alt('F').key(key::kTab).type(out.string()).key(key::kEnter);
  s.key(key::kEscape).call([&] {
    back = s.FocusName().empty() ? "" : s.p().toolkit.activeForm()->name();
    after = AccountShown(s.v());
  });
  bool changed = true;
  s.call([&] { changed = s.p().RecordChanged; });
  // The exit sequence: nothing is offered for storing, the planner goes too.
  s.key(key::kEscape).key(key::kEnter);
  s.run();
  EXPECT_EQ(opened, "PayPlan");
  EXPECT_EQ(projected,
            "Cleared on December 1, 1993 by 9 receipts: 8 of $100.00 and a last of $48.33; "
            "interest $32.87 in all");
  EXPECT_EQ(required,
            "$71.72 a month is the least that clears it within 12 receipts. Cleared on March 1, "
            "1994 by 12 receipts: 11 of $71.72 and a last of $71.63; interest $45.09 in all");
  const std::string doc = ReadFile(out);
  EXPECT_NE(doc.find("PAYOFF PLAN\n"), std::string::npos) << doc;
  EXPECT_NE(doc.find("Account:       Worked Example\n"), std::string::npos) << doc;
  EXPECT_NE(doc.find("Receipts:      $71.72 a month from April 1, 1993\n"), std::string::npos)
      << doc;
  EXPECT_EQ(doc.back(), '\f');
  EXPECT_EQ(back, "Vemo");
  EXPECT_TRUE(after == before);
  EXPECT_FALSE(changed);
  EXPECT_FALSE(s.p().planner.payPlan.form.loaded());
  // The book holds the account as it was written.
  EXPECT_TRUE(TextsOf(StoredAccount(s.dir(), "Worked Example")) ==
              TextsOf(WorkedExampleComputed().record()));
}

// The account as the fields show it, edits not yet stored included: a
// what-if on the form reaches the planner, and the edit stays the form's.
TEST(PayoffPlanMenuTest, TheFieldsAsTheyStandAreWhatThePlannerStartsFrom) {
  Session s({WorkedExample()});
  std::string balance, since;
  s.call([&] { s.v().Date[1].setText("04-01-1993"); });
  s.alt('O').type("l").call([&] {
    balance = s.p().planner.payPlan.Balance->text();
    since = s.p().planner.payPlan.Since->text();
  });
  s.key(key::kEscape);
  std::string date;
  s.call([&] { date = s.v().Date[1].text(); });
  s.key(key::kEscape).key(key::kEnter).key(key::kEnter);
  s.run();
  // 908.49 + 59 days' interest (14.69) - 100.00.
  EXPECT_EQ(testing::Trimmed(balance), "823.18");
  EXPECT_EQ(since, "04-01-1993");
  EXPECT_EQ(date, "04-01-1993");
}

// The planner's access keys are letters of its own: none opens a menu or
// moves to a field of the main form, whose keys a user knows.
TEST(PayoffPlanMenuTest, NoAccessKeyOfThePlannerIsOneOfTheMainForms) {
  Session s;
  s.run();
  std::set<char> main, planner;
  auto collect = [](const ui::Container& in, std::set<char>& into, auto& self) -> void {
    for (const auto& c : in.children()) {
      if (char k = ui::AccessKeyOf(c->caption)) into.insert(k);
      if (auto* box = dynamic_cast<const ui::Container*>(c.get())) self(*box, into, self);
    }
  };
  collect(s.v().form, main, collect);
  for (const ui::MenuTitle& t : s.v().form.menu.titles)
    if (char k = ui::AccessKeyOf(t.caption)) main.insert(k);
  collect(s.p().planner.payPlan.form, planner, collect);
  EXPECT_EQ(planner, (std::set<char>{'G', 'V', 'S', 'W', 'X', 'J', 'Q', 'Y'}));
  for (char k : planner) EXPECT_FALSE(main.contains(k)) << k;
}

}  // namespace
}  // namespace quorvex
