// Helpers for tests that work on real database files: a temporary folder,
// reading a file's bytes, running the stock sqlite3 client, and running a
// piece of a test in a child process (to kill it, or to drop privileges).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quorvex::testing {

// A fresh folder under `root`, by default $QUORVEX_TEST_TMP (or the system's
// temp folder), removed with everything in it when the test ends.
class TempDir {
 public:
  explicit TempDir(std::filesystem::path root = {}) {
    const char* base = std::getenv("QUORVEX_TEST_TMP");
    if (root.empty()) root = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct CommandResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
};

// Runs a program directly (no shell) and gathers its standard output.
inline CommandResult RunCommand(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  CommandResult result;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  if (rc != 0) return result;
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline const char* kSqliteClient = "/usr/bin/sqlite3";

// Runs SQL on a file as the stock client would (its failure fails the test).
inline void ExecSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  const std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << msg;
}

// The first column of the first row of a query, as text ("" for none).
inline std::string QueryText(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
      value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return value;
}

// Runs `body` in a child process and gives its exit status (-1 when it did
// not exit normally). The child leaves with _exit, so nothing of the test
// program's state is torn down twice.
inline int RunInChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
      code = 98;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The unprivileged user that tests run as when they need permissions to be
// enforced while the test program runs as root.
inline constexpr uid_t kNobody = 65534;

// A folder of the test's own that user nobody can reach when the tests run
// as root: under the system's temporary folder, since the build tree may lie
// in a private (0700) home or clone.
class SharedTempDir : public TempDir {
 public:
  SharedTempDir() : TempDir(::geteuid() == 0 ? std::filesystem::temp_directory_path() : "") {
    std::filesystem::permissions(
        path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
  }
};

// Why `body` could not run as user nobody (kCannotDrop, kCannotReach).
inline constexpr int kCannotDrop = 97, kCannotReach = 96;

// Makes this process user nobody when it is root, and checks that it can
// still reach `dir`: 0, or kCannotDrop / kCannotReach. For a child process.
inline int BecomeUnprivileged(const std::filesystem::path& dir) {
  if (::geteuid() != 0) return 0;
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
    return kCannotDrop;
  if (::access(dir.c_str(), R_OK | X_OK) != 0) return kCannotReach;
  return 0;
}

// Runs `body` without the power to write other users' files: directly when
// the tests do not run as root, else in a child process as user nobody.
// Gives body's result, or kCannotDrop / kCannotReach.
inline int RunUnprivileged(const std::filesystem::path& dir, const std::function<int()>& body) {
  if (::geteuid() != 0) return body();
  return RunInChild([&] {
    if (const int failed = BecomeUnprivileged(dir); failed != 0) return failed;
    return body();
  });
}

// The reason an unprivileged run could not be made, or "" when it ran.
inline std::string UnprivilegedRunFailure(int result) {
  if (result == kCannotDrop) return "cannot become user nobody here";
  if (result == kCannotReach) return "user nobody cannot reach the temporary folder";
  return {};
}

}  // namespace quorvex::testing
