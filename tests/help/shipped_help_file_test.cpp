// The help file the program ships, data/QUORVEX.HLP, read byte for byte with a
// reader of its own: a fault in the help engine must not hide a fault in the
// text, nor the other way round. The checks are what a user would meet: a
// topic the program asks for that is missing, a link that leads nowhere, a
// line cut off by the window's edge, a topic out of reach of "Contents".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#ifndef QUORVEX_SHIPPED_HELP
#error "QUORVEX_SHIPPED_HELP must name the shipped help file"
#endif

namespace {

constexpr char kLinkStart = 17;
constexpr char kLinkEnd = 16;

// The help window's text area at the size it opens with: the window is 66
// columns wide with its sizable border, and the text area fills the inside.
constexpr std::size_t kTextWidth = 64;
// The Search list of topic names: 37 columns with its border.
constexpr std::size_t kSearchListWidth = 35;

// Every topic the program asks for by name: the Help menu, the F1 help of the
// main form's fields, of the monthly collection calculator, of its table
// options and of the payoff planner.
const std::vector<std::string> kTopicsAskedFor = {
    "Contents",
    "Navigational Keys",
    "Using Help",
    "Creditor",
    "Debtor",
    "Notes",
    "Date",
    "Receipt",
    "Receipt Method",
    "Beginning Balance",
    "Interest Rate",
    "Starting Date",
    "Principal",
    "Term In Years",
    "Table Values - Principal",
    "Table Values - Rate",
    "Payoff Plan",
};

// The topics "Contents" must lead to in one step: one for each part of the
// program a new user has to find.
const std::vector<std::string> kMainTopics = {
    "What Quorvex Does",
    "Getting Started",
    "The Main Screen",
    "Files And Start-up",
    "Creditor",
    "Debtor",
    "Notes",
    "Beginning Balance",
    "Interest Rate",
    "Starting Date",
    "Receipt Ledger",
    "Entering A Receipt",
    "Receipt",
    "Receipt Method",
    "Date",
    "Typing Amounts",
    "Typing Dates",
    "How Interest Is Worked Out",
    "Worked Example",
    "Account Totals",
    "Storing Accounts",
    "Moving And Finding",
    "Buttons",
    "Menus",
    "Messages",
    "Navigational Keys",
    "Keys In A Terminal",
    "Printing",
    "Account Statement",
    "Monthly Collection Calculator",
    "Principal",
    "Term In Years",
    "Monthly Collection Table",
    "Table Values",
    "Table Values - Principal",
    "Table Values - Rate",
    "Payoff Plan",
    "Payoff Plan Example",
    "Calculator",
    "Calendar",
    "Using Help",
    "Help Search",
    "Help History",
    "Help Copy",
};

struct Line {
  int number = 0;  // in the file, from 1
  std::string text;
};

struct Topic {
  std::string name;
  std::vector<Line> lines;
};

struct Link {
  std::string target;
  const Topic* from = nullptr;
  int line = 0;
};

struct HelpFile {
  std::string bytes;
  std::vector<Line> lines;
  std::vector<std::string> lineEndFaults;  // one message per bad line end
  std::vector<Topic> topics;
  std::vector<std::string> markupFaults;
  std::vector<Link> links;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ".TOPIC:" alone, trailing blanks allowed; anything else is text.
bool IsMarker(std::string_view line) {
  constexpr std::string_view kMarker = ".TOPIC:";
  if (line.substr(0, kMarker.size()) != kMarker) return false;
  return line.find_first_not_of(' ', kMarker.size()) == std::string_view::npos;
}

// A line as the window draws it: a tab at position p (from 1) becomes
// 4 - (p mod 4) blanks.
std::string ExpandTabs(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      out.append(4 - (out.size() + 1) % 4, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

// The file as lines that end with CR LF, noting every line end that is not.
void SplitLines(HelpFile& f) {
  std::string current;
  int number = 1;
  const std::string& b = f.bytes;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const char c = b[i];
    if (c == '\r' && i + 1 < b.size() && b[i + 1] == '\n') {
      f.lines.push_back({number++, current});
      current.clear();
      ++i;
    } else if (c == '\r' || c == '\n') {
      f.lineEndFaults.push_back("line " + std::to_string(number) + " ends with a lone " +
                                (c == '\r' ? "CR" : "LF"));
      f.lines.push_back({number++, current});
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) {
    f.lineEndFaults.push_back("the last line, " + std::to_string(number) + ", has no line end");
    f.lines.push_back({number, current});
  }
}

void FindTopics(HelpFile& f) {
  for (std::size_t i = 0; i < f.lines.size(); ++i) {
    if (IsMarker(f.lines[i].text)) {
      if (i + 1 == f.lines.size()) {
        f.markupFaults.push_back("a marker is the file's last line: its topic has no name");
        return;
      }
      f.topics.push_back({f.lines[i + 1].text, {}});
      ++i;
    } else if (!f.topics.empty()) {
      f.topics.back().lines.push_back(f.lines[i]);
    }
  }
}

// Links are start, name, end on one line, the end looked for from the second
// character after the start on; an end character outside a link is a slip.
void FindLinks(HelpFile& f) {
  for (const Topic& t : f.topics) {
    for (const Line& l : t.lines) {
      const std::string& s = l.text;
      const std::string where = "topic \"" + t.name + "\", line " + std::to_string(l.number);
      std::size_t pos = 0;
      while (pos < s.size()) {
        const std::size_t start = s.find(kLinkStart, pos);
        const std::size_t stray = s.find(kLinkEnd, pos);
        if (stray < start) {
          f.markupFaults.push_back(where + ": a link end without its start");
          pos = stray + 1;
          continue;
        }
        if (start == std::string::npos) break;
        const std::size_t end = s.find(kLinkEnd, start + 2);
        if (end == std::string::npos) {
          f.markupFaults.push_back(where + ": a link without its end on the line");
          break;
        }
        const std::string target = s.substr(start + 1, end - start - 1);
        if (target.find(kLinkStart) != std::string::npos) {
          f.markupFaults.push_back(where + ": a link start inside the link \"" + target + "\"");
        }
        f.links.push_back({target, &t, l.number});
        pos = end + 1;
      }
    }
  }
}

HelpFile ReadHelpFile() {
  HelpFile f;
  std::ifstream in(QUORVEX_SHIPPED_HELP, std::ios::binary);
  f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  SplitLines(f);
  FindTopics(f);
  FindLinks(f);
  return f;
}

const HelpFile& Shipped() {
  static const HelpFile file = ReadHelpFile();
  return file;
}

// The engine's lookup: the first topic whose name equals the request with
// capital and small letters counted equal, blanks and all.
const Topic* Lookup(const HelpFile& f, std::string_view name) {
  const std::string want = Lower(name);
  for (const Topic& t : f.topics)
    if (Lower(t.name) == want) return &t;
  return nullptr;
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += "\n  " + s;
  return out;
}

TEST(ShippedHelpFile, IsCodePage437TextWithCrLfLineEnds) {
  const HelpFile& f = Shipped();
  ASSERT_FALSE(f.bytes.empty()) << "cannot read " << QUORVEX_SHIPPED_HELP;
  EXPECT_TRUE(f.lineEndFaults.empty()) << Join(f.lineEndFaults);
  EXPECT_TRUE(f.markupFaults.empty()) << Join(f.markupFaults);
  ASSERT_FALSE(f.topics.empty()) << "no \".TOPIC:\" line: not a valid help file";

  // A character saved as UTF-8 would show as two or three wrong glyphs.
  std::vector<std::string> utf8;
  for (const Line& l : f.lines) {
    const std::string& s = l.text;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
      const auto lead = static_cast<unsigned char>(s[i]);
      const auto next = static_cast<unsigned char>(s[i + 1]);
      if (lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF) {
        utf8.push_back("line " + std::to_string(l.number) + ": \"" + s + "\"");
        break;
      }
    }
  }
  EXPECT_TRUE(utf8.empty()) << "UTF-8 sequences, not code page 437 bytes:" << Join(utf8);
}

TEST(ShippedHelpFile, HoldsEveryTopicTheProgramAsksFor) {
  const HelpFile& f = Shipped();
  std::vector<std::string> missing;
  for (const std::string& name : kTopicsAskedFor)
    if (!Lookup(f, name)) missing.push_back(name);
  EXPECT_TRUE(missing.empty()) << "topics the program asks for are missing:" << Join(missing);

  // A topic without lines cannot be shown; a second topic of the same name
  // can never be reached; a name wider than the Search list is cut there.
  std::vector<std::string> faults;
  std::set<std::string> seen;
  for (const Topic& t : f.topics) {
    if (t.lines.empty()) faults.push_back("\"" + t.name + "\" has no text lines");
    if (!seen.insert(Lower(t.name)).second) faults.push_back("\"" + t.name + "\" comes twice");
    if (t.name.empty() || t.name.front() == ' ' || t.name.back() == ' ')
      faults.push_back("\"" + t.name + "\" is empty or has blanks around it");
    if (t.name.size() > kSearchListWidth)
      faults.push_back("\"" + t.name + "\" is wider than the Search list");
  }
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

TEST(ShippedHelpFile, EveryLinkLeadsToATopic) {
  const HelpFile& f = Shipped();
  std::vector<std::string> broken;
  for (const Link& l : f.links)
    if (!Lookup(f, l.target))
      broken.push_back("topic \"" + l.from->name + "\", line " + std::to_string(l.line) +
                       ": no topic \"" + l.target + "\"");
  EXPECT_TRUE(broken.empty()) << Join(broken);
  EXPECT_GT(f.links.size(), f.topics.size()) << "the topics hardly link to each other";
}

TEST(ShippedHelpFile, ContentsLeadsToEveryTopic) {
  const HelpFile& f = Shipped();
  const Topic* contents = Lookup(f, "Contents");
  ASSERT_NE(contents, nullptr);

  std::map<std::string, std::set<std::string>> linksFrom;  // lower-case names
  for (const Link& l : f.links) linksFrom[Lower(l.from->name)].insert(Lower(l.target));

  std::vector<std::string> notInContents;
  for (const std::string& name : kMainTopics)
    if (!linksFrom["contents"].contains(Lower(name))) notInContents.push_back(name);
  EXPECT_TRUE(notInContents.empty()) << "\"Contents\" does not link to:" << Join(notInContents);

  // Every topic can be reached from "Contents" by following links.
  std::set<std::string> reached = {"contents"};
  std::vector<std::string> todo = {"contents"};
  while (!todo.empty()) {
    const std::string at = todo.back();
    todo.pop_back();
    for (const std::string& next : linksFrom[at])
      if (reached.insert(next).second) todo.push_back(next);
  }
  std::vector<std::string> unreached;
  for (const Topic& t : f.topics)
    if (!reached.contains(Lower(t.name))) unreached.push_back(t.name);
  EXPECT_TRUE(unreached.empty()) << "no way from \"Contents\" to:" << Join(unreached);
}

TEST(ShippedHelpFile, EveryLineFitsTheHelpWindow) {
  const HelpFile& f = Shipped();
  std::vector<std::string> faults;
  for (const Topic& t : f.topics) {
    for (const Line& l : t.lines) {
      const std::string shown = ExpandTabs(l.text);
      const std::string where = "topic \"" + t.name + "\", line " + std::to_string(l.number);
      if (shown.size() > kTextWidth)
        faults.push_back(where + " is " + std::to_string(shown.size()) + " wide: \"" + shown +
                         "\"");
      // Other control bytes would show as stray glyphs.
      const bool control = std::any_of(shown.begin(), shown.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 && c != kLinkStart && c != kLinkEnd;
      });
      if (control) faults.push_back(where + " holds a control byte");
    }
  }
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

}  // namespace
