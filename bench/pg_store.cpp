// The server book (PgRecordStore) on a million accounts over the Unix
// socket, against a floor: the same indexed query the store sends, sent
// with libpq by hand (PQexecPrepared of the same statement, the same binary
// parameters and results). Every *_Store benchmark has a *_Floor twin in
// the same run; quote them as ratios. Next, Previous and Find are one
// query each; NextAndRead is the form's step, the move and the record.
//
// The bench starts a server of its own as the tests do
// (tests/support/pg_server.sh, in a temporary folder), makes the book with
// PgRecordStore::Create and fills it with one COPY, keys, count and
// revisions as the store writes them. QUORVEX_BENCH_ACCOUNTS sets its size
// (default 1,000,000).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "book/account_database.h"
#include "book/account_record.h"
#include "common/cp437.h"
#include "platform/pgstore/pg_store.h"
#include "platform/store/record_store.h"
#include "random_book.h"

namespace quorvex {
namespace {

using pgstore::PgRecordStore;

// Leaves through std::exit, which destroys finished statics: a failure inside a benchmark still
// runs ~Bench, which stops the server and removes its folder.
[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "bench_pg_store: %s\n", what.c_str());
  std::exit(1);
}

// An unset or empty variable gives the default of 1,000,000.
int Accounts() {
  const char* n = std::getenv("QUORVEX_BENCH_ACCOUNTS");
  return n && *n ? std::atoi(n) : 1000000;
}

// Drops the blanks that pad a fixed-width field: "OH  " has its last non-blank at 1, so two
// characters stay. A field of blanks finds npos and becomes empty.
std::string Trimmed(std::string_view s) {
  const std::size_t n = s.find_last_not_of(' ');
  return std::string(s.substr(0, n == std::string_view::npos ? 0 : n + 1));
}

// A value in COPY's text format: its backslash, tab and line ends escaped.
void AppendCopyText(std::string& out, std::string_view text) {
  // In COPY's text format a raw tab would start the next column and a raw line feed the next row,
  // so one such byte in a field would shift everything after it.
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

// Writes a bytea value in hex. The literal puts two backslashes and an x in the stream; COPY's
// unescaping takes one away, and bytea input reads the remaining \x as the mark of hex. The byte
// 0x41 goes out as \\x41.
void AppendCopyBytes(std::string& out, std::string_view bytes) {
  static const char* kHex = "0123456789abcdef";
  out += "\\\\x";
  // Unsigned, so that a byte of 0x80 or more shifts to an index of 8 to 15 and not to a negative
  // one.
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
}

// The server, its book, and the names the finds look for.
struct Bench {
  std::filesystem::path state;
  std::string script = QUORVEX_PG_SERVER_SCRIPT;
  std::string host, port, user;
  // The same server and database as conninfo("qvx_bench"), as the URI that PgRecordStore is opened
  // with.
  std::string address;
  // The first six characters, at most, of every thousandth account's name, up to 1,000 of them.
  // Both Find benchmarks go through this list in the same order.
  std::vector<std::string> names;

  Bench() {
    // A writable array, since mkdtemp puts the folder's real name over the X's.
    char dir[] = "/tmp/qvxbench.XXXXXX";
    if (!::mkdtemp(dir)) Die("mkdtemp");
    state = dir;
    // The script's output goes to stderr, which keeps stdout for the benchmark results.
    if (std::system(("bash '" + script + "' start '" + state.string() + "' >&2").c_str()) != 0)
      Die("the server did not start");
    std::ifstream env(state / "server.env");
    for (std::string line; std::getline(env, line);) {
      // Splits at the first '=', so a value may hold others; a line without one is skipped. A
      // MISSING line ends the run with its value as the message.
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string k = line.substr(0, eq), v = line.substr(eq + 1);
      if (k == "PGHOST") host = v;
      if (k == "PGPORT") port = v;
      if (k == "PGUSER") user = v;
      if (k == "MISSING") Die(v);
    }
    // Connects to the postgres database, because qvx_bench does not exist until this statement has
    // run.
    run(conninfo("postgres"), "CREATE DATABASE qvx_bench");
    address = "postgresql:///qvx_bench?host=" + host + "&port=" + port + "&user=" + user;
    fill();
  }
  ~Bench() {
    // The server is stopped before the folder it was started with is deleted.
    std::system(("bash '" + script + "' stop '" + state.string() + "' >&2").c_str());
    std::filesystem::remove_all(state);
  }

  std::string conninfo(const std::string& db) const {
    return "host='" + host + "' port='" + port + "' user='" + user + "' dbname='" + db + "'";
  }

  // Opens a connection for this one call. If connecting fails, PQexec's result has an error status
  // too, so that case also ends in Die. Of several statements in one string, PQexec returns the
  // last result, and so rows are accepted as well as a plain completion.
  static void run(const std::string& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) Die(sql + ": " + PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
  }

  // Create makes the empty book with its two indexes, and the rows then go in by COPY, past the
  // store. What the store would have kept up to date, the sort keys, the record count and the
  // revision sequence, is therefore written here by hand.
  void fill() {
    const std::vector<store::Column> columns = AccountStoreColumns();
    PgRecordStore::Create(address, kAccountTableName, columns,
                          {{kCusNameIndex, true, {"CusName", "State", "City"}},
                           {kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"}}},
                          [](PgRecordStore&) {});
    // A record is its columns end to end, so each offset is the sum of the widths before it:
    // widths of 30, 40 and 20 would give 0, 30 and 70.
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    auto position = [&](const std::string& name) {
      std::size_t off = 0;
      for (const store::Column& c : columns) {
        if (c.name == name) return std::pair(off, c.width);
        off += c.width;
      }
      Die("no column " + name);
    };
    for (const store::Column& c : columns) {
      offsets.push_back(at);
      at += c.width;
    }
    // Must stay in the order of k1_1 to k2_3 in the column list below, because COPY matches values
    // to columns by position alone.
    const std::vector<std::pair<std::size_t, std::size_t>> keys = {
        position("CusName"),    position("State"),       position("City"),
        position("DebtorName"), position("DebtorState"), position("DebtorCity")};
    // This local hides the member of the same name, which is why the loop below says this->names.
    // The list leaves out rid, so the table supplies it.
    std::vector<std::string> names = {"rev"};
    for (const store::Column& c : columns) names.push_back("\"" + c.name + "\"");
    for (const char* k : {"k1_1", "k1_2", "k1_3", "k2_1", "k2_2", "k2_3"}) names.push_back(k);
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ",") + n;

    PGconn* c = PQconnectdb(conninfo("qvx_bench").c_str());
    PGresult* r = PQexec(c, ("COPY quorvex.\"People\"(" + list + ") FROM STDIN").c_str());
    if (PQresultStatus(r) != PGRES_COPY_IN) Die(std::string("COPY: ") + PQerrorMessage(c));
    PQclear(r);
    std::mt19937 gen(42);
    const int n = Accounts();
    std::string batch;
    for (int i = 1; i <= n; ++i) {
      const AccountRecord a = RandomAccount(gen);
      const std::span<const char> b = a.bytes();
      // The row number serves as the revision, giving 1 to n; setval below then moves the sequence
      // past them.
      batch += std::to_string(i);
      for (std::size_t k = 0; k < columns.size(); ++k) {
        batch += '\t';
        AppendCopyText(
            batch,
            Cp437ToUtf8Text(Trimmed(std::string_view(b.data() + offsets[k], columns[k].width))));
      }
      // Sort keys are made from the padded field as the record holds it, not from the trimmed
      // UTF-8 text sent for the column.
      for (const auto& [off, width] : keys) {
        batch += '\t';
        AppendCopyBytes(batch,
                        store::RecordStore::sortKey(std::string_view(b.data() + off, width)));
      }
      batch += '\n';
      if (i % 1000 == 0 && this->names.size() < 1000)
        this->names.push_back(Trimmed(a.get(AccountColumn::CusName)).substr(0, 6));
      // Sends whenever the batch passes 1 MiB, and at the last row whatever its size. This bounds
      // the memory used and keeps the length within an int.
      if (batch.size() > (1 << 20) || i == n) {
        if (PQputCopyData(c, batch.data(), static_cast<int>(batch.size())) != 1)
          Die(std::string("COPY data: ") + PQerrorMessage(c));
        batch.clear();
      }
    }
    if (PQputCopyEnd(c, nullptr) != 1) Die("COPY end");
    // The outcome of the whole COPY arrives here; a row the server rejects may not show in the
    // PQputCopyData calls.
    r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) Die(std::string("COPY: ") + PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    run(conninfo("qvx_bench"), "UPDATE quorvex.tables SET record_count = " + std::to_string(n) +
                                   "; SELECT setval('quorvex.revisions', " + std::to_string(n) +
                                   ")");
    // In a call of its own, since VACUUM cannot run in a transaction block and PQexec runs a
    // string of several statements as one transaction. It gives the planner statistics on the new
    // rows before anything is timed.
    run(conninfo("qvx_bench"), "VACUUM ANALYZE quorvex.\"People\"");
  }
};

// The first call starts the server and fills the book. Each benchmark gets here before its timed
// loop, so that work is not measured.
Bench& TheBench() {
  static Bench bench;
  return bench;
}

// --- the floor: the store's own statements, by hand ---------------------------

constexpr const char* kKeys = "\"k1_1\",\"k1_2\",\"k1_3\",rid";
const std::string kSelect = std::string("SELECT ") + kKeys + " FROM \"quorvex\".\"People\"";
// The row comparison goes column by column, and rid settles ties: of two accounts with equal keys,
// the one with the higher rid comes next, so neither is skipped or repeated.
const std::string kNext =
    kSelect + " WHERE (" + kKeys + ")>($1,$2,$3,$4) ORDER BY " + kKeys + " LIMIT 1";
// DESC applies to one column only, so it is repeated for each; otherwise the order would not be
// the exact reverse of kNext.
const std::string kPrevious = kSelect + " WHERE (" + kKeys +
                              ")<($1,$2,$3,$4) ORDER BY \"k1_1\" DESC,\"k1_2\" DESC,"
                              "\"k1_3\" DESC,rid DESC LIMIT 1";
// Compares the first key column alone, so the beginning of a name is enough to land on the first
// account at or after it.
const std::string kSeek = kSelect + " WHERE \"k1_1\">=$1 ORDER BY " + kKeys + " LIMIT 1";
const std::string kFirst = kSelect + " ORDER BY " + kKeys + " LIMIT 1";
const std::string kLast =
    kSelect + " ORDER BY \"k1_1\" DESC,\"k1_2\" DESC,\"k1_3\" DESC,rid DESC LIMIT 1";

// The store's read of the current record: its revision and columns by rid.
std::string ReadSql() {
  std::string sql = "SELECT rev";
  for (const store::Column& c : AccountStoreColumns()) sql += ",\"" + c.name + "\"";
  return sql + " FROM \"quorvex\".\"People\" WHERE rid=$1";
}

class Floor {
 public:
  Floor() : c_(PQconnectdb(TheBench().conninfo("qvx_bench").c_str())) {
    if (PQstatus(c_) != CONNECTION_OK) Die(PQerrorMessage(c_));
    // Prepared once per connection, so the timed steps do not pay for parsing the SQL.
    prepare("read", ReadSql(), 1);
    prepare("first", kFirst, 0);
    prepare("last", kLast, 0);
    prepare("next", kNext, 4);
    prepare("previous", kPrevious, 4);
    prepare("seek", kSeek, 1);
  }
  ~Floor() { PQfinish(c_); }

  // Runs statement `name` from where the last one landed (or with `key`);
  // false when it found nothing.
  bool step(const char* name, int params, const std::string* key = nullptr) {
    // rid goes as text (format 0), for which libpq ignores the length; the three keys go as
    // binary. All four slots are filled each time, and params says how many are sent: none for
    // "first", one for "seek", four for "next".
    std::string rid = std::to_string(rid_);
    const char* values[4] = {keys_[0].data(), keys_[1].data(), keys_[2].data(), rid.c_str()};
    int lengths[4] = {static_cast<int>(keys_[0].size()), static_cast<int>(keys_[1].size()),
                      static_cast<int>(keys_[2].size()), 0};
    int formats[4] = {1, 1, 1, 0};
    if (key) {
      values[0] = key->data();
      lengths[0] = static_cast<int>(key->size());
    }
    PGresult* r = PQexecPrepared(c_, name, params, values, lengths, formats, 1);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) Die(PQerrorMessage(c_));
    // Every statement has LIMIT 1, so there is one row or none. With none, the keys and rid stay
    // as they were.
    const bool found = PQntuples(r) == 1;
    if (found) {
      for (int i = 0; i < 3; ++i)
        keys_[i].assign(PQgetvalue(r, 0, i), static_cast<std::size_t>(PQgetlength(r, 0, i)));
      // A binary bigint arrives as eight bytes, highest first. Ending in 01 02 after zeros, it
      // builds up as 1, then 1 * 256 + 2 = 258.
      std::uint64_t v = 0;
      for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<unsigned char>(PQgetvalue(r, 0, 3)[i]);
      rid_ = static_cast<std::int64_t>(v);
    }
    PQclear(r);
    return found;
  }

  // Reads the record it stands on, as retrieve() does.
  void read() {
    const std::string rid = std::to_string(rid_);
    const char* values[1] = {rid.c_str()};
    PGresult* r = PQexecPrepared(c_, "read", 1, values, nullptr, nullptr, 1);
    if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) Die(PQerrorMessage(c_));
    // Field 0 is the revision, so field 1 is the first column of the account.
    benchmark::DoNotOptimize(PQgetvalue(r, 0, 1));
    PQclear(r);
  }

 private:
  void prepare(const char* name, const std::string& sql, int n) {
    PGresult* r = PQprepare(c_, name, sql.c_str(), n, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) Die(sql + ": " + PQerrorMessage(c_));
    PQclear(r);
  }
  PGconn* c_;
  // The position last landed on. "first", "last" or "seek" has to set it before "next" or
  // "previous" can go on from it.
  std::string keys_[3];
  std::int64_t rid_ = 0;
};

std::unique_ptr<PgRecordStore> OpenStore() {
  auto s =
      std::make_unique<PgRecordStore>(TheBench().address, kAccountTableName, AccountStoreColumns());
  // The order that the floor's k1 columns give, so that store and floor walk the accounts alike.
  s->setCurrentIndex(kCusNameIndex);
  return s;
}

// --- the moves ------------------------------------------------------------------

void BM_Next_Store(benchmark::State& state) {
  auto s = OpenStore();
  s->moveFirst();
  for (auto _ : state) {
    s->moveNext();
    // Wraps round at the end, so the benchmark can run for more steps than the book has accounts.
    if (s->endOfTable()) s->moveFirst();
  }
}
BENCHMARK(BM_Next_Store);

void BM_Next_Floor(benchmark::State& state) {
  Floor f;
  f.step("first", 0);
  for (auto _ : state)
    if (!f.step("next", 4)) f.step("first", 0);
}
BENCHMARK(BM_Next_Floor);

void BM_Previous_Store(benchmark::State& state) {
  auto s = OpenStore();
  s->moveLast();
  for (auto _ : state) {
    s->movePrevious();
    if (s->beginningOfTable()) s->moveLast();
  }
}
BENCHMARK(BM_Previous_Store);

void BM_Previous_Floor(benchmark::State& state) {
  Floor f;
  f.step("last", 0);
  for (auto _ : state)
    if (!f.step("previous", 4)) f.step("last", 0);
}
BENCHMARK(BM_Previous_Floor);

// What the main form does at the Next button: the move, then the read.
void BM_NextAndRead_Store(benchmark::State& state) {
  auto s = OpenStore();
  AccountRecord r;
  s->moveFirst();
  for (auto _ : state) {
    s->moveNext();
    // Has to come before retrieve, which needs a current record, and past the last account there
    // is none.
    if (s->endOfTable()) s->moveFirst();
    s->retrieve(r.bytes());
  }
}
BENCHMARK(BM_NextAndRead_Store);

void BM_NextAndRead_Floor(benchmark::State& state) {
  Floor f;
  f.step("first", 0);
  for (auto _ : state) {
    if (!f.step("next", 4)) f.step("first", 0);
    f.read();
  }
}
BENCHMARK(BM_NextAndRead_Floor);

void BM_Find_Store(benchmark::State& state) {
  auto s = OpenStore();
  const std::vector<std::string>& names = TheBench().names;
  std::size_t i = 0;
  for (auto _ : state) {
    s->seekGreaterOrEqual(names[i]);
    i = (i + 1) % names.size();
  }
}
BENCHMARK(BM_Find_Store);

void BM_Find_Floor(benchmark::State& state) {
  Floor f;
  std::vector<std::string> keys;
  // Keys are made before the loop, leaving just the query and the reading of its row to be timed.
  for (const std::string& n : TheBench().names) keys.push_back(store::RecordStore::sortKey(n));
  std::size_t i = 0;
  for (auto _ : state) {
    f.step("seek", 1, &keys[i]);
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_Find_Floor);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
