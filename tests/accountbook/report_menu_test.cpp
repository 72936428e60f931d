#include "accountbook/report_menu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accountbook/program.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "support/help_file.h"
#include "support/test_files.h"

namespace quorvex {
namespace {

using testing::EnvSetting;
using testing::FreshDir;
using testing::ReadFile;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A headless run of the whole program in a folder of its own, on 5 January 1994.
struct ProgramRun {
  ProgramRun() : backend(clock, 80, 25), tk(backend, clock), dir(FreshDir("report_menu")) {
    clock.setLocal(std::chrono::local_days{std::chrono::year{1994} / 1 / 5} + 10h);
    testing::WriteHelpFile(dir);
    p = std::make_unique<Program>(tk, std::string(), dir);
  }
  int run() { return RunProgram(*p); }
  Vemo& v() { return p->vemo; }

  // The account of the worked example: 1000.00 at 10 % from 01-01-1993,
  // 100.00 (Check 101) on 02-01-1993 and 100.00 (Cash) on 03-01-1993, as
  // the fields hold it after entry.
  void fillWorkedExample() {
    Vemo& w = v();
    w.CusName->setText("First Savings Bank");
    w.Addr->setText("12 Main Street");
    w.City->setText("Springfield");
    w.State->setText("IL");
    w.Zip->setText("62701");
    w.DebtorName->setText("John Doe");
    w.DebtorAddr->setText("4 Elm Road");
    w.DebtorCity->setText("Shelbyville");
    w.DebtorState->setText("IL");
    w.DebtorZip->setText("62565");
    w.StartBalance->setText("   1000.00");
    w.InterestRate->setText("  10.00");
    w.StartDate->setText("01-01-1993");
    w.Payment[0].setText("   100.00");
    w.CkNum[0].setText("Check 101");
    w.Date[0].setText("02-01-1993");
    w.Payment[1].setText("   100.00");
    w.CkNum[1].setText("Cash");
    w.Date[1].setText("03-01-1993");
  }

