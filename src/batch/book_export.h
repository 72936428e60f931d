// The exports that a script reads back: every column of each account as CSV
// (--csv accounts) and JSON (--json accounts), the receipts as JSON (--json
// receipts; their CSV is CsvRows), and the payoff quote and --check's
// findings as JSON. Amounts are decimal strings with two places, as the
// statement shows them, so that no figure changes on the way.
#pragma once

#include <string>
#include <vector>

#include "batch/book_check.h"
#include "batch/book_reports.h"
#include "batch/export_options.h"
#include "book/account_record.h"
#include "book/ledger.h"

namespace quorvex::batch {

// The accounts CSV: the header row, then one row per account.
std::string AccountsCsvHeader();
std::string AccountCsvRow(const AccountRecord& record, const ExportOptions& options,
                          LedgerOutcome* outcome = nullptr);

// One account as a JSON object on one line (no line end).
std::string AccountJson(const AccountRecord& record, const ExportOptions& options,
                        LedgerOutcome* outcome = nullptr);
// One account's receipts as a JSON object on one line: the account's names
// and terms and "receipts", an array of one object per receipt.
std::string ReceiptsJson(const AccountRecord& record, const ExportOptions& options,
                         LedgerOutcome* outcome = nullptr,
                         std::vector<std::string>* cuts = nullptr);

// A list of JSON objects as the exports write it: "[", one object a line
// with a comma after each but the last, "]".
inline constexpr const char* kJsonListStart = "[\n";
inline constexpr const char* kJsonListEnd = "]\n";

// The payoff quote as one JSON object and a line end.
std::string PayoffJson(const AccountRecord& record, const PayoffQuote& quote, std::int32_t asOf,
                       const ExportOptions& options);

// --check's verdict as one JSON object and a line end: the book's name,
// "sound", the number of accounts, the notes, and one object per finding.
std::string CheckJson(const std::string& book, const BookCheck& check, std::int32_t accounts);

}  // namespace quorvex::batch
