// quorvex [25|43|50]: the account book in the current folder (or at the
// place of --book, QUORVEX_BOOK: a folder or a server address), full
// screen; quorvex --statement, --csv, --json, --payoff, --check: reports on
// it without one; --import: accounts into it; --init, --copy-book.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accountbook/program.h"
#include "accountbook/vemo.h"
#include "batch/batch.h"
#include "batch/command_line.h"
#include "book/book_place.h"
#include "common/day_number.h"
#include "platform/forms/toolkit.h"
#include "platform/screen/backend.h"
#include "platform/terminal/terminal.h"

int main(int argc, char** argv) {
  // Every argument is read in one place; the commands that need no screen
  // (--help, --statement, --csv, --json, --payoff, --check, --import, --init,
  // --copy-book) end here.
  const quorvex::batch::CommandLine command =
      quorvex::batch::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // The book's place: --book, else QUORVEX_BOOK, else the current folder.
  // A password in the variable is refused as one on the command line is,
  // where the variable is used (--copy-book names both of its books).
  using quorvex::batch::Command;
  const bool takesBook =
      command.command != Command::kHelp && command.command != Command::kVersion &&
      command.command != Command::kUsageError && command.command != Command::kCopyBook;
  if (const char* named = std::getenv("QUORVEX_BOOK");
      takesBook && !command.bookFolder && named && *named) {
    if (const std::optional<std::string> misuse = quorvex::PlaceMisuse(named)) {
      std::fprintf(stderr, "quorvex: QUORVEX_BOOK: %s\n", misuse->c_str());
      return 2;
    }
  }
  const quorvex::BookPlace place = quorvex::ChosenBookPlace(command.bookFolder);
  {
    quorvex::SystemClock clock;
    quorvex::batch::BatchContext context;
    context.place = place;
    context.today = quorvex::TodayFrom(clock.local());
    context.now = clock.local();
    context.out = &std::cout;
    context.err = &std::cerr;
    if (const std::optional<int> status = quorvex::batch::RunCommand(command, context)) {
      std::cout.flush();
      return *status;
    }
  }
  const std::string& tail = command.tail;

  // The full-screen program works in a folder book's folder, so that its
  // backups, its lock and the print files named without a folder sit beside
  // the book as they do when it is started there. A server book has no
  // folder: those files go to the current one.
  quorvex::BookPlace opened = place;
  if (!place.onServer() && place.folder != ".") {
    if (::chdir(place.folder.c_str()) != 0) {
      std::fprintf(stderr, "quorvex: %s: %s\n", place.folder.c_str(), std::strerror(errno));
      return 1;
    }
    opened = quorvex::BookPlace();
  }

  // The calculator writes and reads numbers with the user's decimal
  // separator. Only the number format is taken from the environment: every
  // other reading and writing of numbers in the program ignores the locale.
  std::setlocale(LC_NUMERIC, "");

  quorvex::TerminalBackend::installExitHandlers();
  std::unique_ptr<quorvex::TerminalBackend> terminal;
  try {
    terminal = quorvex::TerminalBackend::open();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvex: %s\n", e.what());
    return 1;
  }

  int status = 1;
  std::string message;
  try {
    quorvex::SystemClock clock;
    quorvex::ui::Toolkit toolkit(*terminal, clock);
    quorvex::Program program(toolkit, tail, opened);
    // The exit by SIGTERM or SIGHUP closes the book as a clean exit does
    // (its log checkpointed, its lock given up); the table before the lock.
    struct SignalExitCloses {
      quorvex::TerminalBackend& terminal;
      ~SignalExitCloses() { terminal.setBeforeSignalExit({}); }
    } closes{*terminal};
    terminal->setBeforeSignalExit([&program] {
      program.book.table.reset();
      program.book.lock.reset();
    });
    const quorvex::HelpLocations installed = quorvex::InstalledHelpLocations();
    program.help.engine.locations.exeDir = installed.exeDir;
    program.help.engine.locations.dataDir = installed.dataDir;
    status = quorvex::RunProgram(program);
    message = program.exitMessage;
  } catch (const std::exception& e) {
    terminal->restore();
    std::fprintf(stderr, "quorvex: %s\n", e.what());
    return 1;
  }
  terminal->restore();
  if (!message.empty()) std::fprintf(stderr, "quorvex: %s\n", message.c_str());
  return status;
}
