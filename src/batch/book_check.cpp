#include "batch/book_check.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "batch/book_reports.h"
#include "book/account_database.h"
#include "common/cp437.h"
#include "common/day_number.h"
#include "common/money.h"
#include "common/numeric_value.h"
#include "common/trim_blanks.h"
#include "errors/errors.h"

namespace quorvex::batch {

namespace {

using C = AccountColumn;

// Whether the whole text is a number as the fields are typed: an optional
// minus, digits with at most one point, at least one digit.
bool IsPlainNumber(std::string_view s) {
  // "-12.50", ".5" and "5." pass; "+5", "1,000", "1.2.3" and a lone "-" do not.
  std::size_t i = 0, digits = 0;
  bool point = false;
  if (i < s.size() && s[i] == '-') ++i;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits > 0;
}

std::string Quoted(std::string_view cp437) { return "\"" + Cp437ToUtf8(cp437) + "\""; }

// What a finding names ("the rate", "receipt 3's amount") is made only for
// a finding: most fields of most accounts have none.
using Name = std::function<std::string()>;

void CheckAmount(std::vector<std::string>& out, const Name& what, std::string_view text) {
  const std::string_view t = TrimBlanksView(text);
  if (t.empty()) return;
  if (!IsPlainNumber(t)) {
    out.push_back(what() + " " + Quoted(t) + " is not a number");
    return;
  }
  try {
    (void)Money::FromDouble(NumericValue(t));
  } catch (const RuntimeError&) {
    out.push_back(what() + " " + Quoted(t) + " is too large");
  }
}

std::optional<std::int32_t> CheckDate(std::vector<std::string>& out, const Name& what,
                                      std::string_view t) {
  if (t.empty()) return std::nullopt;
  std::optional<std::int32_t> day = DayNumber(t);
  if (!day) out.push_back(what() + " " + Quoted(t) + " is not a date (MM-DD-YYYY, 1753 to 2078)");
  return day;
}

std::string Receipt(int i) { return "receipt " + std::to_string(i + 1); }

}  // namespace

std::vector<std::string> CheckAccount(const AccountRecord& record) {
  std::vector<std::string> out;
  CheckAmount(
      out, [] { return std::string("the beginning balance"); }, record.view(C::StartBalance));
  CheckAmount(
      out, [] { return std::string("the rate"); }, record.view(C::InterestRate));
  const Name starting = [] { return std::string("the starting date"); };
  std::optional<std::int32_t> previous =
      CheckDate(out, starting, TrimBlanksView(record.view(C::StartDate)));
  // The date before the next receipt's: the starting date's, or a receipt's.
  int previousReceipt = -1;
  std::string_view previousText = TrimBlanksView(record.view(C::StartDate));
  for (int i = 0; i < kReceiptSlots; ++i) {
    CheckAmount(
        out, [i] { return Receipt(i) + "'s amount"; }, record.viewSlot(C::Payment, i));
    const std::string_view dateText = TrimBlanksView(record.viewSlot(C::Date, i));
    const std::optional<std::int32_t> day = CheckDate(
        out, [i] { return Receipt(i) + "'s date"; }, dateText);
    if (!day) continue;
    if (previous && *day <= *previous)
      out.push_back(Receipt(i) + "'s date " + std::string(dateText) + " is not after " +
                    (previousReceipt < 0 ? std::string("the starting date")
                                         : Receipt(previousReceipt) + "'s date") +
                    " " + std::string(previousText));
    previous = day;
    previousReceipt = i;
    previousText = dateText;
  }
  return out;
}

BookCheck CheckBook(store::RecordTable& table) {
  BookCheck result;
  // The store's checks and the accounts' in one walk of the records.
  const store::Verification v = table.verify([](std::span<const char> bytes) {
    AccountRecord record;
    std::copy(bytes.begin(), bytes.end(), record.bytes().begin());
    return CheckAccount(record);
  });
  result.findings = v.damage;
  if (v.keysOutOfDate)
    result.notes.push_back(
        "the accounts were changed by another program since Quorvex last stored one; "
        "Quorvex brings the name order up to date when it next opens the book");
  try {
    table.setCurrentIndex(kDebtorNameIndex);
  } catch (const RuntimeError&) {
    result.findings.push_back(std::string("the index ") + kDebtorNameIndex + " is missing");
  }
  try {
    table.setCurrentIndex(kCusNameIndex);
  } catch (const RuntimeError& e) {
    result.findings.push_back("reading stopped: " + ErrorText(e.code()) + " (error " +
                              std::to_string(e.code()) + ")");
    return result;
  }
  // In creditor order, each with the account's place and name.
  for (const store::RecordFindings& f : v.records) {
    AccountRecord record;
    std::copy(f.record.begin(), f.record.end(), record.bytes().begin());
    const std::string label = AccountLabel(record, static_cast<int>(f.place)) + ": ";
    for (const std::string& finding : f.findings) result.findings.push_back(label + finding);
  }
  // The walk broke off: a finding too, told after what was found before it.
  if (v.walkStopped != 0)
    result.findings.push_back("reading stopped: " + ErrorText(v.walkStopped) + " (error " +
                              std::to_string(v.walkStopped) + ")");
  return result;
}

}  // namespace quorvex::batch
