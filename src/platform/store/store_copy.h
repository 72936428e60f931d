// Internal to the store: copies of the book, for backupTo and the
// first-write hook's FirstWrite::copyTo.
#pragma once

#include <sqlite3.h>

#include <filesystem>

namespace quorvex::store {

// A consistent copy of `sourceFile` at `target` with SQLite's online backup
// through `source`, a connection to it: built under a temporary name beside
// `target` and renamed into place when complete; 58 when `target`, or a
// journal or log under its name, exists.
void BackUpOnline(sqlite3* source, const std::filesystem::path& sourceFile,
                  const std::filesystem::path& target);

// Copies `file` to `target` as FirstWrite::copyTo says: through `source`,
// a connection to it (null: one made for the copy), unless a journal or log
// that holds anything lies beside it (which SQLite's next write would
// delete), when the raw bytes of both are copied.
void CopyAsItLies(sqlite3* source, const std::filesystem::path& file,
                  const std::filesystem::path& target);

}  // namespace quorvex::store
