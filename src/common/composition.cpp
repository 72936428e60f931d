/*
 * Joins a letter and a following combining mark into one character, and swaps a few characters for
 * their canonical equivalents, by lookup in two constant tables. The UTF-8 decoder replaces
 * singletons first, then asks whether the letter can take a mark, whether the next character is
 * one, and whether the pair composes. Nothing here keeps state.
 */
#include "common/composition.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvex {

namespace {

struct Pair {
  char32_t base, mark, composed;
};

constexpr char32_t kGrave = 0x0300, kAcute = 0x0301, kCircumflex = 0x0302, kTilde = 0x0303,
                   kDiaeresis = 0x0308, kRing = 0x030A, kCedilla = 0x0327;

// Sorted by base, then mark.
constexpr std::array<Pair, 31> kPairs = {{
    {U'A', kDiaeresis, U'\u00C4'},  {U'A', kRing, U'\u00C5'},       {U'C', kCedilla, U'\u00C7'},
    {U'E', kAcute, U'\u00C9'},      {U'N', kTilde, U'\u00D1'},      {U'O', kDiaeresis, U'\u00D6'},
    {U'U', kDiaeresis, U'\u00DC'},  {U'a', kGrave, U'\u00E0'},      {U'a', kAcute, U'\u00E1'},
    {U'a', kCircumflex, U'\u00E2'}, {U'a', kDiaeresis, U'\u00E4'},  {U'a', kRing, U'\u00E5'},
    {U'c', kCedilla, U'\u00E7'},    {U'e', kGrave, U'\u00E8'},      {U'e', kAcute, U'\u00E9'},
    {U'e', kCircumflex, U'\u00EA'}, {U'e', kDiaeresis, U'\u00EB'},  {U'i', kGrave, U'\u00EC'},
    {U'i', kAcute, U'\u00ED'},      {U'i', kCircumflex, U'\u00EE'}, {U'i', kDiaeresis, U'\u00EF'},
    {U'n', kTilde, U'\u00F1'},      {U'o', kGrave, U'\u00F2'},      {U'o', kAcute, U'\u00F3'},
    {U'o', kCircumflex, U'\u00F4'}, {U'o', kDiaeresis, U'\u00F6'},  {U'u', kGrave, U'\u00F9'},
    {U'u', kAcute, U'\u00FA'},      {U'u', kCircumflex, U'\u00FB'}, {U'u', kDiaeresis, U'\u00FC'},
    {U'y', kDiaeresis, U'\u00FF'},
}};

// Leaves composed out, so that a search key can carry 0 there.
constexpr bool Before(const Pair& a, const Pair& b) {
  return a.base != b.base ? a.base < b.base : a.mark < b.mark;
}
// Compose searches by halves, so a pair added out of order must stop the build.
static_assert(std::is_sorted(kPairs.begin(), kPairs.end(), Before));

// Canonical singletons whose replacement code page 437 holds (or that are
// marks: U+0340 and U+0341 are the grave and acute marks).
constexpr std::array<std::pair<char32_t, char32_t>, 8> kSingletons = {{
    {0x0340, kGrave},
    {0x0341, kAcute},
    {0x037E, U';'},       // Greek question mark
    {0x0387, U'\u00B7'},  // Greek ano teleia: middle dot
    {0x1FEF, U'`'},       // Greek varia
    {0x2126, U'\u03A9'},  // Ohm sign
    {0x212A, U'K'},       // Kelvin sign
    {0x212B, U'\u00C5'},  // Angstrom sign
}};

}  // namespace

bool IsCombiningMark(char32_t ch) {
  // Whole Unicode blocks of combining marks, including many that no pair uses.
  return (ch >= 0x0300 && ch <= 0x036F) || (ch >= 0x1AB0 && ch <= 0x1AFF) ||
         (ch >= 0x1DC0 && ch <= 0x1DFF) || (ch >= 0x20D0 && ch <= 0x20FF) ||
         (ch >= 0xFE20 && ch <= 0xFE2F);
}

char32_t CanonicalSingleton(char32_t ch) {
  for (const auto& [from, to] : kSingletons)
    if (from == ch) return to;
  return ch;
}

// False for a letter that already has its accent, so a second mark is not joined to it.
bool TakesCombiningMark(char32_t ch) {
  return (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z');
}

std::optional<char32_t> Compose(char32_t base, char32_t mark) {
  // Only the mark is normalized here, so e with U+0341 also gives é; the base must come already
  // replaced.
  const Pair key{base, CanonicalSingleton(mark), 0};
  const auto it = std::lower_bound(kPairs.begin(), kPairs.end(), key, Before);
  // lower_bound gives the first pair not before the key, which may be another one: e with a tilde
  // lands on e with a diaeresis and is refused here.
  if (it == kPairs.end() || it->base != key.base || it->mark != key.mark) return std::nullopt;
  return it->composed;
}

}  // namespace quorvex
