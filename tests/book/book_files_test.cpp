// The rule of which files the program may write: never one of the book's,
// by whatever name it is reached, and nothing else is refused.
#include "book/book_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "book/account_database.h"
#include "errors/errors.h"
#include "support/test_files.h"

namespace quorvex {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectory;
using testing::FreshDir;
using testing::WriteFile;

// 0 when `path` may be written, else the code of the refusal.
int Verdict(const fs::path& bookDir, const std::string& path, int fd = -1) {
  try {
    RefuseBookFile(bookDir, path, fd);
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A book folder "book" (with the book, a backup and a backup's journal;
// the book's own side files missing), and beside it "other" holding links
// of every kind and files named like the book's.
class BookFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshDir("book_files");
    book_ = root_ / "book";
    other_ = root_ / "other";
    fs::create_directories(book_);
    fs::create_directories(other_);
    WriteFile(book_ / "QUORVEX.MDB", "the accounts");
    WriteFile(book_ / kBackup, "a copy");
    WriteFile(book_ / (std::string(kBackup) + "-journal"), "its journal");
    WriteFile(book_ / "report.txt", "a report");
    fs::create_directory_symlink(book_, other_ / "folder-link");
    fs::create_hard_link(book_ / kBackup, other_ / "backup.hard");
    fs::create_symlink(book_ / "QUORVEX.MDB", other_ / "book.link");
    fs::create_symlink(book_ / "QUORVEX.MDB-journal", other_ / "journal.dangling");
    fs::create_symlink("journal.dangling", other_ / "chain.dangling");
    fs::create_symlink(book_ / "QUORVEX.MDB.lock", other_ / "lock.dangling");
    WriteFile(other_ / "QUORVEX.MDB-journal", "not the book's");
  }

  static constexpr const char* kBackup = "QUORVEX.MDB.20270102-161248.bak";
  fs::path root_, book_, other_;
};

TEST_F(BookFilesTest, EveryFileOfTheBookIsRefusedByAnyNameAndNothingElse) {
  struct Case {
    std::string path;  // relative to the book's folder
    int verdict;
  };
  const std::vector<Case> cases = {
      {"QUORVEX.MDB", kErrFileAlreadyOpen},
      {"./QUORVEX.MDB", kErrFileAlreadyOpen},
      {"../other/book.link", kErrFileAlreadyOpen},
      {"../other/folder-link/QUORVEX.MDB", kErrFileAlreadyOpen},
      {kBackup, kErrFileAlreadyOpen},
      {"../other/backup.hard", kErrFileAlreadyOpen},
      {std::string(kBackup) + "-journal", kErrFileAlreadyOpen},
      // Not there yet: by the folder and the name.
      {"QUORVEX.MDB-journal", kErrFileAlreadyOpen},
      {"QUORVEX.MDB-wal", kErrFileAlreadyOpen},
      {"QUORVEX.MDB-shm", kErrFileAlreadyOpen},
      {"QUORVEX.MDB.lock", kErrFileAlreadyOpen},
      {"QUORVEX.MDB.20270103-000000.bak", kErrFileAlreadyOpen},
      {"QUORVEX.MDB.20270103-000000.bak-wal", kErrFileAlreadyOpen},
      {"../other/folder-link/QUORVEX.MDB-journal", kErrFileAlreadyOpen},
      {"../other/journal.dangling", kErrFileAlreadyOpen},
      {"../other/chain.dangling", kErrFileAlreadyOpen},
      {"../other/lock.dangling", kErrFileAlreadyOpen},
      // Names like the book's that are none of its files.
      {"report.txt", 0},
      {"new.txt", 0},
      {"QUORVEX.MDB.csv", 0},
      {"QUORVEX.MDB.bak", 0},
      {"QUORVEX.MDB-journal.txt", 0},
      {"../other/QUORVEX.MDB-journal", 0},
      {"../other/QUORVEX.MDB.lock", 0},
      {"../other/new.txt", 0},
      {"missing-folder/QUORVEX.MDB-journal", 0},
  };
  const std::vector<std::string> bookFiles = Names(book_), otherFiles = Names(other_);
  CurrentDirectory in(book_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Verdict(book_, c.path), c.verdict);
    // The rule from another folder, with the book's folder given relative.
    CurrentDirectory elsewhere(root_);
    EXPECT_EQ(Verdict("book", (fs::path("book") / c.path).string()), c.verdict);
  }
  EXPECT_EQ(Names(book_), bookFiles);
  EXPECT_EQ(Names(other_), otherFiles);
}

// The opened file decides, whatever the name said: a name that led to
// another file at the check and to a backup by the open is refused on the
// descriptor.
TEST_F(BookFilesTest, TheOpenedFileIsJudgedByItsIdentity) {
  const int backup = ::open((book_ / kBackup).c_str(), O_RDONLY | O_CLOEXEC);
  const int report = ::open((book_ / "report.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(backup, 0);
  ASSERT_GE(report, 0);
  EXPECT_EQ(Verdict(book_, (book_ / "report.txt").string(), backup), kErrFileAlreadyOpen);
  EXPECT_EQ(Verdict(book_, (book_ / "report.txt").string(), report), 0);
  ::close(backup);
  ::close(report);
}

// A book that is a symlink to a database elsewhere: SQLite keeps its
// journal beside the file itself, so those names are the book's too.
TEST_F(BookFilesTest, ABookReachedByASymlinkKeepsTheSideFilesOfItsFile) {
  const fs::path data = root_ / "data";
  fs::create_directory(data);
  fs::rename(book_ / "QUORVEX.MDB", data / "accounts.db");
  fs::create_symlink(data / "accounts.db", book_ / "QUORVEX.MDB");
  EXPECT_EQ(Verdict(book_, (data / "accounts.db").string()), kErrFileAlreadyOpen);
  EXPECT_EQ(Verdict(book_, (data / "accounts.db-journal").string()), kErrFileAlreadyOpen);
  EXPECT_EQ(Verdict(book_, (book_ / "QUORVEX.MDB-journal").string()), kErrFileAlreadyOpen);
  EXPECT_EQ(Verdict(book_, (data / "QUORVEX.MDB-journal").string()), 0);
  const fs::path lock = store::BookLock::LockFileOf(book_ / "QUORVEX.MDB");
  EXPECT_EQ(Verdict(book_, lock.string()), kErrFileAlreadyOpen);
}

}  // namespace
}  // namespace quorvex
