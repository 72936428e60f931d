#include "platform/pgstore/pg_connection.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "errors/errors.h"
#include "platform/pgstore/pg_errors.h"
#include "platform/pgstore/pg_store.h"

namespace quorvex::pgstore {

Params& Params::text(std::string v) {
  values_.push_back(std::move(v));
  binary_.push_back(false);
  isNull_.push_back(false);
  return *this;
}

Params& Params::bytes(std::string v) {
  values_.push_back(std::move(v));
  binary_.push_back(true);
  isNull_.push_back(false);
  return *this;
}

Params& Params::integer(std::int64_t v) { return text(std::to_string(v)); }

Params& Params::null() {
  values_.emplace_back();
  binary_.push_back(false);
  isNull_.push_back(true);
  return *this;
}

std::vector<const char*> Params::values() const {
  std::vector<const char*> out;
  for (std::size_t i = 0; i < values_.size(); ++i)
    out.push_back(isNull_[i] ? nullptr : values_[i].data());
  return out;
}

std::vector<int> Params::lengths() const {
  std::vector<int> out;
  for (const std::string& v : values_) out.push_back(static_cast<int>(v.size()));
  return out;
}

std::vector<int> Params::formats() const {
  std::vector<int> out;
  for (bool b : binary_) out.push_back(b ? 1 : 0);
  return out;
}

std::string Placeholders(int from, int count) {
  std::string out;
  for (int i = from; i < from + count; ++i) {
    if (i > from) out += ',';
    // Appended: g++ 12 warns falsely (-Wrestrict) on "$" + to_string.
    out.append("$").append(std::to_string(i));
  }
  return out;
}

std::string_view Bytes(const PGresult* r, int row, int col) {
  return {PQgetvalue(r, row, col), static_cast<std::size_t>(PQgetlength(r, row, col))};
}

std::int64_t Integer(const PGresult* r, int row, int col) {
  // Network order, as wide as the column's type (int2, int4, int8).
  const std::string_view b = Bytes(r, row, col);
  std::uint64_t v = 0;
  for (unsigned char c : b) v = (v << 8) | c;
  if (b.size() == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  if (b.size() == 2) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  return static_cast<std::int64_t>(v);
}

bool IsNull(const PGresult* r, int row, int col) { return PQgetisnull(r, row, col) != 0; }

Connection::Connection(std::string address, std::string shown, bool readOnly)
    : address_(std::move(address)), shown_(std::move(shown)), readOnly_(readOnly) {
  connect();
}

Connection::~Connection() {
  if (conn_) PQfinish(conn_);
}

void Connection::connect() {
  // The address first, expanded as libpq reads it; what follows overrides
  // it. The texts the store sends and reads are UTF-8 whatever the user's
  // settings say.
  const char* keys[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
  const char* values[] = {address_.c_str(), "UTF8", "quorvex", nullptr};
  conn_ = PQconnectdbParams(keys, values, 1);
  if (!conn_) throw RuntimeError(kErrOutOfMemory, "no memory for a connection to " + shown_);
  // The server's notices and warnings ("terminating connection due to
  // administrator command") would go to standard error, which is the
  // full-screen program's terminal; what matters of them comes back as
  // the failure of the statement.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = OneLine(PQerrorMessage(conn_));
    const int code = CodeOfConnectFailure(conn_, message);
    PQfinish(conn_);
    conn_ = nullptr;
    if (code == kErrFileNotFound) throw NoBookThere(shown_, shown_ + ": " + message, true);
    throw store::Refusal(code, shown_ + ": " + message,
                         "cannot connect to " + shown_ + ": " + message);
  }
  setUpSession();
}

void Connection::setUpSession() {
  prepared_.clear();
  // Named so in the options the user may have given, stated here: a
  // writer waits for another's lock as long as the file book does.
  exec(readOnly_ ? "SET default_transaction_read_only = on"
                 : "SET lock_timeout = " + std::to_string(kLockWaitMs));
}

void Connection::reconnectIfLost() {
  if (lostInTransaction_)
    throw store::Refusal(kErrDeviceIO, shown_ +
                                           ": the connection was lost inside a transaction; "
                                           "nothing of the transaction was kept");
  if (conn_ && PQstatus(conn_) == CONNECTION_OK && !inTransaction_) {
    // Between statements the server sends nothing unless it ended the
    // session (a restart, an administrator's command): then the socket is
    // readable, and reading it tells libpq the connection is gone, so the
    // session is made again now rather than the user's next step failing.
    // (The farewell notice and the end of the stream may take two reads.)
    for (int read = 0; read < 8 && PQstatus(conn_) == CONNECTION_OK; ++read) {
      pollfd p{PQsocket(conn_), POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || !PQconsumeInput(conn_)) break;
    }
  }
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
  if (!conn_) {
    connect();
    return;
  }
  PQreset(conn_);
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = OneLine(PQerrorMessage(conn_));
    throw store::Refusal(CodeOfConnectFailure(conn_, message), shown_ + ": " + message,
                         "cannot connect again to " + shown_ + ": " + message);
  }
  setUpSession();
}

void Connection::setInTransaction(bool open) {
  inTransaction_ = open;
  if (!open) lostInTransaction_ = false;
}

std::string Connection::quote(std::string_view name) const {
  char* q = PQescapeIdentifier(conn_, name.data(), name.size());
  if (!q) fail(nullptr, "quote " + std::string(name));
  std::string out(q);
  PQfreemem(q);
  return out;
}

void Connection::fail(const PGresult* r, const std::string& what) const {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = r ? PQresultErrorMessage(r) : "";
  if (message.empty() && conn_) message = PQerrorMessage(conn_);
  const bool lost = !conn_ || PQstatus(conn_) != CONNECTION_OK;
  int code = lost ? kErrDeviceIO : CodeOfSqlState(state ? state : "");
  // The note for the user: the address and the server's or libpq's own
  // words; the statement only in the detail.
  const std::string line = OneLine(message);
  throw store::Refusal(code, shown_ + ": " + line, what + " (" + shown_ + "): " + line);
}

Result Connection::await(const std::string& what) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  bool noticed = false;
  while (PQisBusy(conn_)) {
    pollfd p{PQsocket(conn_), POLLIN, 0};
    int timeout = -1;
    if (waitNotice_ && !noticed) {
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      timeout = static_cast<int>(std::max<long long>(0, kWaitNoticeMs - waited));
    }
    const int n = ::poll(&p, 1, timeout);
    if (n == 0) {
      noticed = true;
      try {
        waitNotice_();
      } catch (...) {
        // The notice only tells; the wait goes on.
      }
      continue;
    }
    if (n < 0 && errno != EINTR) fail(nullptr, what);
    if (!PQconsumeInput(conn_)) break;  // the connection failed: the result says so
  }
  // The last result of what was sent (one for a prepared statement; for
  // several statements the first failure, else the last).
  Result last;
  while (PGresult* r = PQgetResult(conn_)) {
    Result next(r);
    if (last && PQresultStatus(last.get()) == PGRES_FATAL_ERROR) continue;
    last = std::move(next);
  }
  if (!last) fail(nullptr, what);
  const ExecStatusType s = PQresultStatus(last.get());
  if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
    if (PQstatus(conn_) != CONNECTION_OK && inTransaction_) lostInTransaction_ = true;
    fail(last.get(), what);
  }
  return last;
}

