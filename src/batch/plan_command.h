// What --plan makes of an account: the planner's texts from the account and
// the command line's values, the plan worked out as the planner's form
// works it out (plan_request.h), and its text or its CSV rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "batch/command_line.h"
#include "batch/export_options.h"
#include "book/account_record.h"

namespace quorvex::batch {

// "option '--as-of' wants a date written MM-DD-YYYY from 1753 to 2078, such
// as 04-01-1993": what a date option that is no date is told.
std::string DateWanted(std::string_view option);

// The usage error of a value no plan can take (an amount that is no amount
// from 0.01 to 9999999.99, a number of receipts that is no whole number from
// 1 to 99999, a date that is none), checked before the book is opened;
// nullopt when every value is sound.
std::optional<std::string> PlanValueMisuse(const CommandLine::PlanValues& values);

// The plan of `record` by `values`, or the planner's refusal (without its
// blanks around). The text: the summary line, an empty line, the columns and
// one row a receipt, as the planner's list shows them. The CSV (values.csv):
// a header row and one row a receipt (creditor, debtor, the receipt's
// number or "Extra", its date, days, amount, interest, principal, balance,
// amounts with two decimals), quoted as CsvField does and its texts guarded
// unless options say not. The JSON (`json`): one object and a line end, the
// creditor, the debtor, the summary, the regular amount and the schedule,
// and "receipts", one object a receipt ("receipt" its number, null for the
// extra one, and "extra"), amounts as decimal strings. Dates MM-DD-YYYY, or
// YYYY-MM-DD with options.isoDates. Raises RuntimeError(6) when a figure
// leaves Money's range.
struct PlanReport {
  std::optional<std::string> document;
  std::string refusal;
};
PlanReport PlanReportOf(const AccountRecord& record, const CommandLine::PlanValues& values,
                        bool json, const ExportOptions& options);

}  // namespace quorvex::batch
