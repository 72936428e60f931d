// Books for the command-line tests and a way to run a command on one: the
// command's status and what it wrote to standard output and standard error.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "book/test_accounts.h"
#include "common/day_number.h"
#include "support/test_files.h"

namespace quorvex::testing {

// 5 January 1994, the day the statements of these tests are printed on.
inline std::int32_t StatementDay() { return DateSerial(1994, 1, 5); }

// A fresh folder holding a book of exactly `accounts`.
inline fs::path BookOf(const std::vector<Account>& accounts) {
  const fs::path dir = FreshDir("batch");
  WriteBook(dir, accounts);
  return dir;
}

struct CommandResult {
  int status = -1;
  std::string out, err;
};

// Runs `quorvex ARGS...` in the folder `dir`, as main() does, with its
// standard output on `out` (`r.out` stays empty).
inline CommandResult RunQuorvexTo(std::ostream& out, const fs::path& dir,
                                  const std::vector<std::string>& args) {
  CurrentDirectory in(dir);
  std::ostringstream err;
  batch::BatchContext context;
  context.today = StatementDay();
  context.out = &out;
  context.err = &err;
  CommandResult r;
  r.status = batch::RunCommand(batch::ParseCommandLine(args), context).value_or(-1);
  r.err = err.str();
  return r;
}

// Runs `quorvex ARGS...` in the folder `dir`, as main() does.
inline CommandResult RunQuorvex(const fs::path& dir, const std::vector<std::string>& args) {
  std::ostringstream out;
  CommandResult r = RunQuorvexTo(out, dir, args);
  r.out = out.str();
  return r;
}

// Runs SQL on a book as the stock sqlite3 client would.
inline void Sql(const fs::path& book, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(book.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The first column of the first row of a query, as text.
inline std::string SqlValue(const fs::path& book, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(book.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
      value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return value;
}

// A file's contents and the times a write would change.
struct FileState {
  std::string bytes;
  std::int64_t mtime = 0, ctime = 0;
  bool operator==(const FileState&) const = default;
};

inline FileState StateOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return {ReadFile(file), st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
          st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

inline std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quorvex::testing
