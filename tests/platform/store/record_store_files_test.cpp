// The store against bad files and a hostile disk: damaged, empty, foreign and
// newer files, no write permission, a full disk, failed and killed creation.
// Each must give its error code and leave the file exactly as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <csignal>
#include <random>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using store::RecordStore;
using testing::RunUnprivileged;
using testing::SampleColumns;
using testing::SampleRecord;
using testing::SharedTempDir;
using testing::UnprivilegedRunFailure;

// Opens the file and reads every record, as a user paging through the book
// would: the error code met on the way, 0 when none.
int OpenAndReadAll(const std::string& file) {
  // Damage may surface at the open, at the index switch or only when some page is read, so every
  // step sits in one try block. Walking both ways follows the index from either end. An exception
  // of another type is not caught and fails the calling test.
  try {
    RecordStore s(file, "Sample", SampleColumns());
    s.setCurrentIndex("ByName");
    testing::WalkForward(s);
    testing::WalkBackward(s);
    s.recordCount();
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

// Multiplying by the prime 7919 modulo n gives each record a different name in scattered order, as
// long as n is not a multiple of 7919. With n = 400 the first names are Name0, Name319 and
// Name238, so inserts do not arrive sorted.
std::vector<std::string> ManyRecords(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i)
    out.push_back(SampleRecord("Name" + std::to_string(i * 7919 % n), "ST", "City",
                               "note " + std::to_string(i)));
  return out;
}

// SQLite keeps its page size big-endian at bytes 16 and 17 of the header: 0x10 0x00 gives 4096.
// The casts stop a signed char from spreading its sign into the result. The string must hold at
// least 18 bytes.
std::uint32_t PageSize(const std::string& bytes) {
  return (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
}

// The root page number of a table or index, read with plain SQLite.
int RootPage(const std::string& file, const std::string& name) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name=?1", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  // SQLite numbers pages from 1, so 0 can only mean that no such name was found.
  int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return page;
}

// A fixed seed gives the same bytes on every run, so a failing case can be repeated.
std::string Garbage(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen());
  return out;
}

// The damage function gets the path as well as the bytes because some cases look up a root page,
// which works only while the good file is still on disk.
struct DamageCase {
  const char* name;
  // Turns a good file's bytes into the damaged file's bytes.
  std::function<std::string(const std::string& good, const std::string& file)> damage;
};

TEST(RecordStoreFiles, DamagedOrForeignFilesNeedRepairAndStayAsTheyWere) {
  const std::vector<DamageCase> cases = {
      {"empty file", [](const std::string&, const std::string&) { return std::string(); }},
      {"text file",
       [](const std::string&, const std::string&) {
         std::string t;
         for (int i = 0; i < 200; ++i) t += "Adams, Ohio, Akron: 100.00 paid\n";
         return t;
       }},
      {"garbage", [](const std::string&, const std::string&) { return Garbage(16384, 1); }},
      {"garbage after a database header",
       [](const std::string& good, const std::string&) {
         // The first 16 bytes are SQLite's format string, so the file still announces itself as a
         // database while all the rest is noise.
         return good.substr(0, 16) + Garbage(good.size() - 16, 2);
       }},
      {"truncated database",
       [](const std::string& good, const std::string&) { return good.substr(0, good.size() / 2); }},
      {"short header",
       [](const std::string& good, const std::string&) { return good.substr(0, 60); }},
      {"corrupted table page",
       [](const std::string& good, const std::string& file) {
         std::string bad = good;
         std::size_t page = static_cast<std::size_t>(RootPage(file, "Sample"));
         std::size_t size = PageSize(good);
         // Pages count from 1, so page 3 of 4096 bytes starts at byte 8192. Replacing exactly one
         // page's length keeps the file size and every other page intact.
         bad.replace((page - 1) * size, size, Garbage(size, 3));
         return bad;
       }},
      {"corrupted index page",
       [](const std::string& good, const std::string& file) {
         std::string bad = good;
         std::size_t page = static_cast<std::size_t>(RootPage(file, "QvxKeys1"));
         std::size_t size = PageSize(good);
         // The page's first 8 bytes stay, so its type and cell count still look right; the damage
         // falls on what follows them.
         bad.replace((page - 1) * size + 8, 64, Garbage(64, 4));
         return bad;
       }},
      {"another application's id",
       [](const std::string& good, const std::string&) {
         std::string bad = good;
         // Bytes 68 to 71 of the SQLite header hold the application id; changing one is enough to
         // make the file foreign though its data is intact.
         bad[68] = 'X';
         return bad;
       }},
      {"a newer version of the file",
       [](const std::string& good, const std::string&) {
         std::string bad = good;
         // The header's user version is big-endian in bytes 60 to 63, so byte 63 is its lowest.
         bad[63] = 3;
         return bad;
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string file = (dir / "book.db").string();
    testing::MakeSampleFile(file, ManyRecords(400));
    const std::string good = testing::ReadBytes(file);
    ASSERT_GT(good.size(), 4 * PageSize(good));
    // The undamaged file must read through without error, or the error expected below would prove
    // nothing about the damage.
    ASSERT_EQ(OpenAndReadAll(file), 0);
    const std::string bad = c.damage(good, file);
    testing::WriteBytes(file, bad);

    EXPECT_EQ(OpenAndReadAll(file), kErrDatabaseNeedsRepair);
    EXPECT_EQ(testing::ReadBytes(file), bad);
    // A journal or log left beside the book would show up in this listing.
    EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"book.db"});
  }
}

