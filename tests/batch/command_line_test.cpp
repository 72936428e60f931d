// The command line as the user types it: every form of every option, and
// every misuse, through the program's own entry point.
#include "batch/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "batch/batch_support.h"
#include "batch/book_reports.h"
#include "batch/plan_example.h"

namespace quorvex::testing {
namespace {

using batch::Command;
using batch::kUsageText;
using batch::kVersionText;
using batch::ParseCommandLine;

// What a misuse writes to standard error.
std::string Usage(const std::string& what) {
  // Builds the text for a command line that is wrong in itself, and the rows below that use it
  // expect status 2. Errors met after the line was understood, such as a missing file or an
  // unknown account, are spelled out in their rows instead, because they carry no "Try" line. The
  // newline at the end belongs to the expected bytes.
  return "quorvex: " + what + "\nTry 'quorvex --help' for more information.\n";
}

// One fixed text for two commands on a line, whichever they are and in whatever order they came:
// "--check --csv" and "--init --check" both get it. --help and --version are not in the list since
// they may stand beside a command. --csv and --json are in it, yet they also serve as output
// formats: --plan takes either of them, --payoff and --check take --json.
const std::string kOnlyOne =
    "only one of --statement, --csv, --json, --payoff, --plan, --check, --import, --init and "
    "--copy-book";

// The last receipt leaves 815.46, and 03-01-1993 to 04-01-1993 is 31 days. 815.46 × 0.10 × 31 ÷
// 365 is 6.9258, rounded to 6.93, which makes the payoff 822.39. One day's interest is 815.46 ×
// 0.10 ÷ 365 = 0.2234, shown as 0.22. The comparison is exact, so the spacing and the
// multiplication signs count too.
const std::string kPayoffOfAlpha =
    "Account:   Alpha\n"
    "Balance:   815.46 after the receipt of 03-01-1993\n"
    "Interest:  815.46 \u00d7 10.00 % \u00d7 31 days \u00f7 365 = 6.93\n"
    "Payoff:    815.46 + 6.93 = 822.39 on 04-01-1993\n"
    "Per diem:  0.22 for each day after 04-01-1993\n";

// Prepares the expected texts first, then runs a table of argument lists one by one against a
// single book in a single folder. Each row states the exit status, both output streams and at most
// one written file, and the folder is listed after each run. The rows share that folder, so a row
// that left something behind would disturb those after it; only the file a row names is removed. A
// new row must therefore leave the book as it found it.
TEST(CommandLine, EveryFormAndEveryMisuse) {
  // The two accounts differ only in name, so one set of figures serves both. Each starts with
  // 1000.00 at 10 % on 01-01-1993 and has receipts of 100.00 on 02-01-1993 and 03-01-1993.
  const Account alpha = WorkedExample("Alpha"), beta = WorkedExample("Beta");
  // Two accounts are the least that can tell "all accounts" from "the account named": with Alpha
  // alone, --statement and --statement Alpha would print the same.
  const fs::path dir = BookOf({alpha, beta});
  // The expected statement comes from the library's own function, not from a literal. The rows
  // that use it thus check that the option reaches the right account and the right destination,
  // not how a statement is laid out.
  const std::string statementOfAlpha = batch::StatementDocument(alpha.record(), StatementDay());
  // Without a name, or with an empty one as in "--statement=", the documents follow each other
  // directly, Alpha before Beta, with nothing added between them.
  const std::string statements =
      statementOfAlpha + batch::StatementDocument(beta.record(), StatementDay());
  // The header comes once, before the first account, however many accounts follow. This is the
  // receipts export, which is also what --csv gives when no kind is named.
  const std::string csv =
      batch::CsvHeader() + batch::CsvRows(alpha.record()) + batch::CsvRows(beta.record());
  // Seventeen columns, in the same order as the keys of accountJson below. Lines end in CR LF
  // here, while the JSON texts end in a plain newline.
  const std::string accountsHeader =
      "Creditor,Address,City,State,Zip,Debtor,Debtor address,Debtor city,Debtor state,"
      "Debtor zip,Notes,Beginning balance,Rate,Starting date,Balance,Interest,Principal\r\n";
  // The last three figures sum up the two receipts. Interest is 8.49 + 6.97 = 15.46, principal is
  // 91.51 + 93.03 = 184.54, and the balance is 1000.00 - 184.54 = 815.46. The run of commas stands
  // for the ten empty fields from Address to Notes, which must keep their places so that 1000.00
  // falls under Beginning balance.
  const std::string accountsCsv = accountsHeader +
                                  "Alpha,,,,,,,,,,,1000.00,10.00,01-01-1993,815.46,15.46,184.54\r\n"
                                  "Beta,,,,,,,,,,,1000.00,10.00,01-01-1993,815.46,15.46,184.54\r\n";
  // With --dates iso only the starting date changes its form. The header and the amounts stay as
  // they are, so a difference elsewhere in this text would be an error.
  const std::string accountsIso = accountsHeader +
                                  "Alpha,,,,,,,,,,,1000.00,10.00,1993-01-01,815.46,15.46,184.54\r\n"
                                  "Beta,,,,,,,,,,,1000.00,10.00,1993-01-01,815.46,15.46,184.54\r\n";
  // Amounts and the rate are JSON strings, not numbers, which keeps their two decimals: "1000.00"
  // would otherwise be free to become 1000. Empty fields are written as empty strings and not left
  // out. The name goes in without escaping, so this helper suits only names free of quotes and
  // backslashes. The date is fixed because no row asks for the accounts as JSON with ISO dates.
  const auto accountJson = [](const std::string& name) {
    return "{\"creditor\": \"" + name +
           "\", \"address\": \"\", \"city\": \"\", \"state\": \"\", \"zip\": \"\", "
           "\"debtor\": \"\", \"debtorAddress\": \"\", \"debtorCity\": \"\", "
           "\"debtorState\": \"\", \"debtorZip\": \"\", \"notes\": \"\", "
           "\"beginningBalance\": \"1000.00\", \"rate\": \"10.00\", "
           "\"startingDate\": \"01-01-1993\", \"balance\": \"815.46\", "
           "\"interest\": \"15.46\", \"principal\": \"184.54\"}";
  };
  // The three dates are parameters so that one template serves both date forms; the callers pass
  // the starting date and the two receipt dates already written out. Receipt numbers and days are
  // bare JSON numbers, unlike the amounts.
  const auto receiptsJson = [](const std::string& name, const std::string& jan,
                               const std::string& feb, const std::string& mar) {
    // The figures run from one receipt to the next. 1000.00 × 0.10 × 31 ÷ 365 gives interest of
    // 8.49, so 91.51 of the 100.00 reduces the balance to 908.49. Then 908.49 × 0.10 × 28 ÷ 365
    // gives 6.97, so 93.03 reduces it to 815.46. February 1993 has 28 days, hence the second
    // count.
    return "{\"creditor\": \"" + name +
           "\", \"debtor\": \"\", \"beginningBalance\": \"1000.00\", \"rate\": \"10.00\", "
           "\"startingDate\": \"" +
           jan + "\", \"receipts\": [{\"receipt\": 1, \"date\": \"" + feb +
           "\", \"days\": 31, \"amount\": \"100.00\", \"reference\": \"Check 101\", "
           "\"interest\": \"8.49\", \"principal\": \"91.51\", \"balance\": \"908.49\"}, "
           "{\"receipt\": 2, \"date\": \"" +
           mar +
           "\", \"days\": 28, \"amount\": \"100.00\", \"reference\": \"Cash\", "
           "\"interest\": \"6.97\", \"principal\": \"93.03\", \"balance\": \"815.46\"}]}";
  };
  // The exports are one JSON array with an account on each line: the comma ends the line of Alpha,
  // and the last account has none. The brackets stand on lines of their own.
  const std::string accountsJson =
      "[\n" + accountJson("Alpha") + ",\n" + accountJson("Beta") + "\n]\n";
  // This is the answer to a bare --json as well as the base for the ISO form: receipts are the
  // default kind, and MM-DD-YYYY is the default date form.
  const std::string receiptsJsonUs =
      "[\n" + receiptsJson("Alpha", "01-01-1993", "02-01-1993", "03-01-1993") + ",\n" +
      receiptsJson("Beta", "01-01-1993", "02-01-1993", "03-01-1993") + "\n]\n";
  const std::string receiptsJsonIso =
      "[\n" + receiptsJson("Alpha", "1993-01-01", "1993-02-01", "1993-03-01") + ",\n" +
      receiptsJson("Beta", "1993-01-01", "1993-02-01", "1993-03-01") + "\n]\n";
  // A payoff is a single object on one line, not an array, since it concerns one account. Its
  // figures are those of kPayoffOfAlpha, with "from" and "fromDate" telling which day the 31 days
  // are counted from.
  const std::string payoffJson =
      "{\"creditor\": \"Alpha\", \"debtor\": \"\", \"asOf\": \"04-01-1993\", "
      "\"from\": \"last receipt\", \"fromDate\": \"03-01-1993\", \"days\": 31, "
      "\"balance\": \"815.46\", \"rate\": \"10.00\", \"interest\": \"6.93\", "
      "\"payoff\": \"822.39\", \"perDiem\": \"0.22\"}\n";
  // Only the output follows --dates: the row that expects this text still types --as-of as
  // 04-01-1993.
  const std::string payoffJsonIso =
      "{\"creditor\": \"Alpha\", \"debtor\": \"\", \"asOf\": \"1993-04-01\", "
      "\"from\": \"last receipt\", \"fromDate\": \"1993-03-01\", \"days\": 31, "
      "\"balance\": \"815.46\", \"rate\": \"10.00\", \"interest\": \"6.93\", "
      "\"payoff\": \"822.39\", \"perDiem\": \"0.22\"}\n";
  // The book is given by its file name without a folder. The plain form of the same answer is
  // "QUORVEX.MDB: sound, 2 accounts", so the count must match the accounts put into the book
  // above.
  const std::string checkJson =
      "{\"book\": \"QUORVEX.MDB\", \"sound\": true, \"accounts\": 2, \"notes\": [], "
      "\"findings\": []}\n";

  // The expected text of --plan together with --csv, where --csv picks the format of the plan and
  // is not a command of its own.
  const std::string planCsv = PlanCsvOfWorkedExample("Alpha");
  // The plans the other forms give, as the plan's own tests check them.
  auto plan = [&](std::vector<std::string> args) {
    // Puts the command in front, so that the calls below give only what differs between the plans.
    // The parameter is taken by value because it is changed here.
    args.insert(args.begin(), {"--plan", "Alpha"});
    // Status and standard error are dropped. A run that failed is noticed through its text
    // instead, by the starts_with checks further down, which an empty output cannot pass.
    return RunQuorvex(dir, args).out;
  };
  // This and the five plans after it are printed by the program itself. The table rows that expect
  // them therefore compare one spelling of a line with another, such as "--extra 500" with
  // "--extra=500"; they do not prove the figures.
  const std::string planWithExtra =
      plan({"--payment", "100", "--extra", "500", "--on", "06-15-1993"});
  // The same 50 is paid at two different intervals, so that the two plans can differ only through
  // --every.
  const std::string planTwoWeekly = plan({"--payment", "50", "--every", "2weeks"});
  const std::string planWeekly = plan({"--payment", "50", "--every", "week"});
  const std::string planWithin12 = plan({"--receipts", "12"});
  // Monthly receipts from 04-01-1993 to 03-01-1994 are twelve, so this limit asks the same as
  // --receipts 12. That is why all three plans of this kind must name $71.72.
  const std::string planBy = plan({"--clear-by", "03-01-1994"});
  const std::string planWithinAndBy = plan({"--receipts", "12", "--clear-by", "03-01-1994"});
  // ASSERT and not EXPECT, because these texts become expected values. If the program printed
  // something wrong here, it would likely print the same again in the table and the rows would
  // agree with each other, so the test stops before that. The opening words also separate the two
  // kinds of answer: a given payment yields a clearing date, a given limit yields the least
  // payment.
  for (const std::string* text : {&planWithExtra, &planTwoWeekly, &planWeekly})
    ASSERT_TRUE(text->starts_with("Cleared on ")) << *text;
  for (const std::string* text : {&planWithin12, &planBy, &planWithinAndBy})
    ASSERT_TRUE(text->starts_with("$71.72 a month is the least")) << *text;
  // Shows that the extra receipt changes the plan. Were --extra read but ignored, both texts would
  // be the same and the rows for it would still pass.
  EXPECT_NE(planWithExtra, kPlanOfWorkedExample);
  // Likewise for --every: if the interval were ignored, the two plans of 50 would be equal.
  EXPECT_NE(planTwoWeekly, planWeekly);
  // The rows that expect this try both ends of the range and the forms of writing. 0 and 0.001
  // fall below one cent, and 10000000 is one cent above the top. "1,000", "1e3", "100abc" and "."
  // are refused as a whole rather than read up to the first odd character. "-100" is taken as the
  // value of --payment and refused as an amount, not as an unknown option.
  const std::string kPaymentWanted =
      "option '--payment' wants an amount from 0.01 to 9999999.99, such as 100.00";
  // Here 0 and 100000 lie just outside the range, while "1.5" and "twelve" are no whole numbers.
  // This wording is for --receipts with --plan only; with --import the same option takes a file
  // name.
  const std::string kReceiptsWanted =
      "option '--receipts' wants a whole number from 1 to 99999, such as 12";
  // One run of the program and all it may leave behind. A row without a file name claims that the
  // folder is unchanged, so the last two members may be omitted only when nothing is written.
  struct Case {
    // The arguments as the program receives them, without its own name. "-oo.csv" is -o with the
    // value "o.csv", and "-hx" is -h followed by an unknown -x. After "--" each word is a plain
    // argument, so "-- Alpha --statement" names no command and is refused.
    std::vector<std::string> args;
    // 0 is success, including a --statement whose name fits no account and which prints nothing. 1
    // is a sound line that could not be carried out, such as a payoff for an unknown account, an
    // import of a missing file or an --init where a book exists. 2 is a misuse, and also a --check
    // whose book is not found.
    int status;
    // Both streams are compared in full, so a success must leave standard error empty and a
    // failure must leave standard output empty.
    std::string out, err;
    std::string file = {}, fileText = {};  // the --output file and what it must hold
  };
  // Several rows fix which rule wins. An unknown option is reported even beside --help, and so are
  // a stray argument, an option without its command and a --payoff without its date. A shortened
  // option must fit one option only: "--stat" is enough, while "--c" fits four and the message
  // lists them. Names ignore case; --statement takes the beginning of one, such as "Al", whereas
  // --payoff accepts " alpha " with blanks around it. "--payoff --as-of" lacks its name, but
  // "--payoff=--as-of" looks for an account so called.
  const std::vector<Case> cases = {
      // Values after the option or after "=", options in any order, "--".
      {{"--statement"}, 0, statements, ""},
      {{"--statement", "Alpha"}, 0, statementOfAlpha, ""},
      {{"--statement=alp"}, 0, statementOfAlpha, ""},
      {{"--statement="}, 0, statements, ""},
      {{"--statement", "--", "Alpha"}, 0, statementOfAlpha, ""},
      {{"--", "Alpha", "--statement"}, 2, "", Usage("unexpected argument '--statement'")},
      {{"--statement", "--", "-x"}, 0, "", ""},
      {{"--stat", "Al"}, 0, statementOfAlpha, ""},
      {{"--output", "o.txt", "--statement", "Alpha"}, 0, "", "", "o.txt", statementOfAlpha},
      {{"--csv"}, 0, csv, ""},
      {{"--csv", "--output=o.csv"}, 0, "", "", "o.csv", csv},
      {{"--csv", "--output", "o.csv"}, 0, "", "", "o.csv", csv},
      {{"-o", "o.csv", "--csv"}, 0, "", "", "o.csv", csv},
      {{"-oo.csv", "--csv"}, 0, "", "", "o.csv", csv},
      {{"--csv", "--out", "o.csv"}, 0, "", "", "o.csv", csv},
      // "-" is standard output, never a file of that name.
      {{"--csv", "-o", "-"}, 0, csv, ""},
      {{"--statement", "Alpha", "--output=-"}, 0, statementOfAlpha, ""},
      {{"--payoff", "Alpha", "--as-of", "04-01-1993"}, 0, kPayoffOfAlpha, ""},
      {{"--payoff=Alpha", "--as-of=04-01-1993"}, 0, kPayoffOfAlpha, ""},
      {{"--as-of", "04-01-1993", "--payoff", " alpha "}, 0, kPayoffOfAlpha, ""},
      {{"--payo", "Alpha", "--as", "04-01-1993", "--debtor="}, 0, kPayoffOfAlpha, ""},
      {{"--plan", "Alpha", "--payment", "100"}, 0, kPlanOfWorkedExample, ""},
      {{"--plan=alpha", "--payment=100.00", "--every=month", "--from=04-01-1993"},
       0,
       kPlanOfWorkedExample,
       ""},
      {{"--payment", "100", "--plan", "Alpha", "--debtor", ""}, 0, kPlanOfWorkedExample, ""},
      {{"--pla", "Alpha", "--paym", "100", "--cs"}, 0, planCsv, ""},
      {{"--csv", "--plan", "Alpha", "--payment", "100"}, 0, planCsv, ""},
      {{"--plan", "Alpha", "--payment", "100", "-o", "plan.txt"},
       0,
       "",
       "",
       "plan.txt",
       kPlanOfWorkedExample},
      {{"--plan", "Alpha", "--payment", "100", "--csv", "--output=-"}, 0, planCsv, ""},
      {{"--plan", "Alpha", "--payment", "100", "--extra=500", "--on=06-15-1993"},
       0,
       planWithExtra,
       ""},
      {{"--plan", "Alpha", "--paym", "50", "--ev", "2weeks"}, 0, planTwoWeekly, ""},
      {{"--every", "week", "--payment", "50", "--plan", "Alpha"}, 0, planWeekly, ""},
      {{"--plan=Alpha", "--receipts=12"}, 0, planWithin12, ""},
      {{"--pl", "Alpha", "--cl", "03-01-1994"}, 0, planBy, ""},
      {{"--plan", "Alpha", "--receipts", "12", "--clear-by", "03-01-1994", "--from", "04-01-1993"},
       0,
       planWithinAndBy,
       ""},
      {{"--check"}, 0, "QUORVEX.MDB: sound, 2 accounts\n", ""},
      // The exports: the accounts' columns, the receipts, CSV and JSON.
      {{"--csv", "receipts"}, 0, csv, ""},
      {{"--csv=receipts", "--no-formula-guard"}, 0, csv, ""},
      {{"--csv", "accounts"}, 0, accountsCsv, ""},
      {{"--csv=accounts", "-o", "a.csv"}, 0, "", "", "a.csv", accountsCsv},
      {{"accounts", "--csv", "--dates", "iso"}, 0, accountsIso, ""},
      {{"--csv", "accounts", "--dates=mm-dd-yyyy"}, 0, accountsCsv, ""},
      {{"--json"}, 0, receiptsJsonUs, ""},
      {{"--json", "receipts", "--dates", "iso"}, 0, receiptsJsonIso, ""},
      {{"--json=accounts"}, 0, accountsJson, ""},
      {{"--json", "accounts", "--output", "a.json"}, 0, "", "", "a.json", accountsJson},
      {{"--payoff", "Alpha", "--as-of", "04-01-1993", "--json"}, 0, payoffJson, ""},
      {{"--json", "--dates", "iso", "--payoff", "Alpha", "--as-of", "04-01-1993"},
       0,
       payoffJsonIso,
       ""},
      {{"--check", "--json"}, 0, checkJson, ""},
      // The book named, here or by its folder.
      {{"-b", ".", "--check"}, 0, "QUORVEX.MDB: sound, 2 accounts\n", ""},
      {{"--book=.", "--csv"}, 0, csv, ""},
      {{"-b", "QUORVEX.MDB", "--check"}, 0, "QUORVEX.MDB: sound, 2 accounts\n", ""},
      {{"-b", "./QUORVEX.MDB", "--check"}, 0, "QUORVEX.MDB: sound, 2 accounts\n", ""},
      {{"--book", "elsewhere/QUORVEX.MDB", "--check"},
       2,
       "",
       "quorvex: elsewhere/QUORVEX.MDB: File not found (error 53)\n"},
      {{"--book", "elsewhere", "--check"},
       2,
       "",
       "quorvex: elsewhere/QUORVEX.MDB: File not found (error 53)\n"},
      {{"--help"}, 0, kUsageText, ""},
      {{"-h"}, 0, kUsageText, ""},
      {{"--he"}, 0, kUsageText, ""},
      {{"--version"}, 0, kVersionText, ""},
      {{"-V"}, 0, kVersionText, ""},
      // --help and --version win over a sound line, the first of them first.
      {{"--csv", "--help"}, 0, kUsageText, ""},
      {{"--statement", "Alpha", "-V"}, 0, kVersionText, ""},
      {{"--version", "--help"}, 0, kVersionText, ""},
      {{"-hV"}, 0, kUsageText, ""},

      // Unknown options, whatever else the line holds.
      {{"--bogus"}, 2, "", Usage("unknown option '--bogus'")},
      {{"--help", "--bogus"}, 2, "", Usage("unknown option '--bogus'")},
      {{"--version", "--bogus"}, 2, "", Usage("unknown option '--bogus'")},
      {{"--bogus", "--help"}, 2, "", Usage("unknown option '--bogus'")},
      {{"--csv", "--bogus=1"}, 2, "", Usage("unknown option '--bogus'")},
      {{"-x"}, 2, "", Usage("unknown option '-x'")},
      {{"-hx"}, 2, "", Usage("unknown option '-x'")},
      {{"43", "-x"}, 2, "", Usage("unknown option '-x'")},
      {{"---csv"}, 2, "", Usage("unknown option '---csv'")},
      {{"--=x"}, 2, "", Usage("unknown option '--=x'")},
      {{"--c"},
       2,
       "",
       Usage("option '--c' is ambiguous (--csv, --check, --clear-by, --copy-book)")},
      // Values missing, or given to an option that takes none.
      {{"--csv", "--output"}, 2, "", Usage("option '--output' needs a file name")},
      {{"--csv", "-o"}, 2, "", Usage("option '--output' needs a file name")},
      {{"--csv", "--output="}, 2, "", Usage("option '--output' needs a file name")},
      {{"--csv", "-o", ""}, 2, "", Usage("option '--output' needs a file name")},
      {{"--statement", "--output", "--csv"}, 2, "", Usage("option '--output' needs a file name")},
      {{"--csv", "-o", "-h"}, 2, "", Usage("option '--output' needs a file name")},
      {{"--payoff"}, 2, "", Usage("option '--payoff' needs a name")},
      {{"--payoff", "--as-of", "04-01-1993"}, 2, "", Usage("option '--payoff' needs a name")},
      {{"--payoff", "--as=04-01-1993"}, 2, "", Usage("option '--payoff' needs a name")},
      // After "=" a value is taken as it is.
      {{"--payoff=--as-of", "--as-of", "04-01-1993"},
       1,
       "",
       "quorvex: no account named '--as-of'; the nearest names:\n  Alpha\n  Beta\n"},
      {{"--payoff", "A", "--as-of"}, 2, "", Usage("option '--as-of' needs a date (MM-DD-YYYY)")},
      {{"--payoff", "A", "--as-of", "--check"},
       2,
       "",
       Usage("option '--as-of' needs a date (MM-DD-YYYY)")},
      {{"--payoff", "A", "--as-of", "04-01-1993", "--debtor"},
       2,
       "",
       Usage("option '--debtor' needs a name")},
      {{"--csv=yes"}, 2, "", Usage("option '--csv' wants accounts or receipts, not 'yes'")},
      {{"--json", "all"}, 2, "", Usage("option '--json' wants accounts or receipts, not 'all'")},
      {{"--check", "--json=accounts"},
       2,
       "",
       Usage("option '--json' takes no value with --payoff, --plan or --check")},
      {{"--csv", "--dates", "us"},
       2,
       "",
       Usage("option '--dates' wants iso or mm-dd-yyyy, not 'us'")},
      {{"--csv", "--dates"}, 2, "", Usage("option '--dates' needs iso or mm-dd-yyyy")},
      {{"--import"}, 2, "", Usage("option '--import' needs a file name")},
      {{"--import="}, 2, "", Usage("option '--import' needs a file name")},
      {{"--import", "a.csv", "--receipts"},
       2,
       "",
       Usage("option '--receipts' needs a file name (--import) or a number (--plan)")},
      {{"-b"}, 2, "", Usage("option '--book' needs the book's folder or server address")},
      {{"--book", "--check"},
       2,
       "",
       Usage("option '--book' needs the book's folder or server address")},
      {{"--import", "missing.csv"}, 1, "", "quorvex: missing.csv: File not found (error 53)\n"},
      {{"--import", "."}, 1, "", "quorvex: .: Path/File access error (error 75)\n"},
      {{"--help=me"}, 2, "", Usage("option '--help' takes no value")},
      // An option given twice, in any of its forms.
      {{"--csv", "--output", "a.csv", "--output", "b.csv"},
       2,
       "",
       Usage("option '--output' given twice")},
      {{"--csv", "-o", "a.csv", "--output=b.csv"}, 2, "", Usage("option '--output' given twice")},
      {{"--csv", "--csv"}, 2, "", Usage("option '--csv' given twice")},
      {{"-h", "--help"}, 2, "", Usage("option '--help' given twice")},
      {{"--payoff", "A", "--as-of", "04-01-1993", "--as-of", "05-01-1993"},
       2,
       "",
       Usage("option '--as-of' given twice")},
      // Arguments nothing takes.
      {{"--csv", "extra"}, 2, "", Usage("option '--csv' wants accounts or receipts, not 'extra'")},
      {{"extra", "--csv"}, 2, "", Usage("option '--csv' wants accounts or receipts, not 'extra'")},
      {{"--csv", "accounts", "extra"}, 2, "", Usage("unexpected argument 'extra'")},
      {{"--csv=accounts", "extra"}, 2, "", Usage("unexpected argument 'extra'")},
      {{"--import", "a.csv", "extra"}, 2, "", Usage("unexpected argument 'extra'")},
      {{"--check", "--", "x"}, 2, "", Usage("unexpected argument 'x'")},
      {{"--statement", "A", "B"}, 2, "", Usage("unexpected argument 'B'")},
      {{"--statement=A", "B"}, 2, "", Usage("unexpected argument 'B'")},
      {{"--payoff", "Alpha", "Beta", "--as-of", "04-01-1993"},
       2,
       "",
       Usage("unexpected argument 'Beta'")},
      {{"--help", "extra"}, 2, "", Usage("unexpected argument 'extra'")},
      {{"-V", "43"}, 2, "", Usage("unexpected argument '43'")},
      {{"-"}, 2, "", Usage("unexpected argument '-'")},
      {{"--", "-x"}, 2, "", Usage("unexpected argument '-x'")},
      // Options without their command, commands together.
      {{"--check", "--csv"}, 2, "", Usage(kOnlyOne)},
      {{"--csv", "--json"}, 2, "", Usage(kOnlyOne)},
      {{"--import", "a.csv", "--check"}, 2, "", Usage(kOnlyOne)},
      {{"--init", "--check"}, 2, "", Usage(kOnlyOne)},
      {{"--copy-book", "a", "b", "--import", "a.csv"}, 2, "", Usage(kOnlyOne)},
      // --init and --copy-book: their arguments, and books that are not to be touched.
      {{"--init", "x"}, 2, "", Usage("unexpected argument 'x'")},
      {{"--init=x"}, 2, "", Usage("option '--init' takes no value")},
      {{"--copy-book"},
       2,
       "",
       Usage("option '--copy-book' needs the book to copy (a folder or a server address)")},
      {{"--copy-book="},
       2,
       "",
       Usage("option '--copy-book' needs the book to copy (a folder or a server address)")},
      {{"--copy-book", "a"},
       2,
       "",
       Usage("option '--copy-book' needs the copy's place after the book's: FROM TO")},
      {{"--copy-book", "a", "b", "c"}, 2, "", Usage("unexpected argument 'c'")},
      {{"--copy-book", "a", "b", "-b", "c"},
       2,
       "",
       Usage("option '--book' does not go with --copy-book FROM TO")},
      {{"--init"}, 1, "", "quorvex: QUORVEX.MDB: a book is there already; nothing changed\n"},
      {{"--copy-book", ".", "."},
       1,
       "",
       "quorvex: QUORVEX.MDB: holds 2 accounts already; nothing was copied (the copy goes to an "
       "empty book only)\n"},
      {{"--copy-book", "missing", "copy"},
       1,
       "",
       "quorvex: missing/QUORVEX.MDB: File not found (error 53)\n"},
      {{"--check", "-o", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv, --json or --plan")},
      {{"--output", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv, --json or --plan")},
      {{"43", "--output", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv, --json or --plan")},
      {{"--help", "-o", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv, --json or --plan")},
      {{"--check", "--json", "-o", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv, --json or --plan")},
      {{"--import", "a.csv", "-o", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv, --json or --plan")},
      {{"--dates", "iso"}, 2, "", Usage("option '--dates' goes with --csv or --json")},
      {{"--statement", "--dates", "iso"},
       2,
       "",
       Usage("option '--dates' goes with --csv or --json")},
      {{"--json", "--no-formula-guard"},
       2,
       "",
       Usage("option '--no-formula-guard' goes with --csv or --import")},
      {{"--receipts", "r.csv"}, 2, "", Usage("option '--receipts' goes with --import or --plan")},
      {{"--csv", "--skip-bad"}, 2, "", Usage("option '--skip-bad' goes with --import")},
      {{"--as-of", "04-01-1993"}, 2, "", Usage("option '--as-of' goes with --payoff")},
      {{"--csv", "--debtor", "Doe"},
       2,
       "",
       Usage("option '--debtor' goes with --payoff or --plan")},
      {{"--payoff", "Alpha"}, 2, "", Usage("option '--payoff' needs --as-of MM-DD-YYYY")},
      {{"--payoff", "Alpha", "-h"}, 2, "", Usage("option '--payoff' needs --as-of MM-DD-YYYY")},
      // The plan's misuses.
      {{"--plan"}, 2, "", Usage("option '--plan' needs a name")},
      {{"--plan", "--payment", "100"}, 2, "", Usage("option '--plan' needs a name")},
      {{"--plan", "Alpha"},
       2,
       "",
       Usage("option '--plan' needs --payment AMOUNT, --receipts N or --clear-by MM-DD-YYYY")},
      {{"--plan", "Alpha", "--every", "week"},
       2,
       "",
       Usage("option '--plan' needs --payment AMOUNT, --receipts N or --clear-by MM-DD-YYYY")},
      {{"--payment", "100"}, 2, "", Usage("option '--payment' goes with --plan")},
      {{"--payoff", "Alpha", "--as-of", "04-01-1993", "--receipts", "12"},
       2,
       "",
       Usage("option '--receipts' goes with --import or --plan")},
      {{"--csv", "--clear-by", "03-01-1994"}, 2, "", Usage("option '--clear-by' goes with --plan")},
      {{"--every", "week"}, 2, "", Usage("option '--every' goes with --plan")},
      {{"--from", "04-01-1993"}, 2, "", Usage("option '--from' goes with --plan")},
      {{"--extra", "5", "--on", "04-01-1993"}, 2, "", Usage("option '--extra' goes with --plan")},
      {{"--check", "--on", "04-01-1993"}, 2, "", Usage("option '--on' goes with --plan")},
      {{"--plan", "Alpha", "--payment", "100", "--as-of", "04-01-1993"},
       2,
       "",
       Usage("option '--as-of' goes with --payoff")},
      {{"--plan", "Alpha", "--payment", "100", "--statement"}, 2, "", Usage(kOnlyOne)},
      {{"--plan", "Alpha", "--payoff", "Alpha", "--as-of", "04-01-1993"}, 2, "", Usage(kOnlyOne)},
      {{"--plan", "Alpha", "--payment", "100", "--receipts", "12"},
       2,
       "",
       Usage("options '--payment' and '--receipts' do not go together")},
      {{"--plan", "Alpha", "--clear-by", "03-01-1994", "--payment", "100"},
       2,
       "",
       Usage("options '--payment' and '--clear-by' do not go together")},
      {{"--plan", "Alpha", "--payment", "100", "--extra", "500"},
       2,
       "",
       Usage("option '--extra' needs --on MM-DD-YYYY")},
      {{"--plan", "Alpha", "--payment", "100", "--on", "06-15-1993"},
       2,
       "",
       Usage("option '--on' goes with --extra")},
      {{"--plan", "Alpha", "--payment", "100", "--every", "month", "--every", "week"},
       2,
       "",
       Usage("option '--every' given twice")},
      {{"--pay", "100"}, 2, "", Usage("option '--pay' is ambiguous (--payoff, --payment)")},
      {{"--plan", "Alpha", "--payment", "100", "--csv", "--json"},
       2,
       "",
       Usage("options '--csv' and '--json' do not go together")},
      {{"--plan", "Alpha", "--payment", "100", "--csv=accounts"},
       2,
       "",
       Usage("option '--csv' takes no value with --plan")},
      {{"--plan", "Alpha", "--payment", "100", "--json=receipts"},
       2,
       "",
       Usage("option '--json' takes no value with --payoff, --plan or --check")},
      {{"--plan", "Alpha", "--payment", "100", "--dates", "iso"},
       2,
       "",
       Usage("option '--dates' goes with --csv or --json")},
      {{"--plan", "Alpha", "--payment", "100", "--json", "--no-formula-guard"},
       2,
       "",
       Usage("option '--no-formula-guard' goes with --csv or --import")},
      {{"--plan", "Alpha", "--payment", "100", "--skip-bad"},
       2,
       "",
       Usage("option '--skip-bad' goes with --import")},
      {{"--import", "a.csv", "--receipts", "r.csv", "--payment", "100"},
       2,
       "",
       Usage("option '--payment' goes with --plan")},
      {{"--plan", "Alpha", "--payment"}, 2, "", Usage("option '--payment' needs an amount")},
      {{"--plan", "Alpha", "--payment="}, 2, "", Usage("option '--payment' needs an amount")},
      {{"--plan", "Alpha", "--payment", "--every", "week"},
       2,
       "",
       Usage("option '--payment' needs an amount")},
      {{"--plan", "Alpha", "--receipts"},
       2,
       "",
       Usage("option '--receipts' needs a file name (--import) or a number (--plan)")},
      {{"--plan", "Alpha", "--clear-by"},
       2,
       "",
       Usage("option '--clear-by' needs a date (MM-DD-YYYY)")},
      {{"--plan", "Alpha", "--payment", "100", "--every"},
       2,
       "",
       Usage("option '--every' needs month, 2weeks or week")},
      {{"--plan", "Alpha", "--payment", "100", "--from"},
       2,
       "",
       Usage("option '--from' needs a date (MM-DD-YYYY)")},
      {{"--plan", "Alpha", "--payment", "100", "--extra"},
       2,
       "",
       Usage("option '--extra' needs an amount")},
      {{"--plan", "Alpha", "--payment", "100", "--extra", "5", "--on"},
       2,
       "",
       Usage("option '--on' needs a date (MM-DD-YYYY)")},
      {{"--plan", "Alpha", "extra", "--payment", "100"},
       2,
       "",
       Usage("unexpected argument 'extra'")},
      // Values no book can answer.
      {{"--payoff", "Alpha", "--as-of", "02-30-1993"},
       2,
       "",
       Usage("option '--as-of' wants a date written MM-DD-YYYY from 1753 to 2078, such as "
             "04-01-1993")},
      {{"--payoff", "\u20ac", "--as-of", "04-01-1993"},
       2,
       "",
       Usage("no creditor name can hold '\u20ac'")},
      {{"--payoff", "Alpha", "--as-of", "04-01-1993", "--debtor", "\u20ac"},
       2,
       "",
       Usage("no debtor name can hold '\u20ac'")},
      {{"--statement", "\u20ac"}, 2, "", Usage("no creditor name can begin with '\u20ac'")},
      // The plan's values that no plan can take.
      {{"--plan", "Alpha", "--payment", "100", "--every", "fortnight"},
       2,
       "",
       Usage("option '--every' takes month, 2weeks or week")},
      {{"--plan", "Alpha", "--payment", "100", "--every", "Month"},
       2,
       "",
       Usage("option '--every' takes month, 2weeks or week")},
      {{"--plan", "Alpha", "--payment", "1,000"}, 2, "", Usage(kPaymentWanted)},
      {{"--plan", "Alpha", "--payment", "0"}, 2, "", Usage(kPaymentWanted)},
      {{"--plan", "Alpha", "--payment", "0.001"}, 2, "", Usage(kPaymentWanted)},
      {{"--plan", "Alpha", "--payment", "-100"}, 2, "", Usage(kPaymentWanted)},
      {{"--plan", "Alpha", "--payment", "100abc"}, 2, "", Usage(kPaymentWanted)},
      {{"--plan", "Alpha", "--payment", "."}, 2, "", Usage(kPaymentWanted)},
      {{"--plan", "Alpha", "--payment", "10000000"}, 2, "", Usage(kPaymentWanted)},
      {{"--plan", "Alpha", "--payment", "1e3"}, 2, "", Usage(kPaymentWanted)},
      {{"--plan", "Alpha", "--payment", "100", "--extra", "x", "--on", "06-15-1993"},
       2,
       "",
       Usage("option '--extra' wants an amount from 0.01 to 9999999.99, such as 100.00")},
      {{"--plan", "Alpha", "--receipts", "0"}, 2, "", Usage(kReceiptsWanted)},
      {{"--plan", "Alpha", "--receipts", "1.5"}, 2, "", Usage(kReceiptsWanted)},
      {{"--plan", "Alpha", "--receipts", "100000"}, 2, "", Usage(kReceiptsWanted)},
      {{"--plan", "Alpha", "--receipts", "twelve"}, 2, "", Usage(kReceiptsWanted)},
      {{"--plan", "Alpha", "--clear-by", "13-01-1994"},
       2,
       "",
       Usage("option '--clear-by' wants a date written MM-DD-YYYY from 1753 to 2078, such as "
             "04-01-1993")},
      {{"--plan", "Alpha", "--payment", "100", "--from", "04-01-2079"},
       2,
       "",
       Usage("option '--from' wants a date written MM-DD-YYYY from 1753 to 2078, such as "
             "04-01-1993")},
      {{"--plan", "Alpha", "--payment", "100", "--extra", "5", "--on", "tomorrow"},
       2,
       "",
       Usage("option '--on' wants a date written MM-DD-YYYY from 1753 to 2078, such as "
             "04-01-1993")},
      {{"--plan", "\u20ac", "--payment", "100"},
       2,
       "",
       Usage("no creditor name can hold '\u20ac'")},
      {{"--plan", "Alpha", "--payment", "100", "--debtor", "\u20ac"},
       2,
       "",
       Usage("no debtor name can hold '\u20ac'")},
  };
  // Taken once, after the plan runs and before the first row. It can serve all rows because each
  // removes the file it names.
  const std::vector<std::string> before = Listing(dir);
  for (const Case& c : cases) {
    std::string shown;
    // The brackets make empty arguments and blanks visible in a failure: the row with an empty
    // file name shows as [--csv] [-o] [].
    for (const std::string& a : c.args) shown += " [" + a + "]";
    // The trace lasts until the end of this pass of the loop, so a failure below names its own
    // row. The checks are EXPECTs, and one run can report several bad rows.
    SCOPED_TRACE(shown);
    // File names in the rows are relative and are expected in the book's folder, which is why "-b
    // ." finds the book and "o.csv" is looked for under dir afterwards.
    const CommandResult r = RunQuorvex(dir, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // A copy for this row alone, so that adding a file name does not alter the listing the next
    // rows start from.
    std::vector<std::string> expected = before;
    if (!c.file.empty()) {
      // A row with a file also expects an empty standard output, so together they show that the
      // text went to the file instead of to both places.
      EXPECT_EQ(ReadFile(dir / c.file), c.fileText);
      expected.push_back(c.file);
      // The listings are compared element by element, so the added name has to move to its sorted
      // place. The order is by bytes: "QUORVEX.MDB" comes before "o.csv" because capitals sort
      // before small letters.
      std::sort(expected.begin(), expected.end());
    }
    // A misuse runs nothing: no file, no book, nothing else.
    EXPECT_EQ(Listing(dir), expected);
    // Several rows write "o.csv". Without the removal a later row could pass on the file of an
    // earlier one, and the next misuse would find a name that is not in the first listing.
    if (!c.file.empty()) fs::remove(dir / c.file);
  }
}

// The full-screen program's arguments, which only it reads.
TEST(CommandLine, TheFullScreenProgramGetsItsTail) {
  // A line with no option goes to the full-screen program, and tail is what that program is to be
  // handed.
  struct Case {
    std::vector<std::string> args;
    std::string tail;
  };
  // An empty line is the plain start, with an empty tail. Two arguments are joined by one blank,
  // and a leading "--" is dropped, not passed on. Arguments that begin with "-" are not accepted
  // this way: the table above has "-" and "-- -x" as misuses.
  for (const Case& c : std::vector<Case>{
           {{}, ""}, {{"43"}, "43"}, {{"43", "7"}, "43 7"}, {{"--", "50"}, "50"}, {{"7"}, "7"}}) {
    // Calls the parser directly instead of running the program, because the command and the tail
    // are the result to check here, not any output.
    const batch::CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.command, Command::kInteractive) << c.tail;
    EXPECT_EQ(line.tail, c.tail);
  }
}

// Help that nobody got is no success, and neither is a quote.
TEST(CommandLine, AFailedWriteToStandardOutputIsAnError) {
  // On Linux /dev/full can be opened, but each write to it fails for lack of space. Where the
  // device cannot be opened there is no such failure to provoke, so the test is skipped and not
  // failed.
  if (!std::ofstream("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // Help and version need no book, but the payoff and the plan do. Their lines are sound, so the
  // only thing left to fail is the output.
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"-V"},
                                             {"--payoff", "Alpha", "--as-of", "04-01-1993"},
                                             {"--plan", "Alpha", "--payment", "100"}}) {
    // A new stream for each run, since a stream that has failed keeps its error state and would
    // make the next run fail for the wrong reason. A stream also buffers: a short text can seem
    // written until it is flushed. Status 1 for such a text therefore shows that the program
    // flushes and looks at the result before it settles its status.
    std::ofstream full("/dev/full");
    // Standard output goes to the full device, while standard error is still collected, so the
    // message can be read.
    const CommandResult r = RunQuorvexTo(full, dir, args);
    EXPECT_EQ(r.status, 1) << args[0];
    // The line itself was right, so the message names the place and the error, and has no "Try"
    // line.
    EXPECT_EQ(r.err, "quorvex: standard output: Disk full (error 61)\n") << args[0];
  }
}

// The table compares the help with kUsageText itself and so cannot notice an option missing from
// that constant. This test searches the constant for each piece a user must be able to find. It
// looks for the pieces anywhere, so their order and layout may change freely, but their wording
// may not.
TEST(CommandLine, HelpNamesEveryOptionTheBackupsAndTheServerBook) {
  // Some entries include the argument to tell two uses of an option apart: "--receipts N" belongs
  // to the plan and "--receipts FILE" to the import. "$71.72" is the same least payment the plans
  // above must give, so the example in the help has to change along with it.
  for (const char* text : {"--statement",
                           "--csv",
                           "--payoff",
                           "--as-of",
                           "--debtor",
                           "--check",
                           "--plan NAME",
                           "--payment AMOUNT",
                           "--receipts N",
                           "--clear-by DATE",
                           "--every PERIOD",
                           "month|2weeks|week",
                           "--from DATE",
                           "--extra AMOUNT",
                           "--on DATE",
                           "$71.72",
                           "-o, --output FILE",
                           "a FILE of - is standard output",
                           "-h, --help",
                           "-V, --version",
                           "--output=FILE",
                           "-- ends the options",
                           "status 2",
                           "QUORVEX.MDB.YYYYMMDD-HHMMSS.bak",
                           "ten newest",
                           "To restore",
                           "--csv accounts",
                           "--json",
                           "--dates iso",
                           "--no-formula-guard",
                           "= + - @",
                           "--import FILE",
                           "--receipts FILE",
                           "--skip-bad",
                           "-b, --book DIR",
                           "QUORVEX_BOOK",
                           "postgresql://[USER@]HOST[:PORT]/DBNAME[?OPTIONS]",
                           "~/.pgpass",
                           "PGPASSFILE",
                           "PGPASSWORD",
                           "--init",
                           "--copy-book FROM TO",
                           "pg_dump",
                           "Examples:"})
    EXPECT_NE(std::string(kUsageText).find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace quorvex::testing
