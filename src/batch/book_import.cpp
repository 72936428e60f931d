#include "batch/book_import.h"

#include <algorithm>
#include <map>

#include "batch/account_fields.h"
#include "batch/book_reports.h"
#include "batch/csv_reader.h"
#include "batch/export_options.h"
#include "book/ledger.h"
#include "common/cp437.h"
#include "common/entry_rules.h"
#include "common/numeric_value.h"
#include "common/trim_blanks.h"

namespace quorvex::batch {

namespace {

using C = AccountColumn;

// The receipts file's columns that are read; the others (the figures) are
// the ledger's to work out again.
constexpr const char* kReceiptNumber = "Receipt";
constexpr const char* kReceiptDate = "Date";
constexpr const char* kReceiptAmount = "Amount";
constexpr const char* kReceiptReference = "Reference";
constexpr std::array<const char*, 8> kReceiptFileColumns = {
    "Receipt", "Date", "Days", "Amount", "Reference", "Interest", "Principal", "Balance"};
// The account's columns a receipts row repeats, to find its account by, in
// the order AccountTerms holds them.
constexpr std::array<AccountColumn, 5> kRepeatedColumns = {
    AccountColumn::CusName, AccountColumn::DebtorName, AccountColumn::StartBalance,
    AccountColumn::InterestRate, AccountColumn::StartDate};

const AccountField& FieldOf(AccountColumn column) {
  return *std::find_if(kAccountFields.begin(), kAccountFields.end(),
                       [&](const AccountField& f) { return f.column == column; });
}

// A row that is refused: thrown by the checks of one field.
struct Refused {
  std::string reason;
};

// The header row's columns: name to place.
using Header = std::map<std::string, std::size_t>;

std::optional<std::string> ReadHeader(const CsvRow& row, const std::vector<std::string>& known,
                                      Header& header) {
  for (std::size_t i = 0; i < row.fields.size(); ++i) {
    const std::string& name = row.fields[i];
    if (std::find(known.begin(), known.end(), name) == known.end())
      return "unknown column '" + name + "' in the header";
    if (!header.emplace(name, i).second) return "column '" + name + "' given twice";
  }
  return std::nullopt;
}

// A field of the row by its column's name; "" when the file lacks it.
std::string Field(const CsvRow& row, const Header& header, const std::string& name) {
  const auto at = header.find(name);
  return at == header.end() ? std::string() : row.fields[at->second];
}

bool IsGuarded(std::string_view text) {
  return text.size() >= 2 && text[0] == '\'' &&
         kFormulaStarts.find(text[1]) != std::string_view::npos;
}

// A text field as the book holds it: the guard's apostrophe dropped, the
// code page checked, the width checked. Blanks around it go, as the
// exports drop them.
std::string TextOf(std::string_view utf8, const char* what, std::size_t width, bool guard) {
  std::string text = TrimBlanks(utf8);
  if (guard && IsGuarded(text)) text.erase(0, 1);
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 32; }))
    throw Refused{std::string(what) + " holds a line end or another control character"};
  // The exports write the control bytes a record may hold as their glyphs,
  // which come back as those bytes here.
  const std::string cp437 = Utf8ToCp437(text, '\0');
  if (cp437.find('\0') != std::string::npos || Cp437ToUtf8(cp437) != text)
    throw Refused{std::string(what) + " holds a character the book cannot hold (code page 437)"};
  if (cp437.size() > width)
    throw Refused{std::string(what) + " is " + std::to_string(cp437.size()) +
                  " characters long; the book holds " + std::to_string(width)};
  return cp437;
}

