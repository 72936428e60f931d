/*
 * Turns numbers and dates into text by a mask. A non-empty number mask goes through Mask, which
 * returns the items ReadMask found; the value is then rounded to the decimals counted there, and
 * Render lays out the rounded digits. An empty mask goes to GeneralForm instead. Rounding has to
 * come before the layout, since a carry can add an integer digit. FormatDate uses none of this: it
 * walks its mask once from left to right and keeps nothing between calls.
 */
#include "common/format_mask.h"

#include <array>
#include <cctype>
#include <vector>

#include "common/day_number.h"
#include "common/decimal_digits.h"
#include "common/recently_read.h"

namespace quorvex {

namespace {

using detail::DecimalDigits;
using detail::RoundedDecimal;

// kPoint occurs at most once in a mask, as later points become literals. kGroupComma is set only
// after the scan, when ReadMask retags a literal comma.
enum class ItemKind { kDigitZero, kDigitHash, kPoint, kGroupComma, kLiteral };

struct Item {
  ItemKind kind;
  char ch;  // the literal character (kLiteral), '%' included
};

bool IsDigitItem(const Item& it) {
  return it.kind == ItemKind::kDigitZero || it.kind == ItemKind::kDigitHash;
}

// The general form of a value: up to 15 significant digits, no exponent.
std::string GeneralForm(const DecimalDigits& d) {
  // Zero has no digits. Returning here keeps a sign off it and lets the code below count on at
  // least one digit.
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  long len = static_cast<long>(d.digits.size());
  // pointPos is the number of digits before the point and may be negative: digits "5" with -2 give
  // 0.005, "12" with 4 give 1200, "15" with 1 give 1.5.
  if (d.pointPos <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.pointPos), '0');
    out += d.digits;
  } else if (d.pointPos >= len) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.pointPos - len), '0');
  } else {
    out += d.digits.substr(0, static_cast<std::size_t>(d.pointPos));
    out += '.';
    out += d.digits.substr(static_cast<std::size_t>(d.pointPos));
  }
  return out;
}

// A numeric mask read into its items and what they say about the number.
struct NumberMask {
  std::vector<Item> items;
  bool percent = false;
  std::size_t pointIdx = 0;  // items.size() without a point
  bool grouping = false;
  int intPlaces = 0, decimals = 0, minIntDigits = 0;
  bool anyDigit = false;
};

// Works in passes, because commas and digit places can only be judged once the position of the
// point is known. "$#,##0.00" gives pointIdx 6, grouping on, intPlaces 4, minIntDigits 1 and
// decimals 2.
NumberMask ReadMask(std::string_view mask) {
  NumberMask m;
  std::vector<Item>& items = m.items;
  bool seenPoint = false;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '\\') {
      // An escaped "#" or "0" becomes a literal and is no digit place. A backslash at the very end
      // is dropped.
      if (i + 1 < mask.size()) items.push_back({ItemKind::kLiteral, mask[++i]});
    } else if (c == '"') {
      std::size_t close = mask.find('"', i + 1);
      if (close == std::string_view::npos) close = mask.size();
      for (std::size_t j = i + 1; j < close; ++j) items.push_back({ItemKind::kLiteral, mask[j]});
      i = close;
    } else if (c == '#') {
      items.push_back({ItemKind::kDigitHash, c});
    } else if (c == '0') {
      items.push_back({ItemKind::kDigitZero, c});
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      items.push_back({ItemKind::kPoint, c});
    } else {
      if (c == '%') m.percent = true;
      items.push_back({ItemKind::kLiteral, c});
    }
  }

  // Integer and fraction regions; a "," between digit characters before the
  // point turns grouping on.
  m.pointIdx = items.size();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].kind == ItemKind::kPoint) m.pointIdx = i;
  for (std::size_t i = 0; i < m.pointIdx; ++i) {
    if (items[i].kind != ItemKind::kLiteral || items[i].ch != ',') continue;
    bool before = false, after = false;
    for (std::size_t j = 0; j < i; ++j) before |= IsDigitItem(items[j]);
    for (std::size_t j = i + 1; j < m.pointIdx; ++j) after |= IsDigitItem(items[j]);
    if (before && after) {
      // The retagged comma loses its fixed place: Render sets commas by digit count, so
      // "$#,######" shows 1234567 as $1,234,567.
      items[i].kind = ItemKind::kGroupComma;
      m.grouping = true;
    }
  }

  // Digit places before and after the point; the integer places from the
  // first "0" on are required digits.
  bool seenZero = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!IsDigitItem(items[i])) continue;
    m.anyDigit = true;
    if (i < m.pointIdx) {
      ++m.intPlaces;
      // seenZero stays set, so a "#" after a "0" is required too: "#0#" has minIntDigits 2 and
      // prints 5 as 05.
      seenZero |= items[i].kind == ItemKind::kDigitZero;
      if (seenZero) ++m.minIntDigits;
    } else {
      ++m.decimals;
    }
  }
  return m;
}

