// --statement: the print menu's text for every account, in creditor order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/batch_support.h"

namespace quorvex::testing {
namespace {

int FormFeeds(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\f'));
}

TEST(StatementCommand, PrefixTakesTheNamesThatBeginWithItInCreditorOrder) {
  const fs::path dir =
      BookOf({WorkedExample("beta"), WorkedExample("Alphabet"), WorkedExample("ALPHA"),
              WorkedExample("Gamma"), WorkedExample("Alp")});
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> names;  // in the order of the statements
  };
  const std::vector<Case> cases = {
      {{"--statement"}, {"Alp", "ALPHA", "Alphabet", "beta", "Gamma"}},
      {{"--statement", "alpha"}, {"ALPHA", "Alphabet"}},
      {{"--statement", "ALP"}, {"Alp", "ALPHA", "Alphabet"}},
      {{"--statement", "Beta"}, {"beta"}},
      {{"--statement", "Delta"}, {}},
      {{"--statement", "Zulu"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CommandResult r = RunQuorvex(dir, c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(FormFeeds(r.out), static_cast<int>(c.names.size()));
    std::size_t at = 0;
    for (const std::string& name : c.names) {
      // Line 6 of each statement: the creditor name, then the debtor's at column 40.
      const std::string line = "\n" + name + std::string(39 - name.size(), ' ');
      const std::size_t found = r.out.find(line, at);
      ASSERT_NE(found, std::string::npos) << name;
      at = r.out.find('\f', found);
    }
    EXPECT_TRUE(r.out.empty() || r.out.back() == '\f');
  }
}

// A date that does not convert: the print menu shows the error box and prints
// the statement anyway; the command prints it too, says so and ends with 1.
TEST(StatementCommand, AccountWhoseFiguresFailIsPrintedAndReported) {
  Account broken = WorkedExample("Broken");
  broken.Date = {"13-45-1993"};
  const fs::path dir = BookOf({broken, WorkedExample("Sound")});
  const CommandResult r = RunQuorvex(dir, {"--statement"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(FormFeeds(r.out), 2);
  EXPECT_EQ(r.err,
            "quorvex: account 1 (Broken): Type mismatch (error 13); its figures stop before that "
            "receipt\n");
}

}  // namespace
}  // namespace quorvex::testing
