// The indexed record store: one named table of fixed-width text columns in a
// SQLite 3 file, named indexes over it, and a current record per handle.
//
// A record is a fixed-width byte buffer of code page 437 text: the columns
// back to back, in the order given when the table was opened, each exactly
// its width. In the file every column is an ordinary TEXT column of the same
// name holding the UTF-8 form of the text (trailing blanks dropped, since a
// read pads them back), so the stock sqlite3 client reads the table as it is.
//
// Key order (every index, every key column): trailing blanks of both values
// are ignored; a capital and its small letter are equal; every letter (A-Z,
// a-z) sorts after every character that is not a letter; other characters
// sort by their code page 437 code (so bytes above 127, accented letters
// included, sort by code among the non-letters, after the ASCII ones); when
// one value is the beginning of the other the shorter sorts first, so a blank
// value sorts first of all. Ties are broken by the next key column, then by
// the order in which the records were added.
//
// Position: the handle keeps a current record, or none. A move or seek that
// finds no record leaves none and sets end-of-table (next, seek) or
// beginning-of-table (previous); the next move in the other direction comes
// back to the last (or first) record. Switching the index keeps the same
// record current. Insert makes the new record current; update keeps the
// record current wherever its key moved; delete leaves no current record, and
// a following next or previous goes on from where the deleted record stood.
//
// Durability: every insert, update and delete is one transaction that is on
// the disk when the call returns; a crash leaves the old record or the new
// one, never a mix. Each write takes SQLite's write lock first and waits
// for another handle's write (busy timeout, kBusyTimeoutMs) before it fails
// with 70.
//
// WAL mode while a writer has the book (store_wal.cpp): a read-write handle
// on a local file system switches the file to SQLite's WAL mode at its
// first write, after the first-write hook (the open writes nothing for
// it), so that readers no longer hold writes off: a scan reads the state
// it began in while other handles, of this process or others, write. Not
// on a network file system (WAL needs memory shared between processes) and
// not for a file with hard links (the log is found by the name the file
// was opened by); such a file stays in rollback mode, as every file did. A
// reader in rollback mode holds the switch off like any write, so the
// first write of a handle that meets a scan begun before it waits for it
// as writes always did. Each read-write handle holds a writer mark for its
// life (an open-file-description read lock on a byte of the file, far past
// SQLite's): a -wal beside the file is a live writer's while the mark is
// held. The last connection to close checkpoints the log and puts the file
// back in rollback mode, one file that any reader reads; it does not wait
// for one: a report still reading at that moment keeps the log, which the
// next read-write open takes back (as an unfinished change, after the
// hook) and readers meanwhile refuse. When a writer holds the mark but no
// -wal lies beside the name an open was given (a hard link made since, a
// bind mount, which nothing can tell), that open is refused with 70 rather
// than read the file without the log.
//
// Revisions: every record carries a revision, kept beside the table (table
// QvxRevisions, from version 2 of the layout on; the table itself keeps its
// columns): a new one at the insert and at each update, greater than any
// the table gave before (so a record added under a deleted one's rowid
// never takes up its revision), gone with the record.
// retrieve() reads it with the record (revision()); updateIfRevision and
// deleteIfRevision compare it with the one the caller read and write only
// when no other handle wrote the record meanwhile, the compare and the
// write one transaction. A record without a revision row (added by the
// stock client) has revision 0. A file whose layout has no such table (a
// test's own upgrade table) reads every revision as 0.
//
// Read-only handles (OpenMode::kReadOnly, kVerify) never write to the file,
// its folder or its times: no journal, no repair, no checkpoint. They take
// no lock but SQLite's shared read lock, one statement at a time (a scan is
// one statement), so they work beside a program that has the same file open
// for writing. Beside a live writer in WAL mode a reader reads the log
// through the writer's -shm, which it opens (read-write where its
// permissions allow, else read-only), locks and may mark its read in; it
// never creates a -wal or -shm, nor writes to the file or the log. A
// reader of a file in rollback mode (no writer, or one that has not
// written yet) holds a writer's commit off for its scan, as long as the
// writer's busy timeout of 2 s allows. When the sort keys are out of date
// (the rows were changed by another program) such a handle builds its own
// keys in memory for the life of the handle; the file keeps its own.
//
// What an open accepts: the file's header and schema are those of this
// store, SQLite's quick check passes (every page is read: a damaged file is
// refused, not read from), and the file holds no trigger, view or table
// the store did not make (a trigger runs at every write and could change
// or remove any record; views and tables of others have no place in it).
// The quick check and the count of the key tables read the whole file, so
// they run only when another program has committed to the file since the
// store's last commit: each commit of the store stamps the file with the
// change counter that commit leaves (store_stamp.cpp), and a file in
// rollback mode whose counter is its stamp opens in constant time
// (bench/store.cpp BM_Open*). Commits in WAL mode move no counter: a
// writer then vouches by SQLite's data version (any other connection's
// commit ends its vouching) and stamps the file when it takes it back to
// rollback mode, if it was alone on the file since its open and still
// vouches; else the next open runs the full checks. An open of a file in
// WAL mode (another writer has it) runs them too: it cannot vouch for the
// other writer's commits. Damage written into such a file's pages by
// no commit at all (a disk's fault, a byte changed by hand) is then not
// looked for at the open: verify() finds it, and reading the damaged page
// gives 88.
// The store's own objects are known exactly, trigger texts included.
// SQLite's statistics tables (sqlite_stat1 to 4, written by ANALYZE) are
// SQLite's own and accepted; so are indexes (they run no code and hold
// nothing but copies). kVerify opens what can be read at all and leaves
// damage and foreign objects to verify().
//
// Side files: a hot <file>-journal (SQLite's word for one that holds a
// change to roll back) or a <file>-wal that holds anything, while no
// writer holds the mark, is an unfinished change (a writer that crashed,
// the last copy's log kept by a reader, or another program's work) that
// only a writer may recover. Side files are looked for beside the file's
// real name (symbolic links followed), where SQLite keeps them. A read-only open refuses it with
// UnfinishedChange and leaves it alone. A read-write open first tries the recovery on a private
// copy (in the system's temporary folder) and checks the result as above;
// only an acceptable result is recovered in place, after the first-write
// hook. A journal that is not hot is left to SQLite, whose next write
// deletes it: the copy made before that write holds it.
//
// Versions: the file's layout has a version, and a file of an older one is
// upgraded by a read-write open, step by step from a table of upgrades, in
// one transaction after the first-write hook; a newer one is refused, and
// so is an older one by a read-only open (schema_upgrade.h says all).
//
// The first write: the hook given at construction runs once, before the
// first write through the handle, the open's own included (a recovery, the
// switch from WAL to the rollback journal, an upgrade, a table made, keys
// rebuilt).
// An open that decides to write calls it before SQLite may write anything
// (see FirstWrite). If the hook throws, that write is not made (an open
// fails, leaving the file as it was) and the exception propagates; the
// hook is not run again either way.
//
// Errors: every failure raises RuntimeError (errors/errors.h):
//   88 "Database needs repair"  the file is not a database of this program
//                               (empty, another format, another application,
//                               a newer version, an older one opened
//                               read-only), is damaged or holds what the
//                               store did not make (Refusal says what);
//                               the file and its folder are left as they were
//   82 "Table not found", 83 "Index not found"
//   85 "No current record"      retrieve, update or delete without one
//   86 "Duplicate value for unique index"
//   70 "Permission denied"      the file or its folder cannot be written, or
//                               another program holds the file locked
//   61 "Disk full"              no space left (or the file size limit reached)
//   57 "Device I/O error"       any other failure of the disk
//   5  "Illegal function call"  a wrong call: bad name, wrong buffer size
//   53 "File not found"         a read-only open of a file that is not there
// A write through a read-only handle gives 70.
// The handle stays usable after an error; its position is as before the call.
//
// Leftovers: a creation killed midway leaves its temporary file
// <file>.XXXXXX (and that file's journal) beside the book. The file says so
// itself: it is empty, or its header still carries the application id of a
// book being built (the final one is written only after the build is
// committed), or its first page is not written yet while its journal is
// there. The creator also holds an open-file-description lock on a byte far
// past anything SQLite locks while it builds, so RemoveLeftovers can tell a
// dead creation from one that is under way, and a finished book (the user's
// copy of one named like a temporary file) from either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.h"
#include "platform/store/record_table.h"
#include "platform/store/schema_upgrade.h"

