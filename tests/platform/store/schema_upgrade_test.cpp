// The versions of a file's layout: a file of the latest version opens as
// always; an older one is brought up to date by a read-write open, after the
// first-write hook, in one transaction that a failure rolls back whole; a
// newer one is refused untouched, and so is an older one by a reader.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/store/open_support.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/schema_upgrade.h"
#include "platform/store/store_test_support.h"

namespace quorvex::testing {
namespace {

using store::OpenMode;
using store::RecordStore;
using store::SchemaUpgrades;
using store::UpgradeConnection;

using StepBody = std::function<void(const UpgradeConnection&)>;

// Upgrade steps that tell `log` when they run ("step 1" for the one from
// version 1), then do `bodies` in turn.
SchemaUpgrades Steps(std::vector<std::string>& log, const std::vector<StepBody>& bodies) {
  SchemaUpgrades table;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const std::int32_t from = static_cast<std::int32_t>(i) + 1;
    table.push_back({from, [&log, from, body = bodies[i]](const UpgradeConnection& c) {
                       log.push_back("step " + std::to_string(from));
                       body(c);
                     }});
  }
  return table;
}

// What the test steps write: every note, then one more record.
const StepBody kNoteEveryRecord = [](const UpgradeConnection& c) {
  c.exec("UPDATE " + c.table() + " SET Note='upgraded'");
};
const StepBody kAddDora = [](const UpgradeConnection& c) {
  c.exec("INSERT INTO " + c.table() + "(Name, State, City, Note) VALUES('Dora', '', '', 'new')");
};

// A sample file of three records, the folder's only file, and what its hook
// and steps did, in order.
struct Book {
  TempDir dir;
  std::filesystem::path file = dir / "book.db";
  std::vector<std::string> log;
  // At version 1, the layout every test table here upgrades from.
  Book() {
    MakeSampleFile(file, {SampleRecord("Carol"), SampleRecord("Alice"), SampleRecord("Bob")}, {});
  }
  std::vector<std::string> names() const { return FileNames(dir.path()); }
  std::string version() const { return QueryText(file, "PRAGMA user_version"); }
  // A hook that logs, checks that nothing was written before it and copies
  // the file as the program's backup does.
  store::FirstWriteHook hook() {
    return [this, before = ReadBytes(file)](const store::FirstWrite& write) {
      log.push_back("hook");
      EXPECT_TRUE(ReadBytes(file) == before) << "written before the hook";
      write.copyTo(dir / "copy.db");
    };
  }
  // A read-write open with `upgrades`.
  void open(const SchemaUpgrades& upgrades) {
    RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadWrite, {"ByName"}, hook(),
                  upgrades);
  }
};

// The records in name order, read with `upgrades`.
std::vector<std::string> Records(const std::filesystem::path& file,
                                 const SchemaUpgrades& upgrades) {
  RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadOnly, {}, {}, upgrades);
  s.setCurrentIndex("ByName");
  return WalkForward(s);
}

const std::vector<std::string> kAsMade = {"Alice///", "Bob///", "Carol///"};

TEST(SchemaUpgrade, ABookOfTheLatestVersionOpensUnchanged) {
  std::vector<std::string> log;
  const std::vector<std::pair<const char*, SchemaUpgrades>> tables = {
      {"the program's table", store::ShippedUpgrades()},
      {"a table whose steps the book already had", Steps(log, {kNoteEveryRecord})},
  };
  for (const auto& [what, upgrades] : tables) {
    SCOPED_TRACE(what);
    Book book;
    if (!upgrades.empty()) ExecSql(book.file, "PRAGMA user_version=2");
    const std::string before = ReadBytes(book.file);
    book.open(upgrades);
    EXPECT_TRUE(book.log.empty()) << "the hook ran";
    EXPECT_TRUE(log.empty()) << "a step ran";
    EXPECT_TRUE(ReadBytes(book.file) == before);
    EXPECT_EQ(book.names(), std::vector<std::string>{"book.db"});
    EXPECT_EQ(Records(book.file, upgrades), kAsMade);
  }
}

