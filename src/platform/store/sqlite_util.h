// Internal to the store: the small pieces every use of SQLite is made of:
// connections, prepared statements, binding and reading values, SQL text.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quorvex::store {

// How long a connection waits for another program's lock, and a backup for
// a writer that holds the book for a moment.
inline constexpr int kBusyTimeoutMs = 2000;
// A writer that waits this long for another's lock tells its caller
// (RecordStore::setWaitNotice).
inline constexpr int kWaitNoticeMs = 1000;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets a statement and drops its bindings when the scope ends, so a
// statement prepared once is ready for the next use whatever happened.
class Use {
 public:
  explicit Use(const Stmt& s) : s_(s.get()) {}
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* operator*() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

// Bind `v` to parameter `i`; the value must outlive the statement's use.
// An empty blob binds as an empty key, never NULL.
void BindBlob(sqlite3_stmt* s, int i, const std::string& v);
void BindText(sqlite3_stmt* s, int i, const std::string& v);

// Column `i` of the current row; NULL reads as empty.
std::string ColumnBlob(sqlite3_stmt* s, int i);
std::string ColumnText(sqlite3_stmt* s, int i);

// The items with `sep` between them, each followed by `suffix`.
std::string Join(const std::vector<std::string>& items, const std::string& sep,
                 const std::string& suffix = "");

// "?from,?from+1,..." for `count` numbered parameters.
std::string Params(int from, int count);

// A name as an SQL identifier. Table, column and index names are plain
// names (letters, digits and '_', see IsPlainName), always quoted.
std::string Quote(const std::string& name);

// How a connection reaches the file: to write; to read under SQLite's
// locks; or to read a file that holds all of itself (no journal or log
// beside it) with no lock and no side file at all. A WAL-mode file read the
// usual way gets a -wal and a -shm beside it, even on a read-only connection.
enum class Access { kWrite, kRead, kReadWhole };

// The URI of a read-only connection to `file` (SQLite's URI form, every
// byte that is not plainly safe escaped); `whole` as Access::kReadWhole.
std::string ReadUri(const std::filesystem::path& file, bool whole);

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Opens an SQLite connection on an existing file.
std::unique_ptr<sqlite3, DbCloser> Connect(const std::filesystem::path& file,
                                           Access access = Access::kWrite);

}  // namespace quorvex::store
