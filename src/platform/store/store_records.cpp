// Records: their bytes to and from the table's rows, and the writes that
// add, change and remove them, keys and count in the same transaction.
#include <algorithm>
#include <climits>
#include <optional>

#include "common/cp437.h"
#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/sort_key.h"

namespace quorvex::store {

void RecordStore::Impl::refuseIfReadOnly() const {
  if (readOnly) throw RuntimeError(kErrPermissionDenied, file.string() + " is open read-only");
}

// insert(), update() and deleteCurrent() call this before they construct their Write, so the
// first-write hook runs ahead of the change itself. The read-only test comes first, so a refused
// handle never reaches the hook.
void RecordStore::Impl::beginChange() {
  refuseIfReadOnly();
  runFirstWriteHook(OpenWork::kNone);
  enterWal();
}

void RecordStore::Impl::checkSize(std::size_t size) const {
  if (size != recordSize)
    throw RuntimeError(
        kErrIllegalFunctionCall,
        "record of " + std::to_string(size) + " bytes, table has " + std::to_string(recordSize));
}

// Fills a fixed-width record from a row. `first` is the result column holding the first field: 0
// in retrieve(), 1 in the walks and verify(), whose column 0 is a flag or the rowid.
void RecordStore::Impl::rowToRecord(sqlite3_stmt* s, int first, std::span<char> out) const {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int i = first + static_cast<int>(c);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    // A NULL column gives a null pointer and a length of 0, so its field comes out all blanks.
    const std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    const std::span<char> field = out.subspan(offsets[c], columns[c].width);
    const std::size_t n = Utf8ToCp437Into(text, field);
    // Callers such as walk() reuse one buffer for many rows, so the rest of the field must be
    // overwritten: 4 bytes in a field of 10 are followed by 6 blanks.
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
  }
}

// The reverse of rowToRecord(): one UTF-8 text per column, in column order, without the padding
// that rowToRecord() puts back.
std::vector<std::string> RecordStore::Impl::storedTexts(std::span<const char> record) const {
  std::vector<std::string> out;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::string bytes(record.data() + offsets[c], columns[c].width);
    bytes.resize(TrimmedLength(bytes));
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');
    out.push_back(Cp437ToUtf8Text(bytes));
  }
  return out;
}

// SQLite numbers parameters from 1, so texts[0] goes to ?1. Both callers declare `texts` before
// the statement's Use, so the strings outlive it.
void RecordStore::Impl::bindTexts(sqlite3_stmt* s, const std::vector<std::string>& texts) const {
  for (std::size_t i = 0; i < texts.size(); ++i) BindText(s, static_cast<int>(i + 1), texts[i]);
}

void RecordStore::Impl::requireCurrent() const {
  if (state != State::kOnRecord) throw RuntimeError(kErrNoCurrentRecord);
}

void RecordStore::Impl::retrieve(std::span<char> buffer) {
  checkSize(buffer.size());
  requireCurrent();
  Use u(selectRecord);
  sqlite3_bind_int64(*u, 1, pos.rid);
  // The position is only a remembered rowid, and the record may have been deleted since it was
  // taken.
  if (!step(*u, "read record")) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
  rowToRecord(*u, 0, buffer);
  // The revision follows the record's fields: with 3 columns they are results 0 to 2 and the
  // revision is result 3.
  loadedRevision = sqlite3_column_int64(*u, static_cast<int>(columns.size()));
}

// Empty when the statement yields no row, which update() and deleteCurrent() treat as a record
// that has gone.
std::optional<std::int64_t> RecordStore::Impl::storedRevision(std::int64_t rid) const {
  Use u(selectRevision);
  sqlite3_bind_int64(*u, 1, rid);
  if (!step(*u, "read revision")) return std::nullopt;
  return sqlite3_column_int64(*u, 0);
}

std::int64_t RecordStore::Impl::nextRevision() const {
  // The table's edit count, which the triggers raised for this very write:
  // never given before, so a record added under the rowid of a deleted one
  // never takes up the revision the deleted one had.
  if (!revisions) return 0;
  Use u(countRecords);
  BindText(*u, 1, table);
  if (!step(*u, "read the edit count")) NeedsRepair("table " + table + " is not registered");
  // Callers must have run their row statement first, since its trigger raises the count: if edits
  // stood at 41, the write makes it 42 and the record gets revision 42.
  return sqlite3_column_int64(*u, 1);
}

void RecordStore::Impl::setRevision(std::int64_t rid, std::int64_t rev) const {
  if (!revisions) return;
  Use u(writeRevision);
  sqlite3_bind_int64(*u, 1, rid);
  sqlite3_bind_int64(*u, 2, rev);
  step(*u, "write revision");
}

// Reads the count that the triggers keep instead of walking the table.
std::int32_t RecordStore::Impl::recordCount() {
  Use u(countRecords);
  BindText(*u, 1, table);
  if (!step(*u, "count records")) NeedsRepair("table " + table + " is not registered");
  std::int64_t n = sqlite3_column_int64(*u, 0);
  if (n < 0) NeedsRepair("record count of " + table + " is wrong");
  // Larger counts are capped, so insert() needs only an equality test against INT32_MAX to
  // recognise a full table.
  return static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
}

