// The book's record table on a PostgreSQL server: the contract of
// record_table.h over a libpq connection, for a book named by an address
// ("postgresql://host/dbname" or "postgres://...") instead of a file.
//
// Connection: libpq's own conventions hold (the PG* variables, the service
// file, ~/.pgpass or PGPASSFILE, sslmode, options), since users set a
// server up that way. A password written into the address is refused
// before any connection is tried (5): the address is shown in messages and
// command lines, where a secret must not be. The client encoding is set to
// UTF8 by the store; a database of another encoding is refused (88).
//
// Schema (all of it in the PostgreSQL schema "quorvex", names fixed by the
// store, quoted where built):
//   quorvex.layout(version int)        one row: the layout's version, 2 to
//                                      start with (the file book's latest)
//   quorvex.<table>                    rid bigserial (the order of adding),
//                                      rev bigint (the revision), and every
//                                      column as TEXT: the UTF-8 form of its
//                                      code page 437 text, trailing blanks
//                                      dropped, as the file book keeps it;
//                                      per index i, k<i>_<j> bytea: the sort
//                                      key (sort_key.h) of its key column j,
//                                      so bytea's memcmp order is key order
//   index <table>_<name>               btree over (k<i>_1, ..., rid)
//   quorvex.indexes(name, position,    the indexes and their key columns,
//     unique, keycols)                 as Create was given them
//   quorvex.counts(tbl, n)             the record count, updated inside
//                                      every insert and delete
//   quorvex.revisions                  the sequence revisions come from
//
// Versions: as the file book (schema_upgrade.h): a newer layout is refused
// (88) by every open; an older one is upgraded by a read-write open, every
// step from its version on in one transaction, and refused (88) by a
// read-only one. The steps are a table of the same form as the file's,
// given at construction; the program's (ShippedPgUpgrades) has none yet.
//
// Reads: moves and seeks are each one indexed query from where the handle
// stands (its record's keys and rid, kept in the handle), so they go on
// after a reconnect or after the record was deleted elsewhere. scan,
// scanBackward and scanEqual read in one REPEATABLE READ READ ONLY
// transaction through a cursor, a batch of rows at a time.
//
// Writes: each insert, update and delete is one transaction (the count row
// with it); the compared writes lock the row (FOR UPDATE) and compare in
// that same transaction. A write that waits for another handle's lock
// calls the wait notice after a second and gives up after kLockWaitMs (70).
// A read-only handle (kReadOnly, kVerify) runs every transaction READ ONLY.
//
// Errors: every failure of the server or the connection is a store::Refusal
// whose note is the shown address and libpq's own message on one line (the
// server's words, e.g. "ERROR: canceling statement due to statement
// timeout"), and whose detail adds the statement; never a password. The
// store's own refusals are as the file book's (RuntimeError, or a Refusal
// with a note):
//   68 "Device unavailable"   the server is not running or cannot be reached
//   70 "Permission denied"    authentication refused, no right to the
//                             schema, a write through a read-only handle, a
//                             lock waited for too long
//   57 "Device I/O error"     the connection was lost mid-session (the next
//                             call reconnects and goes on)
//   24 "Device timeout"       statement_timeout (the user's options) ran out
//   61 "Disk full"            the server's disk is full
//   53 "File not found"       the database holds no book (NoBookThere)
//   58 "File already exists"  Create where a book is already there
//   88 "Database needs repair" the schema is not the store's (columns,
//                             version, encoding), or another server failure
//   82, 83, 85, 86, 5         as the file book (record_store.h)
// A failed write leaves no part of itself; the handle stays usable and its
// position is as before the call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/record_store.h"
#include "platform/store/record_table.h"

namespace quorvex::pgstore {

// Whether `place` names a server book: it starts with "postgresql://" or
// "postgres://".
bool IsServerAddress(std::string_view place);

// The address for messages: the scheme, user, host, port and database,
// without a password or any options (never print a secret).
std::string ShownAddress(std::string_view address);

// One index as Create makes it (as RecordStore::createIndex takes it).
struct IndexSpec {
  std::string name;
  bool duplicatesAllowed = true;
  std::vector<std::string> keyColumns;
};

// How long a write waits for another handle's lock before it fails (70),
// and when the wait notice runs: as the file book's busy timeout.
inline constexpr int kLockWaitMs = 2000;
inline constexpr int kWaitNoticeMs = 1000;

// The database at the address holds no book (no schema of ours), or the
// server has no such database: 53 "File not found"; the note says which,
// with the shown address.
class NoBookThere : public store::Refusal {
 public:
  NoBookThere(std::string_view address, std::string detail = {}, bool noDatabase = false);
};

// What a PostgreSQL upgrade step works on: the connection inside the
// upgrade's one transaction.
class PgUpgradeConnection {
 public:
  // Runs `sql` (no parameters; the step's own fixed text). A failure raises
  // RuntimeError as the store's statements do, which rolls the upgrade back.
  virtual void exec(const std::string& sql) const = 0;
  // The store's table, quoted and schema-qualified for SQL text.
  virtual const std::string& quotedTable() const = 0;