struct UpgradeCase {
  const char* what;
  int bookVersion;
  std::vector<StepBody> steps;
  std::vector<std::string> log;  // the hook and the steps, in order
  std::vector<std::string> records;
};

TEST(SchemaUpgrade, StepsRunAfterTheHookAndLeaveTheLatestVersion) {
  const std::vector<std::string> noted = {"Alice///upgraded", "Bob///upgraded", "Carol///upgraded"};
  const std::vector<UpgradeCase> cases = {
      {"1 to 2", 1, {kNoteEveryRecord}, {"hook", "step 1"}, noted},
      {"1 to 3, two steps",
       1,
       {kNoteEveryRecord, kAddDora},
       {"hook", "step 1", "step 2"},
       {"Alice///upgraded", "Bob///upgraded", "Carol///upgraded", "Dora///new"}},
      {"2 to 3: the steps from the book's version on",
       2,
       {kNoteEveryRecord, kAddDora},
       {"hook", "step 2"},
       {"Alice///", "Bob///", "Carol///", "Dora///new"}},
  };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Book book;
    ExecSql(book.file, "PRAGMA user_version=" + std::to_string(c.bookVersion));
    const SchemaUpgrades upgrades = Steps(book.log, c.steps);
    const std::string latest = std::to_string(1 + c.steps.size());
    book.open(upgrades);
    EXPECT_EQ(book.log, c.log);
    EXPECT_EQ(book.version(), latest);
    EXPECT_EQ(Records(book.file, upgrades), c.records);
    // The hook's copy is the book as it was.
    EXPECT_EQ(QueryText(book.dir / "copy.db", "PRAGMA user_version"),
              std::to_string(c.bookVersion));
    EXPECT_EQ(QueryText(book.dir / "copy.db", "SELECT count(*) FROM Sample"), "3");
    EXPECT_TRUE(
        RecordStore(book.file, "Sample", SampleColumns(), OpenMode::kVerify, {}, {}, upgrades)
            .verify()
            .damage.empty());

    // Brought up to date once: the next open writes nothing.
    book.log.clear();
    const std::string upgraded = ReadBytes(book.file);
    book.open(upgrades);
    EXPECT_TRUE(book.log.empty());
    EXPECT_TRUE(ReadBytes(book.file) == upgraded);
    EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "copy.db"}));
  }
}

struct FailingCase {
  const char* what;
  StepBody second;
  int code;
  std::string note;  // the refusal's note, "" for none
};

TEST(SchemaUpgrade, AFailingStepLeavesTheBookByteForByte) {
  const std::vector<FailingCase> cases = {
      {"SQL that SQLite refuses",
       [](const UpgradeConnection& c) { c.exec("UPDATE NoSuchTable SET Name='x'"); },
       kErrDatabaseNeedsRepair, ""},
      {"a step that raises", [](const UpgradeConnection&) { throw RuntimeError(kErrDiskFull); },
       kErrDiskFull, ""},
      {"a result the open refuses: a table it did not make",
       [](const UpgradeConnection& c) { c.exec("CREATE TABLE Stray(x)"); }, kErrDatabaseNeedsRepair,
       "book.db holds a table the program did not make: Stray"},
      {"a result the open refuses: another layout",
       [](const UpgradeConnection& c) { c.exec("ALTER TABLE Sample ADD COLUMN Extra TEXT"); },
       kErrDatabaseNeedsRepair, ""},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.what);
    Book book;
    const std::string before = ReadBytes(book.file);
    const SchemaUpgrades upgrades = Steps(book.log, {kNoteEveryRecord, c.second});
    const Outcome o = OutcomeOf([&] { book.open(upgrades); });
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.note, c.note);
    EXPECT_EQ(book.log, (std::vector<std::string>{"hook", "step 1", "step 2"}));
    EXPECT_TRUE(ReadBytes(book.file) == before) << "the book changed";
    EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "copy.db"}));
    EXPECT_EQ(Records(book.file, {}), kAsMade);
  }
}

