// What an open accepts, what it refuses and when it writes: a refused file
// and its folder are left byte for byte as they were by every kind of open;
// every write an open makes (a recovery, leaving WAL mode, a table made, keys
// rebuilt) comes after the first-write hook, which sees the file as it was;
// a journal or log beside the file is never lost without a copy.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/store/open_support.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"
#include "support/another_commit.h"

namespace quorvex::testing {
namespace {

using store::OpenMode;
using store::RecordStore;

// The four bytes of the damage the stock tools were seen to let through,
// written over the first cell of `object`'s root page by another program's
// commit (see another_commit.h).
void DamageFirstCell(const std::filesystem::path& file, const std::string& object) {
  const int page =
      std::stoi(QueryText(file, "SELECT rootpage FROM sqlite_schema WHERE name='" + object + "'"));
  std::string bytes = ReadBytes(file);
  const std::size_t pageSize =
      (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  const std::size_t start = (static_cast<std::size_t>(page) - 1) * pageSize;
  // The page header's offset of the cell content area (bytes 5 and 6).
  const std::size_t content = (static_cast<unsigned char>(bytes[start + 5]) << 8) |
                              static_cast<unsigned char>(bytes[start + 6]);
  bytes.replace(start + content, 4, std::string("\xff\x13\x77\x00", 4));
  CountAnotherProgramsCommit(bytes);
  WriteBytes(file, bytes);
}

// Switches the file to WAL mode as the stock client does; closed, it
// leaves the header saying so and nothing beside the file.
void MakeWalMode(const std::filesystem::path& file) {
  ExecSql(file, "PRAGMA journal_mode=WAL");
  EXPECT_EQ(ReadBytes(file)[19], 2) << "not a WAL-mode header";
}

// A sample file of a few records, the folder's only file.
struct Book {
  TempDir dir;
  std::filesystem::path file = dir / "book.db";
  Book() {
    MakeSampleFile(file, {SampleRecord("Alice"), SampleRecord("Bob"), SampleRecord("Carol")});
  }
  std::vector<std::string> names() const { return FileNames(dir.path()); }
};

std::vector<std::string> Records(const std::filesystem::path& file) {
  RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadOnly);
  s.setCurrentIndex("ByName");
  return WalkForward(s);
}

struct RefusedCase {
  const char* what;
  std::function<void(const std::filesystem::path&)> spoil;
  std::string note;                     // the refusal's note, "" for 88 alone
  std::vector<std::string> verifySays;  // lines verify() gives (a prefix for damage)
};

TEST(RecordStoreOpen, RefusedFilesStayByteForByteWithNothingBesideThem) {
  const std::vector<RefusedCase> cases = {
      {"a trigger of another program",
       [](const auto& f) {
         ExecSql(f, "CREATE TRIGGER evil AFTER UPDATE ON Sample BEGIN DELETE FROM Sample; END");
       },
       "book.db holds a trigger the program did not make: evil",
       {"a trigger the program did not make: evil"}},
      {"one of the store's trigger names with another body",
       [](const auto& f) {
         ExecSql(f,
                 "DROP TRIGGER QvxSample_update; CREATE TRIGGER QvxSample_update AFTER UPDATE ON "
                 "Sample BEGIN DELETE FROM Sample; END");
       },
       "book.db holds a trigger the program did not make: QvxSample_update",
       {"a trigger the program did not make: QvxSample_update"}},
      {"a view",
       [](const auto& f) { ExecSql(f, "CREATE VIEW names AS SELECT Name FROM Sample"); },
       "book.db holds a view the program did not make: names",
       {"a view the program did not make: names"}},
      {"a table",
       [](const auto& f) { ExecSql(f, "CREATE TABLE notes(x)"); },
       "book.db holds a table the program did not make: notes",
       {"a table the program did not make: notes"}},
      {"a key table's name without its index",
       [](const auto& f) { ExecSql(f, "CREATE TABLE QvxKeys7(x)"); },
       "book.db holds a table the program did not make: QvxKeys7",
       {"a table the program did not make: QvxKeys7"}},
      {"several, one named with a terminal's control sequence",
       [](const auto& f) {
         ExecSql(f,
                 "CREATE TABLE t1(x); CREATE VIEW v AS SELECT 1; CREATE TABLE t2(x);"
                 "CREATE TABLE t3(x); CREATE TABLE \"\x1b[2J\"(x)");
       },
       "book.db holds 5 objects the program did not make: table t1, view v, table t2, table t3 "
       "and 1 more",
       {"a table the program did not make: t1", "a view the program did not make: v",
        "a table the program did not make: t2", "a table the program did not make: t3",
        "a table the program did not make: ?[2J"}},
      {"a damaged page that moves never read",
       [](const auto& f) { DamageFirstCell(f, "QvxKeys1_rid"); },
       "book.db is damaged: ",
       {"SQLite integrity check: "}},
      {"a damaged page under a WAL-mode header",
       [](const auto& f) {
         DamageFirstCell(f, "QvxKeys1_rid");
         MakeWalMode(f);
       },
       "book.db is damaged: ",
       {"SQLite integrity check: "}},
      {"a trigger under a WAL-mode header",
       [](const auto& f) {
         ExecSql(f, "CREATE TRIGGER evil AFTER INSERT ON Sample BEGIN DELETE FROM Sample; END");
         MakeWalMode(f);
       },
       "book.db holds a trigger the program did not make: evil",
       {"a trigger the program did not make: evil"}},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Book book;
    c.spoil(book.file);
    ASSERT_EQ(book.names(), std::vector<std::string>{"book.db"});
    const std::string before = ReadBytes(book.file);
    int hookRuns = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> opens = {
        {"read-write",
         [&] {
           RecordStore(book.file, "Sample", SampleColumns(), OpenMode::kReadWrite, {},
                       [&](const store::FirstWrite&) { ++hookRuns; });
         }},
        {"read-only",
         [&] { RecordStore(book.file, "Sample", SampleColumns(), OpenMode::kReadOnly); }},
    };
    for (const auto& [mode, open] : opens) {
      SCOPED_TRACE(mode);
      const Outcome o = OutcomeOf(open);
      EXPECT_EQ(o.code, kErrDatabaseNeedsRepair);
      EXPECT_EQ(o.note.substr(0, c.note.size()), c.note);
      EXPECT_TRUE(ReadBytes(book.file) == before) << "the file changed";
      EXPECT_EQ(book.names(), std::vector<std::string>{"book.db"});
    }
    EXPECT_EQ(hookRuns, 0);
    // Opened for verify(), which tells what was found.
    {
      RecordStore s(book.file, "Sample", SampleColumns(), OpenMode::kVerify);
      const std::vector<std::string> damage = s.verify().damage;
      ASSERT_GE(damage.size(), c.verifySays.size());
      for (std::size_t i = 0; i < c.verifySays.size(); ++i)
        EXPECT_EQ(damage[i].substr(0, c.verifySays[i].size()), c.verifySays[i]);
    }
    EXPECT_TRUE(ReadBytes(book.file) == before) << "verify changed the file";
    EXPECT_EQ(book.names(), std::vector<std::string>{"book.db"});
  }
}

// The read-only opens name the file in a URI: a folder named with the
// characters a URI gives a meaning of its own still reaches the file.
TEST(RecordStoreOpen, AWalModeFileInAnOddlyNamedFolderIsReadWhole) {
  TempDir top;
  const std::filesystem::path dir = top / "a?b#c%d e&f=g";
  std::filesystem::create_directory(dir);
  const std::filesystem::path file = dir / "book.db";
  MakeSampleFile(file, {SampleRecord("Alice"), SampleRecord("Bob")});
  MakeWalMode(file);
  for (OpenMode mode : {OpenMode::kReadOnly, OpenMode::kVerify}) {
    RecordStore s(file, "Sample", SampleColumns(), mode);
    s.setCurrentIndex("ByName");
    EXPECT_EQ(WalkForward(s), (std::vector<std::string>{"Alice///", "Bob///"}));
  }
  EXPECT_EQ(FileNames(dir), std::vector<std::string>{"book.db"});
}

// SQLite's own statistics and an index of another program run no code and
// hold nothing of their own: the file is opened and verify() finds nothing.
TEST(RecordStoreOpen, StatisticsAndIndexesOfOthersAreAccepted) {
  Book book;
  ExecSql(book.file, "CREATE INDEX byCity ON Sample(City); ANALYZE");
  ASSERT_FALSE(QueryText(book.file, "SELECT count(*) FROM sqlite_stat1").empty());
  RecordStore s(book.file, "Sample", SampleColumns());
  s.setCurrentIndex("ByName");
  EXPECT_EQ(WalkForward(s), (std::vector<std::string>{"Alice///", "Bob///", "Carol///"}));
  EXPECT_TRUE(s.verify().damage.empty());
}

struct WriteCase {
  const char* what;
  std::function<void(const std::filesystem::path&)> change;
  std::string table = "Sample";  // the table the open asks for
  bool writes = true;
};

// Each write an open makes comes after the hook, which sees the file as it
// was and can copy it; a hook that throws keeps the open from writing.
TEST(RecordStoreOpen, AnOpenWritesOnlyAfterTheHook) {
  const std::vector<WriteCase> cases = {
      {"a sound file", [](const auto&) {}, "Sample", false},
      {"rows changed by another program",
       [](const auto& f) { ExecSql(f, "UPDATE Sample SET Name='Zed' WHERE Name='Alice'"); }},
      {"a wrong record count",
       [](const auto& f) { ExecSql(f, "UPDATE QvxTable SET record_count=9"); }},
      {"WAL mode", [](const auto& f) { MakeWalMode(f); }},
      {"every row removed by another program",
       [](const auto& f) { ExecSql(f, "DELETE FROM Sample"); }},
      {"a table to make", [](const auto&) {}, "Second"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    Book book;
    c.change(book.file);
    const std::string before = ReadBytes(book.file);
    const std::vector<std::string> records = Records(book.file);
    int runs = 0;
    bool byOpen = false;
    auto hook = [&](const store::FirstWrite& write) {
      ++runs;
      byOpen = write.byOpen;
      EXPECT_TRUE(ReadBytes(book.file) == before) << "written before the hook";
      write.copyTo(book.dir / "copy.db");
    };
    { RecordStore s(book.file, c.table, SampleColumns(), OpenMode::kReadWrite, {}, hook); }
    EXPECT_EQ(runs, c.writes ? 1 : 0);
    EXPECT_EQ(ReadBytes(book.file) != before, c.writes);
    if (!c.writes) continue;
    EXPECT_TRUE(byOpen);
    EXPECT_EQ(Records(book.dir / "copy.db"), records) << "the copy is not the file as it was";
    EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "copy.db"}));

