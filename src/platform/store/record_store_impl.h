// Internal to the store: RecordStore::Impl, the open handle behind a
// RecordStore, declared for the files that define its members:
//   store_open.cpp       set-up, the inspection of a file and its open
//   store_keys.cpp       indexes and their stored sort keys
//   store_cursor.cpp     moves and seeks through an order
//   store_scan.cpp       the walk of an order in one statement
//   store_records.cpp    records read, added, changed and removed
//   store_verify.cpp     verify()
//   store_wal.cpp        WAL mode while a writer has the book
//   store_stamp.cpp      the stamp of the store's own last commit
//   schema_upgrade.cpp   the upgrade steps run on a file of an older version
//   foreign_objects.cpp  which of the file's objects the store did not make
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/book_file.h"
#include "platform/store/cursor.h"
#include "platform/store/foreign_objects.h"
#include "platform/store/record_store.h"
#include "platform/store/sqlite_util.h"
#include "platform/store/store_errors.h"
#include "platform/store/store_files.h"

namespace quorvex::store {

struct RecordStore::Impl : Cursor {
  // Where a record stands in an order: its sort keys and rowid.
  struct Position {
    std::vector<std::string> keys;
    std::int64_t rid = 0;
  };

  // The statements that walk one order: an index's key table, or the table
  // itself by rowid (no keys) before an index is made current.
  struct Order {
    Stmt first, last, next, previous, seek, keysOf;
  };

  struct Index {
    std::int64_t id = 0;
    std::string name;
    bool unique = false;
    std::vector<std::size_t> keyColumns;  // positions in `columns`
    std::string keyTable;
    // "main", or "temp" for the in-memory keys of a read-only handle.
    std::string keySchema = "main";
    Stmt insertKeys, updateKeys, deleteKeys;
    std::string keyRef() const { return keySchema + "." + Quote(keyTable); }
    std::optional<Order> order;  // prepared when first made current
    Stmt scan, scanBackward;     // the records in this order, prepared at first use
  };

  sqlite3* db = nullptr;
  std::filesystem::path file;
  std::string table;
  std::vector<Column> columns;
  std::vector<std::size_t> offsets;
  std::size_t recordSize = 0;
  bool inBuild = false;  // inside Create's or inOneTransaction's one transaction
  bool readOnly = false;
  bool verifyOnly = false;  // OpenMode::kVerify: damage is verify()'s to tell
  // The file's name for the user's messages (a trial recovery works on a
  // copy under another name).
  std::string name;
  FirstWriteHook firstWriteHook;
  // The steps from each older version of the layout (schema_upgrade.h).
  SchemaUpgrades upgrades;

  Stmt savepoint, release, rollbackTo, takeWriteLock;
  Stmt selectRecord, insertRecord, updateRecord, deleteRecord, countRecords, markKeyed, tableExists,
      findIndex;
  // Revisions (QvxRevisions), when the file's layout has them.
  bool revisions = false;
  Stmt selectRevision, writeRevision, deleteRevision;
  // The current record's revision as last read or written.
  std::int64_t loadedRevision = 0;
  // The wait for another connection's lock (OnBusy): since when, whether
  // the notice was given, and the notice (RecordStore::setWaitNotice).
  std::chrono::steady_clock::time_point busySince;
  bool waitNoticed = false;
  std::function<void()> waitNotice;
  // SQLite's busy handler of every connection: waits up to
  // kBusyTimeoutMs in all, giving the notice once the wait passes
  // kWaitNoticeMs.
  static int OnBusy(void* self, int count);
  std::map<std::string, Index> indexes;
  Order rowidOrder;
  Index* current = nullptr;
  std::string currentName;

  Position pos;

  // Takes over the connection `handle` to `f`.
  Impl(sqlite3* handle, std::filesystem::path f, std::string t, std::vector<Column> c,
       SchemaUpgrades u)
      : db(handle),
        file(std::move(f)),
        table(std::move(t)),
        columns(std::move(c)),
        name(file.filename().string()),
        upgrades(std::move(u)) {
    for (const Column& col : columns) {
      offsets.push_back(recordSize);
      recordSize += col.width;
    }
  }

