// Files, folders and settings for tests: a fresh folder per test, whole-file
// reads and writes, and environment and working-folder changes undone when
// the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

namespace quorvex::testing {

namespace fs = std::filesystem;

// A fresh, empty folder for the running test: <test area>/<area>/<suite>.<name>,
// under QUORVEX_TEST_TMP (set per build tree by the build) or, for a test
// program started by hand, a folder of its own process under the system's
// temporary folder, so that two runs at once never clear each other's files.
inline fs::path FreshDir(const std::string& area) {
  const char* base = std::getenv("QUORVEX_TEST_TMP");
  const fs::path root = base ? fs::path(base)
                             : fs::temp_directory_path() /
                                   ("quorvex-test-" + std::to_string(::getpid()));
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const fs::path dir = root / area / name;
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
