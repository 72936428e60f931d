// Records: their bytes to and from the table's rows, and the writes that
// add, change and remove them, keys and count in the same transaction.
#include <algorithm>
#include <climits>

#include "common/cp437.h"
#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/sort_key.h"

namespace quorvex::store {

void RecordStore::Impl::refuseIfReadOnly() const {
  if (readOnly) throw RuntimeError(kErrPermissionDenied, file.string() + " is open read-only");
}

void RecordStore::Impl::beginChange() {
  refuseIfReadOnly();
  runFirstWriteHook(false);
}

void RecordStore::Impl::checkSize(std::size_t size) const {
  if (size != recordSize)
    throw RuntimeError(
        kErrIllegalFunctionCall,
        "record of " + std::to_string(size) + " bytes, table has " + std::to_string(recordSize));
}

void RecordStore::Impl::rowToRecord(sqlite3_stmt* s, int first, std::span<char> out) const {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int i = first + static_cast<int>(c);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    const std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    const std::span<char> field = out.subspan(offsets[c], columns[c].width);
    const std::size_t n = Utf8ToCp437Into(text, field);
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
  }
}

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
  if (!step(*u, "read record")) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
  rowToRecord(*u, 0, buffer);
}

std::int32_t RecordStore::Impl::recordCount() {
  Use u(countRecords);
  BindText(*u, 1, table);
  if (!step(*u, "count records")) NeedsRepair("table " + table + " is not registered");
  std::int64_t n = sqlite3_column_int64(*u, 0);
  if (n < 0) NeedsRepair("record count of " + table + " is wrong");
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
  std::int64_t rid = sqlite3_last_insert_rowid(db);
  for (auto& [name, ix] : indexes) writeKeys(ix.insertKeys, ix, record, rid);
  markKeysCurrent();
  w.commit();
  pos = Position{currentKeys(record), rid};
  state = State::kOnRecord;
  eof = bof = false;
}

void RecordStore::Impl::update(std::span<const char> record) {
  checkSize(record.size());
  requireCurrent();
  beginChange();
  std::vector<std::string> texts = storedTexts(record);
  Write w(*this);
  {
    Use u(updateRecord);
    bindTexts(*u, texts);
    sqlite3_bind_int64(*u, static_cast<int>(texts.size() + 1), pos.rid);
    step(*u, "update record");
    if (sqlite3_changes(db) != 1) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
  }
  for (auto& [name, ix] : indexes) writeKeys(ix.updateKeys, ix, record, pos.rid);
  markKeysCurrent();
  w.commit();
  pos.keys = currentKeys(record);
  eof = bof = false;
}

void RecordStore::Impl::deleteCurrent() {
  requireCurrent();
  beginChange();
  Write w(*this);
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
  markKeysCurrent();
  w.commit();
  state = State::kGap;
  eof = bof = false;
}

}  // namespace quorvex::store
