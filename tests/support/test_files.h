// Files, folders and settings for tests: a fresh folder per test, whole-file
// reads and writes, and environment and working-folder changes undone when
// the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

namespace quorvex::testing {

namespace fs = std::filesystem;

// The folder of this test process's files: a fresh one per process, under
// QUORVEX_TEST_TMP (set per build tree by the build) or else the system's
// temporary folder, so that two runs at once in one build tree never clear
// each other's files. It goes when the process ends with every test passed;
// after a failure it stays, to be looked at.
class ProcessTestFolder {
 public:
  const fs::path& path() {
    if (path_.empty()) {
      const char* base = std::getenv("QUORVEX_TEST_TMP");
      const fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
      fs::create_directories(root);
      std::string pattern = (root / "run-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr)
        throw fs::filesystem_error("cannot make a test folder", root,
                                   std::error_code(errno, std::generic_category()));
      path_ = pattern;
      owner_ = ::getpid();
    }
    return path_;
  }
  ~ProcessTestFolder() {
    // A forked child that ends normally must not take its parent's files.
    if (path_.empty() || ::getpid() != owner_) return;
    if (!::testing::UnitTest::GetInstance()->Passed()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }

 private:
  fs::path path_;
  pid_t owner_ = 0;
};

inline ProcessTestFolder& ThisProcessTestFolder() {
  static ProcessTestFolder folder;
  return folder;
}

// A fresh, empty folder for the running test: <process folder>/<area>/<suite>.<name>.
inline fs::path FreshDir(const std::string& area) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const fs::path dir = ThisProcessTestFolder().path() / area / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Sets (or, with no value, removes) an environment variable for the life of the object.
class EnvSetting {
 public:
  EnvSetting(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvSetting() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvSetting(const EnvSetting&) = delete;
  EnvSetting& operator=(const EnvSetting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Works in another folder for the life of the object.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const fs::path& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~CurrentDirectory() { fs::current_path(old_); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  fs::path old_;
};

}  // namespace quorvex::testing
