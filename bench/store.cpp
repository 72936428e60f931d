// The record store on a book of a million accounts, against a floor: the
// same steps done with plain SQLite calls on the same file and key tables.
// Every *_Store benchmark has a *_Floor twin; quote them as ratios.
//
// The book is made once (one transaction) and, with QUORVEX_BENCH_CACHE set,
// kept for later runs (bench_book.h); the writes work on a copy of it.
// QUORVEX_BENCH_ACCOUNTS sets its size (default 1,000,000). A second book of
// 1,000 accounts shows that the record count does not grow with the book.
// The opens are measured on books of 353 and 100,000 accounts of their own
// and on the big one (BM_Open*), against SQLite's own open that reads the
// stored record count and the first key: the open of a book the store wrote
// last checks nothing that grows with the book.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_book.h"
#include "book/account_database.h"
#include "book/account_record.h"
#include "common/cp437.h"
#include "plain_sqlite.h"
#include "platform/store/record_store.h"
#include "random_book.h"

namespace quorvex {
namespace {

using store::RecordStore;

// --- the floor: plain SQLite ------------------------------------------------------

using bench::Die;
using bench::Stmt;

// The texts and sort keys of a record, the way the file holds them.
struct StoredForm {
  // One text for each column in AccountColumn order, so texts[i] belongs to parameter i + 1. keys1
  // goes to QvxKeys1 and keys2 to QvxKeys2.
  std::vector<std::string> texts;
  std::string keys1[3], keys2[3];
};

std::string Trim(std::string s) {
  // For a string of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
  // everything is erased. Leading spaces stay.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The keys come from the store's own sortKey, so rows written by the floor sort among those
// written by the store. The write benchmarks call this inside the timed loop, so the conversion
// counts towards the floor.
StoredForm Stored(const AccountRecord& r) {
  StoredForm f;
  for (std::size_t c = 0; c < kAccountColumnCount; ++c)
    f.texts.push_back(Cp437ToUtf8Text(Trim(r.get(static_cast<AccountColumn>(c)))));
  const AccountColumn k1[] = {AccountColumn::CusName, AccountColumn::State, AccountColumn::City};
  const AccountColumn k2[] = {AccountColumn::DebtorName, AccountColumn::DebtorState,
                              AccountColumn::DebtorCity};
  for (int i = 0; i < 3; ++i) {
    f.keys1[i] = RecordStore::sortKey(r.get(k1[i]));
    f.keys2[i] = RecordStore::sortKey(r.get(k2[i]));
  }
  return f;
}

// A second connection to the book's file with its own position, independent of the store's. A move
// finds the neighbour of (k1, k2, k3, rid) by comparing keys, so no cursor stays open between
// steps.
struct Floor {
  sqlite3* db = nullptr;
  Stmt first, last, next, previous, seek, select, count, countAll;
  Stmt begin, commit, updatePeople, updateKeys1, updateKeys2, insertPeople, insertKeys1,
      insertKeys2, markKeyed;
  std::string k1, k2, k3;  // the position in CusNameIndex
  // Row number in People of the current account; it also tells apart entries whose three keys are
  // equal.
  sqlite3_int64 rid = 0;

  explicit Floor(const std::string& file) {
    // Without the create flag this fails on a missing file, so the book has to be built first.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr)) Die(db, file);
    // Full syncing with a rollback journal makes a commit durable, so the write floors pay for
    // reaching the disk.
    sqlite3_exec(db, "PRAGMA synchronous=EXTRA; PRAGMA journal_mode=DELETE", nullptr, nullptr,
                 nullptr);
    // land() reads the columns by number: 0 is rid, 1 to 3 are the keys.
    const std::string sel = "SELECT rid,k1,k2,k3 FROM QvxKeys1";
    const std::string asc = " ORDER BY k1,k2,k3,rid LIMIT 1";
    const std::string desc = " ORDER BY k1 DESC,k2 DESC,k3 DESC,rid DESC LIMIT 1";
    first = Stmt(db, sel + asc);
    last = Stmt(db, sel + desc);
    // Row values compare from left to right with rid last. If rids 5 and 9 share the same keys,
    // the step after 5 is 9, so duplicates are neither skipped nor repeated.
    next = Stmt(db, sel + " WHERE (k1,k2,k3,rid)>(?1,?2,?3,?4)" + asc);
    previous = Stmt(db, sel + " WHERE (k1,k2,k3,rid)<(?1,?2,?3,?4)" + desc);
    seek = Stmt(db, sel + " WHERE k1>=?1" + asc);
    std::string cols, sets, params;
    const auto columns = AccountStoreColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // Parameters are numbered from 1 in column order: two columns A and B give cols "A","B",
      // sets "A"=?1,"B"=?2 and params ?1,?2. bindTexts depends on this numbering.
      const std::string n = "\"" + columns[i].name + "\"", at = std::to_string(i + 1);
      cols += (i ? "," : "") + n;
      sets += (i ? "," : "") + n + "=?" + at;
      params += (i ? ",?" : "?") + at;
    }
    select = Stmt(db, "SELECT " + cols + " FROM People WHERE rowid=?1");
    count = Stmt(db, "SELECT record_count FROM QvxTable WHERE name='People'");
    countAll = Stmt(db, "SELECT count(*) FROM People");
    // Outside a transaction a savepoint opens one, and releasing it commits. The writes between
    // begin and commit thus share one durable commit.
    begin = Stmt(db, "SAVEPOINT floor");
    commit = Stmt(db, "RELEASE floor");
    // ?21 is the row number and must lie beyond the column parameters. If the table gains columns,
    // change it together with the bind in BM_Update_Floor.
    updatePeople = Stmt(db, "UPDATE People SET " + sets + " WHERE rowid=?21");
    updateKeys1 = Stmt(db, "UPDATE QvxKeys1 SET k1=?1,k2=?2,k3=?3 WHERE rid=?4");
    updateKeys2 = Stmt(db, "UPDATE QvxKeys2 SET k1=?1,k2=?2,k3=?3 WHERE rid=?4");
    insertPeople = Stmt(db, "INSERT INTO People(" + cols + ") VALUES(" + params + ")");
    insertKeys1 = Stmt(db, "INSERT INTO QvxKeys1(k1,k2,k3,rid) VALUES(?1,?2,?3,?4)");
    insertKeys2 = Stmt(db, "INSERT INTO QvxKeys2(k1,k2,k3,rid) VALUES(?1,?2,?3,?4)");
    markKeyed = Stmt(db, "UPDATE QvxTable SET keyed_edits=edits WHERE name='People'");
  }
  ~Floor() {
    // sqlite3_close refuses to close while statements exist, and the members' own destructors
    // would run only after this body. A Stmt added to Floor must be added to this list too.
    for (Stmt* s : {&first, &last, &next, &previous, &seek, &select, &count, &countAll, &begin,
                    &commit, &updatePeople, &updateKeys1, &updateKeys2, &insertPeople, &insertKeys1,
                    &insertKeys2, &markKeyed})
      *s = Stmt();
    sqlite3_close(db);
  }

  // Runs a move statement; a row becomes the position.
  bool land(Stmt& st) {
    bool row = st.step();
    if (row) {
      // In move() the statement is still bound to the buffers of k1, k2 and k3. The new keys
      // therefore wait in locals until done() has dropped those bindings.
      std::string a = st.columnBlob(1), b = st.columnBlob(2), c = st.columnBlob(3);
      rid = sqlite3_column_int64(st.s, 0);
      st.done();
      k1 = std::move(a), k2 = std::move(b), k3 = std::move(c);
    } else {
      st.done();
    }
    return row;
  }
  bool move(Stmt& st) {
    st.blob(1, k1), st.blob(2, k2), st.blob(3, k3);
    sqlite3_bind_int64(st.s, 4, rid);
    return land(st);
  }
  // The update and insert statements for both key tables number their parameters alike, so this
  // serves all four.
  void writeKeys(Stmt& st, const std::string (&k)[3], sqlite3_int64 at) {
    st.blob(1, k[0]), st.blob(2, k[1]), st.blob(3, k[2]);
    sqlite3_bind_int64(st.s, 4, at);
    st.exec();
  }
  void bindTexts(Stmt& st, const StoredForm& f) {
    for (std::size_t i = 0; i < f.texts.size(); ++i) st.text(static_cast<int>(i + 1), f.texts[i]);
  }
};

// --- the books --------------------------------------------------------------------

struct Book {
  bench::BenchBook made;
  std::filesystem::path dir;           // a copy of the book, to be written to
  std::vector<std::string> seekNames;  // beginnings of names in the book
  // The store's side of the comparison; floor opens the same file separately, so either side sees
  // what the other has committed.
  AccountBook book;
  std::unique_ptr<Floor> floor;

