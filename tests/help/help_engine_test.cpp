/*
 * Checks the help engine from raw bytes up to a loaded topic. A help file is a run of lines in
 * which a marker line is followed by a topic name and then by that topic's text. Reading the index
 * records each topic's name, line count and byte offset; lookup turns a name into an index number,
 * and loading uses that entry to fetch the lines from the open file. Entry 0 stands for the text
 * before the first marker, which leaves 0 free to mean "not found". The history and the search for
 * the help file are tested separately.
 */
#include "help/help_engine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "help/help_session.h"

namespace quorvex {
namespace {

using testing::HelpText;
using testing::Joined;
using testing::Topic;
namespace fs = std::filesystem;

TEST(HelpMarkerTest, OnlyTheExactMarkerWithTrailingBlanksStartsATopic) {
  struct Case {
    const char* line;
    bool marker;
  };
  for (const Case& c : {Case{".TOPIC:", true}, Case{".TOPIC:   ", true}, Case{" .TOPIC:", false},
                        Case{".topic:", false}, Case{".TOPIC: x", false}, Case{".TOPIC", false},
                        Case{".TOPIC:\t", false}, Case{"", false}})
    EXPECT_EQ(IsTopicMarker(c.line), c.marker) << '"' << c.line << '"';
}

// Columns count from 1 here. After "a" the tab puts b in column 4. After "abc" column 4 is the
// next one anyway, but a tab gives at least one blank, so d moves on to column 8.
TEST(HelpTabsTest, ATabMovesTheTextToTheNextMultipleOfFour) {
  struct Case {
    const char* line;
    const char* expanded;
  };
  for (const Case& c :
       {Case{"a\tb", "a  b"}, Case{"a\t\tb", "a      b"}, Case{"\tx", "   x"},
        Case{"ab\tc", "ab c"}, Case{"abc\td", "abc    d"}, Case{"no tab", "no tab"}})
    EXPECT_EQ(ExpandTabs(c.line), c.expanded) << c.line;
}

TEST(HelpLineTest, LinesEndWithCrLfOrLfAndKeepEveryOtherByte) {
  using namespace std::string_literals;
  // The s suffix keeps the whole literal; as a plain C string it would end at the NUL. A CR is
  // dropped only in front of LF, so the one inside "th\rree" stays, and "last" counts as a line
  // without any line end.
  std::istringstream in("one\r\ntwo\nth\rree\r\n\r\nnul\0x\x01\x7f\nlast"s);
  std::vector<std::string> lines;
  for (std::string l; ReadHelpLine(in, l);) lines.push_back(l);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"one", "two", "th\rree", "", "nul\0x\x01\x7f"s, "last"}));
}

TEST(HelpLineTest, AnOverlongLineIsCutAndStillCountsAsOneLine) {
  std::istringstream in(std::string(kMaxHelpLine + 500, 'x') + "\nnext\n");
  std::string l;
  ASSERT_TRUE(ReadHelpLine(in, l));
  EXPECT_EQ(l.size(), kMaxHelpLine);
  // The 500 bytes beyond the limit must be consumed with the first read. If they came back as
  // another line, the line counts in the index would no longer match the file.
  ASSERT_TRUE(ReadHelpLine(in, l));
  EXPECT_EQ(l, "next");
}

TEST(HelpIndexTest, IndexHoldsNamesWholeLineCountsAndTextStarts) {
  const std::string text = HelpText(Joined({{"preamble 1", "preamble 2"},
                                            Topic(" Spaced Name ", {"first", "", "third"}),
                                            Topic("Empty"),
                                            Topic("Last", {"only"})}));
  std::istringstream in(text);
  std::vector<TopicEntry> index;
  ASSERT_EQ(ReadTopicIndex(in, index), IndexResult::kOk);
  ASSERT_EQ(index.size(), 4u);
  // Entry 0 counts the two preamble lines, so the first real topic is entry 1.
  EXPECT_EQ(index[0].lines, 2);
  EXPECT_EQ(index[1].name, " Spaced Name ");
  EXPECT_EQ(index[1].lines, 3);
  // The start is a byte offset into the file, with both bytes of each CR LF counted, and points
  // behind the name line.
  EXPECT_EQ(text.substr(static_cast<std::size_t>(index[1].start), 7), "first\r\n");
  EXPECT_EQ(index[2].name, "Empty");
  EXPECT_EQ(index[2].lines, 0);
  EXPECT_EQ(index[3].lines, 1);
  EXPECT_EQ(text.substr(static_cast<std::size_t>(index[3].start)), "only\r\n");
}

