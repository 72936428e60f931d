/*
 * Fits a text to n characters, ruling out n <= 0 before the conversion to an unsigned width.
 */
#include "common/right_justify.h"

namespace quorvex {

std::string RightJustify(std::string_view text, int n) {
  if (n <= 0) return {};
  std::size_t width = static_cast<std::size_t>(n);
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace quorvex
