// A text's size and a caption's access key, on the layout helpers of
// draw_util.h.
#include "platform/forms/caption_text.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/draw_util.h"

namespace quorvex::ui {

TextSize MeasureText(std::string_view text) {
  TextSize size;
  for (const std::string& line : detail::SplitLines(text)) {
    int w = 0;
    // A tab rounds up to the next stop as Canvas::print does: "ab", a tab and "c" measure 2, 8,
    // then 9.
    for (char c : line) w = c == '\t' ? (w / 8 + 1) * 8 : w + 1;
    size.width = std::max(size.width, w);
    ++size.height;
  }
  return size;
}

std::string StripAccessKey(std::string_view caption) {
  return detail::StripCaption(caption, nullptr);
}

char AccessKeyOf(std::string_view caption) {
  // Stays -1 when the caption has no access key. Otherwise it indexes the stripped text, not the
  // caption: "Re&quired amount" gives 2, the "q", returned as "Q".
  int key = -1;
  std::string text = detail::StripCaption(caption, &key);
  if (key < 0) return 0;
  return static_cast<char>(
      std::toupper(static_cast<unsigned char>(text[static_cast<std::size_t>(key)])));
}

}  // namespace quorvex::ui