  ~Impl() {
    leaveWal();
    // Statements first: a connection with live statements does not close.
    indexes.clear();
    rowidOrder = Order{};
    for (Stmt* s : {&savepoint, &release, &rollbackTo, &takeWriteLock, &selectRecord, &insertRecord,
                    &updateRecord, &deleteRecord, &countRecords, &markKeyed, &tableExists,
                    &findIndex, &selectRevision, &writeRevision, &deleteRevision, &stampWrite,
                    &stampRead, &dataVersionRead, &journalModeRead})
      s->reset();
    sqlite3_close_v2(db);
    // Only now, and `book` with the members after this: closing the
    // descriptor drops every lock this process holds on the file.
    if (writerMark) book->releaseWriter();
  }

  [[noreturn]] void fail(int rc, const std::string& what) const {
    Fail(db, rc, what + " (" + file.string() + ")");
  }

  Stmt prepare(const std::string& sql) const {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) fail(rc, "prepare " + sql);
    return Stmt(s);
  }

  void exec(const std::string& sql) const {
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
  }

  // Steps a statement: true with a row, false when done.
  bool step(sqlite3_stmt* s, const char* what) const {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(rc, what);
  }

  std::int64_t queryInt(const std::string& sql) const {
    Stmt s = prepare(sql);
    Use u(s);
    if (!step(*u, sql.c_str())) NeedsRepair("no answer to " + sql);
    return sqlite3_column_int64(*u, 0);
  }

  // One write: a transaction of its own that commits (durably), or inside
  // Create's one transaction a savepoint.
  class Write {
   public:
    // Outside Create the write lock is taken first, by a statement that
    // writes nothing, so that a write that reads (a revision, the count)
    // and then writes waits for another copy's write instead of failing
    // busy at once (SQLite does not wait for a lock it would deadlock on).
    // Not BEGIN IMMEDIATE: a failed COMMIT rolls back before its errno (a
    // full disk) can be read, a failed RELEASE does not.
    explicit Write(Impl& s) : s_(s) {
      {
        Use u(s_.savepoint);
        s_.step(*u, "begin");
      }
      if (s_.inBuild) return;
      // Prepared at the first write: a file being made has no QvxTable yet.
      if (!s_.takeWriteLock)
        s_.takeWriteLock = s_.prepare("UPDATE QvxTable SET edits=edits WHERE 0");
      Use u(s_.takeWriteLock);
      s_.step(*u, "begin");
    }
    void commit() {
      s_.stampCommit();
      Use u(s_.release);
      s_.step(*u, "commit");
      s_.committed();
      done_ = true;
    }
    ~Write() {
      if (done_) return;
      // A write of its own is rolled back whole. Rolling back to the
      // savepoint and releasing it would commit an empty transaction, which
      // still bumps the file's change counter: a refused file would not be
      // left as it was.
      if (!s_.inBuild) {
        sqlite3_exec(s_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
      }
      {
        Use u(s_.rollbackTo);
        sqlite3_step(*u);
      }
      {
        Use u(s_.release);
        sqlite3_step(*u);
      }
    }
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;

   private:
    Impl& s_;
    bool done_ = false;
  };

  // --- the stamp of the store's own last commit (store_stamp.cpp) -------------

  // The file change counter as this handle last saw it vouched for: by the
  // checks of its open, then by each commit of its own or the stamp of
  // another copy's; none once another program is seen to have committed.
  std::optional<std::uint32_t> vouched;
  bool stampedNext = false;  // the commit under way carries the stamp
  Stmt stampWrite;
  // The header says WAL mode: the counter does not move at every commit.
  bool walHeader = false;
  // The change counter in the file's header, read through SQLite's own file
  // handle; none when it cannot be read.
  std::optional<std::uint32_t> changeCounter() const;
  // The counter the store's last commit left, from kStampRow.
  std::optional<std::uint32_t> stampedCounter();
  Stmt stampRead;
  // Whether the store made the file's last commit (inside the caller's read
  // transaction, so that what is checked is what the stamp speaks for).
  bool lastWrittenHere();
  // Just before a commit of the store's, under the write lock: the stamp,
  // while the file is as checked or as stores left it.
  void stampCommit();
  // After it: the counter moved on by that commit.
  void committed();

  // --- set-up and open (store_open.cpp) ---------------------------------------

  // The connection's settings: durability for a writer, memory-only
  // temporaries for a reader, no trust in the file's schema for either.
  void configure();
  void prepareTableStatements();
  // The file's own tables, in a new file.
  void createMetaTables();
  void createTable();
  bool hasTable();
  // 88 unless the table has exactly `columns`.
  void checkColumns();

