#include "collection/monthly_payment.h"

#include <cmath>
#include <limits>

#include "errors/errors.h"

namespace quorvex {

Money MonthlyPayment(Money principal, float monthlyRate, std::int16_t months) {
  const double r = monthlyRate;
  const double numerator = principal.toDouble() * r;
  const double denominator = 1.0 - std::pow(1.0 + r, -static_cast<double>(months));
  // Reported as a floating-point unit with its exceptions unmasked would
  // report it: 0 ÷ 0 is an invalid operation, shown as an overflow; x ÷ 0 a
  // division by zero. Going on would print a table of infinities.
  if (denominator == 0.0)
    throw RuntimeError(numerator == 0.0 ? kErrOverflow : kErrDivisionByZero,
                       "monthly payment with a denominator of zero");
  return Money::FromDouble(numerator / denominator);
}

std::int16_t MonthsOfTerm(float years) {
  const float months = years * 12.0f;
  // nearbyint rounds halves to even in the default rounding mode.
  const double rounded = std::nearbyint(static_cast<double>(months));
  if (!(rounded >= -32768.0 && rounded <= 32767.0))
    throw RuntimeError(kErrOverflow, "a term of more than 32767 months");
  return static_cast<std::int16_t>(rounded);
}

namespace {
// A double as the single it is stored in; beyond the single range it is
// infinite, so that the calculation reports an overflow.
float ToSingle(double value) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    return value > 0 ? kInfinity : -kInfinity;
  return static_cast<float>(value);
}
}  // namespace

float YearlyRateOf(double percent) { return ToSingle(percent / 100.0); }

float TermYearsOf(double years) { return ToSingle(years); }

float ColumnRate(float yearlyRate, float increment, int a) {
  // Each step is rounded to single precision, as the rates are kept: the
  // error of 0.005 in binary shows in the column headers, and a wider
  // computation would print different headers for the same table.
  const float twice = 2.0f * increment;
  const float base = yearlyRate - twice;
  const float step = static_cast<float>(a - 1) * increment;
  return base + step;
}

namespace {
Money Times(Money value, int n) {
  Money sum;
  for (int i = 0; i < n; ++i) sum += value;
  return sum;
}
}  // namespace

Money RowPrincipal(Money principal, Money increment, int b) {
  return principal - Times(increment, 2) + Times(increment, b - 1);
}

}  // namespace quorvex
