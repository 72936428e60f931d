// What the commands make of the accounts: the statement as the print menu
// prints it, the CSV rows, and the payoff quote. Pure functions of a record
// (and of the day), on the same ledger and statement code as the forms.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/export_options.h"
#include "book/account_record.h"
#include "book/ledger.h"
#include "common/money.h"
#include "platform/store/record_store.h"

namespace quorvex::batch {

// Calls `each` for every account of the book in creditor order (CusNameIndex
// current) whose creditor name begins with `prefix` (code page 437) in the
// book's key order: case ignored, trailing blanks of the prefix ignored.
// The empty prefix takes every account. `each` gets the account and its
// place in the walk (1, 2, ...).
void ForEachAccount(store::RecordTable& table, std::string_view prefix,
                    const std::function<void(const AccountRecord&, int)>& each);

// Whether `name` begins with `prefix` in key order.
bool BeginsWithInKeyOrder(std::string_view name, std::string_view prefix);

// The statement of one account as the print menu prints it on day `today`:
// the UTF-8 bytes of its lines, each with its line end, and the form feed.
// `outcome` gets the ledger's outcome (kFailed: the print menu would have
// shown the error box before printing the same text). Raises RuntimeError
// when the text cannot be made (the print menu then prints nothing).
std::string StatementDocument(const AccountRecord& record, std::int32_t today,
                              LedgerOutcome* outcome = nullptr);

// The CSV header row and the rows of one account (RFC 4180: fields quoted
// when they hold a comma, a quote or a line end, each row ended by CR LF).
// One row per receipt of the statement, with the statement's figures; an
// account without receipts is one row with the receipt columns empty.
// `cuts` gets a line for each text cut on the way (a receipt's date cell
// beyond the 10 characters the statement prints).
std::string CsvHeader();
std::string CsvRows(const AccountRecord& record, LedgerOutcome* outcome = nullptr,
                    const ExportOptions& options = {}, std::vector<std::string>* cuts = nullptr);

// What the receipts' exports (CSV and JSON) write of one account: its
// names and terms, and one line per receipt of the statement with the
// statement's figures (none for an account without receipts).
struct ReceiptLine {
  std::string number, date, days, amount, reference, interest, principal, balance;
};
// The account's names and terms that each receipts row repeats.
struct AccountTerms {
  std::string creditor, debtor, beginningBalance, rate, startingDate;
  bool operator==(const AccountTerms&) const = default;
};
AccountTerms TermsOf(const AccountRecord& record, const ExportOptions& options);
struct ReceiptTable : AccountTerms {
  std::vector<ReceiptLine> receipts;
  std::vector<std::string> cuts;  // as CsvRows' `cuts`
  LedgerOutcome outcome;
};
ReceiptTable ReceiptTableOf(const AccountRecord& record, const ExportOptions& options);
// One field, quoted as RFC 4180 wants. A text field that a spreadsheet
// would take for a formula (=, +, -, @, tab or CR first) gets an apostrophe
// in front.
std::string CsvField(std::string_view utf8, bool isText);
// The same, appended to `out`.
void AppendCsvField(std::string& out, std::string_view utf8, bool isText);

// A payoff quote: what clears the account on the as-of day.
struct PayoffQuote {
  std::string fromDate;    // the last receipt's date text, or the starting date's
  bool fromStart = false;  // no receipt: interest runs from the starting date
  std::int32_t days = 0;   // from fromDate to the as-of day
  Money balance;           // after the last receipt
  Money rate;              // yearly, in percent
  Money interest;          // of `days`, by the ledger's daily rule
  Money payoff;            // balance + interest
  Money perDiem;           // one more day's interest
};

// The quote for `record` on day `asOf`, or the reason there is none (one
// line: a date before the last receipt, figures that cannot be worked out).
struct PayoffResult {
  std::optional<PayoffQuote> quote;
  std::string refusal;
};
PayoffResult ComputePayoff(const AccountRecord& record, std::int32_t asOf);

// The quote's lines for the user, ending with a line end.
std::string PayoffText(const AccountRecord& record, const PayoffQuote& quote,
                       std::string_view asOfText);

// How messages name an account: its creditor name (UTF-8), or "no creditor
// name"; with its place in the walk, "account 3 (First Savings Bank)".
std::string AccountName(const AccountRecord& record);
std::string AccountLabel(const AccountRecord& record, int place);

// A text of the record for a file: blanks around it dropped, control bytes
// as their glyphs (as the statement prints them), UTF-8.
std::string FieldText(std::string_view cp437);
// A number read from a field as the statement reads it, with two decimals.
std::string FieldAmount(std::string_view text);

// An amount as the CSV and the quote write it: 815.46, -84.54, 0.50.
std::string Amount(Money value);

}  // namespace quorvex::batch
