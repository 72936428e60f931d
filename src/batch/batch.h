// The commands that read the book without the screen: --statement, --csv,
// --payoff and --check (see command_line.h), and --help and --version.
//
// Each opens the book read-only (nothing is written, locked beyond SQLite's
// shared read lock, or repaired), so it works while the program runs in
// another terminal. Errors go to `err` as one line, "quorvex: QUORVEX.MDB:
// Database needs repair (error 88)": the program's text and number of the
// error.
//
// Exit status: 0 done; 1 an error (the book missing or damaged, the output
// not written, --help's or --version's text included, an account whose
// figures or statement could not be made, a payoff refused or of no one
// account); 2 a wrong command line, and then nothing runs. --check: 0 sound, 1 not sound,
// 2 the book cannot be read or the findings cannot be written. A file size
// limit is such an error ("Disk full", 61), not the end of the process; a
// termination signal ends it as ever (128 + the signal), --output's
// temporary file removed first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

#include "batch/command_line.h"
#include "book/book_backup.h"

namespace quorvex::batch {

struct BatchContext {
  std::filesystem::path directory = ".";  // where QUORVEX.MDB is
  std::int32_t today = 0;                 // the statements' date, a day number
  LocalSeconds now{};                     // local time, for an import's backup name
  std::ostream* out = nullptr;            // standard output
  std::ostream* err = nullptr;            // standard error
};

// Runs everything but the full-screen program; nullopt for kInteractive.
// A command's --book folder takes the place of `context.directory`.
std::optional<int> RunCommand(const CommandLine& command, const BatchContext& context);

// The folder of the book that --book or QUORVEX_BOOK names: the folder
// given, or the folder of a path to the book's file itself (one ending in
// QUORVEX.MDB that is no folder); "." for the current one.
std::filesystem::path BookFolder(const std::filesystem::path& named);

// "quorvex: <what>: <the error's text> (error <code>)".
std::string ErrorLine(const std::string& what, int code);

}  // namespace quorvex::batch
