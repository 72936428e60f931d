#include "book/book_backup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <vector>

#include "book/account_database.h"
#include "errors/errors.h"

namespace quorvex {

namespace {

constexpr std::string_view kBackupSuffix = ".bak";
// How many later seconds are tried when copies already hold the names: more
// than a minute of copies in one second is no longer a clash but a loop.
constexpr int kNameTries = 60;

bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Thrown filesystem errors become the platform's codes.
[[noreturn]] void ThrowFilesystem(const std::filesystem::filesystem_error& e) {
  ThrowErrno(e.code().value(), e.what());
}

}  // namespace

std::string BackupFileName(LocalSeconds when) {
  const auto day = std::chrono::floor<std::chrono::days>(when);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss hms{when - day};
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02u%02u-%02lld%02lld%02lld",
                static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<long long>(hms.hours().count()),
                static_cast<long long>(hms.minutes().count()),
                static_cast<long long>(hms.seconds().count()));
  return std::string(kAccountFileName) + "." + stamp + std::string(kBackupSuffix);
}

bool IsBackupFileName(std::string_view name) {
  const std::string_view book = kAccountFileName;
  // QUORVEX.MDB . YYYYMMDD - HHMMSS .bak
  if (name.size() != book.size() + 1 + 8 + 1 + 6 + kBackupSuffix.size()) return false;
  if (name.substr(0, book.size()) != book || name[book.size()] != '.') return false;
  const std::string_view stamp = name.substr(book.size() + 1, 15);
  return AllDigits(stamp.substr(0, 8)) && stamp[8] == '-' && AllDigits(stamp.substr(9, 6)) &&
         name.substr(name.size() - kBackupSuffix.size()) == kBackupSuffix;
}

void PruneBackups(const std::filesystem::path& directory, int keep, std::string_view justMade) {
  std::vector<std::string> names;
  try {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      // Only regular files of exactly the pattern: never a link, never a folder.
      if (IsBackupFileName(name) && entry.is_regular_file() && !entry.is_symlink() &&
          name != justMade)
        names.push_back(name);
    }
    // The stamp is fixed-width, so the names sort by age.
    std::sort(names.begin(), names.end());
    const int others = justMade.empty() ? keep : keep - 1;
    const std::size_t kept = static_cast<std::size_t>(std::max(others, 0));
    for (std::size_t i = 0; i + kept < names.size(); ++i) {
      // The copy first, then its journal or log: a copy never stands without
      // it, and a journal left alone by a crash is taken for nobody's.
      std::filesystem::remove(directory / names[i]);
      for (const char* side : {"-journal", "-wal"}) {
        const std::filesystem::path path = directory / (names[i] + side);
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path)))
          std::filesystem::remove(path);
      }
    }
  } catch (const std::filesystem::filesystem_error& e) {
    ThrowFilesystem(e);
  }
}

std::filesystem::path BackUpBook(const std::function<void(const std::filesystem::path&)>& copyTo,
                                 const std::filesystem::path& directory, LocalSeconds now) {
  std::filesystem::path target;
  for (int i = 0;; ++i) {
    target = directory / BackupFileName(now + std::chrono::seconds(i));
    try {
      copyTo(target);
      break;
    } catch (const RuntimeError& e) {
      // Taken by an earlier copy of this second (or by a program making one
      // right now): the next second's name.
      if (e.code() != kErrFileAlreadyExists || i + 1 >= kNameTries) throw;
    }
  }
  // The copy just made is the one that matters most, even when a clock that
  // ran ahead once gave older copies later names.
  PruneBackups(directory, kBackupsKept, target.filename().string());
  return target;
}

}  // namespace quorvex
