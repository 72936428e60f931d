#include "common/money.h"

#include <cmath>
#include <limits>

#include "errors/errors.h"

namespace quorvex {

namespace {

static_assert(std::numeric_limits<long double>::digits >= 64,
              "Money needs a long double with at least a 64-bit significand");

// 2^63 as a long double (exact).
constexpr long double kTwoPow63 = 9223372036854775808.0L;

// Rounds an already scaled long double to the nearest integer, ties to even
// (the default rounding mode, which the program never changes), and checks
// the int64 range. rintl rather than nearbyintl: the same result in that
// mode, without saving and restoring the floating-point environment, which
// was most of the ledger's time.
Money RoundScaled(long double scaled) {
  if (!std::isfinite(scaled)) throw RuntimeError(kErrOverflow);
  long double r = std::rintl(scaled);
  if (r >= kTwoPow63 || r < -kTwoPow63) throw RuntimeError(kErrOverflow);
  return Money::FromUnits(static_cast<std::int64_t>(r));
}

}  // namespace

Money Money::FromDouble(double x) {
  // A double has 53 significant bits and 10000 = 2^4 * 625 needs 10 more:
  // the product fits the 64-bit significand of long double exactly, so the
  // only rounding is the final one to an integer.
  return RoundScaled(static_cast<long double>(x) * 10000.0L);
}

Money Money::FromLongDouble(long double x) { return RoundScaled(x * 10000.0L); }

double Money::toDouble() const noexcept {
  // Up to 2^53 units the count is exact in a double and one division gives
  // the nearest double; beyond, go through long double.
  constexpr std::int64_t kExact = std::int64_t{1} << 53;
  if (units_ >= -kExact && units_ <= kExact) return static_cast<double>(units_) / 10000.0;
  return static_cast<double>(static_cast<long double>(units_) / 10000.0L);
}

long double Money::toLongDouble() const noexcept {
  return static_cast<long double>(units_) / 10000.0L;
}

std::string Money::ToDecimalString() const {
  // The magnitude as unsigned, so that INT64_MIN works too.
  std::uint64_t mag =
      units_ < 0 ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
  std::string frac = std::to_string(mag % 10000);
  frac.insert(0, 4 - frac.size(), '0');
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + string.
  std::string out = units_ < 0 ? "-" : "";
  out += std::to_string(mag / 10000);
  out += '.';
  out += frac;
  return out;
}

Money Money::operator-() const {
  if (units_ == std::numeric_limits<std::int64_t>::min()) throw RuntimeError(kErrOverflow);
  return Money(-units_);
}

Money& Money::operator+=(Money other) {
  std::int64_t r;
  if (__builtin_add_overflow(units_, other.units_, &r)) throw RuntimeError(kErrOverflow);
  units_ = r;
  return *this;
}

Money& Money::operator-=(Money other) {
  std::int64_t r;
  if (__builtin_sub_overflow(units_, other.units_, &r)) throw RuntimeError(kErrOverflow);
  units_ = r;
  return *this;
}

Money RoundToCents(Money value) noexcept {
  // 100 units are one cent. Near the ends of the range the rest of the
  // largest (smallest) cent is at most 7 (-8), so rounding never leaves it.
  std::int64_t u = value.units();
  std::int64_t q = u / 100;
  std::int64_t r = u % 100;  // same sign as u
  if (r >= 50) ++q;
  if (r <= -50) --q;
  return Money::FromUnits(q * 100);
}

}  // namespace quorvex
