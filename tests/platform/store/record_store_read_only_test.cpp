// Read-only handles, the first-write hook, the online backup and verify().
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "sample_table.h"
#include "store_test_support.h"

namespace quorvex::testing {
namespace {

using store::OpenMode;
using store::RecordStore;

// Gives 0 when f returns normally, so comparing with an error code also fails if nothing was
// thrown. Exceptions other than RuntimeError pass through and fail the test.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

TEST(RecordStoreReadOnly, ReadsInKeyOrderAndRefusesEveryWrite) {
  TempDir dir;
  const auto file = dir / "book.db";
  MakeSampleFile(file, {SampleRecord("Carol"), SampleRecord("alice"), SampleRecord("Bob")});
  const std::string before = ReadBytes(file);
  RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadOnly);
  s.setCurrentIndex("ByName");
  EXPECT_EQ(WalkForward(s), (std::vector<std::string>{"alice///", "Bob///", "Carol///"}));
  s.moveFirst();
  EXPECT_EQ(ErrorOf([&] { s.update(SampleRecord("X")); }), kErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { s.insert(SampleRecord("X")); }), kErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { s.deleteCurrent(); }), kErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { s.createIndex("ByCity", true, {"City"}); }), kErrPermissionDenied);
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"book.db"});
  EXPECT_EQ(ErrorOf([&] {
              RecordStore(dir / "none.db", "Sample", SampleColumns(), OpenMode::kReadOnly);
            }),
            kErrFileNotFound);
  EXPECT_EQ(ErrorOf([&] { RecordStore(file, "Other", SampleColumns(), OpenMode::kReadOnly); }),
            kErrTableNotFound);
}

// Rows changed with the stock client: the read-only handle orders them by
// keys of its own and leaves the file's stale keys alone.
// A writer killed in the middle of its change leaves a hot journal: a
// reader cannot roll it back and says the book needs repair (the next
// read-write open does it), touching neither file.
TEST(RecordStoreReadOnly, UnfinishedChangeOfACrashedWriterNeedsRepair) {
  TempDir dir;
  const auto file = dir / "book.db";
  MakeSampleFile(file, {SampleRecord("Alice"), SampleRecord("Bob")});
  const int status = RunInChild([&] {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // With a one-page cache SQLite is pushed to write changed pages out before the commit, and the
    // journal with the old pages must reach the disk ahead of them.
    sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE Sample SET Note='changed'", nullptr,
                 nullptr, nullptr);
    ::_exit(0);  // no commit, no rollback, no close
    // Not reached, since _exit ends the child; without it the lambda would return void instead of
    // a status.
    return 0;
  });
  ASSERT_EQ(status, 0);
  // Without a journal left behind there would be nothing unfinished to find, so the test stops
  // here.
  ASSERT_TRUE(std::filesystem::exists(dir / "book.db-journal"));
  const std::string book = ReadBytes(file), journal = ReadBytes(dir / "book.db-journal");
  // The open and the first reads share one lambda because the error may come from whichever step
  // first touches the damaged state.
  EXPECT_EQ(ErrorOf([&] {
              RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadOnly);
              s.setCurrentIndex("ByName");
              s.moveFirst();
            }),
            kErrDatabaseNeedsRepair);
  EXPECT_EQ(ReadBytes(file), book);
  EXPECT_EQ(ReadBytes(dir / "book.db-journal"), journal);
  // The read-write open rolls the journal back: the notes read as blank again, not as 'changed'.
  RecordStore writer(file, "Sample", SampleColumns());
  writer.setCurrentIndex("ByName");
  EXPECT_EQ(WalkForward(writer), (std::vector<std::string>{"Alice///", "Bob///"}));
}

