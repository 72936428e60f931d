// The account book's file: QUORVEX.MDB with table People and its two indexes,
// and the one record buffer through which every read and write passes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "book/account_record.h"
#include "platform/store/book_lock.h"
#include "platform/store/record_store.h"

namespace quorvex {

inline constexpr const char* kAccountFileName = "QUORVEX.MDB";
inline constexpr const char* kAccountTableName = "People";
// CusName, State, City.
inline constexpr const char* kCusNameIndex = "CusNameIndex";
// DebtorName, DebtorState, DebtorCity.
inline constexpr const char* kDebtorNameIndex = "DebtorNameIndex";

// The open book: the table People and `RecordBuffer`. The program's state
// owns one; tests build their own, so nothing survives from one to the next.
struct AccountBook {
  // The book's lock (store::BookLock), held shared while the table is open. Declared first, so that
  // it goes after the table: it keeps a descriptor of the book open, and closing that while
  // SQLite's connection lives would drop SQLite's locks.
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

// Opens the book in `directory` (the current directory by default), first
// taking its lock shared (store::BookLock: other copies of the program work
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
// Every failure raises RuntimeError (see platform/store/record_store.h;
// store::Refusal says what was found); `book.table` is then left null.
void OpenAccountDatabase(AccountBook& book,
                         const std::filesystem::path& directory = std::filesystem::path("."),
                         store::FirstWriteHook beforeFirstWrite = {});

// The end of the refusal of an open's own `work` while other copies hold
// the book.
std::string BookAloneWorkText(store::OpenWork work);

// The book's open table People. A handler reached before the book was
// opened (a start that failed) gets 52 "Bad file name or number" to report,
// never a null table.
store::RecordTable& OpenTable(AccountBook& book);

// Opens the book in `directory` read-only, for the command-line reports:
// nothing is created, written or locked beyond SQLite's shared read lock, so
// it works beside a running program. A missing QUORVEX.MDB gives 53 "File
// not found", a damaged or foreign one 88 (store::Refusal), one with an
// unfinished change store::UnfinishedChange; CusNameIndex is current (83
// without it). OpenMode::kVerify opens a damaged book too, for verify().
std::unique_ptr<store::RecordTable> OpenAccountDatabaseReadOnly(
    const std::filesystem::path& directory = std::filesystem::path("."),
    store::OpenMode mode = store::OpenMode::kReadOnly);

// Opens table People of the existing book in `directory` without its lock,
// CusNameIndex current: for reading a book that a running program may hold
// (a command-line tool, a test). 53 when there is no book. A write through
// it is not kept from a running program's writes: take the lock to edit.
std::unique_ptr<store::RecordTable> OpenAccountTable(
    const std::filesystem::path& directory = std::filesystem::path("."));

}  // namespace quorvex
