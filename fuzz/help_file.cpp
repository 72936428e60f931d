// Fuzz target: a help file of any bytes through the help engine.
//
// The index and every topic load, then the link walks of each topic:
// - an index that reads is entries 0..n with n >= 1, every start inside the
//   file, and every topic loads exactly its line count, tabs gone;
// - Tab and Shift+Tab from no link land on link starts and come back round
//   to the first one within as many steps as the topic has link starts;
// - a link under a click never holds an end character.
// A broken rule aborts, which libFuzzer reports with the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "help/help_engine.h"
#include "help/help_viewer.h"

namespace {

using namespace quorvex;

void Require(bool ok, const char* rule) {
  if (ok) return;
  std::fprintf(stderr, "help engine: %s\n", rule);
  std::abort();
}

struct TempFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("quorvex-fuzz-help-" + std::to_string(::getpid()));
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

int LinkStarts(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines)
    for (char c : l) n += c == kLinkStart;
  return n;
}

void WalkLinks(const std::vector<std::string>& lines, bool backwards) {
  const int starts = LinkStarts(lines);
  LinkStart first = backwards ? PreviousLinkStart(lines, 0, 0) : NextLinkStart(lines, 0, 0);
  Require((first.pos == 0) == (starts == 0), "a link start missed or made up");
  if (first.pos == 0) return;
  // A start right after another is passed over by Tab (the search begins
  // after the selected link's first character), so the walk may come round early.
  LinkStart at = first;
  bool round = false;
  for (int step = 0; step < starts && !round; ++step) {
    const std::string& line = lines.at(static_cast<std::size_t>(at.line - 1));
    Require(at.pos >= 1 && static_cast<std::size_t>(at.pos) <= line.size() &&
                line[static_cast<std::size_t>(at.pos - 1)] == kLinkStart,
            "a walk that stops beside a link start");
    at = backwards ? PreviousLinkStart(lines, at.line, at.pos + 1)
                   : NextLinkStart(lines, at.line, at.pos + 1);
    round = at.line == first.line && at.pos == first.pos;
  }
  Require(round, "a walk that does not come round");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  HelpEngine e;
  if (ReadTopicIndex(in, e.TopicIndex) != IndexResult::kOk) {
    Require(e.TopicIndex.empty(), "a refused file leaves an index");
    return 0;
  }
  Require(e.TopicIndex.size() >= 2, "an index without a topic");
  // The engine reads topics from a file: the input goes to one of this process's own.
  static const TempFile file;
  std::ofstream(file.path, std::ios::binary | std::ios::trunc) << bytes;
  e.HelpFileNumber = std::make_unique<std::ifstream>(file.path, std::ios::binary);
  for (std::size_t i = 1; i < e.TopicIndex.size(); ++i) {
    const TopicEntry& t = e.TopicIndex[i];
    Require(t.start >= 0 && static_cast<std::size_t>(t.start) <= size, "a start outside the file");
    const bool loaded = LoadTopic(e, static_cast<int>(i));
    Require(loaded == (t.lines > 0), "a topic that does not load its lines");
    if (!loaded) continue;
    Require(e.TopicLines.size() == static_cast<std::size_t>(t.lines), "a wrong line count");
    for (const std::string& l : e.TopicLines) {
      Require(l.find('\t') == std::string::npos, "a tab left in a loaded line");
      for (int c = 0; c <= static_cast<int>(l.size()) + 1; ++c)
        if (auto link = LinkAt(l, c))
          Require(link->find(kLinkEnd) == std::string::npos, "a link holding its end");
    }
    WalkLinks(e.TopicLines, false);
    WalkLinks(e.TopicLines, true);
  }
  return 0;
}
