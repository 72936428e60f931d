// The exports' texts: JSON escaped and always valid UTF-8, and a text cut
// or left out on the way always told.
#include <gtest/gtest.h>

#include "batch/batch_support.h"
#include "batch/json_writer.h"

namespace quorvex::testing {
namespace {

TEST(JsonWriter, EscapesAndKeepsTheTextValidUtf8) {
  struct Case {
    std::string text, json;
  };
  const std::vector<Case> cases = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"M\u00e4rz \u00a312 \u263a", "\"M\u00e4rz \u00a312 \u263a\""},
      // Bytes that are no UTF-8: a stray continuation, a cut sequence, an
      // overlong form, a surrogate.
      {"a\x80z", "\"a\uFFFDz\""},
      {"a\xC3", "\"a\uFFFD\""},
      {"\xC0\xAF", "\"\uFFFD\uFFFD\""},
      {"\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},
  };
  for (const Case& c : cases) EXPECT_EQ(batch::JsonString(c.text), c.json) << c.text;
}

// A date cell wider than the statement prints, and receipts after a date
// that does not convert: the export names them; a book without such
// cells gets no line.
TEST(Export, WhatIsCutOrLeftOutIsTold) {
  Account cut = WorkedExample("Cut");
  // A tab after the date: the ledger takes the date, the statement prints
  // its first 10 characters.
  cut.Date[1] = "03-01-1993\t";
  Account gap = WorkedExample("Gap");
  gap.Payment.push_back("   100.00");
  gap.Date.push_back("");
  gap.CkNum.push_back("");
  gap.Payment.push_back("    50.00");
  gap.Date.push_back("05-01-1993");
  const fs::path dir = BookOf({cut, gap, WorkedExample("Whole")});
  const std::string told =
      "quorvex: account 1 (Cut): receipt 2's date '03-01-1993\u25cb' is cut to its first 10 "
      "characters\n"
      "quorvex: account 2 (Gap): receipt 3 and the cells after it are left out, as the "
      "statement leaves them out\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--csv"}, {"--csv", "receipts"}, {"--json"}}) {
    const CommandResult r = RunQuorvex(dir, args);
    EXPECT_EQ(r.status, 0) << args.back();
    EXPECT_EQ(r.err, told) << args.back();
  }
  // The accounts' columns are whole: nothing to tell.
  const CommandResult accounts = RunQuorvex(dir, {"--csv", "accounts"});
  EXPECT_EQ(accounts.status, 0);
  EXPECT_EQ(accounts.err, "");
  EXPECT_EQ(RunQuorvex(BookOf({WorkedExample("Whole")}), {"--csv"}).err, "");
}

}  // namespace
}  // namespace quorvex::testing
