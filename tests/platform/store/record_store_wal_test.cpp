// A writer beside a report: while a read-write handle has the book, it is in
// WAL mode, so a report's long scan (one read transaction) holds no write
// off and still reads the state it started in; the last copy to close puts
// the book back in rollback mode, one file that plain SQLite reads. A writer
// that dies leaves its log for the next read-write open to recover, which no
// read-only open touches.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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
using testing::SampleColumns;
using testing::SampleRecord;

std::string Numbered(int n) {
  char name[8];
  std::snprintf(name, sizeof name, "R%03d", n);
  return name;
}

struct Book {
  testing::TempDir dir;
  std::filesystem::path file = dir / "book.db";
  explicit Book(int records = 200) {
    std::vector<std::string> rows;
    for (int n = 0; n < records; ++n) rows.push_back(SampleRecord(Numbered(n), "", "", "old"));
    testing::MakeSampleFile(file.string(), rows);
  }
  std::vector<std::string> names() const { return testing::FileNames(dir.path()); }
  // Every record as a report reads it.
  std::vector<std::string> report() const {
    RecordStore s(file, "Sample", SampleColumns(), OpenMode::kReadOnly);
    s.setCurrentIndex("ByName");
    return testing::WalkForward(s);
  }
};

// The records of `book` as they are before the writer's writes, and after.
std::vector<std::string> Before(int records = 200) {
  std::vector<std::string> out;
  for (int n = 0; n < records; ++n) out.push_back(Numbered(n) + "///old");
  return out;
}
std::vector<std::string> After(int records = 200) {
  std::vector<std::string> out = Before(records);
  out[100] = Numbered(100) + "///new";
  out.insert(out.begin() + 51, Numbered(50) + "x///added");
  return out;
}

// The journal mode and record count as plain SQLite (no code of ours, a
// read-only connection) finds them: "delete 201" for a book in rollback mode.
std::string AsPlainSqliteReadsIt(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    for (const char* sql : {"PRAGMA journal_mode", "SELECT count(*) FROM Sample"}) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK &&
          sqlite3_step(s) == SQLITE_ROW)
        out += (out.empty() ? "" : " ") +
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      sqlite3_finalize(s);
    }
  }
  sqlite3_close(db);
  return out;
}

// What the book's folder holds and how plain SQLite reads the book once
// nobody has it: "book.db: delete 201" for one file in rollback mode.
std::string Left(const Book& book) {
  std::string names;
  for (const std::string& name : book.names()) names += (names.empty() ? "" : " ") + name;
  return names + ": " + AsPlainSqliteReadsIt(book.file);
}

