// Day numbers and the date services of the platform.
//
// A date is a count of days from 30 December 1899 (day 0): 1 January 1900 is
// 2, 1 January 1753 is -53688 and 31 December 2078 is 65380. A time of day is
// the fraction of a day (DateTimeSerialFrom). All calendar arithmetic is the
// proleptic Gregorian calendar of <chrono> (no time zone database is used:
// callers pass local time, e.g. from Clock::local()).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvex {

inline constexpr std::int32_t kFirstDayNumber = -53688;  // 1 January 1753
inline constexpr std::int32_t kLastDayNumber = 65380;    // 31 December 2078
inline constexpr int kFirstDateYear = 1753;
inline constexpr int kLastDateYear = 2078;

// The day number of a date text written month, day, year with hyphens, as
// the date fields hold it ("01-12-1993"). Accepted: optional blanks (space,
// tab) before and after (stored 12-character slots carry trailing blanks),
// a month of 1 or 2 digits, "-", a day of 1 or 2 digits, "-", a year of
// exactly 4 digits. Fails (nullopt) for anything else: an empty or partial
// text ("01-1", "01-12"), a two-digit year ("01-12-93"), other separators,
// a date that does not exist ("02-30-1993", "13-01-1993", "00-10-1993") and
// a year outside 1753 to 2078.
std::optional<std::int32_t> DayNumber(std::string_view text);

// The classic DateSerial: the day number of (year, month, day) where the
// month and the day may lie outside their ranges and roll over: month 13 is
// January of the next year, month 0 December of the previous one; day 0 is
// the last day of the previous month, day 32 of January is 1 February, and
// so on. The year is taken as it is (no two-digit-year window). A result
// outside the years 100 to 9999 raises RuntimeError(kErrIllegalFunctionCall).
std::int32_t DateSerial(int year, int month, int day);

// The calendar date of a day number, and back.
std::chrono::year_month_day CalendarDateOf(std::int32_t dayNumber);
std::int32_t DayNumberOf(std::chrono::year_month_day date);
std::int32_t DayNumberOf(std::chrono::local_days date);

// Parts of a day number (any day number, not only 1753..2078).
int YearOf(std::int32_t dayNumber);
int MonthOf(std::int32_t dayNumber);    // 1..12
int DayOf(std::int32_t dayNumber);      // 1..31
int WeekdayOf(std::int32_t dayNumber);  // 1 = Sunday .. 7 = Saturday

// Today's day number from a local wall-clock time (Clock::local()).
std::int32_t TodayFrom(std::chrono::local_time<std::chrono::seconds> now);

// The date serial with the time of day as a fraction (Now): 2.5 is noon of
// 1 January 1900 (the day number plus seconds since midnight / 86400).
double DateTimeSerialFrom(std::chrono::local_time<std::chrono::seconds> now);

}  // namespace quorvex
