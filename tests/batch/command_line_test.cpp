// The command line as the user types it: every form of every option, and
// every misuse, through the program's own entry point.
#include "batch/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "batch/batch_support.h"
#include "batch/book_reports.h"

namespace quorvex::testing {
namespace {

using batch::Command;
using batch::kUsageText;
using batch::kVersionText;
using batch::ParseCommandLine;

// What a misuse writes to standard error.
std::string Usage(const std::string& what) {
  return "quorvex: " + what + "\nTry 'quorvex --help' for more information.\n";
}

const std::string kPayoffOfAlpha =
    "Account:   Alpha\n"
    "Balance:   815.46 after the receipt of 03-01-1993\n"
    "Interest:  815.46 \u00d7 10.00 % \u00d7 31 days \u00f7 365 = 6.93\n"
    "Payoff:    815.46 + 6.93 = 822.39 on 04-01-1993\n"
    "Per diem:  0.22 for each day after 04-01-1993\n";

TEST(CommandLine, EveryFormAndEveryMisuse) {
  const Account alpha = WorkedExample("Alpha"), beta = WorkedExample("Beta");
  const fs::path dir = BookOf({alpha, beta});
  const std::string statementOfAlpha = batch::StatementDocument(alpha.record(), StatementDay());
  const std::string statements =
      statementOfAlpha + batch::StatementDocument(beta.record(), StatementDay());
  const std::string csv =
      batch::CsvHeader() + batch::CsvRows(alpha.record()) + batch::CsvRows(beta.record());
  const std::string accountsHeader =
      "Creditor,Address,City,State,Zip,Debtor,Debtor address,Debtor city,Debtor state,"
      "Debtor zip,Notes,Beginning balance,Rate,Starting date,Balance,Interest,Principal\r\n";
  const std::string accountsCsv = accountsHeader +
                                  "Alpha,,,,,,,,,,,1000.00,10.00,01-01-1993,815.46,15.46,184.54\r\n"
                                  "Beta,,,,,,,,,,,1000.00,10.00,01-01-1993,815.46,15.46,184.54\r\n";
  const std::string accountsIso = accountsHeader +
                                  "Alpha,,,,,,,,,,,1000.00,10.00,1993-01-01,815.46,15.46,184.54\r\n"
                                  "Beta,,,,,,,,,,,1000.00,10.00,1993-01-01,815.46,15.46,184.54\r\n";
  const auto accountJson = [](const std::string& name) {
    return "{\"creditor\": \"" + name +
           "\", \"address\": \"\", \"city\": \"\", \"state\": \"\", \"zip\": \"\", "
           "\"debtor\": \"\", \"debtorAddress\": \"\", \"debtorCity\": \"\", "
           "\"debtorState\": \"\", \"debtorZip\": \"\", \"notes\": \"\", "
           "\"beginningBalance\": \"1000.00\", \"rate\": \"10.00\", "
           "\"startingDate\": \"01-01-1993\", \"balance\": \"815.46\", "
           "\"interest\": \"15.46\", \"principal\": \"184.54\"}";
  };
  const auto receiptsJson = [](const std::string& name, const std::string& jan,
                               const std::string& feb, const std::string& mar) {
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
  const std::string accountsJson =
      "[\n" + accountJson("Alpha") + ",\n" + accountJson("Beta") + "\n]\n";
  const std::string receiptsJsonUs =
      "[\n" + receiptsJson("Alpha", "01-01-1993", "02-01-1993", "03-01-1993") + ",\n" +
      receiptsJson("Beta", "01-01-1993", "02-01-1993", "03-01-1993") + "\n]\n";
  const std::string receiptsJsonIso =
      "[\n" + receiptsJson("Alpha", "1993-01-01", "1993-02-01", "1993-03-01") + ",\n" +
      receiptsJson("Beta", "1993-01-01", "1993-02-01", "1993-03-01") + "\n]\n";
  const std::string payoffJson =
      "{\"creditor\": \"Alpha\", \"debtor\": \"\", \"asOf\": \"04-01-1993\", "
      "\"from\": \"last receipt\", \"fromDate\": \"03-01-1993\", \"days\": 31, "
      "\"balance\": \"815.46\", \"rate\": \"10.00\", \"interest\": \"6.93\", "
      "\"payoff\": \"822.39\", \"perDiem\": \"0.22\"}\n";
  const std::string payoffJsonIso =
      "{\"creditor\": \"Alpha\", \"debtor\": \"\", \"asOf\": \"1993-04-01\", "
      "\"from\": \"last receipt\", \"fromDate\": \"1993-03-01\", \"days\": 31, "
      "\"balance\": \"815.46\", \"rate\": \"10.00\", \"interest\": \"6.93\", "
      "\"payoff\": \"822.39\", \"perDiem\": \"0.22\"}\n";
  const std::string checkJson =
      "{\"book\": \"QUORVEX.MDB\", \"sound\": true, \"accounts\": 2, \"notes\": [], "
      "\"findings\": []}\n";

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
    std::string file = {}, fileText = {};  // the --output file and what it must hold
  };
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
      {{"--pay", "Alpha", "--as", "04-01-1993", "--debtor="}, 0, kPayoffOfAlpha, ""},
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
      {{"--c"}, 2, "", Usage("option '--c' is ambiguous (--csv, --check)")},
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
       Usage("option '--json' takes no value with --payoff or --check")},
      {{"--csv", "--dates", "us"},
       2,
       "",
       Usage("option '--dates' wants iso or mm-dd-yyyy, not 'us'")},
      {{"--csv", "--dates"}, 2, "", Usage("option '--dates' needs iso or mm-dd-yyyy")},
      {{"--import"}, 2, "", Usage("option '--import' needs a file name")},
      {{"--import="}, 2, "", Usage("option '--import' needs a file name")},
      {{"--import", "a.csv", "--receipts"}, 2, "", Usage("option '--receipts' needs a file name")},
      {{"-b"}, 2, "", Usage("option '--book' needs the book's folder")},
      {{"--book", "--check"}, 2, "", Usage("option '--book' needs the book's folder")},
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
      {{"--check", "--csv"},
       2,
       "",
       Usage("only one of --statement, --csv, --json, --payoff, --check and --import")},
      {{"--csv", "--json"},
       2,
       "",
       Usage("only one of --statement, --csv, --json, --payoff, --check and --import")},
      {{"--import", "a.csv", "--check"},
       2,
       "",
       Usage("only one of --statement, --csv, --json, --payoff, --check and --import")},
      {{"--check", "-o", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv or --json")},
      {{"--output", "x"}, 2, "", Usage("option '--output' goes with --statement, --csv or --json")},
      {{"43", "--output", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv or --json")},
      {{"--help", "-o", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv or --json")},
      {{"--check", "--json", "-o", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv or --json")},
      {{"--import", "a.csv", "-o", "x"},
       2,
       "",
       Usage("option '--output' goes with --statement, --csv or --json")},
      {{"--dates", "iso"}, 2, "", Usage("option '--dates' goes with --csv or --json")},
      {{"--statement", "--dates", "iso"},
       2,
       "",
       Usage("option '--dates' goes with --csv or --json")},
      {{"--json", "--no-formula-guard"},
       2,
       "",
       Usage("option '--no-formula-guard' goes with --csv or --import")},
      {{"--receipts", "r.csv"}, 2, "", Usage("option '--receipts' goes with --import")},
      {{"--csv", "--skip-bad"}, 2, "", Usage("option '--skip-bad' goes with --import")},
      {{"--as-of", "04-01-1993"}, 2, "", Usage("option '--as-of' goes with --payoff")},
      {{"--csv", "--debtor", "Doe"}, 2, "", Usage("option '--debtor' goes with --payoff")},
      {{"--payoff", "Alpha"}, 2, "", Usage("option '--payoff' needs --as-of MM-DD-YYYY")},
      {{"--payoff", "Alpha", "-h"}, 2, "", Usage("option '--payoff' needs --as-of MM-DD-YYYY")},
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
  };
  const std::vector<std::string> before = Listing(dir);
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    const CommandResult r = RunQuorvex(dir, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    std::vector<std::string> expected = before;
    if (!c.file.empty()) {
      EXPECT_EQ(ReadFile(dir / c.file), c.fileText);
      expected.push_back(c.file);
      std::sort(expected.begin(), expected.end());
    }
    // A misuse runs nothing: no file, no book, nothing else.
    EXPECT_EQ(Listing(dir), expected);
    if (!c.file.empty()) fs::remove(dir / c.file);
  }
}

// The full-screen program's arguments, which only it reads.
TEST(CommandLine, TheFullScreenProgramGetsItsTail) {
  struct Case {
    std::vector<std::string> args;
    std::string tail;
  };
  for (const Case& c : std::vector<Case>{
           {{}, ""}, {{"43"}, "43"}, {{"43", "7"}, "43 7"}, {{"--", "50"}, "50"}, {{"7"}, "7"}}) {
    const batch::CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.command, Command::kInteractive) << c.tail;
    EXPECT_EQ(line.tail, c.tail);
  }
}

// Help that nobody got is no success, and neither is a quote.
TEST(CommandLine, AFailedWriteToStandardOutputIsAnError) {
  if (!std::ofstream("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-V"}, {"--payoff", "Alpha", "--as-of", "04-01-1993"}}) {
    std::ofstream full("/dev/full");
    const CommandResult r = RunQuorvexTo(full, dir, args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "quorvex: standard output: Disk full (error 61)\n") << args[0];
  }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheBackups) {
  for (const char* text : {"--statement",       "--csv",
                           "--payoff",          "--as-of",
                           "--debtor",          "--check",
                           "-o, --output FILE", "a FILE of - is standard output",
                           "-h, --help",        "-V, --version",
                           "--output=FILE",     "-- ends the options",
                           "status 2",          "QUORVEX.MDB.YYYYMMDD-HHMMSS.bak",
                           "ten newest",        "To restore",
                           "--csv accounts",    "--json",
                           "--dates iso",       "--no-formula-guard",
                           "= + - @",           "--import FILE",
                           "--receipts FILE",   "--skip-bad",
                           "-b, --book DIR",    "QUORVEX_BOOK",
                           "Examples:"})
    EXPECT_NE(std::string(kUsageText).find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace quorvex::testing
