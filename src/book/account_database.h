// The account book: table People and its two indexes, in the file
// QUORVEX.MDB of a folder or in a database on a PostgreSQL server
// (book/book_place.h), and the one record buffer through which every read
// and write passes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "book/account_record.h"
#include "book/book_place.h"
#include "platform/store/book_lock.h"
#include "platform/store/record_store.h"

namespace quorvex {

inline constexpr const char* kAccountFileName = "QUORVEX.MDB";
inline constexpr const char* kAccountTableName = "People";
// CusName, State, City.
inline constexpr const char* kCusNameIndex = "CusNameIndex";
// DebtorName, DebtorState, DebtorCity.
inline constexpr const char* kDebtorNameIndex = "DebtorNameIndex";

// The key columns of the two indexes, the same on every back end.
const std::vector<std::string>& CusNameKeyColumns();
const std::vector<std::string>& DebtorNameKeyColumns();

// The open book: the table People and `RecordBuffer`. The program's state
// owns one; tests build their own, so nothing survives from one to the next.
struct AccountBook {
  // The book's lock (store::BookLock), held shared while the table is open. Declared first, so that
  // it goes after the table: it keeps a descriptor of the book open, and closing that while
  // SQLite's connection lives would drop SQLite's locks. A server book has none: the server
  // serialises the writes.
  std::unique_ptr<store::BookLock> lock;
  // Open from OpenAccountDatabase until the program ends; null before.
  std::unique_ptr<store::RecordTable> table;
  // The program's one AccountRecord: every retrieve fills it from the
  // current record, every insert and update stores its contents.
  AccountRecord RecordBuffer;
  // The current account as last loaded (LoadCurrentAccount) and its
  // revision: what a store compares with, and the base of a merge when
  // another copy changed the account meanwhile (book/account_merge.h).
  AccountRecord Loaded;
  std::int64_t LoadedRevision = 0;
};

// Reads the current record into RecordBuffer and notes it as loaded.
void LoadCurrentAccount(AccountBook& book);

// Opens the book at `place` (the current folder by default). A folder's:
// first taking its lock shared (store::BookLock: other copies of the program work
// on the book at the same time; store::BookInUse when an older program
// holds it, store::LockFileUnusable for a lock file that cannot serve, and
// nothing is touched; a book just created is locked before it is opened)
// and removing what a creation killed midway left beside it
// (RecordStore::RemoveLeftovers); then:
// - QUORVEX.MDB found there (a directory search, not an open): opens table
//   People; nothing else is tested, the indexes are taken to exist. A
//   name that is not a regular file (a FIFO, a folder) gives 75 at once.
// - not found: creates the file with table People, CusNameIndex and
//   DebtorNameIndex (duplicates allowed) and one empty account (all blanks:
//   every field shows empty and it sorts first). The file appears
//   under its name only when all of this is done, so a crash during creation
//   never leaves a book that looks valid but holds no account.
// Then makes CusNameIndex current (83 when the file lacks it) and leaves no
// record current; the caller shows the first account. A book whose
// accounts were all removed by another program gets the one empty account
// a new book starts with, as the first change of the run.
// `beforeFirstWrite` runs before the first write to an existing book, the
// open's own included (store::RecordStore: a recovery, a repair); a new
// book is made without it. The open's own writes take the book alone first
// (BookLock::holdAlone): with other copies on it the open is refused with
// store::BookShared ("QUORVEX.MDB is in use by 2 other copies; the name
// order cannot be rebuilt now", BookAloneWorkText) and nothing is written.
// A server's: no lock and no leftovers (the server serialises and rolls
// back); a database that holds no book gets one, with the one empty
// account, only when `askCreate` is given and says yes (else
// pgstore::NoBookThere); a book emptied elsewhere gets the empty account
// as a folder's does. `beforeFirstWrite` does not run: a server book's
// backups are the server's (ServerBackupText()).
// Every failure raises RuntimeError (see platform/store/record_store.h and
// platform/pgstore/pg_store.h; store::Refusal says what was found);
// `book.table` is then left null.
void OpenAccountDatabase(AccountBook& book, const BookPlace& place = BookPlace(),
                         store::FirstWriteHook beforeFirstWrite = {},
                         const std::function<bool()>& askCreate = {});

// Whether `place` holds a book: QUORVEX.MDB in the folder (any kind of
// file), or the book's table in the server's database. Raises RuntimeError
// when that cannot be told (a folder that cannot be searched, a server
// that cannot be reached).
bool HoldsAccountBook(const BookPlace& place);

// Makes a new book at `place` with table People and its two indexes,
// holding the accounts that `fill` inserts (none: an empty table), all in
// one go: a file appears under its name only when complete, a server's
// tables in one transaction. 58 "File already exists" when the folder
// holds QUORVEX.MDB, pgstore's refusal when the database holds a book.
void CreateAccountBook(const BookPlace& place,
                       const std::function<void(store::RecordTable&)>& fill);

// A new book at `place` as a first start makes it: the one empty account
// (every field empty, it sorts first). Fails as CreateAccountBook does.
void CreateNewAccountBook(const BookPlace& place);

// The end of the refusal of an open's own `work` while other copies hold
// the book.
std::string BookAloneWorkText(store::OpenWork work);

// The book's open table People. A handler reached before the book was
// opened (a start that failed) gets 52 "Bad file name or number" to report,
// never a null table.
store::RecordTable& OpenTable(AccountBook& book);

// Opens the book at `place` read-only, for the command-line reports:
// nothing is created, written or locked beyond SQLite's shared read lock
// (and, beside a running program that has written, its log's shared memory
// file, which SQLite reads the log through), so it works beside a running
// program without holding its writes off. A missing QUORVEX.MDB gives 53 "File
// not found" (a server database without the book pgstore::NoBookThere), a
// damaged or foreign one 88 (store::Refusal), one with an
// unfinished change store::UnfinishedChange; CusNameIndex is current (83
// without it), or with `index` empty none: the moves then follow the order
// in which the accounts were added. OpenMode::kVerify opens a damaged book
// too, for verify().
std::unique_ptr<store::RecordTable> OpenAccountDatabaseReadOnly(
    const BookPlace& place = BookPlace(), store::OpenMode mode = store::OpenMode::kReadOnly,
    const std::string& index = kCusNameIndex);

// Opens table People of the existing book at `place` without its lock,
// CusNameIndex current: for reading a book that a running program may hold
// (a command-line tool, a test). 53 when there is no book. A write through
// it is not kept from a running program's writes: take the lock to edit.
std::unique_ptr<store::RecordTable> OpenAccountTable(const BookPlace& place = BookPlace());

// Whether `table` holds no account of anyone's: none at all, or only the one
// empty account a new book starts with. Leaves no record current.
bool HoldsNoAccount(store::RecordTable& table);

// The one line the program says at a server book's first change, where a
// folder's book would get its backup copy: the server's backups (pg_dump)
// are the book's.
std::string ServerBackupText();

}  // namespace quorvex