// Another copy of the program on the book, in a process of its own, which
// opens it and does what it is told: 'f' a first write that changes
// nothing (R000 stored as it is), which takes the book to WAL mode; 'w'
// the writes (R100 changed, R050x added); 'b' the same, answered, then
// changes of R150 without end; 'c' close the book. Each answer is 0 or the
// error code of what failed.
class Writer {
 public:
  explicit Writer(const std::filesystem::path& file) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      Serve(file, down[0], up[1]);
    }
    ::close(down[0]);
    ::close(up[1]);
    to_ = down[1];
    from_ = up[0];
    if (::read(from_, &opened_, sizeof opened_) != static_cast<ssize_t>(sizeof opened_))
      opened_ = -1;
  }
  ~Writer() {
    ::close(to_);
    ::close(from_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Whether its process runs and opened the book.
  bool started() const { return pid_ > 0 && opened_ == 0; }
  // What the writer answers to `command`; -1 when it gave no answer.
  int ask(char command) {
    int answer = -1;
    if (::write(to_, &command, 1) != 1 ||
        ::read(from_, &answer, sizeof answer) != static_cast<ssize_t>(sizeof answer))
      return -1;
    return answer;
  }
  // Ends the writer's process as a crash would.
  void kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  [[noreturn]] static void Serve(const std::filesystem::path& file, int in, int out) {
    std::optional<RecordStore> s;
    auto run = [&](const std::function<void()>& what) {
      int answer = 0;
      try {
        what();
      } catch (const RuntimeError& e) {
        answer = e.code();
      } catch (...) {
        answer = 1;
      }
      if (::write(out, &answer, sizeof answer) != static_cast<ssize_t>(sizeof answer)) ::_exit(3);
    };
    run([&] {
      s.emplace(file, "Sample", SampleColumns());
      s->setCurrentIndex("ByName");
    });
    auto writes = [&] {
      s->seekGreaterOrEqual(Numbered(100));
      s->update(SampleRecord(Numbered(100), "", "", "new"));
      s->insert(SampleRecord(Numbered(50) + "x", "", "", "added"));
    };
    for (char command = 0; ::read(in, &command, 1) == 1;) {
      if (command == 'f')
        run([&] {
          s->seekGreaterOrEqual(Numbered(0));
          s->update(SampleRecord(Numbered(0), "", "", "old"));
        });
      if (command == 'w') run(writes);
      if (command == 'b') {
        run(writes);
        for (int n = 1;; ++n) {
          s->seekGreaterOrEqual(Numbered(150));
          s->update(SampleRecord(Numbered(150), "", "", "n" + std::to_string(n)));
        }
      }
      if (command == 'c') run([&] { s.reset(); });
    }
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  int opened_ = -1;
};

// A report's scan, paused at its 50th record while `during` runs.
std::vector<std::string> ScanPausedBy(const std::filesystem::path& file,
                                      const std::function<void()>& during) {
  RecordStore report(file, "Sample", SampleColumns(), OpenMode::kReadOnly);
  report.setCurrentIndex("ByName");
  std::vector<std::string> seen;
  report.scan("", [&](std::span<const char> record) {
    const std::string r(record.begin(), record.end());
    seen.push_back(testing::Trimmed(r.substr(0, 12)) + "/" + testing::Trimmed(r.substr(12, 2)) +
                   "/" + testing::Trimmed(r.substr(14, 8)) + "/" +
                   testing::Trimmed(r.substr(22, 20)));
    if (seen.size() == 50) during();
    return true;
  });
  return seen;
}

TEST(RecordStoreWal, AReportsScanHoldsNoWriteOffAndReadsTheStateItStartedIn) {
  Book book;
  Writer writer(book.file);
  ASSERT_TRUE(writer.started());
  ASSERT_EQ(writer.ask('f'), 0);
  int wrote = -1;
  const std::vector<std::string> seen = ScanPausedBy(book.file, [&] { wrote = writer.ask('w'); });
  EXPECT_EQ(wrote, 0) << "the writes, made while the scan held its read, succeed";
  EXPECT_EQ(seen, Before()) << "the scan reads the state it started in";
  // A report beside the live writer reads its log.
  EXPECT_EQ(book.report(), After());
  EXPECT_EQ(writer.ask('c'), 0);
  EXPECT_EQ(Left(book), "book.db: delete 201");
}

// The switch to WAL mode is the first write's (the open writes nothing), and
// a reader of the book in rollback mode holds it off as it holds off any
// write: the first write of a run that meets a report begun before it waits
// for it as long as the busy timeout allows, then fails with 70, and
// nothing is written; the report reads on.
TEST(RecordStoreWal, TheRunsFirstWriteWaitsForAReportBegunBeforeIt) {
  Book book;
  Writer writer(book.file);
  ASSERT_TRUE(writer.started());
  int wrote = -1;
  const std::vector<std::string> seen = ScanPausedBy(book.file, [&] { wrote = writer.ask('w'); });
  EXPECT_EQ(wrote, kErrPermissionDenied);
  EXPECT_EQ(seen, Before());
  EXPECT_EQ(writer.ask('w'), 0) << "once the report is over";
  EXPECT_EQ(book.report(), After());
  EXPECT_EQ(writer.ask('c'), 0);
  EXPECT_EQ(Left(book), "book.db: delete 201");
}

// Killed in the middle of a burst of writes in WAL mode.
TEST(RecordStoreWal, ACrashedWritersLogIsRefusedByReadersAndRecoveredByTheNextWriter) {
  Book book;
  Writer writer(book.file);
  ASSERT_TRUE(writer.started());
  ASSERT_EQ(writer.ask('b'), 0);
  ::usleep(20000);
  writer.kill();
  const std::vector<std::string> left = book.names();
  ASSERT_EQ(left, (std::vector<std::string>{"book.db", "book.db-shm", "book.db-wal"}));
  std::vector<std::string> bytes;
  for (const std::string& name : left) bytes.push_back(testing::ReadBytes(book.dir / name));

  try {
    RecordStore s(book.file, "Sample", SampleColumns(), OpenMode::kReadOnly);
    ADD_FAILURE() << "a dead writer's log was read";
  } catch (const store::UnfinishedChange& e) {
    EXPECT_EQ(e.code(), kErrDatabaseNeedsRepair);
    EXPECT_EQ(e.note(), "book.db holds a change that was not finished");
  }
  EXPECT_EQ(book.names(), left);
  for (std::size_t i = 0; i < left.size(); ++i)
    EXPECT_TRUE(testing::ReadBytes(book.dir / left[i]) == bytes[i]) << left[i] << " changed";

  std::vector<std::string> recovered;
  {
    RecordStore s(book.file, "Sample", SampleColumns());
    s.setCurrentIndex("ByName");
    recovered = testing::WalkForward(s);
  }
  // The returned writes are kept; R150 holds one of the burst's changes (or
  // none, when the kill came first).
  ASSERT_EQ(recovered.size(), 201u);
  const std::string burst = recovered[151];
  EXPECT_TRUE(burst == Numbered(150) + "///old" || burst.starts_with(Numbered(150) + "///n"))
      << burst;
  recovered[151] = Numbered(150) + "///old";
  EXPECT_EQ(recovered, After());
  EXPECT_EQ(Left(book), "book.db: delete 201");
}

// The last copy closes while a report still reads: it cannot take the book
// back to rollback mode under the reader, so its log stays; nothing of it
// is lost. Readers take it for an unfinished change until the next
// read-write open, which makes the book one file again.
TEST(RecordStoreWal, TheLastCopysCloseDuringAReportLeavesItsLogToTheNextWriter) {
  Book book;
  Writer writer(book.file);
  ASSERT_TRUE(writer.started());
  ASSERT_EQ(writer.ask('f'), 0);
  int wrote = -1, closed = -1;
  const std::vector<std::string> seen = ScanPausedBy(book.file, [&] {
    wrote = writer.ask('w');
    closed = writer.ask('c');
  });
  EXPECT_EQ(wrote, 0);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(seen, Before());
  EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "book.db-shm", "book.db-wal"}));
  EXPECT_THROW(book.report(), store::UnfinishedChange);
  {
    RecordStore s(book.file, "Sample", SampleColumns());
    s.setCurrentIndex("ByName");
    EXPECT_EQ(testing::WalkForward(s), After());
  }
  EXPECT_EQ(Left(book), "book.db: delete 201");
  EXPECT_EQ(book.report(), After());
}

