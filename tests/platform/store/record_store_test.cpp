// What the file's record store adds to the record table's contract (whose
// moves, seeks, index switches, inserts and deletes are walked on both back
// ends in tests/platform/pgstore/record_table_contract_test.cpp): indexes
// made on a table with records, wrong calls, the table's layout, texts cut
// to their width, rows changed by another program, reopening.
#include "platform/store/record_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "errors/errors.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using store::RecordStore;
using testing::Current;
using testing::CurrentName;
using testing::SampleColumns;
using testing::SampleRecord;
using testing::WalkForward;

// These tests drive a read-write store through moves, seeks, changes and reopening, and check both
// the record it stands on and the order of a full walk. The fixture gives a test its own
// four-record file, opened with ByName current, and s() reaches that handle. Refused calls go
// through ErrorOf, which yields the thrown code or 0, and RawSql plays another program that
// changes the file without updating the store's keys. Tests that need a second open first drop or
// replace the fixture's handle, after which s() must not be used until Reopen has set it again.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

// Runs one SQL statement on the file with plain SQLite, as another program would.
void RawSql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before sqlite3_free releases it, and the check waits until the database
  // is closed, so a failing statement leaks nothing. A failed ASSERT leaves this helper but not
  // the calling test.
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// GoogleTest makes a new fixture object for each test, so changes do not carry over. The order of
// adding differs from the name order, which lets a test tell the two apart, and the two Adams
// records tie on name so that the state must decide.
class RecordStoreTest : public ::testing::Test {
 protected:
  // Baker, Adams, Clark, Adams (TX), in that order of adding.
  void SetUp() override {
    file_ = (dir_ / "book.db").string();
    testing::MakeSampleFile(file_, {SampleRecord("Baker", "NY", "Albany", "b"),
                                    SampleRecord("Adams", "OH", "Akron", "a-oh"),
                                    SampleRecord("Clark", "MA", "Boston", "c"),
                                    SampleRecord("Adams", "TX", "Austin", "a-tx")});
    store_ = std::make_unique<RecordStore>(file_, "Sample", SampleColumns());
    store_->setCurrentIndex("ByName");
  }

  RecordStore& s() { return *store_; }

  // Closes the file and opens it afresh, with ByName current.
  void Reopen() {
    // Closes the old handle first; a plain assignment would build the new one while the old was
    // still open.
    store_.reset();
    store_ = std::make_unique<RecordStore>(file_, "Sample", SampleColumns());
    store_->setCurrentIndex("ByName");
  }

  // Members are destroyed in reverse order, so store_ closes the file before dir_ goes. Keep
  // store_ declared after dir_.
  testing::TempDir dir_;
  std::string file_;
  std::unique_ptr<RecordStore> store_;
};

TEST_F(RecordStoreTest, EveryIndexFollowsInsertUpdateAndDelete) {
  s().createIndex("ByNote", true, {"Note"});
  // ByName is still the current index, so this seeks by name although ByNote now exists. The
  // changes that follow must reach ByNote too, while it is not current.
  s().seekGreaterOrEqual("Clark");
  // The note goes from "c" to "0-first", which takes Clark from last to first in note order, since
  // digits sort before letters.
  s().update(SampleRecord("Clark", "MA", "Boston", "0-first"));
  s().insert(SampleRecord("Dunn", "ME", "Bangor", "zz-last"));
  s().seekGreaterOrEqual("Baker");
  s().deleteCurrent();
  s().setCurrentIndex("ByNote");
  EXPECT_EQ(WalkForward(s()),
            (std::vector<std::string>{"Clark/MA/Boston/0-first", "Adams/OH/Akron/a-oh",
                                      "Adams/TX/Austin/a-tx", "Dunn/ME/Bangor/zz-last"}));
  // And the same after reopening.
  Reopen();
  EXPECT_EQ(WalkForward(s()),
            (std::vector<std::string>{"Adams/OH/Akron/a-oh", "Adams/TX/Austin/a-tx",
                                      "Clark/MA/Boston/0-first", "Dunn/ME/Bangor/zz-last"}));
  EXPECT_EQ(s().recordCount(), 4);
}