std::vector<std::string> RecordStore::Impl::currentKeys(std::span<const char> record) const {
  return current ? keysFor(*current, record) : std::vector<std::string>{};
}

void RecordStore::Impl::insert(std::span<const char> record) {
  checkSize(record.size());
  if (recordCount() == INT32_MAX) throw RuntimeError(kErrOverflow, "table is full");
  beginChange();
  std::vector<std::string> texts = storedTexts(record);
  Write w(*this);
  {
    Use u(insertRecord);
    bindTexts(*u, texts);
    step(*u, "insert record");
  }
  // Read straight after the insert, because the key rows and the revision are all filed under this
  // rowid.
  std::int64_t rid = sqlite3_last_insert_rowid(db);
  for (auto& [name, ix] : indexes) writeKeys(ix.insertKeys, ix, record, rid);
  // Replaces a row the stock client's delete left under this rowid.
  const std::int64_t rev = nextRevision();
  setRevision(rid, rev);
  // Must follow the row write, whose trigger raised edits. Otherwise keyed_edits would lag behind
  // and the next open would rebuild the keys.
  markKeysCurrent();
  w.commit();
  // The handle's own fields change only after the commit, so a write that throws leaves the old
  // position and revision in place.
  loadedRevision = rev;
  pos = Position{currentKeys(record), rid};
  state = State::kOnRecord;
  eof = bof = false;
}

// Rewrites the current record under its rowid. With `expected`, a conflict comes back as an
// outcome; without it, a missing record throws and a changed one is overwritten.
WriteOutcome RecordStore::Impl::update(std::span<const char> record,
                                       std::optional<std::int64_t> expected) {
  checkSize(record.size());
  requireCurrent();
  beginChange();
  std::vector<std::string> texts = storedTexts(record);
  Write w(*this);
  // Read after the Write has begun, so the comparison and the update belong to the same
  // transaction.
  const std::optional<std::int64_t> stored = storedRevision(pos.rid);
  if (!stored) {
    if (expected) return WriteOutcome::kGone;
    throw RuntimeError(kErrNoCurrentRecord, "record has gone");
  }
  // If the caller loaded revision 7 and another write has since made it 9, nothing is written and
  // the caller learns that the record changed.
  if (expected && *stored != *expected) return WriteOutcome::kChanged;
  {
    Use u(updateRecord);
    bindTexts(*u, texts);
    // The rowid takes the parameter after the texts: ?4 for a table of 3 columns.
    sqlite3_bind_int64(*u, static_cast<int>(texts.size() + 1), pos.rid);
    step(*u, "update record");
    // sqlite3_changes() leaves out rows changed by triggers, so 1 means exactly this record.
    if (sqlite3_changes(db) != 1) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
  }
  for (auto& [name, ix] : indexes) writeKeys(ix.updateKeys, ix, record, pos.rid);
  const std::int64_t rev = nextRevision();
  setRevision(pos.rid, rev);
  markKeysCurrent();
  w.commit();
  loadedRevision = rev;
  // The rowid stays, but new field values may move the record within the current index, and the
  // position has to follow.
  pos.keys = currentKeys(record);
  eof = bof = false;
  return WriteOutcome::kWritten;
}

// Deletes the current record with its keys and revision. With keepAtLeast 1, a table of one record
// gives kLast and one of two goes on; 0 or less turns that test off.
WriteOutcome RecordStore::Impl::deleteCurrent(std::optional<std::int64_t> expected,
                                              std::int32_t keepAtLeast) {
  requireCurrent();
  beginChange();
  Write w(*this);
  if (expected) {
    const std::optional<std::int64_t> stored = storedRevision(pos.rid);
    if (!stored) return WriteOutcome::kGone;
    if (*stored != *expected) return WriteOutcome::kChanged;
  }
  // Counted inside the write lock: two handles deleting at once cannot
  // both pass.
  if (keepAtLeast > 0 && recordCount() <= keepAtLeast) return WriteOutcome::kLast;
  {
    Use u(deleteRecord);
    sqlite3_bind_int64(*u, 1, pos.rid);
    step(*u, "delete record");
    if (sqlite3_changes(db) != 1) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
  }
  for (auto& [name, ix] : indexes) {
    Use u(ix.deleteKeys);
    sqlite3_bind_int64(*u, 1, pos.rid);
    step(*u, "delete keys");
  }
  // A revision row left behind would have no record, which verify() reports as damage.
  if (revisions) {
    Use u(deleteRevision);
    sqlite3_bind_int64(*u, 1, pos.rid);
    step(*u, "delete revision");
  }
  markKeysCurrent();
  w.commit();
  // `pos` keeps the deleted record's keys and rowid, so the place in the order is still known,
  // while requireCurrent() refuses reads and writes there.
  state = State::kGap;
  eof = bof = false;
  return WriteOutcome::kWritten;
}

}  // namespace quorvex::store
