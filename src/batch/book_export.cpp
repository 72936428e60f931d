/*
 * Turns account records, a payoff quote and a book check into CSV rows and JSON text, handed back
 * as strings with no state kept between calls. The account exports take the stored columns from
 * one helper and the ledger's figures from another, and pair both by position with shared tables
 * of headers and keys. Receipts come from a ready receipt table, while the quote and the check
 * arrive already worked out. Where a ledger runs, its outcome goes back through an optional
 * pointer, so a caller can tell an account without figures from one that has them.
 */
#include "batch/book_export.h"

#include "batch/account_fields.h"
#include "batch/json_writer.h"
#include "common/cp437.h"
#include "common/format_mask.h"

namespace quorvex::batch {

namespace {

// The stored columns' values for a file, in kAccountFields' order.
std::vector<std::string> FieldValues(const AccountRecord& record, const ExportOptions& options) {
  std::vector<std::string> values;
  for (const AccountField& f : kAccountFields) {
    const std::string stored = record.get(f.column);
    // Each kind has to push exactly one value: the callers pair values with kAccountFields by
    // index, so a skipped one would shift all that follow.
    switch (f.kind) {
      case FieldKind::kText:
        values.push_back(FieldText(stored));
        break;
      case FieldKind::kAmount:
        values.push_back(FieldAmount(stored));
        break;
      case FieldKind::kDate:
        values.push_back(ExportDate(Cp437ToUtf8(stored), options));
        break;
    }
  }
  return values;
}

// The computed figures, none when the ledger does not get through.
std::vector<std::string> Computed(const AccountRecord& record, LedgerOutcome* outcome) {
  Ledger ledger;
  const LedgerOutcome computed = ComputeLedger(LedgerInputOf(TextsOf(record)), ledger);
  // Handed over before the status is looked at, so the caller learns of a failure even though no
  // figures come back.
  if (outcome) *outcome = computed;
  if (computed.status != LedgerStatus::kComputed) return {};
  // The balance is that of the ledger's last row. The order here has to match kComputedHeaders and
  // kComputedKeys, which are paired with it by index.
  return {Amount(ledger.rows[static_cast<std::size_t>(ledger.LastRow)].balance),
          Amount(ledger.TotalInterest), Amount(ledger.TotalPrincipal)};
}

std::string CsvLine(const std::vector<std::pair<std::string, bool>>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += CsvField(fields[i].first, fields[i].second);
  }
  return out + "\r\n";
}

// The day number first becomes month-day-year text, the form ExportDate is given, and the result
// is already a JSON string, so it goes in with raw().
std::string DateJson(std::int32_t day, const ExportOptions& options) {
  return JsonString(ExportDate(FormatDate(day, "mm-dd-yyyy"), options));
}

}  // namespace

std::string AccountsCsvHeader() {
  std::vector<std::pair<std::string, bool>> fields;
  for (const AccountField& f : kAccountFields) fields.push_back({f.header, true});
  for (const char* h : kComputedHeaders) fields.push_back({h, true});
  return CsvLine(fields);
}

std::string AccountCsvRow(const AccountRecord& record, const ExportOptions& options,
                          LedgerOutcome* outcome) {
  std::vector<std::pair<std::string, bool>> fields;
  const std::vector<std::string> values = FieldValues(record, options);
  for (std::size_t i = 0; i < kAccountFields.size(); ++i)
    fields.push_back(
        {values[i], options.formulaGuard && kAccountFields[i].kind != FieldKind::kAmount});
  std::vector<std::string> computed = Computed(record, outcome);
  // A failed ledger gives an empty list; widening it with empty strings keeps the row as long as
  // the header, and the import refuses rows of another length.
  computed.resize(kComputedHeaders.size());
  for (const std::string& c : computed) fields.push_back({c, false});
  return CsvLine(fields);
}

std::string AccountJson(const AccountRecord& record, const ExportOptions& options,
                        LedgerOutcome* outcome) {
  JsonObject o;
  const std::vector<std::string> values = FieldValues(record, options);
  for (std::size_t i = 0; i < kAccountFields.size(); ++i) o.text(kAccountFields[i].key, values[i]);
  const std::vector<std::string> computed = Computed(record, outcome);
  // Without figures every key stays and holds null; the test for empty also keeps computed[i] in
  // range.
  for (std::size_t i = 0; i < kComputedKeys.size(); ++i)
    o.raw(kComputedKeys[i], computed.empty() ? "null" : JsonString(computed[i]));
  return o.str();
}

std::string ReceiptsJson(const AccountRecord& record, const ExportOptions& options,
                         LedgerOutcome* outcome, std::vector<std::string>* cuts) {
  const ReceiptTable t = ReceiptTableOf(record, options);
  if (outcome) *outcome = t.outcome;
  if (cuts) *cuts = t.cuts;
  std::vector<std::string> receipts;
  for (const ReceiptLine& r : t.receipts) {
    JsonObject line;
    // Number and days go in unquoted, so the table has to hold them as valid JSON values already.
    line.raw("receipt", r.number)
        .text("date", r.date)
        .raw("days", r.days)
        .text("amount", r.amount)
        .text("reference", r.reference)
        .text("interest", r.interest)
        .text("principal", r.principal)
        .text("balance", r.balance);
    receipts.push_back(line.str());
  }
  JsonObject o;
  o.text("creditor", t.creditor)
      .text("debtor", t.debtor)
      .text("beginningBalance", t.beginningBalance)
      .text("rate", t.rate)
      .text("startingDate", t.startingDate)
      .raw("receipts", JsonArray(receipts));
  return o.str();
}

// The record supplies only the two names. The rate's mask gives two to four decimals: 9 becomes
// 9.00, and 9.125 stays 9.125.
std::string PayoffJson(const AccountRecord& record, const PayoffQuote& q, std::int32_t asOf,
                       const ExportOptions& options) {
  JsonObject o;
  o.text("creditor", FieldText(record.get(AccountColumn::CusName)))
      .text("debtor", FieldText(record.get(AccountColumn::DebtorName)))
      .raw("asOf", DateJson(asOf, options))
      .text("from", q.fromStart ? "starting date" : "last receipt")
      .text("fromDate", ExportDate(Cp437ToUtf8(q.fromDate), options))
      .raw("days", std::to_string(q.days))
      .text("balance", Amount(q.balance))
      .text("rate", FormatNumber(q.rate, "0.00##"))
      .text("interest", Amount(q.interest))
      .text("payoff", Amount(q.payoff))
      .text("perDiem", Amount(q.perDiem));
  return o.str() + "\n";
}

// Findings alone decide "sound": a check with two notes and no finding still gives true.
std::string CheckJson(const std::string& book, const BookCheck& check, std::int32_t accounts) {
  std::vector<std::string> notes, findings;
  for (const std::string& n : check.notes) notes.push_back(JsonString(n));
  for (const std::string& f : check.findings)
    findings.push_back(JsonObject().text("finding", f).str());
  JsonObject o;
  o.text("book", book)
      .raw("sound", check.findings.empty() ? "true" : "false")
      .raw("accounts", std::to_string(accounts))
      .raw("notes", JsonArray(notes))
      .raw("findings", JsonArray(findings));
  return o.str() + "\n";
}

}  // namespace quorvex::batch