TEST(SchemaUpgrade, ANewerBookIsRefusedUntouchedByEveryOpen) {
  std::vector<std::string> log;
  struct NewerCase {
    int bookVersion;
    SchemaUpgrades upgrades;
    std::string note;
  };
  const std::vector<NewerCase> cases = {
      {3, store::ShippedUpgrades(),
       "book.db was written by a newer version of the program (book version 3; this one reads "
       "up to 2)"},
      {5, Steps(log, {kNoteEveryRecord, kAddDora}),
       "book.db was written by a newer version of the program (book version 5; this one reads "
       "up to 3)"},
  };
  for (const NewerCase& c : cases) {
    for (OpenMode mode : {OpenMode::kReadWrite, OpenMode::kReadOnly, OpenMode::kVerify}) {
      SCOPED_TRACE(c.bookVersion);
      SCOPED_TRACE(static_cast<int>(mode));
      Book book;
      ExecSql(book.file, "PRAGMA user_version=" + std::to_string(c.bookVersion));
      const std::string before = ReadBytes(book.file);
      const Outcome o = OutcomeOf([&] {
        RecordStore(book.file, "Sample", SampleColumns(), mode, {}, book.hook(), c.upgrades);
      });
      EXPECT_EQ(o.code, kErrDatabaseNeedsRepair);
      EXPECT_EQ(o.note, c.note);
      EXPECT_TRUE(book.log.empty());
      EXPECT_TRUE(log.empty());
      EXPECT_TRUE(ReadBytes(book.file) == before);
      EXPECT_EQ(book.names(), std::vector<std::string>{"book.db"});
    }
  }
}

// The header says one version, the log beside it another: the version the
// file holds once recovered is the one that counts.
TEST(SchemaUpgrade, ANewerVersionWaitingInALogIsRefusedWithTheLog) {
  Book book;
  CrashInTheMiddle(book.file, "PRAGMA journal_mode=WAL; PRAGMA user_version=4");
  ASSERT_EQ(QueryText(book.file, "PRAGMA user_version"), "4");
  ASSERT_EQ(book.names(), (std::vector<std::string>{"book.db", "book.db-shm", "book.db-wal"}));
  const std::string before = ReadBytes(book.file), log = ReadBytes(book.dir / "book.db-wal");
  const Outcome o = OutcomeOf([&] { book.open(store::ShippedUpgrades()); });
  EXPECT_EQ(o.code, kErrDatabaseNeedsRepair);
  EXPECT_EQ(o.note,
            "book.db was written by a newer version of the program (book version 4; this one "
            "reads up to 2)");
  EXPECT_TRUE(book.log.empty());
  EXPECT_TRUE(ReadBytes(book.file) == before);
  EXPECT_TRUE(ReadBytes(book.dir / "book.db-wal") == log);
}

TEST(SchemaUpgrade, AReaderRefusesABookThatNeedsAnUpgradeAndLeavesIt) {
  Book book;
  const SchemaUpgrades upgrades = Steps(book.log, {kNoteEveryRecord});
  const std::string before = ReadBytes(book.file);
  for (OpenMode mode : {OpenMode::kReadOnly, OpenMode::kVerify}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const Outcome o = OutcomeOf(
        [&] { RecordStore(book.file, "Sample", SampleColumns(), mode, {}, {}, upgrades); });
    EXPECT_EQ(o.code, kErrDatabaseNeedsRepair);
    EXPECT_EQ(o.note,
              "book.db was written by an older version of the program (book version 1; this one "
              "reads 2): open it in the program once to bring it up to date");
    EXPECT_TRUE(book.log.empty());
    EXPECT_TRUE(ReadBytes(book.file) == before);
    EXPECT_EQ(book.names(), std::vector<std::string>{"book.db"});
  }
  // Once the program opened it, readers read it.
  book.open(upgrades);
  EXPECT_EQ(Records(book.file, upgrades),
            (std::vector<std::string>{"Alice///upgraded", "Bob///upgraded", "Carol///upgraded"}));
}

