// OpenAccountDatabase on both back ends, a folder's QUORVEX.MDB and a
// server's database: first and later starts, the two name orders, the stored
// widths, several copies; and the file as the stock sqlite3 client sees it,
// damaged, locked or left half made.
#include "book/account_database.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "book/test_places.h"
#include "errors/errors.h"
#include "platform/pgstore/pg_store.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using testing::TempDir;

AccountRecord Account(const std::string& cusName, const std::string& state = "",
                      const std::string& city = "", const std::string& debtor = "") {
  AccountRecord r;
  r.set(AccountColumn::CusName, cusName);
  r.set(AccountColumn::State, state);
  r.set(AccountColumn::City, city);
  r.set(AccountColumn::DebtorName, debtor);
  return r;
}

std::string Trim(const std::string& s) {
  std::size_t n = s.find_last_not_of(' ');
  return n == std::string::npos ? "" : s.substr(0, n + 1);
}

// "CusName/State/City" of every account, in the current order, read through
// RecordBuffer as the main form reads them.
std::vector<std::string> Walk(AccountBook& book) {
  std::vector<std::string> out;
  for (book.table->moveFirst(); !book.table->endOfTable(); book.table->moveNext()) {
    book.table->retrieve(book.RecordBuffer.bytes());
    const AccountRecord& r = book.RecordBuffer;
    out.push_back(Trim(r.get(AccountColumn::CusName)) + "/" + Trim(r.get(AccountColumn::State)) +
                  "/" + Trim(r.get(AccountColumn::City)));
  }
  return out;
}

void Add(AccountBook& book, const AccountRecord& r) {
  book.RecordBuffer = r;
  book.table->insert(book.RecordBuffer.bytes());
}

std::string Sqlite(const std::filesystem::path& file, const std::string& sql) {
  auto r = testing::RunCommand({testing::kSqliteClient, file.string(), sql});
  EXPECT_EQ(r.status, 0) << sql;
  return r.out;
}

// ---- Both back ends: a folder's file and a server's database ------------------

class BookOnEach : public ::testing::TestWithParam<testing::Backend> {
 protected:
  bool onFile() const { return GetParam() == testing::Backend::kFile; }
  // Opens the book at the test's place, a server's made when missing as
  // after a yes to the program's question.
  void open(AccountBook& book) {
    OpenAccountDatabase(book, place(), {}, [] { return true; });
  }
  // The test's place, made at the first call (after QUORVEX_NEED_BACKEND).
  const BookPlace& place() {
    if (!place_) place_ = testing::FreshPlace(GetParam());
    return *place_;
  }

 private:
  std::optional<BookPlace> place_;
};

TEST_P(BookOnEach, FirstStartMakesABookWithOneEmptyAccount) {
  QUORVEX_NEED_BACKEND(GetParam());
  AccountBook book;
  open(book);
  ASSERT_TRUE(book.table);
  // The book, and its lock while it is open; a server book has no lock.
  if (onFile()) {
    EXPECT_EQ(testing::FileNames(place().folder),
              (std::vector<std::string>{"QUORVEX.MDB", "QUORVEX.MDB.lock"}));
  }
  EXPECT_EQ(book.lock != nullptr, onFile());
  EXPECT_EQ(book.table->recordCount(), 1);
  EXPECT_EQ(book.table->currentIndex(), kCusNameIndex);
  book.table->moveFirst();
  book.RecordBuffer.set(AccountColumn::CusName, "leftover");
  book.table->retrieve(book.RecordBuffer.bytes());
  EXPECT_EQ(book.RecordBuffer, AccountRecord()) << "the first account is not empty";
  book.table->moveNext();
  EXPECT_TRUE(book.table->endOfTable());
  book.table->setCurrentIndex(kDebtorNameIndex);
  EXPECT_EQ(Walk(book), std::vector<std::string>{"//"});
}

