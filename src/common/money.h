// Money: the program's exact amount, a signed 64-bit count of ten-thousandths.
//
// Every amount of the receipt ledger, the account report and the payment
// table is a Money. Converting a floating-point value x takes x × 10000
// rounded to the nearest integer, ties to the even integer. Adding,
// subtracting, negating and comparing are exact; a result outside the 64-bit
// range raises RuntimeError(kErrOverflow) (6, "Overflow"), as does converting
// a NaN, an infinity or a value out of range.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace quorvex {

class Money {
 public:
  static constexpr std::int64_t kUnitsPerOne = 10000;

  // Zero.
  constexpr Money() noexcept = default;

  // x × 10000 rounded to the nearest integer, ties to even. The product is
  // formed exactly (a double times 10000 always fits the 64-bit significand
  // of long double). NaN, ±inf or a result outside int64 → RuntimeError(6).
  static Money FromDouble(double x);

  // x × 10000 evaluated in long double (rounded to its 64-bit significand,
  // as an x87 extended-precision unit computes it), then
  // rounded to the nearest integer, ties to even. Used for the interest
  // product of the ledger. Errors as FromDouble.
  static Money FromLongDouble(long double x);

  // A count of ten-thousandths as it is: FromUnits(12345) is 1.2345.
  static constexpr Money FromUnits(std::int64_t units) noexcept { return Money(units); }

  constexpr std::int64_t units() const noexcept { return units_; }

  // units / 10000 as the nearest double (resp. long double).
  double toDouble() const noexcept;
  long double toLongDouble() const noexcept;

  // The exact decimal text with four decimals: "815.4600", "-84.5400",
  // "0.0000". For logs and tests; the program formats with FormatNumber.
  std::string ToDecimalString() const;

  Money operator-() const;  // -INT64_MIN overflows → RuntimeError(6)
  Money& operator+=(Money other);
  Money& operator-=(Money other);
  friend Money operator+(Money a, Money b) { return a += b; }
  friend Money operator-(Money a, Money b) { return a -= b; }

  friend constexpr bool operator==(Money a, Money b) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(Money a, Money b) noexcept = default;

 private:
  constexpr explicit Money(std::int64_t units) noexcept : units_(units) {}
  std::int64_t units_ = 0;
};

// The value rounded to whole cents (two decimals), halves away from zero:
// 8.4932 → 8.49, 0.0050 → 0.01, -0.0050 → -0.01. Never overflows.
Money RoundToCents(Money value) noexcept;

}  // namespace quorvex
