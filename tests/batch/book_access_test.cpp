// How the commands meet the book and the files: read-only, beside a running
// program, errors as the program reports them, and an output file that is
// never the book and never left half-written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "batch/batch_support.h"

namespace quorvex::testing {
namespace {

const std::vector<std::vector<std::string>> kEveryCommand = {
    {"--statement"}, {"--csv"}, {"--payoff", "Alpha", "--as-of", "04-01-1993"}, {"--check"}};

int ExpectedFailure(const std::vector<std::string>& command) {
  return command[0] == "--check" ? 2 : 1;
}

TEST(BookAccess, MissingOrDamagedBookGivesTheProgramsErrorAndNothingIsCreated) {
  struct Book {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no book at all
    std::string err;
  };
  const std::vector<Book> books = {
      {"missing", std::nullopt, "quorvex: QUORVEX.MDB: File not found (error 53)\n"},
      {"empty", std::string(), "quorvex: QUORVEX.MDB: Database needs repair (error 88)\n"},
      {"not a database", std::string(4096, 'x'),
       "quorvex: QUORVEX.MDB: Database needs repair (error 88)\n"},
  };
  for (const Book& b : books) {
    for (const auto& command : kEveryCommand) {
      SCOPED_TRACE(std::string(b.what) + " " + command[0]);
      const fs::path dir = FreshDir("batch");
      if (b.bytes) WriteFile(dir / "QUORVEX.MDB", *b.bytes);
      const std::vector<std::string> before = Listing(dir);
      const CommandResult r = RunQuorvex(dir, command);
      EXPECT_EQ(r.status, ExpectedFailure(command));
      EXPECT_EQ(r.err, b.err);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(Listing(dir), before);
      if (b.bytes) {
        EXPECT_EQ(ReadFile(dir / "QUORVEX.MDB"), *b.bytes);
      }
    }
  }
}

// Not a byte, not a time, not a journal: the book and its folder are as before.
TEST(BookAccess, CommandsTouchNothing) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), WorkedExample("Beta")});
  const FileState before = StateOf(dir / "QUORVEX.MDB");
  const std::vector<std::string> listing = Listing(dir);
  for (const auto& command : kEveryCommand) {
    const CommandResult r = RunQuorvex(dir, command);
    EXPECT_EQ(r.status, 0) << command[0] << ": " << r.err;
  }
  EXPECT_EQ(StateOf(dir / "QUORVEX.MDB"), before);
  EXPECT_EQ(Listing(dir), listing);
}

// The running program holds the book open for writing and stores an
// account between two commands; the commands read what it stored.
TEST(BookAccess, CommandsWorkBesideTheRunningProgram) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), WorkedExample("Beta")});
  AccountBook running;
  OpenAccountDatabase(running, dir);
  for (const auto& command : kEveryCommand) {
    const CommandResult r = RunQuorvex(dir, command);
    EXPECT_EQ(r.status, 0) << command[0] << ": " << r.err;
  }
  running.table->moveFirst();
  running.table->update(WorkedExample("Omega").record().bytes());
  const CommandResult r = RunQuorvex(dir, {"--statement", "omega"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nOmega "), std::string::npos);
  EXPECT_EQ(RunQuorvex(dir, {"--check"}).out, "QUORVEX.MDB: sound, 2 accounts\n");
}

// Rows changed with the stock client leave the stored keys behind; a
// command puts the accounts in their right order without repairing the file.
TEST(BookAccess, RowsChangedByAnotherProgramAreReadInTheirRightOrder) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), WorkedExample("Beta")});
  Sql(dir / "QUORVEX.MDB", "UPDATE People SET CusName='Zulu' WHERE CusName='Alpha'");
  const FileState before = StateOf(dir / "QUORVEX.MDB");
  const CommandResult r = RunQuorvex(dir, {"--csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::size_t beta = r.out.find("\nBeta,"), zulu = r.out.find("\nZulu,");
  ASSERT_NE(beta, std::string::npos);
  ASSERT_NE(zulu, std::string::npos);
  EXPECT_LT(beta, zulu);
  EXPECT_EQ(RunQuorvex(dir, {"--statement", "z"}).out.find("\nAlpha"), std::string::npos);
  EXPECT_EQ(StateOf(dir / "QUORVEX.MDB"), before);
}

TEST(BookAccess, OutputIsNeverTheBook) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  const fs::path book = dir / "QUORVEX.MDB";
  fs::create_hard_link(book, dir / "hard.link");
  fs::create_symlink(book, dir / "soft.link");
  const FileState before = StateOf(book);
  for (const std::string name : {"QUORVEX.MDB", "./QUORVEX.MDB", "hard.link", "soft.link"}) {
    for (const char* command : {"--statement", "--csv"}) {
      const CommandResult r = RunQuorvex(dir, {command, "--output", name});
      EXPECT_EQ(r.status, 1) << name;
      EXPECT_EQ(r.err, "quorvex: " + name + ": File already open (error 55)\n");
    }
  }
  EXPECT_EQ(StateOf(book), before);
}

