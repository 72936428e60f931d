// verify(): what a file holds against what the store keeps in it, told
// finding by finding, without changing anything.
//
// After SQLite's own check, one walk reads the records in rowid order and
// every key table and the revisions beside them in the same order (a key
// table through its rid index): the record count, every key against its
// record, every record's revision, and the caller's check of each record,
// so that each table is read once. The places of the records
// the check found something in come from the current index's key table.
#include <algorithm>
#include <climits>
#include <functional>
#include <map>

#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/sort_key.h"

namespace quorvex::store {

// One index's key table read beside the records in rowid order, and what
// it was found to lack.
struct RecordStore::Impl::KeyWalk {
  const Index* ix = nullptr;
  Stmt keys;
  bool have = false;    // on a key row
  bool failed = false;  // could not read on: its comparison ends there
  std::vector<std::string> lines;
  std::int64_t rid() const { return sqlite3_column_int64(keys.get(), 0); }
  // Whether the key row holds the sort keys of `record`.
  bool keysMatch(const std::vector<char>& record, const std::vector<std::size_t>& offsets,
                 const std::vector<Column>& columns) const {
    for (std::size_t i = 0; i < ix->keyColumns.size(); ++i) {
      const std::size_t c = ix->keyColumns[i];
      const int at = 1 + static_cast<int>(i);
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(keys.get(), at));
      const std::string_view key(blob ? blob : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(keys.get(), at)));
      if (!IsSortKeyOf(key, std::string_view(record.data() + offsets[c], columns[c].width)))
        return false;
    }
    return true;
  }
};

