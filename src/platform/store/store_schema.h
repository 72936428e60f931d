// Internal to the store: the layout of its file, and the names and trigger
// texts that make it up.
//
// File layout (application_id kApplicationId, kBuildingId while Create builds
// it; user_version kSchemaVersion, then one more for each upgrade step that
// ran, schema_upgrade.h):
//   <table>        the records: one CHAR(width) column per record column,
//                  UTF-8 text without trailing blanks. Nothing else lives in
//                  it, so the stock sqlite3 client reads it as it is.
//   QvxTable       one row per table: its record count and two edit counters,
//                  all kept by triggers on <table> (see below).
//                  And one row named kStampRow, a name no table can have:
//                  its keyed_edits holds the file change counter as the
//                  store's last commit left it (store_stamp.cpp).
//   QvxIndex       one row per index: table, name, unique or not, key columns.
//   QvxKeys<id>    the sort keys of index <id>: one row per record,
//                  (k1, ..., kn, rid), WITHOUT ROWID with that primary key.
//   QvxRevisions   from version 2: (tbl, rid, rev), each record's revision
//                  (record_store.h): the table's edit count of the write that
//                  made it, WITHOUT ROWID on (tbl, rid); written by
//                  our writes alone, in their transaction. A record without
//                  a row has revision 0; a row without its record is left
//                  by the stock client's delete and goes at the next rebuild.
//
// Why stored sort keys rather than a collation: a registered collation lives
// in our program only, and the stock client would then fail on any statement
// that touches an index using it. A sort key is a BLOB built so that memcmp
// order is key order (see SortKey); SQLite compares BLOBs with memcmp and
// puts a shorter prefix first, exactly the order we want, with no code of
// ours needed to read or even to check the file (PRAGMA integrity_check).
// Keeping the keys in a table of their own leaves <table> with exactly its
// columns. The key table's primary key ends in the record's rowid, so every
// record has a distinct position even among equal keys, and a move is one
// row-value seek on that key: (k1,...,kn,rid) > (?,...,?) LIMIT 1.
//
// Record count: SQLite's count(*) walks the whole table, so the count is
// kept in QvxTable by AFTER INSERT / AFTER DELETE triggers on <table>. The
// triggers also count every edit; each of our own writes marks the key
// tables as matching that count (keyed_edits = edits) in the same
// transaction. Rows changed behind our back (the stock client) leave the two
// apart, and the next open rebuilds the sort keys instead of showing a
// wrong order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/record_store.h"
#include "platform/store/schema_upgrade.h"

namespace quorvex::store {

inline constexpr std::int32_t kApplicationId = 0x51564231;  // "QVB1"
// The application id of a book while Create builds it, set to kApplicationId
// only once the build is committed: a temporary file that still says this
// was left by a creation that died, and is never a book (openTable refuses it).
inline constexpr std::int32_t kBuildingId = 0x51564230;  // "QVB0"
// The version of the layout described above, which Create makes before it
// runs the upgrade steps; the first step upgrades from it.
inline constexpr std::int32_t kSchemaVersion = 1;

inline constexpr const char* kRevisionTable = "QvxRevisions";
// The statement that makes it (the upgrade step to version 2).
inline constexpr const char* kCreateRevisionTable =
    "CREATE TABLE QvxRevisions(tbl TEXT NOT NULL, rid INTEGER NOT NULL, rev INTEGER NOT NULL,"
    " PRIMARY KEY(tbl, rid)) WITHOUT ROWID";
// The QvxTable row of the stamp: not a plain name, so never a table's.
inline constexpr const char* kStampRow = ":stamp";

// Whether `name` may become an SQL identifier: letters, digits and '_',
// starting with a letter, at most 64 bytes.
bool IsPlainName(std::string_view name);

bool EqualNoCase(std::string_view a, std::string_view b);

// Refuses (5) a table name or column layout the store cannot keep: names
// that are not plain, or would shadow our tables or SQLite's; no columns, a
// width of 0 or over 64 KiB, a column named twice.
void CheckTableLayout(const std::string& table, const std::vector<Column>& columns);

// The declared type of a column of `width` bytes: "CHAR(width)".
std::string DeclaredType(std::size_t width);

// The triggers that keep a table's count and edits in QvxTable. Their text
// is compared with the file's at every open (a trigger under one of these
// names with another body is not ours), so it never changes: files made by
// every earlier version hold exactly this text.
inline constexpr std::array<const char*, 3> kTriggerKinds = {"insert", "delete", "update"};

std::string TriggerName(const std::string& table, std::string_view kind);

// The exact text of trigger `kind` on `table` (a plain name).
std::string TriggerSql(const std::string& table, std::string_view kind);

// --- versions (schema_upgrade.cpp) ---

// 5 unless `upgrades` goes step by step from kSchemaVersion, each step with
// a function.
void CheckUpgrades(const SchemaUpgrades& upgrades);

// The refusal (88) of `file` of `version`, newer than `latest`, this
// store's; `name` is the file's name for the user (a trial recovery works
// on a copy under another).
[[noreturn]] void RefuseNewerBook(const std::string& name, const std::filesystem::path& file,
                                  std::int64_t version, std::int32_t latest);

// The refusal (88) of `file` of `version`, older than `latest`, by an open
// that may not upgrade it (a read-only one); `name` as above.
[[noreturn]] void RefuseOlderBook(const std::string& name, const std::filesystem::path& file,
                                  std::int64_t version, std::int32_t latest);

}  // namespace quorvex::store
