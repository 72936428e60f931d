// Internal to the store: how its failures become RuntimeErrors with the
// codes record_store.h lists.
#pragma once

#include <sqlite3.h>

#include <string>

namespace quorvex::store {

bool IsErrnoDiskFull(int e);
bool IsErrnoPermission(int e);

// The platform code of an SQLite failure; `sysErrno` is the errno behind it.
int CodeFromSqlite(int rc, int sysErrno);

// Raises the failure `rc` of connection `db` (null when there is none):
// UnfinishedChange for a reader that met a change left unfinished, else a
// RuntimeError whose detail names `what` and SQLite's message.
[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& what);

// Raises the failure errno `err` of a file call on `what`.
[[noreturn]] void FailErrno(int err, const std::string& what);

// Raises 88 "Database needs repair" with `why` as its detail.
[[noreturn]] void NeedsRepair(const std::string& why);

}  // namespace quorvex::store