TEST_P(BookOnEach, LaterStartOpensTheBookInCreditorOrder) {
  QUORVEX_NEED_BACKEND(GetParam());
  {
    AccountBook book;
    open(book);
    Add(book, Account("Walker", "TX", "Waco", "Zane"));
    Add(book, Account("adams", "OH", "Akron", "Young"));
    Add(book, Account("Baker", "NY", "Albany", "Xavier"));
  }
  const std::string before = onFile() ? testing::ReadBytes(place().file()) : std::string();
  AccountBook book;
  open(book);
  EXPECT_EQ(book.table->recordCount(), 4);
  EXPECT_FALSE(book.table->hasCurrentRecord());
  EXPECT_EQ(Walk(book), (std::vector<std::string>{"//", "adams/OH/Akron", "Baker/NY/Albany",
                                                  "Walker/TX/Waco"}));
  book.table->setCurrentIndex(kDebtorNameIndex);
  EXPECT_EQ(Walk(book), (std::vector<std::string>{"//", "Baker/NY/Albany", "adams/OH/Akron",
                                                  "Walker/TX/Waco"}));
  if (onFile()) {
    EXPECT_EQ(testing::ReadBytes(place().file()), before) << "opening wrote to the book";
  }
}

TEST_P(BookOnEach, CreditorNameOf41CharactersIsStoredAs40) {
  QUORVEX_NEED_BACKEND(GetParam());
  const std::string name41 = "Amalgamated Consolidated Holdings of Ohi!";
  ASSERT_EQ(name41.size(), 41u);
  {
    AccountBook book;
    open(book);
    Add(book, Account(name41));
  }
  AccountBook book;
  open(book);
  book.table->seekGreaterOrEqual("Amalgamated");
  book.table->retrieve(book.RecordBuffer.bytes());
  EXPECT_EQ(book.RecordBuffer.get(AccountColumn::CusName), name41.substr(0, 40));
  if (onFile()) {
    EXPECT_EQ(Sqlite(place().file(), "SELECT length(CusName) FROM People WHERE CusName<>''"),
              "40\n");
  }
}

TEST_P(BookOnEach, NamesEqualButForCaseOrBlanksAreOrderedByStateThenCity) {
  QUORVEX_NEED_BACKEND(GetParam());
  AccountBook book;
  open(book);
  Add(book, Account("SMITH   ", "OH", "Dayton"));
  Add(book, Account("smith", "NY", "Utica"));
  Add(book, Account("Smith", "OH", "akron"));
  Add(book, Account("Smith ", "ny", "Albany"));
  Add(book, Account("Smit", "ZZ", "Zoo"));
  EXPECT_EQ(Walk(book),
            (std::vector<std::string>{"//", "Smit/ZZ/Zoo", "Smith/ny/Albany", "smith/NY/Utica",
                                      "Smith/OH/akron", "SMITH/OH/Dayton"}));
}

TEST_P(BookOnEach, StoringAfterASwitchOfOrderReplacesTheShownAccount) {
  QUORVEX_NEED_BACKEND(GetParam());
  AccountBook book;
  open(book);
  Add(book, Account("Alpha", "", "", "Zulu"));
  Add(book, Account("Bravo", "", "", "Alpha"));
  book.table->seekGreaterOrEqual("Bravo");
  book.table->retrieve(book.RecordBuffer.bytes());
  book.table->setCurrentIndex(kDebtorNameIndex);
  book.RecordBuffer.set(AccountColumn::Addr, "1 Main St");
  book.table->update(book.RecordBuffer.bytes());
  book.table->setCurrentIndex(kCusNameIndex);
  book.table->seekGreaterOrEqual("Alpha");
  book.table->retrieve(book.RecordBuffer.bytes());
  EXPECT_EQ(Trim(book.RecordBuffer.get(AccountColumn::Addr)), "");
  book.table->moveNext();
  book.table->retrieve(book.RecordBuffer.bytes());
  EXPECT_EQ(Trim(book.RecordBuffer.get(AccountColumn::CusName)), "Bravo");
  EXPECT_EQ(Trim(book.RecordBuffer.get(AccountColumn::Addr)), "1 Main St");
}

TEST_P(BookOnEach, OpenTableIsTheOpenBooksTableAndElseError52) {
  QUORVEX_NEED_BACKEND(GetParam());
  AccountBook book;
  try {
    OpenTable(book);
    ADD_FAILURE() << "a table before the book was opened";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrBadFileNameOrNumber);
  }
  open(book);
  EXPECT_EQ(&OpenTable(book), book.table.get());
  EXPECT_EQ(OpenTable(book).recordCount(), 1);
}

