// Internal to common/: a number as decimal digits, rounded half away from
// zero to a number of decimals, for the format and print masks.
#pragma once

#include <string>

#include "common/money.h"

namespace quorvex::detail {

// value = (negative ? -1 : 1) × 0.d1d2d3... × 10^pointPos, i.e. the first
// pointPos digits stand before the point (pointPos may be <= 0 or exceed the
// digit count). digits holds no leading zero; empty digits is zero.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  long pointPos = 0;
};

// A double written with 15 significant digits, the most a double always
// holds exactly, so that 1.005 reads as typed. NaN or infinity →
// RuntimeError(kErrOverflow).
DecimalDigits ToDecimal(double value);
// The exact digits of a Money value.
DecimalDigits ToDecimal(Money value);

// The value rounded to `decimals` decimals, halves away from zero.
struct RoundedDecimal {
  bool negative = false;   // false when the rounded value is zero
  std::string intDigits;   // no leading zeros; empty when below 1
  std::string fracDigits;  // exactly `decimals` digits
};
RoundedDecimal RoundDecimal(const DecimalDigits& value, int decimals);
// The same as RoundDecimal(ToDecimal(value), decimals), in integers.
RoundedDecimal RoundDecimal(Money value, int decimals);

// The integer digits with a comma between every three, from the right.
std::string GroupThousands(const std::string& intDigits);

}  // namespace quorvex::detail
