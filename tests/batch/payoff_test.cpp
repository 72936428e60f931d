// --payoff: what clears an account on a given day, by the ledger's daily rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "batch/batch_support.h"

namespace quorvex::testing {
namespace {

// The interest of `days` on `balance` at `rate` % (divisor 365), to the
// cent, halves away from zero: worked out here in plain doubles.
double Interest(double balance, double rate, int days) {
  // The factor 100 before rounding and after it moves the cent to the units place, where
  // std::round works. For 815.46 at 10 % over 31 days the raw value is 6.9258, which becomes
  // 692.58 and then 693, so the result is 6.93. One day gives 0.2234 and so 0.22.
  return std::round(balance * rate / 100.0 * days / 365.0 * 100.0) / 100.0;
}

// Writes two decimals whatever the value, as the quote does, so that results can be joined
// straight into the expected text.
std::string Cents(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The account asked for stands between two others and is named by a lower-case prefix, so taking
// the first or last account, or comparing case, would fail.
TEST(PayoffCommand, WorkedExampleOnTheFirstOfApril) {
  Account a = WorkedExample("First Savings Bank");
  a.DebtorName = "John Doe";
  const fs::path dir = BookOf({WorkedExample("Alpha"), a, WorkedExample("Zeta")});
  // March has 31 days: 03-01-1993 to 04-01-1993.
  const double interest = Interest(815.46, 10, 31), perDiem = Interest(815.46, 10, 1);
  // The expected text below holds 6.93 as a literal too, so a helper that went astray stops the
  // test here, before the command is judged.
  ASSERT_EQ(Cents(interest), "6.93");
  const CommandResult r = RunQuorvex(dir, {"--payoff", "first", "--as-of", "04-01-1993"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Account:   First Savings Bank (debtor John Doe)\n"
            "Balance:   815.46 after the receipt of 03-01-1993\n"
            "Interest:  815.46 \u00d7 10.00 % \u00d7 31 days \u00f7 365 = " + Cents(interest) + "\n"
            "Payoff:    815.46 + 6.93 = " + Cents(815.46 + interest) + " on 04-01-1993\n"
            "Per diem:  " + Cents(perDiem) + " for each day after 04-01-1993\n");
  // Spelled out in full, so that the sum does not rest on the helpers alone.
  EXPECT_NE(r.out.find("815.46 + 6.93 = 822.39"), std::string::npos);
}

TEST(PayoffCommand, AccountIsFoundAsFindFindsIt) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), WorkedExample("Gamma")});
  struct Case {
    std::string name, found;
  };
  // The prefix "al" finds Alpha whatever its case. "B" begins no name and gets the next one in
  // order, Gamma; "zzz" lies past the last name and gets that last one.
  for (const Case& c : std::vector<Case>{{"al", "Alpha"}, {"B", "Gamma"}, {"zzz", "Gamma"}}) {
    const CommandResult r = RunQuorvex(dir, {"--payoff", c.name, "--as-of", "03-01-1993"});
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 matches only at the start of the output. The line feed right after the
    // name also shows that no debtor is written here.
    EXPECT_EQ(r.out.rfind("Account:   " + c.found + "\n", 0), 0u) << c.name << "\n" << r.out;
    // On the day of the last receipt nothing has run up yet.
    EXPECT_NE(r.out.find("815.46 + 0.00 = 815.46"), std::string::npos) << r.out;
  }
}

// However the day was typed, the quote writes it as the program writes dates.
TEST(PayoffCommand, TheDayIsWrittenAsTheProgramWritesDates) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  // Blanks on both sides and a month and day of one digit are accepted on input.
  const CommandResult r = RunQuorvex(dir, {"--payoff", "Alpha", "--as-of", " 4-1-1993 "});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("= 822.39 on 04-01-1993\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" for each day after 04-01-1993\n"), std::string::npos) << r.out;
}

TEST(PayoffCommand, WithoutReceiptsInterestRunsFromTheStartingDate) {
  Account a;
  a.CusName = "New Loan";
  a.StartBalance = "1000.00";
  a.InterestRate = "10.00";
  a.StartDate = "01-01-1993";
  const fs::path dir = BookOf({a});
  const CommandResult r = RunQuorvex(dir, {"--payoff", "New", "--as-of", "02-01-1993"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Balance:   1000.00 at the starting date 01-01-1993"), std::string::npos)
      << r.out;
  // 1000.00 at 10 % over the 31 days of January gives 8.493, so 8.49 is added to the starting
  // balance.
  EXPECT_NE(r.out.find("1000.00 + " + Cents(Interest(1000, 10, 31)) + " = 1008.49"),
            std::string::npos)
      << r.out;
}

TEST(PayoffCommand, BookWithoutAccountsSaysSo) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  // The book is made with an account and emptied afterwards, so the database and its People table
  // exist and only the rows are gone.
  Sql(dir / "QUORVEX.MDB", "DELETE FROM People");
  const CommandResult r = RunQuorvex(dir, {"--payoff", "Alpha", "--as-of", "04-01-1993"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvex: QUORVEX.MDB holds no account\n");
  EXPECT_EQ(r.out, "");
}

TEST(PayoffCommand, RefusalsSayWhy) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 1 means that the account cannot give the figure; status 2 means that the command line
  // itself is wrong, and the hint at --help follows. 02-28-1993 is one day too early, 02-30 is on
  // no calendar, and 2079 is one year past the range.
  const std::vector<Case> cases = {
      {{"--payoff", "Alpha", "--as-of", "02-28-1993"},
       1,
       "quorvex: Alpha: the as-of date lies before the last receipt's date 03-01-1993\n"},
      {{"--payoff", "Alpha", "--as-of", "02-30-1993"},
       2,
       "quorvex: --as-of wants a date written MM-DD-YYYY from 1753 to 2078, such as 04-01-1993\n"
       "Try 'quorvex --help' for more information.\n"},
      {{"--payoff", "Alpha", "--as-of", "01-01-2079"},
       2,
       "quorvex: --as-of wants a date written MM-DD-YYYY from 1753 to 2078, such as 04-01-1993\n"
       "Try 'quorvex --help' for more information.\n"},
      {{"--payoff", "Alpha"},
       2,
       "quorvex: --payoff needs --as-of MM-DD-YYYY\nTry 'quorvex --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    const CommandResult r = RunQuorvex(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_EQ(r.err, c.err);
    // A refusal leaves the standard output empty, so a reader of it never takes an error for a
    // quote.
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace quorvex::testing