namespace quorvex::store {

// kVerify: read-only, for verify(): a damaged file or one holding foreign
// objects is opened (if it can be read at all) so that verify() can list
// what it found.
enum class OpenMode { kReadWrite, kReadOnly, kVerify };

// What an open's own write is for (FirstWrite::work): work that needs the
// file alone, since other handles must not read it half done.
enum class OpenWork { kNone, kRecover, kLeaveWal, kUpgrade, kCreateTable, kRebuildKeys };

// What the first-write hook is given.
struct FirstWrite {
  // Copies the file as it is at this moment to `target`, which must not
  // exist (else 58; nor may target-journal and target-wal). Made under a
  // temporary name beside `target` and renamed into place when complete.
  // Normally the file's bytes copied inside one read transaction, which no
  // writer can change meanwhile (SQLite's online backup in WAL mode); while
  // an unfinished change waits beside the file, raw copies of the file and
  // of its side file, which becomes target + "-journal" or "-wal" (made
  // first, so the pair is never a file without its side file), since
  // recovery will rewrite the file.
  std::function<void(const std::filesystem::path& target)> copyTo;
  // True for the open's own write, false for the caller's first insert,
  // update or delete.
  bool byOpen = false;
  // The open's write, kNone for the caller's.
  OpenWork work = OpenWork::kNone;
};

using FirstWriteHook = std::function<void(const FirstWrite&)>;

// A read-only open met an unfinished change (a hot journal, a -wal) that
// only a read-write open can recover: 88.
class UnfinishedChange : public Refusal {
 public:
  explicit UnfinishedChange(const std::filesystem::path& file, std::string detail = {});
};

// The book on a SQLite file: the record table of record_table.h and what
// only a file has (creation, indexes made, backups, leftovers).
class RecordStore final : public RecordTable {
 public:
  // Opens table `table` of the database file `file`, with the given column
  // layout. A missing file is created, with the table, under a temporary name
  // that is renamed into place when complete (no hook: there is nothing to
  // copy). An existing file is first checked without writing to it (see the
  // top of this file); it is written to at open only to recover an
  // unfinished change, to leave WAL mode, to upgrade an older version (by
  // the steps of `upgrades`), to create the table when missing or to
  // rebuild stale keys, and then only after `beforeFirstWrite`.
  // An existing table must have exactly these columns (else 88).
  // With a read-only mode the file must exist (else 53) and hold the
  // table (else 82); nothing is created or repaired. An existing table must
  // have every index named in `required` (else 83). A refused file is left
  // as it was, and so is its folder. `upgrades` not step by step from
  // version 1 gives 5.
  RecordStore(const std::filesystem::path& file, std::string table, std::vector<Column> columns,
              OpenMode mode = OpenMode::kReadWrite, std::vector<std::string> required = {},
              FirstWriteHook beforeFirstWrite = {}, SchemaUpgrades upgrades = ShippedUpgrades());

