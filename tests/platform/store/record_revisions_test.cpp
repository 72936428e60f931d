// Revisions: what each write does to a record's revision, the compared
// writes between two handles on one file, the upgrade that brings them to
// an older file, and verify()'s findings on them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using store::OpenMode;
using store::RecordStore;
using store::WriteOutcome;
using testing::SampleColumns;
using testing::SampleRecord;

// Two handles on one sample file, each on the record named `name`.
struct TwoHandles {
  testing::TempDir dir;
  std::string file = (dir / "book.db").string();
  std::optional<RecordStore> mine, theirs;
  std::vector<char> buffer;

  explicit TwoHandles(const std::vector<std::string>& names = {"Adams", "Baker"}) {
    std::vector<std::string> records;
    for (const std::string& n : names) records.push_back(SampleRecord(n));
    testing::MakeSampleFile(file, records);
    mine.emplace(file, "Sample", SampleColumns());
    theirs.emplace(file, "Sample", SampleColumns());
    for (RecordStore* s : {&*mine, &*theirs}) s->setCurrentIndex("ByName");
    buffer.resize(mine->recordSize());
  }
  // Makes `name` current in `s` and reads it.
  void load(RecordStore& s, const std::string& name) {
    s.seekGreaterOrEqual(name);
    ASSERT_TRUE(s.hasCurrentRecord()) << name;
    s.retrieve(buffer);
  }
  std::string revisionsInFile() const {
    return testing::QueryText(file,
                              "SELECT group_concat(rid || ':' || rev, ' ') FROM "
                              "(SELECT rid, rev FROM QvxRevisions ORDER BY rid)");
  }
};

TEST(RecordRevisions, EachWriteRaisesTheRevisionAndTheOtherHandleReadsIt) {
  TwoHandles h;
  h.load(*h.mine, "Adams");
  const std::int64_t made = h.mine->revision();
  EXPECT_GT(made, 0);
  h.mine->update(SampleRecord("Adams", "NY"));
  const std::int64_t updated = h.mine->revision();
  EXPECT_GT(updated, made);
  EXPECT_EQ(h.mine->updateIfRevision(SampleRecord("Adams", "NJ"), updated), WriteOutcome::kWritten);
  const std::int64_t again = h.mine->revision();
  EXPECT_GT(again, updated);
  h.load(*h.theirs, "Adams");
  EXPECT_EQ(h.theirs->revision(), again);
  h.load(*h.mine, "Baker");
  h.mine->deleteCurrent();
  // The stored table keeps its columns; the revisions lie beside it, one
  // for each record.
  EXPECT_EQ(
      testing::QueryText(h.file, "SELECT group_concat(name, ',') FROM pragma_table_info('Sample')"),
      "Name,State,City,Note");
  EXPECT_EQ(h.revisionsInFile(), "1:" + std::to_string(again));
}

TEST(RecordRevisions, ARecordAddedUnderADeletedOnesRowidNeverHasItsRevision) {
  TwoHandles h;
  // Baker has the highest rowid: SQLite gives it again to the next insert.
  h.load(*h.mine, "Baker");
  const std::int64_t loaded = h.mine->revision();
  h.load(*h.theirs, "Baker");
  h.theirs->deleteCurrent();
  h.theirs->insert(SampleRecord("Clark"));
  ASSERT_EQ(testing::QueryText(h.file, "SELECT rowid FROM Sample WHERE Name='Clark'"), "2");
  EXPECT_NE(h.theirs->revision(), loaded);
  // The stale Baker is not written over Clark.
  EXPECT_EQ(h.mine->updateIfRevision(SampleRecord("Baker", "NY"), loaded), WriteOutcome::kChanged);
  EXPECT_EQ(testing::QueryText(h.file, "SELECT Name FROM Sample WHERE rowid=2"), "Clark");
}

TEST(RecordRevisions, ACompareFindsTheOtherHandlesWriteAndWritesNothing) {
  struct Case {
    const char* name;
    // What the other handle does to Adams after this one read it.
    std::function<void(RecordStore& theirs)> meanwhile;
    WriteOutcome update, remove;
  };
  const std::vector<Case> cases = {
      {"nothing", [](RecordStore&) {}, WriteOutcome::kWritten, WriteOutcome::kWritten},
      {"an update", [](RecordStore& s) { s.update(SampleRecord("Adams", "", "", "theirs")); },
       WriteOutcome::kChanged, WriteOutcome::kChanged},
      {"a delete", [](RecordStore& s) { s.deleteCurrent(); }, WriteOutcome::kGone,
       WriteOutcome::kGone},
  };
  for (const Case& c : cases) {
    for (bool update : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (update ? ", then an update" : ", then a delete"));
      TwoHandles h;
      h.load(*h.mine, "Adams");
      const std::int64_t loaded = h.mine->revision();
      h.load(*h.theirs, "Adams");
      c.meanwhile(*h.theirs);
      const std::string before = testing::ReadBytes(h.file);
      const WriteOutcome got = update
                                   ? h.mine->updateIfRevision(SampleRecord("Adams", "CA"), loaded)
                                   : h.mine->deleteIfRevision(loaded);
      EXPECT_EQ(got, update ? c.update : c.remove);
      if (got != WriteOutcome::kWritten) {
        EXPECT_TRUE(testing::ReadBytes(h.file) == before) << "written after all";
        // The position is kept: the next move goes on from Adams.
        h.mine->moveNext();
        h.mine->retrieve(h.buffer);
        EXPECT_EQ(std::string(h.buffer.data(), 5), "Baker");
      }
    }
  }
}

