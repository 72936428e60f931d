/*
 * Fixes the text that FormatNumber and FormatDate produce from a mask. Numbers arrive as double or
 * as Money and follow the same mask rules, with rounding done on decimal digits rather than on the
 * binary value. Date cases get their day numbers from DayNumber, so they depend on that parser.
 * One test runs under a locale with a decimal comma, to show that the output stays the same.
 */
#include "common/format_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/day_number.h"
#include "errors/errors.h"
#include "support/comma_locale.h"

namespace quorvex {
namespace {

// A # shows a digit only where the number has one, so 0.5 starts with the point. The mask never
// cuts integer digits, % multiplies by 100, and the minus goes before the dollar sign.
TEST(FormatNumber, MaskRules) {
  EXPECT_EQ(FormatNumber(0.5, "#####.00"), ".50");
  EXPECT_EQ(FormatNumber(0.0, "$#,###,###.00"), "$.00");
  EXPECT_EQ(FormatNumber(123456.5, "#####.00"), "123456.50");
  EXPECT_EQ(FormatNumber(1234567.5, "$#,###,###.00"), "$1,234,567.50");
  EXPECT_EQ(FormatNumber(0.1025, "0.00%"), "10.25%");
  EXPECT_EQ(FormatNumber(-25.0, "$#,###,###.00"), "-$25.00");
  EXPECT_EQ(FormatNumber(815.46, "$#,###,###.00"), "$815.46");
}

TEST(FormatNumber, MasksOfTheFieldsAndTables) {
  EXPECT_EQ(FormatNumber(100.0, "#####.00"), "100.00");
  EXPECT_EQ(FormatNumber(1500.0, "###########.00"), "1500.00");
  EXPECT_EQ(FormatNumber(0.5, "###########.00"), ".50");
  EXPECT_EQ(FormatNumber(0.0, "###########.00"), ".00");
  EXPECT_EQ(FormatNumber(0.0, "#######.00"), ".00");
  EXPECT_EQ(FormatNumber(10.25, "#####.00"), "10.25");
  EXPECT_EQ(FormatNumber(0.085, "0.00%"), "8.50%");
  // A comma between digit places turns on grouping by threes wherever it stands, so "#,######"
  // still gives 10,000.
  EXPECT_EQ(FormatNumber(10000.0, "$#,######"), "$10,000");
  EXPECT_EQ(FormatNumber(1234.5, "$#,####.00"), "$1,234.50");
  EXPECT_EQ(FormatNumber(0.5, "$#,####.00"), "$.50");
  EXPECT_EQ(FormatNumber(1.5, "#.#"), "1.5");
  EXPECT_EQ(FormatNumber(-84.54, "$#,###,###.00"), "-$84.54");
  EXPECT_EQ(FormatNumber(15.46, "$#,###,###.00"), "$15.46");
  EXPECT_EQ(FormatNumber(184.54, "$#,###,###.00"), "$184.54");
}

// Halves are judged on the short decimal form of the double: 1.005 is stored slightly low, but its
// digits end in 5 and round up. The percent shift comes before the rounding, so 0.001255 becomes
// 0.1255 and then 0.13.
TEST(FormatNumber, RoundsHalvesAwayFromZeroOnTheDecimalValue) {
  EXPECT_EQ(FormatNumber(0.125, "#####.00"), ".13");
  EXPECT_EQ(FormatNumber(-0.125, "#####.00"), "-.13");
  EXPECT_EQ(FormatNumber(8.4931504, "#####.00"), "8.49");
  EXPECT_EQ(FormatNumber(1.005, "#####.00"), "1.01");  // 1.00499999999999989... as a double
  EXPECT_EQ(FormatNumber(2.675, "#.00"), "2.68");
  EXPECT_EQ(FormatNumber(9.995, "#.00"), "10.00");
  EXPECT_EQ(FormatNumber(999999.995, "#####.00"), "1000000.00");
  EXPECT_EQ(FormatNumber(0.0049, "#.00"), ".00");
  EXPECT_EQ(FormatNumber(0.005, "#.00"), ".01");
  EXPECT_EQ(FormatNumber(10000.5, "$#,######"), "$10,001");
  EXPECT_EQ(FormatNumber(0.4, "$#,######"), "$");
  EXPECT_EQ(FormatNumber(0.001255, "0.00%"), "0.13%");
  // The sum is 0.30000000000000004 as a double; the final 4 lies beyond the last place of the mask
  // and is rounded away.
  EXPECT_EQ(FormatNumber(0.1 + 0.2, "0.0000000000000000"), "0.3000000000000000");
}

TEST(FormatNumber, NegativeThatRoundsToZeroHasNoSign) {
  EXPECT_EQ(FormatNumber(-0.001, "#####.00"), ".00");
  EXPECT_EQ(FormatNumber(-0.0, "$#,###,###.00"), "$.00");
  EXPECT_EQ(FormatNumber(-0.005, "#####.00"), "-.01");
}

// The point itself stays when the digits after it go, hence "8." and ".". A 0 further right keeps
// the places before it, so "#.#0" gives 1.50.
TEST(FormatNumber, HashAfterThePointDropsTrailingZeros) {
  EXPECT_EQ(FormatNumber(8.4932, "############.##"), "8.49");
  EXPECT_EQ(FormatNumber(8.5, "############.##"), "8.5");
  EXPECT_EQ(FormatNumber(8.0, "############.##"), "8.");
  EXPECT_EQ(FormatNumber(0.0, "############.##"), ".");
  EXPECT_EQ(FormatNumber(0.05, "############.##"), ".05");
  EXPECT_EQ(FormatNumber(1.5, "0.0#"), "1.5");
  EXPECT_EQ(FormatNumber(1.25, "0.0#"), "1.25");
  EXPECT_EQ(FormatNumber(1.0, "0.0#"), "1.0");
  EXPECT_EQ(FormatNumber(1.5, "#.#0"), "1.50");
  EXPECT_EQ(FormatNumber(2.0, "#.#"), "2.");
}

TEST(FormatNumber, RequiredDigitsAndIntegerOverflowOfTheMask) {
  EXPECT_EQ(FormatNumber(0.5, "0.00"), "0.50");
  EXPECT_EQ(FormatNumber(5.0, "000"), "005");
  EXPECT_EQ(FormatNumber(5.0, "#00"), "05");
  // The first 0 makes the integer places to its right required too, even those written as #.
  EXPECT_EQ(FormatNumber(5.0, "0##"), "005");
  EXPECT_EQ(FormatNumber(12345.0, "00"), "12345");
  EXPECT_EQ(FormatNumber(12345.0, "#"), "12345");
  EXPECT_EQ(FormatNumber(0.0, "#"), "");
  EXPECT_EQ(FormatNumber(0.0, "0"), "0");
  EXPECT_EQ(FormatNumber(1234567.0, "#,##0"), "1,234,567");
  EXPECT_EQ(FormatNumber(123.0, "#,##0"), "123");
  EXPECT_EQ(FormatNumber(1234.0, "#,##0"), "1,234");
  EXPECT_EQ(FormatNumber(0.0, "#,##0.00"), "0.00");
  EXPECT_EQ(FormatNumber(-1234567.891, "#,##0.00"), "-1,234,567.89");
}

TEST(FormatNumber, LiteralsAndCommas) {
  // Digits fill the places from the right and literals stay put, so the hyphen in "-12" is the
  // mask's own and not a sign.
  EXPECT_EQ(FormatNumber(1234.0, "##-##"), "12-34");
  EXPECT_EQ(FormatNumber(12.0, "##-##"), "-12");
  EXPECT_EQ(FormatNumber(5.0, "x#y"), "x5y");
  EXPECT_EQ(FormatNumber(5.0, "\\##"), "#5");
  EXPECT_EQ(FormatNumber(5.0, "\"Total: \"#.00"), "Total: 5.00");
  EXPECT_EQ(FormatNumber(1234.0, ",####"), ",1234");        // no digit before: a literal
  EXPECT_EQ(FormatNumber(1234.5, "####,.00"), "1234,.50");  // no digit after: a literal
  EXPECT_EQ(FormatNumber(1.5, "#.#."), "1.5.");
  EXPECT_EQ(FormatNumber(0.5, "#%"), "50%");
  EXPECT_EQ(FormatNumber(0.5, "%#"), "%50");
  EXPECT_EQ(FormatNumber(-0.5, "#%"), "-50%");
}

// An empty mask gives the plain number, but a mask of literals alone drops the value. The largest
// double needs 309 integer digits, so the output can't be held to a small fixed size.
TEST(FormatNumber, MasksWithoutDigitsAndHugeValues) {
  EXPECT_EQ(FormatNumber(1.5, ""), "1.5");
  EXPECT_EQ(FormatNumber(-1.5, ""), "-1.5");
  EXPECT_EQ(FormatNumber(0.0, ""), "0");
  EXPECT_EQ(FormatNumber(1e20, ""), "100000000000000000000");
  EXPECT_EQ(FormatNumber(0.00012, ""), "0.00012");
  EXPECT_EQ(FormatNumber(5.0, "abc"), "abc");
  EXPECT_EQ(FormatNumber(1e20, "#.00"), "100000000000000000000.00");
  EXPECT_EQ(FormatNumber(1e-300, "#.00"), ".00");
  EXPECT_EQ(FormatNumber(1.7976931348623157e308, "#").size(), 309u);
  auto code = [](double v) {
    try {
      FormatNumber(v, "#.00");
    } catch (const RuntimeError& e) {
      return e.code();
    }
    return 0;
  };
  // NaN and infinity have no digits to lay out, so they raise overflow instead of producing text.
  EXPECT_EQ(code(std::nan("")), kErrOverflow);
  EXPECT_EQ(code(HUGE_VAL), kErrOverflow);
}

// Units are ten-thousandths: 84932 is 8.4932, and 50 is half a cent, which rounds away from zero,
// while 49 rounds to nothing.
TEST(FormatNumber, MoneyIsExact) {
  EXPECT_EQ(FormatNumber(Money::FromUnits(84932), "############.##"), "8.49");
  EXPECT_EQ(FormatNumber(Money::FromUnits(84950), "############.##"), "8.5");
  EXPECT_EQ(FormatNumber(Money::FromUnits(-845400), "$#,###,###.00"), "-$84.54");
  EXPECT_EQ(FormatNumber(Money::FromUnits(8154600), "$#,###,###.00"), "$815.46");
  EXPECT_EQ(FormatNumber(Money(), "$#,###,###.00"), "$.00");
  EXPECT_EQ(FormatNumber(Money::FromUnits(50), "#.00"), ".01");
  EXPECT_EQ(FormatNumber(Money::FromUnits(-50), "#.00"), "-.01");
  EXPECT_EQ(FormatNumber(Money::FromUnits(-49), "#.00"), ".00");
  // All 19 digits, where a double would have lost the last ones.
  EXPECT_EQ(FormatNumber(Money::FromUnits(9223372036854775807LL), "#.0000"),
            "922337203685477.5807");
  // The lowest value ends in .5808, one unit beyond the largest positive amount, and so can't
  // simply be negated in 64 bits.
  EXPECT_EQ(FormatNumber(Money::FromUnits(INT64_MIN), "#,#.00"), "-922,337,203,685,477.58");
}

// The program takes LC_NUMERIC from the environment (for the calculator);
// the texts of the fields, the book and the reports must not follow it.
TEST(FormatNumber, IgnoresTheLocale) {
  const std::string name = testing::CommaLocale();
  if (name.empty()) {
    // A missing locale fails the test in CI, where a skip could go unnoticed; elsewhere it only
    // skips.
    if (testing::InCi()) FAIL() << testing::kNoCommaLocale;
    GTEST_SKIP() << testing::kNoCommaLocale;
  }
  testing::CLocaleSetting comma(name);
  // If the locale had not taken effect, the checks below would pass without proving anything.
  ASSERT_TRUE(comma.ok()) << name;
  EXPECT_EQ(FormatNumber(1234567.5, "$#,###,###.00"), "$1,234,567.50");
  EXPECT_EQ(FormatNumber(1.5, "#.#"), "1.5");
  EXPECT_EQ(FormatNumber(Money::FromDouble(0.1025), "0.00%"), "10.25%");
}

TEST(FormatDate, ProgramMask) {
  EXPECT_EQ(FormatDate(*DayNumber("01-05-1994"), "mmmm d, yyyy"), "January 5, 1994");
  EXPECT_EQ(FormatDate(*DayNumber("12-31-2078"), "mmmm d, yyyy"), "December 31, 2078");
  EXPECT_EQ(FormatDate(*DayNumber("09-15-1993"), "mmmm d, yyyy"), "September 15, 1993");
}

TEST(FormatDate, OtherTokens) {
  std::int32_t n = *DayNumber("01-05-1994");  // a Wednesday
  EXPECT_EQ(FormatDate(n, "mm-dd-yyyy"), "01-05-1994");
  EXPECT_EQ(FormatDate(n, "m/d/yy"), "1/5/94");
  EXPECT_EQ(FormatDate(n, "ddd, mmm d"), "Wed, Jan 5");
  EXPECT_EQ(FormatDate(n, "dddd"), "Wednesday");
  EXPECT_EQ(FormatDate(n, "DDDD MMMM YYYY"), "Wednesday January 1994");
  // w is the weekday with Sunday as 1, q the quarter and y the day of the year, which reaches 366
  // in a leap year such as 1992.
  EXPECT_EQ(FormatDate(n, "w q y"), "4 1 5");
  EXPECT_EQ(FormatDate(*DayNumber("12-31-1992"), "y"), "366");
  // A run of letters is split from the left into the longest tokens: "ddddd" is dddd then d, and
  // "yyy" is yy then y, giving 94 and 5.
  EXPECT_EQ(FormatDate(n, "ddddd"), "Wednesday5");
  EXPECT_EQ(FormatDate(n, "yyy"), "945");
  EXPECT_EQ(FormatDate(n, "\\d \"dd\" d"), "d dd 5");
  // Unlike FormatNumber, an empty mask here gives an empty text.
  EXPECT_EQ(FormatDate(n, ""), "");
  EXPECT_EQ(FormatDate(*DayNumber("01-01-2005"), "yy"), "05");
  EXPECT_EQ(FormatDate(0, "mmmm d, yyyy"), "December 30, 1899");
}

}  // namespace
}  // namespace quorvex
