// The account report's text, without any printer: the lines of
// one copy, from line 1 to the last (the line holding one blank).
//
// report_menu.cpp runs RecomputeTotals, fills an AccountReportInput from the
// form, writes each line followed by the output's line end, and then the
// form feed (code 12, without a line end) and the end of the document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "book/account_record.h"
#include "book/account_texts.h"
#include "book/ledger.h"

namespace quorvex {

struct AccountReportInput {
  // The account's texts, as the fields hold them (trailing blanks are
  // removed by AccountReportLines): every column, of which the statement
  // prints the creditor and debtor lines (not the notes), the terms and the
  // receipts.
  AccountTexts texts;
  // Today's day number (TodayFrom(clock.local())).
  std::int32_t today = 0;
};

// The texts of a stored account, as the main form shows them, on day `today`.
AccountReportInput AccountReportInputFrom(const AccountRecord& record, std::int32_t today);

// The lines of one copy, without line ends and without the form feed.
// "tab 40" pads to column 40; when the text before it reaches past column 39
// the rest goes to column 40 of the next line, which is then its own entry
// of the vector (so a 40-character creditor name gives one line more).
// The receipt lines are rows 0 to ledger.LastRow. Print masks raise
// RuntimeError only for NaN/inf (not possible from NumericValue of a field
// text except for absurd exponents: "1E999" → Overflow 6).
std::vector<std::string> AccountReportLines(const AccountReportInput& in, const Ledger& ledger);
// The same lines, each handed to `line` as it is made (valid during the
// call only): for writing many statements without keeping their lines.
void ForEachReportLine(const AccountReportInput& in, const Ledger& ledger,
                       const std::function<void(std::string_view)>& line);
// The same for a stored account on day `today`, as the lines of
// AccountReportInputFrom(record, today), without making its texts.
void ForEachReportLine(const AccountRecord& record, std::int32_t today, const Ledger& ledger,
                       const std::function<void(std::string_view)>& line);

// BASIC's TAB(column) on a line being built: pads `line` with blanks to put
// the print position at `column` (1-based); when the position is already past
// it, the current line is finished into `out` and the new line starts with
// column - 1 blanks.
void TabTo(std::vector<std::string>& out, std::string& line, int column);

}  // namespace quorvex