    // A hook that refuses: the open fails with its error and writes nothing.
    Book again;
    c.change(again.file);
    const std::string untouched = ReadBytes(again.file);
    const Outcome o = OutcomeOf([&] {
      RecordStore(again.file, c.table, SampleColumns(), OpenMode::kReadWrite, {},
                  [](const store::FirstWrite&) { throw RuntimeError(kErrDiskFull); });
    });
    EXPECT_EQ(o.code, kErrDiskFull);
    EXPECT_TRUE(ReadBytes(again.file) == untouched) << "written though the hook refused";
    EXPECT_EQ(again.names(), std::vector<std::string>{"book.db"});
  }
}

std::string Garbage(std::size_t n, unsigned char first) {
  std::string out(n, '\0');
  unsigned v = 12345;
  for (char& c : out) c = static_cast<char>((v = v * 1103515245 + 12345) >> 16);
  out[0] = static_cast<char>(first);
  return out;
}

struct SideCase {
  const char* what;
  std::function<void(const std::filesystem::path&)> leave;  // makes the side file
  std::vector<std::string> sides;                           // its suffixes: "-journal", ...
  std::vector<std::string> after;  // the records once a read-write open recovered
};

// Beside the file, a change SQLite would recover: a reader refuses it and
// touches nothing; a writer's hook gets a raw copy of the file and of its
// journal or log before SQLite recovers, then the recovery is made.
TEST(RecordStoreOpen, UnfinishedChangesAreCopiedRawBeforeTheRecovery) {
  const std::vector<std::string> sound = {"Alice///", "Bob///", "Carol///"};
  const std::vector<SideCase> cases = {
      {"a writer killed in its change",
       [](const auto& f) {
         CrashInTheMiddle(f, "PRAGMA cache_size=1; BEGIN; UPDATE Sample SET Note='changed'");
       },
       {"-journal"},
       sound},
      {"a journal of random bytes",
       [](const auto& f) { WriteBytes(f.string() + "-journal", Garbage(3000, 0xd9)); },
       {"-journal"},
       sound},
      {"a WAL writer killed after its commit",
       [](const auto& f) {
         CrashInTheMiddle(f, "PRAGMA journal_mode=WAL; UPDATE Sample SET Note='kept'");
       },
       {"-shm", "-wal"},
       {"Alice///kept", "Bob///kept", "Carol///kept"}},
      {"a log of random bytes beside a rollback-mode file",
       [](const auto& f) { WriteBytes(f.string() + "-wal", Garbage(5000, 0x37)); },
       {"-wal"},
       sound},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.what);
    Book book;
    c.leave(book.file);
    std::vector<std::string> listing = {"book.db"};
    for (const std::string& side : c.sides) listing.push_back("book.db" + side);
    ASSERT_EQ(book.names(), listing);
    std::map<std::string, std::string> before;
    for (const std::string& name : listing) before[name] = ReadBytes(book.dir / name);

    for (OpenMode mode : {OpenMode::kReadOnly, OpenMode::kVerify}) {
      const Outcome o = OutcomeOf([&] { RecordStore(book.file, "Sample", SampleColumns(), mode); });
      EXPECT_TRUE(o.unfinished) << "code " << o.code;
      EXPECT_EQ(book.names(), listing);
      for (const auto& [name, bytes] : before)
        EXPECT_TRUE(ReadBytes(book.dir / name) == bytes) << name << " changed";
    }

    int runs = 0;
    auto hook = [&](const store::FirstWrite& write) {
      ++runs;
      EXPECT_TRUE(write.byOpen);
      for (const auto& [name, bytes] : before)
        EXPECT_TRUE(ReadBytes(book.dir / name) == bytes) << name << " changed before the hook";
      write.copyTo(book.dir / "copy.db");
    };
    {
      RecordStore s(book.file, "Sample", SampleColumns(), OpenMode::kReadWrite, {}, hook);
      s.setCurrentIndex("ByName");
      EXPECT_EQ(WalkForward(s), c.after);
    }
    EXPECT_EQ(runs, 1);
    // The copy is the file and its journal or log byte for byte (SQLite's
    // index of a log, -shm, is no part of the change and is not copied).
    std::vector<std::string> expected = {"book.db", "copy.db"};
    EXPECT_TRUE(ReadBytes(book.dir / "copy.db") == before["book.db"]);
    for (const std::string& side : c.sides) {
      if (side == "-shm") continue;
      expected.push_back("copy.db" + side);
      EXPECT_TRUE(ReadBytes(book.dir / ("copy.db" + side)) == before["book.db" + side]) << side;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(book.names(), expected);
    EXPECT_TRUE(RecordStore(book.file, "Sample", SampleColumns(), OpenMode::kVerify)
                    .verify()
                    .damage.empty());
  }
}