TEST(HelpIndexTest, FilesWithoutATopicOrEndingInAMarkerAreNotHelpFiles) {
  struct Case {
    std::string text;
    IndexResult result;
  };
  // A marker needs a name line after it, so a file that stops at one is rejected even if earlier
  // topics were complete. An indented marker is ordinary text.
  for (const Case& c : {Case{"", IndexResult::kNoTopics},
                        Case{"just text\r\nmore text\r\n", IndexResult::kNoTopics},
                        Case{" .TOPIC:\r\nName\r\n", IndexResult::kNoTopics},
                        Case{".TOPIC:\r\nA\r\ntext\r\n.TOPIC:\r\n", IndexResult::kMarkerAtEnd},
                        Case{".TOPIC:", IndexResult::kMarkerAtEnd},
                        Case{".TOPIC:\nLF only\ntext", IndexResult::kOk}}) {
    std::istringstream in(c.text);
    std::vector<TopicEntry> index;
    EXPECT_EQ(ReadTopicIndex(in, index), c.result) << c.text;
  }
}

TEST(HelpIndexTest, FiftyOneTopicsGrowTheIndexOnceAndAllAreFound) {
  std::vector<std::vector<std::string>> topics;
  for (int i = 1; i <= 51; ++i)
    topics.push_back(Topic("T" + std::to_string(i), {"text " + std::to_string(i)}));
  std::istringstream in(HelpText(Joined(topics)));
  HelpEngine e;
  ASSERT_EQ(ReadTopicIndex(in, e.TopicIndex), IndexResult::kOk);
  EXPECT_EQ(e.TopicIndex.size(), 52u);  // entry 0 and the 51 topics
  // The number found equals the topic's position in the file, because the preamble takes entry 0.
  EXPECT_EQ(FindTopic(e, "T51"), 51);
  EXPECT_EQ(FindTopic(e, "t1"), 1);
}

TEST(HelpLookupTest, LettersAreFoundInAnyCaseBlanksAreNotIgnoredFirstDuplicateWins) {
  HelpEngine e;
  // Filled by hand, without a file. Entries 1 and 3 differ only in case, so the search stops at 1
  // for either spelling; "Trailing" lacks the final blank of entry 2 and gives 0.
  e.TopicIndex = {{}, {"Creditor", 0, 1}, {"Trailing ", 0, 1}, {"creditor", 0, 1}};
  EXPECT_EQ(FindTopic(e, "creditor"), 1);
  EXPECT_EQ(FindTopic(e, "CREDITOR"), 1);
  EXPECT_EQ(FindTopic(e, "Trailing"), 0);
  EXPECT_EQ(FindTopic(e, "trailing "), 2);
  EXPECT_EQ(FindTopic(e, ""), 0);
}

// The engine on a real file.
class HelpLoadTest : public ::testing::Test {
 protected:
  // Writes the text to a fresh file, indexes it through a temporary stream and gives the engine a
  // stream of its own, which stays open for LoadTopic. Binary mode keeps the offsets in the index
  // equal to byte positions in the file.
  void open(const std::string& text) {
    path = testing::FreshDir("help") / "T.HLP";
    testing::WriteFile(path, text);
    std::ifstream in(path, std::ios::binary);
    ASSERT_EQ(ReadTopicIndex(in, e.TopicIndex), IndexResult::kOk);
    e.HelpFileNumber = std::make_unique<std::ifstream>(path, std::ios::binary);
  }
  fs::path path;
  HelpEngine e;
};

TEST_F(HelpLoadTest, TopicLoadsItsLinesWithTabsExpandedAndControlBytesKept) {
  // The explicit length of 6 keeps the NUL and the bytes after it in the string.
  open(HelpText(Joined(
      {Topic("A", {"a\tb", "a\t\tb", std::string("\x01\x00\x1b[2J", 6)}), Topic("B", {"x"})})));
  ASSERT_TRUE(LoadTopic(e, 1));
  EXPECT_EQ(e.TopicLines,
            (std::vector<std::string>{"a  b", "a      b", std::string("\x01\x00\x1b[2J", 6)}));
  // Measured after the tabs are expanded: the second line has 4 bytes in the file but 8 characters
  // on screen.
  EXPECT_EQ(e.LongestLine, 8);
  ASSERT_TRUE(LoadTopic(e, 2));
  EXPECT_EQ(e.TopicLines, std::vector<std::string>{"x"});
}

