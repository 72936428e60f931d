// Backups of the book: before the first change of each run the program
// copies QUORVEX.MDB to QUORVEX.MDB.YYYYMMDD-HHMMSS.bak beside it (local
// time) and keeps the ten newest such copies. To restore one, end the
// program and copy it over QUORVEX.MDB.
#pragma once

#include <chrono>
#include <filesystem>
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

// Copies the open book into `directory` under the name of the first second
// at or after `now` that no backup holds yet (so two runs in one second
// never overwrite each other, and the names keep the order the copies were
// made in), then removes all but the kBackupsKept newest backups. Returns
// the copy's path. Raises RuntimeError when the copy cannot be made or an
// old copy cannot be removed; a copy that was made stays.
std::filesystem::path BackUpBook(store::RecordStore& table, const std::filesystem::path& directory,
                                 LocalSeconds now);

// Removes all but the `keep` newest backups (by name) in `directory`. The
// backup named `justMade`, when given, stays whatever its name and counts
// as one of the `keep`.
void PruneBackups(const std::filesystem::path& directory, int keep,
                  std::string_view justMade = {});

// Arms the backup of this run: the first insert, update or delete of the
// open book makes the copy first. A copy that cannot be made is reported
// once in an error box and the change goes on.
void ArmBookBackup(Program& p);

}  // namespace quorvex
