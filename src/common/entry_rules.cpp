#include "common/entry_rules.h"

#include <cmath>

#include "common/day_number.h"
#include "common/entry_keys.h"
#include "common/format_mask.h"
#include "common/numeric_value.h"
#include "common/trim_blanks.h"

namespace quorvex {

namespace {

bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

KeyVerdict AmountKey(std::string_view fieldText, int ch, const AmountRule& rule, bool freshEntry) {
  const std::string s = TrimBlanks(fieldText);
  if (IsDigit(ch)) {
    const std::string candidate = s + static_cast<char>(ch);
    if (NumericValue(candidate) > rule.maxValue)
      return rule.toldLimit ? KeyVerdict::kRefuseOverLimit : KeyVerdict::kRefuse;
    if (freshEntry) return KeyVerdict::kAccept;
    const bool tooLong = rule.maxLength > 0 && static_cast<int>(candidate.size()) > rule.maxLength;
    return tooLong ? KeyVerdict::kRefuse : KeyVerdict::kAccept;
  }
  if (ch == '.') {
    if (s.find('.') != std::string::npos) return KeyVerdict::kRefuseWithTone;
    // Room for the decimals after the point.
    if (rule.maxBeforePoint > 0 && static_cast<int>(s.size()) > rule.maxBeforePoint)
      return KeyVerdict::kRefuse;
    return KeyVerdict::kAccept;
  }
  if (IsPassedKey(ch)) return KeyVerdict::kAccept;
  return KeyVerdict::kRefuseWithTone;
}

bool EndsFreshEntry(int ch, KeyVerdict verdict) {
  return IsDigit(ch) && verdict == KeyVerdict::kAccept;
}

bool BelowACent(std::string_view text) { return NumericValue(text) < 0.01; }

std::string AmountTextWhenLeft(std::string_view text, const AmountRule& rule) {
  if (rule.emptyBelowCent && BelowACent(text)) return {};
  const double value = NumericValue(TrimBlanks(text));
  // A number beyond every range (pasted "1e999") would be endless.
  if (rule.typedWhenWider && !std::isfinite(value)) return std::string(text);
  std::string formatted = FormatNumber(value, rule.mask);
  const auto width = static_cast<std::size_t>(rule.width > 0 ? rule.width : 0);
  if (formatted.size() >= width) return rule.typedWhenWider ? std::string(text) : formatted;
  formatted.insert(0, width - formatted.size(), ' ');
  return formatted;
}

std::string TextOnEntry(std::string_view text, bool trim) {
  if (BelowACent(text)) return {};
  return trim ? TrimBlanks(text) : std::string(text);
}

DateKeyOutcome DateKey(std::string_view fieldText, int ch, bool freshEntry, bool textSelected) {
  DateKeyOutcome out;
  if (IsDigit(ch)) {
    std::string candidate = TrimBlanks(fieldText) + static_cast<char>(ch);
    bool hyphenAdded = false;
    if (candidate.size() == 2 || candidate.size() == 5) {
      // Month or day complete: the hyphen follows at once, in the text itself.
      candidate += '-';
      out.text = candidate;
      out.verdict = KeyVerdict::kRefuse;
      hyphenAdded = true;
    }
    // The first digit after the focus replaces the selected date, so it is
    // not held to the length; with the caret moved off the selection it
    // would make an eleventh character, and the date would be lost on leaving.
    const bool replacesSelection = freshEntry && textSelected && !hyphenAdded;
    out.endsFreshEntry = freshEntry;
    if (!replacesSelection && candidate.size() > kDateLength) out.verdict = KeyVerdict::kRefuse;
    out.judged = std::move(candidate);
    return out;
  }
  if (IsPassedKey(ch)) {
    out.passedKey = true;
    return out;
  }
  out.verdict = KeyVerdict::kRefuseWithTone;
  out.tellFormat = ch == '-' || ch == '/';
  out.judged = TrimBlanks(fieldText);
  return out;
}

DateOrder ReceiptDateOrder(std::string_view judged, std::string_view previousText) {
  if (judged.size() != kDateLength) return DateOrder::kNotJudged;
  const std::optional<std::int32_t> previous = DayNumber(TrimBlanks(previousText));
  const std::optional<std::int32_t> current = DayNumber(judged);
  if (!previous || !current) return DateOrder::kImproper;
  return *current > *previous ? DateOrder::kAfter : DateOrder::kNotAfter;
}

DateLeaving DateTextWhenLeft(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 4) return DateLeaving::kEmpty;
  if (n >= 6 && n <= 9) return DateLeaving::kNeedsYear;
  return DateLeaving::kKeep;
}

bool MovesOnFromName(int ch) { return ch == 13; }

std::string ReferenceTextOnEntry(std::string_view text) {
  // Compared as the bytes are, unsigned: a glyph above 127 is text.
  if (text < std::string_view(" ")) return {};
  return TrimBlanks(text);
}

}  // namespace quorvex
