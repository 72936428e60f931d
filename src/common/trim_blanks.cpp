/*
 * Cuts blanks from both ends through a view; only TrimBlanks copies.
 */
#include "common/trim_blanks.h"

namespace quorvex {

std::string TrimBlanks(std::string_view text) { return std::string(TrimBlanksView(text)); }

std::string_view TrimBlanksView(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Without this, substr would throw for a text of blanks.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace quorvex