TEST(RecordRevisions, TheOtherHandlesDeleteOfTheCurrentRecordIsLeftByItsKey) {
  TwoHandles h({"Adams", "Baker", "Clark"});
  h.load(*h.mine, "Baker");
  h.load(*h.theirs, "Baker");
  h.theirs->deleteCurrent();
  h.theirs->insert(SampleRecord("Bates"));
  EXPECT_THROW(h.mine->retrieve(h.buffer), RuntimeError);
  // A move goes on from where Baker stood, and sees the other's insert.
  h.mine->moveNext();
  h.mine->retrieve(h.buffer);
  EXPECT_EQ(std::string(h.buffer.data(), 5), "Bates");
  EXPECT_EQ(h.mine->recordCount(), 3);
  // The order switched on a record that is gone: the next move starts afresh.
  h.load(*h.mine, "Bates");
  h.theirs->seekGreaterOrEqual("Bates");
  h.theirs->deleteCurrent();
  EXPECT_NO_THROW(h.mine->setCurrentIndex("ByName"));
  h.mine->moveFirst();
  h.mine->retrieve(h.buffer);
  EXPECT_EQ(std::string(h.buffer.data(), 5), "Adams");
}

TEST(RecordRevisions, ADeleteThatWouldLeaveTooFewRecordsIsRefusedInsideItsTransaction) {
  TwoHandles h;
  h.load(*h.mine, "Adams");
  h.load(*h.theirs, "Baker");
  // Each read two records; the first delete leaves one, the second finds
  // that one the last.
  EXPECT_EQ(h.theirs->deleteIfRevision(h.theirs->revision(), 1), WriteOutcome::kWritten);
  EXPECT_EQ(h.mine->deleteIfRevision(h.mine->revision(), 1), WriteOutcome::kLast);
  EXPECT_EQ(h.mine->recordCount(), 1);
}

TEST(RecordRevisions, AnOlderFileIsUpgradedWithARevisionForEveryRecord) {
  testing::TempDir dir;
  const std::string file = (dir / "book.db").string();
  testing::MakeSampleFile(file, {SampleRecord("Adams"), SampleRecord("Baker")}, {});
  const std::string people = testing::QueryText(file, "SELECT group_concat(Name) FROM Sample");
  ASSERT_EQ(testing::QueryText(file, "PRAGMA user_version"), "1");
  {
    RecordStore s(file, "Sample", SampleColumns());
    s.setCurrentIndex("ByName");
    s.moveFirst();
    std::vector<char> buffer(s.recordSize());
    s.retrieve(buffer);
    EXPECT_EQ(s.revision(), 1);
    EXPECT_TRUE(s.verify().damage.empty());
  }
  EXPECT_EQ(testing::QueryText(file, "PRAGMA user_version"), "2");
  EXPECT_EQ(testing::QueryText(file, "SELECT group_concat(Name) FROM Sample"), people);
  EXPECT_EQ(testing::QueryText(file, "SELECT count(*) FROM QvxRevisions WHERE rev=1"), "2");
}

TEST(RecordRevisions, RowsChangedByTheStockClientGetTheirRevisionsRaisedAtTheRebuild) {
  TwoHandles h({"Adams", "Baker", "Clark"});
  h.mine.reset();
  h.theirs.reset();
  testing::ExecSql(h.file,
                   "UPDATE Sample SET State='ZZ' WHERE Name='Adams'; DELETE FROM Sample WHERE "
                   "Name='Baker'; INSERT INTO Sample(Name) VALUES('Dixon')");
  {
    RecordStore reader(h.file, "Sample", SampleColumns(), OpenMode::kVerify);
    const store::Verification v = reader.verify();
    EXPECT_TRUE(v.keysOutOfDate);
  }
  const std::string before = testing::QueryText(
      h.file, "SELECT group_concat(rev) FROM QvxRevisions WHERE rid IN (1, 3) ORDER BY rid");
  RecordStore s(h.file, "Sample", SampleColumns());
  // Which rows the client changed cannot be told: every one counts as
  // changed, Dixon (no revision yet) gets one, and gone Baker's goes.
  const std::string edits = testing::QueryText(h.file, "SELECT edits FROM QvxTable");
  EXPECT_EQ(h.revisionsInFile(), "1:" + edits + " 3:" + edits + " 4:" + edits);
  EXPECT_NE(before, edits + "," + edits);
  EXPECT_TRUE(s.verify().damage.empty());
}

TEST(RecordRevisions, VerifyNamesRevisionsThatDoNotMatchTheRecords) {
  struct Case {
    const char* name;
    const char* sql;
    std::string finding;
  };
  const std::vector<Case> cases = {
      {"a revision of a record that is gone", "INSERT INTO QvxRevisions VALUES('Sample', 99, 1)",
       "1 revisions of records not in table Sample"},
      {"a record without a revision", "DELETE FROM QvxRevisions WHERE rid=1",
       "1 records of table Sample have no revision"},
      {"a revision that is no count", "UPDATE QvxRevisions SET rev='x' WHERE rid=2",
       "1 revisions are not a count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoHandles h;
    h.mine.reset();
    h.theirs.reset();
    testing::ExecSql(h.file, c.sql);
    RecordStore reader(h.file, "Sample", SampleColumns(), OpenMode::kVerify);
    EXPECT_EQ(reader.verify().damage, std::vector<std::string>{c.finding});
  }
}

}  // namespace
}  // namespace quorvex
