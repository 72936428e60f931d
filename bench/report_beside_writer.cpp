// A measurement for comparing two builds by hand, not a benchmark: how the
// program's saves fare while a report reads a big book.
//   bench_report_beside_writer QUORVEX FOLDER [UPDATES]
// Opens FOLDER's book as the program does (OpenAccountDatabase, its lock
// and all), makes the run's first write (the first account stored as it
// is), starts the report `QUORVEX --csv --book FOLDER` (output thrown away)
// and, while it runs, stores the first account again every 200 ms, UPDATES
// times (10): how long each took and how it ended, then the report's time.
// Make the book with bench_make_book FOLDER 1000000.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "book/account_database.h"
#include "errors/errors.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_report_beside_writer QUORVEX FOLDER [UPDATES]\n");
    return 2;
  }
  using namespace quorvex;
  const std::string program = argv[1];
  const std::filesystem::path folder = argv[2];
  const int updates = argc > 3 ? std::atoi(argv[3]) : 10;

  AccountBook book;
  OpenAccountDatabase(book, folder);
  store::RecordTable& table = OpenTable(book);
  auto store = [&] {
    table.moveFirst();
    LoadCurrentAccount(book);
    table.update(book.RecordBuffer.bytes());
  };
  store();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string dir = folder.string();
  char csv[] = "--csv", bookFlag[] = "--book";
  char* args[] = {const_cast<char*>(program.c_str()), csv, bookFlag, dir.data(), nullptr};
  pid_t report = -1;
  const Clock::time_point reportStart = Clock::now();
  if (posix_spawn(&report, program.c_str(), &actions, nullptr, args, environ) != 0) {
    std::perror("start the report");
    return 1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Into its walk of the records first.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int status = 0;
  bool reportDone = false;
  for (int i = 1; i <= updates && !reportDone; ++i) {
    const Clock::time_point start = Clock::now();
    std::string outcome = "stored";
    try {
      store();
    } catch (const RuntimeError& e) {
      outcome = "failed with " + std::to_string(e.code());
    }
    std::printf("update %2d at %6.0f ms into the report: %8.1f ms, %s\n", i, MsSince(reportStart),
                MsSince(start), outcome.c_str());
    std::fflush(stdout);
    reportDone = ::waitpid(report, &status, WNOHANG) == report;
    if (!reportDone) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  if (!reportDone) ::waitpid(report, &status, 0);
  std::printf("report: %.0f ms, exit status %d\n", MsSince(reportStart),
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
