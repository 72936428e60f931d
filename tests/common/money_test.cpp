/*
 * Checks Money, an amount held as a signed 64-bit count of 1/10000 units, from conversion through
 * arithmetic to decimal text and rounding to cents. Most checks read the raw count back with
 * units(), so they compare integers and need no tolerance. Range errors arrive as exceptions,
 * which ErrorOf turns into codes so that throwing and returning calls are compared alike.
 */
#include "common/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "errors/errors.h"

namespace quorvex {
namespace {

// Gives the code of the RuntimeError that f throws, or 0 when f returns, so an expected 0 means no
// error. Any other exception passes through and fails the test.
int ErrorOf(auto&& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

TEST(Money, FromDoubleRoundsToNearestTiesToEven) {
  EXPECT_EQ(Money::FromDouble(0).units(), 0);
  EXPECT_EQ(Money::FromDouble(1000.0).units(), 10000000);
  EXPECT_EQ(Money::FromDouble(8.4931504).units(), 84932);
  EXPECT_EQ(Money::FromDouble(-84.54).units(), -845400);
  EXPECT_EQ(Money::FromDouble(100.27).units(), 1002700);
  // Exact ties (binary fractions): to the even unit.
  EXPECT_EQ(Money::FromDouble(0.03125).units(), 312);    // 312.5 → 312
  EXPECT_EQ(Money::FromDouble(0.09375).units(), 938);    // 937.5 → 938
  EXPECT_EQ(Money::FromDouble(-0.03125).units(), -312);  // -312.5 → -312
  EXPECT_EQ(Money::FromDouble(-0.09375).units(), -938);
}

TEST(Money, FromDoubleUsesTheExactProduct) {
  // The exact product of the double 0.1 is a hair above 1000 units.
  EXPECT_EQ(Money::FromDouble(0.1).units(), 1000);
  EXPECT_EQ(Money::FromDouble(1e14).units(), 1000000000000000000LL);
  // Near a tie the side of the exact product decides, not a double product.
  long double exact = static_cast<long double>(0.00015) * 10000.0L;
  // No double is exactly 0.00015, so the product lies beside 1.5 and the expected count follows
  // the side: below gives 1, above gives 2. A long double with a 64-bit mantissa holds this
  // product exactly.
  EXPECT_EQ(Money::FromDouble(0.00015).units(), exact < 1.5L ? 1 : 2);
}

TEST(Money, FromDoubleOutOfRangeIsOverflow) {
  // NaN compares false with both limits, so a test for too large or too small alone would let it
  // through.
  EXPECT_EQ(ErrorOf([] { Money::FromDouble(std::nan("")); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { Money::FromDouble(HUGE_VAL); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { Money::FromDouble(-HUGE_VAL); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { Money::FromDouble(1e15); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { Money::FromDouble(-1e15); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { Money::FromDouble(922337203685477.0); }), 0);
  EXPECT_EQ(ErrorOf([] { Money::FromDouble(922337203685478.0); }), kErrOverflow);
  // Doubles this large are multiples of 0.125: .5 fits, .625 does not.
  EXPECT_EQ(Money::FromDouble(-922337203685477.5).units(), -9223372036854775000LL);
  EXPECT_EQ(ErrorOf([] { Money::FromDouble(-922337203685477.625); }), kErrOverflow);
}

TEST(Money, FromLongDouble) {
  EXPECT_EQ(Money::FromLongDouble(8.49315049L).units(), 84932);
  EXPECT_EQ(Money::FromLongDouble(0.03125L).units(), 312);
  EXPECT_EQ(ErrorOf([] { Money::FromLongDouble(1e300L); }), kErrOverflow);
}

TEST(Money, ExactArithmeticAndComparisons) {
  Money a = Money::FromUnits(10000000);  // 1000
  Money b = Money::FromUnits(84900);     // 8.49
  EXPECT_EQ((a + b).units(), 10084900);
  EXPECT_EQ((a - b).units(), 9915100);
  EXPECT_EQ((-b).units(), -84900);
  Money c = a;
  c += b;
  c -= a;
  EXPECT_EQ(c, b);
  EXPECT_LT(b, a);
  EXPECT_GT(a, b);
  EXPECT_LE(b, b);
  EXPECT_NE(a, b);
  EXPECT_EQ(Money(), Money::FromUnits(0));
  // 1000 + 2000 units is exactly 3000, while the same sum in doubles is 0.30000000000000004 and
  // differs from 0.3.
  EXPECT_EQ(Money::FromDouble(0.1) + Money::FromDouble(0.2), Money::FromDouble(0.3));
}

TEST(Money, ArithmeticOverflowIsError6) {
  const Money max = Money::FromUnits(std::numeric_limits<std::int64_t>::max());
  const Money min = Money::FromUnits(std::numeric_limits<std::int64_t>::min());
  const Money one = Money::FromUnits(1);
  EXPECT_EQ(ErrorOf([&] { (void)(max + one); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([&] { (void)(min - one); }), kErrOverflow);
  // The smallest count has no positive counterpart, as its magnitude is one above the largest
  // count. Negating the largest, checked below, does fit.
  EXPECT_EQ(ErrorOf([&] { (void)(-min); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([&] {
              Money m = max;
              m += one;
            }),
            kErrOverflow);
  EXPECT_EQ(ErrorOf([&] {
              Money m = min;
              m -= one;
            }),
            kErrOverflow);
  EXPECT_EQ((-max).units(), -std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ((max - max).units(), 0);
}

// The loop's step of 37 shares no factor with 10000, so the amounts vary in all four decimals.
// ASSERT_EQ ends the test at the first mismatch.
TEST(Money, Conversions) {
  EXPECT_EQ(Money::FromUnits(84900).toDouble(), 8.49);
  EXPECT_EQ(Money::FromUnits(-8154600).toDouble(), -815.46);
  // Round trip for many amounts.
  for (std::int64_t u = -2000000; u <= 2000000; u += 37)
    ASSERT_EQ(Money::FromDouble(Money::FromUnits(u).toDouble()).units(), u);
  EXPECT_EQ(Money::FromUnits(84900).toLongDouble(), 84900.0L / 10000.0L);
  EXPECT_EQ(Money::FromUnits(8154600).ToDecimalString(), "815.4600");
  EXPECT_EQ(Money::FromUnits(-845400).ToDecimalString(), "-84.5400");
  EXPECT_EQ(Money::FromUnits(0).ToDecimalString(), "0.0000");
  // The whole part is 0 and carries no sign, so the minus has to come from the count itself.
  EXPECT_EQ(Money::FromUnits(-5).ToDecimalString(), "-0.0005");
  EXPECT_EQ(Money::FromUnits(std::numeric_limits<std::int64_t>::min()).ToDecimalString(),
            "-922337203685477.5808");
}

TEST(Money, RoundToCentsHalvesAwayFromZero) {
  EXPECT_EQ(RoundToCents(Money::FromUnits(84932)).units(), 84900);  // 8.4932 → 8.49
  EXPECT_EQ(RoundToCents(Money::FromUnits(69692)).units(), 69700);  // 6.9692 → 6.97
  EXPECT_EQ(RoundToCents(Money::FromUnits(50)).units(), 100);       // 0.0050 → 0.01
  EXPECT_EQ(RoundToCents(Money::FromUnits(49)).units(), 0);
  EXPECT_EQ(RoundToCents(Money::FromUnits(-50)).units(), -100);
  EXPECT_EQ(RoundToCents(Money::FromUnits(-49)).units(), 0);
  EXPECT_EQ(RoundToCents(Money::FromUnits(150)).units(), 200);
  // 2.5 cents goes to 3. The 1.5 cents above gives 2 under either tie rule, so this line tells the
  // two rules apart.
  EXPECT_EQ(RoundToCents(Money::FromUnits(250)).units(), 300);  // not to even
  // The last two digits, 07, round down, so the result fits, although adding 50 to the count first
  // would overflow.
  EXPECT_EQ(RoundToCents(Money::FromUnits(std::numeric_limits<std::int64_t>::max())).units(),
            9223372036854775800LL);
  EXPECT_EQ(RoundToCents(Money::FromUnits(std::numeric_limits<std::int64_t>::min())).units(),
            -9223372036854775800LL);
}

}  // namespace
}  // namespace quorvex
