// RightJustify: a text right-aligned in a field of n characters.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// The text preceded by blanks to n characters when shorter than n, its first
// n characters when longer, the text itself when exactly n. n <= 0 gives "".
//   RightJustify("$1,234.50", 12) → "   $1,234.50"; RightJustify("abcdef", 3) → "abc".
std::string RightJustify(std::string_view text, int n);

}  // namespace quorvex
