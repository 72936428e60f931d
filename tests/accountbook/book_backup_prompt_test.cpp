#include "accountbook/book_backup_prompt.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "accountbook/editing_session.h"
#include "book/book_backup.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

// 5 January 2026, 09:30:00.
LocalSeconds Morning() {
  return std::chrono::local_days{std::chrono::year{2026} / 1 / 5} + 9h + 30min;
}

// The creditor names of a book file in the order they were added, read with
// plain SQLite as any tool would (from the file alone: a WAL-mode book read
// the usual way would get a -wal and a -shm beside it).
std::vector<std::string> NamesIn(const fs::path& file) {
  std::vector<std::string> names;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(("file:" + file.string() + "?immutable=1").c_str(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
            SQLITE_OK)
      << file;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT CusName FROM People ORDER BY rowid", -1, &s, nullptr) ==
      SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  else
    ADD_FAILURE() << sqlite3_errmsg(db);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return names;
}

// Runs SQL on a book as the stock sqlite3 client would.
void Sql(const fs::path& book, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(book.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Backups(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (IsBackupFileName(e.path().filename().string()) && e.is_regular_file() && !e.is_symlink())
      names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// kBackupsKept copies of earlier runs, one a day from the first of `month`,
// each holding `text`: their names, oldest first.
std::vector<std::string> WriteOldCopies(const fs::path& dir, std::chrono::year_month month,
                                        const std::string& text) {
  std::vector<std::string> names;
  for (unsigned day = 1; day <= kBackupsKept; ++day) {
    names.push_back(BackupFileName(std::chrono::local_days{month / std::chrono::day{day}}));
    WriteFile(dir / names.back(), text);
  }
  return names;
}

// One run of the program at `when`: each name of `names` goes into the
// first account's name and is stored with Update. Returns the screens of the
// message boxes that came up.
std::vector<std::vector<std::string>> StoreRun(const fs::path& dir, LocalSeconds when,
                                               const std::vector<std::string>& names) {
  WriteHelpFile(dir);  // so that the start-up has its help and no error box
  ManualClock clock;
  clock.setLocal(when);
  HeadlessBackend backend(clock, 80, 25);
  ui::Toolkit tk(backend, clock);
  Program p(tk, std::string(), dir);
  std::vector<std::vector<std::string>> boxes;
  backend.key(key::kEnter);  // the About box
  for (const std::string& name : names) {
    backend.call([&p, name] { p.vemo.CusName->setText(name); });
    backend.key('U', shift::kAlt);
    // A box in the way is remembered and closed.
    backend.call([&] {
      if (Shows(backend.screenText(), "Error")) boxes.push_back(backend.screenText());
    });
    backend.key(key::kEnter);
  }
  RunProgram(p);
  return boxes;
}

// Ten runs that store leave ten copies, each the book as it was before its
// run's first change; the eleventh run's copy removes the oldest.
TEST(BookBackupTest, TenNewestCopiesEachHoldingTheBookBeforeItsRun) {
  const fs::path dir = FreshBookDir();
  WriteBook(dir, {WorkedExample("Run 0")});
  const fs::path book = dir / "QUORVEX.MDB";
  std::vector<std::string> made;
  for (int run = 1; run <= 11; ++run) {
    SCOPED_TRACE(run);
    const std::vector<std::string> before = NamesIn(book);
    const LocalSeconds when = Morning() + std::chrono::minutes(run);
    // Two stores in one run: one copy, made before the first.
    EXPECT_TRUE(
        StoreRun(dir, when, {"Run " + std::to_string(run) + "a", "Run " + std::to_string(run)})
            .empty());
    made.push_back(BackupFileName(when));
    EXPECT_EQ(NamesIn(dir / made.back()), before);
    EXPECT_EQ(NamesIn(book), std::vector<std::string>{"Run " + std::to_string(run)});
    const std::size_t kept = std::min<std::size_t>(made.size(), kBackupsKept);
    EXPECT_EQ(Backups(dir),
              std::vector<std::string>(made.end() - static_cast<long>(kept), made.end()));
  }
  EXPECT_FALSE(fs::exists(dir / BackupFileName(Morning() + 1min)));
  // A copy is a whole, sound book.
  AccountBook copy;
  fs::create_directory(dir / "restored");
  fs::copy_file(dir / made.back(), dir / "restored" / "QUORVEX.MDB");
  OpenAccountDatabase(copy, dir / "restored");
  EXPECT_EQ(copy.table->recordCount(), 1);
  EXPECT_TRUE(copy.table->verify().damage.empty());
}

TEST(BookBackupTest, TwoRunsInOneSecondKeepBothCopies) {
  const fs::path dir = FreshBookDir();
  WriteBook(dir, {WorkedExample("First")});
  StoreRun(dir, Morning(), {"Second"});
  StoreRun(dir, Morning(), {"Third"});
  EXPECT_EQ(Backups(dir),
            (std::vector<std::string>{BackupFileName(Morning()), BackupFileName(Morning() + 1s)}));
  EXPECT_EQ(NamesIn(dir / BackupFileName(Morning())), std::vector<std::string>{"First"});
  EXPECT_EQ(NamesIn(dir / BackupFileName(Morning() + 1s)), std::vector<std::string>{"Second"});
}

TEST(BookBackupTest, OnlyRegularFilesOfExactlyThePatternAreRemoved) {
  const fs::path dir = FreshBookDir();
  WriteBook(dir, {WorkedExample("Alpha")});
  const std::vector<std::string> old =
      WriteOldCopies(dir, std::chrono::year{2025} / 3, "an old copy");
  const std::vector<std::string> others = {"QUORVEX.MDB.20000101-000000.bak.txt",
                                           "QUORVEX.MDB.2000-01-01.bak",
                                           "quorvex.mdb.20000101-000000.bak", "notes.bak"};
  for (const std::string& name : others) WriteFile(dir / name, "keep me");
  fs::create_directory(dir / "QUORVEX.MDB.19990101-000000.bak");
  fs::create_symlink("notes.bak", dir / "QUORVEX.MDB.19980101-000000.bak");
  StoreRun(dir, Morning(), {"Beta"});
  std::vector<std::string> expected(old.begin() + 1, old.end());
  expected.push_back(BackupFileName(Morning()));
  EXPECT_EQ(Backups(dir), expected);
  for (const std::string& name : others) EXPECT_EQ(ReadFile(dir / name), "keep me") << name;
  EXPECT_TRUE(fs::is_directory(dir / "QUORVEX.MDB.19990101-000000.bak"));
  EXPECT_TRUE(fs::is_symlink(dir / "QUORVEX.MDB.19980101-000000.bak"));
}

// Ten copies made while the clock ran a year ahead: the copy of today's
// run stays, and the oldest of them makes room for it.
TEST(BookBackupTest, CopyJustMadeStaysWhenOlderCopiesHaveLaterNames) {
  const fs::path dir = FreshBookDir();
  WriteBook(dir, {WorkedExample("Alpha")});
  const std::vector<std::string> ahead =
      WriteOldCopies(dir, std::chrono::year{2027} / 1, "a copy of a clock ahead");
  StoreRun(dir, Morning(), {"Beta"});
  std::vector<std::string> expected = {BackupFileName(Morning())};
  expected.insert(expected.end(), ahead.begin() + 1, ahead.end());
  EXPECT_EQ(Backups(dir), expected);
  EXPECT_EQ(NamesIn(dir / BackupFileName(Morning())), std::vector<std::string>{"Alpha"});
}

// Every name of the next minute taken: the copy cannot be made. The error
// box says so once, and both stores of the run are made.
TEST(BookBackupTest, CopyThatCannotBeMadeIsReportedOnceAndTheWorkGoesOn) {
  const fs::path dir = FreshBookDir();
  WriteBook(dir, {WorkedExample("Alpha")});
  for (int s = 0; s < 60; ++s)
    fs::create_directory(dir / BackupFileName(Morning() + std::chrono::seconds(s)));
  const auto boxes = StoreRun(dir, Morning(), {"Beta", "Gamma"});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Shows(boxes[0], std::string(kBackupFailedText)));
  EXPECT_TRUE(Shows(boxes[0], "File already exists        Error #  58"));
  EXPECT_EQ(CreditorNames(dir), std::vector<std::string>{"Gamma"});
}

// A run that starts and is left at once (Enter, Esc, Enter): the screens of
// the box shown at the start, the exit status and the exit line.
struct StartOnly {
  std::vector<std::string> firstBox;
  int status = -1;
  std::string exitLine;
};

StartOnly StartAndLeave(const fs::path& dir, LocalSeconds when) {
  WriteHelpFile(dir);
  ManualClock clock;
  clock.setLocal(when);
  HeadlessBackend backend(clock, 80, 25);
  ui::Toolkit tk(backend, clock);
  Program p(tk, std::string(), dir);
  StartOnly run;
  backend.call([&] { run.firstBox = backend.screenText(); });
  backend.key(key::kEnter);
  backend.key(key::kEscape);
  backend.key(key::kEnter);
  run.status = RunProgram(p);
  run.exitLine = p.exitMessage;
  return run;
}

// What the stock client does to a book that the next start has to write
// to: rows changed (the sort keys are rebuilt), a record count set wrong,
// WAL mode (the start leaves it), every account removed (the start gives
// the book its one empty account). Only starting and leaving the program
// makes the backup first, holding the book as it was.
TEST(BookBackupTest, TheStartsOwnWriteComesAfterTheCopy) {
  struct Change {
    const char* what;
    const char* sql;
    std::vector<std::string> after;  // the accounts in creditor order
  };
  const std::vector<Change> changes = {
      {"rows changed", "UPDATE People SET CusName='X' WHERE CusName='Alpha'", {"Beta", "X"}},
      {"a wrong count", "UPDATE QvxTable SET record_count=7", {"Alpha", "Beta"}},
      {"WAL mode", "PRAGMA journal_mode=WAL", {"Alpha", "Beta"}},
      {"no accounts", "DELETE FROM People", {""}},
  };
  for (const auto& [what, sql, after] : changes) {
    SCOPED_TRACE(what);
    const fs::path dir = FreshBookDir();
    WriteBook(dir, {WorkedExample("Alpha"), WorkedExample("Beta")});
    const fs::path book = dir / "QUORVEX.MDB";
    Sql(book, sql);
    const std::vector<std::string> before = NamesIn(book);
    const std::string bytes = ReadFile(book);
    const std::vector<std::string> files = Listing(dir);
    const StartOnly run = StartAndLeave(dir, Morning());
    EXPECT_EQ(files, std::vector<std::string>{"QUORVEX.MDB"}) << "a side file before the start";
    EXPECT_EQ(run.status, 0) << run.exitLine;
    EXPECT_NE(ReadFile(book), bytes) << "the start wrote nothing";
    EXPECT_EQ(CreditorNames(dir), after);
    ASSERT_EQ(Backups(dir), std::vector<std::string>{BackupFileName(Morning())});
    EXPECT_EQ(NamesIn(dir / BackupFileName(Morning())), before);
  }
}

// The start has to write (rows were changed behind its back) and no copy
// can be made: the book is left as it was and the program ends, saying why.
TEST(BookBackupTest, NoCopyNoWriteAtTheStart) {
  const fs::path dir = FreshBookDir();
  WriteBook(dir, {WorkedExample("Alpha")});
  const fs::path book = dir / "QUORVEX.MDB";
  Sql(book, "UPDATE People SET CusName='Zulu'");
  for (int s = 0; s < 60; ++s)
    fs::create_directory(dir / BackupFileName(Morning() + std::chrono::seconds(s)));
  const std::string bytes = ReadFile(book);
  const StartOnly run = StartAndLeave(dir, Morning());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Shows(run.firstBox, "File already exists        Error #  58"));
  EXPECT_TRUE(Shows(run.firstBox, "QUORVEX.MDB is left as it was"));
  EXPECT_EQ(run.exitLine, std::string(kBackupBeforeOpenFailedText) + " (error 58)");
  EXPECT_TRUE(ReadFile(book) == bytes) << "written without its copy";
}

// A copy made of a book with an unfinished change is the book and its
// journal or log; the eleventh copy removes the oldest with its own.
TEST(BookBackupTest, ACopyGoesWithItsJournalOrLog) {
  const fs::path dir = FreshBookDir();
  WriteBook(dir, {WorkedExample("Alpha")});
  const std::vector<std::string> old =
      WriteOldCopies(dir, std::chrono::year{2025} / 3, "an old copy");
  WriteFile(dir / (old[0] + "-journal"), "its journal");
  WriteFile(dir / (old[0] + "-wal"), "its log");
  WriteFile(dir / (old[1] + "-journal"), "the next one's journal");
  StoreRun(dir, Morning(), {"Beta"});
  EXPECT_FALSE(fs::exists(dir / old[0]));
  EXPECT_FALSE(fs::exists(dir / (old[0] + "-journal")));
  EXPECT_FALSE(fs::exists(dir / (old[0] + "-wal")));
  EXPECT_EQ(ReadFile(dir / (old[1] + "-journal")), "the next one's journal");
}

TEST(BookBackupTest, RunWithoutChangesMakesNoCopy) {
  const fs::path dir = FreshBookDir();
  WriteBook(dir, {WorkedExample("Alpha"), WorkedExample("Beta")});
  StoreRun(dir, Morning(), {});
  EXPECT_TRUE(Backups(dir).empty());
}

}  // namespace
}  // namespace quorvex::testing
