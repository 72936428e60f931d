// The command line: the full-screen program's text-line argument, --help and
// --version, and the commands that read the book without the screen. Every
// argument is read here and nowhere else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/export_options.h"

namespace quorvex::batch {

enum class Command {
  kInteractive,  // the full-screen program, with `tail` as its command tail
  kHelp,
  kVersion,
  kStatement,   // --statement [PREFIX] [--output FILE]
  kCsv,         // --csv [accounts|receipts] [--output FILE]
  kJson,        // --json [accounts|receipts] [--output FILE]
  kPayoff,      // --payoff NAME --as-of MM-DD-YYYY [--debtor NAME]
  kCheck,       // --check [--json]
  kPlan,        // --plan NAME (--payment AMOUNT | --receipts N | --clear-by DATE) [...]
  kImport,      // --import FILE [--receipts FILE] [--skip-bad]
  kInit,        // --init: a new book with one empty account, where none is
  kCopyBook,    // --copy-book FROM TO
  kUsageError,  // `error` says what is wrong; the program ends with status 2
};

struct CommandLine {
  Command command = Command::kInteractive;
  // kInteractive: the arguments as typed, separated by one blank ("43").
  std::string tail;
  // kStatement: the beginning of the creditor names (UTF-8); empty: all.
  std::string prefix;
  // kStatement, kCsv, kJson, kPlan: the file to write instead of standard output (never
  // "-": that is standard output, and leaves this empty).
  std::optional<std::string> output;
  // kPayoff: the creditor name, the day of the quote as typed, and the
  // debtor name that chooses among accounts of one creditor name.
  std::string name;
  std::string asOf;
  std::optional<std::string> debtor;
  // kCsv, kJson: the accounts' columns, or the receipts (the default).
  bool accounts = false;
  // kPlan: the account as kPayoff chooses it (`name`, `debtor`), the
  // options' values as typed (empty: not given; --every's is month, 2weeks
  // or week), and whether the rows are CSV (--csv); `json` for JSON.
  struct PlanValues {
    std::string payment, receipts, clearBy, every, from, extra, on;
    bool csv = false;
  } plan;
  // kPayoff, kPlan, kCheck: the answer as JSON (--json).
  bool json = false;
  ExportOptions exportOptions;
  // kImport: the accounts file, the receipts file, --skip-bad.
  std::string importFile;
  std::optional<std::string> receiptsFile;
  bool skipBad = false;
  // --book: the book's place as typed, a folder or a server address (every
  // command and the full-screen program; book/book_place.h); unset:
  // QUORVEX_BOOK, else the current folder.
  std::optional<std::string> bookFolder;
  // kCopyBook: the places of the book copied and of its copy, as typed.
  std::string copyFrom, copyTo;
  // kUsageError: one line, without the program's name.
  std::string error;
};

// Reads the arguments after the program's name, as getopt_long reads them:
// "--output=FILE" or "--output FILE" (or "-o FILE"), a long option by any
// unambiguous beginning of its name, "--" ending the options. Any of
// --statement, --csv, --json, --payoff, --plan, --check, --import, --init
// and --copy-book makes the run a command: exactly one of them (--json with
// --payoff, --plan or --check is their form, and --csv with --plan), with
// only its own options and arguments. A place that holds a password (a
// server address with one) is a misuse. Without a command
// the arguments are the tail. Every misuse is a usage error, whatever else
// the line holds: an unknown option, a missing value or one an option does
// not take, an option given twice, an argument nothing takes, an option
// without its command. --help and --version win over a sound line only.
// It may be called any number of times in one process.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
extern const char* const kUsageText;
// The text of --version.
extern const char* const kVersionText;

}  // namespace quorvex::batch
