// --import: the accounts and receipts files the exports write, read back
// into a book; every refused row told by its line and reason, and a refused
// import leaving the book exactly as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/batch_support.h"
#include "batch/book_import.h"
#include "batch/book_reports.h"
#include "batch/random_book.h"
#include "book/account_database.h"
#include "common/entry_rules.h"
#include "platform/store/book_lock.h"

namespace quorvex::testing {
namespace {

using C = AccountColumn;

// Seventeen columns, and the refusal of a short row below names that count, so a column added here
// changes the expected text and the commas in every row of the tests.
const std::string kAccountsHeader =
    "Creditor,Address,City,State,Zip,Debtor,Debtor address,Debtor city,Debtor state,"
    "Debtor zip,Notes,Beginning balance,Rate,Starting date,Balance,Interest,Principal\r\n";
// Thirteen columns, a count the short receipts row further down is told by. The first five are the
// ones that tie a receipt to its account.
const std::string kReceiptsHeader =
    "Creditor,Debtor,Beginning balance,Rate,Starting date,Receipt,Date,Days,Amount,Reference,"
    "Interest,Principal,Balance\r\n";
// A sound account row: 1000.00 at 10.00 from 01-01-1993.
const std::string kAlphaRow = "Alpha,,,,,,,,,,,1000.00,10.00,01-01-1993,,,\r\n";

// `where` is the file's name and line as the program writes them, such as "a.csv:3".
std::string Refusal(const std::string& where, const std::string& reason) {
  return "quorvex: " + where + ": " + reason + "\n";
}
// The wording is for exactly one refused row, so a test that expects it must hold one fault and no
// more.
const std::string kNothingImported =
    "quorvex: 1 row refused, so nothing was imported (--skip-bad imports the others)\n";

// The backups lying beside a book. None after a run shows that the run stopped before it came to
// change the book.
std::vector<std::string> Backups(const fs::path& dir) {
  std::vector<std::string> names;
  for (const std::string& name : Listing(dir))
    if (name.ends_with(".bak")) names.push_back(name);
  return names;
}

// Exports a generated book, imports both files into an empty folder and exports again. Equal CSV
// shows that nothing was lost on the way, and equal JSON covers what the CSV leaves out.
TEST(Import, AThousandAccountsComeBackToTheSameExports) {
  const fs::path from = BookOfRecords(RandomBook(20270102, 1000));
  for (const char* what : {"accounts", "receipts"}) {
    const CommandResult r = RunQuorvex(from, {"--csv", what, "-o", std::string(what) + ".csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  const std::string accounts = ReadFile(from / "accounts.csv");
  const std::string receipts = ReadFile(from / "receipts.csv");
  // The generator's texts reached the file in UTF-8, guarded and quoted.
  for (const char* piece : {"M\u00e4rz", "\u00a312", "'=SUM(A1)", "\"O\"\"Brien", "\"a, b"})
    EXPECT_NE(accounts.find(piece), std::string::npos) << piece;

  const fs::path into = FreshDir("batch-into");
  const CommandResult imported = RunQuorvex(into, {"--import", (from / "accounts.csv").string(),
                                                   "--receipts", (from / "receipts.csv").string()});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  // Only the beginning is compared, because the number of receipts depends on what the generator
  // made.
  EXPECT_TRUE(imported.out.starts_with("QUORVEX.MDB: 1000 accounts imported with "))
      << imported.out;
  for (const char* what : {"accounts", "receipts"}) {
    const CommandResult again = RunQuorvex(into, {"--csv", what});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, ReadFile(from / (std::string(what) + ".csv"))) << what;
  }
  // Everything of the accounts, the columns no CSV shows included, as JSON.
  for (const char* what : {"accounts", "receipts"})
    EXPECT_EQ(RunQuorvex(into, {"--json", what}).out, RunQuorvex(from, {"--json", what}).out);
  EXPECT_EQ(RunQuorvex(into, {"--check"}).out, "QUORVEX.MDB: sound, 1000 accounts\n");
}

// The exports without the guard write the texts exactly; the import told
// so takes them as they come.
TEST(Import, WithoutTheGuardTextsGoBothWaysAsStored) {
  // One text that the guard would change and one that already looks guarded. An import that took
  // the guard's apostrophe off would store "'=kept" as "=kept", and the exports compared below
  // would differ.
  Account a = WorkedExample("=Alpha");
  a.DebtorName = "'=kept";
  const fs::path from = BookOf({a});
  std::vector<std::string> exported;
  for (const char* what : {"accounts", "receipts"}) {
    const CommandResult out = RunQuorvex(from, {"--csv", what, "--no-formula-guard"});
    ASSERT_EQ(out.status, 0);
    // The line end in front pins the creditor to the start of its row, so an apostrophe before the
    // equals sign would fail the search.
    EXPECT_NE(out.out.find("\r\n=Alpha,"), std::string::npos) << what;
    WriteFile(from / (std::string(what) + ".csv"), out.out);
    exported.push_back(out.out);
  }
  const fs::path into = FreshDir("batch-into");
  ASSERT_EQ(RunQuorvex(into, {"--import", (from / "accounts.csv").string(), "--receipts",
                              (from / "receipts.csv").string(), "--no-formula-guard"})
                .status,
            0);
  EXPECT_EQ(RunQuorvex(into, {"--csv", "accounts", "--no-formula-guard"}).out, exported[0]);
  EXPECT_EQ(RunQuorvex(into, {"--csv", "receipts", "--no-formula-guard"}).out, exported[1]);
  // With the guard the stored apostrophe stands, and the guard's own comes in front.
  EXPECT_NE(RunQuorvex(into, {"--csv", "accounts"}).out.find("\r\n'=Alpha,,,,,'=kept,"),
            std::string::npos);
}

// Dates written YYYY-MM-DD read back as the book writes them.
TEST(Import, IsoDatesAreTakenBack) {
  // Only the files between the two books carry ISO dates. The last comparison exports both books
  // without --dates, so it shows what was stored and not how the files were written.
  const fs::path from = BookOf({WorkedExample("Alpha")});
  for (const char* what : {"accounts", "receipts"})
    ASSERT_EQ(RunQuorvex(from, {"--csv", what, "--dates", "iso", "-o", std::string(what) + ".csv"})
                  .status,
              0);
  const fs::path into = FreshDir("batch-into");
  const CommandResult r = RunQuorvex(into, {"--import", (from / "accounts.csv").string(),
                                            "--receipts", (from / "receipts.csv").string()});
  EXPECT_EQ(r.out, "QUORVEX.MDB: 1 account imported with 2 receipts\n");
  EXPECT_EQ(RunQuorvex(into, {"--csv"}).out, RunQuorvex(from, {"--csv"}).out);
}

// The two exports one after the other in one file: the receipts are its
// section after the accounts, its lines counted through the whole file.
TEST(Import, AReceiptsSectionAfterTheAccounts) {
  const fs::path from = BookOf({WorkedExample("Alpha"), WorkedExample("Beta")});
  // Each export brings its own header row, and the second header is what begins the receipts
  // section.
  const std::string both =
      RunQuorvex(from, {"--csv", "accounts"}).out + RunQuorvex(from, {"--csv", "receipts"}).out;
  WriteFile(from / "book.csv", both);
  const fs::path into = FreshDir("batch-into");
  const CommandResult r = RunQuorvex(into, {"--import", (from / "book.csv").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "QUORVEX.MDB: 2 accounts imported with 4 receipts\n");
  EXPECT_EQ(RunQuorvex(into, {"--csv"}).out, RunQuorvex(from, {"--csv"}).out);

  // Line 1 the header, 2 and 3 the accounts, 4 the receipts' header, then
  // Alpha's receipts on 5 and 6.
  const fs::path dir = FreshDir("batch-refused");
  // Alpha's second receipt is moved back to 01-01-1993, before its first on 02-01-1993. If the
  // text to replace were not found, replace would throw std::out_of_range on npos, so the test
  // cannot go on with an unchanged file.
  std::string bad = both;
  bad.replace(bad.find("Alpha,,1000.00,10.00,01-01-1993,2,03-01-1993"),
              std::string("Alpha,,1000.00,10.00,01-01-1993,2,03-01-1993").size(),
              "Alpha,,1000.00,10.00,01-01-1993,2,01-01-1993");
  WriteFile(dir / "book.csv", bad);
  const CommandResult refused = RunQuorvex(dir, {"--import", "book.csv"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            Refusal("book.csv:6",
                    "receipt 2's date 01-01-1993 is not after 02-01-1993, the date before it") +
                kNothingImported);
  // The folder held no book before the run, and a refused import must not leave a new one, or any
  // other file, behind.
  EXPECT_TRUE(Listing(dir) == std::vector<std::string>{"book.csv"});

  WriteFile(dir / "r.csv", kReceiptsHeader);
  const CommandResult twice = RunQuorvex(dir, {"--import", "book.csv", "--receipts", "r.csv"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err,
            "quorvex: book.csv:4: a receipts section, and --receipts gives receipts too; nothing "
            "imported\n");
}

// Runs one faulty file or pair of files after the other against the same book, and after each
// compares the messages, the book's state and the folder's listing with those from before.
TEST(Import, EveryRefusedRowIsToldAndTheBookStaysAsItWas) {
  struct Case {
    std::string accounts;  // after the header and Alpha's row (line 2)
    std::string receipts;  // after the header; none: no receipts file
    std::string err;       // what standard error gets
  };
  // One character more than the 40 a creditor's name may have.
  const std::string fortyOne(41, 'x');
  // The five fields that must agree with kAlphaRow for a receipt to find its account; the rows
  // below add the receipt's number, date and the rest.
  const std::string alphaReceipt = "Alpha,,1000.00,10.00,01-01-1993,";
  const auto receiptRows = [&](int n) {
    std::string rows;
    for (int i = 1; i <= n; ++i)
      rows += alphaReceipt + std::to_string(i) + "," + DateText(DateSerial(1993, 1, 1) + i) +
              ",1,1.00,,,,\r\n";
    return rows;
  };
  const std::vector<Case> cases = {
      {"Beta,,,,,,,,,,,1000.00,51.00,01-01-1993,,,\r\n", "",
       Refusal("a.csv:3", "Rate 51.00 is above 50, the most the form takes")},
      {"Beta,,,,,,,,,,,10000000,10.00,01-01-1993,,,\r\n", "",
       Refusal("a.csv:3", "Beginning balance 10000000 is above 9999999, the most the form takes")},
      {"Beta,,,,,,,,,,,abc,10.00,01-01-1993,,,\r\n", "",
       Refusal("a.csv:3", "Beginning balance 'abc' is no amount such as 1250.00")},
      {"Beta,,,,,,,,,,,1.234,10.00,01-01-1993,,,\r\n", "",
       Refusal("a.csv:3", "Beginning balance '1.234' is no amount such as 1250.00")},
      {"Beta,,,,,,,,,,,-5,10.00,01-01-1993,,,\r\n", "",
       Refusal("a.csv:3", "Beginning balance '-5' is no amount such as 1250.00")},
      {"Beta,,,,,,,,,,,1000.00,10.00,02-30-1993,,,\r\n", "",
       Refusal("a.csv:3",
               "Starting date '02-30-1993' is no date MM-DD-YYYY (or YYYY-MM-DD) "
               "from 1753 to 2078")},
      {"Beta,,,,,,,,,,,1000.00,10.00,12-31-1752,,,\r\n", "",
       Refusal("a.csv:3",
               "Starting date '12-31-1752' is no date MM-DD-YYYY (or YYYY-MM-DD) "
               "from 1753 to 2078")},
      {"Beta,,,,,,,,,,,1000.00,10.00,2079-01-01,,,\r\n", "",
       Refusal("a.csv:3",
               "Starting date '2079-01-01' is no date MM-DD-YYYY (or YYYY-MM-DD) "
               "from 1753 to 2078")},
      {fortyOne + ",,,,,,,,,,,1000.00,10.00,01-01-1993,,,\r\n", "",
       Refusal("a.csv:3", "Creditor is 41 characters long; the book holds 40")},
      {"Beta,,,OHIO,432150x,,,,,,,1000.00,10.00,01-01-1993,,,\r\n", "",
       Refusal("a.csv:3", "Zip is 7 characters long; the book holds 6")},
      {"\u20acuro,,,,,,,,,,,1000.00,10.00,01-01-1993,,,\r\n", "",
       Refusal("a.csv:3", "Creditor holds a character the book cannot hold (code page 437)")},
      {"Beta,,,,,,,,,,\"two\nlines\",1000.00,10.00,01-01-1993,,,\r\n", "",
       Refusal("a.csv:3", "Notes holds a line end or another control character")},
      {"Beta,1000.00\r\n", "", Refusal("a.csv:3", "a row of 2 fields under a header of 17")},
      // The receipts, each row on its line of the receipts file.
      {"", receiptRows(37),
       Refusal("r.csv:38", "receipt 37: an account holds at most 36 receipts")},
      {"", receiptRows(1) + alphaReceipt + "2,01-02-1993,0,1.00,,,,\r\n",
       Refusal("r.csv:3",
               "receipt 2's date 01-02-1993 is not after 01-02-1993, the date before it")},
      {"", alphaReceipt + "1,12-01-1992,0,1.00,,,,\r\n",
       Refusal("r.csv:2",
               "receipt 1's date 12-01-1992 is not after 01-01-1993, the starting date")},
      {"", receiptRows(1) + alphaReceipt + "3,03-01-1993,0,1.00,,,,\r\n",
       Refusal("r.csv:3",
               "receipt 3 where receipt 2 comes (an account's receipts are numbered "
               "from 1)")},
      {"", alphaReceipt + "1,02-01-1993,0,1000000,,,,\r\n",
       Refusal("r.csv:2", "the receipt's amount 1000000 is above 999999, the most the form takes")},
      {"", alphaReceipt + "1,02-01-1993,0,1.00,Reference1X,,,\r\n",
       Refusal("r.csv:2", "the receipt's reference is 11 characters long; the book holds 10")},
      {"", alphaReceipt + "1,,0,1.00,,,,\r\n", Refusal("r.csv:2", "receipt 1 has no date")},
      {"", "Gamma,,1000.00,10.00,01-01-1993,1,02-01-1993,31,1.00,,,,\r\n",
       Refusal("r.csv:2",
               "no account of a.csv after those already given receipts has this "
               "creditor, debtor, beginning balance, rate and starting date")},
  };
  // One book serves all the cases, which works only because each refused run leaves it as it was;
  // a case that changed it would fail the later ones too.
  const fs::path dir = BookOf({WorkedExample("Existing")});
  const FileState book = StateOf(dir / kAccountFileName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accounts + c.receipts);
    WriteFile(dir / "a.csv", kAccountsHeader + kAlphaRow + c.accounts);
    std::vector<std::string> args = {"--import", "a.csv"};
    // An empty string means that --receipts is not given at all, which is not the same as giving a
    // file with only a header.
    if (!c.receipts.empty()) {
      WriteFile(dir / "r.csv", kReceiptsHeader + c.receipts);
      args.insert(args.end(), {"--receipts", "r.csv"});
    }
    // Taken after the input files are written, so that only what the run itself adds or removes, a
    // backup for instance, can make a difference.
    const std::vector<std::string> before = Listing(dir);
    const CommandResult r = RunQuorvex(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err + kNothingImported);
    EXPECT_EQ(StateOf(dir / kAccountFileName), book);
    EXPECT_EQ(Listing(dir), before);
    // The cases without receipts have no such file; fs::remove then returns false and does not
    // throw.
    fs::remove(dir / "r.csv");
  }
}

// A file that is no accounts file at all: nothing of it is taken, even
// with --skip-bad.
TEST(Import, AnUnreadableFileImportsNothing) {
  struct Case {
    std::string text, err;
  };
  const std::vector<Case> cases = {
      {"Creditor,Colour\r\nAlpha,red\r\n",
       "quorvex: a.csv:1: unknown column 'Colour' in the header; nothing imported\n"},
      {"Creditor,Creditor\r\n",
       "quorvex: a.csv:1: column 'Creditor' given twice; nothing imported\n"},
      {"", "quorvex: a.csv:1: no header row; nothing imported\n"},
      {kAccountsHeader + kAlphaRow + "\"Beta,,,\r\n",
       "quorvex: a.csv:3: a quoted field is not closed; nothing imported\n"},
  };
  const fs::path dir = BookOf({WorkedExample("Existing")});
  const FileState book = StateOf(dir / kAccountFileName);
  for (const Case& c : cases) {
    WriteFile(dir / "a.csv", c.text);
    const CommandResult r = RunQuorvex(dir, {"--import", "a.csv", "--skip-bad"});
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(StateOf(dir / kAccountFileName), book);
  }
}

// --skip-bad stores the accounts that pass, after the backup, and lists the rest.
TEST(Import, SkipBadStoresTheGoodOnesAfterABackup) {
  // Existing shows that the import adds to the accounts already there and does not replace them.
  const fs::path dir = BookOf({WorkedExample("Existing")});
  WriteFile(dir / "a.csv", kAccountsHeader + kAlphaRow +
                               "Beta,,,,,,,,,,,1000.00,51.00,01-01-1993,,,\r\n"
                               "Gamma,,,,,,,,,,,500.00,5.00,01-01-1993,,,\r\n");
  WriteFile(dir / "r.csv", kReceiptsHeader +
                               "Alpha,,1000.00,10.00,01-01-1993,1,02-01-1993,31,100.00,Cash,,,\r\n"
                               "Alpha,,1000.00,10.00,01-01-1993,2,01-01-1993,0,100.00,,,,\r\n"
                               // The refused account's receipt goes with it, untold.
                               "Beta,,1000.00,51.00,01-01-1993,1,02-01-1993,31,100.00,,,,\r\n"
                               "Gamma,,500.00,5.00,01-01-1993,,,,,,,,\r\n");
  const CommandResult r =
      RunQuorvex(dir, {"--import", "a.csv", "--receipts", "r.csv", "--skip-bad"});
  // The status is 1 although an account was stored: a caller learns from it that some rows were
  // refused.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            Refusal("a.csv:3", "Rate 51.00 is above 50, the most the form takes") +
                Refusal("r.csv:3",
                        "receipt 2's date 01-01-1993 is not after 02-01-1993, the date before it"));
  // Gamma is the one account. The two rows are a.csv:3 and r.csv:3; Beta's receipt is not counted,
  // since its account was refused already.
  EXPECT_EQ(r.out, "QUORVEX.MDB: 1 account imported with 0 receipts; 2 rows refused\n");
  // Alpha is absent although its own row in a.csv was sound.
  EXPECT_EQ(CreditorNames(dir), (std::vector<std::string>{"Existing", "Gamma"}));

  // A receipts row that belongs to no account it can be told from costs
  // only itself: the account before it stays.
  const fs::path other = BookOf({WorkedExample("Existing")});
  WriteFile(other / "a.csv", kAccountsHeader + kAlphaRow);
  // The last row has 3 of 13 fields, too few to tell which account it means, so Alpha keeps its
  // first receipt and is imported.
  WriteFile(other / "r.csv", kReceiptsHeader +
                                 "Alpha,,1000.00,10.00,01-01-1993,1,02-01-1993,31,100.00,,,,\r\n"
                                 "Alpha,,1000.00\r\n");
  const CommandResult short_ =
      RunQuorvex(other, {"--import", "a.csv", "--receipts", "r.csv", "--skip-bad"});
  EXPECT_EQ(short_.err, Refusal("r.csv:3", "a row of 3 fields under a header of 13"));
  EXPECT_EQ(short_.out, "QUORVEX.MDB: 1 account imported with 1 receipt; 1 row refused\n");
  // This looks at the first book, not at `other`: the one run that stored into it left one backup.
  EXPECT_EQ(Backups(dir).size(), 1u);
}

// Any bytes at all, in an accounts file, a receipts file or both: a plan or
// a reason, never a crash, and every refusal on a line the file has.
TEST(Import, AnyBytesGiveAPlanOrAReason) {
  Dice d(99);
  // Bytes that matter to the reader: separators, quotes, line ends, the byte order mark, the
  // characters of amounts and dates, and UTF-8 sequences. They are drawn one at a time, so the
  // sequences mostly arrive broken. The literal is in two parts because a hex escape takes in all
  // the hex digits after it, and "\xBF0123" would be read as one number.
  const std::string alphabet =
      ",\"\r\n\xEF\xBB\xBF"
      "0123456789.-=' aZ\xC3\xA4\x80\xE2\x82\xAC";
  // Makes up to five edits, each putting in one byte and now and then taking one out. The
  // insertion comes first, so an erase always has something to take, and the test for an empty
  // text keeps below() from being asked for a number under 0. With no edits the text goes through
  // unchanged, which gives the sound plans counted at the end.
  const auto noise = [&](std::string text) {
    const int edits = d.below(6);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = static_cast<std::size_t>(d.below(static_cast<int>(text.size())));
      text.insert(at, 1,
                  alphabet[static_cast<std::size_t>(d.below(static_cast<int>(alphabet.size())))]);
      if (d.chance(30))
        text.erase(static_cast<std::size_t>(d.below(static_cast<int>(text.size()))), 1);
    }
    return text;
  };
  // Beta's starting date is in ISO form here and MM-DD-YYYY in the receipts, the same leap day
  // both times.
  const std::string accounts =
      kAccountsHeader + kAlphaRow + "Beta,,,,,,,,,,,500.00,5.00,2000-02-29,,,\r\n";
  const std::string receipts = kReceiptsHeader +
                               "Alpha,,1000.00,10.00,01-01-1993,1,02-01-1993,31,100.00,Cash,,,\r\n"
                               "Beta,,500.00,5.00,02-29-2000,1,03-01-2000,1,1.00,,,,\r\n";
  int whole = 0, refusals = 0, unreadable = 0;  // the noise reaches every outcome
  for (int i = 0; i < 3000; ++i) {
    // The names matter: a refusal carries its file's name, and the check below uses it to choose
    // the text whose lines it counts.
    const batch::ImportFile a{"a.csv", noise(accounts)};
    const std::optional<batch::ImportFile> r =
        d.chance(70) ? std::optional<batch::ImportFile>({"r.csv", noise(receipts)}) : std::nullopt;
    const batch::ImportPlan plan = batch::PlanImport(a, r, d.chance(50));
    // An upper bound and not the exact number: CR and LF each count, so "a\r\nb" gives 3 for its
    // two lines. A lone CR put in by the noise is covered as well, whether or not the reader takes
    // it for a line end.
    const auto lines = [](const std::string& text) {
      return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')) +
             static_cast<int>(std::count(text.begin(), text.end(), '\r'));
    };
    for (const batch::ImportRefusal& refusal : plan.refused) {
      EXPECT_GE(refusal.line, 1);
      // A refusal that is not a.csv's is measured against the receipts text, so it may come up
      // only when a receipts file was given.
      EXPECT_LE(refusal.line, lines(refusal.file == "a.csv" ? a.text : r->text)) << refusal.reason;
      EXPECT_FALSE(refusal.reason.empty());
    }
    // The unedited file has two accounts, and noise may spoil rows but must not make a further
    // account out of them.
    EXPECT_LE(plan.accounts.size(), 2u);
    // Each condition adds 0 or 1. A plan counted as whole has no refusals, so the first two counts
    // never overlap.
    whole += plan.accounts.size() == 2 && plan.refused.empty();
    refusals += !plan.refused.empty();
    unreadable += plan.unreadable.has_value();
  }
  // These guard the test itself: if the noise spoiled every file, or none, the loop's checks would
  // have little to look at and still pass.
  EXPECT_GT(whole, 100);
  EXPECT_GT(refusals, 100);
  EXPECT_GT(unreadable, 100);
}

// Endless input is refused once it is more than any export, not read for ever.
TEST(Import, EndlessInputIsRefused) {
  // The device never ends and gives no line end, so only a limit on the size can stop the read;
  // without one this test would not return.
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero on this system";
  const fs::path dir = BookOf({WorkedExample("Existing")});
  const FileState book = StateOf(dir / kAccountFileName);
  const CommandResult r = RunQuorvex(dir, {"--import", "/dev/zero"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvex: /dev/zero: larger than 256 MiB, more than any book's export\n");
  EXPECT_EQ(StateOf(dir / kAccountFileName), book);
}

// A book that a running copy of the program has open takes the import
// beside it (the copy sees the new account at its next move); one that a
// program from before shared use holds for itself is not written to.
TEST(Import, ABookInUseTakesItBesideACopyAndNotBesideAnOlderProgram) {
  {
    const fs::path dir = BookOf({WorkedExample("Existing")});
    WriteFile(dir / "a.csv", kAccountsHeader + kAlphaRow);
    // Stays open through the run, in the test's own process, and closes at the end of the block.
    AccountBook held;
    OpenAccountDatabase(held, dir);
    const CommandResult r = RunQuorvex(dir, {"--import", "a.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "QUORVEX.MDB: 1 account imported with 0 receipts\n");
    EXPECT_EQ(r.err, "");
    // Existing and Alpha: the table opened before the import counts the new account without being
    // opened again.
    EXPECT_EQ(held.table->recordCount(), 2);
  }
  const fs::path dir = BookOf({WorkedExample("Existing")});
  WriteFile(dir / "a.csv", kAccountsHeader + kAlphaRow);
  // O_CREAT, because the lock file may not be there yet. O_CLOEXEC, because a program started from
  // here would otherwise inherit the descriptor and could keep the lock after it is closed below.
  const int older = ::open(store::BookLock::LockFileOf(dir / kAccountFileName).c_str(),
                           O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(older, 0);
  // An exclusive flock shuts out every other lock on the file, shared ones included, so a copy
  // that only asks to share the book is refused too.
  ASSERT_EQ(::flock(older, LOCK_EX), 0);
  // Read once the lock is held, so that the comparison covers nothing but the refused run.
  const FileState book = StateOf(dir / kAccountFileName);
  const CommandResult r = RunQuorvex(dir, {"--import", "a.csv"});
  ::close(older);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The process named is this test, which holds the lock.
  EXPECT_EQ(r.err, "quorvex: QUORVEX.MDB: in use by process " + std::to_string(::getpid()) +
                       " (error 70)\nquorvex: nothing was imported\n");
  EXPECT_EQ(StateOf(dir / kAccountFileName), book);
  // The refusal comes before the backup, so not even that was written.
  EXPECT_TRUE(Backups(dir).empty());
}

// The JSON exports read back with Python's own parser to the ledger's figures.
TEST(Import, TheJsonReadsBackWithAnIndependentParser) {
  // A system without Python skips the test instead of failing it; the redirections keep the trial
  // run silent.
  if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no python3 on this system";
  const std::vector<AccountRecord> records = RandomBook(7, 50);
  const fs::path dir = BookOfRecords(records);
  ASSERT_EQ(RunQuorvex(dir, {"--json", "accounts", "-o", "a.json"}).status, 0);
  ASSERT_EQ(RunQuorvex(dir, {"--json", "receipts", "-o", "r.json"}).status, 0);
  // Per account, in the file's order: the receipts' count and the three
  // figures as the accounts file gives them, summed from the receipts file.
  const std::string script =
      "import json,sys\n"
      "from decimal import Decimal as D\n"
      "a=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "r=json.load(open(sys.argv[2],encoding='utf-8'))\n"
      "assert len(a)==len(r)\n"
      "for x,y in zip(a,r):\n"
      "  assert x['creditor']==y['creditor'] and x['debtor']==y['debtor']\n"
      "  rs=y['receipts']\n"
      "  i=sum((D(t['interest']) for t in rs),D(0)); p=sum((D(t['principal']) for t in rs),D(0))\n"
      "  if x['balance'] is None: print(len(rs),'-'); continue\n"
      "  assert D(x['interest'])==i and D(x['principal'])==p, (x,i,p)\n"
      "  assert rs[-1]['balance']==x['balance']\n"
      "  print(len(rs),x['balance'])\n";
  // The script prints a line per account, the receipts' count and the balance, or "-" where the
  // balance is null. It adds up with Decimal, so cents are compared exactly, without binary
  // rounding.
  WriteFile(dir / "check.py", script);
  // A failed assertion in the script ends Python with a status other than 0, and its traceback
  // goes to errors.txt, which the check below then shows.
  const std::string command =
      "cd '" + dir.string() + "' && python3 check.py a.json r.json > figures.txt 2> errors.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "errors.txt");
  // The same from the ledger itself.
  std::vector<AccountRecord> sorted;
  {
    // The figures are compared line by line, so the accounts must be walked in the order the
    // export writes them. One record is filled again at each step, and push_back stores a copy of
    // it.
    auto table = OpenAccountTable(dir);
    AccountRecord record;
    for (table->moveFirst(); table->hasCurrentRecord(); table->moveNext()) {
      table->retrieve(record.bytes());
      sorted.push_back(record);
    }
  }
  std::string expected;
  for (const AccountRecord& record : sorted) {
    Ledger ledger;
    // The balance comes from the ledger's last row, worked out here from the stored record, and
    // not from any exported text. An account the ledger cannot compute gives "-", which must meet
    // a null balance in the JSON.
    const LedgerOutcome outcome = ComputeLedger(LedgerInputOf(TextsOf(record)), ledger);
    const batch::ReceiptTable t = batch::ReceiptTableOf(record, {});
    expected += std::to_string(t.receipts.size()) + " " +
                (outcome.status == LedgerStatus::kComputed
                     ? batch::Amount(ledger.rows[static_cast<std::size_t>(ledger.LastRow)].balance)
                     : std::string("-")) +
                "\n";
  }
  EXPECT_EQ(ReadFile(dir / "figures.txt"), expected);
}

}  // namespace
}  // namespace quorvex::testing
