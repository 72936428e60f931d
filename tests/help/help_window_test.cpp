/*
 * Runs the help viewer without a terminal and checks registration, topics, history, scrolling,
 * links, options and closing. A test writes a help file, queues steps on a HelpSession and calls
 * run(); nothing queued happens before that, so values from the middle of a script are caught by
 * queued lambdas. Window and engine state outlasts run(), which lets a test run once to lay the
 * window out, read screen rectangles and then queue clicks at those places. Lines and columns of
 * the viewer count from 1, while screen rows and string offsets count from 0.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "help/help_hooks.h"
#include "help/help_session.h"
#include "help/help_viewer.h"
#include "platform/screen/contrast.h"

namespace quorvex {
namespace {

using testing::HelpSession;
using testing::Joined;
using testing::Link;
using testing::Says;
using testing::Topic;

// The text without any blank: a long message wraps in its box wherever it must.
std::string NoBlanks(std::string text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

// Topics A to Z, each of one line naming itself.
std::vector<std::string> LetterTopics(int count = 26) {
  std::vector<std::vector<std::string>> topics;
  for (int i = 0; i < count; ++i) {
    // The name is one character counted up from 'A', so a count above 26 would run past Z.
    const std::string name(1, static_cast<char>('A' + i));
    topics.push_back(Topic(name, {"This is " + name}));
  }
  return Joined(topics);
}

std::vector<std::string> Numbered(int count, const std::string& prefix = "line ") {
  std::vector<std::string> lines;
  // Counting from 1 makes the number in the text equal the viewer's line number, so a scroll test
  // can compare the top row's text with TopLine directly.
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

// ---- Registration -------------------------------------------------------------

TEST(HelpRegisterTest, GoodFileRegistersLoadsTheWindowHiddenAndRemembersItsFullPath) {
  HelpSession s;
  s.write(Joined({Topic("Contents", {"text"})}));
  s.reg().run();
  EXPECT_TRUE(s.registered);
  EXPECT_TRUE(s.boxes.empty());
  EXPECT_TRUE(s.e().registered());
  EXPECT_EQ(s.e().HelpFilePath, (s.dir() / "QUORVEX.HLP").string());
  EXPECT_TRUE(s.m().form.loaded());
  EXPECT_FALSE(s.m().form.visible);
  EXPECT_TRUE(s.m().cmdButtonBar[kContentsButton].enabled);
  EXPECT_TRUE(s.m().cmdButtonBar[kSearchButton].enabled);
  // Back needs two topics in the history, and registering shows none.
  EXPECT_FALSE(s.m().cmdButtonBar[kBackButton].enabled);
}

TEST(HelpRegisterTest, FailuresSayWhyAndLeaveNothingRegistered) {
  struct Case {
    const char* what;
    std::string text;  // the file's bytes; nullptr-like "-" for no file
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no file", "-", "Help file @/QUORVEX.HLP not found."},
      {"empty file", "", "QUORVEX.HLP is not a valid Help file."},
      {"no marker", "Some text\r\nMore\r\n", "QUORVEX.HLP is not a valid Help file."},
      {"marker on the last line", ".TOPIC:\r\nA\r\ntext\r\n.TOPIC:\r\n",
       "QUORVEX.HLP is not a valid Help file."},
  };
  for (const Case& c : cases) {
    HelpSession s;
    // "-" leaves the file out, while "" writes one of zero bytes. The two must stay apart because
    // they lead to different messages, not found and not valid.
    if (c.text != "-") testing::WriteFile(s.dir() / "QUORVEX.HLP", c.text);
    s.reg().box().run();
    std::string message = c.message;
    // The test folder is known only once the session exists, so the table holds '@' in its place
    // and the path is put in here.
    if (auto at = message.find('@'); at != std::string::npos)
      message.replace(at, 1, s.dir().string());
    ASSERT_EQ(s.boxes.size(), 1u) << c.what;
    EXPECT_TRUE(Says(NoBlanks(s.boxes[0]), NoBlanks(message))) << c.what;
    // Searched in the raw text, since NoBlanks would strip the blanks that set the title off.
    EXPECT_TRUE(Says(s.boxes[0], " Help ")) << c.what;  // the title
    EXPECT_FALSE(s.registered) << c.what;
    EXPECT_FALSE(s.e().registered()) << c.what;
    EXPECT_TRUE(s.e().HelpFilePath.empty()) << c.what;
  }
}

TEST(HelpRegisterTest, AFolderNamedLikeTheFileIsPassedOverForTheProgramsOwnFolder) {
  HelpSession s;
  // The current folder holds the wanted name, but as a directory. A lookup that tested only
  // whether the name exists would stop here and never reach the real file in exeDir.
  std::filesystem::create_directory(s.dir() / "QUORVEX.HLP");
  const auto installed = s.dir() / "bin";
  std::filesystem::create_directory(installed);
  testing::WriteFile(installed / "QUORVEX.HLP", testing::HelpText(Topic("Contents", {"x"})));
  s.e().locations.exeDir = installed;
  s.reg().run();
  EXPECT_TRUE(s.registered);
  EXPECT_EQ(s.e().HelpFilePath, (installed / "QUORVEX.HLP").string());
}

TEST(HelpRegisterTest, LargeFileWithOverlongLinesAndControlBytesRegistersAndShows) {
  HelpSession s;
  std::vector<std::vector<std::string>> topics;
  // The explicit length of 5 keeps the zero byte at the front of the prefix; built from the plain
  // literal, the string would end there and be empty. Each of the 50 lines thus begins with a zero
  // byte and an escape sequence.
  for (int i = 1; i <= 2000; ++i)
    topics.push_back(
        Topic("Topic " + std::to_string(i), Numbered(50, std::string("\x00\x1b[2J", 5))));
  topics.push_back(Topic("Huge", {std::string(200000, 'x') + "END", "after"}));
  s.write(Joined(topics));
  // The topic is asked for in lower case though the file writes "Topic 2000", so the lookup must
  // ignore case.
  s.reg().show("topic 2000").key(key::kEnd, shift::kCtrl).show("Huge").key(key::kEnd).run();
  EXPECT_TRUE(s.registered);
  // The loop and "Huge" make 2001 topics, and the index holds one entry more than that.
  EXPECT_EQ(s.e().TopicIndex.size(), 2002u);
  EXPECT_EQ(s.caption(), "Help: Huge");
  // The line was cut where the engine stops keeping it; the rest scrolls as any line.
  EXPECT_EQ(s.e().LongestLine, static_cast<int>(kMaxHelpLine));
  // With 64 columns in view, the last column of the longest line sits at the right edge when the
  // view starts 63 columns before it.
  EXPECT_EQ(s.m().LeftColumn, static_cast<int>(kMaxHelpLine) - 64 + 1);
  EXPECT_EQ(s.textRow(1), std::string(64, ' '));  // "after" lies left of the view
}

// ---- Showing topics and their messages ----------------------------------------

TEST(HelpShowTopicTest, TopicIsDrawnInTheTextAreaUnderItsNameWithControlBytesAsGlyphs) {
  HelpSession s;
  // The second line starts with a tab, which is expected to take three columns on the screen, and
  // the third holds a control byte that must come out as one glyph.
  s.write(Joined({Topic("Creditor", {"Who lends the money.", "\tIndented", "bell \x07 here"})}));
  s.reg().show("creditor").run();
  EXPECT_TRUE(s.m().form.visible);
  EXPECT_EQ(s.caption(), "Help: creditor");                             // as asked for
  EXPECT_EQ(s.e().TopicHistory, std::vector<std::string>{"Creditor"});  // as the file writes it
  EXPECT_EQ(s.textRow(0).substr(0, 20), "Who lends the money.");
  EXPECT_EQ(s.textRow(1).substr(0, 11), "   Indented");
  // The bullet fills one column but three bytes in UTF-8, so 11 columns of text are 5 + 3 + 5 = 13
  // bytes here.
  EXPECT_EQ(s.textRow(2).substr(0, 13), "bell \xE2\x80\xA2 here");  // 7 is the bullet
  EXPECT_EQ(s.textRow(3), std::string(64, ' '));
  EXPECT_TRUE(s.m().pctBackground->hasFocus());
}

TEST(HelpShowTopicTest, EachFailureHasItsMessage) {
  HelpSession s;
  s.write(Joined({Topic("Empty"), Topic("A", {"a"})}));
  s.show("A").box();  // nothing registered yet
  s.reg();
  s.show("").box();
  s.show("Nope").box();
  // This step has to come last: its failure also closes the help file, and the two cases before it
  // need the file registered to get their own messages.
  s.show("Empty").box();  // no lines to load
  s.run();
  ASSERT_EQ(s.boxes.size(), 4u);
  EXPECT_TRUE(
      Says(s.boxes[0], "You must call the HelpRegister procedure before calling HelpShowTopic."));
  EXPECT_TRUE(Says(s.boxes[1], "A Help topic must be supplied"));
  EXPECT_TRUE(Says(s.boxes[2], "Help topic 'Nope' not found."));
  EXPECT_TRUE(Says(s.boxes[3], "Insufficient memory to display Help."));
  // The failed load closed the viewer.
  EXPECT_FALSE(s.e().registered());
  EXPECT_FALSE(s.m().form.loaded());
}

TEST(HelpHistoryWindowTest, HistoryKeepsTwentyAndEnablesBackAtTwoAndHistoryAtThree) {
  HelpSession s;
  s.write(LetterTopics());
  s.reg().show("A");
  // Each flag starts as the opposite of what is expected, so a queued step that never ran would
  // fail the test instead of passing unnoticed.
  bool back1 = true, hist1 = true, back2 = false, hist2 = true, hist3 = false;
  s.then([&] {
    back1 = s.m().cmdButtonBar[kBackButton].enabled;
    hist1 = s.m().cmdButtonBar[kHistoryButton].enabled;
  });
  // Showing the same topic again adds a second entry, so A and A already count as two and enable
  // Back, while History still waits for a third.
  s.show("A").then([&] {
    back2 = s.m().cmdButtonBar[kBackButton].enabled;
    hist2 = s.m().cmdButtonBar[kHistoryButton].enabled;
  });
  s.show("B").then([&] { hist3 = s.m().cmdButtonBar[kHistoryButton].enabled; });
  // Eighteen more topics, C to T, follow A, A and B, which makes 21 and pushes one entry out of
  // the 20 kept.
  for (int i = 0; i < 18; ++i) s.show(std::string(1, static_cast<char>('C' + i)));
  s.run();
  EXPECT_FALSE(back1);
  EXPECT_FALSE(hist1);
  EXPECT_TRUE(back2);
  EXPECT_FALSE(hist2);
  EXPECT_TRUE(hist3);
  // 21 shown: the first A dropped out, the second A is the oldest now.
  ASSERT_EQ(s.e().TopicHistory.size(), 20u);
  EXPECT_EQ(s.e().TopicHistory[0], "A");
  EXPECT_EQ(s.e().TopicHistory[1], "B");
  EXPECT_EQ(s.e().TopicHistory.back(), "T");
}

TEST(HelpHistoryWindowTest, BackFromABCShowsBAndDropsC) {
  HelpSession s;
  s.write(LetterTopics());
  s.reg().show("A").show("B").show("C").type("b").run();
  EXPECT_EQ(s.caption(), "Help: B");
  // Going back removes C and does not add B a second time. Two entries are left, one short of what
  // the History button needs.
  EXPECT_EQ(s.e().TopicHistory, (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(s.m().cmdButtonBar[kHistoryButton].enabled);
}

// ---- Scrolling -------------------------------------------------------------------

TEST(HelpScrollTest, PageDownOnThirtyLinesInFourteenRowsStopsAtSeventeen) {
  HelpSession s;
  s.write(Joined({Topic("Long", Numbered(30))}));
  std::vector<int> tops;
  auto top = [&] { tops.push_back(s.m().TopLine); };
  s.reg().show("Long").then(top);
  s.key(key::kPageDown).then(top).key(key::kPageDown).then(top).key(key::kPageDown).then(top);
  s.key(key::kUp).then(top).key(key::kHome, shift::kCtrl).then(top);
  s.key(key::kEnd, shift::kCtrl).then(top);
  std::string row0;
  s.then([&] { row0 = s.textRow(0); });
  s.run();
  EXPECT_EQ(s.m().vscHelp->max, 17);
  EXPECT_EQ(tops, (std::vector<int>{1, 15, 17, 17, 16, 1, 17}));
  // A page is 14 lines, so the first Page Down goes from 1 to 15. The second would reach 29 and is
  // held at 17, and the third changes nothing. Up then gives 16, Ctrl+Home 1 and Ctrl+End 17.
  EXPECT_EQ(row0.substr(0, 7), "line 17");
}

TEST(HelpScrollTest, NarrowTopicDoesNotScrollSidewaysAWideOneDoes) {
  HelpSession s;
  const std::string wide = std::string(70, '.') + "END";
  s.write(Joined({Topic("Narrow", {"short"}), Topic("Wide", {wide})}));
  std::vector<int> lefts;
  auto left = [&] { lefts.push_back(s.m().LeftColumn); };
  s.reg().show("Narrow").key(key::kRight).then(left).key(key::kEnd).then(left);
  s.show("Wide").key(key::kRight).then(left).key(key::kEnd).then(left);
  std::string row0;
  s.then([&] { row0 = s.textRow(0); });
  s.key(key::kHome).then(left).run();
  // "short" fits into 64 columns, so Right and End leave the view at 1. In the wide topic Right
  // moves one column to 2, End goes to 73 - 64 + 1 = 10, and Home returns to 1.
  EXPECT_EQ(lefts, (std::vector<int>{1, 1, 2, 10, 1}));
  // END fills columns 71 to 73; with column 10 at the left edge it begins at offset 71 - 10 = 61.
  EXPECT_EQ(row0.substr(61), "END");  // 73 characters, 64 shown from column 10
}

TEST(HelpScrollTest, ScrollBarsOnTheBorderScrollWithTheMouseAndGiveTheFocusBack) {
  HelpSession s;
  // The lines are 72 or 73 characters wide and there are 30 of them, so the text is larger than
  // the 64 by 14 view in both directions and both bars have somewhere to go.
  s.write(Joined({Topic("Long", Numbered(30, std::string(70, '-') + " "))}));
  // This first run shows the window; the rectangles below are needed to aim the clicks that the
  // second run carries out.
  s.reg().show("Long").run();
  const Rect v = s.m().vscHelp->screenRect();
  const Rect h = s.m().hscHelp->screenRect();
  const Rect f = s.m().form.screenRect();
  EXPECT_EQ(v.col, f.col + f.width - 1);  // on the right border, beside the text
  EXPECT_EQ(v.row, s.m().pctBackground->screenRect().row);
  EXPECT_EQ(v.height, 14);
  EXPECT_EQ(h.row, f.row + f.height - 1);  // on the bottom border
  s.click(v.col, v.row + v.height - 1);    // the down arrow, twice
  s.backend().advance(std::chrono::milliseconds(600));
  s.click(v.col, v.row + v.height - 1);
  s.click(h.col + h.width - 1, h.row);  // the right arrow
  s.run();
  // Two clicks on the down arrow move one line each, from 1 to 3; the single click on the right
  // arrow moves one column, from 1 to 2.
  EXPECT_EQ(s.m().TopLine, 3);
  EXPECT_EQ(s.m().LeftColumn, 2);
  EXPECT_TRUE(s.m().pctBackground->hasFocus());
}

TEST(HelpScrollTest, TheWheelOverTheTextScrollsThreeLinesANotchWithinTheLimits) {
  HelpSession s;
  s.write(Joined({Topic("Long", Numbered(30))}));
  s.reg().show("Long").run();
  const Rect r = s.m().pctBackground->screenRect();
  std::vector<int> tops;
  auto top = [&] { tops.push_back(s.m().TopLine); };
  s.backend().mouse(MouseAction::kWheelDown, r.col + 10, r.row + 5);
  s.then(top);
  for (int i = 0; i < 6; ++i) s.backend().mouse(MouseAction::kWheelDown, r.col + 10, r.row + 5);
  s.then(top);
  s.backend().mouse(MouseAction::kWheelUp, r.col + 10, r.row + 5);
  s.then(top);
  std::string row0;
  s.then([&] { row0 = s.textRow(0); });
  s.run();
  // One notch goes from 1 to 4. Six more would reach 22 and stop at the limit of 17 for 30 lines
  // in 14 rows. One notch up then gives 14.
  EXPECT_EQ(tops, (std::vector<int>{4, 17, 14}));
  EXPECT_EQ(row0.substr(0, 8), "line 14 ");
}

// ---- Links --------------------------------------------------------------------------

// Three links: two on line 2, one on line 40 (out of view).
std::vector<std::string> LinkedTopics() {
  std::vector<std::string> text = {"Intro", "See " + Link("B") + " and " + Link("C") + "."};
  for (int i = 3; i < 40; ++i) text.push_back("filler " + std::to_string(i));
  text.push_back("Last " + Link("D"));
  // "Plain" has nothing to select, "One" makes Tab wrap onto the same link, and "Broken" follows a
  // good link with a start mark that is never closed.
  return Joined({Topic("A", text), Topic("B", {"bee"}), Topic("C", {"sea"}), Topic("D", {"dee"}),
                 Topic("Plain", {"no links"}), Topic("One", {"only " + Link("B")}),
                 Topic("Broken", {Link("B"), "x \x11open"})});
}

TEST(HelpLinkTest, TabWalksTheLinksWrapsAndBringsEachIntoView) {
  HelpSession s;
  s.write(LinkedTopics());
  std::vector<std::string> seen;
  auto note = [&] {
    // Name, line and column go into one string with the top line, so a single comparison covers
    // both the selection and the scrolling it caused. The column is that of the first character
    // after the start mark: in "See <B>" the mark is in column 5 and B in 6.
    seen.push_back(s.m().LinkText + "@" + std::to_string(s.m().LinkLine) + "," +
                   std::to_string(s.m().LinkColumn) + " top " + std::to_string(s.m().TopLine));
  };
  s.reg().show("A");
  for (int i = 0; i < 4; ++i) s.key(key::kTab).then(note);
  s.key(key::kTab, shift::kShift).then(note);
  s.run();
  EXPECT_EQ(seen, (std::vector<std::string>{"B@2,6 top 1", "C@2,14 top 1", "D@40,7 top 27",
                                            "B@2,6 top 2", "D@40,7 top 27"}));
}

TEST(HelpLinkTest, SelectedLinkIsDrawnInTheHighlightColour) {
  HelpSession s;
  s.write(LinkedTopics());
  s.reg().show("A").key(key::kTab).run();
  const Rect r = s.m().pctBackground->screenRect();
  EXPECT_EQ(s.backend().cellAt(r.col + 5, r.row + 1).fg, s.e().HighlightColor);  // "B"
  // The start mark in front of B and the unselected link C on the same line both keep the ordinary
  // text colour; the highlight covers the name alone.
  EXPECT_EQ(s.backend().cellAt(r.col + 4, r.row + 1).fg, s.m().pctBackground->foreColor);
  EXPECT_EQ(s.backend().cellAt(r.col + 13, r.row + 1).fg, s.m().pctBackground->foreColor);
  EXPECT_EQ(s.e().HighlightColor, s.tk().colorSetting(0));
}

// The selected link can be read in both colour sets the program uses: the
// start-up's black on cyan (whose highlight, bright cyan, cannot: there the
// link is cyan on black) and, after any close, the design's black on white
// with the highlight, blue.
TEST(HelpLinkTest, TheSelectedLinkIsReadableInEveryColourSet) {
  struct Set {
    const char* what;
    bool programOptions;
    std::uint8_t fg, bg;  // the selected link's
  };
  for (const Set& set : {Set{"the start-up's options", true, kCyan, kBlack},
                         Set{"the design colours", false, kBlue, kWhite}}) {
    HelpSession s;
    s.write(LinkedTopics());
    s.reg();
    // Queued after reg() because options are refused while no file is registered. The first two
    // values are the text area's background and text colour, the sixth the highlight.
    if (set.programOptions) s.then([&] { HelpSetOptions(s.h(), 3, 0, 7, 0, 7, 11, 3); });
    s.show("A").key(key::kTab).run();
    const Rect r = s.m().pctBackground->screenRect();
    const Cell link = s.backend().cellAt(r.col + 5, r.row + 1);  // "B"
    const Cell text = s.backend().cellAt(r.col + 4, r.row + 1);
    EXPECT_EQ(link.ch, 'B') << set.what;
    EXPECT_EQ(link.fg, set.fg) << set.what;
    EXPECT_EQ(link.bg, set.bg) << set.what;
    EXPECT_TRUE(Readable(link.fg, link.bg)) << set.what;
    EXPECT_TRUE(Readable(text.fg, text.bg)) << set.what;
    // Readable colours are not enough: a link drawn just like the text beside it would pass the
    // checks above and still not show as selected.
    EXPECT_NE(std::pair(link.fg, link.bg), std::pair(text.fg, text.bg))
        << set.what << ": the selection stands apart from the text";
  }
}

TEST(HelpLinkTest, NoLinksOneLinkShiftTabFirstAndEnterFollows) {
  HelpSession s;
  s.write(LinkedTopics());
  std::vector<std::string> texts;
  auto note = [&] { texts.push_back(s.m().LinkText); };
  s.reg().show("Plain").key(key::kTab).then(note).enter().then(note);
  s.show("A").key(key::kTab, shift::kShift).then(note);
  s.show("One").key(key::kTab).key(key::kTab).then(note).enter();
  s.run();
  // Without a link Tab selects nothing and Enter does nothing. Shift+Tab with no selection starts
  // from the end, at D. With one link the second Tab comes round to B again, and Enter then opens
  // it.
  EXPECT_EQ(texts, (std::vector<std::string>{"", "", "D", "B"}));
  EXPECT_EQ(s.caption(), "Help: B");
  EXPECT_EQ(s.e().TopicHistory.back(), "B");
}

TEST(HelpLinkTest, LinkWithoutEndMarkerSaysSoAndKeepsTheSelection) {
  HelpSession s;
  s.write(LinkedTopics());
  std::string kept;
  // The first Tab selects B and the second runs into the open mark. The Enter that box() sends
  // goes to the message box, so it does not follow B, and B must still be selected afterwards.
  s.reg().show("Broken").key(key::kTab).key(key::kTab).box().then([&] { kept = s.m().LinkText; });
  s.run();
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_TRUE(Says(s.boxes[0], "No topic end marker found."));
  EXPECT_EQ(kept, "B");
  EXPECT_EQ(s.m().LinkLine, 1);
}

TEST(HelpLinkTest, ClickOnALinkFollowsItAndBetweenLinksForgetsTheSelection) {
  HelpSession s;
  s.write(LinkedTopics());
  std::string afterBetween;
  s.reg().show("A").run();
  const Rect r = s.m().pctBackground->screenRect();
  // "See <B> and <C>.": column 8 is "a", between the links.
  s.key(key::kTab).click(r.col + 8, r.row + 1);
  s.then([&] { afterBetween = s.m().LinkText; });
  s.enter();                       // nothing selected now: stays on A
  s.click(r.col + 14, r.row + 1);  // the end character of <C>
  s.run();
  EXPECT_EQ(afterBetween, "");
  EXPECT_EQ(s.caption(), "Help: C");
  // B is missing here, which shows that the Enter after the click between the links opened
  // nothing, although Tab had selected B before.
  EXPECT_EQ(s.e().TopicHistory, (std::vector<std::string>{"A", "C"}));
}

TEST(HelpLinkTest, LinkUnderAClick) {
  const std::string line = "x" + Link("Ab") + "y" + Link("C") + "z";
  // x < A b > y < C > z
  // 1 2 3 4 5 6 7 8 9 10
  struct Case {
    int col;
    std::optional<std::string> link;
  };
  // Both marks belong to their link, so columns 2 and 5 give "Ab" as well as the letters between
  // them. Column 11 lies one past the end of the line and must give no link instead of reading
  // beyond it.
  for (const Case& c :
       {Case{1, std::nullopt}, Case{2, "Ab"}, Case{3, "Ab"}, Case{5, "Ab"}, Case{6, std::nullopt},
        Case{7, "C"}, Case{9, "C"}, Case{10, std::nullopt}, Case{11, std::nullopt}})
    EXPECT_EQ(LinkAt(line, c.col), c.link) << c.col;
}

// ---- Options, resizing, closing -----------------------------------------------

TEST(HelpOptionsTest, FlagsHideButtonsAndCloseTheShownOnesUp) {
  HelpSession s;
  s.write(LetterTopics());
  // The 3 sets the two closing options checked below, and 32 hides the Back button.
  s.reg().then([&] { HelpSetOptions(s.h(), 3, 0, 7, 0, 7, 11, 3 + 32); }).run();
  HelpMain& m = s.m();
  EXPECT_TRUE(m.cmdButtonBar[kContentsButton].visible);
  EXPECT_EQ(m.cmdButtonBar[kSearchButton].left, 13);
  EXPECT_FALSE(m.cmdButtonBar[kBackButton].visible);
  // Shown buttons start 13 columns apart, so with Back hidden History takes the third place at 26
  // and Copy the next at 39.
  EXPECT_EQ(m.cmdButtonBar[kHistoryButton].left, 26);
  EXPECT_EQ(m.cmdButtonBar[kCopyButton].left, 39);
  EXPECT_TRUE(s.e().EscClosesHelp);
  EXPECT_TRUE(s.e().CloseUnloadsHelp);
  EXPECT_EQ(s.e().ButtonBarHeight, 3);
  EXPECT_EQ(m.pctBackground->backColor, 3);
  EXPECT_EQ(s.e().HighlightColor, 11);
}

TEST(HelpOptionsTest, ColoursOutsideTheRangeAreIgnoredAndAllButtonsHiddenLeaveNoBar) {
  HelpSession s;
  s.write(LetterTopics());
  // The colours lie on either side of the range 0 to 15, so each one must leave the present
  // setting alone. The flags are still applied although the colours with them are refused.
  s.reg().then([&] { HelpSetOptions(s.h(), 16, -1, 99, -5, 16, -1, 8 + 16 + 32 + 64 + 128); });
  s.show("A").then([&] {
    s.m().form.windowState = ui::WindowState::kMaximized;  // a resize applies the bar height
  });
  s.run();
  EXPECT_EQ(s.m().pctBackground->backColor, kWhite);
  EXPECT_EQ(s.m().pctBackground->foreColor, kBlack);
  EXPECT_EQ(s.m().form.backColor, kWhite);
  EXPECT_EQ(s.e().DialogBackColor, 7);
  EXPECT_EQ(s.e().HighlightColor, s.tk().colorSetting(0));
  EXPECT_EQ(s.e().ButtonBarHeight, 0);
  EXPECT_EQ(s.m().pctBackground->top, 0);
  // With a bar height of 0 the text area takes the whole inside of the maximized window, which is
  // the 80 by 25 screen less one border cell on each side.
  EXPECT_EQ(s.m().pctBackground->height, 25 - 2);
  EXPECT_EQ(s.m().pctBackground->width, 80 - 2);
}

TEST(HelpOptionsTest, OptionsBeforeRegistrationAreRefused) {
  HelpSession s;
  s.then([&] { HelpSetOptions(s.h(), 3, 0, 7, 0, 7, 11, 3); }).box().run();
  ASSERT_EQ(s.boxes.size(), 1u);
  // The text wraps in the box.
  EXPECT_TRUE(
      Says(NoBlanks(s.boxes[0]), NoBlanks("You must call the HelpRegister procedure before "
                                          "calling HelpSetOptions.  Proposed settings ignored.")));
}

TEST(HelpCloseTest, EscUnloadsWithTheProgramsOptionsAndTheNextTopicRegistersAfresh) {
  HelpSession s;
  s.write(LetterTopics());
  bool closedFile = false, unloaded = false;
  s.reg().then([&] { HelpSetOptions(s.h(), 3, 0, 7, 0, 7, 11, 3); });
  s.show("A").show("B").esc().then([&] {
    closedFile = !s.e().registered();
    unloaded = !s.m().form.loaded();
  });
  // There is no reg() step here: after a close, asking for a topic opens the file again by itself.
  // This differs from a session that never registered, where the same call answers with a message.
  s.show("C").run();
  EXPECT_TRUE(closedFile);
  EXPECT_TRUE(unloaded);
  // Registered again: a fresh history, and the window in its design colours.
  EXPECT_EQ(s.caption(), "Help: C");
  EXPECT_EQ(s.e().TopicHistory, std::vector<std::string>{"C"});
  EXPECT_EQ(s.m().pctBackground->backColor, kWhite);
}

TEST(HelpCloseTest, WithoutTheFlagsEscDoesNothingAndTheCloseBoxOnlyHides) {
  HelpSession s;
  s.write(LetterTopics());
  bool shownAfterEsc = false;
  s.reg().show("A").show("B").esc().then([&] { shownAfterEsc = s.m().form.visible; }).run();
  const Rect r = s.m().form.screenRect();
  // No options were set, so closing only hides the window. The form stays loaded, the file stays
  // registered and the history is kept.
  s.click(r.col + 2, r.row).run();  // the close box
  EXPECT_TRUE(shownAfterEsc);
  EXPECT_FALSE(s.m().form.visible);
  EXPECT_TRUE(s.m().form.loaded());
  EXPECT_TRUE(s.e().registered());
  EXPECT_EQ(s.e().TopicHistory, (std::vector<std::string>{"A", "B"}));
}

TEST(HelpCloseTest, HelpCloseUnloadsTheWindowAndClosesTheFile) {
  HelpSession s;
  s.write(LetterTopics());
  s.reg().show("A").then([&] { HelpClose(s.h()); }).run();
  // The flag is still set once the close is over, so code that reads it later sees true.
  EXPECT_TRUE(s.e().HelpClosing);
  EXPECT_FALSE(s.m().form.loaded());
  EXPECT_FALSE(s.e().registered());
}

TEST(HelpWindowTest, MinimizedWindowIsRestoredByTheNextTopicAndButtonsKeepNoFocus) {
  HelpSession s;
  s.write(LetterTopics());
  s.reg().show("A").then([&] { s.m().form.windowState = ui::WindowState::kMinimized; });
  s.show("B").run();
  const Rect r = s.m().cmdButtonBar[kContentsButton].screenRect();
  // The letter topics include none called "Contents", so the button ends in a message box. After
  // the click and the box the focus must be back on the text area, where the scrolling and link
  // keys work.
  s.click(r.col + 3, r.row + 1).box();  // Contents: no such topic here
  s.run();
  EXPECT_EQ(s.m().form.windowState, ui::WindowState::kNormal);
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_TRUE(Says(s.boxes[0], "Help topic 'Contents' not found."));
  EXPECT_TRUE(s.m().pctBackground->hasFocus());
}

}  // namespace
}  // namespace quorvex

namespace quorvex {
namespace {

// The shipped help file through the real engine: every topic the program asks
// for opens, and each link in it, followed with Tab and Enter, opens a topic.
TEST(ShippedHelpTest, EveryTopicTheProgramAsksForOpensAndItsLinksLead) {
  HelpSession s;
  s.reg(QUORVEX_SHIPPED_HELP).run();
  ASSERT_TRUE(s.registered);
  int followed = 0;
  for (std::string_view topic : kTopicsAskedFor) {
    s.show(std::string(topic)).run();
    EXPECT_EQ(s.caption(), "Help: " + std::string(topic));
    EXPECT_TRUE(s.boxes.empty()) << topic;
    // A copy is needed, because following a link loads another topic and replaces the engine's
    // lines.
    const std::vector<std::string> lines = s.e().TopicLines;
    int links = 0;
    for (const std::string& l : lines)
      for (char c : l) links += c == kLinkStart;
    for (int i = 0; i < links; ++i) {
      // The previous round ended on the linked topic, so the starting topic is shown again. Link i
      // is then i + 1 Tabs away: the third link, i = 2, takes three.
      s.show(std::string(topic));
      for (int k = 0; k <= i; ++k) s.key(key::kTab);
      std::string target;
      // The name is taken before Enter, since the topic that opens replaces the selection. The
      // step writes through a reference, so run() must finish before target goes out of scope.
      s.then([&] { target = s.m().LinkText; }).enter().run();
      EXPECT_EQ(s.caption(), "Help: " + target) << topic << " link " << i;
      EXPECT_TRUE(s.boxes.empty()) << topic << " link " << i;
      ++followed;
    }
  }
  // Without this the test would also pass on a help file in which no link was found.
  EXPECT_GT(followed, 0);
}

}  // namespace
}  // namespace quorvex
