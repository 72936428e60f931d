// Walks of an index's order (scan, scanBackward, scanEqual): one query read
// through a cursor, a batch of rows at a time, in one REPEATABLE READ READ
// ONLY transaction, so that a report reads one state of the book in one
// pass without holding all of it in memory.
#include "errors/errors.h"
#include "platform/pgstore/pg_store_impl.h"
#include "platform/store/sort_key.h"
#include "platform/store/sqlite_util.h"

namespace quorvex::pgstore {

namespace {
constexpr int kBatchRows = 500;
}

std::string PgRecordStore::Impl::scanSql(const Index& ix, const std::string& where,
                                         bool backward) const {
  std::vector<std::string> order = ix.keyNames;
  order.push_back("rid");
  return "SELECT " + store::Join(qcolumns, ",") + " FROM " + qtable + " WHERE " + where +
         " ORDER BY " + store::Join(order, backward ? " DESC," : ",") + (backward ? " DESC" : "");
}

PgRecordStore::Impl::Index& PgRecordStore::Impl::currentForScan() {
  if (!current) throw RuntimeError(kErrIndexNotFound, "no current index");
  return *current;
}

void PgRecordStore::Impl::walk(const std::string& sql, const Params& params,
                               const std::function<bool(std::span<const char>)>& each) {
  // A walk inside a walk's callback reads through a cursor of its own in
  // the same transaction.
  Transaction t(*conn, scanDepth == 0 ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "");
  const std::string cursor = "qvx_walk" + std::to_string(scanDepth);
  ++scanDepth;
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } depth{scanDepth};
  conn->run("DECLARE " + cursor + " NO SCROLL CURSOR FOR " + sql, params);
  const std::string fetch = "FETCH " + std::to_string(kBatchRows) + " FROM " + cursor;
  std::vector<char> record(recordSize);
  for (bool more = true; more;) {
    Result r = conn->run(fetch);
    const int rows = PQntuples(r.get());
    for (int i = 0; i < rows && more; ++i) {
      rowToRecord(r.get(), i, 0, record);
      more = each(record);
    }
    more = more && rows == kBatchRows;
  }
  conn->exec("CLOSE " + cursor);
  t.commit();
}

void PgRecordStore::scan(std::string_view from,
                         const std::function<bool(std::span<const char>)>& each) {
  Impl::Index& ix = impl_->currentForScan();
  impl_->walk(ix.scan, Params().bytes(store::SortKey(from)), each);
}

void PgRecordStore::scanBackward(std::string_view before,
                                 const std::function<bool(std::span<const char>)>& each) {
  Impl::Index& ix = impl_->currentForScan();
  impl_->walk(ix.scanBackward, Params().bytes(store::SortKey(before)), each);
}

void PgRecordStore::scanEqual(std::span<const std::string> values,
                              const std::function<bool(std::span<const char>)>& each) {
  Impl::Index& ix = impl_->currentForScan();
  if (values.empty()) return;
  Params p;
  for (const std::string& v : values) p.bytes(store::SortKey(v));
  impl_->walk(impl_->scanSql(ix, ix.keyNames[0] + " IN (" + Placeholders(1, p.size()) + ")", false),
              p, each);
}

}  // namespace quorvex::pgstore