  // Recovers copies of `file` (read through `fileFd`) and its side files in a private folder and
  // inspects the result as an open for writing does, upgrade steps
  // included: raises what would refuse it. Nothing beside `file` is written.
  static void rehearseRecovery(const std::filesystem::path& file, int fileFd, const SideFiles& side,
                               const std::string& table, const std::vector<Column>& columns,
                               const std::vector<std::string>& required,
                               const SchemaUpgrades& upgrades);

  // What an open has to write, as inspect() found it.
  struct Plan {
    bool createTable = false;
    bool rebuildKeys = false;
    // An older version: the steps first (upgrade()); the rest of the plan
    // is made once they ran.
    bool upgrade = false;
  };

  // Checks a file that passed CheckFileHeader as the top of record_store.h
  // says, without writing to it: raises what refuses it and tells what an
  // open for `writing` would have to write. `checkPages` runs SQLite's quick
  // check too. `required` as in the constructor. A file of an older version
  // is refused unless `writing`; its layout is checked only after the
  // upgrade steps, by upgrade().
  // With `checkPages`, SQLite's quick check and the key count only when the
  // stamp does not say a store wrote last.
  Plan inspect(const std::vector<std::string>& required, bool checkPages, bool writing);
  // inspect() inside one read transaction, as other copies write meanwhile.
  Plan inspectAtOnce(const std::vector<std::string>& required, bool checkPages, bool writing);

  // Opens the table: inspect(), then what it found to do. A writer's
  // writes come after the first-write hook (already run, as a rule, by the
  // constructor, which decided on a read-only connection).
  void openTable(const std::vector<std::string>& required, bool checkPages);

  // The first finding of SQLite's quick check (every page read, its
  // structure checked), or none when the file passes. A check that cannot
  // read on has found damage too.
  std::optional<std::string> quickCheckFinding() const;

  // The objects of the file that the store did not make (see the top of
  // record_store.h), in the order of the schema.
  std::vector<ForeignObject> foreignObjects() const;

  // Runs the first-write hook, once, with CopyAsItLies through this
  // connection; `work` is the open's (kNone: the caller's write).
  void runFirstWriteHook(OpenWork work);
  // The process's descriptor of the file (book_file.h), for its header and
  // raw copies; -1 for none.
  int fileFd() const { return book ? book->fd() : -1; }
  std::shared_ptr<BookFile> book;

  // --- WAL mode while a writer has the book (store_wal.cpp) -------------------

  // A read-write handle on a local file system holds the writer mark
  // (BookFile::holdWriter) for its life, and may switch the book to WAL.
  bool writerMark = false;
  // The book was in WAL mode under a live writer at the open: the handle's
  // connection takes part in it.
  bool joinWal = false;
  // The open has no log to take back (configure leaves the mode alone).
  bool keepJournalMode = false;
  // The switch at the first write was made (or found made).
  bool walEntered = false;
  // PRAGMA data_version as last read under this handle's write lock: a
  // change says another connection committed since.
  std::optional<std::int64_t> seenVersion;
  Stmt dataVersionRead, journalModeRead;
  std::int64_t dataVersion();
  bool inWalMode();
  // After the first-write hook, before a write: the book into WAL mode, so
  // that readers no longer hold the writes off.
  void enterWal();
  // At the close: when no other connection has the book open, its log
  // checkpointed and the book back in rollback mode, one file; stamped
  // when this handle still vouches for every commit since its open.
  void leaveWal() noexcept;

  // Whether every key table holds one row per record. The record count
  // comes from the triggers, which fire for the stock client's edits too;
  // counting the key tables reads only their small rows, not the records.
  bool keysCountRight() const;
  // What keysCountRight() said at this open (or the stamp made needless).
  std::optional<bool> keysCountOk;

  // --- upgrades (schema_upgrade.cpp) ------------------------------------------

  // Runs every step from version `from` on, each followed by user_version
  // set to the version it leaves; inside the caller's transaction.
  void applySteps(std::int64_t from);
  // One transaction: the steps from the file's version, then inspect() of
  // the result (no quick check: the pages were checked before), committed
  // only when it passes. Gives the plan for the rest of the open.
  Plan upgrade(const std::vector<std::string>& required);

  // --- indexes (store_keys.cpp) -----------------------------------------------

