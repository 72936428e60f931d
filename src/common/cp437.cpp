#include "common/cp437.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "common/composition.h"

namespace quorvex {

namespace {

// Glyphs of bytes 0 to 31 and 128 to 255; 32 to 126 are ASCII, 127 is the house.
constexpr std::array<char32_t, 32> kLow = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr std::array<char32_t, 128> kHigh = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

const std::unordered_map<char32_t, std::uint8_t>& ReverseTable() {
  static const auto table = [] {
    std::unordered_map<char32_t, std::uint8_t> t;
    for (int b = 128; b < 256; ++b) t.emplace(kHigh[b - 128], static_cast<std::uint8_t>(b));
    for (int b = 1; b < 32; ++b) t.emplace(kLow[b], static_cast<std::uint8_t>(b));
    t.emplace(U'\u2302', 127);
    // Common look-alikes typed on modern keyboards.
    t.emplace(U'\u03B2', 225);  // beta drawn as sharp s
    t.emplace(U'\u2211', 228);  // n-ary sum as sigma
    t.emplace(U'\u220A', 238);  // small element of as epsilon
    t.emplace(U'\u03BC', 230);  // Greek small mu as the micro sign
    return t;
  }();
  return table;
}

// The code point of the UTF-8 sequence at `i`, moving `i` past it; nothing
// for a malformed sequence, when `i` moves past its first byte only.
std::optional<char32_t> DecodeUtf8At(std::string_view text, std::size_t& i) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  char32_t cp = 0;
  int extra = 0;
  if (b < 0x80) {
    cp = b;
  } else if ((b & 0xE0) == 0xC0) {
    cp = b & 0x1F;
    extra = 1;
  } else if ((b & 0xF0) == 0xE0) {
    cp = b & 0x0F;
    extra = 2;
  } else if ((b & 0xF8) == 0xF0) {
    cp = b & 0x07;
    extra = 3;
  } else {
    ++i;
    return std::nullopt;
  }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  i += 1 + static_cast<std::size_t>(extra);
  return cp;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte < 127) return byte;
  if (byte == 127) return U'\u2302';
  return kHigh[byte - 128];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<std::uint8_t>(ch);
  if (ch < 32 || ch == 127) return std::nullopt;
  const auto& table = ReverseTable();
  auto it = table.find(CanonicalSingleton(ch));
  if (it == table.end()) return std::nullopt;
  return it->second;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

namespace {

// Appends `text` as UTF-8: runs of printable ASCII, nearly all of any text,
// as they are in one go; each other byte as its glyph, or itself where
// `keep` says so.
template <typename Keep>
void AppendAsUtf8(std::string& out, std::string_view text, Keep&& keep) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && static_cast<unsigned char>(text[run]) >= 0x20 &&
           static_cast<unsigned char>(text[run]) < 0x7f)
      ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) return;
    const auto b = static_cast<unsigned char>(text[run]);
    if (keep(b))
      out += static_cast<char>(b);
    else
      AppendUtf8(out, Cp437ToUnicode(b));
    i = run + 1;
  }
}

}  // namespace

void AppendCp437AsUtf8(std::string& out, std::string_view text) {
  AppendAsUtf8(out, text, [](unsigned char) { return false; });
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendCp437AsUtf8(out, text);
  return out;
}

std::string Cp437ToUtf8Text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendAsUtf8(out, text,
               [](unsigned char b) { return b == '\t' || b == '\n' || b == '\f' || b == '\r'; });
  return out;
}

namespace {

bool IsPrintableAscii(char c) {
  return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
}

// The end of the run of printable ASCII from `i` (at most `limit`) that
// stands for itself: a letter before a non-ASCII byte is left out, as a
// combining mark after it may make one character of the two.
std::size_t EndOfPlainRun(std::string_view text, std::size_t i, std::size_t limit) {
  while (i < limit && IsPrintableAscii(text[i]) &&
         (i + 1 == text.size() || static_cast<unsigned char>(text[i + 1]) < 0x80))
    ++i;
  return i;
}

// The code page 437 byte of the UTF-8 character at text[i] (a letter and
// the combining mark after it one character, NFC), i moved past it:
// `replacement` for a character without a byte and for each byte of a
// malformed sequence.
char DecodeOne(std::string_view text, std::size_t& i, char replacement) {
  const std::optional<char32_t> cp = DecodeUtf8At(text, i);
  if (!cp) return replacement;
  char32_t ch = CanonicalSingleton(*cp);
  if (TakesCombiningMark(ch) && i < text.size()) {
    std::size_t after = i;
    const std::optional<char32_t> mark = DecodeUtf8At(text, after);
    if (mark && IsCombiningMark(*mark)) {
      if (const auto composed = Compose(ch, *mark)) {
        ch = *composed;
        i = after;
      }
    }
  }
  if (ch == '\n' || ch == '\r' || ch == '\t' || ch == '\f' || ch == 0) return static_cast<char>(ch);
  const auto byte = UnicodeToCp437(ch);
  return byte ? static_cast<char>(*byte) : replacement;
}

}  // namespace

std::string Utf8ToCp437(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Printable ASCII, nearly every byte of a book, is itself: a run at once.
    const std::size_t run = EndOfPlainRun(text, i, text.size());
    out.append(text.data() + i, run - i);
    i = run;
    if (i < text.size()) out += DecodeOne(text, i, replacement);
  }
  return out;
}

std::size_t Utf8ToCp437Into(std::string_view text, std::span<char> out, char replacement) {
  std::size_t n = 0, i = 0;
  while (i < text.size() && n < out.size()) {
    const std::size_t limit = i + std::min(text.size() - i, out.size() - n);
    const std::size_t run = EndOfPlainRun(text, i, limit);
    std::copy(text.data() + i, text.data() + run, out.data() + n);
    n += run - i;
    i = run;
    if (i < text.size() && n < out.size()) out[n++] = DecodeOne(text, i, replacement);
  }
  return n;
}

}  // namespace quorvex
