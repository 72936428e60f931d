// The server book's schema: made by Create, checked and, when older,
// upgraded by an open; the open itself; the upgrade steps' table.
#include <algorithm>
#include <utility>

#include "errors/errors.h"
#include "platform/pgstore/pg_address.h"
#include "platform/pgstore/pg_store_impl.h"
#include "platform/store/sqlite_util.h"
#include "platform/store/store_schema.h"

namespace quorvex::pgstore {

namespace {

// The columns as the book's table row keeps them: "Name:12,State:2".
std::string ColumnList(const std::vector<store::Column>& columns) {
  std::vector<std::string> items;
  // loadIndexes compares this text as a whole with the stored one, so order, spelling and width
  // count: "A:12,B:2" and "B:2,A:12" are different tables. A change of format here would make
  // existing books fail that check.
  for (const store::Column& c : columns) items.push_back(c.name + ":" + std::to_string(c.width));
  return store::Join(items, ",");
}

// Runs before a connection is made. The names rid and rev are refused because Create adds columns
// of its own under them.
void CheckColumns(const std::vector<store::Column>& columns) {
  if (columns.empty()) throw RuntimeError(kErrIllegalFunctionCall, "a table needs columns");
  for (const store::Column& c : columns)
    if (!store::IsPlainName(c.name) || c.width == 0 || c.name == "rid" || c.name == "rev" ||
        std::count_if(columns.begin(), columns.end(), [&](const store::Column& o) {
          // A column matches itself, so a count of 1 means no other has its name; "Name" and
          // "NAME" count 2 and are refused.
          return store::EqualNoCase(o.name, c.name);
        }) != 1)
      throw RuntimeError(kErrIllegalFunctionCall, "bad column " + c.name);
}

// Step i must start at kFirstPgVersion + i, without gaps, because upgrade and Create find a step
// by subtracting kFirstPgVersion from the version. An empty list passes.
void CheckUpgrades(const PgUpgrades& upgrades) {
  for (std::size_t i = 0; i < upgrades.size(); ++i)
    if (upgrades[i].from != kFirstPgVersion + static_cast<std::int32_t>(i) || !upgrades[i].apply)
      throw RuntimeError(kErrIllegalFunctionCall,
                         "upgrade step " + std::to_string(i + 1) + " must go from version " +
                             std::to_string(kFirstPgVersion + static_cast<std::int32_t>(i)) +
                             " and have a function");
}

// What an upgrade step gets to work with: SQL on the caller's own connection, so that it runs
// inside the caller's transaction, and the quoted table name. It holds a reference and is passed
// as a temporary, so a step must not keep it after returning.
class StepConnection final : public PgUpgradeConnection {
 public:
  StepConnection(Connection& c, std::string quotedTable)
      : c_(c), quotedTable_(std::move(quotedTable)) {}
  void exec(const std::string& sql) const override { c_.exec(sql); }
  const std::string& quotedTable() const override { return quotedTable_; }

