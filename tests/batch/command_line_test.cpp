/*
 * Checks how an argument list is turned into a command, without running one or opening a book. A
 * table of argument lists goes through ParseCommandLine row by row, and each result is compared by
 * its command and by the one text that matters for that command. Error messages are compared
 * whole, so rewording one in the parser means changing its row here. A second test looks for
 * required phrases in the usage text.
 */
#include "batch/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvex::batch {
namespace {

TEST(CommandLineTest, ArgumentsBecomeTheirCommand) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    std::string detail;  // tail, prefix, output or payoff name, as the command has it
  };
  // Some rows fix which answer wins when several are possible: "-x --help" is still help, and "43
  // --output x" complains of the 43, not of the lone --output.
  const std::vector<Case> cases = {
      {{}, Command::kInteractive, ""},
      {{"43"}, Command::kInteractive, "43"},
      {{"--help"}, Command::kHelp, ""},
      {{"--csv", "--version"}, Command::kVersion, ""},
      {{"--statement"}, Command::kStatement, ""},
      {{"--statement", "Smi"}, Command::kStatement, "Smi"},
      {{"--statement", "--output", "all.txt"}, Command::kStatement, "all.txt"},
      {{"--output=x", "--csv"}, Command::kUsageError, "unknown option '--output=x'"},
      // An option nobody knows starts nothing; a bare tail is still the tail.
      {{"--bogus"}, Command::kUsageError, "unknown option '--bogus'"},
      {{"43", "-x"}, Command::kUsageError, "unknown option '-x'"},
      {{"-"}, Command::kUsageError, "unknown option '-'"},
      {{"-x", "--help"}, Command::kHelp, ""},
      {{"7"}, Command::kInteractive, "7"},
      {{"--csv", "--output", "book.csv"}, Command::kCsv, "book.csv"},
      {{"--as-of", "04-01-1993", "--payoff", "Smith"}, Command::kPayoff, "Smith"},
      {{"--check"}, Command::kCheck, ""},
      {{"--check", "--csv"}, Command::kUsageError,
       "only one of --statement, --csv, --payoff and --check"},
      {{"--check", "--output", "x"}, Command::kUsageError,
       "--output goes with --statement or --csv"},
      {{"--csv", "--output"}, Command::kUsageError, "--output needs a file name"},
      {{"--csv", "43"}, Command::kUsageError, "unknown argument 43"},
      {{"--payoff"}, Command::kUsageError, "--payoff needs a name"},
      {{"--statement", "A", "B"}, Command::kUsageError, "unknown argument B"},
      // An option of the commands without one never starts the full screen.
      {{"--output", "x"}, Command::kUsageError, "--output goes with --statement or --csv"},
      {{"43", "--output", "x"}, Command::kUsageError, "unknown argument 43"},
      {{"--as-of", "04-01-1993"}, Command::kUsageError, "--as-of goes with --payoff"},
      {{"--output"}, Command::kUsageError, "--output needs a file name"},
      // Another option where a value belongs is a missing value.
      {{"--payoff", "--as-of", "04-01-1993"}, Command::kUsageError, "--payoff needs a name"},
      {{"--statement", "--output", "--csv"}, Command::kUsageError, "--output needs a file name"},
      {{"--payoff", "A", "--as-of", "--check"}, Command::kUsageError,
       "--as-of needs a date (MM-DD-YYYY)"},
      {{"--payoff", "A", "--as-of", "04-01-1993", "--as-of", "05-01-1993"},
       Command::kUsageError, "--as-of given twice"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    // The first row has no arguments, so args[0] can't be read there.
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.command, c.command) << shown;
    std::string detail;
    // The field is picked by the command that was parsed, not the expected one; after a mismatch
    // the detail is still compared.
    switch (line.command) {
      case Command::kInteractive: detail = line.tail; break;
      case Command::kUsageError: detail = line.error; break;
      case Command::kPayoff: detail = line.name; break;
      // An output name hides the prefix: "--statement --output all.txt" yields "all.txt", while
      // "--statement Smi" has no output and yields "Smi". A row giving both would leave its prefix
      // unchecked.
      default: detail = line.output ? *line.output : line.prefix;
    }
    EXPECT_EQ(detail, c.detail) << shown;
  }
  // A payoff row's detail holds the name, so the date needs its own check.
  EXPECT_EQ(ParseCommandLine({"--as-of", "04-01-1993", "--payoff", "Smith"}).asOf, "04-01-1993");
}

// Phrases are matched exactly, case included, but may stand anywhere in the text.
TEST(CommandLineTest, HelpNamesTheCommandsAndTheBackups) {
  for (const char* text : {"--statement", "--csv", "--payoff", "--as-of", "--check", "--output",
                           "QUORVEX.MDB.YYYYMMDD-HHMMSS.bak", "ten newest", "To restore"})
    EXPECT_NE(std::string(kUsageText).find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace quorvex::batch
