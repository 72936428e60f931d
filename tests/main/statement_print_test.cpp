// --statement against the print menu: the command writes exactly the bytes
// that the running program prints for the same account.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "accountbook/program.h"
#include "batch/batch_support.h"
#include "common/cp437.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "support/help_file.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

// The statement that the print menu writes for the first account of the
// book in `dir`, printed to a file on the statements' day (or to the printer
// port LPT1, which QUORVEX_LPT1 leads to a file).
std::string PrintMenuStatement(const fs::path& dir, bool toPort = false) {
  WriteHelpFile(dir);  // so that the start-up has its help and no error box
  ManualClock clock;
  clock.setLocal(std::chrono::local_days{std::chrono::year{1994} / 1 / 5} + 10h);
  HeadlessBackend backend(clock, 80, 25);
  ui::Toolkit tk(backend, clock);
  Program p(tk, std::string(), dir);
  const fs::path file = dir / "printed.txt";
  EnvSetting port("QUORVEX_LPT1", file.string());
  backend.key(key::kEnter);  // the About box
  backend.key('P', shift::kCtrl);
  if (!toPort) backend.key('F', shift::kAlt).key(key::kTab).type(file.string());
  backend.key(key::kEnter);
  RunProgram(p);
  std::string text = ReadFile(file);
  fs::remove(file);
  return text;
}

TEST(StatementCommand, WorkedExampleIsExactlyWhatThePrintMenuPrints) {
  Account a = WorkedExample("First Savings Bank");
  a.DebtorName = "John Doe";
  const fs::path dir = BookOf({a});
  const std::string printed = PrintMenuStatement(dir);
  ASSERT_NE(
      printed.find("03-01-1993       100.00  Cash               6.97       93.03         815.46"),
      std::string::npos)
      << printed;
  const CommandResult r = RunQuorvex(dir, {"--statement"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, printed);
  // --output writes the same bytes into the file.
  const CommandResult toFile =
      RunQuorvex(dir, {"--statement", "--output", (dir / "s.txt").string()});
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadFile(dir / "s.txt"), printed);
}

// The letters of the code page, as typed into the fields, come out the same
// (as UTF-8) in the command-line statement, the CSV, the print menu's file
// and the printer port.
TEST(StatementCommand, LettersOfTheCodePageReachEveryOutput) {
  const std::string creditor = "Caf\u00e9 \u00c5ngstr\u00f6m \u03b1\u03a3\u03c0";
  const std::string debtor = "J\u00fcrgen \u00a3\u00a5\u00df \u00bd \u00d1o\u00f1o";
  Account a = WorkedExample(Utf8ToCp437(creditor));
  a.DebtorName = Utf8ToCp437(debtor);
  const fs::path dir = BookOf({a});
  struct Output {
    const char* what;
    std::string text;
  };
  const Output outputs[] = {
      {"--statement", RunQuorvex(dir, {"--statement"}).out},
      {"--csv", RunQuorvex(dir, {"--csv"}).out},
      {"the print menu to a file", PrintMenuStatement(dir)},
      {"the print menu to LPT1", PrintMenuStatement(dir, true)},
  };
  for (const Output& o : outputs) {
    EXPECT_NE(o.text.find(creditor), std::string::npos) << o.what << ":\n" << o.text;
    EXPECT_NE(o.text.find(debtor), std::string::npos) << o.what << ":\n" << o.text;
  }
}

}  // namespace
}  // namespace quorvex::testing