 private:
  Connection& c_;
  std::string quotedTable_;
};

// The quoted, schema-qualified name of one of the book's own tables. It serves both as SQL text
// and as the argument of to_regclass, which reads quoted identifiers the same way.
std::string Layout(const Connection& c, const char* name) {
  return c.quote(kSchema) + "." + c.quote(name);
}

// Whether the database holds the schema's version table.
bool HasBook(Connection& c) {
  // to_regclass gives NULL for a missing table where a plain SELECT from it would fail. Results
  // come in binary, so a boolean is one byte, 0 or 1; in text form 'f' would be nonzero too.
  Result r = c.run("SELECT to_regclass($1) IS NOT NULL", Params().text(Layout(c, "layout")));
  return PQgetvalue(r.get(), 0, 0)[0] != 0;
}

// The client_encoding set at connecting governs only what travels over the connection; this asks
// how the database itself stores text. The server reports the value at the start of the session,
// so no query is needed.
void RequireUtf8(const Connection& c) {
  const char* enc = PQparameterStatus(c.raw(), "server_encoding");
  if (!enc || std::string_view(enc) != "UTF8")
    throw store::Refusal(kErrDatabaseNeedsRepair,
                         c.shown() + ": the database's encoding is " + (enc ? enc : "unknown") +
                             "; a book needs a database made with ENCODING 'UTF8'");
}

// The order matters: the password check comes before the address is used to connect, and the
// encoding check needs the session. If the latter raises, the unique_ptr closes the connection.
std::unique_ptr<Connection> ConnectTo(const std::string& address, bool readOnly) {
  RefusePasswordInAddress(address);
  auto c = std::make_unique<Connection>(address, ShownAddress(address), readOnly);
  RequireUtf8(*c);
  return c;
}

}  // namespace

// One error number for two cases: the server lacks the database (raised while connecting) or the
// database lacks the version table (raised by open). Being a type of its own lets HoldsBook tell
// these from other failures.
NoBookThere::NoBookThere(std::string_view address, std::string detail, bool noDatabase)
    : store::Refusal(kErrFileNotFound,
                     std::string(address) +
                         (noDatabase ? ": the server has no such database"
                                     : std::string(" holds no book (no schema ") + kSchema + ")"),
                     std::move(detail)) {}

// Each step raises the version by one: no steps give kFirstPgVersion, two steps give
// kFirstPgVersion + 2.
std::int32_t LatestPgVersion(const PgUpgrades& upgrades) {
  return kFirstPgVersion + static_cast<std::int32_t>(upgrades.size());
}

// Empty, so with this list the latest version is kFirstPgVersion and no step runs.
PgUpgrades ShippedPgUpgrades() { return {}; }

// Both numbers count from 1: the first key of the second index is "k2_1". Create makes the columns
// under these names and makeIndex rebuilds them from the stored number, so the form must stay the
// same.
std::string KeyColumnName(std::size_t index, std::size_t j) {
  return std::string("k").append(std::to_string(index)).append("_").append(std::to_string(j));
}

// The inverse of store::Join with a comma, for names that hold none themselves. An empty list
// gives one empty item, not none, which makeIndex then refuses as a column it does not know.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> out;
  for (std::size_t start = 0; start <= list.size();) {
    // Without a further comma, min turns npos into the end of the text. For "a,b" the commas are
    // at 1 and then 3, the items "a" and "b", and start becomes 4, past the size of 3, which ends
    // the loop.
    const std::size_t comma = std::min(list.find(',', start), list.size());
    out.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

PgRecordStore::Impl::Impl(std::unique_ptr<Connection> c, std::string t,
                          std::vector<store::Column> cols, bool readOnlyHandle, PgUpgrades u)
    : conn(std::move(c)),
      table(std::move(t)),
      columns(std::move(cols)),
      readOnly(readOnlyHandle),
      upgrades(std::move(u)) {
  // Each offset is the sum of the widths before it: widths 12 and 2 give offsets 0 and 12 and a
  // record size of 14. Quoting goes through conn, so the connection must exist by now.
  for (const store::Column& col : columns) {
    offsets.push_back(recordSize);
    recordSize += col.width;
    qcolumns.push_back(conn->quote(col.name));
  }
  qtable = conn->quote(kSchema) + "." + conn->quote(table);
}

std::int64_t PgRecordStore::Impl::layoutVersion() {
  Result r = conn->run("SELECT version::bigint FROM " + Layout(*conn, "layout"));
  // With no row or several there is no one version to go by, so the book is refused rather than
  // one being picked.
  if (PQntuples(r.get()) != 1)
    throw store::Refusal(
        kErrDatabaseNeedsRepair, conn->shown() + " needs repair",
        "the layout table holds " + std::to_string(PQntuples(r.get())) + " rows, not one");
  return Integer(r.get(), 0, 0);
}

// Brings an older book to the latest version in one transaction, so that it ends either fully
// upgraded or as it was.
void PgRecordStore::Impl::upgrade() {
  Transaction t(*conn, "BEGIN");
  // Locked, so that two programs opening at once run the steps once.
  Result r = conn->run("SELECT version::bigint FROM " + Layout(*conn, "layout") + " FOR UPDATE");
  // Read again under the lock, since the version open saw may be out of date: if another program
  // has finished the upgrade meanwhile, the loop has nothing to do and only the indexes are
  // loaded.
  const std::int64_t from = PQntuples(r.get()) == 1 ? Integer(r.get(), 0, 0) : 0;
  for (std::int64_t v = std::max<std::int64_t>(from, kFirstPgVersion);
       v < LatestPgVersion(upgrades); ++v) {
    // With three steps and a book at kFirstPgVersion + 1, steps 1 and 2 of the vector run, and the
    // stored version goes to + 2 and then + 3.
    upgrades[static_cast<std::size_t>(v - kFirstPgVersion)].apply(StepConnection(*conn, qtable));
    conn->run("UPDATE " + Layout(*conn, "layout") + " SET version=$1", Params().integer(v + 1));
  }
  // What the steps left is checked before it is kept: a refusal rolls them
  // back with it.
  loadIndexes();
  t.commit();
}

// The checks build on each other: the step table gives the latest version, the version table must
// exist before it is read, and the version decides whether the rest of the layout can be read as
// it stands.
void PgRecordStore::Impl::open(const std::vector<std::string>& required) {
  CheckUpgrades(upgrades);
  if (!HasBook(*conn)) throw NoBookThere(conn->shown());
  const std::int64_t version = layoutVersion();
  const std::int32_t latest = LatestPgVersion(upgrades);
  if (version > latest) store::RefuseNewerBook(conn->shown(), conn->shown(), version, latest);
  // Create writes kFirstPgVersion and the steps only raise it, so a lower number means damage, not
  // an old book.
  if (version < kFirstPgVersion)
    throw store::Refusal(kErrDatabaseNeedsRepair, conn->shown() + " needs repair",
                         "layout version " + std::to_string(version));
  if (version < latest) {
    // Checked before upgrade because a read-only handle's session runs its transactions read only,
    // and the steps' writes would fail there.
    if (readOnly) store::RefuseOlderBook(conn->shown(), conn->shown(), version, latest);
    upgrade();
  } else {
    loadIndexes();
  }
  // Looked up after the upgrade, since a step may be what adds a required index.
  for (const std::string& name : required)
    if (std::none_of(indexes.begin(), indexes.end(),
                     [&](const Index& ix) { return ix.name == name; }))
      throw RuntimeError(kErrIndexNotFound, name + " (" + conn->shown() + ")");
}

// Turns a stored index row into positions in `columns` and quoted key column names. Index 2 on
// "Name,State", with the table's columns in that order, gets positions 0 and 1 and the names k2_1
// and k2_2.
PgRecordStore::Impl::Index PgRecordStore::Impl::makeIndex(std::string name, int number, bool unique,
                                                          const std::string& keyList) const {
  Index ix;
  ix.name = std::move(name);
  ix.number = number;
  ix.unique = unique;
  std::vector<std::string> names = SplitList(keyList);
  for (std::size_t j = 0; j < names.size(); ++j) {
    auto it = std::find_if(columns.begin(), columns.end(),
                           [&](const store::Column& c) { return c.name == names[j]; });
    // The match is exact, case included. A miss means that the index row and the table's columns
    // disagree, which is reported as a damaged book.
    if (it == columns.end())
      throw store::Refusal(kErrDatabaseNeedsRepair, conn->shown() + " needs repair",
                           "index " + ix.name + " names unknown column " + names[j]);
    ix.keyColumns.push_back(static_cast<std::size_t>(it - columns.begin()));
    ix.keyNames.push_back(conn->quote(KeyColumnName(static_cast<std::size_t>(number), j + 1)));
  }
  return ix;
}

void PgRecordStore::Impl::loadIndexes() {
  // Registered, and there (a table dropped by hand leaves its row).
  Result t = conn->run("SELECT columns, to_regclass($2) IS NOT NULL FROM " +
                           Layout(*conn, "tables") + " WHERE name=$1",
                       Params().text(table).text(qtable));
  // The row count is tested first, because the value of row 0 may be read only when there is one.
  if (PQntuples(t.get()) != 1 || PQgetvalue(t.get(), 0, 1)[0] == 0)
    throw RuntimeError(kErrTableNotFound, table + " (" + conn->shown() + ")");
  // Compared before the indexes are read, as makeIndex resolves their key columns against the
  // caller's column list.
  if (Bytes(t.get(), 0, 0) != ColumnList(columns))
    throw store::Refusal(kErrDatabaseNeedsRepair,
                         conn->shown() + ": table " + table + " has other columns",
                         "table " + table + " has columns " + std::string(Bytes(t.get(), 0, 0)) +
                             ", not " + ColumnList(columns));
  Result r = conn->run("SELECT name, number, is_unique, key_columns FROM " +
                           Layout(*conn, "indexes") + " WHERE tbl=$1 ORDER BY number",
                       Params().text(table));
  indexes.clear();
  // `current` points into `indexes`, so it must not outlive the clear; after a load no index is
  // current until one is set.
  current = nullptr;
  for (int i = 0; i < PQntuples(r.get()); ++i)
    indexes.push_back(
        makeIndex(std::string(Bytes(r.get(), i, 0)), static_cast<int>(Integer(r.get(), i, 1)),
                  PQgetvalue(r.get(), i, 2)[0] != 0, std::string(Bytes(r.get(), i, 3))));
  buildStatements();
}

// Takes an Impl as it is, without open's checks; Create needs this because its tables do not exist
// yet.
PgRecordStore::PgRecordStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PgRecordStore::PgRecordStore(const std::string& address, std::string table,
                             std::vector<store::Column> columns, store::OpenMode mode,
                             std::vector<std::string> required, PgUpgrades upgrades) {
  // Names are checked before connecting, so a bad call fails without reaching the server.
  CheckColumns(columns);
  if (!store::IsPlainName(table)) throw RuntimeError(kErrIllegalFunctionCall, "bad table " + table);
  // Any mode but read-write gives a read-only session, which also rules out an upgrade.
  const bool readOnly = mode != store::OpenMode::kReadWrite;
  impl_ = std::make_unique<Impl>(ConnectTo(address, readOnly), std::move(table), std::move(columns),
                                 readOnly, std::move(upgrades));
  impl_->open(required);
}

// Makes the schema, its tables, the indexes and the first contents in one transaction. A failure
// anywhere before the commit, `build` included, leaves no half-made book behind.
void PgRecordStore::Create(const std::string& address, std::string table,
                           std::vector<store::Column> columns,
                           const std::vector<IndexSpec>& indexes,
                           const std::function<void(PgRecordStore&)>& build,
                           const PgUpgrades& upgrades) {
  CheckColumns(columns);
  CheckUpgrades(upgrades);
  if (!store::IsPlainName(table)) throw RuntimeError(kErrIllegalFunctionCall, "bad table " + table);
  for (const IndexSpec& ix : indexes) {
    bool known = !ix.keyColumns.empty() && store::IsPlainName(ix.name);
    for (const std::string& k : ix.keyColumns)
      known = known && std::any_of(columns.begin(), columns.end(),
                                   [&](const store::Column& c) { return c.name == k; });
    // An index needs at least one key, keys that are columns of the table, and a name no other
    // index in the list has; the count of 1 is the index itself.
    if (!known || std::count_if(indexes.begin(), indexes.end(),
                                [&](const IndexSpec& o) { return o.name == ix.name; }) != 1)
      throw RuntimeError(kErrIllegalFunctionCall, "bad index " + ix.name);
  }
  // The store first: the transaction below ends before its connection.
  PgRecordStore store(std::make_unique<Impl>(ConnectTo(address, false), std::move(table),
                                             std::move(columns), false, upgrades));
  Connection& conn = *store.impl_->conn;
  const std::string& name = store.impl_->table;
  Impl::Transaction t(conn, "BEGIN");
  {
    // Stricter than HasBook: a schema of this name is refused even if it has no version table,
    // since CREATE SCHEMA would fail on it anyway.
    Result r = conn.run("SELECT to_regnamespace($1) IS NOT NULL", Params().text(kSchema));
    if (PQgetvalue(r.get(), 0, 0)[0] != 0)
      throw store::Refusal(kErrFileAlreadyExists,
                           conn.shown() + " holds a book already (schema " + kSchema + ")");
  }
  const std::string schema = conn.quote(kSchema);
  const std::string qtable = schema + "." + conn.quote(name);
  std::vector<std::string> defs = {"rid bigserial PRIMARY KEY", "rev bigint NOT NULL"};
  for (const store::Column& col : store.impl_->columns)
    defs.push_back(conn.quote(col.name) + " text NOT NULL");
  // One column per index and key, even if two indexes share a source column. bytea compares byte
  // by byte, so the order of the sort keys does not depend on the database's collation.
  for (std::size_t i = 0; i < indexes.size(); ++i)
    for (std::size_t j = 0; j < indexes[i].keyColumns.size(); ++j)
      defs.push_back(conn.quote(KeyColumnName(i + 1, j + 1)) + " bytea NOT NULL");
  conn.exec("CREATE SCHEMA " + schema);
  conn.exec("CREATE TABLE " + schema + ".layout(version integer NOT NULL)");
  conn.run("INSERT INTO " + schema + ".layout(version) VALUES($1)",
           Params().integer(kFirstPgVersion));
  conn.exec("CREATE SEQUENCE " + schema + ".revisions");
  // The count as an integer: an insert past its range fails (22003, 6)
  // instead of counting wrong.
  conn.exec("CREATE TABLE " + schema +
            ".tables(name text PRIMARY KEY, columns text NOT NULL,"
            " record_count integer NOT NULL CHECK (record_count >= 0))");
  conn.exec("CREATE TABLE " + schema +
            ".indexes(tbl text NOT NULL, name text NOT NULL, number integer NOT NULL,"
            " is_unique boolean NOT NULL, key_columns text NOT NULL, PRIMARY KEY(tbl, name))");
  conn.exec("CREATE TABLE " + qtable + "(" + store::Join(defs, ", ") + ")");
  conn.run("INSERT INTO " + schema + ".tables(name, columns, record_count) VALUES($1, $2, 0)",
           Params().text(name).text(ColumnList(store.impl_->columns)));
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const IndexSpec& ix = indexes[i];
    const std::string n = std::to_string(i + 1);
    std::vector<std::string> keys;
    for (std::size_t j = 0; j < ix.keyColumns.size(); ++j)
      keys.push_back(conn.quote(KeyColumnName(i + 1, j + 1)));
    // rid comes last to match the (keys..., rid) order of makeOrder's queries; it also gives
    // records with equal keys a fixed order.
    conn.exec("CREATE INDEX " + conn.quote(name + "_i" + n) + " ON " + qtable + "(" +
              store::Join(keys, ",") + ",rid)");
    // A separate index on the keys alone, because with rid in it no two rows would ever be equal.
    // A duplicate then fails with 23505, which becomes kErrDuplicateValue.
    if (!ix.duplicatesAllowed)
      conn.exec("CREATE UNIQUE INDEX " + conn.quote(name + "_u" + n) + " ON " + qtable + "(" +
                store::Join(keys, ",") + ")");
    // The number stored is i + 1, the same as in the key column names, so that makeIndex finds the
    // columns again.
    conn.run("INSERT INTO " + schema +
                 ".indexes(tbl, name, number, is_unique, key_columns) VALUES($1, $2, $3, $4, $5)",
             Params()
                 .text(name)
                 .text(ix.name)
                 .integer(static_cast<std::int64_t>(i + 1))
                 .text(ix.duplicatesAllowed ? "false" : "true")
                 .text(store::Join(ix.keyColumns, ",")));
  }
  // Made at the first version, then brought up by every step, as an old
  // book would be.
  for (std::int32_t v = kFirstPgVersion; v < LatestPgVersion(upgrades); ++v) {
    upgrades[static_cast<std::size_t>(v - kFirstPgVersion)].apply(StepConnection(conn, qtable));
    conn.run("UPDATE " + schema + ".layout SET version=$1", Params().integer(v + 1));
  }
  // Reads back the rows just written, which the same transaction can see, and so gives `build` a
  // handle with its indexes loaded.
  store.impl_->loadIndexes();
  build(store);
  t.commit();
}

// Only a missing database or a missing version table means false. A server out of reach, refused
// rights or a password in the address still raise, so that they are not mistaken for "no book".
bool PgRecordStore::HoldsBook(const std::string& address) {
  try {
    std::unique_ptr<Connection> c = ConnectTo(address, true);
    return HasBook(*c);
  } catch (const NoBookThere&) {
    return false;  // no such database
  }
}

}  // namespace quorvex::pgstore
