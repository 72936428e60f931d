// Whatever a user types or clicks, the program neither crashes nor hangs, and
// the book it leaves behind is a sound database holding whole accounts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "accountbook/editing_session.h"
#include "platform/headless/random_user.h"
#include "support/test_files.h"

namespace quorvex::testing {
namespace {

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

// One test per seed, so that the runs share out over the cores.
class RandomInput : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomInput, NeverCrashesNeverHangsAndLeavesASoundBook) {
  const unsigned seed = GetParam();
  Account second = WorkedExample("Second Account");
  second.DebtorName = "Debtor Two";
  Session s({WorkedExample(), second});
  // Printing goes to a file of the test's own, and typed file names land in
  // the test's folder, never in the build tree.
  EnvSetting lpt1("QUORVEX_LPT1", (s.dir() / "lpt1.txt").string());
  CurrentDirectory here(s.dir());
  // Each step is drawn when the program waits for input, so that it can
  // aim at what is on the screen then (tools/soak.cpp does the same at length).
  RandomUser::Options options;
  options.neverType = "/";
  RandomUser user(seed, s.p().toolkit, s.script(), s.clock(), options);
  int steps = 0;
  s.script().setFeed([&] {
    if (steps++ < 600) user.step();
  });
  s.run();

  EXPECT_EQ(IntegrityCheck(s.dir() / "QUORVEX.MDB"), "ok");
  auto table = OpenAccountTable(s.dir());
  EXPECT_GE(table->recordCount(), 1);
  AccountRecord record;
  int seen = 0;
  for (table->moveFirst(); !table->endOfTable(); table->moveNext()) {
    table->retrieve(record.bytes());
    ++seen;
  }
  EXPECT_EQ(seen, table->recordCount());
}

// Some runs end early through the exit sequence (Esc or Alt+E, then Enter on
// OK), so there are many of them.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput, ::testing::Range(1u, 41u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace quorvex::testing