TEST_F(RecordStoreTest, UniqueIndexRefusesADuplicateAndStoresNothing) {
  // The false refuses duplicates, where the other indexes pass true.
  s().createIndex("OneCity", false, {"City"});
  s().seekGreaterOrEqual("Baker");
  // "albany " differs from Baker's "Albany" in case and a trailing blank, which keys ignore, so it
  // is a duplicate.
  EXPECT_EQ(ErrorOf([&] { s().insert(SampleRecord("Other", "NY", "albany ")); }),
            kErrDuplicateValue);
  EXPECT_EQ(s().recordCount(), 4);
  // The store is still usable and positioned as before.
  EXPECT_EQ(CurrentName(s()), "Baker");
  // Boston is Clark's city. The refused update must leave the stored record as it was, not just
  // report the error.
  EXPECT_EQ(ErrorOf([&] { s().update(SampleRecord("Baker", "NY", "Boston")); }),
            kErrDuplicateValue);
  EXPECT_EQ(Current(s()), "Baker/NY/Albany/b");
  // A unique index cannot be made over keys that are already twice there.
  EXPECT_EQ(ErrorOf([&] { s().createIndex("OneName", false, {"Name"}); }), kErrDuplicateValue);
  // The two Adams records made the build fail, and no half-made index may stay behind under that
  // name.
  EXPECT_EQ(ErrorOf([&] { s().setCurrentIndex("OneName"); }), kErrIndexNotFound);
}

TEST_F(RecordStoreTest, WrongCallsGiveTheirErrors) {
  EXPECT_EQ(ErrorOf([&] { s().setCurrentIndex("NoSuchIndex"); }), kErrIndexNotFound);
  // A failed switch keeps the index that was current before.
  EXPECT_EQ(s().currentIndex(), "ByName");
  EXPECT_EQ(ErrorOf([&] { s().createIndex("ByName", true, {"Name"}); }), kErrIllegalFunctionCall);
  EXPECT_EQ(ErrorOf([&] { s().createIndex("X", true, {"Nope"}); }), kErrIllegalFunctionCall);
  EXPECT_EQ(ErrorOf([&] { s().createIndex("Bad name", true, {"Name"}); }), kErrIllegalFunctionCall);
  EXPECT_EQ(ErrorOf([&] { s().insert(std::string(41, ' ')); }), kErrIllegalFunctionCall);
  // Puts the store on a record, so that retrieve fails because of the 10-byte buffer and not for
  // want of a record.
  s().moveFirst();
  std::string small(10, ' ');
  EXPECT_EQ(ErrorOf([&] { s().retrieve(small); }), kErrIllegalFunctionCall);
  // A quote in a table name could end a quoted name inside an SQL statement, so it is refused.
  EXPECT_EQ(ErrorOf([&] { RecordStore(dir_ / "x.db", "Bad\"Name", SampleColumns()); }),
            kErrIllegalFunctionCall);
  // QvxTable is the store's own table, which holds the record count, so it cannot serve as a
  // record table.
  EXPECT_EQ(ErrorOf([&] { RecordStore(dir_ / "x.db", "QvxTable", SampleColumns()); }),
            kErrIllegalFunctionCall);
  EXPECT_EQ(s().recordCount(), 4);
}

TEST_F(RecordStoreTest, TableGoneFromTheFileGivesTableNotFound) {
  RawSql(file_, "DROP TABLE Sample");
  // The handle was open before the table went, so it must notice the loss on a later call.
  EXPECT_EQ(ErrorOf([&] { s().setCurrentIndex("ByName"); }), kErrTableNotFound);
  store_.reset();
  // In an existing store file a missing table is an error; the open does not quietly make an empty
  // one, as it does for a file that is not there.
  EXPECT_EQ(ErrorOf([&] { RecordStore(file_, "Sample", SampleColumns()); }), kErrTableNotFound);
}

