#include "accountbook/entry_checks.h"

#include <initializer_list>
#include <optional>

#include "accountbook/program.h"
#include "accountbook/receipts.h"
#include "common/day_number.h"
#include "common/entry_keys.h"
#include "platform/forms/toolkit.h"

namespace quorvex {

namespace {

// Line end of the account book's multi-line messages: line feed, carriage return.
constexpr std::string_view kLineEnd = "\n\r";

std::string JoinLines(std::initializer_list<std::string_view> lines, bool endLast) {
  std::string text;
  std::size_t n = 0;
  for (std::string_view line : lines) {
    text += line;
    if (++n < lines.size() || endLast) text += kLineEnd;
  }
  return text;
}

// The month, day and year lines that close both date format messages ("■" is 254).
constexpr std::string_view kMonthLine = " \xFE Month  >  01 - 12       2 digits required. ";
constexpr std::string_view kDayLine = " \xFE Day    >  01 - 31       2 digits required. ";
constexpr std::string_view kYearLine = " \xFE Year   >  1753 - 2078   4 digits required. ";
constexpr std::string_view kFormatHeading = "     Format For Date Input.          ";
constexpr std::string_view kFormatRule = "     ~~~~~~~~~~~~~~~~~~~~~";
constexpr std::string_view kExampleLine = " Example:  01-12-1993 .";

void Tone(Program& p) { p.toolkit.tone(kRefusedKeyToneHz, kRefusedKeyToneTicks); }

// The form's part of an amount rule's verdict: the tone, the told limit.
void FilterAmountKey(Program& p, ui::TextBox& box, AccountColumn column, bool freshEntry,
                     int& keyAscii) {
  const KeyVerdict verdict =
      AmountKey(box.text(), keyAscii, *VemoFieldOf(column).amount, freshEntry);
  if (freshEntry && EndsFreshEntry(keyAscii, verdict)) box.tag.clear();
  switch (verdict) {
    case KeyVerdict::kAccept:
      return;
    case KeyVerdict::kRefuseWithTone:
      Tone(p);
      [[fallthrough]];
    case KeyVerdict::kRefuse:
      keyAscii = 0;
      return;
    case KeyVerdict::kRefuseOverLimit:  // only the rate tells its limit
      keyAscii = 0;
      box.setText("");
      ui::MessageBox(p.toolkit, kRateLimitMessage, ui::kMbOk);
      return;
  }
}

// An amount field's text when it is left, by its column's rule.
std::string LeftText(const ui::TextBox& box, AccountColumn column) {
  return AmountTextWhenLeft(box.text(), *VemoFieldOf(column).amount);
}

// A refused receipt date: the message, then the cell is emptied and keeps the focus.
void RefuseDate(Program& p, ui::TextBox& box, int& keyAscii, std::string_view message,
                const char* title) {
  keyAscii = 0;
  ui::MessageBox(p.toolkit, message, ui::kMbOk, std::string(title));
  box.setText("");
  box.setFocus();
}

// `index` is the receipt slot of a date cell, or nullopt for StartDate (no
// order check, no DateEdited).
void FilterDateFieldKey(Program& p, ui::TextBox& box, std::optional<int> index, int& keyAscii) {
  const bool fresh = box.tag == kNewEntryTag;
  const DateKeyOutcome key = DateKey(box.text(), keyAscii, fresh, box.selLength() > 0);
  if (key.passedKey) {
    if (index) p.DateEdited = true;
    return;
  }
  if (key.text) {
    box.setText(*key.text);
    box.setSelStart(static_cast<int>(key.text->size()));
  }
  if (key.endsFreshEntry) box.tag.clear();
  if (key.verdict == KeyVerdict::kRefuseWithTone) Tone(p);
  if (key.verdict != KeyVerdict::kAccept) keyAscii = 0;
  if (key.tellFormat)
    ui::MessageBox(p.toolkit, DateFormatMessage(), ui::kMbOk, std::string(kDateFormatTitle));

  if (!index) return;
  const ui::TextBox& before = *index == 0 ? *p.vemo.StartDate : p.vemo.Date[*index - 1];
  switch (ReceiptDateOrder(*key.judged, before.text())) {
    case DateOrder::kNotJudged:
    case DateOrder::kAfter:
      return;
    case DateOrder::kNotAfter:
      RefuseDate(p, box, keyAscii, kDateOrderMessage, kDateOrderTitle);
      return;
    case DateOrder::kImproper:
      RefuseDate(p, box, keyAscii, ImproperDateMessage(), kImproperDateTitle);
      return;
  }
}

// The checks common to both kinds of date field when left. True when the
// field keeps the focus (a date without its four-digit year).
bool RefuseShortYear(Program& p, ui::TextBox& box) {
  switch (DateTextWhenLeft(box.text())) {
    case DateLeaving::kKeep:
      return false;
    case DateLeaving::kEmpty:
      box.setText("");
      return false;
    case DateLeaving::kNeedsYear:
      Tone(p);
      ui::MessageBox(p.toolkit, YearFormatMessage(), ui::kMbOk, std::string(kDateFormatTitle));
      box.setText("");
      box.setFocus();
      return true;
  }
  return false;
}

}  // namespace

std::string DateFormatMessage() {
  return JoinLines({kFormatHeading, kFormatRule, "", " Quorvex will automatically add the hyphen.",
                    "", " The Date Format is Month, Day, Year.", "", kExampleLine, "", kMonthLine,
                    kDayLine, kYearLine},
                   true);
}

std::string YearFormatMessage() {
  return JoinLines({kFormatHeading, kFormatRule, "", " Please enter the year in 4 digit Format.",
                    "", kExampleLine, "", kMonthLine, kDayLine, kYearLine},
                   true);
}

std::string ImproperDateMessage() {
  return JoinLines({"     An error on the Date occured:          ", "",
                    " 1.  The format is Month, Day, Year an example is:  01-12-1993", "",
                    " 2.  A date is required in the previous date entry ", "",
                    " 3.  Date is out of range an example is 32 in the day column. "},
                   false);
}

void FilterPaymentKey(Program& p, int index, int& keyAscii) {
  ui::TextBox& box = p.vemo.Payment[index];
  FilterAmountKey(p, box, AccountColumn::Payment, box.tag == kNewEntryTag, keyAscii);
}

void FilterStartBalanceKey(Program& p, int& keyAscii) {
  FilterAmountKey(p, *p.vemo.StartBalance, AccountColumn::StartBalance, false, keyAscii);
}

void FilterInterestRateKey(Program& p, int& keyAscii) {
  FilterAmountKey(p, *p.vemo.InterestRate, AccountColumn::InterestRate, false, keyAscii);
}

void FilterDateKey(Program& p, int index, int& keyAscii) {
  FilterDateFieldKey(p, p.vemo.Date[index], index, keyAscii);
}

void FilterStartDateKey(Program& p, int& keyAscii) {
  FilterDateFieldKey(p, *p.vemo.StartDate, std::nullopt, keyAscii);
}

void CheckPaymentLeft(Program& p, int index) {
  ui::TextBox& box = p.vemo.Payment[index];
  box.setText(LeftText(box, AccountColumn::Payment));
}

void CheckStartBalanceLeft(Program& p) {
  ui::TextBox& box = *p.vemo.StartBalance;
  box.setText(LeftText(box, AccountColumn::StartBalance));
  RecomputeTotals(p);
}

void CheckInterestRateLeft(Program& p) {
  ui::TextBox& box = *p.vemo.InterestRate;
  box.setText(LeftText(box, AccountColumn::InterestRate));
  // Emptied (a formatted rate never is): nothing to recompute.
  if (box.text().empty()) return;
  RecomputeTotals(p);
}

void CheckDateLeft(Program& p, int index) {
  ui::TextBox& box = p.vemo.Date[index];
  if (RefuseShortYear(p, box)) return;
  if (p.DateEdited) RecomputeTotals(p);
  p.DateEdited = false;
  // Walking the filled cells with the arrow keys changes nothing to recompute.
  // A digit typed since the cell got the focus cleared its entry tag: the
  // date was changed (or refused and emptied), and leaving with an arrow must
  // not keep stale totals.
  const bool digitTyped = box.tag != kNewEntryTag;
  if (DayNumber(box.text())) {
    const bool arrowMove = p.DateArrowMove;
    p.DateArrowMove = false;
    if (!arrowMove || digitTyped) RecomputeTotals(p);
    return;
  }
  box.setText("");
  if (!p.DateArrowMove || digitTyped) RecomputeTotals(p);
}

void CheckStartDateLeft(Program& p) {
  if (RefuseShortYear(p, *p.vemo.StartDate)) return;
  RecomputeTotals(p);
}

}  // namespace quorvex
