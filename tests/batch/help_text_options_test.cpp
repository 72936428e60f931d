// The options and screen sizes the shipped help text names are the ones
// `quorvex --help` lists.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "batch/command_line.h"
#include "support/shipped_help.h"

namespace quorvex::testing {
namespace {

TEST(HelpTextTest, EveryOptionItNamesIsInHelp) {
  const std::string usage = batch::kUsageText;
  std::smatch sizes;
  ASSERT_TRUE(std::regex_search(usage, sizes, std::regex(R"(Usage: quorvex \[([0-9|]+)\])")));
  // A bar at both ends lets the search below find whole sizes only: in "|25|43|" the piece "|2|"
  // is not found, though "2" would be.
  const std::string screenSizes = "|" + sizes[1].str() + "|";
  // The first group takes the character before the dashes, so that no match starts inside a longer
  // word; the option itself is group 2.
  const std::regex option(R"((^|[^A-Za-z0-9-])(--[a-z][a-z-]*))");
  const std::regex size(R"(\bquorvex ([0-9]+)\b)");
  int named = 0;
  for (const HelpTopicText& t : ShippedHelpTopics()) {
    for (std::sregex_iterator it(t.text.begin(), t.text.end(), option), end; it != end; ++it) {
      const std::string name = (*it)[2];
      ++named;
      // The name must stand alone in the usage text: a longer option that merely begins with it
      // does not count.
      EXPECT_TRUE(std::regex_search(usage, std::regex("(^|[^a-z-])" + name + "([^a-z-]|$)")))
          << "\"" << t.name << "\" names " << name << ", which --help does not list";
    }
    for (std::sregex_iterator it(t.text.begin(), t.text.end(), size), end; it != end; ++it) {
      ++named;
      EXPECT_NE(screenSizes.find("|" + (*it)[1].str() + "|"), std::string::npos)
          << "\"" << t.name << "\" starts quorvex " << (*it)[1] << ", which --help does not list";
    }
  }
  // With no topics, or patterns that match nothing, the loops would pass without checking a single
  // name.
  EXPECT_GT(named, 5) << "the help text names the options of the command line";
}

}  // namespace
}  // namespace quorvex::testing