TEST_F(RecordStoreTest, AnotherLayoutOfTheTableIsRefused) {
  store_.reset();
  auto columns = SampleColumns();
  // A different width in one column is enough to refuse the file, even with the names unchanged.
  columns[3].width = 21;
  EXPECT_EQ(ErrorOf([&] { RecordStore(file_, "Sample", columns); }), kErrDatabaseNeedsRepair);
  columns = SampleColumns();
  columns.pop_back();
  EXPECT_EQ(ErrorOf([&] { RecordStore(file_, "Sample", columns); }), kErrDatabaseNeedsRepair);
}

TEST_F(RecordStoreTest, TextsSurviveByteForByteAndCutToTheirWidth) {
  // Code page 437 above 127, glyph bytes below 32, line ends in a note.
  std::string note = "\x82t\x82 \x01\x10\xB0\r\n2nd\xFE";
  std::string rec = SampleRecord("\x8E\x99 \xE1", "\xAB", "City", note);
  // The note starts at byte 22, so byte 25 is its fourth, a blank before this line overwrites it.
  // The zero is stored in place of that blank and must come back as one.
  rec[25] = '\0';  // a zero byte reads back as a blank
  s().insert(rec);
  // Opening afresh makes the text come from the file and not from something the old handle still
  // held.
  Reopen();
  s().seekGreaterOrEqual("\x8E");
  // Filled with zero bytes, which the expected record does not contain, so a part that retrieve
  // failed to fill would show up in the comparison.
  std::string back(testing::kSampleSize, '\0');
  s().retrieve(back);
  std::string want = rec;
  want[25] = ' ';
  EXPECT_EQ(back, want);
}

TEST_F(RecordStoreTest, RecordsChangedByAnotherProgramAreKeyedOnReopen) {
  RawSql(file_,
         "INSERT INTO Sample(Name, State, City) VALUES('aaron', 'KS', 'Topeka');"
         "DELETE FROM Sample WHERE Name='Clark';"
         "UPDATE Sample SET Name='Zorn' WHERE Name='Baker';");
  Reopen();
  EXPECT_EQ(WalkForward(s()),
            (std::vector<std::string>{"aaron/KS/Topeka/", "Adams/OH/Akron/a-oh",
                                      "Adams/TX/Austin/a-tx", "Zorn/NY/Albany/b"}));
  // One row added and one deleted gives 4 again, so the count alone would not reveal a missed
  // change; the walk above does that.
  EXPECT_EQ(s().recordCount(), 4);
}

TEST_F(RecordStoreTest, OpeningAndReadingLeavesTheFileUntouched) {
  // The fixture's handle is closed before the snapshot, so what is measured is the second open
  // alone.
  store_.reset();
  const std::string before = testing::ReadBytes(file_);
  struct stat st1 {};
  ::stat(file_.c_str(), &st1);
  {
    RecordStore again(file_, "Sample", SampleColumns());
    again.setCurrentIndex("ByName");
    WalkForward(again);
    again.seekGreaterOrEqual("c");
    EXPECT_EQ(again.recordCount(), 4);
  }
  struct stat st2 {};
  ::stat(file_.c_str(), &st2);
  EXPECT_EQ(testing::ReadBytes(file_), before);
  // Rewriting the same bytes would pass the comparison above but move the modification time, so
  // both parts of it are checked, down to the nanoseconds.
  EXPECT_EQ(st1.st_mtim.tv_sec, st2.st_mtim.tv_sec);
  EXPECT_EQ(st1.st_mtim.tv_nsec, st2.st_mtim.tv_nsec);
  EXPECT_EQ(testing::FileNames(dir_.path()), std::vector<std::string>{"book.db"});
}

}  // namespace
}  // namespace quorvex