TEST(RecordStoreFiles, PlainSqliteDatabaseOfAnotherProgramIsRefused) {
  testing::TempDir dir;
  const std::string file = (dir / "other.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The table has the very name the open asks for, so a matching name alone must not make the file
  // acceptable.
  sqlite3_exec(db, "CREATE TABLE Sample(Name TEXT, State TEXT, City TEXT, Note TEXT)", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  const std::string before = testing::ReadBytes(file);
  EXPECT_EQ(OpenAndReadAll(file), kErrDatabaseNeedsRepair);
  EXPECT_EQ(testing::ReadBytes(file), before);
}

// Unlike OpenAndReadAll this reads nothing after the constructor, so a nonzero result shows that
// the open itself refused.
int OpenError(const std::string& file) {
  try {
    RecordStore s(file, "Sample", SampleColumns());
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

TEST(RecordStoreFiles, ReadOnlyFileIsRefusedAtOpenAndLeftAsItWas) {
  SharedTempDir dir;
  const std::string file = (dir / "book.db").string();
  testing::MakeSampleFile(file, ManyRecords(20));
  ::chmod(file.c_str(), 0444);
  const std::string before = testing::ReadBytes(file);
  // Root passes over permission bits, so the open has to run as an ordinary user; where that
  // cannot be arranged, the test is skipped, not failed.
  const int result = RunUnprivileged(dir.path(), [&] { return OpenError(file); });
  if (const std::string why = UnprivilegedRunFailure(result); !why.empty()) GTEST_SKIP() << why;
  EXPECT_EQ(result, kErrPermissionDenied);
  EXPECT_EQ(testing::ReadBytes(file), before);
}

TEST(RecordStoreFiles, ReadOnlyFolderIsRefusedForOpenAndCreate) {
  SharedTempDir dir;
  const std::string file = (dir / "book.db").string();
  testing::MakeSampleFile(file, ManyRecords(20));
  ::chmod(file.c_str(), 0666);
  ::chmod(dir.path().c_str(), 0555);
  const std::string before = testing::ReadBytes(file);
  // The file itself is writable here and only the folder is not, so the refusal has to come from
  // the folder, where SQLite could not create a journal.
  const int opened = RunUnprivileged(dir.path(), [&] { return OpenError(file); });
  if (const std::string why = UnprivilegedRunFailure(opened); !why.empty()) GTEST_SKIP() << why;
  EXPECT_EQ(opened, kErrPermissionDenied);
  const int created =
      RunUnprivileged(dir.path(), [&] { return OpenError((dir / "new.db").string()); });
  EXPECT_EQ(created, kErrPermissionDenied);
  EXPECT_EQ(testing::ReadBytes(file), before);
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"book.db"});
}

TEST(RecordStoreFiles, FullDiskFailsTheWriteAndKeepsEveryStoredRecord) {
  testing::TempDir dir;
  const std::string file = (dir / "book.db").string();
  testing::MakeSampleFile(file, ManyRecords(20));
  // The limit applies to each file the child writes. The extra 8192 bytes leave room for some
  // inserts to succeed before one fails.
  const auto limit = std::filesystem::file_size(file) + 8192;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // The child writes until the file size limit stops it; that limit fails a
  // write exactly as a full disk does.
  int code = testing::RunInChild([&] {
    ::close(pipeFds[0]);
    // By default this signal kills the process at the limit; ignored, it lets the write return an
    // error that the store can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) return 95;
    RecordStore s(file, "Sample", SampleColumns());
    // The bound only keeps the loop finite: reaching it returns 0, which fails the check for the
    // disk full code.
    for (int i = 0; i < 100000; ++i) {
      try {
        s.insert(SampleRecord("Full" + std::to_string(i), "FL", "Miami", std::string(20, 'x')));
      } catch (const RuntimeError& e) {
        return e.code();
      }
      // One byte goes out only after an insert has returned, so the parent counts the records the
      // store accepted. The bytes wait in the pipe until the child has ended, so they must fit its
      // buffer.
      char one = 1;
      if (::write(pipeFds[1], &one, 1) != 1) return 94;
    }
    return 0;
  });
  ::close(pipeFds[1]);
  // The parent's own write end has to be closed by now, or the loop would never see the end of the
  // pipe. Each byte read stands for one record.
  int stored = 0;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) stored += static_cast<int>(n);
  ::close(pipeFds[0]);
  EXPECT_EQ(code, kErrDiskFull);
  // Without at least one successful insert, the checks on kept records would be empty.
  EXPECT_GT(stored, 0);

  RecordStore s(file, "Sample", SampleColumns());
  s.setCurrentIndex("ByName");
  // The count and the walk must both match exactly: a missing record means an accepted insert was
  // lost, an extra one that the failed insert left a trace.
  EXPECT_EQ(s.recordCount(), 20 + stored);
  EXPECT_EQ(static_cast<int>(testing::WalkForward(s).size()), 20 + stored);
  // Names count from 0, so after 5 accepted inserts the last is Full4, the one closest to the
  // failure.
  s.seekGreaterOrEqual("Full" + std::to_string(stored - 1));
  EXPECT_EQ(testing::CurrentName(s), "Full" + std::to_string(stored - 1));
  EXPECT_EQ(testing::RunCommand({testing::kSqliteClient, file, "PRAGMA integrity_check"}).out,
            "ok\n");
}

TEST(RecordStoreFiles, FailedOrKilledCreationLeavesNoFileUnderTheName) {
  testing::TempDir dir;
  const std::string file = (dir / "book.db").string();
  // A build that fails: its error comes through and nothing is left.
  try {
    RecordStore::Create(file, "Sample", SampleColumns(), [](RecordStore& s) {
      s.insert(SampleRecord("Half"));
      // The callback throws after an insert, so there is already work to discard when the error
      // passes out of Create.
      throw RuntimeError(kErrDeviceIO, "test");
    });
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrDeviceIO);
  }
  EXPECT_TRUE(testing::FileNames(dir.path()).empty());

  // A process killed in the middle of building leaves nothing under the name.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    RecordStore::Create(file, "Sample", SampleColumns(), [&](RecordStore& s) {
      s.createIndex("ByName", true, {"Name", "State", "City"});
      for (const std::string& r : ManyRecords(500)) s.insert(r);
      // The byte is sent with all records inserted but the callback not yet returned, so the kill
      // lands before Create can finish.
      char one = 1;
      (void)!::write(fds[1], &one, 1);
      ::pause();
    });
    ::_exit(0);
  }
  ::close(fds[1]);
  char got = 0;
  // This waits until the child has reached that point. If the child dies earlier, the read gives 0
  // and the test fails instead of hanging.
  ASSERT_EQ(::read(fds[0], &got, 1), 1);
  ::close(fds[0]);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  // The next open makes a fresh, empty table there.
  RecordStore s(file, "Sample", SampleColumns());
  EXPECT_EQ(s.recordCount(), 0);
}