  // "k1" to "kn", the key columns of a key table.
  std::vector<std::string> keyNames(std::size_t n) const;
  // The statements that walk table `from` in the order of `keys` and `rid`.
  Order prepareOrder(const std::string& from, std::vector<std::string> keys,
                     const std::string& rid) const;
  void prepareIndexWrites(Index& ix) const;
  // The positions of the named columns; empty when one is unknown.
  std::vector<std::size_t> columnPositions(const std::vector<std::string>& names) const;
  // Makes the in-memory index from its QvxIndex row.
  Index& addIndex(std::int64_t id, const std::string& name, bool unique,
                  const std::string& keyList);
  void loadIndexes();
  std::vector<std::string> keysFor(const Index& ix, std::span<const char> record) const;
  void bindKeys(sqlite3_stmt* s, const std::vector<std::string>& keys, std::int64_t rid) const;
  void writeKeys(const Stmt& stmt, const Index& ix, std::span<const char> record,
                 std::int64_t rid) const;
  // Fills every key table afresh from the records.
  void rebuildKeys();
  // Writes the keys of every record into one index, or into all (null).
  void fillKeys(const Index* only);
  // A read-only handle on rows changed behind the keys' back: fresh keys in
  // temporary tables of this connection, which every move then follows.
  void buildPrivateKeys();
  void markKeysCurrent();
  void createIndex(const std::string& name, bool duplicatesAllowed,
                   const std::vector<std::string>& keyColumns);
  void setCurrentIndex(const std::string& name);

  // --- moves (store_cursor.cpp) -----------------------------------------------

  Order& order() { return current ? *current->order : rowidOrder; }
  std::size_t keyCount() const { return current ? current->keyColumns.size() : 0; }
  // Runs a move statement; on a row, the record becomes current.
  bool land(const Stmt& stmt, bool bindPosition, const std::string* seekKey = nullptr);
  // Leaves the table past its end (forward) or before its start.
  // The landing of a move (cursor.h) in the current order.
  bool landAt(Step step);
  void moveToEnd(bool first);
  void moveBy(bool forward);
  void seekGreaterOrEqual(std::string_view value);

  // --- walks of an order in one statement (store_scan.cpp) --------------------

  // The statement that walks `ix`'s order (`backward`: from the end) over
  // the key rows `where` takes, each joined to its record.
  std::string scanSql(const Index& ix, const std::string& where, bool backward) const;
  // Steps such a statement, handing each record to `each`.
  void walk(sqlite3_stmt* s, const std::function<bool(std::span<const char>)>& each) const;
  Index& currentForScan();
  void scan(std::string_view from, const std::function<bool(std::span<const char>)>& each);
  void scanBackward(std::string_view before,
                    const std::function<bool(std::span<const char>)>& each);
  void scanEqual(std::span<const std::string> values,
                 const std::function<bool(std::span<const char>)>& each);

  // --- records (store_records.cpp) --------------------------------------------

  void refuseIfReadOnly() const;
  // Before a change: the read-only refusal, then the first-write hook.
  void beginChange();
  void checkSize(std::size_t size) const;
  // The record in the columns of `s` from `first` on, padded to its widths.
  void rowToRecord(sqlite3_stmt* s, int first, std::span<char> out) const;
  // The stored (UTF-8, trailing blanks dropped) texts of a record's columns.
  std::vector<std::string> storedTexts(std::span<const char> record) const;
  void bindTexts(sqlite3_stmt* s, const std::vector<std::string>& texts) const;
  void requireCurrent() const;
  void retrieve(std::span<char> buffer);
  std::int32_t recordCount();
  std::vector<std::string> currentKeys(std::span<const char> record) const;
  void insert(std::span<const char> record);
  // Without `expected`, unconditional (always kWritten).
  WriteOutcome update(std::span<const char> record, std::optional<std::int64_t> expected = {});
  WriteOutcome deleteCurrent(std::optional<std::int64_t> expected = {},
                             std::int32_t keepAtLeast = 0);
  // The stored revision of record `rid`, inside the caller's transaction;
  // none when the record is gone.
  std::optional<std::int64_t> storedRevision(std::int64_t rid) const;
  void setRevision(std::int64_t rid, std::int64_t rev) const;
  // The revision of the write under way (inside its transaction, after the
  // row's own statement); 0 without revisions.
  std::int64_t nextRevision() const;
  void inOneTransaction(const std::function<void()>& writes);

  // --- verify (store_verify.cpp) ----------------------------------------------

  struct KeyWalk;  // store_verify.cpp
  Verification verify(const RecordCheck& check);
  // The places of `found` (by rowid) in the current index's order, into
  // v.records; `seen` holds the rowids the walk read, in order, and
  // `readFailed` says it broke off after them.
  void placeFindings(Verification& v, const std::vector<std::int64_t>& seen,
                     std::map<std::int64_t, RecordFindings> found, bool readFailed) const;
};

}  // namespace quorvex::store