// A journal whose header is cleared (as SQLite's PERSIST mode leaves it)
// holds no change: readers read, the open writes nothing; the first write,
// which deletes it, comes after a copy that holds it.
TEST(RecordStoreOpen, AJournalThatIsNotHotIsCopiedBeforeTheWriteThatDeletesIt) {
  Book book;
  const std::string journal = Garbage(2048, 0);
  WriteBytes(book.dir / "book.db-journal", journal);
  const std::string before = ReadBytes(book.file);
  EXPECT_EQ(Records(book.file), (std::vector<std::string>{"Alice///", "Bob///", "Carol///"}));
  int runs = 0;
  std::optional<RecordStore> s;
  s.emplace(book.file, "Sample", SampleColumns(), OpenMode::kReadWrite, std::vector<std::string>{},
            [&](const store::FirstWrite& write) {
              ++runs;
              EXPECT_FALSE(write.byOpen);
              write.copyTo(book.dir / "copy.db");
            });
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(ReadBytes(book.file) == before);
  EXPECT_EQ(ReadBytes(book.dir / "book.db-journal"), journal);
  s->insert(SampleRecord("Dave"));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ReadBytes(book.dir / "copy.db") == before);
  EXPECT_EQ(ReadBytes(book.dir / "copy.db-journal"), journal);
  // While the writer is open its log (WAL mode) stands beside the book.
  EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "book.db-shm", "book.db-wal",
                                                    "copy.db", "copy.db-journal"}));
  s.reset();
  EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "copy.db", "copy.db-journal"}));
}

