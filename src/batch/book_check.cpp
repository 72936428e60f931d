#include "batch/book_check.h"

#include <cctype>
#include <optional>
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

void CheckAmount(std::vector<std::string>& out, const std::string& what, std::string_view text) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return;
  if (!IsPlainNumber(t)) {
    out.push_back(what + " " + Quoted(t) + " is not a number");
    return;
  }
  try {
    (void)Money::FromDouble(NumericValue(t));
  } catch (const RuntimeError&) {
    out.push_back(what + " " + Quoted(t) + " is too large");
  }
}

std::optional<std::int32_t> CheckDate(std::vector<std::string>& out, const std::string& what,
                                      std::string_view text) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return std::nullopt;
  std::optional<std::int32_t> day = DayNumber(t);
  if (!day) out.push_back(what + " " + Quoted(t) + " is not a date (MM-DD-YYYY, 1753 to 2078)");
  return day;
}

}  // namespace

std::vector<std::string> CheckAccount(const AccountRecord& record) {
  std::vector<std::string> out;
  CheckAmount(out, "the beginning balance", record.get(C::StartBalance));
  CheckAmount(out, "the rate", record.get(C::InterestRate));
  std::optional<std::int32_t> previous =
      CheckDate(out, "the starting date", record.get(C::StartDate));
  std::string previousName = "the starting date";
  std::string previousText(TrimBlanks(record.get(C::StartDate)));
  for (int i = 0; i < kReceiptSlots; ++i) {
    const std::string receipt = "receipt " + std::to_string(i + 1);
    CheckAmount(out, receipt + "'s amount", record.getSlot(C::Payment, i));
    const std::string dateText(TrimBlanks(record.getSlot(C::Date, i)));
    const std::optional<std::int32_t> day = CheckDate(out, receipt + "'s date", dateText);
    if (!day) continue;
    if (previous && *day <= *previous)
      out.push_back(receipt + "'s date " + dateText + " is not after " + previousName + " " +
                    previousText);
    previous = day;
    previousName = receipt + "'s date";
    previousText = dateText;
  }
  return out;
}

BookCheck CheckBook(store::RecordStore& table) {
  BookCheck result;
  const store::Verification v = table.verify();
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
    ForEachAccount(table, "", [&](const AccountRecord& record, int place) {
      const std::string label = AccountLabel(record, place) + ": ";
      for (const std::string& f : CheckAccount(record)) result.findings.push_back(label + f);
    });
  } catch (const RuntimeError& e) {
    // The walk broke off: a finding too, told after what was found before it.
    result.findings.push_back("reading stopped: " + ErrorText(e.code()) + " (error " +
                              std::to_string(e.code()) + ")");
  }
  return result;
}

}  // namespace quorvex::batch
