// The floors' side of the benchmarks: the book read with plain SQLite
// calls and nothing of the store's, as the least work that reads it.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace quorvex::bench {

[[noreturn]] inline void Die(sqlite3* db, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", what.c_str(), sqlite3_errmsg(db));
  std::abort();
}

// A prepared statement, finalized at the end.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt() = default;
  Stmt(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr))
      Die(db, sql);
  }
  ~Stmt() { sqlite3_finalize(s); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(Stmt&& o) noexcept {
    std::swap(s, o.s);
    return *this;
  }
  void blob(int i, const std::string& v) {
    sqlite3_bind_blob(s, i, v.empty() ? "" : v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  }
  void text(int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  }
  std::string columnBlob(int i) {
    const void* p = sqlite3_column_blob(s, i);
    return p ? std::string(static_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
  }
  // Steps once: true with a row. done() readies it for the next use.
  bool step() {
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Die(sqlite3_db_handle(s), "step");
    return rc == SQLITE_ROW;
  }
  void done() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  void exec() {
    step();
    done();
  }
};

// A connection, closed at the end.
struct Connection {
  sqlite3* db = nullptr;
  Connection(const std::string& file, int flags) {
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr)) Die(db, file);
  }
  ~Connection() { sqlite3_close(db); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
};

// The whole of table People in creditor order (CusNameIndex's key table
// joined to the records), every column's text taken: what any report must
// read at least. `row` sees the statement on each row.
template <typename Row>
void ScanInCreditorOrder(sqlite3* db, Row&& row) {
  Stmt scan(db,
            "SELECT p.* FROM QvxKeys1 AS k JOIN People AS p ON p.rowid=k.rid"
            " ORDER BY k.k1,k.k2,k.k3,k.rid");
  const int columns = sqlite3_column_count(scan.s);
  while (scan.step()) {
    for (int c = 0; c < columns; ++c) {
      sqlite3_column_text(scan.s, c);
      sqlite3_column_bytes(scan.s, c);
    }
    row(scan.s);
  }
}

}  // namespace quorvex::bench
