// What the fuzz targets share: a broken rule aborts with its text (libFuzzer
// then keeps the input), a scratch folder of the process's own on a fast
// file system, the input cut into texts, and the rules every printed
// document keeps.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp437.h"

namespace quorvex::fuzz {

namespace fs = std::filesystem;

inline void Require(bool ok, const char* rule) {
  if (ok) return;
  std::fprintf(stderr, "broken rule: %s\n", rule);
  std::abort();
}

// A folder of this process, made on first use (in memory where /dev/shm is
// there, since the targets write a file per input). libFuzzer ends its
// processes without running exit handlers, so each start clears the folders
// of processes that are gone instead.
inline const fs::path& ScratchDir() {
  static const fs::path dir = [] {
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const std::string prefix = "quorvex-fuzz-";
    for (const auto& e : fs::directory_iterator(base, ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        fs::remove_all(e.path(), ec);
    }
    const fs::path mine = base / (prefix + std::to_string(::getpid()));
    fs::remove_all(mine, ec);
    Require(fs::create_directory(mine, ec), "a scratch folder can be made");
    return mine;
  }();
  return dir;
}

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(out.good(), "the scratch file can be written");
}

// The input as texts: a line feed ends each one; texts past `count` are
// dropped and missing ones are empty.
inline std::vector<std::string> Texts(std::string_view data, std::size_t count) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (out.size() < count && from <= data.size()) {
    std::size_t end = data.find('\n', from);
    if (end == std::string_view::npos) end = data.size();
    out.emplace_back(data.substr(from, end - from));
    from = end + 1;
  }
  out.resize(count);
  return out;
}

// A printed document is empty (the copy failed before anything was written)
// or whole: lines of UTF-8 that read back as code page 437 without a loss,
// and one form feed, at its end. Gives the number of lines.
inline std::size_t CheckDocument(const std::string& doc) {
  if (doc.empty()) return 0;
  Require(doc.back() == '\f', "a document ends with its form feed");
  Require(doc.find('\f') == doc.size() - 1, "a document holds one form feed");
  const std::string body = doc.substr(0, doc.size() - 1);
  Require(body.empty() || body.back() == '\n', "every line of a document is ended");
  std::size_t lines = 0;
  for (std::size_t from = 0; from < body.size(); ++lines) {
    const std::size_t end = body.find('\n', from);
    const std::string line = body.substr(from, end - from);
    Require(Cp437ToUtf8(Utf8ToCp437(line)) == line, "a line reads back as code page 437 text");
    from = end + 1;
  }
  return lines;
}

}  // namespace quorvex::fuzz
