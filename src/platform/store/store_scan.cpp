// The walk of an index's whole order in one statement (RecordStore::scan):
// its key table joined to the records, so that a report reads every record
// in one pass and one read transaction, not a statement per move and read.
#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/sort_key.h"

namespace quorvex::store {

void RecordStore::Impl::scan(std::string_view from,
                             const std::function<bool(std::span<const char>)>& each) {
  if (!current) throw RuntimeError(kErrIndexNotFound, "no current index");
  Index& ix = *current;
  if (!ix.scan) {
    std::vector<std::string> names;
    for (const Column& c : columns) names.push_back("p." + Quote(c.name));
    std::vector<std::string> order;
    for (const std::string& k : keyNames(ix.keyColumns.size())) order.push_back("k." + k);
    order.push_back("k.rid");
    // A left join: a key whose record has gone is met, as a move meets it.
    ix.scan = prepare("SELECT p.rowid IS NULL," + Join(names, ",") + " FROM " + ix.keyRef() +
                      " AS k LEFT JOIN main." + Quote(table) +
                      " AS p ON p.rowid=k.rid WHERE k.k1>=?1 ORDER BY " + Join(order, ","));
  }
  const std::string key = SortKey(from);
  std::vector<char> record(recordSize);
  Use u(ix.scan);
  BindBlob(*u, 1, key);
  while (step(*u, "read records")) {
    if (sqlite3_column_int(*u, 0) != 0) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
    rowToRecord(*u, 1, record);
    if (!each(record)) break;
  }
}

}  // namespace quorvex::store
