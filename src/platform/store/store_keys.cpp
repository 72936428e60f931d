// Indexes: their rows in QvxIndex, their key tables and the sort keys the
// store keeps in them with every write.
#include <algorithm>
#include <utility>

#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/sort_key.h"
#include "platform/store/store_schema.h"

namespace quorvex::store {

// Gives k1 to kn, where ki holds the sort key of the index's i-th key column. The table
// definitions and the statements both take their names from here, so the two must change together.
std::vector<std::string> RecordStore::Impl::keyNames(std::size_t n) const {
  std::vector<std::string> k;
  // Appended rather than "k" + ...: g++ 12 -O3 warns falsely (-Wrestrict) on the latter.
  for (std::size_t i = 1; i <= n; ++i) k.push_back(std::string("k").append(std::to_string(i)));
  return k;
}

// Prepares the moves through `from` in key order. `rid` comes last as a tie-breaker, so no two
// rows share a place and the strict comparisons step through equal keys without skipping or
// repeating one. With keys k1,k2, `next` is WHERE (k1,k2,rid)>(?1,?2,?3) ORDER BY k1,k2,rid LIMIT
// 1. With no keys, as for rowidOrder, the order is that of `rid` alone.
RecordStore::Impl::Order RecordStore::Impl::prepareOrder(const std::string& from,
                                                         std::vector<std::string> keys,
                                                         const std::string& rid) const {
  const int n = static_cast<int>(keys.size());
  std::vector<std::string> all = keys;
  all.push_back(rid);
  const std::string cols = Join(all, ",");
  const std::string asc = " ORDER BY " + cols + " LIMIT 1";
  // DESC binds to a single term, so each column needs its own; otherwise all but the last would
  // still sort upwards.
  const std::string desc = " ORDER BY " + Join(all, " DESC,") + " DESC LIMIT 1";
  const std::string select = "SELECT " + rid + (n ? "," + Join(keys, ",") : "") + " FROM " + from;
  Order o;
  o.first = prepare(select + asc);
  o.last = prepare(select + desc);
  o.next = prepare(select + " WHERE (" + cols + ")>(" + Params(1, n + 1) + ")" + asc);
  o.previous = prepare(select + " WHERE (" + cols + ")<(" + Params(1, n + 1) + ")" + desc);
  // An order without keys has no k1 to seek and no key row to look up, so these two stay unset for
  // rowidOrder.
  if (n > 0) {
    o.seek = prepare(select + " WHERE k1>=?1" + asc);
    o.keysOf = prepare("SELECT " + Join(keys, ",") + " FROM " + from + " WHERE rid=?1");
  }
  return o;
}

// Insert and update number their parameters alike, keys at ?1 to ?n and rid at ?n+1, so bindKeys
// fills either one. The key table's name is fixed in the SQL text, so these must be prepared again
// when keySchema changes.
void RecordStore::Impl::prepareIndexWrites(Index& ix) const {
  const std::size_t n = ix.keyColumns.size();
  const int ni = static_cast<int>(n);
  std::vector<std::string> k = keyNames(n);
  const std::string t = ix.keyRef();
  ix.insertKeys =
      prepare("INSERT INTO " + t + "(" + Join(k, ",") + ",rid) VALUES(" + Params(1, ni + 1) + ")");
  std::vector<std::string> sets;
  for (int i = 0; i < ni; ++i) sets.push_back(k[i] + "=?" + std::to_string(i + 1));
  ix.updateKeys =
      prepare("UPDATE " + t + " SET " + Join(sets, ",") + " WHERE rid=?" + std::to_string(ni + 1));
  ix.deleteKeys = prepare("DELETE FROM " + t + " WHERE rid=?1");
}

// Positions in `columns`, in the order of `names`. One unknown name empties the whole result,
// which callers detect by testing for empty or comparing sizes.
std::vector<std::size_t> RecordStore::Impl::columnPositions(
    const std::vector<std::string>& names) const {
  std::vector<std::size_t> out;
  for (const std::string& name : names) {
    auto it = std::find_if(columns.begin(), columns.end(),
                           [&](const Column& c) { return c.name == name; });
    if (it == columns.end()) return {};
    out.push_back(static_cast<std::size_t>(it - columns.begin()));
  }
  return out;
}

RecordStore::Impl::Index& RecordStore::Impl::addIndex(std::int64_t id, const std::string& name,
                                                      bool unique, const std::string& keyList) {
  std::vector<std::string> names;
  // For "A,B" the commas are found at 1 and, by the min, at the end, 3; `start` goes 0, 2, 4 and
  // the loop stops. An empty list yields one empty name, not none.
  for (std::size_t start = 0; start <= keyList.size();) {
    std::size_t comma = std::min(keyList.find(',', start), keyList.size());
    names.push_back(keyList.substr(start, comma - start));
    start = comma + 1;
  }
  Index ix;
  ix.id = id;
  ix.name = name;
  ix.unique = unique;
  ix.keyColumns = columnPositions(names);
  if (ix.keyColumns.empty()) NeedsRepair("index " + name + " names unknown columns");
  ix.keyTable = "QvxKeys" + std::to_string(id);
  prepareIndexWrites(ix);
  return indexes.insert_or_assign(name, std::move(ix)).first->second;
}

void RecordStore::Impl::loadIndexes() {
  Stmt s = prepare("SELECT id, name, is_unique, key_columns FROM QvxIndex WHERE tbl=?1");
  Use u(s);
  BindText(*u, 1, table);
  while (step(*u, "read indexes"))
    addIndex(sqlite3_column_int64(*u, 0), ColumnText(*u, 1), sqlite3_column_int(*u, 2) != 0,
             ColumnText(*u, 3));
}

// Cuts each key column's fixed-width field out of the record at its offset. The length is not
// checked here, so `record` must span the full layout.
std::vector<std::string> RecordStore::Impl::keysFor(const Index& ix,
                                                    std::span<const char> record) const {
  std::vector<std::string> keys;
  for (std::size_t c : ix.keyColumns)
    keys.push_back(SortKey(std::string_view(record.data() + offsets[c], columns[c].width)));
  return keys;
}

void RecordStore::Impl::bindKeys(sqlite3_stmt* s, const std::vector<std::string>& keys,
                                 std::int64_t rid) const {
  int i = 1;
  for (const std::string& k : keys) BindBlob(s, i++, k);
  sqlite3_bind_int64(s, i, rid);
}

// `stmt` is the insert or the update of this same `ix`. On a unique index, a duplicate key
// surfaces as a failure of the step.
void RecordStore::Impl::writeKeys(const Stmt& stmt, const Index& ix, std::span<const char> record,
                                  std::int64_t rid) const {
  std::vector<std::string> keys = keysFor(ix, record);
  Use u(stmt);
  bindKeys(*u, keys, rid);
  step(*u, "write keys");
}

// Runs inside the caller's Write. The key tables are emptied first because fillKeys only inserts,
// and a rid may appear just once in each.
void RecordStore::Impl::rebuildKeys() {
  for (auto& [name, ix] : indexes) exec("DELETE FROM " + ix.keyRef());
  fillKeys(nullptr);
  Stmt recount = prepare("UPDATE QvxTable SET record_count=(SELECT count(*) FROM " + Quote(table) +
                         ") WHERE name=?1");
  {
    Use u(recount);
    BindText(*u, 1, table);
    step(*u, "count records");
  }
  if (revisions) {
    // The rows were changed behind our back, so every record counts as
    // changed: each gets a revision no write gave before (the edit count,
    // raised for this), and the rows of records that are gone go.
    const std::string tbl = "'" + table + "'";
    exec("DELETE FROM QvxRevisions WHERE tbl=" + tbl + " AND rid NOT IN (SELECT rowid FROM " +
         Quote(table) + ")");
    // Raised before the revisions are written, since they read it back: edits 7 becomes 8, and
    // every record gets revision 8.
    exec("UPDATE QvxTable SET edits=edits+1 WHERE name=" + tbl);
    const std::string edits = "(SELECT edits FROM QvxTable WHERE name=" + tbl + ")";
    // SQLite needs the WHERE true: after a bare SELECT ... FROM it would take ON for a join
    // condition.
    exec("INSERT INTO QvxRevisions(tbl, rid, rev) SELECT " + tbl + ", rowid, " + edits + " FROM " +
         Quote(table) + " WHERE true ON CONFLICT(tbl, rid) DO UPDATE SET rev=excluded.rev");
  }
  // Comes last because it copies `edits` as it now stands; marked before the raise above, the
  // counters would differ and the next open would rebuild again.
  markKeysCurrent();
}

// Fills all indexes in one scan of the table, or just `only`, which must point into `indexes`
// because it is matched by address. Column 0 is the rowid, so the record's fields start at 1.
void RecordStore::Impl::fillKeys(const Index* only) {
  std::vector<std::string> names;
  for (const Column& c : columns) names.push_back(Quote(c.name));
  Stmt all = prepare("SELECT rowid," + Join(names, ",") + " FROM " + Quote(table));
  Use u(all);
  std::vector<char> record(recordSize);
  while (step(*u, "read records")) {
    rowToRecord(*u, 1, record);
    std::int64_t rid = sqlite3_column_int64(*u, 0);
    for (auto& [name, ix] : indexes)
      if (!only || &ix == only) writeKeys(ix.insertKeys, ix, record, rid);
  }
}

void RecordStore::Impl::buildPrivateKeys() {
  for (auto& [name, ix] : indexes) {
    std::vector<std::string> k = keyNames(ix.keyColumns.size());
    exec("CREATE TEMP TABLE " + Quote(ix.keyTable) + "(" + Join(k, " BLOB NOT NULL,") +
         " BLOB NOT NULL, rid INTEGER NOT NULL, PRIMARY KEY(" + Join(k, ",") +
         ",rid)) WITHOUT ROWID");
    // The primary key starts with k1, so lookups by rid need this index; it also holds each record
    // to one key row.
    exec("CREATE UNIQUE INDEX temp." + Quote(ix.keyTable + "_rid") + " ON " + Quote(ix.keyTable) +
         "(rid)");
    ix.keySchema = "temp";
    prepareIndexWrites(ix);
  }
  exec("BEGIN");
  try {
    fillKeys(nullptr);
    exec("COMMIT");
  } catch (...) {
    // The result is ignored so that the first error is the one that reaches the caller.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// inspect() takes keyed_edits equal to edits as the sign that the sort keys match the records.
void RecordStore::Impl::markKeysCurrent() {
  Use u(markKeyed);
  BindText(*u, 1, table);
  step(*u, "mark keys");
}

// Registers the index, makes its key table and fills it within one Write. The QvxIndex row goes in
// first because its id names the table.
void RecordStore::Impl::createIndex(const std::string& name, bool duplicatesAllowed,
                                    const std::vector<std::string>& keyColumns) {
  refuseIfReadOnly();
  if (!IsPlainName(name) || indexes.count(name))
    throw RuntimeError(kErrIllegalFunctionCall, "bad or existing index name " + name);
  if (keyColumns.empty() || columnPositions(keyColumns).size() != keyColumns.size())
    throw RuntimeError(kErrIllegalFunctionCall, "bad key columns for " + name);
  std::string keyList = Join(keyColumns, ",");
  std::vector<std::string> k = keyNames(keyColumns.size());
  Write w(*this);
  std::int64_t id = 0;
  {
    Stmt s = prepare(
        "INSERT INTO QvxIndex(tbl, name, is_unique, key_columns)"
        " VALUES(?1, ?2, ?3, ?4)");
    Use u(s);
    BindText(*u, 1, table);
    BindText(*u, 2, name);
    sqlite3_bind_int(*u, 3, duplicatesAllowed ? 0 : 1);
    BindText(*u, 4, keyList);
    step(*u, "register index");
    id = sqlite3_last_insert_rowid(db);
  }
  const std::string t = Quote("QvxKeys" + std::to_string(id));
  exec("CREATE TABLE " + t + "(" + Join(k, " BLOB NOT NULL,") +
       " BLOB NOT NULL, rid INTEGER NOT NULL, PRIMARY KEY(" + Join(k, ",") +
       ",rid)) WITHOUT ROWID");
  exec("CREATE UNIQUE INDEX " + Quote("QvxKeys" + std::to_string(id) + "_rid") + " ON " + t +
       "(rid)");
  // The primary key includes rid and so admits equal keys; this index is what refuses them, for
  // records already stored as well, when fillKeys runs.
  if (!duplicatesAllowed)
    exec("CREATE UNIQUE INDEX " + Quote("QvxKeys" + std::to_string(id) + "_unique") + " ON " + t +
         "(" + Join(k, ",") + ")");
  try {
    Index& ix = addIndex(id, name, !duplicatesAllowed, keyList);
    fillKeys(&ix);
    w.commit();
  } catch (...) {
    // The map is not part of the database transaction, so the entry is taken out by hand.
    indexes.erase(name);
    throw;
  }
}

// Changes the order but keeps the current record: its keys in the new index are looked up by rid,
// and the next move starts from them.
void RecordStore::Impl::setCurrentIndex(const std::string& name) {
  if (!hasTable()) throw RuntimeError(kErrTableNotFound, table);
  auto it = indexes.find(name);
  if (it == indexes.end()) {
    // Another handle on the same file may have made it since we opened.
    Use u(findIndex);
    BindText(*u, 1, table);
    BindText(*u, 2, name);
    if (!step(*u, "find index")) throw RuntimeError(kErrIndexNotFound, name);
    Index& ix = addIndex(sqlite3_column_int64(*u, 0), name, sqlite3_column_int(*u, 1) != 0,
                         ColumnText(*u, 2));
    it = indexes.find(ix.name);
  }
  Index& ix = it->second;
  if (!ix.order) ix.order = prepareOrder(ix.keyRef(), keyNames(ix.keyColumns.size()), "rid");
  if (state == State::kOnRecord) {
    Use u(ix.order->keysOf);
    sqlite3_bind_int64(*u, 1, pos.rid);
    if (step(*u, "find record in index")) {
      std::vector<std::string> keys;
      for (std::size_t i = 0; i < ix.keyColumns.size(); ++i)
        keys.push_back(ColumnBlob(*u, static_cast<int>(i)));
      pos.keys = std::move(keys);
    } else if (!storedRevision(pos.rid)) {
      // Another handle removed the record: it has no place in the new
      // order, so the next move starts afresh.
      state = State::kUnpositioned;
    } else {
      // The record still exists, so its missing key row means the index is incomplete.
      NeedsRepair("index " + name + " lacks a record");
    }
  } else if (state == State::kGap) {
    // A gap is a place between keys of the old order and has no counterpart in the new one.
    state = State::kUnpositioned;
  }
  // Set only after the steps that can refuse, so a failed switch leaves the former index current.
  current = &ix;
  currentName = name;
}

}  // namespace quorvex::store
