// --plan: the payoff plan of one account from the command line, worked out
// as the planner's form works it out.
#include <gtest/gtest.h>

#include <algorithm>

#include "batch/batch_support.h"
#include "batch/plan_example.h"

namespace quorvex::testing {
namespace {

// Each test writes a small book with BookOf, runs the command in a folder through RunQuorvex and
// compares the exit status, the output and the error text with exact words and amounts. Most
// accounts are copies of WorkedExample, which owes 815.46 after its receipt of 03-01-1993 at 10 %,
// so the expected figures can be checked by hand. A full plan is compared with the shared
// kPlanOfWorkedExample or PlanCsvOfWorkedExample, and variants are searched for single rows or
// phrases. No book is shared between tests, so their order does not matter.
TEST(PlanCommand, TheWorkedExampleAsTheFormShowsIt) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  // The first receipt a month after the last one, as the form starts.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--plan", "Alpha", "--payment", "100"},
           {"--plan", "alpha", "--payment", "100.00", "--from", "04-01-1993"},
           {"--plan", "Alpha", "--payment", "100", "--every", "month"}}) {
    // The three argument lists must give the same text to the byte: the case of the name and the
    // cents of the amount make no difference, and 04-01-1993 and month are what --from and --every
    // stand for when left out.
    const CommandResult r = RunQuorvex(dir, args);
    EXPECT_EQ(r.status, 0) << args[1];
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kPlanOfWorkedExample);
  }
  // The CSV repeats the creditor's name in its rows, so its expected text is built for a name,
  // while the text plan is one constant.
  const CommandResult csv = RunQuorvex(dir, {"--plan", "Alpha", "--payment", "100", "--csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, PlanCsvOfWorkedExample("Alpha"));
}

// The least amount, by a number of receipts, a date or both.
TEST(PlanCommand, TheLeastAmountThatClearsIt) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  const CommandResult r = RunQuorvex(dir, {"--plan", "Alpha", "--receipts", "12"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The parts add up: 11 × 71.72 + 71.63 = 860.55, which is the 815.46 owed plus the 45.09 of
  // interest. The last receipt is smaller because it takes only what is left.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "$71.72 a month is the least that clears it within 12 receipts. Cleared on March 1, "
            "1994 by 12 receipts: 11 of $71.72 and a last of $71.63; interest $45.09 in all");
  // 31 days on 815.46 make 6.93 of interest, so 71.72 pays 64.79 of principal and leaves 750.67.
  EXPECT_NE(
      r.out.find("\n    1  04-01-1993        71.72     31       6.93      64.79       750.67\n"),
      std::string::npos);
  EXPECT_NE(r.out.find("\n   12  03-01-1994        71.63"), std::string::npos);
  // A thirteenth row would mean that the amount does not clear the balance within the limit.
  EXPECT_EQ(r.out.find("\n   13  "), std::string::npos);

  // Monthly receipts from 04-01-1993 reach 03-01-1994 with the twelfth, so this date sets the same
  // limit as --receipts 12 and must find the same 71.72.
  const CommandResult by = RunQuorvex(dir, {"--plan", "Alpha", "--clear-by", "03-01-1994"});
  ASSERT_EQ(by.status, 0) << by.err;
  EXPECT_TRUE(by.out.starts_with("$71.72 a month is the least that clears it by March 1, 1994. "))
      << by.out;
  // With both limits the tighter one decides: only nine monthly receipts fall from April 1 to
  // December 1, 1993, so the amount rises to 94.45. The summary still names both.
  const CommandResult both =
      RunQuorvex(dir, {"--plan", "Alpha", "--receipts", "12", "--clear-by", "12-01-1993"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_TRUE(both.out.starts_with(
      "$94.45 a month is the least that clears it within 12 receipts and by December 1, 1993. "))
      << both.out;
}

// The schedule, the first date and the extra receipt reach the plan.
TEST(PlanCommand, TheScheduleAndTheExtraReceipt) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  const CommandResult weeks = RunQuorvex(
      dir, {"--plan", "Alpha", "--payment", "50", "--every", "2weeks", "--from", "03-15-1993"});
  ASSERT_EQ(weeks.status, 0) << weeks.err;
  // The first row falls on the --from date itself, and the second 14 days later.
  EXPECT_NE(weeks.out.find("\n    1  03-15-1993  "), std::string::npos);
  EXPECT_NE(weeks.out.find("\n    2  03-29-1993  "), std::string::npos);
  const CommandResult week =
      RunQuorvex(dir, {"--plan", "Alpha", "--payment", "50", "--every", "week"});
  ASSERT_EQ(week.status, 0) << week.err;
  // Without --from the first receipt stays on 04-01-1993, a month after the last one, even when
  // the schedule is weekly; the second then falls seven days later.
  EXPECT_NE(week.out.find("\n    2  04-08-1993  "), std::string::npos);
  const CommandResult extra = RunQuorvex(
      dir, {"--plan", "Alpha", "--payment", "100", "--extra", "500", "--on", "06-15-1993"});
  ASSERT_EQ(extra.status, 0) << extra.err;
  EXPECT_NE(extra.out.find(", with the extra receipt of $500.00 on June 15, 1993; interest "),
            std::string::npos)
      << extra.out;
  // The extra receipt has a row of its own, marked Extra in place of a number, so the regular
  // receipts keep their count.
  EXPECT_NE(extra.out.find("\nExtra  06-15-1993       500.00"), std::string::npos) << extra.out;
  const CommandResult csv = RunQuorvex(dir, {"--plan", "Alpha", "--payment", "100", "--extra",
                                             "500", "--on", "06-15-1993", "--csv"});
  // The 14 days run from the regular receipt of 06-01-1993, not from the last numbered date of the
  // book. The empty second field is the debtor, which this account lacks.
  EXPECT_NE(csv.out.find("\r\nAlpha,,Extra,06-15-1993,14,500.00,"), std::string::npos) << csv.out;
}

// Every refusal of the planner, in its words, with status 1.
TEST(PlanCommand, RefusalsInThePlannersWords) {
  // The receipt of 1100.00 is 91.51 more than the 1008.49 owed on that day, which gives the
  // negative balance in the refusal.
  Account paid = WorkedExample("Paid");
  paid.Payment = {"  1100.00"};
  paid.Date = {"02-01-1993"};
  // Receipts the ledger leaves out: what is owed after them is not known.
  Account unknown = WorkedExample("Unknown");
  // Only the rate is blanked and the receipts stay, which leads to the refusal about receipts not
  // worked out. The copy below drops the receipts too and is asked for the rate instead.
  unknown.InterestRate = "";
  Account noRate = unknown;
  noRate.CusName = "No rate";
  noRate.Payment.clear();
  noRate.Date.clear();
  // From here each account is a copy of the one before: it restores the field blanked there and
  // blanks another. Just one field is missing in each, so a change to one account, or to their
  // order, changes those after it.
  Account noDate = noRate;
  noDate.CusName = "No date";
  noDate.InterestRate = "10.00";
  noDate.StartDate = "";
  Account noBalance = noDate;
  noBalance.CusName = "No balance";
  noBalance.StartDate = "01-01-1993";
  noBalance.StartBalance = "";
  // With no receipts the plan starts from 06-01-2078, and the monthly receipts run from July 1.
  // Six of them fit before the program's last date: 100.00 each brings 1000.00 down to 908.22 and
  // at last to 438.53.
  Account late = WorkedExample("Late");
  late.Payment.clear();
  late.Date.clear();
  late.StartDate = "06-01-2078";
  const fs::path dir =
      BookOf({WorkedExample("Alpha"), paid, unknown, noRate, noDate, noBalance, late});
  struct Case {
    std::vector<std::string> args;
    // The message alone; the loop adds the program's name before it and the line end after it.
    std::string err;
  };
  // In the first case 5.00 would leave 815.46 + 6.93 - 5.00 = 817.39 after April 1, and 30 days on
  // that make the 6.72 quoted. The extra receipt dated 03-01-1993 is the boundary: the very day of
  // the balance is refused too.
  const std::vector<Case> cases = {
      {{"--plan", "Alpha", "--payment", "5"},
       "$5.00 a month does not cover the $6.72 of interest of a month; the balance grows"},
      {{"--plan", "Alpha", "--payment", "100", "--from", "02-15-1993"},
       "The first receipt must come after March 1, 1993, the date of the balance owed"},
      {{"--plan", "Alpha", "--payment", "100", "--extra", "50", "--on", "03-01-1993"},
       "The extra receipt must come after March 1, 1993, the date of the balance owed"},
      {{"--plan", "Alpha", "--clear-by", "03-15-1993"},
       "No receipt falls on or before March 15, 1993: the first is on April 1, 1993"},
      {{"--plan", "Paid", "--payment", "100"}, "Nothing is owed: the balance is -$91.51"},
      {{"--plan", "Unknown", "--payment", "100"},
       "The account's receipts are not worked out (the beginning balance, the rate and the "
       "first receipt must be at least 1): enter the balance owed and its date"},
      {{"--plan", "No rate", "--payment", "100"}, "Please enter the Interest Rate"},
      {{"--plan", "No date", "--payment", "100"}, "Please enter a starting Date"},
      {{"--plan", "No balance", "--payment", "100"}, "Please enter a starting Balance"},
      {{"--plan", "Late", "--payment", "100"},
       "$100.00 a month does not clear the account by December 31, 2078, the program's last "
       "date: $438.53 is still owed after the receipt of December 1, 2078"},
      {{"--plan", "Late", "--receipts", "12"},
       "12 receipts from July 1, 2078 would run past December 31, 2078, the program's last date"},
  };
  for (const Case& c : cases) {
    // The trace reads four arguments, so a new case needs at least that many.
    SCOPED_TRACE(c.args[1] + " " + c.args[2] + " " + c.args[3]);
    const CommandResult r = RunQuorvex(dir, c.args);
    EXPECT_EQ(r.status, 1);
    // A refusal prints no part of a plan, not even its heading.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvex: " + c.err + "\n");
  }
}

// The account is chosen as --payoff chooses it, with the same messages.
TEST(PlanCommand, TheAccountIsChosenAsForThePayoff) {
  const fs::path empty = BookOf({WorkedExample("Alpha")});
  // The rows are deleted and the database stays, so the command opens a book that has no accounts.
  Sql(empty / "QUORVEX.MDB", "DELETE FROM People");
  const CommandResult none = RunQuorvex(empty, {"--plan", "Alpha", "--payment", "100"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "quorvex: QUORVEX.MDB holds no account\n");

  Account doe = WorkedExample("Smith"), roe = WorkedExample("Smith");
  doe.DebtorName = "John Doe";
  roe.DebtorName = "Jane Roe";
  // Her last receipt is a month earlier than his, so her plan would differ from the constant and a
  // wrong choice between the two would show.
  roe.Payment = {"   300.00"};
  roe.Date = {"02-01-1993"};
  const fs::path dir = BookOf({doe, roe, WorkedExample("Alpha")});
  const CommandResult several = RunQuorvex(dir, {"--plan", "Smith", "--payment", "100"});
  EXPECT_EQ(several.status, 1);
  EXPECT_EQ(several.err,
            "quorvex: 2 accounts are named 'Smith'; choose one with --debtor NAME:\n"
            "  Smith (debtor John Doe)\n  Smith (debtor Jane Roe)\n");
  const CommandResult chosen =
      RunQuorvex(dir, {"--plan", "Smith", "--debtor", "john doe", "--payment", "100"});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  // The same constant serves Alpha and this account, so the text plan must name neither creditor
  // nor debtor.
  EXPECT_EQ(chosen.out, kPlanOfWorkedExample);
  const CommandResult missing = RunQuorvex(dir, {"--plan", "Smoth", "--payment", "100"});
  EXPECT_EQ(missing.status, 1);
  // Two accounts are named Smith, but the name is offered once.
  EXPECT_EQ(missing.err,
            "quorvex: no account named 'Smoth'; the nearest names:\n  Smith\n  Alpha\n");
}

// --output writes the plan to a file, and only the plan.
TEST(PlanCommand, TheOutputFile) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  const CommandResult r =
      RunQuorvex(dir, {"--plan", "Alpha", "--payment", "100", "--csv", "-o", "plan.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(dir / "plan.csv"), PlanCsvOfWorkedExample("Alpha"));
  // The book itself is refused as the output file, so a plan cannot overwrite the data it was read
  // from.
  const CommandResult book =
      RunQuorvex(dir, {"--plan", "Alpha", "--payment", "100", "-o", "QUORVEX.MDB"});
  EXPECT_EQ(book.status, 1);
  EXPECT_EQ(book.err, "quorvex: QUORVEX.MDB: File already open (error 55)\n");
  const CommandResult refused =
      RunQuorvex(dir, {"--plan", "Alpha", "--payment", "5", "-o", "refused.txt"});
  EXPECT_EQ(refused.status, 1);
  // A plan that is refused must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(dir / "refused.txt"));
}

// --book takes the book of another folder; -o a file of the folder the
// command runs in.
TEST(PlanCommand, TheBookOfAnotherFolder) {
  const fs::path book = BookOf({WorkedExample("Alpha")});
  // This folder holds no book of its own, so the account can only come from the one given with -b.
  const fs::path here = book / "elsewhere";
  fs::create_directory(here);
  const CommandResult r = RunQuorvex(
      here, {"-b", book.string(), "--plan", "Alpha", "--payment", "100", "-o", "plan.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(here / "plan.txt"), kPlanOfWorkedExample);
  EXPECT_FALSE(fs::exists(book / "plan.txt"));
}

// A creditor name a spreadsheet would take for a formula is guarded as in
// the book's CSV, and one with a comma is quoted.
TEST(PlanCommand, TheCsvGuardsItsTexts) {
  Account formula = WorkedExample("=SUM(A1)"), comma = WorkedExample("Smith, Bob");
  comma.DebtorName = "John Doe";
  const fs::path dir = BookOf({formula, comma});
  const CommandResult f = RunQuorvex(dir, {"--plan", "=SUM(A1)", "--payment", "100", "--csv"});
  EXPECT_EQ(f.status, 0) << f.err;
  // The guard is an apostrophe before the name, in the output only: the account is still asked for
  // by its stored name.
  EXPECT_EQ(f.out, PlanCsvOfWorkedExample("'=SUM(A1)"));
  const CommandResult c = RunQuorvex(dir, {"--plan", "Smith, Bob", "--payment", "100", "--csv"});
  EXPECT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find("\r\n\"Smith, Bob\",John Doe,1,04-01-1993,31,100.00,"), std::string::npos)
      << c.out;
}

// --json: one object with the summary and the receipts; --dates iso and
// --no-formula-guard as for the book's exports.
TEST(PlanCommand, TheJsonAndTheExportOptions) {
  Account a = WorkedExample("=Alpha");
  a.DebtorName = "John \"JD\" Doe";
  const fs::path dir = BookOf({a});
  // The name is typed in lower case, but the object must carry the stored spelling. In JSON the
  // leading equals sign gets no apostrophe, and the quotes in the debtor's name are escaped.
  const CommandResult json = RunQuorvex(dir, {"--plan", "=alpha", "--payment", "100", "--extra",
                                              "500", "--on", "06-15-1993", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_TRUE(json.out.starts_with(
      "{\"creditor\": \"=Alpha\", \"debtor\": \"John \\\"JD\\\" Doe\", \"summary\": \"Cleared on "))
      << json.out;
  EXPECT_NE(json.out.find("\"regular\": \"100.00\", \"every\": \"month\", \"interest\": \""),
            std::string::npos)
      << json.out;
  // Amounts are written as strings with two decimals, counts as plain numbers. The row checks out:
  // 100.00 - 6.93 = 93.07 of principal, and 815.46 - 93.07 = 722.39.
  EXPECT_NE(json.out.find("\"receipts\": [{\"receipt\": 1, \"extra\": false, \"date\": "
                          "\"04-01-1993\", \"days\": 31, \"amount\": \"100.00\", \"interest\": "
                          "\"6.93\", \"principal\": \"93.07\", \"balance\": \"722.39\"}, "),
            std::string::npos)
      << json.out;
  // An extra receipt has no number, hence null here where the CSV writes Extra.
  EXPECT_NE(json.out.find("{\"receipt\": null, \"extra\": true, \"date\": \"06-15-1993\", "
                          "\"days\": 14, \"amount\": \"500.00\""),
            std::string::npos)
      << json.out;
  EXPECT_TRUE(json.out.ends_with("\"balance\": \"0.00\"}]}\n")) << json.out;
  // The single line end is the one that closes the output, so the whole object stands on one line.
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);

  const CommandResult iso =
      RunQuorvex(dir, {"--plan", "=Alpha", "--receipts", "12", "--json", "--dates", "iso"});
  ASSERT_EQ(iso.status, 0) << iso.err;
  EXPECT_NE(iso.out.find("\"date\": \"1993-04-01\""), std::string::npos) << iso.out;
  EXPECT_NE(iso.out.find("\"regular\": \"71.72\""), std::string::npos) << iso.out;

  // Here the option and its value are joined by an equals sign, where the run above gives them as
  // two arguments; both forms must work.
  const CommandResult csv = RunQuorvex(
      dir, {"--plan", "=Alpha", "--payment", "100", "--csv", "--dates=iso", "--no-formula-guard"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // Without the guard the name is written bare. The debtor's field is quoted because it holds
  // quotes, and each of those is doubled.
  EXPECT_NE(csv.out.find("\r\n=Alpha,\"John \"\"JD\"\" Doe\",1,1993-04-01,31,100.00,6.93,93.07,"
                         "722.39\r\n"),
            std::string::npos)
      << csv.out;
}

}  // namespace
}  // namespace quorvex::testing
