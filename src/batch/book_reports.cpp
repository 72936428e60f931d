/*
 * Turns account records into the texts the commands give out: printed statements, CSV rows and
 * payoff quotes. ForEachAccount walks the table and hands records on one at a time; the other
 * functions work on what they are given and keep no state between calls. The statement, the
 * receipts table and the quote all begin with ComputeLedger and take their figures from the Ledger
 * it fills. ReceiptTableOf collects the terms, receipt lines and cuts that CsvRows then writes
 * out, and PayoffText words the quote that ComputePayoff has worked out.
 */
#include "batch/book_reports.h"

#include <algorithm>
#include <span>
#include <vector>

#include "book/account_report.h"
#include "common/cp437.h"
#include "common/day_number.h"
#include "common/entry_rules.h"
#include "common/format_mask.h"
#include "common/numeric_value.h"
#include "common/trim_blanks.h"
#include "platform/printer/printer.h"

namespace quorvex::batch {

namespace {

using C = AccountColumn;

// The bool beside each text says whether the formula guard may apply to it. An empty field still
// gets its comma, so the columns after it keep their places.
void AppendRow(std::string& out, const std::vector<std::pair<std::string, bool>>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    AppendCsvField(out, fields[i].first, fields[i].second);
  }
  out += "\r\n";
}

}  // namespace

std::string FieldText(std::string_view cp437) { return Cp437ToUtf8(TrimBlanksView(cp437)); }

std::string FieldAmount(std::string_view text) { return FormatNumber(NumericValue(text), "0.00"); }

// Both names are turned into sort keys before they are compared, so the test follows the same
// order as the walk in ForEachAccount, which relies on it to know where to stop.
bool BeginsWithInKeyOrder(std::string_view name, std::string_view prefix) {
  return store::RecordStore::sortKey(name).starts_with(store::RecordStore::sortKey(prefix));
}

void ForEachAccount(store::RecordTable& table, std::string_view prefix,
                    const std::function<void(const AccountRecord&, int)>& each) {
  // One buffer serves the whole walk: the next row overwrites it, so a callback that wants to keep
  // an account must copy the record, not its address.
  AccountRecord record;
  int place = 0;
  const bool every = store::RecordStore::sortKey(prefix).empty();
  // The first name at or after the prefix, then on while the names begin
  // with it: one pass, in one read transaction.
  table.scan(prefix, [&](std::span<const char> bytes) {
    std::copy(bytes.begin(), bytes.end(), record.bytes().begin());
    // Every name begins with the empty prefix (or one of blanks alone).
    if (!every && !BeginsWithInKeyOrder(record.view(C::CusName), prefix)) return false;
    // Counted after the prefix test, so the places number the matches and not the book: the first
    // match is 1 even when other accounts sort before it.
    each(record, ++place);
    return true;
  });
}

std::string AccountName(const AccountRecord& record) {
  const std::string stored = record.get(C::CusName);
  const std::string name = TrimBlanks(stored);
  return name.empty() ? std::string("no creditor name") : Cp437ToUtf8(name);
}

std::string AccountLabel(const AccountRecord& record, int place) {
  return "account " + std::to_string(place) + " (" + AccountName(record) + ")";
}

std::string Amount(Money value) { return FormatNumber(value, "0.00"); }

std::string StatementDocument(const AccountRecord& record, std::int32_t today,
                              LedgerOutcome* outcome) {
  Ledger ledger;
  const LedgerOutcome computed = ComputeLedger(record, ledger);
  // Set before the lines are made, so the caller has it even when making them throws; the text is
  // made whatever the outcome is.
  if (outcome) *outcome = computed;
  std::string doc;
  doc.reserve(2048);
  ForEachReportLine(record, today, ledger,
                    [&](std::string_view line) { AppendPrintedLine(doc, line); });
  doc += kNewPage;
  return doc;
}

std::string CsvField(std::string_view utf8, bool isText) {
  std::string field;
  AppendCsvField(field, utf8, isText);
  return field;
}