  explicit Book(int n) : made(n), dir(made.Writable()) {
    const std::string file = (dir / kAccountFileName).string();
    {
      // Names to seek, from all over the book.
      bench::Connection c(file, SQLITE_OPEN_READONLY);
      Stmt names(c.db, "SELECT CusName FROM People WHERE rowid % " + std::to_string(n / 4096 + 2) +
                           " = 0");
      while (names.step())
        seekNames.push_back(
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(names.s, 0)))
                .substr(0, 6));
    }
    std::shuffle(seekNames.begin(), seekNames.end(), std::mt19937(20240601));
    OpenAccountDatabase(book, dir);
    floor = std::make_unique<Floor>(file);
  }
  ~Book() {
    floor.reset();
    book.table.reset();
  }
  store::RecordTable& table() { return *book.table; }
};

Book& BookOf(int size) {
  static Book small(1000);
  static Book big(bench::AccountsWanted(1000000));
  return size == 0 ? big : small;
}

Book& Big() { return BookOf(0); }

// --- moves and seek ---------------------------------------------------------------

void BM_Next_Store(benchmark::State& state) {
  store::RecordTable& t = Big().table();
  t.moveFirst();
  for (auto _ : state) {
    t.moveNext();
    if (t.endOfTable()) t.moveFirst();
  }
}
BENCHMARK(BM_Next_Store);