TEST_P(BookOnEach, ABookEmptiedElsewhereGetsTheOneEmptyAccountAtOpen) {
  QUORVEX_NEED_BACKEND(GetParam());
  {
    AccountBook book;
    open(book);
    Add(book, Account("Only"));
    // Another program removed every account, the empty one included.
    auto other = OpenAccountTable(place());
    other->inOneTransaction([&] {
      while (other->recordCount() > 0) {
        other->moveFirst();
        other->deleteCurrent();
      }
    });
  }
  AccountBook book;
  open(book);
  EXPECT_EQ(book.table->recordCount(), 1);
  EXPECT_EQ(Walk(book), std::vector<std::string>{"//"});
}

TEST_P(BookOnEach, SeveralCopiesOpenOneBookAndSeeEachOthersWrites) {
  QUORVEX_NEED_BACKEND(GetParam());
  AccountBook first;
  open(first);
  Add(first, Account("Held"));
  // In this process (a second AccountBook) and from another process alike.
  AccountBook second;
  open(second);
  EXPECT_EQ(Walk(second), (std::vector<std::string>{"//", "Held//"}));
  if (onFile()) {
    EXPECT_EQ(second.lock->otherHolders(), 1);
  }
  Add(second, Account("Second"));
  const bool file = onFile();
  const int child = testing::RunInChild([&] {
    AccountBook other;
    open(other);
    if (file && other.lock->otherHolders() != 2) return 2;
    Add(other, Account("Child"));
    return 0;
  });
  EXPECT_EQ(child, 0);
  EXPECT_EQ(first.table->recordCount(), 4);
  EXPECT_EQ(Walk(first), (std::vector<std::string>{"//", "Child//", "Held//", "Second//"}));
  if (!onFile()) return;
  // Readers that take no lock still read it.
  EXPECT_EQ(Sqlite(place().file(), "SELECT CusName FROM People ORDER BY CusName"),
            "\nChild\nHeld\nSecond\n");

  // The last copy to go takes the lock file with it.
  first = AccountBook();
  EXPECT_TRUE(std::filesystem::exists(store::BookLock::LockFileOf(place().file())));
  second = AccountBook();
  EXPECT_EQ(testing::FileNames(place().folder), std::vector<std::string>{"QUORVEX.MDB"});
}

INSTANTIATE_TEST_SUITE_P(Places, BookOnEach, testing::EachBackend(), testing::BackendName);

// The program asks before it makes a server book; nothing else makes one.
TEST(ServerBook, ADatabaseWithoutABookGetsOneOnlyAfterAYes) {
  QUORVEX_NEED_BACKEND(testing::Backend::kServer);
  const BookPlace place = testing::FreshPlace(testing::Backend::kServer);
  struct Case {
    const char* what;
    bool ask, answer;
  };
  for (const Case& c : {Case{"nobody to ask", false, false}, Case{"a no", true, false}}) {
    SCOPED_TRACE(c.what);
    int asked = 0;
    AccountBook book;
    std::function<bool()> askCreate;
    if (c.ask) askCreate = [&] { return ++asked, c.answer; };
    try {
      OpenAccountDatabase(book, place, {}, askCreate);
      ADD_FAILURE() << "opened";
    } catch (const pgstore::NoBookThere& e) {
      EXPECT_EQ(e.code(), kErrFileNotFound);
      EXPECT_EQ(e.note(), place.shownName() + " holds no book (no schema quorvex)");
    }
    EXPECT_EQ(asked, c.ask ? 1 : 0);
    EXPECT_FALSE(book.table);
    EXPECT_FALSE(HoldsAccountBook(place));
  }
  int asked = 0;
  const auto yes = [&] { return ++asked, true; };
  {
    AccountBook book;
    OpenAccountDatabase(book, place, {}, yes);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Walk(book), std::vector<std::string>{"//"});
    Add(book, Account("Kept"));
  }
  // A book there is opened without a question.
  AccountBook book;
  OpenAccountDatabase(book, place, {}, yes);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Walk(book), (std::vector<std::string>{"//", "Kept//"}));
}