// The recovery is tried first: a file that would be refused once its
// change is rolled back is refused with the change and its journal as they
// were, and no copy made.
TEST(RecordStoreOpen, ARecoveryWhoseResultIsRefusedIsNotMade) {
  Book book;
  ExecSql(book.file, "CREATE TRIGGER evil AFTER UPDATE ON Sample BEGIN DELETE FROM Sample; END");
  CrashInTheMiddle(book.file,
                   "PRAGMA cache_size=1; BEGIN; DROP TRIGGER evil; UPDATE Sample SET Note='x'");
  ASSERT_EQ(book.names(), (std::vector<std::string>{"book.db", "book.db-journal"}));
  const std::string file = ReadBytes(book.file), journal = ReadBytes(book.dir / "book.db-journal");
  int runs = 0;
  const Outcome o = OutcomeOf([&] {
    RecordStore(book.file, "Sample", SampleColumns(), OpenMode::kReadWrite, {},
                [&](const store::FirstWrite&) { ++runs; });
  });
  EXPECT_EQ(o.code, kErrDatabaseNeedsRepair);
  EXPECT_EQ(o.note, "book.db holds a trigger the program did not make: evil");
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(ReadBytes(book.file) == file);
  EXPECT_TRUE(ReadBytes(book.dir / "book.db-journal") == journal);
  EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "book.db-journal"}));
}

