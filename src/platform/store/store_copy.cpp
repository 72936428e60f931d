#include "platform/store/store_copy.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/store/sqlite_util.h"
#include "platform/store/store_errors.h"
#include "platform/store/store_files.h"
#include "platform/store/temp_files.h"

namespace quorvex::store {

namespace {

// A copy's name, and the names its journal or log would have: a copy is
// never put where SQLite would take a file beside it for its own.
void RefuseExistingCopy(const std::filesystem::path& target) {
  RefuseExisting(target);
  RefuseExisting(JournalPath(target));
  RefuseExisting(WalPath(target));
}

// The raw copy of `from` at `target` (which must not exist), built under a
// temporary name named after `book` beside `target`, with `from`'s
// permissions.
void CopyRawInPlace(const std::filesystem::path& from, const std::filesystem::path& target,
                    const std::filesystem::path& book) {
  TempFile temp = MakeTempBeside(target, book, ModeOf(from));
  CopyBytes(from, temp.fd());
  PutInPlace(temp, target);
}

// The book and the side files that hold its unfinished change, copied byte
// for byte before SQLite recovers it (which rewrites the book): side files
// first, so that `target` never stands without them.
void CopyWithSideFiles(const std::filesystem::path& file, const SideFiles& side,
                       const std::filesystem::path& target) {
  RefuseExistingCopy(target);
  std::vector<std::string> placed;
  try {
    if (side.journal > 0) {
      CopyRawInPlace(JournalPath(file), JournalPath(target), file);
      placed.push_back(JournalPath(target));
    }
    if (side.wal > 0) {
      CopyRawInPlace(WalPath(file), WalPath(target), file);
      placed.push_back(WalPath(target));
    }
    CopyRawInPlace(file, target, file);
  } catch (...) {
    for (const std::string& path : placed) ::unlink(path.c_str());
    throw;
  }
}

}  // namespace

void BackUpOnline(sqlite3* source, const std::filesystem::path& sourceFile,
                  const std::filesystem::path& target) {
  RefuseExistingCopy(target);
  // The copy holds what the book holds: it gets the book's permissions.
  TempFile temp = MakeTempBeside(target, sourceFile, ModeOf(sourceFile));
  {
    auto dest = Connect(temp.path());
    sqlite3_backup* backup = sqlite3_backup_init(dest.get(), "main", source, "main");
    if (!backup) Fail(dest.get(), sqlite3_errcode(dest.get()), "back up to " + target.string());
    // Whole file in one step; a writer in another program may hold the book
    // for a moment, as long as the busy timeout allows.
    int rc = SQLITE_OK;
    for (int waited = 0;; waited += 50) {
      rc = sqlite3_backup_step(backup, -1);
      if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= kBusyTimeoutMs) break;
      sqlite3_sleep(50);
    }
    int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) Fail(dest.get(), rc, "back up to " + target.string());
    if (finish != SQLITE_OK) Fail(dest.get(), finish, "back up to " + target.string());
  }
  PutInPlace(temp, target);
}

void CopyAsItLies(sqlite3* source, const std::filesystem::path& file,
                  const std::filesystem::path& target) {
  const SideFiles side = SideFilesOf(file);
  if (side.pending()) {
    CopyWithSideFiles(file, side, target);
  } else if (source) {
    BackUpOnline(source, file, target);
  } else {
    // The change was finished meanwhile (by the writer that held it).
    auto db = Connect(file, Access::kRead);
    BackUpOnline(db.get(), file, target);
  }
}

}  // namespace quorvex::store
