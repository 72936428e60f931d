#include "accountbook/entry_checks.h"

#include <initializer_list>
#include <optional>

#include "accountbook/program.h"
#include "accountbook/receipts.h"
#include "common/day_number.h"
#include "common/entry_keys.h"
#include "common/format_mask.h"
#include "common/numeric_value.h"
#include "common/trim_blanks.h"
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

bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

// The field's trimmed text with the typed character appended, as the limits
// judge it (built from the whole text, even when a selection would be replaced).
std::string Candidate(const ui::TextBox& box, int ch) {
  return TrimBlanks(box.text()) + static_cast<char>(ch);
}

void Tone(Program& p) { p.toolkit.tone(kRefusedKeyToneHz, kRefusedKeyToneTicks); }

// A number right-aligned in `width` blanks (never cut: a wider text stays whole).
std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

enum class AmountField { kPayment, kStartBalance, kInterestRate };

void FilterAmountKey(Program& p, ui::TextBox& box, AmountField field, int& keyAscii) {
  const int ch = keyAscii;
  if (IsDigit(ch)) {
    const std::string candidate = Candidate(box, ch);
    const double value = NumericValue(candidate);
    switch (field) {
      case AmountField::kPayment:
        if (value > 999999) {
          keyAscii = 0;
        } else if (box.tag == kNewEntryTag) {
          box.tag.clear();  // the first digit replaces the selected text
        } else if (candidate.size() >= 10) {
          keyAscii = 0;
        }
        return;
      case AmountField::kStartBalance:
        if (value > 9999999 || candidate.size() >= 11) keyAscii = 0;
        return;
      case AmountField::kInterestRate:
        if (value > 50) {
          keyAscii = 0;
          box.setText("");
          ui::MessageBox(p.toolkit, kRateLimitMessage, ui::kMbOk);
        } else if (candidate.size() >= 7) {
          keyAscii = 0;
        }
        return;
    }
    return;
  }
  if (ch == '.') {
    const std::string s = TrimBlanks(box.text());
    if (s.find('.') != std::string::npos) {
      keyAscii = 0;
      Tone(p);
    }
    // The rate keeps room for two decimals after the point.
    if (field == AmountField::kInterestRate && s.size() + 1 >= 6) keyAscii = 0;
    return;
  }
  if (IsPassedKey(ch)) return;
  Tone(p);
  keyAscii = 0;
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
  const int ch = keyAscii;
  std::string checked;  // the text the order check judges
  if (IsDigit(ch)) {
    std::string candidate = Candidate(box, ch);
    if (candidate.size() == 2 || candidate.size() == 5) {
      // Month or day complete: the hyphen follows at once.
      candidate += '-';
      box.setText(candidate);
      keyAscii = 0;
      box.setSelStart(static_cast<int>(candidate.size()));
    }
    // The first digit after the focus replaces the selected date, so it is
    // not held to the length; with the caret moved off the selection it
    // would make an eleventh character, and the date would be lost on leaving.
    const bool replacesSelection = box.tag == kNewEntryTag && box.selLength() > 0;
    if (box.tag == kNewEntryTag) box.tag.clear();
    if (!replacesSelection && candidate.size() > 10) keyAscii = 0;
    checked = std::move(candidate);
  } else if (IsPassedKey(ch)) {
    if (index) p.DateEdited = true;
    return;
  } else if (ch == '-' || ch == '/') {
    Tone(p);
    keyAscii = 0;
    ui::MessageBox(p.toolkit, DateFormatMessage(), ui::kMbOk, std::string(kDateFormatTitle));
    checked = TrimBlanks(box.text());
  } else {
    Tone(p);
    keyAscii = 0;
    checked = TrimBlanks(box.text());
  }

  if (!index || checked.size() != 10) return;
  const ui::TextBox& before = *index == 0 ? *p.vemo.StartDate : p.vemo.Date[*index - 1];
  const std::optional<std::int32_t> previous = DayNumber(TrimBlanks(before.text()));
  const std::optional<std::int32_t> current = DayNumber(checked);
  if (previous && current) {
    if (*current > *previous) return;
    RefuseDate(p, box, keyAscii, kDateOrderMessage, kDateOrderTitle);
  } else {
    RefuseDate(p, box, keyAscii, ImproperDateMessage(), kImproperDateTitle);
  }
}

// The checks common to both kinds of date field when left. True when the
// field keeps the focus (a date without its four-digit year).
bool RefuseShortYear(Program& p, ui::TextBox& box) {
  if (box.text().size() == 4) box.setText("");
  const std::size_t n = box.text().size();
  if (n < 6 || n > 9) return false;
  Tone(p);
  ui::MessageBox(p.toolkit, YearFormatMessage(), ui::kMbOk, std::string(kDateFormatTitle));
  box.setText("");
  box.setFocus();
  return true;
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
  FilterAmountKey(p, p.vemo.Payment[index], AmountField::kPayment, keyAscii);
}

void FilterStartBalanceKey(Program& p, int& keyAscii) {
  FilterAmountKey(p, *p.vemo.StartBalance, AmountField::kStartBalance, keyAscii);
}

void FilterInterestRateKey(Program& p, int& keyAscii) {
  FilterAmountKey(p, *p.vemo.InterestRate, AmountField::kInterestRate, keyAscii);
}

void FilterDateKey(Program& p, int index, int& keyAscii) {
  FilterDateFieldKey(p, p.vemo.Date[index], index, keyAscii);
}

void FilterStartDateKey(Program& p, int& keyAscii) {
  FilterDateFieldKey(p, *p.vemo.StartDate, std::nullopt, keyAscii);
}

void CheckPaymentLeft(Program& p, int index) {
  ui::TextBox& box = p.vemo.Payment[index];
  if (NumericValue(box.text()) < 0.01) {
    box.setText("");
    return;
  }
  box.setText(PadLeft(FormatNumber(NumericValue(TrimBlanks(box.text())), "#####.00"), 9));
}

void CheckStartBalanceLeft(Program& p) {
  ui::TextBox& box = *p.vemo.StartBalance;
  box.setText(PadLeft(FormatNumber(NumericValue(TrimBlanks(box.text())), "#######.00"), 10));
  RecomputeTotals(p);
}

void CheckInterestRateLeft(Program& p) {
  ui::TextBox& box = *p.vemo.InterestRate;
  if (NumericValue(box.text()) < 0.01) {
    box.setText("");
    return;
  }
  box.setText(PadLeft(FormatNumber(NumericValue(TrimBlanks(box.text())), "#####.00"), 7));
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