  // Creates a new database file `file` holding `table`, lets `build` set it
  // up (create indexes, insert records) and only then puts the file in place
  // under its name, so that no crash or error ever leaves a half-built file
  // there. Fails with 58 "File already exists" when `file` exists. Any error
  // raised by `build` removes the half-built file and propagates. The file
  // is made at the latest version of `upgrades`, whose steps run before
  // `build`.
  static void Create(const std::filesystem::path& file, std::string table,
                     std::vector<Column> columns, const std::function<void(RecordStore&)>& build,
                     const SchemaUpgrades& upgrades = ShippedUpgrades());

  ~RecordStore();
  RecordStore(RecordStore&&) noexcept;
  RecordStore& operator=(RecordStore&&) noexcept;
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  const std::string& table() const override;
  const std::vector<Column>& columns() const override;
  // The size of a record buffer: the sum of the column widths.
  std::size_t recordSize() const override;

  // Creates index `name` on the key columns, in order, and fills it from the
  // records already there. Without duplicates allowed, a second record with
  // equal keys is refused with 86. A name already in use, an unknown column
  // or no key column at all gives 5.
  void createIndex(const std::string& name, bool duplicatesAllowed,
                   const std::vector<std::string>& keyColumns);

  // Makes index `name` current: later moves and seeks follow its order. The
  // current record, if any, stays current. 82 when the table has gone from
  // the file, 83 when it has no such index. Until an index is made current,
  // moves follow the order in which the records were added.
  void setCurrentIndex(const std::string& name) override;
  // The current index's name, empty before one was set.
  const std::string& currentIndex() const override;

  void moveFirst() override;
  void moveLast() override;
  void moveNext() override;
  void movePrevious() override;

  // Makes current the first record (in the current index) whose first key
  // column is equal to or after `value` (code page 437 text); end-of-table
  // and no current record when there is none. 83 when no index is current.
  void seekGreaterOrEqual(std::string_view value) override;

