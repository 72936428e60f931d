/*
 * Turns key texts into byte strings that compare without regard to letter case or trailing blanks.
 * A weight table built at compile time gives each byte its rank. Making a key and checking one
 * both go through the same trimming, the same zero-to-blank rule and the same table, so they agree
 * on every text.
 */
#include "platform/store/sort_key.h"

#include <array>
#include <cstdint>

namespace quorvex::store {

namespace {

// The sort weight of each byte: the 204 non-letters keep their code order
// (0 to 203), the letters follow, a capital and its small letter alike.
constexpr std::array<std::uint8_t, 256> MakeWeights() {
  std::array<std::uint8_t, 256> w{};
  int next = 0;
  for (int b = 0; b < 256; ++b)
    if (!IsAsciiLetter(b)) w[b] = static_cast<std::uint8_t>(next++);
  // The non-letters have used up 0 to 203, so 'A' and 'a' get 204, and 'Z' and 'z' get 229.
  for (int b = 'A'; b <= 'Z'; ++b) {
    w[b] = static_cast<std::uint8_t>(next + (b - 'A'));
    w[b + ('a' - 'A')] = w[b];
  }
  return w;
}
constexpr std::array<std::uint8_t, 256> kWeights = MakeWeights();
static_assert(kWeights['z'] == 229 && kWeights['~'] < kWeights['A'] &&
              kWeights[255] < kWeights['a']);

}  // namespace

char StoredByte(char c) { return c == '\0' ? ' ' : c; }

// "ab" followed by a blank and a zero byte gives 2; a text of blanks alone gives 0, and so an
// empty key.
std::size_t TrimmedLength(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && StoredByte(text[n - 1]) == ' ') --n;
  return n;
}

std::string SortKey(std::string_view text) {
  std::size_t n = TrimmedLength(text);
  std::string key(n, '\0');
  // The cast to unsigned char keeps bytes from 128 up from becoming negative indexes where char is
  // signed.
  for (std::size_t i = 0; i < n; ++i)
    key[i] = static_cast<char>(kWeights[static_cast<unsigned char>(StoredByte(text[i]))]);
  return key;
}

bool IsSortKeyOf(std::string_view key, std::string_view text) {
  const std::size_t n = TrimmedLength(text);
  // Equal lengths are also what lets the loop index `key` by n.
  if (key.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(key[i]) !=
        kWeights[static_cast<unsigned char>(StoredByte(text[i]))])
      return false;
  return true;
}

}  // namespace quorvex::store
