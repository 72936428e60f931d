#include "book/account_database.h"

#include <sys/stat.h>

#include <cerrno>

#include "book/server_book.h"
#include "errors/errors.h"

namespace quorvex {

namespace {

// Whether QUORVEX.MDB is in the folder: a directory search, not an open,
// so that an existing file is never re-created. A name that is not a
// regular file (a FIFO, a folder) gives 75 at once.
bool FileBookThere(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
    ThrowErrno(errno, "search " + file.parent_path().string());
  }
  if (!S_ISREG(st.st_mode))
    throw RuntimeError(kErrPathFileAccess, file.string() + " is not a file");
  return true;
}

// The program always shows an account, and never removes the last one.
void GiveEmptyAccount(store::RecordTable& table) {
  if (table.recordCount() != 0) return;
  AccountRecord empty;
  table.insert(empty.bytes());
}

void OpenServerBook(AccountBook& book, const BookPlace& place,
                    const std::function<bool()>& askCreate) {
  // Without a yes the open goes on to the table, which refuses as the
  // store does when there is no book.
  if (askCreate && !server_book::HoldsBook(place.address) && askCreate()) {
    try {
      CreateNewAccountBook(place);
    } catch (const RuntimeError&) {
      // Another start made it in the meantime: open that one.
      if (!server_book::HoldsBook(place.address)) throw;
    }
  }
  auto table = server_book::Open(place.address, store::OpenMode::kReadWrite);
  GiveEmptyAccount(*table);
  table->setCurrentIndex(kCusNameIndex);
  book.table = std::move(table);
}

void OpenFileBook(AccountBook& book, const std::filesystem::path& directory,
                  store::FirstWriteHook beforeFirstWrite) {
  const std::filesystem::path file = directory / kAccountFileName;
  const std::vector<store::Column> columns = AccountStoreColumns();

  // First the lock, so that a second program changes nothing, not even a
  // book it would have created.
  auto lock = std::make_unique<store::BookLock>(file);
  store::RecordStore::RemoveLeftovers(file);

  if (!FileBookThere(file)) {
    try {
      CreateNewAccountBook(BookPlace(directory));
    } catch (const RuntimeError& e) {
      // Another start made it in the meantime: open that one.
      if (e.code() != kErrFileAlreadyExists) throw;
    }
  }

  // A book made just now is locked before it is opened: the open may write.
  lock->holdBook();
  // The open's own writes (a rebuild, an upgrade, a repair) need the book
  // alone: other copies must not read it half done. The lock goes back to
  // shared once the open is done.
  store::BookLock* held = lock.get();
  store::FirstWriteHook hook =
      [held, inner = std::move(beforeFirstWrite)](const store::FirstWrite& write) {
        if (write.byOpen) held->holdAlone(BookAloneWorkText(write.work));
        if (inner) inner(write);
      };
  auto table = std::make_unique<store::RecordStore>(
      file, kAccountTableName, columns, store::OpenMode::kReadWrite,
      std::vector<std::string>{kCusNameIndex}, std::move(hook));
  lock->share();
  GiveEmptyAccount(*table);
  table->setCurrentIndex(kCusNameIndex);
  book.lock = std::move(lock);
  book.table = std::move(table);
}

}  // namespace

const std::vector<std::string>& CusNameKeyColumns() {
  static const std::vector<std::string> keys{"CusName", "State", "City"};
  return keys;
}

const std::vector<std::string>& DebtorNameKeyColumns() {
  static const std::vector<std::string> keys{"DebtorName", "DebtorState", "DebtorCity"};
  return keys;
}

std::string BookAloneWorkText(store::OpenWork work) {
  switch (work) {
    case store::OpenWork::kRebuildKeys:
      return "the name order cannot be rebuilt now";
    case store::OpenWork::kUpgrade:
      return "the book cannot be brought up to date now";
    default:
      return "the book cannot be repaired now";
  }
}

void LoadCurrentAccount(AccountBook& book) {
  store::RecordTable& t = OpenTable(book);
  t.retrieve(book.RecordBuffer.bytes());
  book.Loaded = book.RecordBuffer;
  book.LoadedRevision = t.revision();
}

store::RecordTable& OpenTable(AccountBook& book) {
  if (!book.table) throw RuntimeError(kErrBadFileNameOrNumber, "the account table is not open");
  return *book.table;
}

bool HoldsAccountBook(const BookPlace& place) {
  if (place.onServer()) return server_book::HoldsBook(place.address);
  return FileBookThere(place.file());
}

void CreateAccountBook(const BookPlace& place,
                       const std::function<void(store::RecordTable&)>& fill) {
  if (place.onServer()) {
    server_book::Create(place.address, fill);
    return;
  }
  store::RecordStore::Create(place.file(), kAccountTableName, AccountStoreColumns(),
                             [&](store::RecordStore& s) {
                               s.createIndex(kCusNameIndex, true, CusNameKeyColumns());
                               s.createIndex(kDebtorNameIndex, true, DebtorNameKeyColumns());
                               fill(s);
                             });
}

void CreateNewAccountBook(const BookPlace& place) {
  CreateAccountBook(place, [](store::RecordTable& table) {
    AccountRecord empty;
    table.insert(empty.bytes());
  });
}

void OpenAccountDatabase(AccountBook& book, const BookPlace& place,
                         store::FirstWriteHook beforeFirstWrite,
                         const std::function<bool()>& askCreate) {
  book.table.reset();
  book.lock.reset();
  if (place.onServer()) {
    OpenServerBook(book, place, askCreate);
  } else {
    OpenFileBook(book, place.folder, std::move(beforeFirstWrite));
  }
}

std::unique_ptr<store::RecordTable> OpenAccountDatabaseReadOnly(const BookPlace& place,
                                                                store::OpenMode mode,
                                                                const std::string& index) {
  std::unique_ptr<store::RecordTable> table;
  if (place.onServer()) {
    table = server_book::Open(place.address, mode);
  } else {
    table = std::make_unique<store::RecordStore>(place.file(), kAccountTableName,
                                                 AccountStoreColumns(), mode);
  }
  if (!index.empty()) table->setCurrentIndex(index);
  return table;
}

std::unique_ptr<store::RecordTable> OpenAccountTable(const BookPlace& place) {
  std::unique_ptr<store::RecordTable> table;
  if (place.onServer()) {
    table = server_book::Open(place.address, store::OpenMode::kReadWrite);
  } else {
    const std::filesystem::path file = place.file();
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) ThrowErrno(errno, "find " + file.string());
    if (!S_ISREG(st.st_mode))
      throw RuntimeError(kErrPathFileAccess, file.string() + " is not a file");
    table = std::make_unique<store::RecordStore>(file, kAccountTableName, AccountStoreColumns(),
                                                 store::OpenMode::kReadWrite,
                                                 std::vector<std::string>{kCusNameIndex});
  }
  table->setCurrentIndex(kCusNameIndex);
  return table;
}

bool HoldsNoAccount(store::RecordTable& table) {
  const std::int32_t n = table.recordCount();
  if (n != 1) return n == 0;
  AccountRecord first;
  table.moveFirst();
  table.retrieve(first.bytes());
  table.moveLast();
  table.moveNext();
  return first == AccountRecord();
}

std::string ServerBackupText() {
  return "No .bak copies of a server book: its backups are the server's (pg_dump)";
}

}  // namespace quorvex
