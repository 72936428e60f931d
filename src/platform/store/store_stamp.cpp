// The stamp of the stores' own last commit, which lets an open skip the
// checks whose cost grows with the file (SQLite's quick check, the key
// tables counted) when nothing but a store of this program has written to
// the file since.
//
// SQLite adds one to the file change counter (header offset 24) at every
// commit in rollback-journal mode, whoever makes it. Each commit of a
// store writes, in the same transaction, the value the counter takes by
// that commit into the row kStampRow of QvxTable; so stamp == counter says
// that the last commit was a store's. The stamp is written only while it
// still holds for the file: the handle's open checked it and since then
// either nobody else committed (the counter is where the handle left it)
// or every commit was another copy's that stamped it (stamp == counter
// under the write lock). Another program's commit leaves the two apart,
// and no copy stamps again until an open has checked the file. A file in
// WAL mode, or with a journal or log beside it, gets the full checks
// whatever the stamp says; how a writer vouches while it has the book in
// WAL mode is store_wal.cpp's.
#include <array>

#include "platform/store/record_store_impl.h"
#include "platform/store/store_schema.h"

namespace quorvex::store {

std::optional<std::uint32_t> RecordStore::Impl::changeCounter() const {
  sqlite3_file* f = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
      !f->pMethods)
    return std::nullopt;
  // Through SQLite's own descriptor: a descriptor of ours closed on the
  // file would drop the locks SQLite holds on it.
  std::array<unsigned char, 4> b{};
  const int rc = f->pMethods->xRead(f, b.data(), static_cast<int>(b.size()), 24);
  if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return std::nullopt;
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         b[3];
}

std::optional<std::uint32_t> RecordStore::Impl::stampedCounter() {
  if (!stampRead) stampRead = prepare("SELECT keyed_edits FROM main.QvxTable WHERE name=?1");
  Use u(stampRead);
  const std::string row = kStampRow;
  BindText(*u, 1, row);
  if (!step(*u, "read the stamp") || sqlite3_column_type(*u, 0) != SQLITE_INTEGER)
    return std::nullopt;
  const std::int64_t v = sqlite3_column_int64(*u, 0);
  if (v < 0 || v > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

bool RecordStore::Impl::lastWrittenHere() {
  if (walHeader) return false;
  const std::optional<std::uint32_t> now = changeCounter();
  return now && now == stampedCounter();
}

void RecordStore::Impl::stampCommit() {
  stampedNext = false;
  if (inBuild || !vouched) return;
  if (writerMark && inWalMode()) {
    // WAL commits leave the counter be: another connection's commit shows
    // in the data version instead, and the stamp waits for the switch back
    // (store_wal.cpp).
    const std::int64_t version = dataVersion();
    if (!seenVersion || version != *seenVersion) vouched.reset();
    seenVersion = version;
    return;
  }
  const std::optional<std::uint32_t> now = changeCounter();
  if (!now) return;
  if (now != vouched) {
    // Another copy's commits since carry the stamp; another program's does
    // not, and then this handle vouches for nothing more.
    if (stampedCounter() != now) {
      vouched.reset();
      return;
    }
    vouched = now;
  }
  if (!stampWrite)
    stampWrite = prepare(
        "INSERT OR REPLACE INTO main.QvxTable(name, record_count, edits, keyed_edits)"
        " VALUES(?1, 0, 0, ?2)");
  Use u(stampWrite);
  const std::string row = kStampRow;
  BindText(*u, 1, row);
  sqlite3_bind_int64(*u, 2, static_cast<std::int64_t>(*now + 1U));
  step(*u, "stamp the commit");
  stampedNext = true;
}

void RecordStore::Impl::committed() {
  if (stampedNext && vouched) *vouched += 1;
  stampedNext = false;
}

}  // namespace quorvex::store