// An unfinished change and an upgrade: the recovery and the steps are tried
// together on a private copy first, so a step that fails leaves the book,
// its journal and the hook alone.
TEST(SchemaUpgrade, ABookThatWaitsForARecoveryHasTheStepsTriedFirst) {
  const std::string interrupted = "PRAGMA cache_size=1; BEGIN; UPDATE Sample SET Note='lost'";
  {
    Book book;
    CrashInTheMiddle(book.file, interrupted);
    ASSERT_EQ(book.names(), (std::vector<std::string>{"book.db", "book.db-journal"}));
    const SchemaUpgrades upgrades = Steps(book.log, {kNoteEveryRecord});
    book.open(upgrades);
    // The trial on the copy, then the hook, then the step on the book.
    EXPECT_EQ(book.log, (std::vector<std::string>{"step 1", "hook", "step 1"}));
    EXPECT_EQ(book.version(), "2");
    EXPECT_EQ(Records(book.file, upgrades),
              (std::vector<std::string>{"Alice///upgraded", "Bob///upgraded", "Carol///upgraded"}));
  }
  Book book;
  CrashInTheMiddle(book.file, interrupted);
  const std::string before = ReadBytes(book.file),
                    journal = ReadBytes(book.dir / "book.db-journal");
  const SchemaUpgrades upgrades = Steps(
      book.log, {[](const UpgradeConnection&) { throw RuntimeError(kErrDeviceIO, "refused"); }});
  EXPECT_EQ(OutcomeOf([&] { book.open(upgrades); }).code, kErrDeviceIO);
  EXPECT_EQ(book.log, std::vector<std::string>{"step 1"});
  EXPECT_TRUE(ReadBytes(book.file) == before);
  EXPECT_TRUE(ReadBytes(book.dir / "book.db-journal") == journal);
  EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "book.db-journal"}));
}

TEST(SchemaUpgrade, ANewBookIsMadeAtTheLatestVersionWithoutTheHook) {
  TempDir dir;
  const std::filesystem::path file = dir / "new.db";
  std::vector<std::string> log;
  const SchemaUpgrades upgrades = Steps(log, {kNoteEveryRecord, kAddDora});
  int hookRuns = 0;
  {
    RecordStore s(
        file, "Sample", SampleColumns(), OpenMode::kReadWrite, {},
        [&](const store::FirstWrite&) { ++hookRuns; }, upgrades);
    EXPECT_EQ(WalkForward(s), std::vector<std::string>{"Dora///new"});
  }
  EXPECT_EQ(hookRuns, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"step 1", "step 2"}));
  EXPECT_EQ(QueryText(file, "PRAGMA user_version"), "3");
  // Nothing is left for the next open to write.
  const std::string made = ReadBytes(file);
  log.clear();
  { RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadWrite, {}, {}, upgrades); }
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(ReadBytes(file) == made);
}

TEST(SchemaUpgrade, AnUpgradeTableOutOfStepIsAWrongCall) {
  const StepBody nothing = [](const UpgradeConnection&) {};
  const std::vector<std::pair<const char*, SchemaUpgrades>> tables = {
      {"the first step not from version 1", {{2, nothing}}},
      {"a version skipped", {{1, nothing}, {3, nothing}}},
      {"a step without a function", {{1, nullptr}}},
  };
  for (const auto& [what, table] : tables) {
    SCOPED_TRACE(what);
    // A name of its own: clang before 16 captures no structured binding.
    const SchemaUpgrades& upgrades = table;
    Book book;
    const std::string before = ReadBytes(book.file);
    for (OpenMode mode : {OpenMode::kReadWrite, OpenMode::kReadOnly})
      EXPECT_EQ(OutcomeOf([&] {
                  RecordStore(book.file, "Sample", SampleColumns(), mode, {}, {}, upgrades);
                }).code,
                kErrIllegalFunctionCall);
    EXPECT_EQ(OutcomeOf([&] {
                RecordStore::Create(book.dir / "new.db", "Sample", SampleColumns(), nullptr,
                                    upgrades);
              }).code,
              kErrIllegalFunctionCall);
    EXPECT_TRUE(ReadBytes(book.file) == before);
    EXPECT_EQ(book.names(), std::vector<std::string>{"book.db"});
  }
}

}  // namespace
}  // namespace quorvex::testing
