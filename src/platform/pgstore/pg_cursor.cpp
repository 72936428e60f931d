// Moves and seeks: each one indexed query from the keys and rid the handle
// keeps of where it stands, so a move goes on from there whatever happened
// meanwhile (a reconnect, the record deleted elsewhere).
#include <utility>

#include "errors/errors.h"
#include "platform/pgstore/pg_store_impl.h"
#include "platform/store/sort_key.h"
#include "platform/store/sqlite_util.h"

namespace quorvex::pgstore {

PgRecordStore::Impl::Order PgRecordStore::Impl::makeOrder(
    const std::vector<std::string>& keys) const {
  std::vector<std::string> all = keys;
  all.push_back("rid");
  const std::string cols = store::Join(all, ",");
  const std::string asc = " ORDER BY " + cols + " LIMIT 1";
  const std::string desc = " ORDER BY " + store::Join(all, " DESC,") + " DESC LIMIT 1";
  const std::string select = "SELECT " + cols + " FROM " + qtable;
  // Row comparisons, which the btree over (keys..., rid) answers directly.
  // Appended: g++ 12 warns falsely (-Wrestrict) on "(" + a string.
  const std::string row = std::string("(").append(cols).append(")");
  const std::string at =
      std::string("(").append(Placeholders(1, static_cast<int>(all.size()))).append(")");
  Order o;
  o.first = select + asc;
  o.last = select + desc;
  o.next = select + " WHERE " + row + ">" + at + asc;
  o.previous = select + " WHERE " + row + "<" + at + desc;
  if (!keys.empty()) {
    o.seek = select + " WHERE " + keys[0] + ">=$1" + asc;
    o.keysOf = "SELECT " + store::Join(keys, ",") + " FROM " + qtable + " WHERE rid=$1";
  }
  return o;
}

Params PgRecordStore::Impl::positionParams() const {
  Params p;
  for (const std::string& k : pos.keys) p.bytes(k);
  p.integer(pos.rid);
  return p;
}

bool PgRecordStore::Impl::land(const std::string& sql, const Params& params) {
  Result r = conn->run(sql, params);
  if (PQntuples(r.get()) == 0) return false;
  // The keys first, rid last, as the order names them.
  const int n = static_cast<int>(keyCount());
  Position found;
  for (int i = 0; i < n; ++i) found.keys.emplace_back(Bytes(r.get(), 0, i));
  found.rid = Integer(r.get(), 0, n);
  pos = std::move(found);
  state = State::kOnRecord;
  eof = bof = false;
  return true;
}

void PgRecordStore::Impl::runOff(bool forward) {
  state = forward ? State::kAfterEnd : State::kBeforeStart;
  eof = forward;
  bof = !forward;
}

void PgRecordStore::Impl::moveToEnd(bool first) {
  if (!land(first ? order().first : order().last, {})) {
    state = State::kUnpositioned;
    eof = bof = true;  // the table is empty
  }
}

void PgRecordStore::Impl::moveBy(bool forward) {
  if (state == (forward ? State::kAfterEnd : State::kBeforeStart)) {
    runOff(forward);
  } else if (state == State::kOnRecord || state == State::kGap) {
    if (!land(forward ? order().next : order().previous, positionParams())) runOff(forward);
  } else {
    // Unpositioned, or off the other end: come in from that end.
    moveToEnd(forward);
  }
}

void PgRecordStore::Impl::seekGreaterOrEqual(std::string_view value) {
  if (!current) throw RuntimeError(kErrIndexNotFound, "no current index");
  if (!land(order().seek, Params().bytes(store::SortKey(value)))) {
    runOff(true);
    state = State::kAfterEnd;
  }
}

void PgRecordStore::Impl::setCurrentIndex(const std::string& name) {
  Index* ix = nullptr;
  for (Index& i : indexes)
    if (i.name == name) ix = &i;
  if (!ix) throw RuntimeError(kErrIndexNotFound, name + " (" + conn->shown() + ")");
  // Asked even without a current record: a table that has gone says so
  // here (82), as the file book's does.
  Result r = conn->run(ix->order.keysOf, Params().integer(state == State::kOnRecord ? pos.rid : 0));
  if (state == State::kOnRecord) {
    if (PQntuples(r.get()) == 1) {
      std::vector<std::string> keys;
      for (int i = 0; i < static_cast<int>(ix->keyColumns.size()); ++i)
        keys.emplace_back(Bytes(r.get(), 0, i));
      pos.keys = std::move(keys);
    } else {
      // Another handle removed the record: it has no place in the new
      // order, so the next move starts afresh.
      state = State::kUnpositioned;
    }
  } else if (state == State::kGap) {
    state = State::kUnpositioned;
  }
  current = ix;
  currentName = name;
}

}  // namespace quorvex::pgstore