TEST(RecordStoreFiles, NamesThatCannotBeABookGiveTheirErrors) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "folder.db");
  const std::string existing = (dir / "book.db").string();
  testing::MakeSampleFile(existing, {});
  struct Case {
    std::string file;
    int code;
  };
  const std::vector<Case> cases = {
      {(dir / "no-such-folder" / "book.db").string(), kErrPathNotFound},
      {(dir / "folder.db").string(), kErrPathFileAccess},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenError(c.file), c.code) << c.file;
  try {
    // The file already exists from the call above, so making it again must fail and not replace
    // it.
    testing::MakeSampleFile(existing, {});
    ADD_FAILURE() << "made twice";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrFileAlreadyExists);
  }
}

TEST(RecordStoreFiles, StockClientReadsTheTableAsUtf8Text) {
  testing::TempDir dir;
  const std::string file = (dir / "book.db").string();
  // The escapes are bytes of a DOS code page such as 437, where 0x81 is ü, 0x94 is ö and 0xB0 to
  // 0xB2 are the shading blocks.
  testing::MakeSampleFile(file, {SampleRecord("M\x81ller", "", "K\x94ln", "\xB0\xB1\xB2")});
  auto r = testing::RunCommand(
      {testing::kSqliteClient, file, "SELECT Name, City, Note, length(State) FROM Sample"});
  EXPECT_EQ(r.status, 0);
  // The final 0 shows that the blank State is stored as empty text; for NULL, length() would give
  // NULL and the client would print nothing there.
  EXPECT_EQ(r.out, "Müller|Köln|░▒▓|0\n");
  r = testing::RunCommand({testing::kSqliteClient, file, "PRAGMA integrity_check"});
  EXPECT_EQ(r.out, "ok\n");
}

}  // namespace
}  // namespace quorvex
