#include "common/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "errors/errors.h"

namespace quorvex::detail {

namespace {

// Drops trailing zeros as well; pointPos counts from the front, so only the leading ones change
// it. Digits "0050" with pointPos 2 become "5" with pointPos 0, still 0.5.
void StripLeadingZeros(DecimalDigits& d) {
  std::size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.digits.clear();
    d.pointPos = 0;
    return;
  }
  d.digits.erase(0, first);
  d.pointPos -= static_cast<long>(first);
  std::size_t last = d.digits.find_last_not_of('0');
  d.digits.erase(last + 1);
}

}  // namespace

DecimalDigits ToDecimal(double value) {
  if (!std::isfinite(value)) throw RuntimeError(kErrOverflow);
  DecimalDigits d;
  d.negative = std::signbit(value) && value != 0.0;
  if (value == 0.0) return d;
  // d.dddddddddddddde±x: 15 significant digits, independent of the locale.
  char buf[64];
  auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits += c;
  long exponent = 0;
  const char* at = text.data() + e + 1;
  if (*at == '+') ++at;
  std::from_chars(at, text.data() + text.size(), exponent);
  d.pointPos = exponent + 1;
  StripLeadingZeros(d);
  return d;
}

DecimalDigits ToDecimal(Money value) {
  DecimalDigits d;
  std::int64_t u = value.units();
  d.negative = u < 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart.
  std::uint64_t mag = u < 0 ? 0 - static_cast<std::uint64_t>(u) : static_cast<std::uint64_t>(u);
  if (mag == 0) {
    d.negative = false;
    return d;
  }
  d.digits = std::to_string(mag);
  // Units are ten-thousandths: 12.5 is 125000 units, six digits, so pointPos is 2.
  d.pointPos = static_cast<long>(d.digits.size()) - 4;
  StripLeadingZeros(d);
  return d;
}

RoundedDecimal RoundDecimal(const DecimalDigits& value, int decimals) {
  if (decimals < 0) decimals = 0;
  RoundedDecimal r;
  const std::string& s = value.digits;
  const long len = static_cast<long>(s.size());
  const long p = value.pointPos;

  // The integer part and all of the fraction, as digit texts.
  std::string intPart, fracPart;
  if (len > 0) {
    if (p > 0) {
      intPart = s.substr(0, static_cast<std::size_t>(std::min(p, len)));
      if (p > len) intPart.append(static_cast<std::size_t>(p - len), '0');
      if (p < len) fracPart = s.substr(static_cast<std::size_t>(p));
    } else {
      // Far below the kept decimals the value rounds to zero anyway.
      if (-p > decimals + 1) {
        fracPart.clear();
      } else {
        fracPart.assign(static_cast<std::size_t>(-p), '0');
        fracPart += s;
      }
    }
  }

  bool roundUp = false;
  if (static_cast<long>(fracPart.size()) > decimals) {
    // The first dropped digit alone decides, and the sign is kept apart, so halves move away from
    // zero.
    roundUp = fracPart[static_cast<std::size_t>(decimals)] >= '5';
    fracPart.resize(static_cast<std::size_t>(decimals));
  }
  fracPart.append(static_cast<std::size_t>(decimals) - fracPart.size(), '0');

  std::string all = intPart + fracPart;
  if (roundUp) {
    std::size_t i = all.size();
    while (i > 0) {
      --i;
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
      if (i == 0) {
        all.insert(all.begin(), '1');
        break;
      }
    }
    if (all.empty()) all.push_back('1');  // no digits at all (decimals 0, value below 1)
  }
  // Counted from the right, since a carry can add a digit: 9.996 at two decimals goes from "999"
  // to "1000" and splits into "10" and "00".
  std::size_t intLen = all.size() - static_cast<std::size_t>(decimals);
  r.intDigits = all.substr(0, intLen);
  r.fracDigits = all.substr(intLen);
  std::size_t first = r.intDigits.find_first_not_of('0');
  r.intDigits.erase(0, first == std::string::npos ? r.intDigits.size() : first);

  bool zero = r.intDigits.empty() && r.fracDigits.find_first_not_of('0') == std::string::npos;
  // -0.004 at two decimals becomes 0.00 without a sign.
  r.negative = value.negative && !zero;
  return r;
}

RoundedDecimal RoundDecimal(Money value, int decimals) {
  if (decimals < 0) decimals = 0;
  const std::int64_t u = value.units();
  // The magnitude as unsigned, so that INT64_MIN works too.
  std::uint64_t q = u < 0 ? 0 - static_cast<std::uint64_t>(u) : static_cast<std::uint64_t>(u);
  int kept = 4;  // decimals held in q
  if (decimals < kept) {
    std::uint64_t div = 1;
    for (int i = decimals; i < kept; ++i) div *= 10;
    // Halves away from zero: the first digit dropped is 5 or more.
    const bool up = q % div >= div / 2;
    q = q / div + (up ? 1 : 0);
    kept = decimals;
  }
  std::uint64_t scale = 1;
  for (int i = 0; i < kept; ++i) scale *= 10;
  RoundedDecimal r;
  r.negative = u < 0 && q != 0;
  if (q / scale != 0) r.intDigits = std::to_string(q / scale);
  if (kept > 0) {
    std::string frac = std::to_string(q % scale);
    r.fracDigits.assign(static_cast<std::size_t>(kept) - frac.size(), '0');
    r.fracDigits += frac;
  }
  r.fracDigits.append(static_cast<std::size_t>(decimals - kept), '0');
  return r;
}

std::string GroupThousands(const std::string& intDigits) {
  std::string out;
  std::size_t n = intDigits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += intDigits[i];
  }
  return out;
}

}  // namespace quorvex::detail
