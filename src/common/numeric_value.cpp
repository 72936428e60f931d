#include "common/numeric_value.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace quorvex {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double NumericValue(std::string_view text) noexcept {
  std::size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // The number, normalised for from_chars: digits, ".", digits, "e", exponent.
  std::string number;
  bool anyDigit = false;
  bool point = false;
  for (; i < n; ++i) {
    char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0.0;

  // Exponent: only when a digit follows the letter (and its sign).
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < n && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    if (j < n && IsDigit(text[j])) {
      // Leading zeros of the exponent are dropped, and an absurdly long
      // exponent is capped: beyond 99999 the value is 0 or infinite anyway.
      while (j < n && text[j] == '0') ++j;
      std::string digits;
      while (j < n && IsDigit(text[j])) digits += text[j++];
      if (digits.size() > 6) digits = "999999";
      exponent += digits.empty() ? "0" : digits;
      number += exponent;
    }
  }

  double value = 0.0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too large: infinity; too small: zero. Tell them apart by the decimal
    // magnitude: the position of the first significant digit plus the exponent.
    long magnitude = 0;
    std::size_t e = number.find('e');
    std::string mantissa = number.substr(0, e);
    long exponent = e == std::string::npos ? 0 : std::stol(number.substr(e + 1));
    std::size_t dot = mantissa.find('.');
    std::string intPart = mantissa.substr(0, dot);
    std::size_t firstSig = intPart.find_first_not_of('0');
    if (firstSig != std::string::npos) {
      magnitude = static_cast<long>(intPart.size() - firstSig) - 1;
    } else {
      std::string frac = dot == std::string::npos ? std::string() : mantissa.substr(dot + 1);
      std::size_t f = frac.find_first_not_of('0');
      magnitude = f == std::string::npos ? -1000000 : -static_cast<long>(f) - 1;
    }
    value = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
  } else if (ec != std::errc()) {
    value = 0.0;
  }
  (void)ptr;
  return negative ? -value : value;
}

}  // namespace quorvex
