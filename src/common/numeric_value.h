// NumericValue: the value of the number at the start of a text, as every
// numeric field of the program is read (the classic Val).
#pragma once

#include <string_view>

namespace quorvex {

// Reads, in this order: leading blanks (space and tab) that are skipped; an
// optional sign (+ or -); digits with at most one point; an optional
// exponent: E, e, D or d, an optional sign and at least one digit (without a
// digit the exponent letter is not part of the number). Reading stops at the
// first character that cannot continue the number; there are no blanks
// inside a number. A text without digits before the stop gives 0.
//   "01-12-1993" → 1, "   100.00" → 100, "7 years" → 7, "$100" → 0,
//   "" → 0, "." → 0, "-.5" → -0.5, "1.5D2" → 150, "2e" → 2.
// The decimal point is always ".", whatever the C locale says.
// A value too large for a double gives ±HUGE_VAL (±infinity) — converting it
// to Money then raises Overflow (6); a value too small gives 0 (or a
// denormal). Never throws, never has undefined behaviour.
double NumericValue(std::string_view text) noexcept;

}  // namespace quorvex
