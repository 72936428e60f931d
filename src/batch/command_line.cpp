/*
 * Turns the arguments into one CommandLine and holds the help and version texts. Nothing is
 * printed here: a mistake comes back as a CommandLine with kUsageError and its message.
 * ParseCommandLine goes over the arguments up to three times: for help and version, then to see
 * whether a book command or one of its options is present, and last to read those commands with
 * their values. If none is present, the arguments are joined into `tail` for the full-screen
 * program.
 */
#include "batch/command_line.h"

#include <string_view>

namespace quorvex::batch {

const char* const kUsageText =
    "Usage: quorvex [25|43|50]\n"
    "       quorvex --statement [PREFIX] [--output FILE]\n"
    "       quorvex --csv [--output FILE]\n"
    "       quorvex --payoff NAME --as-of MM-DD-YYYY\n"
    "       quorvex --check\n"
    "Keeps the book of debt accounts QUORVEX.MDB in the current folder.\n"
    "  25, 43, 50        the number of text lines of the screen (default: 25)\n"
    "  --statement       the statement of every account whose creditor name begins\n"
    "                    with PREFIX (every account without it), in creditor order,\n"
    "                    as the print menu prints it on today's date\n"
    "  --csv             the whole book as CSV, one row per receipt\n"
    "  --output FILE     write the statements or the CSV to FILE, not to the screen\n"
    "  --payoff NAME     what clears the first account at or after NAME on the\n"
    "  --as-of DATE      given day: balance, interest, total and per-diem\n"
    "  --check           check the book; status 0 sound, 1 not, 2 unreadable\n"
    "  --help            show this help and end\n"
    "  --version         show the version and end\n"
    "The commands only read the book; they work while Quorvex runs elsewhere.\n"
    "\n"
    "Backups: before the first change of each run Quorvex copies the book to\n"
    "QUORVEX.MDB.YYYYMMDD-HHMMSS.bak beside it and keeps the ten newest copies.\n"
    "To restore one, end Quorvex and copy it over the book, e.g.\n"
    "  cp QUORVEX.MDB.20260105-093000.bak QUORVEX.MDB\n";

// The build passes the version of project() in CMakeLists.txt, so that
// --version and the Debian package always agree.
#ifndef QUORVEX_VERSION
#error "QUORVEX_VERSION must be defined by the build"
#endif
// The pieces are joined by the compiler, so QUORVEX_VERSION must expand to a string literal,
// quotes included.
const char* const kVersionText = "Quorvex " QUORVEX_VERSION "\n";

namespace {

CommandLine UsageError(std::string text) {
  CommandLine c;
  c.command = Command::kUsageError;
  c.error = std::move(text);
  return c;
}

CommandLine UnknownOption(const std::string& arg) {
  return UsageError("unknown option '" + arg + "'");
}

// A new command belongs here and in the chain in ParseCommandLine, whose last branch takes any
// command not named before it as --check.
bool IsCommand(std::string_view arg) {
  return arg == "--statement" || arg == "--csv" || arg == "--payoff" || arg == "--check";
}

// The commands and their options: such an argument is never taken for the
// value of the option before it, and none of them starts the full screen.
bool IsOption(std::string_view arg) { return IsCommand(arg) || arg == "--output" || arg == "--as-of"; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  // Looks at the whole line first, so help and version win over mistakes and over other commands
  // wherever they stand: "--payoff --help" shows the help. If both are given, the first one
  // counts.
  for (const std::string& arg : args) {
    CommandLine c;
    if (arg == "--help" || arg == "-h") c.command = Command::kHelp;
    if (arg == "--version") c.command = Command::kVersion;
    // Relies on kInteractive being the command of a fresh CommandLine: any other value means this
    // argument was one of the two.
    if (c.command != Command::kInteractive) return c;
  }

  bool anyCommand = false;
  // IsOption and not IsCommand, so a lone "--output x" goes on to the checks below and ends as a
  // usage error instead of starting the full screen.
  for (const std::string& arg : args) anyCommand = anyCommand || IsOption(arg);
  if (!anyCommand) {
    CommandLine c;
    for (const std::string& arg : args) {
      // An option the program does not know starts nothing: it may be a
      // typing error for one that would have done something else.
      if (arg.starts_with('-')) return UnknownOption(arg);
      // The words are joined with single blanks and not judged here, so "43" and "x" become "43
      // x".
      if (!c.tail.empty()) c.tail += ' ';
      c.tail += arg;
    }
    return c;
  }

  CommandLine c;
  bool haveCommand = false, haveName = false, haveAsOf = false;
  // The value after an option, or the usage error of a missing one.
  auto valueOf = [&](std::size_t& i, std::string& into) {
    // On success `i` moves on to the value, so the loop does not read it again as an argument.
    // Only the known commands and options are refused as values: a name such as "-x" is accepted.
    if (i + 1 >= args.size() || IsOption(args[i + 1])) return false;
    into = args[++i];
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsCommand(arg)) {
      if (haveCommand) return UsageError("only one of --statement, --csv, --payoff and --check");
      haveCommand = true;
      // An argument with two leading dashes is not taken as the prefix, so a mistyped option after
      // --statement is reported as unknown. One with a single dash is taken as the prefix.
      if (arg == "--statement") {
        c.command = Command::kStatement;
        // The prefix is optional: whatever follows that is not an option.
        if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) c.prefix = args[++i];
      } else if (arg == "--csv") {
        c.command = Command::kCsv;
      } else if (arg == "--payoff") {
        c.command = Command::kPayoff;
        if (!valueOf(i, c.name)) return UsageError("--payoff needs a name");
        // A flag of its own, because an empty name is accepted as a value and so `c.name` cannot
        // tell whether one was given.
        haveName = true;
      } else {
        c.command = Command::kCheck;
      }
    } else if (arg == "--output") {
      std::string file;
      // An empty file name counts as a missing one.
      if (!valueOf(i, file) || file.empty()) return UsageError("--output needs a file name");
      if (c.output) return UsageError("--output given twice");
      c.output = file;
    } else if (arg == "--as-of") {
      if (haveAsOf) return UsageError("--as-of given twice");
      if (!valueOf(i, c.asOf)) return UsageError("--as-of needs a date (MM-DD-YYYY)");
      haveAsOf = true;
    } else if (arg.starts_with('-')) {
      return UnknownOption(arg);
    } else {
      return UsageError("unknown argument " + arg);
    }
  }
  // These checks wait until all arguments are read, so the order does not matter: "--output f
  // --csv" means the same as "--csv --output f".
  if (c.output && c.command != Command::kStatement && c.command != Command::kCsv)
    return UsageError("--output goes with --statement or --csv");
  if (haveAsOf && c.command != Command::kPayoff) return UsageError("--as-of goes with --payoff");
  if (c.command == Command::kPayoff && (!haveName || !haveAsOf))
    return UsageError("--payoff needs --as-of MM-DD-YYYY");
  return c;
}

}  // namespace quorvex::batch