// A mask read once per thread: the program formats with the same few masks
// over and over (every amount of a report).
const NumberMask& Mask(std::string_view mask) {
  // Each thread has its own store, so threads share no entries. Callers finish with the returned
  // reference before they look up another mask.
  thread_local detail::RecentlyRead<NumberMask> masks;
  return masks.get(mask, ReadMask);
}

// The value, rounded as the mask wants it (`r`), laid out by the mask.
std::string Render(const NumberMask& m, const RoundedDecimal& r) {
  const std::vector<Item>& items = m.items;
  const std::size_t pointIdx = m.pointIdx;
  std::string out;
  if (!m.anyDigit && pointIdx == items.size()) {
    // No digit characters and no point: the literals only.
    if (r.negative) out += '-';
    for (const Item& it : items) out += it.ch;
    return out;
  }
  if (r.negative) out += '-';

  // Integer region, right to left.
  std::string digits = r.intDigits;
  // intDigits can be empty for a value below 1; without a "0" place it stays empty and no integer
  // digit is printed.
  if (static_cast<int>(digits.size()) < m.minIntDigits)
    digits.insert(0, static_cast<std::size_t>(m.minIntDigits) - digits.size(), '0');
  std::string reversed;
  int placeFromRight = 0;
  long next = static_cast<long>(digits.size()) - 1;  // next digit to place
  int digitIndex = 0;                                // digits placed, from the right
  auto placeDigit = [&](char d) {
    // The comma is added only when another digit follows on its left, so 123 gets none and 1234
    // becomes 1,234.
    if (m.grouping && digitIndex > 0 && digitIndex % 3 == 0) reversed += ',';
    reversed += d;
    ++digitIndex;
  };
  for (std::size_t k = pointIdx; k-- > 0;) {
    const Item& it = items[k];
    if (IsDigitItem(it)) {
      ++placeFromRight;
      // Each place takes one digit, except the leftmost, which takes all that remain. For 123456
      // in "#####" the four right places take 6, 5, 4 and 3, the leftmost 2 and then 1.
      if (placeFromRight < m.intPlaces) {
        if (next >= 0) placeDigit(digits[static_cast<std::size_t>(next--)]);
      } else {
        while (next >= 0) placeDigit(digits[static_cast<std::size_t>(next--)]);
      }
    } else if (it.kind == ItemKind::kLiteral) {
      reversed += it.ch;
    }
    // kGroupComma: the grouping puts the commas.
  }
  out.append(reversed.rbegin(), reversed.rend());

  // Point and fraction region.
  if (pointIdx < items.size()) {
    out += '.';
    // The last fraction place to print: a "0" place, or a non-zero digit.
    int lastKeep = -1, place = 0;
    for (std::size_t k = pointIdx + 1; k < items.size(); ++k) {
      if (!IsDigitItem(items[k])) continue;
      // fracDigits must hold m.decimals digits, one for each digit item counted here. With "#.###"
      // and digits 050, lastKeep ends at 1: the inner zero is kept, the last one dropped, giving
      // ".05".
      if (items[k].kind == ItemKind::kDigitZero ||
          r.fracDigits[static_cast<std::size_t>(place)] != '0')
        lastKeep = place;
      ++place;
    }
    place = 0;
    for (std::size_t k = pointIdx + 1; k < items.size(); ++k) {
      const Item& it = items[k];
      if (IsDigitItem(it)) {
        if (place <= lastKeep) out += r.fracDigits[static_cast<std::size_t>(place)];
        ++place;
      } else {
        out += it.ch;
      }
    }
  }
  return out;
}

