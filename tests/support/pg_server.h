// The tests' PostgreSQL server (tests/support/pg_server.sh, started once per
// ctest run by the fixture test pgserver.start): where it listens, and a
// database of a test's own on it, made at the start and dropped at the end.
//
// ctest sets QUORVEX_PG_SERVER to the file the start script writes. A test
// program run by hand has no server: QUORVEX_SKIP_WITHOUT_PG_SERVER() skips
// the test with a message that says how to start one, or, under CI=true,
// fails it.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace quorvex::testing {

struct PgServer {
  std::string host, port, user;
  // A role that must give its password (the others are trusted).
  std::string passwordUser, password;
  // libpq's key=value form of a database on it.
  std::string conninfo(const std::string& db) const {
    return "host='" + host + "' port='" + port + "' user='" + user + "' dbname='" + db + "'";
  }
  // The address a user would give the program for that database (as
  // `as`, the trusted user by default).
  std::string address(const std::string& db, const std::string& as = "") const {
    return "postgresql:///" + db + "?host=" + host + "&port=" + port +
           "&user=" + (as.empty() ? user : as);
  }
};

// The running server, or why there is none.
struct PgServerLookup {
  std::optional<PgServer> server;
  std::string why;
  bool mustRun = false;  // under CI a missing server is a failure
};

inline PgServerLookup FindPgServer() {
  PgServerLookup found;
  const char* ci = std::getenv("CI");
  found.mustRun = ci && std::string(ci) == "true";
  const char* file = std::getenv("QUORVEX_PG_SERVER");
  if (!file || !*file) {
    found.why =
        "no PostgreSQL test server: run this test through ctest (its fixture pgserver.start "
        "starts one), or start one with tests/support/pg_server.sh start DIR and set "
        "QUORVEX_PG_SERVER=DIR/server.env";
    return found;
  }
  std::ifstream in(file);
  PgServer s;
  for (std::string line; std::getline(in, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "PGHOST") s.host = value;
    if (key == "PGPORT") s.port = value;
    if (key == "PGUSER") s.user = value;
    if (key == "PASSWORD_USER") s.passwordUser = value;
    if (key == "PASSWORD") s.password = value;
    if (key == "MISSING") found.why = value;
  }
  if (!found.why.empty()) return found;
  if (s.host.empty() || s.port.empty() || s.user.empty()) {
    // ctest said there is one: its start failed, which is a failure.
    found.mustRun = true;
    found.why = std::string("the PostgreSQL test server's file ") + file +
                " is missing or incomplete (did pgserver.start fail?)";
    return found;
  }
  found.server = s;
  return found;
}

#define QUORVEX_SKIP_WITHOUT_PG_SERVER()                                                      \
  do {                                                                                        \
    const ::quorvex::testing::PgServerLookup pg_lookup_ = ::quorvex::testing::FindPgServer(); \
    if (!pg_lookup_.server) {                                                                 \
      if (pg_lookup_.mustRun) FAIL() << pg_lookup_.why;                                       \
      GTEST_SKIP() << pg_lookup_.why;                                                         \
    }                                                                                         \
  } while (false)

// A libpq connection of the test's own (as an administrator would use
// psql), for SQL run by hand beside the program's.
class PgSession {
 public:
  explicit PgSession(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK)
      throw std::runtime_error("test connection: " + std::string(PQerrorMessage(conn_)));
  }
  ~PgSession() { PQfinish(conn_); }
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  // Runs `sql`; a failure throws with the server's message.
  void exec(const std::string& sql) const {
    PGresult* r = PQexec(conn_, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    const std::string message = PQresultErrorMessage(r);
    PQclear(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
      throw std::runtime_error(sql + ": " + message);
  }
  // The first column of the first row as text ("" for none or NULL).
  std::string query(const std::string& sql) const {
    PGresult* r = PQexec(conn_, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    std::string value;
    if (s == PGRES_TUPLES_OK && PQntuples(r) > 0) value = PQgetvalue(r, 0, 0);
    const std::string message = PQresultErrorMessage(r);
    PQclear(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
      throw std::runtime_error(sql + ": " + message);
    return value;
  }
  PGconn* raw() const { return conn_; }

 private:
  PGconn* conn_;
};

// A database of the test's own on the server: a name no other test (of
// this run or one beside it) has, dropped with whatever is connected to it.
class PgTestDatabase {
 public:
  explicit PgTestDatabase(const PgServer& server, const std::string& options = "")
      : server_(server), admin_(server.conninfo("postgres")) {
    static std::atomic<int> counter{0};
    std::random_device random;
    name_ = "qvx_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_" +
            std::to_string(random() % 1000000);
    admin_.exec("CREATE DATABASE " + name_ + " " + options);
  }
  ~PgTestDatabase() {
    try {
      admin_.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
      // The server is going away with the run anyway.
    }
  }
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  const std::string& name() const { return name_; }
  std::string address() const { return server_.address(name_); }
  std::string conninfo() const { return server_.conninfo(name_); }
  const PgServer& server() const { return server_; }

 private:
  PgServer server_;
  PgSession admin_;
  std::string name_;
};

}  // namespace quorvex::testing
