// The help engine: the help file, its topic index, finding a topic by name
// and loading its lines, and the state the help window and the help dialog
// share.
//
// The help file is plain text read line by line. A line that is ".TOPIC:",
// maybe followed by blanks, starts a topic; the next line is the topic's
// name, taken whole; the lines after it, up to the next marker or the end,
// are its text. Lines before the first marker are ignored. Inside the text
// the character 17, a topic name and the character 16 make a link. A tab is
// expanded to the next multiple of 4 when the topic is loaded; every other
// byte, control bytes included, is shown as its glyph.
//
// Lines end with CR LF; a file whose lines end with LF alone reads the same.
// A CR anywhere else is part of the line.
//
// Everything here is pure or works on a stream, so tests call it directly;
// the calls that show messages and windows (HelpRegister, HelpShowTopic ...)
// are in help_viewer.h.
#pragma once

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex {

// The link markup: start and end characters.
inline constexpr char kLinkStart = 17;
inline constexpr char kLinkEnd = 16;

// The most topics the history keeps.
inline constexpr int kHistoryRoom = 20;

// One topic of the index.
struct TopicEntry {
  std::string name;          // the name line, blanks included
  std::streamoff start = 0;  // byte offset (from 0) of the topic's first text line
  int lines = 0;  // text lines of the topic; 0 when the next marker or the end follows the name
};

// Where a bare help file name is looked for, in this order: the current
// folder, the program's own folder, <program folder>/../share/quorvex (any
// install prefix, a moved package) and the data folder the build was
// configured to install into. An empty folder is not searched; an empty
// current folder means the process's working folder.
struct HelpLocations {
  std::filesystem::path currentDir;
  std::filesystem::path exeDir;
  std::filesystem::path dataDir;
};

// The places of an installed program: the folder of /proc/self/exe and the
// configured data folder; the current folder left to the process's.
HelpLocations InstalledHelpLocations();

// Every file a bare name may be, in the order they are tried (the current
// folder's first, always absolute). A name holding "/" is a path: the list
// is that name alone, as given.
std::vector<std::filesystem::path> HelpFileCandidates(const std::string& name,
                                                      const HelpLocations& at);

// The full path of a bare name in the current folder ("/" between the two
// unless the folder already ends in one), or the name itself when it holds
// "/". It is what the messages name and what registration remembers.
std::string HelpFileFullPath(const std::string& name, const HelpLocations& at);

// ".TOPIC:" followed by nothing but blanks.
bool IsTopicMarker(std::string_view line);

// The longest line kept: the rest of a longer line is skipped (it still counts
// as one line), so that no file can exhaust the memory with one line.
inline constexpr std::size_t kMaxHelpLine = 64 * 1024;

// Reads the next line (its LF and a CR right before it dropped); false at the
// end of the stream.
bool ReadHelpLine(std::istream& in, std::string& line);

// A tab at position p (from 1) becomes 4 - (p mod 4) blanks.
std::string ExpandTabs(std::string_view line);

// What reading a help file's index found.
enum class IndexResult {
  kOk,
  kNoTopics,     // no marker line
  kMarkerAtEnd,  // the last line is a marker, with no name after it
};

// Builds the index of a help file: entry 0 holds the preamble's line count,
// entries 1 to n the topics in file order. The room grows 50 entries at a
// time and is shrunk to the entries used at the end. std::bad_alloc when the
// memory runs out.
IndexResult ReadTopicIndex(std::istream& in, std::vector<TopicEntry>& index);

// The state of the help engine, one for the program.
struct HelpEngine {
  // The open help file; empty (no file registered) before the first good
  // registration, after a failed one and after the help window closed it.
  std::unique_ptr<std::ifstream> HelpFileNumber;
  // The full path of the last file registered with success; empty until then.
  std::string HelpFilePath;
  HelpLocations locations;

  std::vector<TopicEntry> TopicIndex;
  // The lines of the topic shown, tabs expanded (TopicLines[0] is line 1).
  std::vector<std::string> TopicLines;
  int LongestLine = 0;
  // The names of the topics shown, oldest first, at most kHistoryRoom.
  std::vector<std::string> TopicHistory;

  int HighlightColor = 0;
  int DialogBackColor = 7;
  int DialogForeColor = 0;
  int ButtonBarHeight = 3;
  bool EscClosesHelp = false;
  bool CloseUnloadsHelp = false;
  bool HelpClosing = false;

  bool registered() const { return HelpFileNumber != nullptr; }
};

// The entry number of the first topic named `name` (capital and small letters
// equal, blanks counted), or 0.
int FindTopic(const HelpEngine& e, std::string_view name);

// Loads the lines of entry `entry` into TopicLines and LongestLine. False when
// it cannot: an entry of no lines, a file that ends early (changed since it was
// registered), a read error or no memory; TopicLines is then left as it was.
bool LoadTopic(HelpEngine& e, int entry);

// Adds a name to the history, dropping the oldest beyond kHistoryRoom.
void AddToHistory(HelpEngine& e, std::string name);

// Closes the help file (nothing when none is open).
void CloseHelpFile(HelpEngine& e);

}  // namespace quorvex
