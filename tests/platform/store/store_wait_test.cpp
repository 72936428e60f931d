// A write that meets another connection's write: it waits, tells its
// caller once the wait passes a second, and either goes through when the
// other ends or fails with 70 when it does not, the record as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using store::RecordStore;
using testing::SampleColumns;
using testing::SampleRecord;

TEST(StoreWait, AWriteWaitsForAnotherAndSaysSoAfterASecond) {
  struct Case {
    const char* name;
    int otherHoldsMs;  // how long the other write holds the book
    bool stored;
  };
  const std::vector<Case> cases = {
      {"the other write ends after 1.3 s", 1300, true},
      {"the other write does not end", 60000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string file = (dir / "book.db").string();
    testing::MakeSampleFile(file, {SampleRecord("Adams")});
    RecordStore s(file, "Sample", SampleColumns());
    s.setCurrentIndex("ByName");
    s.moveFirst();
    int notices = 0;
    s.setWaitNotice([&] { ++notices; });

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread ender;
    if (c.stored)
      ender = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.otherHoldsMs));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
      });
    int code = 0;
    try {
      s.update(SampleRecord("Adams", "NY"));
    } catch (const RuntimeError& e) {
      code = e.code();
    }
    if (ender.joinable()) ender.join();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(code, c.stored ? 0 : kErrPermissionDenied);
    EXPECT_EQ(testing::QueryText(file, "SELECT State FROM Sample"), c.stored ? "NY" : "");
  }
}

}  // namespace
}  // namespace quorvex
