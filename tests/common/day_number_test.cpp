/*
 * Checks the conversion between month-day-year text and a day count whose zero is 30 December
 * 1899, together with the calendar and clock functions built on that count. Text that is no date
 * in range comes back as nullopt, whereas DateSerial rolls odd months and days over and throws
 * once the result leaves its own, wider range of years. Several later tests take their expected
 * values from DayNumber, so a fault in the parser shows up in them as well.
 */
#include "common/day_number.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "errors/errors.h"

namespace quorvex {
namespace {

using namespace std::chrono;

TEST(DayNumber, KnownDays) {
  EXPECT_EQ(DayNumber("12-30-1899"), 0);
  EXPECT_EQ(DayNumber("12-31-1899"), 1);
  EXPECT_EQ(DayNumber("01-01-1900"), 2);
  EXPECT_EQ(DayNumber("02-28-1900"), 60);
  EXPECT_EQ(DayNumber("03-01-1900"), 61);  // 1900 has no 29 February
  EXPECT_EQ(DayNumber("01-01-1970"), 25569);
  EXPECT_EQ(DayNumber("01-01-1993"), 33970);
  // Month lengths carry the count forward: 33970 + 31 = 34001, then + 28 = 34029. The 01-12 row
  // fixes the month as the first part, since 33970 + 11 = 33981 is 12 January.
  EXPECT_EQ(DayNumber("02-01-1993"), 34001);
  EXPECT_EQ(DayNumber("03-01-1993"), 34029);
  EXPECT_EQ(DayNumber("01-12-1993"), 33981);
  // Negative numbers are real dates, so failure needs nullopt and can't be signalled by -1 or 0.
  EXPECT_EQ(DayNumber("12-29-1899"), -1);
}

// Both ends are inclusive, and the day just outside each is refused. The two constants must match
// what the parser accepts, because the round-trip test below walks from one to the other.
TEST(DayNumber, RangeEnds) {
  EXPECT_EQ(DayNumber("01-01-1753"), -53688);
  EXPECT_EQ(DayNumber("12-31-2078"), 65380);
  EXPECT_EQ(DayNumber("12-31-1752"), std::nullopt);
  EXPECT_EQ(DayNumber("01-01-2079"), std::nullopt);
  EXPECT_EQ(DayNumber("01-01-0000"), std::nullopt);
  EXPECT_EQ(DayNumber("01-01-9999"), std::nullopt);
  EXPECT_EQ(kFirstDayNumber, -53688);
  EXPECT_EQ(kLastDayNumber, 65380);
}

TEST(DayNumber, NotCalendarDates) {
  EXPECT_EQ(DayNumber("02-30-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("02-29-1993"), std::nullopt);
  // 1992 is a leap year by the rule of four and 2000 by the rule of 400, while 1900 falls to the
  // rule of 100. EXPECT_TRUE tests that a value is present, not that it is nonzero.
  EXPECT_TRUE(DayNumber("02-29-1992"));
  EXPECT_TRUE(DayNumber("02-29-2000"));
  EXPECT_EQ(DayNumber("02-29-1900"), std::nullopt);
  EXPECT_EQ(DayNumber("13-01-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("00-10-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("01-00-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("01-32-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("04-31-1993"), std::nullopt);
}

// Month and day take at most two digits and the year exactly four, with hyphens between them.
// Signs, inner blanks and trailing characters are refused, so a half-typed date never passes for a
// whole one.
TEST(DayNumber, Garbage) {
  EXPECT_EQ(DayNumber(""), std::nullopt);
  EXPECT_EQ(DayNumber("            "), std::nullopt);
  EXPECT_EQ(DayNumber("0"), std::nullopt);
  EXPECT_EQ(DayNumber("01-1"), std::nullopt);
  EXPECT_EQ(DayNumber("01-12"), std::nullopt);
  EXPECT_EQ(DayNumber("01-12-"), std::nullopt);
  EXPECT_EQ(DayNumber("01-12-93"), std::nullopt);
  EXPECT_EQ(DayNumber("01-12-199"), std::nullopt);
  EXPECT_EQ(DayNumber("01-12-19933"), std::nullopt);
  EXPECT_EQ(DayNumber("01/12/1993"), std::nullopt);
  EXPECT_EQ(DayNumber("01-12-1993x"), std::nullopt);
  EXPECT_EQ(DayNumber("x01-12-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("001-12-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("01 -12-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("01-12-1993 1"), std::nullopt);
  EXPECT_EQ(DayNumber("-1-12-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("+1-12-1993"), std::nullopt);
  EXPECT_EQ(DayNumber("January 12, 1993"), std::nullopt);
}

TEST(DayNumber, SurroundingBlanksAndShortParts) {
  EXPECT_EQ(DayNumber("01-12-1993  "), 33981);  // a stored 12-character slot
  EXPECT_EQ(DayNumber("  01-12-1993"), 33981);
  EXPECT_EQ(DayNumber("\t01-12-1993\t"), 33981);
  EXPECT_EQ(DayNumber("1-12-1993"), 33981);
  EXPECT_EQ(DayNumber("1-5-1994"), DayNumber("01-05-1994"));
}

// ASSERT ends the test at the first bad day instead of reporting up to 119069 of them. The 1 in
// the expected count is day zero itself.
TEST(DayNumber, EveryDayOfTheRangeRoundTrips) {
  int count = 0;
  for (std::int32_t n = kFirstDayNumber; n <= kLastDayNumber; ++n) {
    // Three ints of at most 11 characters, two hyphens and the terminator need 36 bytes, so 40
    // holds even a wildly wrong part.
    char text[40];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", MonthOf(n), DayOf(n), YearOf(n));
    ASSERT_EQ(DayNumber(text), n) << text;
    ++count;
  }
  EXPECT_EQ(count, 65380 + 53688 + 1);
}

// Month m means m - 1 months after January, so -11 goes back twelve months to January 1992. The
// day is then counted from the first of that month: 30 February 1993 is 1 February plus 29 days, 2
// March.
TEST(DateSerial, PlainAndRolling) {
  EXPECT_EQ(DateSerial(1899, 12, 30), 0);
  EXPECT_EQ(DateSerial(1993, 1, 1), 33970);
  EXPECT_EQ(DateSerial(1753, 1, 1), -53688);
  EXPECT_EQ(DateSerial(2078, 12, 31), 65380);
  EXPECT_EQ(DateSerial(1993, 13, 1), DateSerial(1994, 1, 1));
  EXPECT_EQ(DateSerial(1993, 0, 1), DateSerial(1992, 12, 1));
  EXPECT_EQ(DateSerial(1993, -1, 1), DateSerial(1992, 11, 1));
  EXPECT_EQ(DateSerial(1993, -11, 1), DateSerial(1992, 1, 1));
  EXPECT_EQ(DateSerial(1993, -12, 1), DateSerial(1991, 12, 1));
  EXPECT_EQ(DateSerial(1993, 25, 1), DateSerial(1995, 1, 1));
  EXPECT_EQ(DateSerial(1993, 2, 30), DateSerial(1993, 3, 2));
  EXPECT_EQ(DateSerial(1993, 3, 0), DateSerial(1993, 2, 28));
  EXPECT_EQ(DateSerial(1992, 3, 0), DateSerial(1992, 2, 29));
  EXPECT_EQ(DateSerial(1993, 1, -1), DateSerial(1992, 12, 30));
  EXPECT_EQ(DateSerial(1993, 1, 366), DateSerial(1994, 1, 1));
  // The days of a month as the calendar counts them.
  EXPECT_EQ(DateSerial(2000, 3, 1) - DateSerial(2000, 2, 1), 29);
  EXPECT_EQ(DateSerial(1900, 3, 1) - DateSerial(1900, 2, 1), 28);
  EXPECT_EQ(DateSerial(1993, 13, 1) - DateSerial(1993, 12, 1), 31);
}

TEST(DateSerial, OutOfRangeIsIllegalFunctionCall) {
  // Gives the error code of the throw, or 0 when the call returns normally.
  auto code = [](int y, int m, int d) {
    try {
      DateSerial(y, m, d);
    } catch (const RuntimeError& e) {
      return e.code();
    }
    return 0;
  };
  EXPECT_EQ(code(10000, 1, 1), kErrIllegalFunctionCall);
  EXPECT_EQ(code(99, 12, 31), kErrIllegalFunctionCall);
  EXPECT_EQ(code(100, 1, 1), 0);
  EXPECT_EQ(code(9999, 12, 31), 0);
  // The rolled result is what must stay within year 9999, not just the year passed in. The huge
  // arguments below must end in the same error rather than wrap round to a plausible date.
  EXPECT_EQ(code(9999, 12, 32), kErrIllegalFunctionCall);
  EXPECT_EQ(code(9999, 13, 1), kErrIllegalFunctionCall);
  EXPECT_EQ(code(2000, 1, 2000000000), kErrIllegalFunctionCall);
  EXPECT_EQ(code(2000, 2000000000, 1), kErrIllegalFunctionCall);
  EXPECT_EQ(code(2000, -2000000000, 1), kErrIllegalFunctionCall);
}

TEST(DateParts, YearMonthDayWeekday) {
  std::int32_t n = *DayNumber("01-05-1994");
  EXPECT_EQ(YearOf(n), 1994);
  EXPECT_EQ(MonthOf(n), 1);
  EXPECT_EQ(DayOf(n), 5);
  EXPECT_EQ(WeekdayOf(n), 4);  // a Wednesday
  EXPECT_EQ(WeekdayOf(0), 7);  // 30 December 1899 was a Saturday
  EXPECT_EQ(WeekdayOf(1), 1);  // Sunday
  // Weekdays run from 1 for Sunday to 7 for Saturday. Days before zero need a remainder that
  // doesn't go negative, as the plain C++ % would.
  EXPECT_EQ(WeekdayOf(-1), 6);
  EXPECT_EQ(WeekdayOf(kFirstDayNumber), 2);  // 1 January 1753, a Monday
  EXPECT_EQ(YearOf(kFirstDayNumber), 1753);
  EXPECT_EQ(YearOf(kLastDayNumber), 2078);
  EXPECT_EQ(MonthOf(kLastDayNumber), 12);
  EXPECT_EQ(DayOf(kLastDayNumber), 31);
  EXPECT_EQ(CalendarDateOf(33981), year{1993} / January / 12);
  EXPECT_EQ(DayNumberOf(year{1993} / January / 12), 33981);
  EXPECT_EQ(DayNumberOf(local_days{year{1993} / January / 12}), 33981);
}

TEST(Today, FromLocalTime) {
  local_time<seconds> noon = local_days{year{1994} / January / 5} + hours{12};
  EXPECT_EQ(TodayFrom(noon), *DayNumber("01-05-1994"));
  local_time<seconds> lastSecond = local_days{year{1994} / January / 5} + hours{24} - seconds{1};
  EXPECT_EQ(TodayFrom(lastSecond), *DayNumber("01-05-1994"));
  EXPECT_EQ(TodayFrom(local_days{year{1994} / January / 6}), *DayNumber("01-06-1994"));
  EXPECT_DOUBLE_EQ(DateTimeSerialFrom(local_days{year{1900} / January / 1} + hours{12}), 2.5);
  // The time of day is added forwards even before day zero: 29 December 1899 is -1, and six hours
  // make it -1 + 0.25 = -0.75.
  EXPECT_DOUBLE_EQ(DateTimeSerialFrom(local_days{year{1899} / December / 29} + hours{6}), -0.75);
}

}  // namespace
}  // namespace quorvex
