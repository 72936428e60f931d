// Every place that writes a file the user names (the statement print, the
// payment table print, --output) against every file of the book (the book,
// its journal, -wal and -shm, its lock, a backup), reached by its own name,
// a symlink and a hard link: each is refused with 55 "File already open"
// and left as it was, and nothing new appears beside the book.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "accountbook/program.h"
#include "batch/batch_support.h"
#include "book/account_database.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "support/help_file.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

enum class Place { kStatementPrint, kPaymentTablePrint, kOutput };
enum class Via { kOwnName, kSymlink, kHardLink };

const char* NameOf(Place place) {
  switch (place) {
    case Place::kStatementPrint:
      return "statement print";
    case Place::kPaymentTablePrint:
      return "payment table print";
    case Place::kOutput:
      return "--output";
  }
  return "";
}

const char* NameOf(Via via) {
  switch (via) {
    case Via::kOwnName:
      return "own name";
    case Via::kSymlink:
      return "symlink";
    case Via::kHardLink:
      return "hard link";
  }
  return "";
}

struct Neighbour {
  const char* what;
  std::string name;   // in the book's folder
  std::string bytes;  // when a hard link needs it and it is not there: made so
};

constexpr const char* kBackup = "QUORVEX.MDB.20270102-161248.bak";

// The neighbours of the book: the side files' made contents are what SQLite
// and the open take for no unfinished change (a journal of zeros, an empty
// log), so that the reports still read the book beside them.
std::vector<Neighbour> Neighbours(const fs::path& bookDir) {
  return {{"book", "QUORVEX.MDB", ""},
          {"journal", "QUORVEX.MDB-journal", std::string(512, '\0')},
          {"-wal", "QUORVEX.MDB-wal", ""},
          {"-shm", "QUORVEX.MDB-shm", std::string(512, '\0')},
          {"lock", store::BookLock::LockFileOf(bookDir / kAccountFileName).filename().string(),
           "4242\n"},
          {"backup", kBackup, ""}};
}

// A file's bytes and the time a write or a truncation sets (its ctime is
// left out: SQLite, run as root, hands a journal it looks at to the book's
// owner, which sets it).
struct Written {
  std::string bytes;
  std::int64_t mtime = 0;
  bool operator==(const Written&) const = default;
};

std::optional<Written> StateIfThere(const fs::path& file) {
  if (!fs::exists(fs::symlink_status(file))) return std::nullopt;
  const FileState state = StateOf(file);
  return Written{state.bytes, state.mtime};
}

// What one attempt found: the neighbour and both folders before and after.
struct Observed {
  std::optional<Written> before, after;
  std::vector<std::string> filesBefore, filesAfter;
  std::string seen;  // what the user was told
};

// The running program's screen while its error box is up: the box's
// message, or what was there instead.
std::string ErrorBoxOf(const HeadlessBackend& backend) {
  if (backend.shows("Overwrite Existing File?")) return "asked to overwrite";
  if (backend.shows("File already open        Error #  55")) return "box 55";
  return "no box";
}

// Tries to write `target` (relative to the book's folder) from `place`;
// `prepare` runs once the book is open, `inspect` while the user is being
// told, `tidy` after that.
std::string TryToWrite(Place place, const fs::path& bookDir, const std::string& target,
                       const std::function<void()>& prepare, const std::function<void()>& inspect,
                       const std::function<void()>& tidy) {
  if (place == Place::kOutput) {
    prepare();
    const CommandResult r = RunQuorvex(bookDir, {"--statement", "--output", target});
    inspect();
    tidy();
    return std::to_string(r.status) + " " + r.err;
  }
  CurrentDirectory in(bookDir);
  ManualClock clock;
  clock.setLocal(std::chrono::local_days{std::chrono::year{1994} / 1 / 5} + 10h);
  HeadlessBackend backend(clock, 80, 25);
  ui::Toolkit tk(backend, clock);
  Program p(tk, std::string(), bookDir);
  std::string seen;
  backend.key(key::kEnter);  // the About box
  backend.call(prepare);
  if (place == Place::kStatementPrint) {
    backend.key('P', shift::kCtrl);
  } else {
    // Report, Monthly Collection Tables; the three fields; Report Printer/File.
    backend.key('O', shift::kAlt).key('M');
    backend.type("10000").key(key::kTab).type("8.5").key(key::kTab).type("30").key(key::kTab);
    backend.key('R', shift::kAlt);
  }
  backend.key('F', shift::kAlt).key(key::kTab).type(target).key(key::kEnter);
  backend.call([&] {
    seen = ErrorBoxOf(backend);
    inspect();
  });
  backend.key(key::kEnter);
  backend.call(tidy);
  RunProgram(p);
  return seen;
}

TEST(BookFiles, NoPlaceWritesAFileOfTheBookByAnyName) {
  const fs::path root = FreshDir("batch");
  int n = 0;
  for (const Place place : {Place::kStatementPrint, Place::kPaymentTablePrint, Place::kOutput}) {
    for (const Via via : {Via::kOwnName, Via::kSymlink, Via::kHardLink}) {
      const fs::path bookDir = root / ("case" + std::to_string(++n));
      fs::create_directories(bookDir / "links");
      WriteBook(bookDir, {WorkedExample("Alpha")});
      WriteHelpFile(bookDir);
      fs::copy_file(bookDir / kAccountFileName, bookDir / kBackup);
      for (const Neighbour& nb : Neighbours(bookDir)) {
        SCOPED_TRACE(std::string(NameOf(place)) + ", " + nb.what + ", " + NameOf(via));
        const fs::path file = bookDir / nb.name;
        const std::string link = "links/" + nb.name + ".link";
        const std::string target = via == Via::kOwnName ? nb.name : link;
        bool made = false;
        Observed o;
        auto prepare = [&] {
          if (via == Via::kHardLink && !fs::exists(file)) {
            WriteFile(file, nb.bytes);
            made = true;
          }
          if (via == Via::kSymlink) fs::create_symlink(fs::absolute(file), bookDir / link);
          if (via == Via::kHardLink) fs::create_hard_link(file, bookDir / link);
          o.before = StateIfThere(file);
          o.filesBefore = Listing(bookDir);
        };
        auto inspect = [&] {
          o.after = StateIfThere(file);
          o.filesAfter = Listing(bookDir);
        };
        auto tidy = [&] {
          fs::remove(bookDir / link);
          if (made) fs::remove(file);
        };
        o.seen = TryToWrite(place, bookDir, target, prepare, inspect, tidy);
        EXPECT_EQ(o.seen, place == Place::kOutput
                              ? "1 quorvex: " + target + ": File already open (error 55)\n"
                              : "box 55");
        EXPECT_EQ(o.after, o.before);
        EXPECT_EQ(o.filesAfter, o.filesBefore);
      }
    }
  }
}

}  // namespace
}  // namespace quorvex::testing
