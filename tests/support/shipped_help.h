// The help file the program ships, data/QUORVEX.HLP, as the text of its
// topics, for the tests that hold what the text says against the program:
// its quotes, the keys and the options it names. A reader of its own, as in
// tests/help/shipped_help_file_test.cpp: the help engine is not what these
// tests are about.
#pragma once

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "support/test_files.h"

#ifndef QUORVEX_TEST_DATA
#error "QUORVEX_TEST_DATA must name the test program's data folder"
#endif

namespace quorvex::testing {

struct HelpTopicText {
  std::string name;
  std::string text;  // UTF-8, lines joined with "\n", the link bytes dropped
};

// The data folder of a test program of tests/<folder>/ is tests/<folder>/data
// (which need not exist): the source tree's data/ lies three folders up.
inline std::filesystem::path ShippedHelpFile() {
  const std::filesystem::path up = std::filesystem::path(QUORVEX_TEST_DATA) / ".." / ".." / "..";
  return (up / "data" / "QUORVEX.HLP").lexically_normal();
}

// The topics: after a marker line (".TOPIC:" alone), the name, then the
// text up to the next marker; what comes before the first marker is the
// file's own notes.
inline std::vector<HelpTopicText> ShippedHelpTopics() {
  std::vector<HelpTopicText> topics;
  const std::string bytes = ReadFile(ShippedHelpFile());
  EXPECT_FALSE(bytes.empty()) << "no help file at " << ShippedHelpFile();
  std::size_t at = 0;
  bool inTopic = false, named = false;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 2;
    if (line.rfind(".TOPIC:", 0) == 0 && line.find_first_not_of(' ', 7) == std::string::npos) {
      topics.emplace_back();
      inTopic = true;
      named = false;
      continue;
    }
    if (!inTopic) continue;
    std::erase_if(line, [](char c) { return c == '\x10' || c == '\x11'; });
    if (!named) {
      topics.back().name = line;
      named = true;
    } else {
      topics.back().text += Cp437ToUtf8(line) + "\n";
    }
  }
  return topics;
}

struct HelpQuote {
  std::string topic;
  std::string text;  // a line break inside the quote read as one blank
};

inline std::vector<HelpQuote> ShippedHelpQuotes() {
  std::vector<HelpQuote> quotes;
  for (const HelpTopicText& t : ShippedHelpTopics()) {
    for (std::size_t open = t.text.find('"'); open != std::string::npos;) {
      const std::size_t close = t.text.find('"', open + 1);
      if (close == std::string::npos) {
        quotes.push_back({t.name, "(a quote that never ends)"});
        break;
      }
      quotes.push_back({t.name, std::regex_replace(t.text.substr(open + 1, close - open - 1),
                                                   std::regex(" *\n *"), " ")});
      open = t.text.find('"', close + 1);
    }
  }
  return quotes;
}

}  // namespace quorvex::testing
