// The versions of a store's file layout and the table of upgrade steps
// between them.
//
// A file carries the version of its layout in SQLite's user_version.
// Version 1 is the layout the store has always made; each step of the
// table brings a file from one version to the next, so the version this
// store writes is 1 + the number of steps (LatestVersion). The program's
// table (ShippedUpgrades) has one step: 1 -> 2 adds the records' revisions
// (QvxRevisions, record_store.h). A RecordStore takes the table at
// construction, so tests bring their own.
//
// What an open does with a file's version (see RecordStore):
// - the latest: opens it as always; no step runs, nothing is written.
// - older (1 up to the latest): a read-write open runs, after the
//   first-write hook (FirstWrite::byOpen), every step from the file's
//   version on, all in ONE transaction, with user_version set to N + 1
//   after the step from N, in that same transaction. Before the commit the
//   result is inspected as every open inspects a file (its layout, the
//   objects the store did not make); a step that fails, or a result that
//   would be refused, rolls the whole transaction back: the file stays byte
//   for byte as it was (the hook's copy may exist) and the error propagates
//   as the store raises any other (a RuntimeError with the store's codes; a
//   Refusal where the inspection names what it found). A file that also
//   waits for a recovery has the recovery and the steps tried together on
//   a private copy first (record_store.h, Side files), so the steps run on
//   that copy before the hook; on the file itself they run after it.
// - older, opened read-only (OpenMode::kReadOnly, kVerify): refused (88,
//   a Refusal) and left alone, with a note that says to open it in the
//   program once; a reader never upgrades, and the older layout is not
//   read, since nothing declares which steps a reader could do without.
// - newer than the latest: refused by every open, the file untouched (88,
//   a Refusal: "<file> was written by a newer version of the program (book
//   version 3; this one reads up to 2)"). The header is read before SQLite
//   sees the file; a version that waits in a log is met on the trial copy.
// - below 1: not a file of this store (88, "Database needs repair").
// Create makes a new file at the latest version: version 1, then every
// step, inside its one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace quorvex::store {

// What an upgrade step works on: the file's read-write connection, inside
// the upgrade's one transaction. Made by the store for each step.
class UpgradeConnection {
 public:
  UpgradeConnection(sqlite3* db, std::string file, std::string table)
      : db_(db), file_(std::move(file)), table_(std::move(table)) {}
  // Runs `sql` (one statement or several). A failure raises RuntimeError
  // as the store's own statements do (88 for SQL that SQLite refuses, 61
  // for a full disk, ...), which rolls the upgrade back.
  void exec(const std::string& sql) const;
  // The store's table (the one the open names).
  const std::string& table() const { return table_; }

 private:
  sqlite3* db_;
  std::string file_;
  std::string table_;
};

// One step: from version `from` to from + 1.
struct SchemaUpgrade {
  std::int32_t from = 0;
  std::function<void(const UpgradeConnection&)> apply;
};

// The steps in order: the first from version 1, each next one from the
// version the one before leaves (else 5 "Illegal function call" at open).
using SchemaUpgrades = std::vector<SchemaUpgrade>;

// The version of the layout a store with `upgrades` writes and reads.
std::int32_t LatestVersion(const SchemaUpgrades& upgrades);

// The program's table of upgrades: 1 -> 2, the revisions.
SchemaUpgrades ShippedUpgrades();

}  // namespace quorvex::store