 protected:
  ~PgUpgradeConnection() = default;
};

// One step: from version `from` to from + 1.
struct PgUpgrade {
  std::int32_t from = 0;
  std::function<void(const PgUpgradeConnection&)> apply;
};

// The steps in order: the first from kFirstPgVersion, each next one from
// the version the one before leaves (else 5 at open).
using PgUpgrades = std::vector<PgUpgrade>;

// The version a new server book starts at: the file book's latest, so both
// kinds of book say "version 2" of the same layout.
inline constexpr std::int32_t kFirstPgVersion = 2;

// The version a store with `upgrades` writes and reads.
std::int32_t LatestPgVersion(const PgUpgrades& upgrades);

// The program's steps: none yet.
PgUpgrades ShippedPgUpgrades();

class PgRecordStore final : public store::RecordTable {
 public:
  // Connects and opens `table` of the book's schema with these columns
  // (exactly these, in this order, else 88). A password in the address: 5,
  // before any connection. No schema of ours: NoBookThere (53). No such
  // table: 82; an index named in `required` missing: 83. kReadOnly and
  // kVerify run read-only transactions only; an older layout is then
  // refused (88), a read-write open upgrades it by `upgrades`.
  PgRecordStore(const std::string& address, std::string table, std::vector<store::Column> columns,
                store::OpenMode mode = store::OpenMode::kReadWrite,
                std::vector<std::string> required = {}, PgUpgrades upgrades = ShippedPgUpgrades());

  // Makes the book's schema in a database that has none: the table, the
  // indexes, the version row and the count; then `build` runs on the new
  // store inside the same transaction (e.g. the first empty account). All
  // or nothing: what `build` raises leaves the database as it was and
  // propagates. 58 when a book is there already. The layout is the latest
  // of `upgrades`.
  static void Create(const std::string& address, std::string table,
                     std::vector<store::Column> columns, const std::vector<IndexSpec>& indexes,
                     const std::function<void(PgRecordStore&)>& build,
                     const PgUpgrades& upgrades = ShippedPgUpgrades());

  // Whether the database at the address holds a book (connects and reads
  // the catalog; the connection's faults raise as the store's do).
  static bool HoldsBook(const std::string& address);

  ~PgRecordStore() override;
  PgRecordStore(PgRecordStore&&) noexcept;
  PgRecordStore& operator=(PgRecordStore&&) noexcept;
  PgRecordStore(const PgRecordStore&) = delete;
  PgRecordStore& operator=(const PgRecordStore&) = delete;

  // The address as messages show it (ShownAddress).
  const std::string& shownAddress() const;

  const std::string& table() const override;
  const std::vector<store::Column>& columns() const override;
  std::size_t recordSize() const override;

  void setCurrentIndex(const std::string& name) override;
  const std::string& currentIndex() const override;

  void moveFirst() override;
  void moveLast() override;
  void moveNext() override;
  void movePrevious() override;
  void seekGreaterOrEqual(std::string_view value) override;

  void scan(std::string_view from, const std::function<bool(std::span<const char>)>& each) override;
  void scanBackward(std::string_view before,
                    const std::function<bool(std::span<const char>)>& each) override;
  void scanEqual(std::span<const std::string> values,
                 const std::function<bool(std::span<const char>)>& each) override;

  bool endOfTable() const override;
  bool beginningOfTable() const override;
  bool hasCurrentRecord() const override;

  void retrieve(std::span<char> buffer) override;
  void insert(std::span<const char> record) override;
  void update(std::span<const char> record) override;
  void deleteCurrent() override;
  void inOneTransaction(const std::function<void()>& writes) override;

  std::int64_t revision() const override;
  store::WriteOutcome updateIfRevision(std::span<const char> record,
                                       std::int64_t expected) override;
  store::WriteOutcome deleteIfRevision(std::int64_t expected,
                                       std::int32_t keepAtLeast = 0) override;

  void setWaitNotice(std::function<void()> notice) override;

  std::int32_t recordCount() override;

  // In one REPEATABLE READ pass: the layout's version, the count row
  // against count(*), every index's keys against the sort keys of the
  // record's columns (a finding per wrong key), every record's revision,
  // and `check` on every record.
  store::Verification verify(const store::RecordCheck& check = {}) override;

 private:
  struct Impl;
  explicit PgRecordStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvex::pgstore
