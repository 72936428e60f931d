// Internal to the store: the key order as bytes. A sort key is a text whose
// memcmp order (a shorter prefix first) is key order (record_store.h), so
// SQLite orders the stored keys with no code of ours.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvex::store {

// A to Z and a to z: the letters of key order, and of the names the store
// makes into SQL identifiers.
constexpr bool IsAsciiLetter(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// A zero byte is stored (and read back) as a blank: the UTF-8 form has no
// zero, and a blank is what an untouched field holds.
char StoredByte(char c);

// The length of `text` without its trailing blanks (zero bytes count as
// blanks).
std::size_t TrimmedLength(std::string_view text);

// The memcmp-ordered form of a key text: trailing blanks dropped, each byte
// replaced by its weight.
std::string SortKey(std::string_view text);

// Whether `key` is SortKey(text), without making it.
bool IsSortKeyOf(std::string_view key, std::string_view text);

}  // namespace quorvex::store
