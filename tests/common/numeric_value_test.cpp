/*
 * Checks NumericValue, which reads the number at the start of a text and stops at the first
 * character that cannot continue it. No input here is an error: a text without a number gives 0,
 * and sizes a double cannot hold give infinity or 0. The last test repeats a few readings under a
 * comma locale, where the point must still be the separator.
 */
#include "common/numeric_value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "support/comma_locale.h"

namespace quorvex {
namespace {

TEST(NumericValue, NumberAtTheStartOfAText) {
  EXPECT_EQ(NumericValue("01-12-1993"), 1);
  EXPECT_EQ(NumericValue("   100.00"), 100);
  EXPECT_EQ(NumericValue("7 years"), 7);
  EXPECT_EQ(NumericValue("$100"), 0);
}

TEST(NumericValue, NoNumberIsZero) {
  EXPECT_EQ(NumericValue(""), 0);
  EXPECT_EQ(NumericValue("   "), 0);
  EXPECT_EQ(NumericValue("."), 0);
  EXPECT_EQ(NumericValue("-"), 0);
  EXPECT_EQ(NumericValue("+."), 0);
  EXPECT_EQ(NumericValue("abc"), 0);
  EXPECT_EQ(NumericValue("e5"), 0);
  EXPECT_EQ(NumericValue(".e5"), 0);
  EXPECT_EQ(NumericValue("- 5"), 0);
}

TEST(NumericValue, SignsPointsAndStops) {
  EXPECT_EQ(NumericValue("-.5"), -0.5);
  EXPECT_EQ(NumericValue("+2.25"), 2.25);
  EXPECT_EQ(NumericValue("\t 12.5x"), 12.5);
  EXPECT_EQ(NumericValue("12.5.3"), 12.5);
  EXPECT_EQ(NumericValue("5."), 5);
  EXPECT_EQ(NumericValue("1,000"), 1);
  EXPECT_EQ(NumericValue("10.25"), 10.25);
  EXPECT_EQ(NumericValue("  1000.00   "), 1000);
  EXPECT_EQ(NumericValue("0.1"), 0.1);
  EXPECT_EQ(NumericValue("123456.78"), 123456.78);
  EXPECT_EQ(NumericValue("1 2"), 1);
}

TEST(NumericValue, Exponents) {
  EXPECT_EQ(NumericValue("1.5E2"), 150);
  EXPECT_EQ(NumericValue("1.5e+2"), 150);
  EXPECT_EQ(NumericValue("1.5D2"), 150);
  EXPECT_EQ(NumericValue("1.5d-2"), 0.015);
  EXPECT_EQ(NumericValue("2e"), 2);
  // An exponent letter counts only with digits behind it; otherwise the number ends before the
  // letter.
  EXPECT_EQ(NumericValue("2e+"), 2);
  EXPECT_EQ(NumericValue("2ex"), 2);
  EXPECT_EQ(NumericValue("2E0003"), 2000);
  EXPECT_EQ(NumericValue("-3e2x"), -300);
}

TEST(NumericValue, HugeAndTinyDoNotCrash) {
  EXPECT_EQ(NumericValue("1e400"), HUGE_VAL);
  EXPECT_EQ(NumericValue("-1e400"), -HUGE_VAL);
  // The exponent itself is too long for a 64-bit integer, so it must saturate and not wrap round
  // to a small or negative one.
  EXPECT_EQ(NumericValue("1e99999999999999999999"), HUGE_VAL);
  EXPECT_EQ(NumericValue("1e-400"), 0);
  EXPECT_EQ(NumericValue("1e-99999999999999999999"), 0);
  EXPECT_EQ(NumericValue("0e99999999999999999999"), 0);
  EXPECT_EQ(NumericValue("0.000001e305"), 1e299);
  EXPECT_EQ(NumericValue(std::string(400, '9')), HUGE_VAL);
  EXPECT_EQ(NumericValue("0." + std::string(400, '0') + "1"), 0);
  EXPECT_EQ(NumericValue(std::string(400, '9') + "e-10"), HUGE_VAL);
  // 1e400 times 1e-300 is 1e100, but converting the digits to a double before scaling would
  // already give infinity. The next line is the mirror case, 1e-401 times 1e500.
  EXPECT_EQ(NumericValue("1" + std::string(400, '0') + "e-300"), 1e100);
  EXPECT_EQ(NumericValue("0." + std::string(400, '0') + "1e500"), 1e99);
}

TEST(NumericValue, IgnoresTheLocale) {
  const std::string name = testing::CommaLocale();
  if (name.empty()) {
    if (testing::InCi()) FAIL() << testing::kNoCommaLocale;
    GTEST_SKIP() << testing::kNoCommaLocale;
  }
  testing::CLocaleSetting comma(name);
  ASSERT_TRUE(comma.ok()) << name;
  // Without a comma in force the readings below would prove nothing, so this asks the C library
  // what it really uses.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << name;
  EXPECT_EQ(NumericValue("2.5"), 2.5);
  EXPECT_EQ(NumericValue("1234.125e2"), 123412.5);
  EXPECT_EQ(NumericValue("2,5"), 2);  // a comma ends the number, as in any locale
}

}  // namespace
}  // namespace quorvex