// ---- The file's own: what the stock client sees, damage, locks, leftovers ------

TEST(AccountDatabase, StockClientSeesTablePeopleWithItsTwentyColumns) {
  TempDir dir;
  {
    AccountBook book;
    OpenAccountDatabase(book, dir.path());
    AccountRecord r = Account("Jos\x82 N\xA4\x65z", "CA", "San Jos\x82", "D\x81rer");
    r.setSlot(AccountColumn::Payment, 1, "250.00");
    Add(book, r);
  }
  const auto file = dir / "QUORVEX.MDB";
  EXPECT_EQ(Sqlite(file, "SELECT group_concat(name, ',') FROM pragma_table_info('People')"),
            "CusName,Addr,City,State,Zip,StartBalance,InterestRate,StartDate,Payment,Date,"
            "CurrentBal,Interest,Principal,DebtorName,DebtorAddr,DebtorCity,DebtorState,"
            "DebtorZip,DebtorNotes,CkNum\n");
  EXPECT_EQ(Sqlite(file, "select CusName from People"), "\nJosé Nñez\n");
  EXPECT_EQ(Sqlite(file, "SELECT City, DebtorName, Payment FROM People WHERE State='CA'"),
            "San José|Dürer|            250.00\n");
  EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check"), "ok\n");
}

TEST(AccountDatabase, BookMovedAwayGivesAFreshBookNextStart) {
  TempDir dir;
  {
    AccountBook book;
    OpenAccountDatabase(book, dir.path());
    Add(book, Account("Old"));
  }
  std::filesystem::rename(dir / "QUORVEX.MDB", dir / "saved.mdb");
  AccountBook book;
  OpenAccountDatabase(book, dir.path());
  EXPECT_EQ(book.table->recordCount(), 1);
  EXPECT_EQ(Walk(book), std::vector<std::string>{"//"});
}

TEST(AccountDatabase, BookWithoutCusNameIndexOrDamagedFailsTheStart) {
  TempDir dir;
  const auto file = dir / "QUORVEX.MDB";
  {
    AccountBook book;
    OpenAccountDatabase(book, dir.path());
  }
  Sqlite(file, "DELETE FROM QvxIndex WHERE name='CusNameIndex'");
  AccountBook book;
  try {
    OpenAccountDatabase(book, dir.path());
    ADD_FAILURE() << "opened";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrIndexNotFound);
  }
  EXPECT_FALSE(book.table);

  testing::WriteBytes(file, "");
  try {
    OpenAccountDatabase(book, dir.path());
    ADD_FAILURE() << "opened";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrDatabaseNeedsRepair);
  }
  EXPECT_FALSE(book.table);
  EXPECT_EQ(std::filesystem::file_size(file), 0u) << "the empty file was made into a book";
}

// Found by fuzzing the open: a book cut short inside its last page, whose
// rows another program had changed. Rebuilding the sort keys wrote a whole
// page onto it before the damage was found, so the refused file came back
// changed. Now the damage is found before anything is written.
TEST(AccountDatabase, ADamagedBookWhoseKeysAreStaleIsRefusedAsItIs) {
  TempDir dir;
  const auto file = dir / "QUORVEX.MDB";
  const std::string damaged = testing::ReadBytes(QUORVEX_TEST_DATA "/damaged_cut_short.mdb");
  ASSERT_EQ(damaged.size(), 39962u);
  testing::WriteBytes(file, damaged);
  AccountBook book;
  try {
    OpenAccountDatabase(book, dir.path());
    ADD_FAILURE() << "opened";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrDatabaseNeedsRepair);
  }
  EXPECT_FALSE(book.table);
  EXPECT_TRUE(testing::ReadBytes(file) == damaged) << "the refused book changed";
}

