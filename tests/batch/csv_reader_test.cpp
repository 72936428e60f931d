// ReadCsv: what spreadsheets and the exports write, read back field by field
// with the line each row starts on.
#include "batch/csv_reader.h"

#include <gtest/gtest.h>

namespace quorvex::testing {
namespace {

using Rows = std::vector<std::pair<int, std::vector<std::string>>>;

// Pairs the starting line with the fields, so that one EXPECT_EQ compares both and prints both
// when they differ.
Rows RowsOf(const batch::CsvText& csv) {
  Rows rows;
  for (const batch::CsvRow& r : csv.rows) rows.push_back({r.line, r.fields});
  return rows;
}

TEST(CsvReader, ReadsWhatSpreadsheetsWrite) {
  struct Case {
    std::string text;
    Rows rows;
  };
  const std::vector<Case> cases = {
      {"a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"\xEF\xBB\xBFx,y\r\n", {{1, {"x", "y"}}}},
      {"\"a,b\",\"say \"\"hi\"\"\"\r\n", {{1, {"a,b", "say \"hi\""}}}},
      {"\"two\r\nlines\",x\r\nnext\r\n", {{1, {"two\r\nlines", "x"}}, {3, {"next"}}}},
      {"\"a\nb\nc\"\nd\n", {{1, {"a\nb\nc"}}, {4, {"d"}}}},
      {",,\r\n", {{1, {"", "", ""}}}},
      {"\"\"\r\n", {{1, {""}}}},
      {"a\r\n\r\n\r\nb\r\n", {{1, {"a"}}, {4, {"b"}}}},
      {"\u00e4,\u00a3\r\n", {{1, {"\u00e4", "\u00a3"}}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const batch::CsvText csv = batch::ReadCsv(c.text);
    EXPECT_EQ(csv.error, "") << c.text;
    EXPECT_EQ(RowsOf(csv), c.rows) << c.text;
  }
}

TEST(CsvReader, MalformedTextSaysWhereItStops) {
  struct Case {
    std::string text, error;
    int line;
  };
  const std::vector<Case> cases = {
      {"a\r\n\"open\r\nstill", "a quoted field is not closed", 2},
      {"a,\"b\"c\r\n", "text after a quoted field's closing quote", 1},
      {"a\r\nb\"c\r\n", "a quote inside a field that does not begin with one", 2},
  };
  for (const Case& c : cases) {
    // Only the error and its line are compared; what rows a malformed text leaves behind is not
    // pinned here.
    const batch::CsvText csv = batch::ReadCsv(c.text);
    EXPECT_EQ(csv.error, c.error) << c.text;
    EXPECT_EQ(csv.errorLine, c.line) << c.text;
  }
}

}  // namespace
}  // namespace quorvex::testing
