// Moves and seeks: the current record's place in the current order, and
// the ends of the table (see Position in record_store.h).
#include <utility>

#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/sort_key.h"

namespace quorvex::store {

// Runs one prepared move and takes its row as the new position: column 0 is the rid, the columns
// after it the keys in order. Without a row it returns false and `pos` stays as it was. Callers
// ask for the position's binding or pass a seek key, not both.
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
  // Replaced only after Use has reset the statement, since the old position supplied its bindings.
  pos = std::move(found);
  landed();
  return true;
}

// The two ends need no starting point; next and previous are bound to the keys and rid of `pos`.
bool RecordStore::Impl::landAt(Step step) {
  switch (step) {
    case Step::kFirst:
      return land(order().first, false);
    case Step::kLast:
      return land(order().last, false);
    case Step::kNext:
      return land(order().next, true);
    case Step::kPrevious:
      break;
  }
  return land(order().previous, true);
}

void RecordStore::Impl::moveToEnd(bool first) {
  Cursor::moveToEnd(first, [this](Step step) { return landAt(step); });
}

void RecordStore::Impl::moveBy(bool forward) {
  Cursor::moveBy(forward, [this](Step step) { return landAt(step); });
}

void RecordStore::Impl::seekGreaterOrEqual(std::string_view value) {
  if (!current) throw RuntimeError(kErrIndexNotFound, "no current index");
  // Made into a sort key because the stored keys are compared as bytes, so the search ignores
  // letter case and trailing blanks. When no key is equal or greater, the cursor runs off the end.
  std::string key = SortKey(value);
  if (!land(order().seek, false, &key)) runOff(true);
}

}  // namespace quorvex::store
