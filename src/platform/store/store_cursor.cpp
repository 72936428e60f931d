// Moves and seeks: the current record's place in the current order, and
// the ends of the table (see Position in record_store.h).
#include <utility>

#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/sort_key.h"

namespace quorvex::store {

bool RecordStore::Impl::land(const Stmt& stmt, bool bindPosition, const std::string* seekKey) {
  Position found;
  {
    Use u(stmt);
    if (bindPosition) bindKeys(*u, pos.keys, pos.rid);
    if (seekKey) BindBlob(*u, 1, *seekKey);
    if (!step(*u, "move")) return false;
    found.rid = sqlite3_column_int64(*u, 0);
    for (std::size_t i = 0; i < keyCount(); ++i)
      found.keys.push_back(ColumnBlob(*u, static_cast<int>(i + 1)));
  }
  pos = std::move(found);
  state = State::kOnRecord;
  eof = bof = false;
  return true;
}

void RecordStore::Impl::runOff(bool forward) {
  state = forward ? State::kAfterEnd : State::kBeforeStart;
  eof = forward;
  bof = !forward;
}

void RecordStore::Impl::moveToEnd(bool first) {
  if (!land(first ? order().first : order().last, false)) {
    state = State::kUnpositioned;
    eof = bof = true;  // the table is empty
  }
}

void RecordStore::Impl::moveBy(bool forward) {
  if (state == (forward ? State::kAfterEnd : State::kBeforeStart)) {
    runOff(forward);
  } else if (state == State::kOnRecord || state == State::kGap) {
    if (!land(forward ? order().next : order().previous, true)) runOff(forward);
  } else {
    // Unpositioned, or off the other end: come in from that end.
    moveToEnd(forward);
  }
}

void RecordStore::Impl::seekGreaterOrEqual(std::string_view value) {
  if (!current) throw RuntimeError(kErrIndexNotFound, "no current index");
  std::string key = SortKey(value);
  if (!land(order().seek, false, &key)) runOff(true);
}

}  // namespace quorvex::store