// Another connection changes the book behind the writer's back while it is
// in WAL mode (a key row removed: no count or trigger of the records sees
// it): the writer no longer vouches for the book, so the next open checks
// it in full and rebuilds the keys.
TEST(RecordStoreWal, AChangeByAnotherConnectionInWalModeIsFoundAtTheNextOpen) {
  struct Case {
    const char* what;
    bool writesAfter;  // the writer writes once more after the change
  };
  for (const Case& c :
       {Case{"the writer writes after it", true}, Case{"the writer only closes after it", false}}) {
    SCOPED_TRACE(c.what);
    Book book(3);
    {
      RecordStore s(book.file, "Sample", SampleColumns());
      s.setCurrentIndex("ByName");
      s.seekGreaterOrEqual(Numbered(2));
      s.update(SampleRecord(Numbered(2), "", "", "one"));
      ASSERT_TRUE(std::filesystem::exists(book.dir / "book.db-wal"));
      testing::ExecSql(book.file,
                       "DELETE FROM QvxKeys1 WHERE rid=(SELECT rowid FROM Sample WHERE "
                       "Name='" +
                           Numbered(1) + "')");
      if (c.writesAfter) {
        s.seekGreaterOrEqual(Numbered(2));
        s.update(SampleRecord(Numbered(2), "", "", "two"));
      }
    }
    const std::vector<std::string> all = {Numbered(0) + "///old", Numbered(1) + "///old",
                                          Numbered(2) + "///" + (c.writesAfter ? "two" : "one")};
    EXPECT_EQ(book.report(), all) << "a reader's own keys";
    {
      RecordStore s(book.file, "Sample", SampleColumns());
      s.setCurrentIndex("ByName");
      EXPECT_EQ(testing::WalkForward(s), all) << "rebuilt";
    }
    EXPECT_TRUE(RecordStore(book.file, "Sample", SampleColumns(), OpenMode::kVerify)
                    .verify()
                    .damage.empty());
  }
}

