#include "batch/export_options.h"

#include <cstdio>

#include "common/day_number.h"
#include "common/trim_blanks.h"

namespace quorvex::batch {

namespace {

std::string IsoText(std::int32_t day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", YearOf(day), MonthOf(day), DayOf(day));
  return text;
}

std::string StoredText(std::int32_t day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", MonthOf(day), DayOf(day), YearOf(day));
  return text;
}

bool IsDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

}  // namespace

std::string ExportDate(std::string_view stored, const ExportOptions& options) {
  std::string text = TrimBlanks(stored);
  if (!options.isoDates) return text;
  const std::optional<std::int32_t> day = DayNumber(text);
  return day ? IsoText(*day) : text;
}

std::optional<std::string> ImportDate(std::string_view text) {
  const std::string t = TrimBlanks(text);
  // YYYY-MM-DD: exactly ten characters, so that no other form slips in.
  if (t.size() == 10 && t[4] == '-' && t[7] == '-' && IsDigits(t.substr(0, 4)) &&
      IsDigits(t.substr(5, 2)) && IsDigits(t.substr(8, 2))) {
    const std::optional<std::int32_t> day =
        DayNumber(t.substr(5, 2) + "-" + t.substr(8, 2) + "-" + t.substr(0, 4));
    if (!day) return std::nullopt;
    return StoredText(*day);
  }
  // As the date fields hold it, with the month and the day of two digits.
  const std::optional<std::int32_t> day = DayNumber(t);
  if (!day) return std::nullopt;
  return StoredText(*day);
}

}  // namespace quorvex::batch