void BM_Next_Floor(benchmark::State& state) {
  Floor& f = *Big().floor;
  f.land(f.first);
  for (auto _ : state)
    if (!f.move(f.next)) f.land(f.first);
}
BENCHMARK(BM_Next_Floor);

void BM_Previous_Store(benchmark::State& state) {
  store::RecordTable& t = Big().table();
  t.moveLast();
  for (auto _ : state) {
    t.movePrevious();
    if (t.beginningOfTable()) t.moveLast();
  }
}
BENCHMARK(BM_Previous_Store);

void BM_Previous_Floor(benchmark::State& state) {
  Floor& f = *Big().floor;
  f.land(f.last);
  for (auto _ : state)
    if (!f.move(f.previous)) f.land(f.last);
}
BENCHMARK(BM_Previous_Floor);

void BM_Seek_Store(benchmark::State& state) {
  Book& b = Big();
  std::size_t i = 0;
  for (auto _ : state) {
    b.table().seekGreaterOrEqual(b.seekNames[i++ % b.seekNames.size()]);
    benchmark::DoNotOptimize(b.table().endOfTable());
  }
}
BENCHMARK(BM_Seek_Store);

void BM_Seek_Floor(benchmark::State& state) {
  Book& b = Big();
  Floor& f = *b.floor;
  std::size_t i = 0;
  for (auto _ : state) {
    // Making the sort key is timed because the store is also handed the plain name. The key needs
    // a name of its own, as the statement points into it until land() resets it.
    std::string key = RecordStore::sortKey(b.seekNames[i++ % b.seekNames.size()]);
    f.seek.blob(1, key);
    benchmark::DoNotOptimize(f.land(f.seek));
  }
}
BENCHMARK(BM_Seek_Floor);

// A move and the read of the record it found, as the main form shows an account.
void BM_NextAndRetrieve_Store(benchmark::State& state) {
  Book& b = Big();
  store::RecordTable& t = b.table();
  t.moveFirst();
  for (auto _ : state) {
    t.moveNext();
    if (t.endOfTable()) t.moveFirst();
    t.retrieve(b.book.RecordBuffer.bytes());
  }
}
BENCHMARK(BM_NextAndRetrieve_Store);

void BM_NextAndRetrieve_Floor(benchmark::State& state) {
  Floor& f = *Big().floor;
  AccountRecord buffer;
  f.land(f.first);
  for (auto _ : state) {
    if (!f.move(f.next)) f.land(f.first);
    sqlite3_bind_int64(f.select.s, 1, f.rid);
    if (f.select.step()) {
      // The select lists its columns in AccountStoreColumns order, so column c fills AccountColumn
      // c. The texts must be converted before done(), which invalidates their pointers.
      for (std::size_t c = 0; c < kAccountColumnCount; ++c)
        buffer.set(static_cast<AccountColumn>(c),
                   Utf8ToCp437(reinterpret_cast<const char*>(
                       sqlite3_column_text(f.select.s, static_cast<int>(c)))));
    }
    f.select.done();
  }
  benchmark::DoNotOptimize(buffer);
}
BENCHMARK(BM_NextAndRetrieve_Floor);

