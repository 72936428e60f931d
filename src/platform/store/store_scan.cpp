// Walks of an index's order in one statement each (RecordStore::scan,
// scanBackward, scanEqual): its key table joined to the records, so that a
// report reads every record in one pass and one read transaction, not a
// statement per move and read.
#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/sort_key.h"

namespace quorvex::store {

std::string RecordStore::Impl::scanSql(const Index& ix, const std::string& where,
                                       bool backward) const {
  std::vector<std::string> names;
  for (const Column& c : columns) names.push_back("p." + Quote(c.name));
  std::vector<std::string> order;
  for (const std::string& k : keyNames(ix.keyColumns.size()))
    order.push_back("k." + k + (backward ? " DESC" : ""));
  order.push_back(backward ? "k.rid DESC" : "k.rid");
  // A left join: a key whose record has gone is met, as a move meets it.
  return "SELECT p.rowid IS NULL," + Join(names, ",") + " FROM " + ix.keyRef() +
         " AS k LEFT JOIN main." + Quote(table) + " AS p ON p.rowid=k.rid WHERE " + where +
         " ORDER BY " + Join(order, ",");
}

void RecordStore::Impl::walk(sqlite3_stmt* s,
                             const std::function<bool(std::span<const char>)>& each) const {
  std::vector<char> record(recordSize);
  while (step(s, "read records")) {
    if (sqlite3_column_int(s, 0) != 0) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
    rowToRecord(s, 1, record);
    if (!each(record)) break;
  }
}

RecordStore::Impl::Index& RecordStore::Impl::currentForScan() {
  if (!current) throw RuntimeError(kErrIndexNotFound, "no current index");
  return *current;
}

void RecordStore::Impl::scan(std::string_view from,
                             const std::function<bool(std::span<const char>)>& each) {
  Index& ix = currentForScan();
  if (!ix.scan) ix.scan = prepare(scanSql(ix, "k.k1>=?1", false));
  const std::string key = SortKey(from);
  Use u(ix.scan);
  BindBlob(*u, 1, key);
  walk(*u, each);
}

void RecordStore::Impl::scanBackward(std::string_view before,
                                     const std::function<bool(std::span<const char>)>& each) {
  Index& ix = currentForScan();
  if (!ix.scanBackward) ix.scanBackward = prepare(scanSql(ix, "k.k1<?1", true));
  const std::string key = SortKey(before);
  Use u(ix.scanBackward);
  BindBlob(*u, 1, key);
  walk(*u, each);
}

void RecordStore::Impl::scanEqual(std::span<const std::string> values,
                                  const std::function<bool(std::span<const char>)>& each) {
  Index& ix = currentForScan();
  if (values.empty()) return;
  std::vector<std::string> keys;
  for (const std::string& v : values) keys.push_back(SortKey(v));
  Stmt s =
      prepare(scanSql(ix, "k.k1 IN (" + Params(1, static_cast<int>(keys.size())) + ")", false));
  Use u(s);
  for (std::size_t i = 0; i < keys.size(); ++i) BindBlob(*u, static_cast<int>(i + 1), keys[i]);
  walk(*u, each);
}

}  // namespace quorvex::store
