// The rounding of amounts for the masks: the integer path for Money gives
// what the digit path gives for the same amount.
#include "common/decimal_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace quorvex::detail {
namespace {

TEST(RoundDecimal, MoneyRoundsAsItsDecimalDigitsDo) {
  // A unit is a ten-thousandth, so 49 and 50 lie on either side of half a cent, and 99995 carries
  // into a new integer digit when rounded to three places. The minimum has no positive counterpart
  // in 64 bits, so a plain negation of it would overflow.
  std::vector<std::int64_t> units = {0,
                                     1,
                                     4,
                                     5,
                                     49,
                                     50,
                                     99,
                                     100,
                                     149,
                                     150,
                                     9999,
                                     10000,
                                     -1,
                                     -5,
                                     -50,
                                     -149,
                                     -150,
                                     -10000,
                                     99995,
                                     100005,
                                     1234567,
                                     -9876543,
                                     849321234,
                                     -849321250,
                                     std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()};
  // The fixed seed gives the same amounts on each run, so a failure can be repeated.
  std::mt19937_64 gen(7);
  // Shifting right by 0 to 59 bits spreads the sizes from a few units to the full range, and keeps
  // the sign.
  for (int i = 0; i < 2000; ++i) units.push_back(static_cast<std::int64_t>(gen()) >> (gen() % 60));
  // Decimals beyond four ask for more places than Money holds, so both paths must also agree on
  // the padding.
  for (std::int64_t u : units)
    for (int decimals = 0; decimals <= 7; ++decimals) {
      const Money m = Money::FromUnits(u);
      const RoundedDecimal a = RoundDecimal(m, decimals), b = RoundDecimal(ToDecimal(m), decimals);
      EXPECT_EQ(a.negative, b.negative) << u << " to " << decimals;
      EXPECT_EQ(a.intDigits, b.intDigits) << u << " to " << decimals;
      EXPECT_EQ(a.fracDigits, b.fracDigits) << u << " to " << decimals;
    }
}

}  // namespace
}  // namespace quorvex::detail