// No room for the trial of the recovery (a file size limit stands in for
// a full temporary folder): the open says so, and the book and its journal
// stay as they were.
TEST(RecordStoreOpen, ARecoveryThatCannotBeTriedFirstIsNotMade) {
  Book book;
  CrashInTheMiddle(book.file, "PRAGMA cache_size=1; BEGIN; UPDATE Sample SET Note='x'");
  const std::string file = ReadBytes(book.file), journal = ReadBytes(book.dir / "book.db-journal");
  const int result = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    const Outcome o = OutcomeOf([&] { RecordStore(book.file, "Sample", SampleColumns()); });
    if (o.code != kErrDiskFull) return 91;
    if (o.note !=
        "book.db holds an unfinished change, which could not be tried out first in the "
        "temporary folder")
      return 92;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(ReadBytes(book.file) == file);
  EXPECT_TRUE(ReadBytes(book.dir / "book.db-journal") == journal);
  EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "book.db-journal"}));
}

// A copy is never put where a journal or log of the same name would be
// taken for its own.
TEST(RecordStoreOpen, ACopyIsNotMadeBesideAJournalOfItsName) {
  Book book;
  WriteBytes(book.dir / "copy.db-journal", "an old journal");
  RecordStore s(book.file, "Sample", SampleColumns(), OpenMode::kReadOnly);
  EXPECT_EQ(OutcomeOf([&] { s.backupTo(book.dir / "copy.db"); }).code, kErrFileAlreadyExists);
  EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "copy.db-journal"}));
}

}  // namespace
}  // namespace quorvex::testing