Verification RecordStore::Impl::verify(const RecordCheck& check) {
  Verification v;
  // A step that cannot read on is a finding of its own (SQLite's message as
  // it was then), and the steps after it still run: what each one found is
  // told. Any other failure ends verify().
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
  if (registration && !counted) v.damage.push_back("table " + table + " is not registered");
  // Without the registration there is no count to check and no telling
  // whether the keys are up to date; the records' own check still runs.
  const bool checkStore = registration && counted;
  if (!checkStore && !check) return v;

  std::vector<KeyWalk> walks;
  if (checkStore && !v.keysOutOfDate)
    for (const auto& entry : indexes) {
      // Named, not bound: a lambda cannot capture a structured binding here.
      const std::string& name = entry.first;
      const Index& ix = entry.second;
      KeyWalk& w = walks.emplace_back();
      w.ix = &ix;
      attempt(name + ": the keys cannot be compared with the records", [&] {
        w.keys = prepare("SELECT rid," + Join(keyNames(ix.keyColumns.size()), ",") + " FROM main." +
                         Quote(ix.keyTable) + " ORDER BY rid");
      });
      w.failed = !w.keys;
    }
  auto nextKey = [&](KeyWalk& w) {
    try {
      w.have = step(w.keys.get(), "read keys");
    } catch (const RuntimeError& e) {
      if (e.code() != kErrDatabaseNeedsRepair) throw;
      w.lines.push_back(w.ix->name +
                        ": the keys cannot be compared with the records: " + sqlite3_errmsg(db));
      w.failed = true;
      w.have = false;
    }
  };
  for (KeyWalk& w : walks)
    if (!w.failed) nextKey(w);

  // The revisions (a file of version 2 on), read beside the records in the
  // same order: those of no record, the records without one, and those that
  // are no count.
  struct {
    Stmt rows;
    bool have = false;
    std::optional<std::string> failed;
    std::int64_t orphans = 0, missing = 0, bad = 0;
  } revs;
  const bool checkRevisions = checkStore && revisions && !v.keysOutOfDate;
  auto nextRevision = [&] {
    try {
      revs.have = step(revs.rows.get(), "read revisions");
      if (revs.have && sqlite3_column_int(revs.rows.get(), 1) == 0) ++revs.bad;
    } catch (const RuntimeError& e) {
      if (e.code() != kErrDatabaseNeedsRepair) throw;
      revs.failed = sqlite3_errmsg(db);
      revs.have = false;
    }
  };
  if (checkRevisions) {
    try {
      revs.rows = prepare(
          "SELECT rid, typeof(rev)='integer' AND rev>=1 FROM main.QvxRevisions WHERE tbl=?1"
          " ORDER BY rid");
      BindText(revs.rows.get(), 1, table);
      nextRevision();
    } catch (const RuntimeError& e) {
      if (e.code() != kErrDatabaseNeedsRepair) throw;
      revs.failed = sqlite3_errmsg(db);
    }
  }
  auto revisionRid = [&] { return sqlite3_column_int64(revs.rows.get(), 0); };

  std::vector<std::string> names;
  for (const Column& c : columns) names.push_back(Quote(c.name));
  std::vector<char> record(recordSize);
  std::vector<std::int64_t> seen;  // the rowids read, in order, for the places below
  std::map<std::int64_t, RecordFindings> found;
  std::int64_t held = 0;
  std::optional<std::string> rowsFailed;
  Stmt rows;
  try {
    rows = prepare("SELECT rowid," + Join(names, ",") + " FROM main." + Quote(table) +
                   " ORDER BY rowid");
  } catch (const RuntimeError& e) {
    if (e.code() != kErrDatabaseNeedsRepair) throw;
    rowsFailed = sqlite3_errmsg(db);
  }
  while (rows) {
    bool haveRow = false;
    try {
      haveRow = step(rows.get(), "read records");
    } catch (const RuntimeError& e) {
      if (e.code() != kErrDatabaseNeedsRepair) throw;
      rowsFailed = sqlite3_errmsg(db);
      break;
    }
    sqlite3_stmt* r = rows.get();
    const std::int64_t rowId = haveRow ? sqlite3_column_int64(r, 0) : INT64_MAX;
    // Keys of records that are not there, up to this record (or all that are left).
    for (KeyWalk& w : walks)
      while (w.have && w.rid() < rowId) {
        w.lines.push_back(w.ix->name + ": a key for record " + std::to_string(w.rid()) +
                          ", which is not in the table");
        nextKey(w);
      }
    while (revs.have && revisionRid() < rowId) {
      ++revs.orphans;
      nextRevision();
    }
    if (!haveRow) break;
    ++held;
    if (revs.have && revisionRid() == rowId)
      nextRevision();
    else if (checkRevisions && !revs.failed)
      ++revs.missing;
    rowToRecord(r, 1, record);
    for (KeyWalk& w : walks) {
      if (w.failed) continue;
      auto describe = [&] {
        return "record " + std::to_string(rowId) + " (" +
               ColumnText(r, 1 + static_cast<int>(w.ix->keyColumns[0])) + ")";
      };
      if (!w.have || w.rid() != rowId) {
        w.lines.push_back(w.ix->name + ": " + describe() + " has no key");
        continue;
      }
      if (!w.keysMatch(record, offsets, columns))
        w.lines.push_back(w.ix->name + ": the key of " + describe() + " does not match the record");
      nextKey(w);
    }
    if (check) {
      seen.push_back(rowId);
      std::vector<std::string> findings = check(record);
      if (!findings.empty()) found.emplace(rowId, RecordFindings{0, record, std::move(findings)});
    }
  }
  rows.reset();
  if (checkStore) {
    if (rowsFailed) {
      v.damage.push_back("the records cannot all be read: " + *rowsFailed);
      for (KeyWalk& w : walks)
        if (!w.failed)
          w.lines.push_back(w.ix->name +
                            ": the keys cannot be compared with the records: " + *rowsFailed);
    } else if (*counted != held) {
      v.damage.push_back("the record count says " + std::to_string(*counted) + ", table " + table +
                         " holds " + std::to_string(held) + " records");
    }
    if (checkRevisions && (revs.failed || rowsFailed)) {
      v.damage.push_back("the revisions cannot be read: " +
                         (revs.failed ? *revs.failed : *rowsFailed));
    } else if (checkRevisions) {
      if (revs.orphans > 0)
        v.damage.push_back(std::to_string(revs.orphans) + " revisions of records not in table " +
                           table);
      if (revs.missing > 0)
        v.damage.push_back(std::to_string(revs.missing) + " records of table " + table +
                           " have no revision");
      if (revs.bad > 0) v.damage.push_back(std::to_string(revs.bad) + " revisions are not a count");
    }
  }
  revs.rows.reset();
  for (KeyWalk& w : walks) v.damage.insert(v.damage.end(), w.lines.begin(), w.lines.end());
  walks.clear();
  if (check) placeFindings(v, seen, std::move(found), rowsFailed.has_value());
  return v;
}

void RecordStore::Impl::placeFindings(Verification& v, const std::vector<std::int64_t>& seen,
                                      std::map<std::int64_t, RecordFindings> found,
                                      bool readFailed) const {
  if (!current) {
    v.walkStopped = kErrIndexNotFound;
    return;
  }
  const std::int64_t lastRead = seen.empty() ? 0 : seen.back();
  try {
    Stmt order = prepare("SELECT rid FROM " + current->keyRef() + " ORDER BY " +
                         Join(keyNames(current->keyColumns.size()), ",") + ",rid");
    Use u(order);
    std::int64_t place = 0;
    while (step(*u, "read keys")) {
      const std::int64_t rid = sqlite3_column_int64(*u, 0);
      ++place;
      if (!std::binary_search(seen.begin(), seen.end(), rid)) {
        // Past where the records could be read, or a record that has gone:
        // a walk of this order would have stopped there.
        v.walkStopped =
            readFailed && rid > lastRead ? kErrDatabaseNeedsRepair : kErrNoCurrentRecord;
        return;
      }
      const auto it = found.find(rid);
      if (it == found.end()) continue;
      it->second.place = place;
      v.records.push_back(std::move(it->second));
    }
  } catch (const RuntimeError& e) {
    v.walkStopped = e.code();
  }
}

}  // namespace quorvex::store
