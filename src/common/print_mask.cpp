/*
 * Prints a list of values through a mask of fixed-width fields. ParseMask splits the mask into
 * literal, number and string segments, which Parsed keeps per thread. AppendPrintUsing walks the
 * segments, copies the literals and gives each field the next value through AppendField, starting
 * the mask again while values remain. Both PrintUsing overloads end in AppendPrintUsing. Numbers
 * are rounded to the field's decimals before their width is measured, because a carry can make
 * them longer.
 */
#include "common/print_mask.h"

#include <algorithm>
#include <vector>

#include "common/decimal_digits.h"
#include "common/recently_read.h"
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
        // Both backslashes count towards the width: with two blanks between them the field is 4
        // characters wide, with none it is 2.
        s.width = static_cast<int>(j - i + 1);
        segs.push_back(s);
        i = j + 1;
        continue;
      }
      // Without a closing backslash this one is plain text; only one character is consumed, so the
      // blanks after it are read again as literals.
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
      // "$$" reserves two positions, one of them for the printed "$". "$$#,###.##" has 7 left
      // places, so 1234.5 prints as " $1,234.50".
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

// Appends `n` blanks.
void Pad(std::string& out, std::size_t n) { out.append(n, ' '); }

// Appends the integer digits, with a comma between every three when asked.
void AppendInteger(std::string& out, const std::string& digits, bool group) {
  if (!group) {
    out += digits;
    return;
  }
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
}

// Must agree with the commas AppendInteger writes: 3 digits take 3 characters, 7 take 9. The test
// for zero digits keeps the unsigned digits - 1 from wrapping.
std::size_t GroupedSize(std::size_t digits, bool group) {
  return group && digits > 0 ? digits + (digits - 1) / 3 : digits;
}

void AppendNumberField(std::string& out, const Segment& f, const detail::RoundedDecimal& r) {
  const std::size_t prefix = (r.negative ? 1 : 0) + (f.dollar ? 1 : 0);
  const std::size_t intSize = GroupedSize(r.intDigits.size(), f.comma);
  const auto places = static_cast<std::size_t>(f.leftPlaces);
  auto appendPrefix = [&] {
    if (r.negative) out += '-';
    if (f.dollar) out += '$';
  };
  auto appendTail = [&] {
    if (!f.point) return;
    out += '.';
    out += r.fracDigits;
  };
  // The integer part, "0" for a value below 1.
  const std::size_t left = prefix + (intSize == 0 ? 1 : intSize);
  // In "#.##" the value -0.5 needs two places for "-0" but has one, so it prints "-.50". A field
  // without a point keeps its 0, or no digit would be left.
  if (left > places && intSize == 0 && prefix <= places && f.point) {
    // No room for the 0 before the point: leave it out.
    Pad(out, places - prefix);
    appendPrefix();
    appendTail();
    return;
  }
  // A number too wide for its field is printed whole after a "%", never cut: 123 in "##" gives
  // "%123".
  if (left > places)
    out += '%';
  else
    Pad(out, places - left);
  appendPrefix();
  if (intSize == 0)
    out += '0';
  else
    AppendInteger(out, r.intDigits, f.comma);
  appendTail();
}

void AppendField(std::string& out, const Segment& f, const PrintValue& v) {
  if (f.kind == Segment::kString) {
    const std::string* text = std::get_if<std::string>(&v);
    if (!text) throw RuntimeError(kErrTypeMismatch);
    const auto width = static_cast<std::size_t>(f.width);
    // Longer text is cut at the field width; shorter text is filled with blanks on the right.
    const std::size_t n = std::min(width, text->size());
    out.append(*text, 0, n);
    Pad(out, width - n);
    return;
  }
  if (const double* d = std::get_if<double>(&v))
    return AppendNumberField(out, f, detail::RoundDecimal(detail::ToDecimal(*d), f.decimals));
  if (const Money* m = std::get_if<Money>(&v))
    return AppendNumberField(out, f, detail::RoundDecimal(*m, f.decimals));
  throw RuntimeError(kErrTypeMismatch);
}

// A mask read once per thread: the statement prints the same few masks for
// every account.
struct ParsedMask {
  std::vector<Segment> segs;
  bool anyField = false;
};

ParsedMask ReadMask(std::string_view mask) {
  ParsedMask p{ParseMask(mask), false};
  for (const Segment& seg : p.segs) p.anyField |= seg.kind != Segment::kLiteral;
  return p;
}

const ParsedMask& Parsed(std::string_view mask) {
  thread_local detail::RecentlyRead<ParsedMask> masks;
  return masks.get(mask, ReadMask);
}

}  // namespace

// Text is appended as the fields are reached, so out keeps what was written before an exception.
void AppendPrintUsing(std::string& out, std::string_view mask, std::span<const PrintValue> values) {
  const ParsedMask& parsed = Parsed(mask);
  if (!parsed.anyField) {
    // Without a field no value would ever be consumed, and the loop below would not end.
    if (!values.empty()) throw RuntimeError(kErrIllegalFunctionCall);
    out.append(mask);
    return;
  }
  std::size_t next = 0;
  for (;;) {
    for (const Segment& s : parsed.segs) {
      if (s.kind == Segment::kLiteral) {
        out += s.literal;
        continue;
      }
      // Output stops at the first field without a value, after the literals before it: "a#b#" with
      // the single value 1 gives "a1b".
      if (next == values.size()) return;
      AppendField(out, s, values[next++]);
    }
    // Reached after the closing literals, so "#;" with 1 and 2 gives "1;2;" and the mask is not
    // started a third time.
    if (next == values.size()) return;
  }
}

std::string PrintUsing(std::string_view mask, std::span<const PrintValue> values) {
  std::string out;
  AppendPrintUsing(out, mask, values);
  return out;
}

std::string PrintUsing(std::string_view mask, std::initializer_list<PrintValue> values) {
  // The span only views the list's array, which lives until this call returns.
  return PrintUsing(mask, std::span<const PrintValue>(values.begin(), values.size()));
}

}  // namespace quorvex
