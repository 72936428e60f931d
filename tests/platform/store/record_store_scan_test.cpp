// The walks of an index's order in one statement: scan, scanBackward and
// scanEqual, against the moves that walk the same order.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex::testing {
namespace {

using store::RecordStore;

// "Name/State/City/Note" of a record's bytes, as Current() gives it.
std::string Described(std::span<const char> r) {
  const std::string s(r.begin(), r.end());
  return Trimmed(s.substr(0, 12)) + "/" + Trimmed(s.substr(12, 2)) + "/" +
         Trimmed(s.substr(14, 8)) + "/" + Trimmed(s.substr(22, 20));
}

// Every record a walk hands over, taking at most `most`.
template <typename Walk>
std::vector<std::string> Collect(Walk&& walk, std::size_t most = 1000) {
  std::vector<std::string> out;
  walk([&](std::span<const char> r) {
    out.push_back(Described(r));
    return out.size() < most;
  });
  return out;
}

class RecordStoreScan : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeSampleFile(file_,
                   {SampleRecord("baker", "NY"), SampleRecord("Adams", "TX"), SampleRecord("Clark"),
                    SampleRecord("  Adams"), SampleRecord("Adams", "OH"), SampleRecord("Dunn"),
                    SampleRecord("BAKER", "AL")});
    store_ = std::make_unique<RecordStore>(file_, "Sample", SampleColumns());
    store_->setCurrentIndex("ByName");
  }
  RecordStore& s() { return *store_; }
  // What seekGreaterOrEqual(from) and moveNext walk over.
  std::vector<std::string> Moves(const std::string& from) {
    std::vector<std::string> out;
    for (s().seekGreaterOrEqual(from); s().hasCurrentRecord(); s().moveNext())
      out.push_back(Current(s()));
    return out;
  }

  TempDir dir_;
  std::string file_ = (dir_ / "book.db").string();
  std::unique_ptr<RecordStore> store_;
};

TEST_F(RecordStoreScan, ForwardFromAKeyIsWhatTheMovesWalk) {
  for (const std::string from : {"", "b", "BAKER", "c ", "Zed", "  "}) {
    SCOPED_TRACE(from);
    EXPECT_EQ(Collect([&](auto each) { s().scan(from, each); }), Moves(from));
  }
  EXPECT_EQ(Collect([&](auto each) { s().scan("", each); }, 2),
            (std::vector<std::string>{"  Adams///", "Adams/OH//"}));
}

TEST_F(RecordStoreScan, BackwardGivesTheRecordsBeforeTheKeyNearestFirst) {
  const std::vector<std::string> all = Moves("");
  for (const std::string before : {"", "b", "Clark", "zzz"}) {
    SCOPED_TRACE(before);
    const std::vector<std::string> after = Moves(before);
    std::vector<std::string> expected(all.begin(), all.end() - static_cast<long>(after.size()));
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Collect([&](auto each) { s().scanBackward(before, each); }), expected);
  }
}

TEST_F(RecordStoreScan, EqualTakesEveryRecordOfTheGivenKeysInOrder) {
  const std::vector<std::string> keys = {"ADAMS", "  adams  ", "nobody", "baker"};
  EXPECT_EQ(Collect([&](auto each) { s().scanEqual(keys, each); }),
            (std::vector<std::string>{"  Adams///", "Adams/OH//", "Adams/TX//", "BAKER/AL//",
                                      "baker/NY//"}));
  EXPECT_TRUE(Collect([&](auto each) { s().scanEqual({}, each); }).empty());
}

TEST_F(RecordStoreScan, TheHandlesPlaceStaysWhereItWas) {
  s().seekGreaterOrEqual("Clark");
  Collect([&](auto each) { s().scan("", each); });
  Collect([&](auto each) { s().scanBackward("zzz", each); });
  EXPECT_EQ(Current(s()), "Clark///");
  s().moveNext();
  EXPECT_EQ(Current(s()), "Dunn///");
}

// The walk is one read transaction: the records of one state of the file.
// A writer's commit waits for it (in the rollback journal's mode a reader
// holds the file until its transaction ends), and succeeds once it is over.
TEST_F(RecordStoreScan, TheWalkReadsOneStateOfTheFile) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  int during = SQLITE_OK;
  const std::vector<std::string> walked = Collect([&](auto each) {
    s().scan("", [&](std::span<const char> r) {
      if (during == SQLITE_OK)
        during = sqlite3_exec(other, "UPDATE Sample SET Note='changed'", nullptr, nullptr, nullptr);
      return each(r);
    });
  });
  EXPECT_EQ(during, SQLITE_BUSY);
  EXPECT_EQ(walked, Moves(""));
  EXPECT_EQ(sqlite3_exec(other, "UPDATE Sample SET Note='changed'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
}

TEST_F(RecordStoreScan, NoIndexCurrentOrARecordGone) {
  RecordStore fresh(file_, "Sample", SampleColumns());
  try {
    fresh.scan("", [](std::span<const char>) { return true; });
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrIndexNotFound);
  }
  // Removed behind the open handle's back: the walk hands over what comes
  // before the key left without its record, then stops with 85.
  ExecSql(file_, "DELETE FROM Sample WHERE Name='Clark'");
  std::vector<std::string> before;
  try {
    s().scan("", [&](std::span<const char> r) {
      before.push_back(Described(r));
      return true;
    });
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrNoCurrentRecord);
  }
  EXPECT_EQ(before.size(), 5u);
}

}  // namespace
}  // namespace quorvex::testing
