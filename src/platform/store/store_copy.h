// Internal to the store: copies of the book, for backupTo and the
// first-write hook's FirstWrite::copyTo.
#pragma once

#include <sqlite3.h>

#include <filesystem>

namespace quorvex::store {

// A consistent copy of `sourceFile` at `target` through `source`, a
// connection to it: its bytes copied under a read transaction (from
// `sourceFd`, a descriptor of the file that stays open while SQLite's
// connection is; -1 for none), or where that cannot be consistent (WAL
// mode) SQLite's online backup. Built under a temporary name beside
// `target` and renamed into place when complete; 58 when `target`, or a
// journal or log under its name, exists.
void BackUpOnline(sqlite3* source, int sourceFd, const std::filesystem::path& sourceFile,
                  const std::filesystem::path& target);

// Copies `file` to `target` as FirstWrite::copyTo says: through `source`,
// a connection to it (null: one made for the copy), unless a journal or log
// that holds anything lies beside it (which SQLite's next write would
// delete) and no writer holds the book (`live`: the side files are then a
// live connection's, which SQLite's backup reads consistently), when the
// raw bytes of both are copied (the book's through `sourceFd`, the
// process's descriptor of it).
void CopyAsItLies(sqlite3* source, int sourceFd, const std::filesystem::path& file,
                  const std::filesystem::path& target, bool live);

}  // namespace quorvex::store
