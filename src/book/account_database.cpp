#include "book/account_database.h"

#include <sys/stat.h>

#include <cerrno>

#include "errors/errors.h"

namespace quorvex {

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

void OpenAccountDatabase(AccountBook& book, const std::filesystem::path& directory,
                         store::FirstWriteHook beforeFirstWrite) {
  book.table.reset();
  book.lock.reset();
  const std::filesystem::path file = directory / kAccountFileName;
  const std::vector<store::Column> columns = AccountStoreColumns();

  // First the lock, so that a second program changes nothing, not even a
  // book it would have created.
  auto lock = std::make_unique<store::BookLock>(file);
  store::RecordStore::RemoveLeftovers(file);

  // A directory search, not an open: an existing file is never re-created.
  struct stat st {};
  bool found = ::stat(file.c_str(), &st) == 0;
  if (!found && errno != ENOENT) ThrowErrno(errno, "search " + directory.string());
  if (found && !S_ISREG(st.st_mode))
    throw RuntimeError(kErrPathFileAccess, file.string() + " is not a file");

  if (!found) {
    try {
      store::RecordStore::Create(file, kAccountTableName, columns, [](store::RecordStore& s) {
        s.createIndex(kCusNameIndex, true, {"CusName", "State", "City"});
        s.createIndex(kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"});
        // The new book starts with one empty account.
        AccountRecord empty;
        s.insert(empty.bytes());
      });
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
  // The program always shows an account, and never removes the last one.
  if (table->recordCount() == 0) {
    AccountRecord empty;
    table->insert(empty.bytes());
  }
  table->setCurrentIndex(kCusNameIndex);
  book.lock = std::move(lock);
  book.table = std::move(table);
}

std::unique_ptr<store::RecordTable> OpenAccountDatabaseReadOnly(
    const std::filesystem::path& directory, store::OpenMode mode) {
  auto table = std::make_unique<store::RecordStore>(directory / kAccountFileName, kAccountTableName,
                                                    AccountStoreColumns(), mode);
  table->setCurrentIndex(kCusNameIndex);
  return table;
}

std::unique_ptr<store::RecordTable> OpenAccountTable(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kAccountFileName;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) ThrowErrno(errno, "find " + file.string());
  if (!S_ISREG(st.st_mode))
    throw RuntimeError(kErrPathFileAccess, file.string() + " is not a file");
  auto table = std::make_unique<store::RecordStore>(file, kAccountTableName, AccountStoreColumns(),
                                                    store::OpenMode::kReadWrite,
                                                    std::vector<std::string>{kCusNameIndex});
  table->setCurrentIndex(kCusNameIndex);
  return table;
}

}  // namespace quorvex
