// TrimBlanks: a field's text without the blanks that pad it.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// The text without its leading and trailing blanks; only the blank (32)
// counts, as the fields pad with it and a tab or a code page 437 glyph is
// part of what was typed. A text of blanks alone gives "".
//   TrimBlanks("  12.50 ") → "12.50"; TrimBlanks(" a b ") → "a b".
// A copy, not a view, so that the result of a temporary is safe to keep.
std::string TrimBlanks(std::string_view text);
// The same as a view of `text`, for reading without a copy (valid while
// `text` is).
std::string_view TrimBlanksView(std::string_view text);

}  // namespace quorvex
