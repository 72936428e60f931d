// verify(): what a file holds against what the store keeps in it, told
// finding by finding, without changing anything.
#include <algorithm>
#include <climits>
#include <functional>

#include "errors/errors.h"
#include "platform/store/record_store_impl.h"

namespace quorvex::store {

Verification RecordStore::Impl::verify() {
  Verification v;
  // A step that cannot read on is a finding of its own, and the steps
  // after it still run: what each one found is told.
  auto attempt = [&](const std::string& what, const std::function<void()>& body) {
    try {
      body();
    } catch (const RuntimeError& e) {
      if (e.code() != kErrDatabaseNeedsRepair) throw;
      v.damage.push_back(what + ": " + sqlite3_errmsg(db));
    }
  };
  attempt("SQLite integrity check", [&] {
    Stmt s = prepare("PRAGMA main.integrity_check");
    Use u(s);
    while (step(*u, "integrity check")) {
      // A row may hold several lines, the first naming the schema.
      const std::string row = ColumnText(*u, 0);
      for (std::size_t from = 0; from < row.size();) {
        const std::size_t end = std::min(row.find('\n', from), row.size());
        const std::string line = row.substr(from, end - from);
        from = end + 1;
        if (line != "ok" && !line.empty() && !line.starts_with("*** in database"))
          v.damage.push_back("SQLite integrity check: " + line);
      }
    }
  });
  attempt("the schema cannot be read", [&] {
    for (const ForeignObject& o : foreignObjects()) v.damage.push_back(ForeignLine(o));
  });
  std::optional<std::int64_t> counted;
  bool registration = false;  // read, whatever it said
  attempt("table " + table + " cannot be read", [&] {
    Stmt meta = prepare("SELECT record_count, edits, keyed_edits FROM main.QvxTable WHERE name=?1");
    Use u(meta);
    BindText(*u, 1, table);
    const bool row = step(*u, "read table");
    registration = true;
    if (!row) return;
    counted = sqlite3_column_int64(*u, 0);
    v.keysOutOfDate = sqlite3_column_int64(*u, 1) != sqlite3_column_int64(*u, 2);
  });
  if (!registration) return v;
  if (!counted) {
    v.damage.push_back("table " + table + " is not registered");
    return v;
  }
  attempt("the records cannot all be read", [&] {
    const std::int64_t held = queryInt("SELECT count(*) FROM main." + Quote(table));
    if (*counted != held)
      v.damage.push_back("the record count says " + std::to_string(*counted) + ", table " + table +
                         " holds " + std::to_string(held) + " records");
  });
  if (revisions && !v.keysOutOfDate)
    attempt("the revisions cannot be read", [&] {
      const std::string tbl = "'" + table + "'";
      const std::int64_t orphans =
          queryInt("SELECT count(*) FROM main.QvxRevisions WHERE tbl=" + tbl +
                   " AND rid NOT IN (SELECT rowid FROM main." + Quote(table) + ")");
      if (orphans > 0)
        v.damage.push_back(std::to_string(orphans) + " revisions of records not in table " + table);
      const std::int64_t missing =
          queryInt("SELECT count(*) FROM main." + Quote(table) +
                   " WHERE rowid NOT IN (SELECT rid FROM main.QvxRevisions WHERE tbl=" + tbl + ")");
      if (missing > 0)
        v.damage.push_back(std::to_string(missing) + " records of table " + table +
                           " have no revision");
      const std::int64_t bad = queryInt("SELECT count(*) FROM main.QvxRevisions WHERE tbl=" + tbl +
                                        " AND (typeof(rev)<>'integer' OR rev<1)");
      if (bad > 0) v.damage.push_back(std::to_string(bad) + " revisions are not a count");
    });
  if (!v.keysOutOfDate)
    for (const auto& entry : indexes) {
      const Index& ix = entry.second;
      attempt(entry.first + ": the keys cannot be compared with the records",
              [&] { compareKeys(ix, v.damage); });
    }
  return v;
}

void RecordStore::Impl::compareKeys(const Index& ix, std::vector<std::string>& damage) const {
  std::vector<std::string> names;
  for (const Column& c : columns) names.push_back(Quote(c.name));
  Stmt rows = prepare("SELECT rowid," + Join(names, ",") + " FROM main." + Quote(table) +
                      " ORDER BY rowid");
  Stmt keys = prepare("SELECT rid," + Join(keyNames(ix.keyColumns.size()), ",") + " FROM main." +
                      Quote(ix.keyTable) + " ORDER BY rid");
  Use r(rows), k(keys);
  std::vector<char> record(recordSize);
  const int label = 1 + static_cast<int>(ix.keyColumns[0]);
  auto describe = [&](std::int64_t rid) {
    return "record " + std::to_string(rid) + " (" + ColumnText(*r, label) + ")";
  };
  bool haveRow = step(*r, "read records"), haveKey = step(*k, "read keys");
  while (haveRow || haveKey) {
    const std::int64_t rowId = haveRow ? sqlite3_column_int64(*r, 0) : INT64_MAX;
    const std::int64_t keyId = haveKey ? sqlite3_column_int64(*k, 0) : INT64_MAX;
    if (haveRow && (!haveKey || rowId < keyId)) {
      damage.push_back(ix.name + ": " + describe(rowId) + " has no key");
      haveRow = step(*r, "read records");
    } else if (rowId > keyId) {
      damage.push_back(ix.name + ": a key for record " + std::to_string(keyId) +
                       ", which is not in the table");
      haveKey = step(*k, "read keys");
    } else {
      rowToRecord(*r, 1, record);
      const std::vector<std::string> expected = keysFor(ix, record);
      for (std::size_t i = 0; i < expected.size(); ++i)
        if (ColumnBlob(*k, static_cast<int>(i + 1)) != expected[i]) {
          damage.push_back(ix.name + ": the key of " + describe(rowId) +
                           " does not match the record");
          break;
        }
      haveRow = step(*r, "read records");
      haveKey = step(*k, "read keys");
    }
  }
}

}  // namespace quorvex::store