// Found by fuzzing the open: a book with damaged key pages under a header
// that says WAL mode. The open switched the book to the rollback journal
// (rewriting its header) before it found the damage, and a read-only open
// left a -wal and a -shm beside it. Now both opens decide on a connection
// that cannot write and reads only the file itself.
TEST(AccountDatabase, ADamagedWalModeBookIsRefusedAsItIsWithNothingBesideIt) {
  TempDir dir;
  const auto file = dir / "QUORVEX.MDB";
  const std::string damaged = testing::ReadBytes(
      std::filesystem::path(QUORVEX_TEST_DATA).parent_path().parent_path().parent_path() /
      "fuzz/corpus/book_open/refused_wal_header_damaged_keys");
  ASSERT_EQ(damaged.size(), 40960u);
  ASSERT_EQ(damaged[19], 2) << "the header does not say WAL mode";
  testing::WriteBytes(file, damaged);
  AccountBook book;
  int backups = 0;
  try {
    OpenAccountDatabase(book, dir.path(), [&](const store::FirstWrite&) { ++backups; });
    ADD_FAILURE() << "opened";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrDatabaseNeedsRepair);
  }
  EXPECT_FALSE(book.table);
  EXPECT_EQ(backups, 0);
  EXPECT_TRUE(testing::ReadBytes(file) == damaged) << "the refused book changed";
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"QUORVEX.MDB"});
  try {
    OpenAccountDatabaseReadOnly(dir.path());
    ADD_FAILURE() << "opened read-only";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrDatabaseNeedsRepair);
  }
  EXPECT_TRUE(testing::ReadBytes(file) == damaged) << "the read-only open changed the book";
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"QUORVEX.MDB"});
}

// Found by fuzzing the open: a book that lost the index it opens in and whose
// rows another program had changed. The open rebuilt the sort keys of the
// index that was left, and only then found the other missing: the refused
// book came back changed. The index is now looked for before any write.
TEST(AccountDatabase, ABookWithoutAnIndexIsRefusedAsItIsEvenWhenItsKeysAreStale) {
  TempDir dir;
  const auto file = dir / "QUORVEX.MDB";
  {
    AccountBook book;
    OpenAccountDatabase(book, dir.path());
    Add(book, Account("Beta"));
  }
  Sqlite(file,
         "DELETE FROM QvxIndex WHERE name='CusNameIndex';"
         " UPDATE People SET CusName='Alpha' WHERE CusName='Beta'");
  const std::string before = testing::ReadBytes(file);
  AccountBook book;
  try {
    OpenAccountDatabase(book, dir.path());
    ADD_FAILURE() << "opened";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrIndexNotFound);
  }
  EXPECT_FALSE(book.table);
  EXPECT_TRUE(testing::ReadBytes(file) == before) << "the refused book changed";
}

// ---- Several copies on one book, damaged files, leftovers ---------------------

TEST(AccountDatabase, AnOpenThatMustRebuildTheKeysBesideAnotherCopyIsRefusedAndTouchesNothing) {
  TempDir dir;
  const auto file = dir / "QUORVEX.MDB";
  {
    AccountBook book;
    OpenAccountDatabase(book, dir.path());
    Add(book, Account("Beta"));
  }
  AccountBook first;
  OpenAccountDatabase(first, dir.path());
  // Rows changed behind the keys' back: the next open must rebuild them.
  Sqlite(file, "UPDATE People SET CusName='Alpha' WHERE CusName='Beta'");
  const std::string before = testing::ReadBytes(file);
  bool backedUp = false;
  AccountBook second;
  try {
    OpenAccountDatabase(second, dir.path(), [&](const store::FirstWrite&) { backedUp = true; });
    ADD_FAILURE() << "opened";
  } catch (const store::BookShared& e) {
    EXPECT_EQ(e.code(), kErrPermissionDenied);
    EXPECT_EQ(e.others(), 1);
    EXPECT_EQ(e.detail(),
              "QUORVEX.MDB is in use by 1 other copy; the name order cannot be rebuilt now");
  }
  EXPECT_FALSE(second.table);
  EXPECT_FALSE(backedUp) << "a backup before a refused open";
  EXPECT_EQ(testing::ReadBytes(file), before);
  // Alone, the same open rebuilds them.
  first = AccountBook();
  OpenAccountDatabase(second, dir.path());
  EXPECT_EQ(Walk(second), (std::vector<std::string>{"//", "Alpha//"}));
}