std::string FormatDecimal(DecimalDigits value, std::string_view mask) {
  if (mask.empty()) return GeneralForm(value);
  const NumberMask& m = Mask(mask);
  // Moving the point two places multiplies by 100 on the decimal digits. It must precede rounding:
  // 0.1025 with "0.00%" gives 10.25%, while rounding first would leave only 0.10 to scale.
  if (m.percent) value.pointPos += 2;
  return Render(m, detail::RoundDecimal(value, m.decimals));
}

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

std::string TwoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string FormatNumber(double value, std::string_view mask) {
  return FormatDecimal(detail::ToDecimal(value), mask);
}

std::string FormatNumber(Money value, std::string_view mask) {
  if (mask.empty()) return GeneralForm(detail::ToDecimal(value));
  const NumberMask& m = Mask(mask);
  // A percent mask scales the digits; the rest round the exact amount.
  if (m.percent) return FormatDecimal(detail::ToDecimal(value), mask);
  return Render(m, detail::RoundDecimal(value, m.decimals));
}

std::string FormatDate(std::int32_t dayNumber, std::string_view mask) {
  const int y = YearOf(dayNumber);
  const int m = MonthOf(dayNumber);
  const int d = DayOf(dayNumber);
  const int wd = WeekdayOf(dayNumber);
  std::string out;
  // The loop header has no step, so every branch must advance i by what it consumed.
  for (std::size_t i = 0; i < mask.size();) {
    char c = mask[i];
    char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '\\') {
      if (i + 1 < mask.size()) out += mask[i + 1];
      i += 2;
      continue;
    }
    if (c == '"') {
      std::size_t close = mask.find('"', i + 1);
      if (close == std::string_view::npos) close = mask.size();
      out.append(mask.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // These letters are tokens wherever they stand, so words need quotes: an unquoted "day" on
    // January 5 prints 5a5.
    if (lc != 'd' && lc != 'm' && lc != 'y' && lc != 'w' && lc != 'q') {
      out += c;
      ++i;
      continue;
    }
    // Letters are counted regardless of case. A token takes only as many as it knows and the rest
    // are read again: "mmmmm" in May prints May5.
    std::size_t run = 1;
    while (i + run < mask.size() && std::tolower(static_cast<unsigned char>(mask[i + run])) == lc)
      ++run;
    std::size_t take = 1;
    switch (lc) {
      case 'd':
        take = std::min<std::size_t>(run, 4);
        if (take == 1) out += std::to_string(d);
        if (take == 2) out += TwoDigits(d);
        if (take == 3) out += std::string(kDayNames[static_cast<std::size_t>(wd - 1)]).substr(0, 3);
        if (take == 4) out += kDayNames[static_cast<std::size_t>(wd - 1)];
        break;
      case 'm':
        take = std::min<std::size_t>(run, 4);
        if (take == 1) out += std::to_string(m);
        if (take == 2) out += TwoDigits(m);
        if (take == 3)
          out += std::string(kMonthNames[static_cast<std::size_t>(m - 1)]).substr(0, 3);
        if (take == 4) out += kMonthNames[static_cast<std::size_t>(m - 1)];
        break;
      case 'y':
        if (run >= 4) {
          take = 4;
          std::string ys = std::to_string(y);
          if (ys.size() < 4) ys.insert(0, 4 - ys.size(), '0');
          out += ys;
        } else if (run >= 2) {
          take = 2;
          // % keeps the sign of a negative year, so 100 is added before the second %: -5 gives 95,
          // 1994 gives 94.
          out += TwoDigits(((y % 100) + 100) % 100);
        } else {
          take = 1;
          // Days since January 1 of the same year, plus 1 so that January 1 itself is day 1;
          // February 1 gives 31 + 1 = 32.
          out +=
              std::to_string(dayNumber -
                             DayNumberOf(std::chrono::year_month_day{
                                 std::chrono::year{y}, std::chrono::January, std::chrono::day{1}}) +
                             1);
        }
        break;
      case 'w':
        take = 1;
        out += std::to_string(wd);
        break;
      case 'q':
        take = 1;
        // Integer division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1
        // = 2.
        out += std::to_string((m - 1) / 3 + 1);
        break;
    }
    i += take;
  }
  return out;
}

}  // namespace quorvex
