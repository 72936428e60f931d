// The record table every back end of the book's store offers: one named
// table of fixed-width text columns, named indexes over it, and a current
// record per handle. The forms and the reports use only this; the SQLite
// file (RecordStore, record_store.h) and the PostgreSQL server
// (platform/pgstore) each implement it, with the same contract:
//
// A record is a fixed-width byte buffer of code page 437 text: the columns
// back to back, in the order given when the table was opened, each exactly
// its width (padded with blanks on reading).
//
// Key order (every index, every key column) is that of sortKey()
// (sort_key.h): trailing blanks ignored, a capital equal to its small
// letter, letters after every other character, others by their code page
// 437 code, a prefix first. Ties are broken by the next key column, then by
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
// Durability: every insert, update and delete is one transaction, kept when
// the call returns; a crash or a lost connection leaves the old record or
// the new one, never a mix.
//
// Revisions: every record carries a revision, a new one at the insert and
// at each update, greater than any the table gave before, gone with the
// record. updateIfRevision and deleteIfRevision compare it with the one the
// caller read and write only when no other handle wrote the record
// meanwhile, the compare and the write one transaction.
//
// Errors: every failure raises RuntimeError (errors/errors.h) with the
// book's error numbers (record_store.h lists them; a server's faults have
// theirs in pgstore). The handle stays usable after an error; its position
// is as before the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.h"

namespace quorvex::store {

// One column of a table: its name (letters, digits and '_', starting with a
// letter) and its width in bytes.
struct Column {
  std::string name;
  std::size_t width = 0;
};

// What a compared write did (updateIfRevision, deleteIfRevision).
enum class WriteOutcome {
  kWritten,  // done
  kChanged,  // another handle wrote the record since: nothing written
  kGone,     // another handle removed the record: nothing written
  kLast,     // the delete would leave fewer records than asked: nothing written
};

// A refusal with one line for the user (the book's file name first) that
// says what was found, for under the error box's text or in an error line.
class Refusal : public RuntimeError {
 public:
  Refusal(int code, std::string note, std::string detail = {});
  const std::string& note() const override { return note_; }

 private:
  std::string note_;
};

// A record in which verify()'s record check found something.
struct RecordFindings {
  std::int64_t place = 0;  // in the current index's order, from 1
  std::vector<char> record;
  std::vector<std::string> findings;  // what the check said
};

// What verify() found. Each damage text is one line for the user.
struct Verification {
  // SQLite's integrity check, the objects the store did not make, the
  // record count against the table, and every key of every index against
  // the record it belongs to.
  std::vector<std::string> damage;
  // The rows were changed by another program since the keys were last
  // written. Not damage: the next read-write open rebuilds the keys; the
  // key comparison is then skipped.
  bool keysOutOfDate = false;
  // With a record check: the records it found something in, in the current
  // index's order. When that order reached a key whose record has gone (85)
  // or could not be read (88), `walkStopped` holds the code and `records`
  // what came before it.
  std::vector<RecordFindings> records;
  int walkStopped = 0;
};

// A check of one record's bytes: its findings, none when it is sound.
using RecordCheck = std::function<std::vector<std::string>(std::span<const char> record)>;

class RecordTable {
 public:
  virtual ~RecordTable() = default;

  virtual const std::string& table() const = 0;
  virtual const std::vector<Column>& columns() const = 0;
  // The size of a record buffer: the sum of the column widths.
  virtual std::size_t recordSize() const = 0;

  // Makes index `name` current: later moves and seeks follow its order. The
  // current record, if any, stays current. 82 when the table has gone, 83
  // when it has no such index. Until an index is made current, moves follow
  // the order in which the records were added.
  virtual void setCurrentIndex(const std::string& name) = 0;
  // The current index's name, empty before one was set.
  virtual const std::string& currentIndex() const = 0;

  virtual void moveFirst() = 0;
  virtual void moveLast() = 0;
  virtual void moveNext() = 0;
  virtual void movePrevious() = 0;

  // Makes current the first record (in the current index) whose first key
  // column is equal to or after `value` (code page 437 text); end-of-table
  // and no current record when there is none. 83 when no index is current.
  virtual void seekGreaterOrEqual(std::string_view value) = 0;

  // Calls `each` with every record (recordSize() bytes, as retrieve gives
  // them) in the current index's order from the first one
  // seekGreaterOrEqual(from) would find, until `each` returns false or the
  // records end. The walk reads one state of the book, whatever is written
  // meanwhile, in one pass. The handle's position stays as it was. 83 when
  // no index is current. What `each` throws ends the walk and propagates.
  virtual void scan(std::string_view from,
                    const std::function<bool(std::span<const char>)>& each) = 0;
  // The same, backward: the records whose first key column sorts before
  // `before`, the nearest first.
  virtual void scanBackward(std::string_view before,
                            const std::function<bool(std::span<const char>)>& each) = 0;
  // The same for the records whose first key column equals (in key order)
  // one of `values`, in the index's order.
  virtual void scanEqual(std::span<const std::string> values,
                         const std::function<bool(std::span<const char>)>& each) = 0;

  // Set by the last move, seek, insert, update or delete.
  virtual bool endOfTable() const = 0;
  virtual bool beginningOfTable() const = 0;
  virtual bool hasCurrentRecord() const = 0;

  // Copies the current record into `buffer` (recordSize() bytes, else 5);
  // every column is all its width, padded with blanks. 85 without one.
  virtual void retrieve(std::span<char> buffer) = 0;
  // Adds the record in `record` (recordSize() bytes) and makes it current.
  // A zero byte is stored as a blank.
  virtual void insert(std::span<const char> record) = 0;
  // Replaces the current record with `record`; it stays current.
  virtual void update(std::span<const char> record) = 0;
  // Removes the current record.
  virtual void deleteCurrent() = 0;
  // Runs `writes` (inserts, updates, deletes through this handle) as one
  // transaction: all of them are kept at the end, or, when `writes` raises,
  // none is and the error propagates; no record is then current.
  virtual void inOneTransaction(const std::function<void()>& writes) = 0;

  // The revision of the current record as the last retrieve, insert or
  // update through this handle left it (0 before any).
  virtual std::int64_t revision() const = 0;
  // Replaces the current record with `record` when its stored revision is
  // still `expected`; then it stays current and revision() is the new one.
  // Else nothing is written (kChanged, kGone) and the position is kept.
  virtual WriteOutcome updateIfRevision(std::span<const char> record, std::int64_t expected) = 0;
  // Removes the current record when its stored revision is still
  // `expected` and the table holds more than `keepAtLeast` records, both
  // read inside the delete's transaction (kLast else).
  virtual WriteOutcome deleteIfRevision(std::int64_t expected, std::int32_t keepAtLeast = 0) = 0;

  // `notice` runs (once per statement) when a write or read has waited a
  // second for another handle's write to end, so that the user is told. An
  // exception from `notice` is swallowed.
  virtual void setWaitNotice(std::function<void()> notice) = 0;

  // The number of records in the table, in constant time.
  virtual std::int32_t recordCount() = 0;

  // Checks the book without changing it (see Verification) and `check` on
  // every record. Raises RuntimeError only when it cannot be read at all.
  virtual Verification verify(const RecordCheck& check = {}) = 0;
};

}  // namespace quorvex::store
