#include "common/day_number.h"

#include "errors/errors.h"

namespace quorvex {

namespace {

using namespace std::chrono;

// sys_days of 30 December 1899 is -25569 days from 1 January 1970.
constexpr std::int32_t kEpochOffset = 25569;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads minDigits..maxDigits digits at text[pos] into value.
bool ReadNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& value) {
  int count = 0;
  value = 0;
  // Stops at maxDigits and leaves the rest in place: the third digit of "123-" then stands where
  // the caller wants a hyphen, and the text is refused.
  while (pos < text.size() && IsDigit(text[pos]) && count < maxDigits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++count;
  }
  return count >= minDigits;
}

}  // namespace

std::optional<std::int32_t> DayNumber(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string_view t = text.substr(b, e - b);

  std::size_t pos = 0;
  int m = 0, d = 0, y = 0;
  if (!ReadNumber(t, pos, 1, 2, m)) return std::nullopt;
  if (pos >= t.size() || t[pos] != '-') return std::nullopt;
  ++pos;
  if (!ReadNumber(t, pos, 1, 2, d)) return std::nullopt;
  if (pos >= t.size() || t[pos] != '-') return std::nullopt;
  ++pos;
  std::size_t yearStart = pos;
  if (!ReadNumber(t, pos, 4, 4, y) || pos - yearStart != 4) return std::nullopt;
  // A fifth year digit or any other leftover refuses the text.
  if (pos != t.size()) return std::nullopt;

  if (y < kFirstDateYear || y > kLastDateYear) return std::nullopt;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // Checked before the conversion, because sys_days would turn 30 February 1993 into 2 March.
  if (!ymd.ok()) return std::nullopt;
  return DayNumberOf(ymd);
}

std::int32_t DateSerial(int yearValue, int monthValue, int dayValue) {
  // Months roll into years first, then the day is counted from the first of
  // the month, so day 0 is the last day of the month before.
  long long months = static_cast<long long>(monthValue) - 1;
  long long y =
      static_cast<long long>(yearValue) + (months >= 0 ? months / 12 : -((11 - months) / 12));
  long long m0 = months - (y - yearValue) * 12;  // 0..11
  if (y < 100 || y > 9999) throw RuntimeError(kErrIllegalFunctionCall);
  year_month_day first{year{static_cast<int>(y)}, month{static_cast<unsigned>(m0 + 1)}, day{1}};
  long long serial = static_cast<long long>(DayNumberOf(first)) + dayValue - 1;
  // The result must lie in the years 100 to 9999 too.
  static const long long kMin = DayNumberOf(year_month_day{year{100}, January, day{1}});
  static const long long kMax = DayNumberOf(year_month_day{year{9999}, December, day{31}});
  if (serial < kMin || serial > kMax) throw RuntimeError(kErrIllegalFunctionCall);
  return static_cast<std::int32_t>(serial);
}

year_month_day CalendarDateOf(std::int32_t dayNumber) {
  return year_month_day{sys_days{days{static_cast<long long>(dayNumber) - kEpochOffset}}};
}

std::int32_t DayNumberOf(year_month_day date) {
  return static_cast<std::int32_t>(sys_days{date}.time_since_epoch().count() + kEpochOffset);
}

std::int32_t DayNumberOf(local_days date) {
  return static_cast<std::int32_t>(date.time_since_epoch().count() + kEpochOffset);
}

int YearOf(std::int32_t dayNumber) { return static_cast<int>(CalendarDateOf(dayNumber).year()); }

int MonthOf(std::int32_t dayNumber) {
  return static_cast<int>(static_cast<unsigned>(CalendarDateOf(dayNumber).month()));
}

int DayOf(std::int32_t dayNumber) {
  return static_cast<int>(static_cast<unsigned>(CalendarDateOf(dayNumber).day()));
}

int WeekdayOf(std::int32_t dayNumber) {
  // Day 2, 1 January 1900, was a Monday and gives 2.
  weekday wd{sys_days{days{static_cast<long long>(dayNumber) - kEpochOffset}}};
  return static_cast<int>(wd.c_encoding()) + 1;  // c_encoding: 0 = Sunday
}

std::int32_t TodayFrom(local_time<seconds> now) { return DayNumberOf(floor<days>(now)); }

double DateTimeSerialFrom(local_time<seconds> now) {
  local_days today = floor<days>(now);
  auto secondsOfDay = (now - today).count();
  // The fraction counts forward from midnight even for negative day numbers: day -1 at 18:00 is -1
  // + 0.75 = -0.25.
  return static_cast<double>(DayNumberOf(today)) + static_cast<double>(secondsOfDay) / 86400.0;
}

}  // namespace quorvex