Result Connection::run(const std::string& sql, const Params& params) {
  reconnectIfLost();
  auto it = prepared_.find(sql);
  if (it == prepared_.end()) {
    const std::string name = "qvx" + std::to_string(prepared_.size() + 1);
    Result r(PQprepare(conn_, name.c_str(), sql.c_str(), params.size(), nullptr));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
      if (PQstatus(conn_) != CONNECTION_OK && inTransaction_) lostInTransaction_ = true;
      fail(r.get(), "prepare " + sql);
    }
    it = prepared_.emplace(sql, name).first;
  }
  const std::vector<const char*> values = params.values();
  const std::vector<int> lengths = params.lengths(), formats = params.formats();
  if (!PQsendQueryPrepared(conn_, it->second.c_str(), params.size(), values.data(), lengths.data(),
                           formats.data(), 1)) {
    if (PQstatus(conn_) != CONNECTION_OK && inTransaction_) lostInTransaction_ = true;
    fail(nullptr, sql);
  }
  return await(sql);
}

void Connection::exec(const std::string& sql) {
  reconnectIfLost();
  if (!PQsendQuery(conn_, sql.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK && inTransaction_) lostInTransaction_ = true;
    fail(nullptr, sql);
  }
  await(sql);
}

void Connection::rollbackQuietly(const std::string& sql) {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
    PQclear(PQexec(conn_, sql.c_str()));
  }
}

}  // namespace quorvex::pgstore
