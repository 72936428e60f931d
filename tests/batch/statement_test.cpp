// --statement: the print menu's text for every account, in creditor order.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "batch/batch_support.h"
#include "common/cp437.h"
#include "platform/headless/headless.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

int FormFeeds(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\f'));
}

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