  // Ctrl+P, then the print target dialog: File, the name, the copies, OK.
  void printToFile(const fs::path& file, const char* copies = nullptr) {
    backend.key('P', shift::kCtrl).key('F', shift::kAlt).key(key::kTab).type(file.string());
    if (copies) {
      // From the file box through the append option and both buttons.
      for (int i = 0; i < 4; ++i) backend.key(key::kTab);
      backend.type(copies);
    }
    backend.key(key::kEnter);
  }

  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  fs::path dir;
  std::unique_ptr<Program> p;
};

// The statement of the worked example, printed on 5 January 1994: one
// complete document, ended with the form feed.
const std::string kWorkedExampleStatement =
    "\n"
    "\n"
    "\n"
    "Creditor Information                   Debtor Information\n"
    "~~~~~~~~~~~~~~~~~~                     ~~~~~~~~~~~~~~~~~~\n"
    "First Savings Bank                     John Doe\n"
    "12 Main Street                         4 Elm Road\n"
    "Springfield IL 62701                   Shelbyville IL 62565 \n"
    "\n"
    "January 5, 1994\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
    "\n"
    "\n"
    "Beginning balance:    $1,000.00\n"
    "Rate of interest:         10.00\n"
    "Starting date:       01-01-1993\n"
    "\n"
    "\n"
    "Date            Receipt  Reference      Interest   Principal        Balance\n"
    "~~~~            ~~~~~~~  ~~~~~~~~~      ~~~~~~~~   ~~~~~~~~~        ~~~~~~~\n"
    "02-01-1993       100.00  Check 101          8.49       91.51         908.49\n"
    "03-01-1993       100.00  Cash               6.97       93.03         815.46\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
    "\n"
    "\n"
    "Current Balance:                  $815.46\n"
    "Interest paid to date:             $15.46\n"
    "Principal paid to date:           $184.54\n"
    " \n"
    "\f";

TEST(ReportMenuTest, WorkedExampleStatementToAFile) {
  ProgramRun r;
  const fs::path out = r.dir / "statement.txt";
  r.backend.key(key::kEnter);  // the About box
  r.backend.call([&] { r.fillWorkedExample(); });
  r.printToFile(out);
  std::string balance;
  r.backend.call([&] { balance = r.v().CurrentBal->caption; });
  r.run();
  EXPECT_EQ(ReadFile(out), kWorkedExampleStatement);
  // The report recomputed the totals of the account shown.
  EXPECT_EQ(balance, "Balance $815.46");
}

TEST(ReportMenuTest, ThreeCopiesAreThreeDocumentsEachWithItsFormFeed) {
  ProgramRun r;
  const fs::path out = r.dir / "statement.txt";
  r.backend.key(key::kEnter);
  r.backend.call([&] { r.fillWorkedExample(); });
  r.printToFile(out, "3");
  r.run();
  EXPECT_EQ(ReadFile(out),
            kWorkedExampleStatement + kWorkedExampleStatement + kWorkedExampleStatement);
}

// Symbols typed into the fields whose code page bytes are control codes
// (the note 13, the ring 10, the sign 12, the circle 9) print as themselves:
// the statement keeps its lines and its one form feed.
TEST(ReportMenuTest, SymbolsInTheFieldsDoNotBreakTheStatement) {
  ProgramRun r;
  const fs::path out = r.dir / "statement.txt";
  r.backend.key(key::kEnter);
  r.backend.call([&] {
    r.fillWorkedExample();
    r.v().CusName->setText("First \x0D\x0A Bank");
    r.v().DebtorName->setText("John \x0C\x09 Doe");
  });
  r.printToFile(out);
  r.run();
  std::string expected = kWorkedExampleStatement;
  const std::string names = "First Savings Bank                     John Doe\n";
  const std::size_t at = expected.find(names);
  ASSERT_NE(at, std::string::npos);
  // The creditor's 13 characters, then blanks to column 40.
  expected.replace(
      at, names.size(),
      "First \u266A\u25D9 Bank" + std::string(39 - 13, ' ') + "John \u2640\u25CB Doe\n");
  EXPECT_EQ(ReadFile(out), expected);
}

// The account book's own file typed as the print target: no question, no
// deletion, the error box for the copy, and every account still there.
TEST(ReportMenuTest, TheAccountBookIsNeverAPrintTarget) {
  for (const bool append : {false, true}) {
    SCOPED_TRACE(append ? "Append" : "Replace");
    ProgramRun r;
    const fs::path book = r.dir / "QUORVEX.MDB";
    std::string before;
    bool asked = false, errorShown = false;
    r.backend.key(key::kEnter);
    r.backend.call([&] { before = ReadFile(book); });
    r.backend.key('P', shift::kCtrl).key('F', shift::kAlt).key(key::kTab).type(book.string());
    if (append) r.backend.key('P', shift::kAlt);
    r.backend.key(key::kEnter).call([&] {
      asked = r.backend.shows("Overwrite Existing File?");
      errorShown = r.backend.shows("File already open        Error #  55");
    });
    r.backend.key(key::kEnter);
    r.run();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(errorShown);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(ReadFile(book), before);
  }
}

TEST(ReportMenuTest, CancelPrintsNothing) {
  ProgramRun r;
  const fs::path out = r.dir / "statement.txt";
  r.backend.key(key::kEnter);
  r.backend.call([&] { r.fillWorkedExample(); });
  r.backend.key('P', shift::kCtrl).key('F', shift::kAlt).key(key::kTab).type(out.string());
  r.backend.key(key::kEscape);
  r.run();
  EXPECT_FALSE(fs::exists(out));
}

// No printer: LPT1 without QUORVEX_LPT1 and without lp on PATH.
TEST(ReportMenuTest, UnavailablePrinterIsReportedAndTheAccountStaysAsItWas) {
  const fs::path emptyBin = FreshDir("report_menu") / "bin";
  fs::create_directories(emptyBin);
  EnvSetting noPort("QUORVEX_LPT1", std::nullopt);
  EnvSetting noSpooler("PATH", emptyBin.string());
  ProgramRun r;
  const fs::path book = r.dir / "QUORVEX.MDB";
  std::string bookBefore, bookAfter, title, cusName;
  AccountRecord shownBefore, shownAfter;
  bool changedBefore = false, changedAfter = true, errorShown = false, errorGone = false;
  r.backend.key(key::kEnter);
  r.backend.call([&] {
    r.fillWorkedExample();
    // The creditor's name has the focus: a field whose focus preparation
    // leaves its text alone when the focus comes back after the dialog.
    r.v().CusName->setFocus();
  });
  r.backend.call([&] {
    bookBefore = ReadFile(book);
    changedBefore = r.p->RecordChanged;
    CollectRecord(*r.p);
    shownBefore = r.p->book.RecordBuffer;
  });
  // Ctrl+P, then OK with LPT1 chosen and one copy.
  r.backend.key('P', shift::kCtrl).key(key::kEnter).call([&] {
    errorShown = r.backend.shows("Device unavailable        Error #  68");
    title = r.backend.rowText(r.tk.activeForm()->screenRect().row);
  });
  r.backend.key(key::kEnter).call([&] {
    errorGone = !r.backend.shows("Error #");
    bookAfter = ReadFile(book);
    changedAfter = r.p->RecordChanged;
    cusName = r.v().CusName->text();
    CollectRecord(*r.p);
    shownAfter = r.p->book.RecordBuffer;
  });
  r.run();
  EXPECT_TRUE(errorShown);
  EXPECT_NE(title.find(" Error    "), std::string::npos) << title;
  EXPECT_TRUE(errorGone) << "one error box for the one copy";
  EXPECT_EQ(bookAfter, bookBefore) << "the book on disk is untouched";
  // The report recomputed the totals captions (part of the record); every
  // field the user typed is as it was.
  EXPECT_EQ(shownAfter.get(AccountColumn::CurrentBal).substr(0, 15), "Balance $815.46");
  for (AccountColumn totals :
       {AccountColumn::CurrentBal, AccountColumn::Interest, AccountColumn::Principal}) {
    shownBefore.set(totals, "");
    shownAfter.set(totals, "");
  }
  EXPECT_TRUE(shownAfter == shownBefore) << "the account on the form is unchanged";
  EXPECT_EQ(changedAfter, changedBefore);
  EXPECT_EQ(cusName, "First Savings Bank");
}

struct FailingCopiesCase {
  const char* what;
  const char* target;  // QUORVEX_LPT1, relative to the test's folder unless absolute
  const char* error;   // the error box's text
};

// Each failing copy is reported, and the copy after it is still tried; the
// next print run then writes a complete statement of its own.
TEST(ReportMenuTest, EveryFailingCopyIsReportedAndTheNextRunStartsCleanly) {
  const std::vector<FailingCopiesCase> cases = {
      {"the port's file cannot be opened", "missing/lpt1.out", "Path not found        Error #  76"},
      {"the port's device is full part-way", "/dev/full", "Disk full        Error #  61"},
  };
  for (const FailingCopiesCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.target[0] == '/' && !fs::exists(c.target)) GTEST_SKIP() << c.target << " is missing";
    ProgramRun r;
    const fs::path target = c.target[0] == '/' ? fs::path(c.target) : r.dir / c.target;
    EnvSetting port("QUORVEX_LPT1", target.string());
    const fs::path out = r.dir / "statement.txt";
    int boxes = 0;
    r.backend.key(key::kEnter);
    r.backend.call([&] { r.fillWorkedExample(); });
    // LPT1 and two copies.
    r.backend.key('P', shift::kCtrl).key(key::kTab, shift::kShift).type("2").key(key::kEnter);
    for (int i = 0; i < 2; ++i) {
      r.backend.call([&] { boxes += r.backend.shows(c.error) ? 1 : 0; }).key(key::kEnter);
    }
    r.printToFile(out);
    r.run();
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(ReadFile(out), kWorkedExampleStatement);
  }
}

}  // namespace
}  // namespace quorvex
