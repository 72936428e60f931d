#include "common/print_mask.h"

#include <vector>

#include "common/decimal_digits.h"
#include "errors/errors.h"

namespace quorvex {

namespace {

struct Segment {
  enum Kind { kLiteral, kNumber, kString } kind = kLiteral;
  std::string literal;  // kLiteral
  int width = 0;        // kString: characters printed
  bool dollar = false;  // kNumber: "$$" at the start
  bool comma = false;   // kNumber: "," before the point
  bool point = false;   // kNumber: has a point
  int leftPlaces = 0;   // kNumber: positions before the point ("$$" and "," included)
  int decimals = 0;     // kNumber: "#" after the point
};

bool StartsNumberField(std::string_view m, std::size_t i) {
  if (m[i] == '#') return true;
  if (m[i] == '$' && i + 1 < m.size() && m[i + 1] == '$') return true;
  if (m[i] == '.' && i + 1 < m.size() && m[i + 1] == '#') return true;
  return false;
}

std::vector<Segment> ParseMask(std::string_view m) {
  std::vector<Segment> segs;
  auto literal = [&](char c) {
    if (segs.empty() || segs.back().kind != Segment::kLiteral) segs.push_back({});
    segs.back().literal += c;
  };
  std::size_t i = 0;
  while (i < m.size()) {
    if (m[i] == '\\') {
      std::size_t j = i + 1;
      while (j < m.size() && m[j] == ' ') ++j;
      if (j < m.size() && m[j] == '\\') {
        Segment s;
        s.kind = Segment::kString;
        s.width = static_cast<int>(j - i + 1);
        segs.push_back(s);
        i = j + 1;
        continue;
      }
      literal(m[i++]);
      continue;
    }
    if (!StartsNumberField(m, i)) {
      literal(m[i++]);
      continue;
    }
    Segment s;
    s.kind = Segment::kNumber;
    if (m[i] == '$') {
      s.dollar = true;
      s.leftPlaces = 2;
      i += 2;
    }
    while (i < m.size()) {
      char c = m[i];
      if (c == '#') {
        if (s.point)
          ++s.decimals;
        else
          ++s.leftPlaces;
      } else if (c == ',' && !s.point) {
        s.comma = true;
        ++s.leftPlaces;
      } else if (c == '.' && !s.point) {
        s.point = true;
      } else {
        break;
      }
      ++i;
    }
    segs.push_back(s);
  }
  return segs;
}

std::string FormatNumberField(const Segment& f, const detail::DecimalDigits& value) {
  detail::RoundedDecimal r = detail::RoundDecimal(value, f.decimals);
  std::string intText = f.comma ? detail::GroupThousands(r.intDigits) : r.intDigits;
  std::string prefix = std::string(r.negative ? "-" : "") + (f.dollar ? "$" : "");
  std::string tail = f.point ? "." + r.fracDigits : std::string();

  std::string left = prefix + (intText.empty() ? "0" : intText);
  if (static_cast<int>(left.size()) > f.leftPlaces && intText.empty()) {
    // No room for the 0 before the point: leave it out.
    std::string shorter = prefix;
    if (static_cast<int>(shorter.size()) <= f.leftPlaces && f.point)
      return std::string(static_cast<std::size_t>(f.leftPlaces) - shorter.size(), ' ') + shorter +
             tail;
  }
  if (static_cast<int>(left.size()) > f.leftPlaces) return "%" + left + tail;
  return std::string(static_cast<std::size_t>(f.leftPlaces) - left.size(), ' ') + left + tail;
}

std::string FormatField(const Segment& f, const PrintValue& v) {
  if (f.kind == Segment::kString) {
    const std::string* text = std::get_if<std::string>(&v);
    if (!text) throw RuntimeError(kErrTypeMismatch);
    std::string out = text->substr(0, static_cast<std::size_t>(f.width));
    out.append(static_cast<std::size_t>(f.width) - out.size(), ' ');
    return out;
  }
  if (const double* d = std::get_if<double>(&v)) return FormatNumberField(f, detail::ToDecimal(*d));
  if (const Money* m = std::get_if<Money>(&v)) return FormatNumberField(f, detail::ToDecimal(*m));
  throw RuntimeError(kErrTypeMismatch);
}

}  // namespace

std::string PrintUsing(std::string_view mask, std::span<const PrintValue> values) {
  std::vector<Segment> segs = ParseMask(mask);
  bool anyField = false;
  for (const Segment& s : segs) anyField |= s.kind != Segment::kLiteral;
  if (!anyField) {
    if (!values.empty()) throw RuntimeError(kErrIllegalFunctionCall);
    return std::string(mask);
  }
  std::string out;
  std::size_t next = 0;
  for (;;) {
    for (const Segment& s : segs) {
      if (s.kind == Segment::kLiteral) {
        out += s.literal;
        continue;
      }
      if (next == values.size()) return out;
      out += FormatField(s, values[next++]);
    }
    if (next == values.size()) return out;
  }
}

std::string PrintUsing(std::string_view mask, std::initializer_list<PrintValue> values) {
  return PrintUsing(mask, std::span<const PrintValue>(values.begin(), values.size()));
}

}  // namespace quorvex
