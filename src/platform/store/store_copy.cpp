#include "platform/store/store_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/store/book_file.h"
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

// The book (read through `fileFd`, the process's descriptor of it) and the
// side files that hold its unfinished change, copied byte for byte before
// SQLite recovers it (which rewrites the book): side files first, so that
// `target` never stands without them.
void CopyWithSideFiles(int fileFd, const std::filesystem::path& file, const SideFiles& side,
                       const std::filesystem::path& target) {
  RefuseExistingCopy(target);
  std::vector<std::string> placed;
  try {
    if (side.journal > 0) {
      CopyRawInPlace(JournalPath(RealPath(file)), JournalPath(target), file);
      placed.push_back(JournalPath(target));
    }
    if (side.wal > 0) {
      CopyRawInPlace(WalPath(RealPath(file)), WalPath(target), file);
      placed.push_back(WalPath(target));
    }
    TempFile temp = MakeTempBeside(target, file, ModeOf(file));
    CopyBytes(fileFd, temp.fd(), file.string());
    PutInPlace(temp, target);
  } catch (...) {
    for (const std::string& path : placed) ::unlink(path.c_str());
    throw;
  }
}

// Writes `size` bytes from `in` to `out`: in the kernel where it can, else
// through a buffer.
void CopyRange(int in, int out, off_t size, const std::string& what) {
  off_t at = 0;
  while (at < size) {
    const ssize_t n =
        ::copy_file_range(in, &at, out, nullptr, static_cast<std::size_t>(size - at), 0);
    if (n > 0) continue;
    if (n == 0) break;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
      FailErrno(errno, what);
    break;
  }
  std::vector<char> buffer(1 << 20);
  while (at < size) {
    const ssize_t got = ::pread(
        in, buffer.data(), static_cast<std::size_t>(std::min<off_t>(size - at, buffer.size())), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) FailErrno(got < 0 ? errno : EIO, what);
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        FailErrno(errno, what);
      }
      done += put;
    }
    at += got;
  }
}

// Copies the file of `source` (open on `in` as well) into `out` byte for
// byte inside one read transaction, at the speed of copying a file: in
// rollback-journal mode no writer can change the file while a reader holds
// it, so its bytes are a consistent copy. False, with nothing written,
// where that does not hold (WAL mode, whose log holds part of the file) or
// the caller is inside a transaction of its own.
bool CopyUnderReadLock(sqlite3* source, int in, int out, const std::string& what) {
  if (in < 0 || !sqlite3_get_autocommit(source)) return false;
  {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(source, "PRAGMA main.journal_mode", -1, &s, nullptr) != SQLITE_OK)
      return false;
    const bool wal =
        sqlite3_step(s) == SQLITE_ROW &&
        sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal") == 0;
    sqlite3_finalize(s);
    if (wal) return false;
  }
  if (sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  struct End {
    sqlite3* db;
    ~End() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  } end{source};
  // The transaction takes its lock at the first read (waiting, as long as
  // the busy timeout allows, for a writer to finish its commit).
  const int rc =
      sqlite3_exec(source, "SELECT count(*) FROM main.sqlite_schema", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(source, rc, what);
  struct stat st {};
  if (::fstat(in, &st) != 0) FailErrno(errno, what);
  CopyRange(in, out, st.st_size, what);
  if (::fsync(out) != 0) FailErrno(errno, what);
  return true;
}

}  // namespace

void BackUpOnline(sqlite3* source, int sourceFd, const std::filesystem::path& sourceFile,
                  const std::filesystem::path& target) {
  RefuseExistingCopy(target);
  // The copy holds what the book holds: it gets the book's permissions.
  TempFile temp = MakeTempBeside(target, sourceFile, ModeOf(sourceFile));
  if (CopyUnderReadLock(source, sourceFd, temp.fd(), "back up to " + target.string())) {
    PutInPlace(temp, target);
    return;
  }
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
    // The pages of a book in WAL mode say so in its header: the copy is
    // made one file in rollback mode, as a book left behind is.
    const int mode =
        sqlite3_exec(dest.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (mode != SQLITE_OK) Fail(dest.get(), mode, "back up to " + target.string());
  }
  PutInPlace(temp, target);
}

void CopyAsItLies(sqlite3* source, int sourceFd, const std::filesystem::path& file,
                  const std::filesystem::path& target, bool live) {
  const SideFiles side = SideFilesOf(RealPath(file));
  if (side.pending() && !live) {
    CopyWithSideFiles(sourceFd, file, side, target);
  } else if (source) {
    BackUpOnline(source, sourceFd, file, target);
  } else {
    // The change was finished meanwhile (by the writer that held it).
    auto db = Connect(RealPath(file), Access::kRead);
    BackUpOnline(db.get(), -1, file, target);
  }
}

}  // namespace quorvex::store
