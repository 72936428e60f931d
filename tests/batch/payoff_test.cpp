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

TEST(PayoffCommand, WorkedExampleOnTheFirstOfApril) {
  Account a = WorkedExample("First Savings Bank");
  a.DebtorName = "John Doe";
  const fs::path dir = BookOf({WorkedExample("Alpha"), a, WorkedExample("Zeta")});
  // March has 31 days: 03-01-1993 to 04-01-1993.
  const double interest = Interest(815.46, 10, 31), perDiem = Interest(815.46, 10, 1);
  ASSERT_EQ(Cents(interest), "6.93");
  const CommandResult r =
      RunQuorvex(dir, {"--payoff", "first savings bank", "--as-of", "04-01-1993"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Account:   First Savings Bank (debtor John Doe)\n"
            "Balance:   815.46 after the receipt of 03-01-1993\n"
            "Interest:  815.46 \u00d7 10.00 % \u00d7 31 days \u00f7 365 = " +
                Cents(interest) +
                "\n"
                "Payoff:    815.46 + 6.93 = " +
                Cents(815.46 + interest) +
                " on 04-01-1993\n"
                "Per diem:  " +
                Cents(perDiem) + " for each day after 04-01-1993\n");
  EXPECT_NE(r.out.find("815.46 + 6.93 = 822.39"), std::string::npos);
}

// The quote is of the account of that name, or of none: never of a neighbour.
TEST(PayoffCommand, TheAccountIsTheOneOfThatNameOrNone) {
  auto account = [](std::string creditor, std::string debtor, std::string city = {},
                    std::string state = {}) {
    Account a = WorkedExample(std::move(creditor));
    a.DebtorName = std::move(debtor);
    a.City = std::move(city);
    a.State = std::move(state);
    return a;
  };
  const fs::path dir = BookOf({account("Jones", "Ann Lee"), account("Jonas", ""),
                               account("Smith, Bob", "John Doe", "Springfield", "IL"),
                               account("Smith, Bob", "Jane Roe", "Salem", "OR"),
                               account("Smith, Bob", "Jane Roe", "Dover", ""),
                               account("Smithers", "Al Cox"), account("  Omega", "Zed")});
  struct Case {
    std::vector<std::string> args;  // after --as-of 03-01-1993
    int status;
    std::string account;  // the quote's first line, status 0
    std::string err;
  };
  const std::vector<Case> cases = {
      // One account: case and the blanks around either name aside.
      {{"--payoff", "jones"}, 0, "Account:   Jones (debtor Ann Lee)", ""},
      {{"--payoff", "  JONAS "}, 0, "Account:   Jonas", ""},
      {{"--payoff", "omega"}, 0, "Account:   Omega (debtor Zed)", ""},
      {{"--payoff", "Smithers", "--debtor", "al cox"},
       0,
       "Account:   Smithers (debtor Al Cox)",
       ""},
      // None: the nearest names, by characters to change, add or remove
      // to make the name typed into a creditor name or into its beginning,
      // ties in creditor order ("  Omega" first: a blank sorts before letters).
      {{"--payoff", "zzz"},
       1,
       "",
       "quorvex: no account named 'zzz'; the nearest names:\n"
       "  Omega\n  Jonas\n  Jones\n"},
      {{"--payoff", "Smith"},
       1,
       "",
       "quorvex: no account named 'Smith'; the nearest names:\n"
       "  Smith, Bob\n  Smithers\n  Omega\n"},
      {{"--payoff", "Jone"},
       1,
       "",
       "quorvex: no account named 'Jone'; the nearest names:\n"
       "  Jones\n  Jonas\n  Omega\n"},
      {{"--payoff", "smoth, bob"},
       1,
       "",
       "quorvex: no account named 'smoth, bob'; the nearest names:\n"
       "  Smith, Bob\n  Smithers\n  Omega\n"},
      {{"--payoff", "Smithers", "--debtor", "Ann Lee"},
       1,
       "",
       "quorvex: no account named 'Smithers' has the debtor 'Ann Lee'; the accounts of that "
       "name:\n"
       "  Smithers (debtor Al Cox)\n"},
      // Several: each with its debtor, and --debtor chooses.
      {{"--payoff", "smith, bob"},
       1,
       "",
       "quorvex: 3 accounts are named 'smith, bob'; choose one with --debtor NAME:\n"
       "  Smith, Bob (debtor Jane Roe; Dover)\n"
       "  Smith, Bob (debtor John Doe; Springfield IL)\n"
       "  Smith, Bob (debtor Jane Roe; Salem OR)\n"},
      {{"--payoff", "Smith, Bob", "--debtor", " JOHN DOE"},
       0,
       "Account:   Smith, Bob (debtor John Doe)",
       ""},
      {{"--payoff", "Smith, Bob", "--debtor", "Jane Roe"},
       1,
       "",
       "quorvex: 2 accounts named 'Smith, Bob' have the debtor 'Jane Roe':\n"
       "  Smith, Bob (debtor Jane Roe; Dover)\n"
       "  Smith, Bob (debtor Jane Roe; Salem OR)\n"},
      {{"--payoff", "Smith, Bob", "--debtor", "John"},
       1,
       "",
       "quorvex: no account named 'Smith, Bob' has the debtor 'John'; the accounts of that "
       "name:\n"
       "  Smith, Bob (debtor Jane Roe; Dover)\n"
       "  Smith, Bob (debtor John Doe; Springfield IL)\n"
       "  Smith, Bob (debtor Jane Roe; Salem OR)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--as-of", "03-01-1993"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[1]);
    const CommandResult r = RunQuorvex(dir, args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (c.status != 0) {
      EXPECT_EQ(r.out, "");
      continue;
    }
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.account);
    // On the day of the last receipt nothing has run up yet.
    EXPECT_NE(r.out.find("815.46 + 0.00 = 815.46"), std::string::npos) << r.out;
  }
}

// A name stored with blanks before it is that name too, wherever it sorts.
TEST(PayoffCommand, BlanksBeforeAStoredNameDoNotHideIt) {
  Account spaced = WorkedExample("   kappa"), plain = WorkedExample("Kappa"),
          longer = WorkedExample("Kappas");
  spaced.DebtorName = "Ed";
  plain.DebtorName = "Flo";
  const fs::path dir = BookOf({longer, plain, spaced});
  const CommandResult r = RunQuorvex(dir, {"--payoff", "KAPPA", "--as-of", "04-01-1993"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "quorvex: 2 accounts are named 'KAPPA'; choose one with --debtor NAME:\n"
            "  kappa (debtor Ed)\n"
            "  Kappa (debtor Flo)\n");
  const CommandResult ed =
      RunQuorvex(dir, {"--payoff", "KAPPA", "--as-of", "04-01-1993", "--debtor", "ed"});
  EXPECT_EQ(ed.status, 0) << ed.err;
  EXPECT_EQ(ed.out.rfind("Account:   kappa (debtor Ed)\n", 0), 0u) << ed.out;
}

// The nearest names come from those around where the typed name would
// sort, not from the whole book: "Aaron", as near to "Xaron" as "Zaron" is,
// lies 80 names away and is not offered.
TEST(PayoffCommand, TheNearestNamesAreThoseAroundWhereTheNameWouldSort) {
  std::vector<Account> accounts = {WorkedExample("Aaron"), WorkedExample("Zaron")};
  for (int i = 0; i < 80; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Mname %02d", i);
    accounts.push_back(WorkedExample(name));
  }
  const fs::path dir = BookOf(accounts);
  const CommandResult r = RunQuorvex(dir, {"--payoff", "Xaron", "--as-of", "04-01-1993"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "quorvex: no account named 'Xaron'; the nearest names:\n"
            "  Zaron\n  Mname 48\n  Mname 49\n");
  // Beside it, the name is found again.
  const CommandResult a = RunQuorvex(dir, {"--payoff", "Aarom", "--as-of", "04-01-1993"});
  EXPECT_EQ(a.err.substr(0, a.err.find("\n  Mname")),
            "quorvex: no account named 'Aarom'; the nearest names:\n  Aaron");
}

// A book whose only names are empty has no name to offer.
TEST(PayoffCommand, NoNameIsOfferedWhenNoAccountHasOne) {
  const fs::path dir = BookOf({WorkedExample("")});
  const CommandResult r = RunQuorvex(dir, {"--payoff", "Alpha", "--as-of", "04-01-1993"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvex: no account named 'Alpha'\n");
  // The account without a name is the one of the empty name.
  const CommandResult empty = RunQuorvex(dir, {"--payoff", "", "--as-of", "04-01-1993"});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out.rfind("Account:   \n", 0), 0u) << empty.out;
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
  const CommandResult r = RunQuorvex(dir, {"--payoff", "New Loan", "--as-of", "02-01-1993"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Balance:   1000.00 at the starting date 01-01-1993"), std::string::npos)
      << r.out;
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
  const std::vector<Case> cases = {
      {{"--payoff", "Alpha", "--as-of", "02-28-1993"},
       1,
       "quorvex: Alpha: the as-of date lies before the last receipt's date 03-01-1993\n"},
      {{"--payoff", "Alpha", "--as-of", "02-30-1993"},
       2,
       "quorvex: option '--as-of' wants a date written MM-DD-YYYY from 1753 to 2078, such as "
       "04-01-1993\n"
       "Try 'quorvex --help' for more information.\n"},
      {{"--payoff", "Alpha", "--as-of", "01-01-2079"},
       2,
       "quorvex: option '--as-of' wants a date written MM-DD-YYYY from 1753 to 2078, such as "
       "04-01-1993\n"
       "Try 'quorvex --help' for more information.\n"},
      {{"--payoff", "Alpha"},
       2,
       "quorvex: option '--payoff' needs --as-of MM-DD-YYYY\nTry 'quorvex --help' for more "
       "information.\n"},
  };
  for (const Case& c : cases) {
    const CommandResult r = RunQuorvex(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace quorvex::testing