TEST(RecordStoreReadOnly, StaleKeysAreRebuiltInMemoryOnly) {
  TempDir dir;
  const auto file = dir / "book.db";
  MakeSampleFile(file, {SampleRecord("Carol"), SampleRecord("Bob")});
  ExecSql(
      file,
      "UPDATE Sample SET Name='Alan' WHERE Name='Carol'; INSERT INTO Sample(Name) VALUES('Zed')");
  const std::string before = ReadBytes(file);
  RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadOnly);
  s.setCurrentIndex("ByName");
  EXPECT_EQ(WalkForward(s), (std::vector<std::string>{"Alan///", "Bob///", "Zed///"}));
  s.seekGreaterOrEqual("b");
  EXPECT_EQ(CurrentName(s), "Bob");
  EXPECT_TRUE(s.verify().keysOutOfDate);
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(RecordStoreReadOnly, FirstWriteHookRunsOnceBeforeTheWrite) {
  TempDir dir;
  const auto file = dir / "book.db";
  MakeSampleFile(file, {SampleRecord("Alice")});
  int runs = 0;
  bool byOpen = true;
  RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadWrite, {},
                [&](const store::FirstWrite& write) {
                  ++runs;
                  byOpen = write.byOpen;
                  write.copyTo(dir / "copy.db");
                  throw RuntimeError(kErrDiskFull);
                });
  s.setCurrentIndex("ByName");
  // A sound book is opened without a write: the hook waits for the first change.
  EXPECT_EQ(runs, 0);
  // A throwing hook stops its write; it is not run again.
  EXPECT_EQ(ErrorOf([&] { s.insert(SampleRecord("Bob")); }), kErrDiskFull);
  EXPECT_EQ(s.recordCount(), 1);
  s.insert(SampleRecord("Bob"));
  s.moveFirst();
  s.update(SampleRecord("Ann"));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(byOpen);
  EXPECT_EQ(s.recordCount(), 2);
  // The copy made by the hook holds the book before the refused write.
  RecordStore copy(dir / "copy.db", "Sample", SampleColumns(), OpenMode::kReadOnly);
  copy.setCurrentIndex("ByName");
  EXPECT_EQ(WalkForward(copy), std::vector<std::string>{"Alice///"});
}

TEST(RecordStoreReadOnly, BackupIsACompleteCopyAndNeverReplacesAFile) {
  TempDir dir;
  const auto file = dir / "book.db";
  MakeSampleFile(file, {SampleRecord("Alice"), SampleRecord("Bob")});
  RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadOnly);
  s.backupTo(dir / "copy.db");
  {
    RecordStore copy(dir / "copy.db", "Sample", SampleColumns(), OpenMode::kReadOnly);
    copy.setCurrentIndex("ByName");
    EXPECT_EQ(WalkForward(copy), (std::vector<std::string>{"Alice///", "Bob///"}));
    EXPECT_TRUE(copy.verify().damage.empty());
  }
  // Four bytes that are no database: the refusal rests on the name being taken, not on what the
  // file holds.
  WriteBytes(dir / "taken.db", "mine");
  EXPECT_EQ(ErrorOf([&] { s.backupTo(dir / "taken.db"); }), kErrFileAlreadyExists);
  EXPECT_EQ(ReadBytes(dir / "taken.db"), "mine");
  EXPECT_EQ(ErrorOf([&] { s.backupTo(dir / "no" / "copy.db"); }), kErrPathNotFound);
  // The two refused backups must leave no partial file behind.
  EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{"book.db", "copy.db", "taken.db"}));
}

TEST(RecordStoreReadOnly, VerifyFindsKeysThatDoNotMatchAndAWrongCount) {
  TempDir dir;
  const auto file = dir / "book.db";
  MakeSampleFile(file, {SampleRecord("Alice"), SampleRecord("Bob"), SampleRecord("Carol")});
  {
    RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadOnly);
    const store::Verification v = s.verify();
    EXPECT_TRUE(v.damage.empty());
    EXPECT_FALSE(v.keysOutOfDate);
  }
  // The key tables have no triggers: these edits go unnoticed by an open.
  ExecSql(file,
          "DELETE FROM QvxKeys1 WHERE rid=1; UPDATE QvxKeys1 SET k1=x'01' WHERE rid=2;"
          "INSERT INTO QvxKeys1 VALUES(x'02', x'', x'', 9); UPDATE QvxTable SET record_count=7");
  RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadOnly);
  EXPECT_EQ(s.verify().damage,
            (std::vector<std::string>{"the record count says 7, table Sample holds 3 records",
                                      "ByName: record 1 (Alice) has no key",
                                      "ByName: the key of record 2 (Bob) does not match the record",
                                      "ByName: a key for record 9, which is not in the table"}));
}

}  // namespace
}  // namespace quorvex::testing
