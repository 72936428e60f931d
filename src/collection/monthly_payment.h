// The level monthly payment and the numbers it is worked from.
#pragma once

#include <cstdint>

#include "common/money.h"

namespace quorvex {

// The payment that repays `principal` in `months` equal monthly payments at
// the monthly rate `monthlyRate`: P × r ÷ (1 − (1 + r)^−n), in double
// precision from the exact principal, rounded to Money (halves to even).
// The rate stays the single-precision number it was given: its error is part
// of the figures. A denominator of zero raises RuntimeError: 0 ÷ 0 (a rate of
// zero) is Overflow (6), anything else ÷ 0 (a term of 0 months) Division by
// zero (11); a payment out of Money's range is Overflow.
Money MonthlyPayment(Money principal, float monthlyRate, std::int16_t months);

// The number of months of a term in years: years × 12 in single precision,
// rounded to the nearest whole number, halves to even (2.5 → 30, 1.04 → 12).
// Outside the 16-bit range raises RuntimeError(6) "Overflow".
std::int16_t MonthsOfTerm(float years);

// A yearly rate in single precision, as the rate field gives it: its number
// (percent) divided by 100.
float YearlyRateOf(double percent);

// A term in years in single precision, as the term field gives it.
float TermYearsOf(double years);

// The rate of column a (1 to 5), worked in single precision step by step:
// yearlyRate − 2 × increment + (a − 1) × increment.
float ColumnRate(float yearlyRate, float increment, int a);

// The principal of row b (1 to 5), exactly: principal − 2 × increment +
// (b − 1) × increment. Out of Money's range raises RuntimeError(6).
Money RowPrincipal(Money principal, Money increment, int b);

}  // namespace quorvex