// Settles two things separately: whether an apostrophe goes in front and whether the field needs
// quotes. The text =A1,"x" with isText set needs both: the field opens with a quote and the
// apostrophe, the two quotes inside are doubled, and it comes out as "'=A1,""x""". A number is
// passed with isText false, so that -84.54 keeps its plain minus sign.
void AppendCsvField(std::string& out, std::string_view utf8, bool isText) {
  const bool formula =
      isText && !utf8.empty() && kFormulaStarts.find(utf8[0]) != std::string_view::npos;
  const bool plain = std::none_of(utf8.begin(), utf8.end(), [](char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
  });
  if (plain) {
    if (formula) out += '\'';
    out += utf8;
    return;
  }
  out += '"';
  if (formula) out += '\'';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string CsvHeader() {
  std::string out;
  // The five account columns, then the eight of a receipt, in the order CsvRows writes them; a
  // column moved or added here has to be moved or added there too.
  AppendRow(out, {{"Creditor", true},
                  {"Debtor", true},
                  {"Beginning balance", true},
                  {"Rate", true},
                  {"Starting date", true},
                  {"Receipt", true},
                  {"Date", true},
                  {"Days", true},
                  {"Amount", true},
                  {"Reference", true},
                  {"Interest", true},
                  {"Principal", true},
                  {"Balance", true}});
  return out;
}

AccountTerms TermsOf(const AccountRecord& record, const ExportOptions& options) {
  return {FieldText(record.get(C::CusName)), FieldText(record.get(C::DebtorName)),
          FieldAmount(record.get(C::StartBalance)), FieldAmount(record.get(C::InterestRate)),
          ExportDate(Cp437ToUtf8(record.get(C::StartDate)), options)};
}

ReceiptTable ReceiptTableOf(const AccountRecord& record, const ExportOptions& options) {
  ReceiptTable t;
  static_cast<AccountTerms&>(t) = TermsOf(record, options);
  Ledger ledger;
  t.outcome = ComputeLedger(record, ledger);
  // Without a computation the statement prints receipt 1's cells with zero
  // figures; when those cells are empty the account has no receipt at all.
  const bool noReceipt = t.outcome.status == LedgerStatus::kNotComputed &&
                         TrimBlanksView(record.viewSlot(C::Payment, 0)).empty() &&
                         TrimBlanksView(record.viewSlot(C::Date, 0)).empty() &&
                         TrimBlanksView(record.viewSlot(C::CkNum, 0)).empty();
  // The outcome is already set, so the caller still learns it; the empty receipts list is what
  // makes CsvRows write its single row.
  if (noReceipt) return t;
  // Receipts past the ones the statement shows (after a date that does not
  // convert, or all but the first when nothing is computed) are not in it.
  for (int i = ledger.LastRow + 1; i < kReceiptSlots; ++i) {
    if (TrimBlanksView(record.viewSlot(C::Payment, i)).empty() &&
        TrimBlanksView(record.viewSlot(C::Date, i)).empty() &&
        TrimBlanksView(record.viewSlot(C::CkNum, i)).empty())
      continue;
    // One line stands for the whole rest, hence the break: with LastRow 4 the table holds receipts
    // 1 to 5, the search begins at slot 5, and a first filled slot 6 is reported as receipt 7.
    t.cuts.push_back("receipt " + std::to_string(i + 1) +
                     " and the cells after it are left out, as the statement leaves them out");
    break;
  }
  for (int i = 0; i <= ledger.LastRow; ++i) {
    const LedgerRow& r = ledger.rows[static_cast<std::size_t>(i)];
    // substr throws when its start lies past the end, so the cell must be at least kDateLength
    // long. Blanks beyond that length are not reported as a cut, since nothing is lost with them.
    const std::string cell = record.getSlot(C::Date, i);
    // The statement prints the first 10 characters of the date cell.
    if (!TrimBlanks(cell.substr(kDateLength)).empty())
      t.cuts.push_back("receipt " + std::to_string(i + 1) + "'s date '" + FieldText(cell) +
                       "' is cut to its first " + std::to_string(kDateLength) + " characters");
    // Slot i of the record and row i of the ledger belong to the same receipt: the texts come from
    // the slot, the days and the computed figures from the row.
    t.receipts.push_back({std::to_string(i + 1),
                          ExportDate(Cp437ToUtf8(cell.substr(0, kDateLength)), options),
                          std::to_string(r.days), FieldAmount(record.getSlot(C::Payment, i)),
                          FieldText(record.getSlot(C::CkNum, i)), Amount(r.interest),
                          Amount(r.principal), Amount(r.balance)});
  }
  return t;
}

std::string CsvRows(const AccountRecord& record, LedgerOutcome* outcome,
                    const ExportOptions& options, std::vector<std::string>* cuts) {
  const ReceiptTable t = ReceiptTableOf(record, options);
  if (outcome) *outcome = t.outcome;
  if (cuts) *cuts = t.cuts;
  const bool guard = options.formulaGuard;
  // Names and dates carry the guard flag as the options set it; amounts carry false, as an
  // apostrophe would turn a negative figure into a text.
  const std::vector<std::pair<std::string, bool>> account = {
      {t.creditor, guard}, {t.debtor, guard},       {t.beginningBalance, false},
      {t.rate, false},     {t.startingDate, guard},
  };
  std::string out;
  if (t.receipts.empty()) {
    auto row = account;
    // Eight empty fields stand in for the receipt columns, so this row has the header's thirteen
    // fields too.
    row.insert(row.end(), 8, {std::string(), false});
    AppendRow(out, row);
    return out;
  }
  for (const ReceiptLine& r : t.receipts) {
    auto row = account;
    row.insert(row.end(), {{r.number, false},
                           {r.date, guard},
                           {r.days, false},
                           {r.amount, false},
                           {r.reference, guard},
                           {r.interest, false},
                           {r.principal, false},
                           {r.balance, false}});
    AppendRow(out, row);
  }
  return out;
}

PayoffResult ComputePayoff(const AccountRecord& record, std::int32_t asOf) {
  PayoffResult result;
  Ledger ledger;
  const LedgerOutcome outcome = ComputeLedger(record, ledger);
  PayoffQuote q;
  std::int32_t fromDay = 0;
  if (outcome.status == LedgerStatus::kComputed) {
    const LedgerRow& last = ledger.rows[static_cast<std::size_t>(ledger.LastRow)];
    q.balance = last.balance;
    q.rate = ledger.rate;
    fromDay = last.receiptDay;
    q.fromDate = std::string(TrimBlanks(record.getSlot(C::Date, ledger.LastRow)));
  } else if (outcome.status == LedgerStatus::kFailed) {
    result.refusal = "a date of the account does not convert, so its balance cannot be worked out";
    return result;
  } else {
    // No receipt taken in: interest runs on the beginning balance from the
    // starting date, when there is nothing the ledger left out.
    const std::optional<std::int32_t> start = DayNumber(record.get(C::StartDate));
    const bool receipts = !TrimBlanks(record.getSlot(C::Payment, 0)).empty() ||
                          !TrimBlanks(record.getSlot(C::Date, 0)).empty();
    // A receipt the ledger did not take in rules out a quote, since working from the beginning
    // balance would silently ignore it.
    if (receipts || !start || NumericValue(record.get(C::StartBalance)) < 1 ||
        NumericValue(record.get(C::InterestRate)) < 1) {
      result.refusal =
          "the account's balance cannot be worked out: the beginning balance and the rate "
          "must be at least 1, the starting date a date, and the first receipt at least 1.00";
      return result;
    }
    q.fromStart = true;
    q.balance = Money::FromDouble(NumericValue(record.get(C::StartBalance)));
    q.rate = Money::FromDouble(NumericValue(record.get(C::InterestRate)));
    fromDay = *start;
    q.fromDate = std::string(TrimBlanks(record.get(C::StartDate)));
  }
  // The as-of day may equal fromDay, which gives 0 days; an earlier one would make the day count
  // negative.
  if (asOf < fromDay) {
    result.refusal = "the as-of date lies before the " +
                     std::string(q.fromStart ? "starting date " : "last receipt's date ") +
                     q.fromDate;
    return result;
  }
  q.days = asOf - fromDay;
  // Simple interest: both figures are worked out on the balance alone, so the per diem does not
  // grow with the interest already run up. For 815.46 at 10 % from 03-01-1993 to 03-31-1993 that
  // is 30 days, about 6.70 of interest, a payoff of about 822.16 and about 0.22 a day.
  q.interest = PeriodInterest(q.balance, q.rate, q.days);
  q.payoff = q.balance + q.interest;
  q.perDiem = PeriodInterest(q.balance, q.rate, 1);
  result.quote = q;
  return result;
}

std::string PayoffText(const AccountRecord& record, const PayoffQuote& q,
                       std::string_view asOfText) {
  // At least two decimals and up to four, so a rate such as 8.125 shows in full beside the
  // interest worked out from it.
  const std::string rate = FormatNumber(q.rate, "0.00##");
  std::string out;
  out += "Account:   " + FieldText(record.get(C::CusName));
  const std::string debtor = FieldText(record.get(C::DebtorName));
  if (!debtor.empty()) out += " (debtor " + debtor + ")";
  out += "\n";
  out += "Balance:   " + Amount(q.balance) +
         (q.fromStart ? " at the starting date " : " after the receipt of ") + q.fromDate + "\n";
  out += "Interest:  " + Amount(q.balance) + " \u00d7 " + rate + " % \u00d7 " +
         std::to_string(q.days) + (q.days == 1 ? " day" : " days") +
         " \u00f7 365 = " + Amount(q.interest) + "\n";
  out += "Payoff:    " + Amount(q.balance) + " + " + Amount(q.interest) + " = " + Amount(q.payoff) +
         " on " + std::string(asOfText) + "\n";
  out += "Per diem:  " + Amount(q.perDiem) + " for each day after " + std::string(asOfText) + "\n";
  return out;
}

}  // namespace quorvex::batch
