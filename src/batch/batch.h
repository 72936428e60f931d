// The commands that read the book without the screen: --statement, --csv,
// --payoff and --check (see command_line.h), and --help and --version;
// --import, --init and --copy-book, which write.
//
// Each report opens the book read-only (nothing is written, locked beyond
// SQLite's shared read lock, or repaired), so it works while the program
// runs in another terminal. A server book is read the same way through the
// server. Errors go to `err` as one line, "quorvex: QUORVEX.MDB: Database
// needs repair (error 88)": the program's text and number of the error; a
// server's fault with libpq's text, "quorvex: postgresql://host/books:
// <libpq's text> (error N)".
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
#include "book/book_place.h"

namespace quorvex::batch {

struct BatchContext {
  BookPlace place;              // where the book is: a folder or a server
  std::int32_t today = 0;       // the statements' date, a day number
  LocalSeconds now{};           // local time, for an import's backup name
  std::ostream* out = nullptr;  // standard output
  std::ostream* err = nullptr;  // standard error
};

// Runs everything but the full-screen program; nullopt for kInteractive.
// A command's --book takes the place of `context.place`.
std::optional<int> RunCommand(const CommandLine& command, const BatchContext& context);

// "quorvex: <what>: <the error's text> (error <code>)".
std::string ErrorLine(const std::string& what, int code);

}  // namespace quorvex::batch
