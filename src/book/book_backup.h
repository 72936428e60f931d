// Backups of the book: before the first change of each run (the start's
// own repairs and recoveries included) the program copies QUORVEX.MDB to
// QUORVEX.MDB.YYYYMMDD-HHMMSS.bak beside it (local time) and keeps the ten
// newest such copies. A book with an unfinished change (a journal or log
// beside it) is copied as it lies, with that file: the copy's own journal
// or log is <copy>-journal or <copy>-wal, kept and removed with it. To
// restore one, end the program and copy it (and its journal or log) over
// QUORVEX.MDB (and QUORVEX.MDB-journal or -wal).
//
// Here the copy and the keeping of copies; the running program asks for the
// copy at the book's first write (BookBackupHook, accountbook/book_backup_prompt.h).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quorvex {

inline constexpr int kBackupsKept = 10;

using LocalSeconds = std::chrono::local_time<std::chrono::seconds>;

// "QUORVEX.MDB.20261224-013005.bak" for 24 December 2026, 01:30:05.
std::string BackupFileName(LocalSeconds when);

// Whether `name` is exactly a backup's name: the book's name, a point, eight
// digits, a hyphen, six digits and ".bak". Nothing else is ever deleted.
bool IsBackupFileName(std::string_view name);

// Copies the book with `copyTo` (store::FirstWrite::copyTo) into
// `directory` under the name of the first second at or after `now` that no
// backup holds yet (so two runs in one second never overwrite each other,
// and the names keep the order the copies were made in), then removes all
// but the kBackupsKept newest backups. Returns the copy's path. Raises
// RuntimeError when the copy cannot be made or an old copy cannot be
// removed; a copy that was made stays.
std::filesystem::path BackUpBook(const std::function<void(const std::filesystem::path&)>& copyTo,
                                 const std::filesystem::path& directory, LocalSeconds now);

// Removes all but the `keep` newest backups (by name) in `directory`, each
// with its journal or log (<name>-journal, <name>-wal). The backup named
// `justMade`, when given, stays whatever its name and counts as one of the
// `keep`.
void PruneBackups(const std::filesystem::path& directory, int keep, std::string_view justMade = {});

}  // namespace quorvex