// --- record count -----------------------------------------------------------------

void BM_RecordCount_Store(benchmark::State& state) {
  store::RecordTable& t = BookOf(static_cast<int>(state.range(0))).table();
  for (auto _ : state) benchmark::DoNotOptimize(t.recordCount());
  state.counters["records"] = t.recordCount();
}
BENCHMARK(BM_RecordCount_Store)->Arg(1)->Arg(0);  // 1: 1,000 accounts, 0: the big book

void BM_RecordCount_Floor(benchmark::State& state) {
  Floor& f = *BookOf(static_cast<int>(state.range(0))).floor;
  for (auto _ : state) {
    // Reads one stored number, so the cost should not depend on the size of the book.
    f.count.step();
    benchmark::DoNotOptimize(sqlite3_column_int64(f.count.s, 0));
    f.count.done();
  }
}
BENCHMARK(BM_RecordCount_Floor)->Arg(1)->Arg(0);

// What counting the rows themselves would cost.
void BM_CountStar_Floor(benchmark::State& state) {
  Floor& f = *BookOf(static_cast<int>(state.range(0))).floor;
  for (auto _ : state) {
    f.countAll.step();
    benchmark::DoNotOptimize(sqlite3_column_int64(f.countAll.s, 0));
    f.countAll.done();
  }
}
BENCHMARK(BM_CountStar_Floor)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// --- opening the book --------------------------------------------------------------

// Books of the sizes an open is quoted at (353 accounts, a large user's
// book; 100,000), made when first asked for; 0 is the big book.
Book& OpenBook(int accounts) {
  if (accounts == 0) return Big();
  static std::map<int, std::unique_ptr<Book>> books;
  std::unique_ptr<Book>& b = books[accounts];
  if (!b) b = std::make_unique<Book>(accounts);
  return *b;
}

// The program's open of the book for editing: the header, the decision on
// a read-only connection (the layout, objects the store did not make; when
// another program wrote last, SQLite's quick check of every page and the key
// tables counted), then the read-write connection; the first key read.
void BM_Open_Store(benchmark::State& state) {
  const auto file = OpenBook(static_cast<int>(state.range(0))).dir / kAccountFileName;
  for (auto _ : state) {
    RecordStore t(file, kAccountTableName, AccountStoreColumns(), store::OpenMode::kReadWrite,
                  {kCusNameIndex});
    t.setCurrentIndex(kCusNameIndex);
    t.moveFirst();
    benchmark::DoNotOptimize(t.hasCurrentRecord());
  }
}
BENCHMARK(BM_Open_Store)->Arg(353)->Arg(100000)->Arg(0)->Unit(benchmark::kMillisecond);

// The commands' open: the same checks on the one read-only connection.
void BM_OpenReadOnly_Store(benchmark::State& state) {
  const auto dir = OpenBook(static_cast<int>(state.range(0))).dir;
  for (auto _ : state) {
    auto t = OpenAccountDatabaseReadOnly(dir);
    t->moveFirst();
    benchmark::DoNotOptimize(t->hasCurrentRecord());
  }
}
BENCHMARK(BM_OpenReadOnly_Store)->Arg(353)->Arg(100000)->Arg(0)->Unit(benchmark::kMillisecond);

// The floor: SQLite's own open that reads the stored record count and the
// first key, checking nothing.
void BM_Open_Floor(benchmark::State& state) {
  const auto file = (OpenBook(static_cast<int>(state.range(0))).dir / kAccountFileName).string();
  for (auto _ : state) {
    bench::Connection c(file, SQLITE_OPEN_READWRITE);
    {
      Stmt count(c.db, "SELECT record_count FROM QvxTable WHERE name='People'");
      benchmark::DoNotOptimize(count.step());
      Stmt first(c.db, "SELECT rid,k1,k2,k3 FROM QvxKeys1 ORDER BY k1,k2,k3,rid LIMIT 1");
      benchmark::DoNotOptimize(first.step());
    }
  }
}
BENCHMARK(BM_Open_Floor)->Arg(353)->Arg(100000)->Arg(0)->Unit(benchmark::kMillisecond);