// An amount as the form leaves its field: digits with at most one point and
// two decimals, at most the rule's value.
std::string AmountOf(std::string_view typed, const char* what, const AmountRule& rule) {
  const std::string text = TrimBlanks(typed);
  const std::size_t point = text.find('.');
  const bool digits = std::all_of(text.begin(), text.end(),
                                  [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
  const bool formed = digits && std::count(text.begin(), text.end(), '.') <= 1 &&
                      (point == std::string::npos || text.size() - point - 1 <= 2) &&
                      text.find_first_of("0123456789") != std::string::npos;
  if (!text.empty() && !formed)
    throw Refused{std::string(what) + " '" + text + "' is no amount such as 1250.00"};
  if (NumericValue(text) > rule.maxValue)
    throw Refused{std::string(what) + " " + text + " is above " +
                  std::to_string(static_cast<long long>(rule.maxValue)) +
                  ", the most the form takes"};
  return AmountTextWhenLeft(text, rule);
}

std::string DateOf(std::string_view typed, const char* what) {
  const std::string text = TrimBlanks(typed);
  if (text.empty()) return text;
  const std::optional<std::string> date = ImportDate(text);
  if (!date)
    throw Refused{std::string(what) + " '" + text +
                  "' is no date MM-DD-YYYY (or YYYY-MM-DD) from 1753 to 2078"};
  return *date;
}

// One account of the accounts file, with what its receipts are matched by.
struct Planned {
  int line = 0;
  AccountRecord record;
  std::optional<AccountTerms> repeated;  // as the receipts file writes them
  std::optional<std::string> refusal;
  int receipts = 0;
  bool receiptsGiven = false;
};

// The values of kRepeatedColumns as an export writes them of `record`.
AccountTerms RepeatedOf(const AccountRecord& record) { return TermsOf(record, {}); }

// The same values of a receipts row, made as the account's would be.
AccountTerms RepeatedOf(const CsvRow& row, const Header& header, bool guard) {
  AccountRecord record;
  for (const AccountColumn column : kRepeatedColumns) {
    const AccountField& f = FieldOf(column);
    const std::string value = Field(row, header, f.header);
    const std::size_t width = ColumnInfo(f.column).width;
    switch (f.kind) {
      case FieldKind::kText:
        record.set(f.column, TextOf(value, f.header, width, guard));
        break;
      case FieldKind::kAmount:
        // The export's two places, whatever the form would leave.
        record.set(f.column, TrimBlanks(value));
        break;
      case FieldKind::kDate:
        record.set(f.column, DateOf(value, f.header));
        break;
    }
  }
  return RepeatedOf(record);
}

AccountRecord AccountOf(const CsvRow& row, const Header& header, bool guard) {
  AccountRecord record;
  for (const AccountField& f : kAccountFields) {
    const std::string value = Field(row, header, f.header);
    switch (f.kind) {
      case FieldKind::kText:
        record.set(f.column, TextOf(value, f.header, ColumnInfo(f.column).width, guard));
        break;
      case FieldKind::kAmount:
        record.set(f.column,
                   AmountOf(value, f.header,
                            f.column == C::StartBalance ? kStartBalanceRule : kInterestRateRule));
        break;
      case FieldKind::kDate:
        record.set(f.column, DateOf(value, f.header));
        break;
    }
  }
  return record;
}

// Adds one receipts row to its account.
void AddReceipt(Planned& account, const CsvRow& row, const Header& header, bool guard) {
  const std::string number = TrimBlanks(Field(row, header, kReceiptNumber));
  const std::string date = Field(row, header, kReceiptDate);
  const std::string amount = Field(row, header, kReceiptAmount);
  const std::string reference = Field(row, header, kReceiptReference);
  if (number.empty()) {
    // The row of an account without receipts.
    if (!TrimBlanks(date).empty() || !TrimBlanks(amount).empty() || !TrimBlanks(reference).empty())
      throw Refused{"a receipt without its number"};
    return;
  }
  const int n = account.receipts + 1;
  if (n > kReceiptSlots)
    throw Refused{"receipt " + number + ": an account holds at most " +
                  std::to_string(kReceiptSlots) + " receipts"};
  if (number != std::to_string(n))
    throw Refused{"receipt " + number + " where receipt " + std::to_string(n) +
                  " comes (an account's receipts are numbered from 1)"};
  AccountRecord& r = account.record;
  const std::string stored = DateOf(date, "the receipt's date");
  if (stored.empty()) throw Refused{"receipt " + number + " has no date"};
  const std::string previous = n == 1 ? r.get(C::StartDate) : r.getSlot(C::Date, n - 2);
  switch (ReceiptDateOrder(stored, previous)) {
    case DateOrder::kAfter:
      break;
    case DateOrder::kImproper:
      throw Refused{"receipt " + number + "'s date needs the starting date before it"};
    default:
      throw Refused{"receipt " + number + "'s date " + stored + " is not after " +
                    TrimBlanks(previous) +
                    (n == 1 ? ", the starting date" : ", the date before it")};
  }
  r.setSlot(C::Payment, n - 1, AmountOf(amount, "the receipt's amount", kPaymentRule));
  r.setSlot(C::Date, n - 1, stored);
  r.setSlot(C::CkNum, n - 1,
            TextOf(reference, "the receipt's reference", ColumnInfo(C::CkNum).slotWidth, guard));
  account.receipts = n;
}

// The ledger's captions, stored as the form stores them with the account.
void StoreTotals(AccountRecord& record) {
  Ledger ledger;
  const LedgerOutcome outcome = ComputeLedger(LedgerInputOf(TextsOf(record)), ledger);
  record.set(C::CurrentBal, outcome.CurrentBal);
  record.set(C::Interest, outcome.Interest);
  record.set(C::Principal, outcome.Principal);
}

// Reads a file's rows; sets plan.unreadable when it cannot, or when it has
// no row at all.
bool ReadRows(const ImportFile& file, ImportPlan& plan, CsvText& csv) {
  csv = ReadCsv(file.text);
  if (!csv.error.empty()) {
    plan.unreadable = ImportRefusal{file.name, csv.errorLine, csv.error};
    return false;
  }
  if (csv.rows.empty()) {
    plan.unreadable = ImportRefusal{file.name, 1, "no header row"};
    return false;
  }
  return true;
}

// Whether `row` is the header of the receipts: the receipt's number among
// columns that are all the receipts file's.
bool IsReceiptsHeader(const CsvRow& row, const std::vector<std::string>& receiptColumns) {
  const auto& f = row.fields;
  return std::find(f.begin(), f.end(), kReceiptNumber) != f.end() &&
         std::all_of(f.begin(), f.end(), [&](const std::string& name) {
           return std::find(receiptColumns.begin(), receiptColumns.end(), name) !=
                  receiptColumns.end();
         });
}

// A row with other fields than its header has.
std::optional<std::string> FieldCountError(const CsvRow& row, const Header& header) {
  if (row.fields.size() == header.size()) return std::nullopt;
  return "a row of " + std::to_string(row.fields.size()) + " fields under a header of " +
         std::to_string(header.size());
}

// Gives each account of `planned` its rows of `receipts` (header first,
// read from the file named `receiptsName`); false when the header is none.
bool GiveReceipts(const CsvText& receipts, const std::string& receiptsName,
                  const std::string& accountsName, const std::vector<std::string>& receiptColumns,
                  bool guard, std::vector<Planned>& planned, ImportPlan& plan) {
  Header rheader;
  const CsvRow& headerRow = receipts.rows[0];
  std::optional<std::string> bad = ReadHeader(headerRow, receiptColumns, rheader);
  for (const char* required : {kReceiptNumber, kReceiptDate, kReceiptAmount})
    if (!bad && !rheader.count(required)) bad = std::string("no column '") + required + "'";
  if (bad) {
    plan.unreadable = ImportRefusal{receiptsName, headerRow.line, *bad};
    return false;
  }
  // The receipts of an account follow each other, in the accounts' order:
  // a row of other names and terms, or a receipt 1, starts the next account.
  std::size_t next = 0;  // the first account not yet given receipts
  Planned* current = nullptr;
  AccountTerms currentKeys;
  for (std::size_t i = 1; i < receipts.rows.size(); ++i) {
    const CsvRow& row = receipts.rows[i];
    Planned* owner = nullptr;  // the account the row was found to belong to
    try {
      if (std::optional<std::string> count = FieldCountError(row, rheader)) throw Refused{*count};
      const AccountTerms keys = RepeatedOf(row, rheader, guard);
      const std::string number = TrimBlanks(Field(row, rheader, kReceiptNumber));
      if (!current || keys != currentKeys || number.empty() || number == "1") {
        current = nullptr;
        for (std::size_t a = next; a < planned.size(); ++a) {
          if (planned[a].repeated == keys && !planned[a].receiptsGiven) {
            current = &planned[a];
            next = a + 1;
            break;
          }
        }
        if (!current)
          throw Refused{"no account of " + accountsName +
                        " after those already given receipts has this creditor, debtor, "
                        "beginning balance, rate and starting date"};
        current->receiptsGiven = true;
        currentKeys = keys;
      }
      owner = current;
      if (!owner->refusal) AddReceipt(*owner, row, rheader, guard);
    } catch (const Refused& r) {
      plan.refused.push_back({receiptsName, row.line, r.reason});
      if (owner && !owner->refusal)
        owner->refusal = "refused with its receipt on line " + std::to_string(row.line);
    }
  }
  return true;
}

}  // namespace

ImportPlan PlanImport(const ImportFile& accountsFile, const std::optional<ImportFile>& receiptsFile,
                      bool guard) {
  ImportPlan plan;
  std::vector<std::string> accountColumns;
  for (const AccountField& f : kAccountFields) accountColumns.push_back(f.header);
  for (const char* h : kComputedHeaders) accountColumns.push_back(h);
  std::vector<std::string> receiptColumns;
  for (const AccountColumn column : kRepeatedColumns)
    receiptColumns.push_back(FieldOf(column).header);
  receiptColumns.insert(receiptColumns.end(), kReceiptFileColumns.begin(),
                        kReceiptFileColumns.end());
  CsvText csv;
  if (!ReadRows(accountsFile, plan, csv)) return plan;
  Header header;
  if (std::optional<std::string> bad = ReadHeader(csv.rows[0], accountColumns, header)) {
    plan.unreadable = ImportRefusal{accountsFile.name, csv.rows[0].line, *bad};
    return plan;
  }
  // A receipts section: the receipts file's header row and its rows after
  // the accounts (the two exports one after the other in one file).
  std::optional<CsvText> section;
  for (std::size_t i = 1; i < csv.rows.size(); ++i) {
    if (!IsReceiptsHeader(csv.rows[i], receiptColumns)) continue;
    section.emplace();
    section->rows.assign(csv.rows.begin() + static_cast<std::ptrdiff_t>(i), csv.rows.end());
    csv.rows.resize(i);
    break;
  }
  std::vector<Planned> planned;
  for (std::size_t i = 1; i < csv.rows.size(); ++i) {
    const CsvRow& row = csv.rows[i];
    Planned p;
    p.line = row.line;
    try {
      if (std::optional<std::string> bad = FieldCountError(row, header)) throw Refused{*bad};
      p.record = AccountOf(row, header, guard);
      p.repeated = RepeatedOf(p.record);
    } catch (const Refused& r) {
      p.refusal = r.reason;
      plan.refused.push_back({accountsFile.name, row.line, r.reason});
      // Its receipts still find it, and go with it, when its names and
      // terms read: the same columns as the receipts file's.
      try {
        if (row.fields.size() == header.size()) p.repeated = RepeatedOf(row, header, guard);
      } catch (const Refused&) {
      }
    }
    planned.push_back(std::move(p));
  }

  if (section && receiptsFile) {
    plan.unreadable = ImportRefusal{accountsFile.name, section->rows[0].line,
                                    "a receipts section, and --receipts gives receipts too"};
    return plan;
  }
  CsvText fromFile;
  if (receiptsFile && !ReadRows(*receiptsFile, plan, fromFile)) return plan;
  const CsvText* receipts = section ? &*section : receiptsFile ? &fromFile : nullptr;
  const std::string& receiptsName = section        ? accountsFile.name
                                    : receiptsFile ? receiptsFile->name
                                                   : accountsFile.name;
  if (receipts && !GiveReceipts(*receipts, receiptsName, accountsFile.name, receiptColumns, guard,
                                planned, plan))
    return plan;

  for (Planned& p : planned) {
    if (p.refusal) continue;
    StoreTotals(p.record);
    plan.receipts += p.receipts;
    plan.accounts.push_back(p.record);
  }
  return plan;
}

}  // namespace quorvex::batch
