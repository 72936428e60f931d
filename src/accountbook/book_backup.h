// Backups of the book: before the first change of each run (the start's
// own repairs and recoveries included) the program copies QUORVEX.MDB to
// QUORVEX.MDB.YYYYMMDD-HHMMSS.bak beside it (local time) and keeps the ten
// newest such copies. A book with an unfinished change (a journal or log
// beside it) is copied as it lies, with that file: the copy's own journal
// or log is <copy>-journal or <copy>-wal, kept and removed with it. To
// restore one, end the program and copy it (and its journal or log) over
// QUORVEX.MDB (and QUORVEX.MDB-journal or -wal).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/store/record_store.h"

namespace quorvex {

struct Program;

inline constexpr int kBackupsKept = 10;

// The first line of the error box of a backup that could not be made; the
// error's text and number follow on the second.
inline constexpr std::string_view kBackupFailedText = "No backup copy of QUORVEX.MDB could be made:";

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
void PruneBackups(const std::filesystem::path& directory, int keep,
                  std::string_view justMade = {});

// The first line of the error box of a start that had to change the book
// (a recovery, a repair) but could not back it up first: the book is left
// as it was and the program ends.
inline constexpr std::string_view kBackupBeforeOpenFailedText =
    "QUORVEX.MDB is left as it was: its start needs to change it, and no backup copy could be "
    "made first";

// The backup of this run, for OpenAccountDatabase: the first write to the
// book (the start's own, or the first insert, update or delete) makes the
// copy first. A copy that cannot be made before a change the user asked for
// is reported once in an error box and the change goes on; before the
// start's own write it raises store::Refusal (kBackupBeforeOpenFailedText)
// with the copy's error code, and the book is not opened.
store::FirstWriteHook BookBackupHook(Program& p);

}  // namespace quorvex
