/*
 * Lists where a help file may be, indexes its topics in one pass, and later loads a single topic
 * by seeking to the offset the index recorded. ReadTopicIndex and LoadTopic both read through
 * ReadHelpLine, so the lines counted by the one match the lines read by the other. HelpEngine
 * holds the open stream, the index and the loaded lines; FindTopic turns a name into the entry
 * number that LoadTopic takes.
 */
#include "help/help_engine.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <new>
#include <system_error>

#ifndef QUORVEX_HELP_DATADIR
#define QUORVEX_HELP_DATADIR ""
#endif

namespace quorvex {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarker = ".TOPIC:";
// The index grows by this many entries at a time.
constexpr std::size_t kIndexStep = 50;

fs::path CurrentFolder(const HelpLocations& at) {
  std::error_code ec;
  fs::path dir = at.currentDir.empty() ? fs::current_path(ec) : at.currentDir;
  // "." (the program's default) made absolute ends in "/.": normalise, so
  // the messages name /home/u/book/QUORVEX.HLP, not /home/u/book/./QUORVEX.HLP.
  if (dir.is_relative()) dir = fs::absolute(dir, ec).lexically_normal();
  return dir;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

HelpLocations InstalledHelpLocations() {
  HelpLocations at;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) at.exeDir = exe.parent_path();
  at.dataDir = QUORVEX_HELP_DATADIR;
  return at;
}

std::vector<fs::path> HelpFileCandidates(const std::string& name, const HelpLocations& at) {
  if (name.find('/') != std::string::npos) return {fs::path(name)};
  std::vector<fs::path> out{fs::path(HelpFileFullPath(name, at))};
  if (!at.exeDir.empty()) {
    out.push_back(at.exeDir / name);
    // A program in /opt/q/bin gives /opt/q/share/quorvex; the ".." is resolved in the text of the
    // path, without looking at the disk.
    out.push_back((at.exeDir / ".." / "share" / "quorvex" / name).lexically_normal());
  }
  if (!at.dataDir.empty()) out.push_back(at.dataDir / name);
  return out;
}

std::string HelpFileFullPath(const std::string& name, const HelpLocations& at) {
  if (name.find('/') != std::string::npos) return name;
  std::string dir = CurrentFolder(at).string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + name;
}

bool IsTopicMarker(std::string_view line) {
  // The marker must begin the line and match in case; a tab after it makes the line ordinary text.
  if (line.substr(0, kMarker.size()) != kMarker) return false;
  return line.find_first_not_of(' ', kMarker.size()) == std::string_view::npos;
}

bool ReadHelpLine(std::istream& in, std::string& line) {
  line.clear();
  // Works on the buffer directly, so reaching the end sets no state flags on the stream.
  std::streambuf* buf = in.rdbuf();
  if (!buf) return false;
  using Traits = std::streambuf::traits_type;
  Traits::int_type c = buf->sbumpc();
  if (Traits::eq_int_type(c, Traits::eof())) return false;
  for (; !Traits::eq_int_type(c, Traits::eof()); c = buf->sbumpc()) {
    const char ch = Traits::to_char_type(c);
    if (ch == '\n') break;
    // Bytes past the limit are still consumed up to the LF, so the next call starts on the next
    // line.
    if (line.size() < kMaxHelpLine) line += ch;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string ExpandTabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // Counted in the expanded output, so earlier tabs shift later ones: a tab at position 3 adds
    // one blank, at position 4 four.
    const std::size_t p = out.size() + 1;  // the tab's position, from 1
    out.append(4 - p % 4, ' ');
  }
  return out;
}

IndexResult ReadTopicIndex(std::istream& in, std::vector<TopicEntry>& index) {
  index.clear();
  index.resize(kIndexStep + 1);
  std::size_t k = 0;
  int c = 0;
  std::string line;
  while (ReadHelpLine(in, line)) {
    if (!IsTopicMarker(line)) {
      ++c;
      continue;
    }
    // A topic's length is known only at the next marker, so the count goes to entry k before k
    // moves on; the first marker closes the preamble.
    index[k].lines = c;
    c = 0;
    ++k;
    if (k >= index.size()) index.resize(index.size() + kIndexStep);
    if (!ReadHelpLine(in, index[k].name)) {
      index.clear();
      return IndexResult::kMarkerAtEnd;
    }
    index[k].start = in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
  }
  if (k == 0) {
    index.clear();
    return IndexResult::kNoTopics;
  }
  // No marker follows the last topic, so its count is stored here.
  index[k].lines = c;
  index.resize(k + 1);
  index.shrink_to_fit();
  return IndexResult::kOk;
}

int FindTopic(const HelpEngine& e, std::string_view name) {
  // Starts past the preamble's entry, which leaves 0 free to mean "not found".
  for (std::size_t i = 1; i < e.TopicIndex.size(); ++i)
    if (SameLetters(e.TopicIndex[i].name, name)) return static_cast<int>(i);
  return 0;
}

bool LoadTopic(HelpEngine& e, int entry) {
  if (!e.HelpFileNumber || entry < 1 || entry >= static_cast<int>(e.TopicIndex.size()))
    return false;
  const TopicEntry& t = e.TopicIndex[static_cast<std::size_t>(entry)];
  if (t.lines <= 0) return false;
  std::ifstream& in = *e.HelpFileNumber;
  try {
    in.clear();
    if (in.rdbuf()->pubseekpos(t.start, std::ios::in) != t.start) return false;
    // Filled apart from the engine and moved in at the end, so a failure halfway leaves the shown
    // topic intact.
    std::vector<std::string> lines(static_cast<std::size_t>(t.lines));
    int longest = 0;
    std::string raw;
    for (std::string& l : lines) {
      if (!ReadHelpLine(in, raw)) return false;
      l = ExpandTabs(raw);
      longest = std::max(longest, static_cast<int>(l.size()));
    }
    e.TopicLines = std::move(lines);
    e.LongestLine = longest;
    return true;
  } catch (const std::exception&) {
    // No memory for the lines (bad_alloc, length_error): the caller says so.
    return false;
  }
}

void AddToHistory(HelpEngine& e, std::string name) {
  // Makes room before adding, so the list never exceeds kHistoryRoom; repeated names are kept.
  if (static_cast<int>(e.TopicHistory.size()) >= kHistoryRoom)
    e.TopicHistory.erase(e.TopicHistory.begin());
  e.TopicHistory.push_back(std::move(name));
}

void CloseHelpFile(HelpEngine& e) { e.HelpFileNumber.reset(); }

}  // namespace quorvex