  // Calls `each` with every record (recordSize() bytes, as retrieve gives
  // them) in the current index's order from the first one
  // seekGreaterOrEqual(from) would find, until `each` returns false or the
  // records end. The walk is one statement and one read transaction: the
  // records of one state of the file, whatever is written meanwhile, read in
  // one pass. The handle's position stays as it was. 83 when no index is
  // current; a key whose record has gone gives 85, after the records before
  // it. What `each` throws ends the walk and propagates.
  void scan(std::string_view from, const std::function<bool(std::span<const char>)>& each) override;
  // The same, backward: the records whose first key column sorts before
  // `before`, the nearest first.
  void scanBackward(std::string_view before,
                    const std::function<bool(std::span<const char>)>& each) override;
  // The same for the records whose first key column equals (in key order)
  // one of `values`, in the index's order: one statement, however many.
  void scanEqual(std::span<const std::string> values,
                 const std::function<bool(std::span<const char>)>& each) override;

  // Set by the last move, seek, insert, update or delete.
  bool endOfTable() const override;
  bool beginningOfTable() const override;
  bool hasCurrentRecord() const override;

  // Copies the current record into `buffer` (recordSize() bytes, else 5);
  // every column is all its width, padded with blanks.
  void retrieve(std::span<char> buffer) override;
  // Adds the record in `record` (recordSize() bytes) and makes it current.
  // A zero byte is stored as a blank.
  void insert(std::span<const char> record) override;
  // Replaces the current record with `record`; it stays current.
  void update(std::span<const char> record) override;
  // Removes the current record.
  void deleteCurrent() override;
  // Runs `writes` (inserts, updates, deletes through this handle) as one
  // transaction: all of them reach the disk at the end, or, when `writes`
  // raises, none does and the error propagates; no record is then current.
  // The first-write hook runs before it begins.
  void inOneTransaction(const std::function<void()>& writes) override;

  // The revision of the current record as the last retrieve, insert or
  // update through this handle left it (0 before any).
  std::int64_t revision() const override;
  // Replaces the current record with `record` when its stored revision is
  // still `expected`; then it stays current and revision() is the new one.
  // Else nothing is written (kChanged, kGone) and the position is kept.
  WriteOutcome updateIfRevision(std::span<const char> record, std::int64_t expected) override;
  // Removes the current record when its stored revision is still
  // `expected` and the table holds more than `keepAtLeast` records, both
  // read inside the delete's transaction (kLast else).
  WriteOutcome deleteIfRevision(std::int64_t expected, std::int32_t keepAtLeast = 0) override;

  // `notice` runs (once per statement) when a write or read of this handle
  // has waited kWaitNoticeMs (a second) for another handle's write to end,
  // so that the user is told; the statement goes on waiting up to
  // kBusyTimeoutMs in all, then fails with 70. An exception from `notice`
  // is swallowed. Read-write handles only.
  void setWaitNotice(std::function<void()> notice) override;

  // The number of records in the table, in constant time.
  std::int32_t recordCount() override;

  // Writes a consistent copy of the whole file to `target` (as
  // FirstWrite::copyTo does), while this handle stays open and usable. The copy is
  // built under a temporary name beside `target` (the file's own name and
  // ".XXXXXX") and renamed into place only when complete, so `target` is
  // never a half-written copy; it is never replaced: 58 when it exists (or
  // a journal or log under its name, which SQLite would take for its own).
  void backupTo(const std::filesystem::path& target);

  // Checks the file without changing it (see Verification): SQLite's
  // integrity check, objects the store did not make, the record count and
  // the keys, and `check` on every record. A step that fails to read is a
  // finding too. The records and the keys are each read once, in one pass
  // side by side; then the current index's keys, for the places of what
  // `check` found. Raises RuntimeError only when the file cannot be read at
  // all.
  Verification verify(const RecordCheck& check = {}) override;
  // Removes what creations of `file` that were killed midway left beside
  // it: files named exactly <file name>.XXXXXX (six letters or digits)
  // that are half built (see Leftovers above) and that no live creation
  // holds, and their journals. Anything else is left alone; failures are
  // ignored (a leftover only takes room).
  static void RemoveLeftovers(const std::filesystem::path& file);

  // Compares two code page 437 texts in key order: <0, 0 or >0.
  static int compareKeys(std::string_view a, std::string_view b);

  // The sort key of a code page 437 text as the file keeps it: bytes whose
  // memcmp order (a shorter prefix first) is key order. For tools that read
  // the key tables with plain SQLite.
  static std::string sortKey(std::string_view text);

 private:
  struct Impl;
  explicit RecordStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvex::store