// A backup made while the book is in WAL mode is one file in rollback mode,
// as the book itself is once closed.
TEST(RecordStoreWal, ABackupInWalModeIsOneFileInRollbackMode) {
  Book book;
  RecordStore s(book.file, "Sample", SampleColumns());
  s.setCurrentIndex("ByName");
  s.seekGreaterOrEqual(Numbered(100));
  s.update(SampleRecord(Numbered(100), "", "", "new"));
  s.insert(SampleRecord(Numbered(50) + "x", "", "", "added"));
  ASSERT_TRUE(std::filesystem::exists(book.dir / "book.db-wal"));
  s.backupTo(book.dir / "copy.db");
  EXPECT_EQ(AsPlainSqliteReadsIt(book.dir / "copy.db"), "delete 201");
  EXPECT_FALSE(std::filesystem::exists(book.dir / "copy.db-wal"));
  EXPECT_FALSE(std::filesystem::exists(book.dir / "copy.db-shm"));
  RecordStore copy(book.dir / "copy.db", "Sample", SampleColumns(), OpenMode::kReadOnly);
  copy.setCurrentIndex("ByName");
  EXPECT_EQ(testing::WalkForward(copy), After());
}

// A log is found by the name SQLite opened the book by. A book with a hard
// link stays in rollback mode; a link made while a writer has the book in
// WAL mode cannot reach its log, and an open by it is refused rather than
// read the book without the log.
TEST(RecordStoreWal, ABookOfManyNamesIsNotWrittenInWalMode) {
  {
    Book book;
    std::filesystem::create_hard_link(book.file, book.dir / "link.db");
    RecordStore s(book.file, "Sample", SampleColumns());
    s.setCurrentIndex("ByName");
    s.seekGreaterOrEqual(Numbered(100));
    s.update(SampleRecord(Numbered(100), "", "", "new"));
    EXPECT_EQ(book.names(), (std::vector<std::string>{"book.db", "link.db"}));
  }
  {
    Book book;
    RecordStore s(book.file, "Sample", SampleColumns());
    s.setCurrentIndex("ByName");
    s.seekGreaterOrEqual(Numbered(100));
    s.update(SampleRecord(Numbered(100), "", "", "new"));
    std::filesystem::create_hard_link(book.file, book.dir / "link.db");
    for (OpenMode mode : {OpenMode::kReadOnly, OpenMode::kReadWrite}) {
      try {
        RecordStore other(book.dir / "link.db", "Sample", SampleColumns(), mode);
        ADD_FAILURE() << "opened without the log";
      } catch (const store::Refusal& e) {
        EXPECT_EQ(e.code(), kErrPermissionDenied);
        EXPECT_EQ(e.note(), "link.db is being written under another of its names");
      }
    }
    EXPECT_EQ(book.names(),
              (std::vector<std::string>{"book.db", "book.db-shm", "book.db-wal", "link.db"}));
  }
}

}  // namespace
}  // namespace quorvex