TEST_F(HelpLoadTest, ZeroLineTopicAndAFileCutShortSinceRegistrationFailToLoad) {
  open(HelpText(Joined({Topic("Empty"), Topic("Long", {"1", "2", "3"})})));
  EXPECT_FALSE(LoadTopic(e, 1));
  // Topic numbers run from 1; here 0 is the empty preamble and 3 lies past the last entry.
  EXPECT_FALSE(LoadTopic(e, 0));
  EXPECT_FALSE(LoadTopic(e, 3));
  ASSERT_TRUE(LoadTopic(e, 2));
  // The file shrinks while it is open: the topic's lines are no longer there.
  fs::resize_file(path, static_cast<std::uintmax_t>(e.TopicIndex[2].start) + 3);
  // Three bytes are left of the topic, "1" and its CR LF, while the index still promises three
  // lines.
  EXPECT_FALSE(LoadTopic(e, 2));
  EXPECT_EQ(e.TopicLines, (std::vector<std::string>{"1", "2", "3"}));  // the last good topic stays
}

TEST(HelpHistoryTest, TwentyNamesAreKeptTheOldestDropsOut) {
  HelpEngine e;
  for (int i = 1; i <= 21; ++i) AddToHistory(e, "T" + std::to_string(i));
  ASSERT_EQ(e.TopicHistory.size(), 20u);
  EXPECT_EQ(e.TopicHistory.front(), "T2");
  EXPECT_EQ(e.TopicHistory.back(), "T21");
}

TEST(HelpLocationTest, BareNameIsLookedForInTheCurrentFolderThenBesideTheProgram) {
  // The folders are, in order, the current one, the program's and the data folder. The program's
  // folder yields two candidates: the file beside it, and share/quorvex next to bin, here
  // /opt/q/share/quorvex.
  HelpLocations at{"/home/u/book", "/opt/q/bin", "/usr/share/quorvex"};
  EXPECT_EQ(HelpFileCandidates("QUORVEX.HLP", at),
            (std::vector<fs::path>{"/home/u/book/QUORVEX.HLP", "/opt/q/bin/QUORVEX.HLP",
                                   "/opt/q/share/quorvex/QUORVEX.HLP",
                                   "/usr/share/quorvex/QUORVEX.HLP"}));
  // An empty program or data folder adds no candidate.
  EXPECT_EQ(HelpFileCandidates("QUORVEX.HLP", {"/home/u/book", "", ""}),
            std::vector<fs::path>{"/home/u/book/QUORVEX.HLP"});
  // A name that already contains a folder is taken as it is and not searched for.
  EXPECT_EQ(HelpFileCandidates("data/X.HLP", at), std::vector<fs::path>{"data/X.HLP"});
  // The root already ends in "/": no second one.
  EXPECT_EQ(HelpFileFullPath("QUORVEX.HLP", {"/", "", ""}), "/QUORVEX.HLP");
  EXPECT_EQ(HelpFileFullPath("QUORVEX.HLP", {"/home/u/", "", ""}), "/home/u/QUORVEX.HLP");
  // A relative current folder (the program passes ".") is named as the absolute one.
  const fs::path here = fs::current_path() / "QUORVEX.HLP";
  EXPECT_EQ(HelpFileFullPath("QUORVEX.HLP", {".", "", ""}), here.string());
  EXPECT_EQ(HelpFileCandidates("QUORVEX.HLP", {".", "", ""}), std::vector<fs::path>{here});
}

TEST(HelpLocationTest, InstalledProgramLooksBesideItsOwnExecutable) {
  const HelpLocations at = InstalledHelpLocations();
  // On Linux this link leads to the running executable, here the test program itself, so the check
  // holds wherever it was built.
  EXPECT_EQ(at.exeDir, fs::read_symlink("/proc/self/exe").parent_path());
  EXPECT_TRUE(at.currentDir.empty());
  EXPECT_FALSE(at.dataDir.empty());
}

}  // namespace
}  // namespace quorvex
