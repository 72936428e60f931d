// --csv: the book as CSV that any reader takes back to the statement's figures.
#include <gtest/gtest.h>

#include "batch/batch_support.h"
#include "batch/book_reports.h"
#include "common/cp437.h"

namespace quorvex::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// An RFC 4180 reader of its own, written from the RFC and not from the
// writer: quoted fields with doubled quotes, commas and line ends inside,
// rows ended by CR LF. A malformed text fails the test.
Rows ParseCsv(const std::string& text) {
  Rows rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  bool fieldStarted = false;
  while (i < text.size()) {
    const char c = text[i];
    if (!fieldStarted && c == '"') {
      ++i;
      while (true) {
        if (i >= text.size()) {
          ADD_FAILURE() << "unterminated quote";
          return rows;
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
      fieldStarted = true;
      continue;
    }
    if (c == ',') {
      row.push_back(field);
      field.clear();
      fieldStarted = false;
      ++i;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      fieldStarted = false;
      i += 2;
    } else {
      EXPECT_NE(c, '"') << "quote inside an unquoted field";
      EXPECT_NE(c, '\n') << "bare line feed";
      field += c;
      fieldStarted = true;
      ++i;
    }
  }
  EXPECT_TRUE(row.empty() && field.empty()) << "last row without CR LF";
  return rows;
}

TEST(CsvCommand, ThreeAccountsReadBackToTheStatementsFigures) {
  Account worked = WorkedExample("First Savings Bank");
  worked.DebtorName = "John Doe";
  Account empty;
  empty.CusName = "Empty Account";
  empty.StartBalance = "500.00";
  empty.InterestRate = "5.5";
  empty.StartDate = "06-01-1993";
  Account odd = WorkedExample(Utf8ToCp437("Müller, \"Kurt\" & Söhne"));
  odd.DebtorName = Utf8ToCp437("Jäger, Anna");
  odd.CkNum = {"=1+2", "Cash, \"A\""};  // a reference holds 10 characters
  const fs::path dir = BookOf({worked, empty, odd});
  const CommandResult r = RunQuorvex(dir, {"--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Rows rows = ParseCsv(r.out);
  const Rows expected = {
      {"Creditor", "Debtor", "Beginning balance", "Rate", "Starting date", "Receipt", "Date",
       "Days", "Amount", "Reference", "Interest", "Principal", "Balance"},
      {"Empty Account", "", "500.00", "5.50", "06-01-1993", "", "", "", "", "", "", "", ""},
      {"First Savings Bank", "John Doe", "1000.00", "10.00", "01-01-1993", "1", "02-01-1993", "31",
       "100.00", "Check 101", "8.49", "91.51", "908.49"},
      {"First Savings Bank", "John Doe", "1000.00", "10.00", "01-01-1993", "2", "03-01-1993", "28",
       "100.00", "Cash", "6.97", "93.03", "815.46"},
      // A text that a spreadsheet would run as a formula gets an apostrophe.
      {"Müller, \"Kurt\" & Söhne", "Jäger, Anna", "1000.00", "10.00", "01-01-1993", "1",
       "02-01-1993", "31", "100.00", "'=1+2", "8.49", "91.51", "908.49"},
      {"Müller, \"Kurt\" & Söhne", "Jäger, Anna", "1000.00", "10.00", "01-01-1993", "2",
       "03-01-1993", "28", "100.00", "Cash, \"A\"", "6.97", "93.03", "815.46"},
  };
  EXPECT_EQ(rows, expected) << r.out;
  // --output gives the same bytes.
  const CommandResult toFile = RunQuorvex(dir, {"--csv", "--output", (dir / "book.csv").string()});
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(ReadFile(dir / "book.csv"), r.out);
}

// A negative balance is a figure, not a formula; a quote-free text is bare.
TEST(CsvCommand, FieldsAreQuotedOnlyWhereTheyMustBe) {
  struct Case {
    std::string in;
    bool text;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"-84.54", false, "-84.54"}, {"plain", true, "plain"},
      {"a,b", true, "\"a,b\""},    {"say \"hi\"", true, "\"say \"\"hi\"\"\""},
      {"@home", true, "'@home"},   {"+1", true, "'+1"},
      {"-x", true, "'-x"},         {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(batch::CsvField(c.in, c.text), c.out) << c.in;
}

}  // namespace
}  // namespace quorvex::testing