TEST(AccountDatabase, AKilledCopyLeavesTheBookToTheOthers) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    AccountBook book;
    OpenAccountDatabase(book, dir.path());
    char one = 1;
    (void)!::write(ready[1], &one, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ::close(ready[0]);
  AccountBook book;
  OpenAccountDatabase(book, dir.path());
  EXPECT_EQ(book.lock->otherHolders(), 1);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(book.lock->otherHolders(), 0);
  EXPECT_EQ(book.table->recordCount(), 1);
}

TEST(AccountDatabase, AFifoUnderTheBooksNameIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "QUORVEX.MDB").c_str(), 0600), 0);
  // In a child with an alarm: a hang ends it instead of the test run.
  const int code = testing::RunInChild([&] {
    ::alarm(10);
    AccountBook book;
    try {
      OpenAccountDatabase(book, dir.path());
    } catch (const RuntimeError& e) {
      return e.code();
    }
    return 0;
  });
  EXPECT_EQ(code, kErrPathFileAccess);
}

TEST(AccountDatabase, KeyTableThatLostRowsIsRebuiltAtOpen) {
  TempDir dir;
  const auto file = dir / "QUORVEX.MDB";
  std::vector<std::string> names;
  {
    AccountBook book;
    OpenAccountDatabase(book, dir.path());
    for (int i = 1; i <= 50; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Name%02d", i);
      names.push_back(name);
      Add(book, Account(name));
    }
  }
  // With the stock client: the edit counters do not see this.
  Sqlite(file, "delete from QvxKeys1 where rid%2=0");
  AccountBook book;
  OpenAccountDatabase(book, dir.path());
  EXPECT_EQ(book.table->recordCount(), 51);
  std::vector<std::string> want{"//"};
  for (const std::string& n : names) want.push_back(n + "//");
  EXPECT_EQ(Walk(book), want);
}

TEST(AccountDatabase, LeftoversOfAKilledCreationGoAtTheNextStart) {
  TempDir dir;
  const auto file = dir / "QUORVEX.MDB";
  // A creation killed in the middle: its temporary file and journal stay.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  auto creation = [&] {
    const pid_t pid = ::fork();
    if (pid == 0) {
      store::RecordStore::Create(file, "People", AccountStoreColumns(), [&](store::RecordStore& s) {
        for (int i = 0; i < 200; ++i) s.insert(Account("Half").bytes());
        char one = 1;
        (void)!::write(ready[1], &one, 1);
        ::pause();
      });
      ::_exit(0);
    }
    char got = 0;
    EXPECT_EQ(::read(ready[0], &got, 1), 1);
    return pid;
  };
  const pid_t killed = creation();
  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);
  std::vector<std::string> leftovers = testing::FileNames(dir.path());
  ASSERT_EQ(leftovers.size(), 2u) << ::testing::PrintToString(leftovers);
  EXPECT_EQ(leftovers[1], leftovers[0] + "-journal");
  // A creation still under way, and files that only look alike, stay.
  const pid_t live = creation();
  const std::vector<std::string> others = {"QUORVEX.MDB.abc12", "QUORVEX.MDB.abc1234",
                                           "QUORVEX.MDX.abc123", "QUORVEX.MDB.notes1"};
  for (const std::string& name : others) testing::WriteBytes(dir / name, "the user's own");
  // The user's copies of a book under names of the same pattern: a whole
  // book, and one whose first page was wiped.
  {
    TempDir elsewhere;
    AccountBook copied;
    OpenAccountDatabase(copied, elsewhere.path());
    Add(copied, Account("Saved"));
    copied = AccountBook();
    const std::string book = testing::ReadBytes(elsewhere / "QUORVEX.MDB");
    testing::WriteBytes(dir / "QUORVEX.MDB.backup", book);
    testing::WriteBytes(dir / "QUORVEX.MDB.wiped1", std::string(4096, '\0') + book.substr(4096));
  }
  std::vector<std::string> kept = testing::FileNames(dir.path());
  for (const std::string& name : leftovers)
    kept.erase(std::remove(kept.begin(), kept.end(), name), kept.end());

  {
    AccountBook book;
    OpenAccountDatabase(book, dir.path());
    EXPECT_EQ(book.table->recordCount(), 1);
  }
  kept.push_back("QUORVEX.MDB");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(testing::FileNames(dir.path()), kept);
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace quorvex
