// Texts as forms show them: their size, and the access keys of captions.
#pragma once

#include <string>
#include <string_view>

namespace quorvex::ui {

// The size of a text as a form measures it: the longest line (a tab advances
// to the next multiple of 8) and the number of lines (CR, LF or CR LF end a line).
struct TextSize {
  int width = 0, height = 0;
};
TextSize MeasureText(std::string_view text);

// The caption without its "&" markers, and its access key (upper-cased), if any.
std::string StripAccessKey(std::string_view caption);
char AccessKeyOf(std::string_view caption);

}  // namespace quorvex::ui
