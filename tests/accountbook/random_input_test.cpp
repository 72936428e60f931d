// Whatever a user types or clicks, the program neither crashes nor hangs, and
// the book it leaves behind is a sound database holding whole accounts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

#include "accountbook/editing_session.h"
#include "support/test_files.h"

namespace quorvex::testing {
namespace {

// One random step of a user: mostly keys that mean something on the main
// form, some plain typing, now and then a click anywhere on the screen.
void RandomStep(std::mt19937& rng, HeadlessBackend& script) {
  static const int kKeys[] = {key::kEnter, key::kTab,    key::kUp,       key::kDown,
                              key::kLeft,  key::kRight,  key::kPageUp,   key::kPageDown,
                              key::kHome,  key::kEnd,    key::kBackspace, key::kDelete,
                              key::kF1,    key::kF10,    key::kInsert};
  static const char kAccess[] = "RUTPNFCLIEODHBAM135";
  static const char kTyped[] = "0123456789012345678901234567890123456789-/.$#% abcXYZ";
  std::uniform_int_distribution<int> kind(0, 99);
  const int k = kind(rng);
  if (k < 40) {
    script.keyPress(0);  // a lone character event first, as some terminals send
    const char c = kTyped[std::uniform_int_distribution<std::size_t>(0, sizeof kTyped - 2)(rng)];
    script.type(std::string(1, c));
  } else if (k < 75) {
    const int code = kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(rng)];
    const int mods[] = {0, 0, 0, shift::kShift, shift::kCtrl};
    script.key(code, mods[std::uniform_int_distribution<int>(0, 4)(rng)],
               code == key::kEnter ? '\r' : code == key::kTab ? '\t' : 0);
  } else if (k < 90) {
    const char letter = kAccess[std::uniform_int_distribution<std::size_t>(0, sizeof kAccess - 2)(rng)];
    script.key(letter, shift::kAlt);
  } else if (k < 97) {
    script.click(std::uniform_int_distribution<int>(0, 79)(rng),
                 std::uniform_int_distribution<int>(0, 24)(rng));
  } else if (k < 99) {
    const char ctrl[] = "PFSCM";
    script.key(ctrl[std::uniform_int_distribution<int>(0, 4)(rng)], shift::kCtrl);
  } else {
    script.key(key::kEscape);
  }
}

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

TEST(RandomInput, NeverCrashesNeverHangsAndLeavesASoundBook) {
  // Some runs end early through the exit sequence (Esc or Alt+E, then
  // Enter on OK), so there are many of them.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Account second = WorkedExample("Second Account");
    second.DebtorName = "Debtor Two";
    Session s({WorkedExample(), second});
    // Printing goes to a file of the test's own, and typed file names land in
    // the test's folder, never in the build tree.
    EnvSetting lpt1("QUORVEX_LPT1", (s.dir() / "lpt1.txt").string());
    CurrentDirectory here(s.dir());
    std::mt19937 rng(seed);
    for (int step = 0; step < 600; ++step) RandomStep(rng, s.script());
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
}

}  // namespace
}  // namespace quorvex::testing
