/*
 * Turns failures of SQLite and of system calls into the store's exceptions. Fail and FailErrno
 * collect the message and pick a code, from CodeFromSqlite or from errno, and then throw, so
 * control does not come back to the caller. A change left unfinished gets an exception type of its
 * own, apart from the general RuntimeError.
 */
#include "platform/store/store_errors.h"

#include <cerrno>
#include <cstring>

#include "errors/errors.h"
#include "platform/store/record_store.h"

namespace quorvex::store {

bool IsErrnoDiskFull(int e) { return e == ENOSPC || e == EDQUOT || e == EFBIG; }
bool IsErrnoPermission(int e) { return e == EACCES || e == EPERM || e == EROFS; }

int CodeFromSqlite(int rc, int sysErrno) {
  // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
  // 2067 & 0xff is 19, SQLITE_CONSTRAINT. The cases that need the finer distinction compare the
  // whole `rc`.
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_ERROR:  // a statement on our own tables fails only when they are damaged
      return kErrDatabaseNeedsRepair;
    case SQLITE_FULL:
      return kErrDiskFull;
    case SQLITE_READONLY:
      if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY)
        return kErrDatabaseNeedsRepair;  // see Fail
      return kErrPermissionDenied;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_BUSY:  // another program holds the file
    case SQLITE_LOCKED:
      return kErrPermissionDenied;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
      return kErrOutOfMemory;
    case SQLITE_CONSTRAINT:
      // Only a clash in a unique index or primary key means a duplicate value; other broken
      // constraints count as damage.
      return rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY
                 ? kErrDuplicateValue
                 : kErrDatabaseNeedsRepair;
    case SQLITE_IOERR:
      if (rc == SQLITE_IOERR_NOMEM) return kErrOutOfMemory;
      if (rc == SQLITE_IOERR_SHORT_READ) return kErrDatabaseNeedsRepair;
      [[fallthrough]];
    case SQLITE_CANTOPEN:
      // SQLite's code says only that input, output or opening failed, so the system's errno
      // decides. With 0, or an errno not listed here, the result is kErrDeviceIO.
      if (IsErrnoDiskFull(sysErrno)) return kErrDiskFull;
      if (IsErrnoPermission(sysErrno)) return kErrPermissionDenied;
      if (sysErrno == ENOENT || sysErrno == ENOTDIR) return kErrPathNotFound;
      return kErrDeviceIO;
    default:
      return kErrDeviceIO;
  }
}

void Fail(sqlite3* db, int rc, const std::string& what) {
  // Without a connection there is no errno to ask for, and the text comes from `rc` alone.
  int sys = db ? sqlite3_system_errno(db) : 0;
  std::string detail = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  if (sys != 0) detail += std::string(" (") + std::strerror(sys) + ")";
  // A reader that meets a change left unfinished cannot roll it back; a
  // read-write open does.
  if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY) {
    // The name may be null, which a string cannot be built from, so an empty one stands in.
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    throw UnfinishedChange(name ? name : "", detail);
  }
  throw RuntimeError(CodeFromSqlite(rc, sys), detail);
}

void FailErrno(int err, const std::string& what) {
  // Checked first, so that a used-up quota or a file over the size limit is reported as a full
  // disk, whatever ErrorCodeFromErrno makes of it.
  int code = IsErrnoDiskFull(err) ? kErrDiskFull : ErrorCodeFromErrno(err);
  throw RuntimeError(code, what + ": " + std::strerror(err));
}

void NeedsRepair(const std::string& why) { throw RuntimeError(kErrDatabaseNeedsRepair, why); }

}  // namespace quorvex::store
