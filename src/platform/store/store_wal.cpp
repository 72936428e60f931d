// WAL mode while a writer has the book: a report's long read transaction
// (one scan of a big book) no longer holds off the writes of the program
// and of its other copies, and the report still reads one state of the
// book from its start.
//
// A read-write handle on a local file system switches the book to WAL at
// its first write, after the first-write hook (the open itself writes
// nothing for it). Every such handle holds the writer mark (book_file.h)
// for its life, so that a -wal beside the book tells readers and other
// copies whether it is a live writer's or one left by a writer that died.
// The last connection to close checkpoints the log and puts the book back
// in rollback mode: the book left behind is one file. Not on a network file
// system: SQLite's WAL needs memory shared between the processes.
//
// The stamp (store_stamp.cpp) rides on the header's change counter, which
// WAL commits do not move. In WAL mode a handle vouches instead by
// PRAGMA data_version read under its write lock: any other connection's
// commit since its last one ends its vouching. When it still vouches at the
// switch back, it stamps the book there, in rollback mode, so the next open
// is as quick as before. An open of a book in WAL mode cannot vouch for
// the other writer's commits: it runs the full checks.
#include "platform/store/record_store_impl.h"
#include "platform/store/store_schema.h"

namespace quorvex::store {

std::int64_t RecordStore::Impl::dataVersion() {
  if (!dataVersionRead) dataVersionRead = prepare("PRAGMA main.data_version");
  Use u(dataVersionRead);
  if (!step(*u, "read the data version")) NeedsRepair("no data version");
  return sqlite3_column_int64(*u, 0);
}

bool RecordStore::Impl::inWalMode() {
  if (!journalModeRead) journalModeRead = prepare("PRAGMA main.journal_mode");
  Use u(journalModeRead);
  return step(*u, "read the journal mode") && EqualNoCase(ColumnText(*u, 0), "wal");
}

void RecordStore::Impl::enterWal() {
  if (!writerMark || walEntered || inBuild || !book->oneName()) return;
  // Only a handle alone on the book can tell its own switch from another
  // copy's, which would bring that copy's commits in the log with it.
  const bool alone = !book->writerLive(1);
  const std::optional<std::uint32_t> before = changeCounter();
  bool switched = false;
  {
    // No wait for a reader in rollback mode, which holds the switch off:
    // the write then waits (or fails) as it always did, and the next one
    // tries again.
    sqlite3_busy_handler(db, nullptr, nullptr);
    Stmt s = prepare("PRAGMA main.journal_mode=WAL");
    Use u(s);
    switched = sqlite3_step(*u) == SQLITE_ROW && EqualNoCase(ColumnText(*u, 0), "wal");
    sqlite3_busy_handler(db, &Impl::OnBusy, this);
  }
  if (!switched) return;
  walEntered = true;
  const std::optional<std::uint32_t> after = changeCounter();
  // The switch is a rollback-mode commit of its own, which moves the
  // counter by one; anything more is another program's commit since the
  // open checked the book.
  if (alone && vouched && before == vouched && after && *after == *before + 1U)
    vouched = after;
  else
    vouched.reset();
  // From here on another connection's commit shows in the data version.
  seenVersion = dataVersion();
}

void RecordStore::Impl::leaveWal() noexcept {
  if (!writerMark || !db) return;
  try {
    if (!inWalMode()) return;
    const bool trusted = vouched && seenVersion && dataVersion() == *seenVersion;
    // No wait at the close: another connection on the book (another copy, a
    // report) keeps it in WAL mode, and the last to close ends it.
    sqlite3_busy_handler(db, nullptr, nullptr);
    {
      Stmt s = prepare("PRAGMA main.journal_mode=DELETE");
      Use u(s);
      if (sqlite3_step(*u) != SQLITE_ROW || !EqualNoCase(ColumnText(*u, 0), "delete")) return;
    }
    if (!trusted) return;
    // One rollback-mode commit that carries the stamp.
    exec("BEGIN IMMEDIATE");
    try {
      vouched = changeCounter();
      stampCommit();
      exec("COMMIT");
      committed();
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  } catch (...) {
    // The book stays in WAL mode: the next read-write open leaves it.
  }
}

}  // namespace quorvex::store