// The plain open with the check alone (SQLite's quick check, or its full
// integrity check, which --check runs): what the open's check must cost at
// least, and what the stronger check would.
void OpenAndCheck(benchmark::State& state, const char* pragma) {
  const auto file = (OpenBook(static_cast<int>(state.range(0))).dir / kAccountFileName).string();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr)) Die(db, file);
    {
      Stmt check(db, pragma);
      check.step();
      benchmark::DoNotOptimize(sqlite3_column_text(check.s, 0));
      check.done();
      check = Stmt();
      Stmt first(db, "SELECT rid,k1,k2,k3 FROM QvxKeys1 ORDER BY k1,k2,k3,rid LIMIT 1");
      benchmark::DoNotOptimize(first.step());
      first.done();
      first = Stmt();
    }
    sqlite3_close(db);
  }
}

void BM_OpenQuickCheck_Floor(benchmark::State& state) {
  OpenAndCheck(state, "PRAGMA quick_check(1)");
}
BENCHMARK(BM_OpenQuickCheck_Floor)->Arg(353)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenIntegrityCheck_Floor(benchmark::State& state) {
  OpenAndCheck(state, "PRAGMA integrity_check(1)");
}
BENCHMARK(BM_OpenIntegrityCheck_Floor)->Arg(353)->Arg(100000)->Unit(benchmark::kMillisecond);

// --- durable writes ---------------------------------------------------------------

void BM_Update_Store(benchmark::State& state) {
  Book& b = Big();
  store::RecordTable& t = b.table();
  t.seekGreaterOrEqual(b.seekNames[0]);
  t.retrieve(b.book.RecordBuffer.bytes());
  int n = 0;
  for (auto _ : state) {
    b.book.RecordBuffer.setSlot(AccountColumn::Payment, 20, std::to_string(++n));
    t.update(b.book.RecordBuffer.bytes());
  }
}
BENCHMARK(BM_Update_Store)->Unit(benchmark::kMicrosecond);

void BM_Update_Floor(benchmark::State& state) {
  Book& b = Big();
  Floor& f = *b.floor;
  f.seek.blob(1, RecordStore::sortKey(b.seekNames[1]));
  f.land(f.seek);
  std::mt19937 gen(5);
  AccountRecord r = RandomAccount(gen);
  int n = 0;
  for (auto _ : state) {
    r.setSlot(AccountColumn::Payment, 20, std::to_string(++n));
    // form holds the strings that the statements point to, so it must live until the last key
    // write is done.
    StoredForm form = Stored(r);
    // Without the savepoint each of the four updates would commit, and sync, on its own.
    f.begin.exec();
    f.bindTexts(f.updatePeople, form);
    sqlite3_bind_int64(f.updatePeople.s, 21, f.rid);
    f.updatePeople.exec();
    f.writeKeys(f.updateKeys1, form.keys1, f.rid);
    f.writeKeys(f.updateKeys2, form.keys2, f.rid);
    f.markKeyed.exec();
    f.commit.exec();
  }
}
BENCHMARK(BM_Update_Floor)->Unit(benchmark::kMicrosecond);

void BM_Insert_Store(benchmark::State& state) {
  Book& b = Big();
  std::mt19937 gen(11);
  for (auto _ : state) {
    // Making the account is timed here and in the floor twin alike. The new accounts stay in the
    // book, so the insert benchmarks are registered last, after those that read it.
    b.book.RecordBuffer = RandomAccount(gen);
    b.table().insert(b.book.RecordBuffer.bytes());
  }
}
BENCHMARK(BM_Insert_Store)->Unit(benchmark::kMicrosecond);

void BM_Insert_Floor(benchmark::State& state) {
  Floor& f = *Big().floor;
  std::mt19937 gen(12);
  for (auto _ : state) {
    StoredForm form = Stored(RandomAccount(gen));
    f.begin.exec();
    f.bindTexts(f.insertPeople, form);
    f.insertPeople.exec();
    // Taken right after the insert into People, before the key inserts can change the connection's
    // last row number. Both key rows must carry this number to lead back to the account.
    sqlite3_int64 at = sqlite3_last_insert_rowid(f.db);
    f.writeKeys(f.insertKeys1, form.keys1, at);
    f.writeKeys(f.insertKeys2, form.keys2, at);
    f.markKeyed.exec();
    f.commit.exec();
  }
}
BENCHMARK(BM_Insert_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
