// Internal to the server book: one libpq connection and the one way every
// statement runs on it (prepared once, parameters apart from the text,
// results in binary), its failures made RuntimeErrors (pg_errors.h).
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex::pgstore {

struct ResultClear {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

// The parameters of one statement: texts and integers in text form, bytes
// (sort keys) in binary form, so that no value is ever part of SQL text.
class Params {
 public:
  Params& text(std::string v);
  Params& bytes(std::string v);
  Params& integer(std::int64_t v);
  Params& null();
  int size() const { return static_cast<int>(values_.size()); }
  // For libpq: pointers into this object, valid while it lives unchanged.
  std::vector<const char*> values() const;
  std::vector<int> lengths() const;
  std::vector<int> formats() const;

 private:
  std::vector<std::string> values_;
  std::vector<bool> binary_, isNull_;
};

// "$from,...": `count` numbered parameters in SQL text.
std::string Placeholders(int from, int count);

// A value of a binary result: bytes as they are, integers of any width.
std::string_view Bytes(const PGresult* r, int row, int col);
std::int64_t Integer(const PGresult* r, int row, int col);
bool IsNull(const PGresult* r, int row, int col);

class Connection {
 public:
  // Connects to `address` (libpq's rules; the client encoding UTF8). A
  // read-only connection runs every transaction READ ONLY; a read-write one
  // waits at most kLockWaitMs for a lock. Raises as pg_errors.h says.
  Connection(std::string address, std::string shown, bool readOnly);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs `sql` with `params`, prepared at its first use on this connection.
  // Gives the result of a command or a query; raises on any failure. A lost
  // connection raises 57 and is made again by the next run, except inside
  // a transaction, which is gone with it: until it ends every run raises 57.
  Result run(const std::string& sql, const Params& params = {});
  // Runs fixed SQL text without parameters (BEGIN, COMMIT, DDL, several
  // statements at once).
  void exec(const std::string& sql);
  // Ends the transaction under way without raising (a rollback after a
  // failure, when the connection may be gone too).
  void rollbackQuietly(const std::string& sql = "ROLLBACK");

  // Whether a transaction is open (BEGIN seen through exec, not yet ended).
  void setInTransaction(bool open);
  bool inTransaction() const { return inTransaction_; }

  // Called once per statement that has waited kWaitNoticeMs.
  void setWaitNotice(std::function<void()> notice) { waitNotice_ = std::move(notice); }

  // `name` as a quoted SQL identifier.
  std::string quote(std::string_view name) const;
  const std::string& shown() const { return shown_; }
  PGconn* raw() const { return conn_; }

  // Raises the failure of `r` (null: the connection's own) of `what`.
  [[noreturn]] void fail(const PGresult* r, const std::string& what) const;

 private:
  void connect();
  void setUpSession();
  // A connection lost before this run is made again (outside a transaction).
  void reconnectIfLost();
  // Sends what `send` sends and waits for its result, giving the wait
  // notice after kWaitNoticeMs.
  Result await(const std::string& what);

  std::string address_, shown_;
  bool readOnly_;
  PGconn* conn_ = nullptr;
  bool inTransaction_ = false;
  bool lostInTransaction_ = false;
  std::map<std::string, std::string> prepared_;  // SQL text -> statement name
  std::function<void()> waitNotice_;
};

}  // namespace quorvex::pgstore
