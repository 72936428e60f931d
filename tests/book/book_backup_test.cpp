// The names of the backups: made from the local time, and the one pattern
// that the keeping of copies ever removes.
#include "book/book_backup.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

// 5 January 2026, 09:30:00.
LocalSeconds Morning() {
  return std::chrono::local_days{std::chrono::year{2026} / 1 / 5} + 9h + 30min;
}

TEST(BookBackupTest, NamesFollowTheLocalTimeAndOnlyThePatternIsABackup) {
  EXPECT_EQ(BackupFileName(Morning() + 5s), "QUORVEX.MDB.20260105-093005.bak");
  EXPECT_EQ(BackupFileName(std::chrono::local_days{std::chrono::year{1999} / 12 / 31} + 23h +
                           59min + 59s),
            "QUORVEX.MDB.19991231-235959.bak");
  for (const char* name : {"QUORVEX.MDB.20260105-093005.bak", "QUORVEX.MDB.00000000-000000.bak"})
    EXPECT_TRUE(IsBackupFileName(name)) << name;
  for (const char* name : {"QUORVEX.MDB", "QUORVEX.MDB.20260105-093005.bak.txt",
                           "QUORVEX.MDB.20260105-93005.bak", "quorvex.mdb.20260105-093005.bak",
                           "QUORVEX.MDB.2026010X-093005.bak", "QUORVEX.MDB.20260105_093005.bak",
                           "QUORVEX.MDB.20260105-093005.BAK", "QUORVEX.MDB.XXXXXX", "notes.bak"})
    EXPECT_FALSE(IsBackupFileName(name)) << name;
}

}  // namespace
}  // namespace quorvex::testing
