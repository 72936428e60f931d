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
// one, never a mix.
//
// Read-only handles (OpenMode::kReadOnly) never write to the file, its
// folder or its times: no journal, no repair. They take no lock but SQLite's
// shared read lock, one statement at a time, so they work beside a program
// that has the same file open for writing. When the sort keys are out of
// date (the rows were changed by another program) such a handle builds its
// own keys in memory for the life of the handle; the file keeps its own.
//
// Errors: every failure raises RuntimeError (platform/errors/errors.h):
//   88 "Database needs repair"  the file is not a database of this program
//                               (empty, another format, another application,
//                               a newer version) or is damaged; the file is
//                               left as it was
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

#include "platform/errors/errors.h"

namespace quorvex::store {

// One column of a table: its name (letters, digits and '_', starting with a
// letter) and its width in bytes.
struct Column {
  std::string name;
  std::size_t width = 0;
};

enum class OpenMode { kReadWrite, kReadOnly };

// What verify() found. Each damage text is one line for the user.
struct Verification {
  // SQLite's integrity check, the record count against the table, and every
  // key of every index against the record it belongs to.
  std::vector<std::string> damage;
  // The rows were changed by another program since the keys were last
  // written. Not damage: the next read-write open rebuilds the keys; the
  // key comparison is then skipped.
  bool keysOutOfDate = false;
};

class RecordStore {
 public:
  // Opens table `table` of the database file `file`, with the given column
  // layout. A missing file is created, with the table, under a temporary name
  // that is renamed into place when complete. An existing file is opened
  // without writing to it, unless the table is missing (it is then created).
  // An existing table must have exactly these columns (else 88).
  // With OpenMode::kReadOnly the file must exist (else 53) and hold the
  // table (else 82); nothing is created or repaired (see the top of this
  // file). An existing table must have every index named in `required`
  // (else 83); that is checked before the open writes anything (a table
  // made or keys rebuilt), so a refused file is left as it was.
  RecordStore(const std::filesystem::path& file, std::string table, std::vector<Column> columns,
              OpenMode mode = OpenMode::kReadWrite, std::vector<std::string> required = {});

  // Creates a new database file `file` holding `table`, lets `build` set it
  // up (create indexes, insert records) and only then puts the file in place
  // under its name, so that no crash or error ever leaves a half-built file
  // there. Fails with 58 "File already exists" when `file` exists. Any error
  // raised by `build` removes the half-built file and propagates.
  static void Create(const std::filesystem::path& file, std::string table,
                     std::vector<Column> columns, const std::function<void(RecordStore&)>& build);

  ~RecordStore();
  RecordStore(RecordStore&&) noexcept;
  RecordStore& operator=(RecordStore&&) noexcept;
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  const std::string& table() const;
  const std::vector<Column>& columns() const;
  // The size of a record buffer: the sum of the column widths.
  std::size_t recordSize() const;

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
  void setCurrentIndex(const std::string& name);
  // The current index's name, empty before one was set.
  const std::string& currentIndex() const;

  void moveFirst();
  void moveLast();
  void moveNext();
  void movePrevious();

  // Makes current the first record (in the current index) whose first key
  // column is equal to or after `value` (code page 437 text); end-of-table
  // and no current record when there is none. 83 when no index is current.
  void seekGreaterOrEqual(std::string_view value);

  // Set by the last move, seek, insert, update or delete.
  bool endOfTable() const;
  bool beginningOfTable() const;
  bool hasCurrentRecord() const;

  // Copies the current record into `buffer` (recordSize() bytes, else 5);
  // every column is all its width, padded with blanks.
  void retrieve(std::span<char> buffer);
  // Adds the record in `record` (recordSize() bytes) and makes it current.
  // A zero byte is stored as a blank.
  void insert(std::span<const char> record);
  // Replaces the current record with `record`; it stays current.
  void update(std::span<const char> record);
  // Removes the current record.
  void deleteCurrent();

  // The number of records in the table, in constant time.
  std::int32_t recordCount();

  // Runs `hook` once, just before the first insert, update or delete made
  // through this handle (so a copy of the file taken by it holds the file as
  // it was before any change). If the hook throws, that write is not made
  // and the exception propagates; the hook is not run again either way.
  void beforeFirstWrite(std::function<void()> hook);

  // Writes a consistent copy of the whole file to `target` with SQLite's
  // online backup, while this handle stays open and usable. The copy is
  // built under a temporary name beside `target` (the file's own name and
  // ".XXXXXX") and renamed into place only when complete, so `target` is
  // never a half-written copy; it is never replaced: 58 when it exists.
  void backupTo(const std::filesystem::path& target);

  // Checks the file without changing it (see Verification). Raises
  // RuntimeError only when the file cannot be read at all.
  Verification verify();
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