// The book's journal, its lock and its backups are the book's too: a text
// there would be rolled back into the book, break the lock or replace a copy.
TEST(BookAccess, OutputIsNeverAFileOfTheBook) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  const std::string backup = "QUORVEX.MDB.20261224-010203.bak";
  fs::copy_file(dir / "QUORVEX.MDB", dir / backup);
  fs::create_symlink(backup, dir / "latest.bak");
  const FileState book = StateOf(dir / "QUORVEX.MDB"), copy = StateOf(dir / backup);
  const std::vector<std::string> listing = Listing(dir);
  const std::vector<std::string> names = {
      "QUORVEX.MDB-journal", "./QUORVEX.MDB-wal", "QUORVEX.MDB-shm", "QUORVEX.MDB.lock", backup,
      "latest.bak"};
  for (const std::string& name : names) {
    const CommandResult r = RunQuorvex(dir, {"--csv", "--output", name});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.err, "quorvex: " + name + ": File already open (error 55)\n");
  }
  EXPECT_EQ(StateOf(dir / "QUORVEX.MDB"), book);
  EXPECT_EQ(StateOf(dir / backup), copy);
  EXPECT_EQ(Listing(dir), listing);
  EXPECT_EQ(RunQuorvex(dir, {"--check"}).status, 0);
  // Only in the book's folder: elsewhere such a name is any file's.
  fs::create_directory(dir / "reports");
  EXPECT_EQ(RunQuorvex(dir, {"--csv", "--output", "reports/QUORVEX.MDB-journal"}).status, 0);
  EXPECT_EQ(RunQuorvex(dir, {"--csv", "--output", "QUORVEX.MDB.csv"}).status, 0);
}

TEST(BookAccess, OutputInAMissingFolderSaysSo) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  const std::vector<std::string> listing = Listing(dir);
  const CommandResult r = RunQuorvex(dir, {"--statement", "--output", "missing/all.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvex: missing/all.txt: Path not found (error 76)\n");
  EXPECT_EQ(Listing(dir), listing);
}

TEST(BookAccess, OutputReplacesAFileWholeAndKeepsItsModeAndLinks) {
  const fs::path dir = BookOf({WorkedExample("Alpha")});
  const std::string csv = RunQuorvex(dir, {"--csv"}).out;
  WriteFile(dir / "old.csv", "old text");
  fs::permissions(dir / "old.csv",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("old.csv", dir / "link.csv");
  EXPECT_EQ(RunQuorvex(dir, {"--csv", "--output", "link.csv"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "old.csv"), csv);
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(fs::status(dir / "old.csv").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A device is written to, never replaced.
  EXPECT_EQ(RunQuorvex(dir, {"--statement", "--output", "/dev/null"}).status, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(BookAccess, FullDiskLeavesTheOldFileAndNoFragment) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), WorkedExample("Beta")});
  WriteFile(dir / "out.txt", "old text");
  const std::vector<std::string> listing = Listing(dir);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit tiny = saved;
  tiny.rlim_cur = 512;
  setrlimit(RLIMIT_FSIZE, &tiny);
  const CommandResult r = RunQuorvex(dir, {"--statement", "--output", "out.txt"});
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvex: out.txt: Disk full (error 61)\n");
  EXPECT_EQ(ReadFile(dir / "out.txt"), "old text");
  EXPECT_EQ(Listing(dir), listing);
}

}  // namespace
}  // namespace quorvex::testing
