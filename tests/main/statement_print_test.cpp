// --statement against the print menu: the command writes exactly the bytes
// that the running program prints for the same account.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "accountbook/program.h"
#include "batch/batch_support.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "support/help_file.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

// The statement that the print menu writes for the first account of the
// book in `dir`, printed to a file on the statements' day.
std::string PrintMenuStatement(const fs::path& dir) {
  WriteHelpFile(dir);  // so that the start-up has its help and no error box
  ManualClock clock;
  clock.setLocal(std::chrono::local_days{std::chrono::year{1994} / 1 / 5} + 10h);
  HeadlessBackend backend(clock, 80, 25);
  ui::Toolkit tk(backend, clock);
  Program p(tk, std::string(), dir);
  const fs::path file = dir / "printed.txt";
  backend.key(key::kEnter);  // the About box
  backend.key('P', shift::kCtrl).key('F', shift::kAlt).key(key::kTab).type(file.string());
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

}  // namespace
}  // namespace quorvex::testing
