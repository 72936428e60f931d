// The command line: the full-screen program's text-line argument, --help and
// --version, and the commands that read the book without the screen. Every
// argument is read here and nowhere else.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvex::batch {

enum class Command {
  kInteractive,  // the full-screen program, with `tail` as its command tail
  kHelp,
  kVersion,
  kStatement,  // --statement [PREFIX] [--output FILE]
  kCsv,        // --csv [--output FILE]
  kPayoff,     // --payoff NAME --as-of MM-DD-YYYY
  kCheck,      // --check
  kUsageError, // `error` says what is wrong; the program ends with status 2
};

struct CommandLine {
  Command command = Command::kInteractive;
  // kInteractive: the arguments as typed, separated by one blank ("43").
  std::string tail;
  // kStatement: the beginning of the creditor names (UTF-8); empty: all.
  std::string prefix;
  // kStatement, kCsv: the file to write instead of standard output.
  std::optional<std::string> output;
  // kPayoff: the name to find and the day of the quote, as typed.
  std::string name;
  std::string asOf;
  // kUsageError: one line, without the program's name.
  std::string error;
};

// Reads the arguments after the program's name. Any of --statement, --csv,
// --payoff and --check makes the run a command: exactly one of them, with
// only its own options, else a usage error. --help and --version win over
// everything. Without a command every argument goes into the tail, but one
// that starts with "-" is an unknown option (a usage error).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
extern const char* const kUsageText;
// The text of --version.
extern const char* const kVersionText;

}  // namespace quorvex::batch
