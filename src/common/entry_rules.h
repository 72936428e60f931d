// The entry rules of the fields that take amounts, dates, names and
// references: what a typed key is worth, and what a field's text becomes when
// it gets or leaves the focus. Pure functions of texts: the forms ask them,
// then sound the tone, show the message and set the text themselves, so that
// every window judges a key alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

// What a filter does with a typed character.
enum class KeyVerdict {
  kAccept,           // it goes through
  kRefuse,           // it is dropped without a sound
  kRefuseWithTone,   // it is dropped with the refused-key tone
  kRefuseOverLimit,  // it is dropped and the field, whose limit is told,
                     // empties and shows its message
};

// ---- Amounts --------------------------------------------------------------

// The rule of an amount field. The candidate is the field's text with its
// blanks trimmed and the typed digit appended, whatever the caret and the
// selection.
struct AmountRule {
  // Typing.
  double maxValue = 0;     // a candidate worth more is refused
  int maxLength = 0;       // a longer candidate is refused; 0: any length
  bool toldLimit = false;  // worth more than maxValue: kRefuseOverLimit
  int maxBeforePoint = 0;  // a point after a longer trimmed text is refused; 0: anywhere
  // Leaving: the number of the trimmed text with `mask`, blanks in front up
  // to `width`.
  std::string_view mask = {};
  int width = 0;
  bool emptyBelowCent = false;  // a value below 0.01 leaves the field empty
  // A formatted text of `width` or more, or a number beyond every range,
  // leaves the text as typed; otherwise the wider text stands whole, and a
  // number beyond every range raises RuntimeError(kErrOverflow).
  bool typedWhenWider = false;
};

// A typed character in an amount field holding `fieldText`:
// - a digit is refused when the candidate is worth more than maxValue
//   (kRefuseOverLimit for a told limit), or is longer than maxLength unless
//   `freshEntry` (the whole text is selected since the field got the focus,
//   so the first digit replaces it);
// - "." is refused with the tone when the text holds a point already, and
//   without a sound when the trimmed text is longer than maxBeforePoint;
// - the passed keys (IsPassedKey) go through unchecked;
// - anything else is refused with the tone.
// A fresh entry ends with the first digit that is accepted.
KeyVerdict AmountKey(std::string_view fieldText, int ch, const AmountRule& rule,
                     bool freshEntry = false);

// Whether `ch`, judged `verdict`, ends a fresh entry: an accepted digit.
bool EndsFreshEntry(int ch, KeyVerdict verdict);

// The text an amount field shows when it is left (see AmountRule); "" when
// it is emptied.
std::string AmountTextWhenLeft(std::string_view text, const AmountRule& rule);

// Whether a number field's text counts as empty: worth less than 0.01.
bool BelowACent(std::string_view text);

// The text a number field shows when it gets the focus, to be selected
// whole so that typing replaces it: "" when BelowACent, else the text, with
// the blanks around it trimmed when `trim`.
std::string TextOnEntry(std::string_view text, bool trim);

// The rules of the account's amount fields (AmountKey, AmountTextWhenLeft),
// which the main form and an import both apply: the value
// and the length a typed digit may reach, the mask and the width a field is
// left with.
//   Payment(i): value at most 999999, at most 9 characters (no length limit
//     for the first digit after the field got the focus); left "#####.00" in
//     9 characters, below 0.01 emptied.
//   StartBalance: value at most 9999999, at most 10 characters; left
//     "#######.00" in 10 characters ("" becomes "       .00").
//   InterestRate: at most 6 characters; a value above 50 empties the field
//     and shows the form's rate limit message; a point needs at most 4
//     characters before it; left "#####.00" in 7, below 0.01 emptied.
inline constexpr AmountRule kPaymentRule{
    .maxValue = 999999, .maxLength = 9, .mask = "#####.00", .width = 9, .emptyBelowCent = true};
inline constexpr AmountRule kStartBalanceRule{
    .maxValue = 9999999, .maxLength = 10, .mask = "#######.00", .width = 10};
inline constexpr AmountRule kInterestRateRule{.maxValue = 50,
                                              .maxLength = 6,
                                              .toldLimit = true,
                                              .maxBeforePoint = 4,
                                              .mask = "#####.00",
                                              .width = 7,
                                              .emptyBelowCent = true};

// ---- Dates ----------------------------------------------------------------
// Written month-day-year with hyphens, 01-12-1993; the hyphens are added as
// the digits come.

inline constexpr std::size_t kDateLength = 10;

// What a typed character does in a date field.
struct DateKeyOutcome {
  KeyVerdict verdict = KeyVerdict::kAccept;
  bool passedKey = false;   // a passed key: a date cell counts it as an edit
  bool tellFormat = false;  // "-" or "/": the date format message follows the tone
  // The field's new text, the caret after it: the month or the day is
  // complete and its hyphen added (the digit itself is then refused).
  std::optional<std::string> text;
  bool endsFreshEntry = false;  // a digit: the entry tag is used up
  // What the order check of a receipt date judges: the candidate for a
  // digit, the trimmed text for a refused character; unset for a passed key.
  std::optional<std::string> judged;
};

// A typed character in a date field holding `fieldText`. A digit builds the
// candidate (trimmed text and digit); at 2 or 5 characters the hyphen
// follows. A candidate of more than kDateLength characters is refused,
// except for the first digit of a fresh entry that replaces a selection.
// "-" and "/" are refused with the tone and the format message; the passed
// keys go through; anything else is refused with the tone.
DateKeyOutcome DateKey(std::string_view fieldText, int ch, bool freshEntry, bool textSelected);

// The order check of a receipt date: `judged` (DateKeyOutcome::judged) of
// kDateLength characters must be a date after the date in `previousText`
// (the starting date for the first receipt).
enum class DateOrder {
  kNotJudged,  // not a complete date yet
  kAfter,      // in order
  kNotAfter,   // the same day or before: "This date is before the previous date!"
  kImproper,   // either date does not convert
};
DateOrder ReceiptDateOrder(std::string_view judged, std::string_view previousText);

// What leaving a date field does with its text, by its length (untrimmed).
enum class DateLeaving {
  kKeep,       // goes on to the field's own check
  kEmpty,      // 4 characters: emptied, then goes on as an empty field
  kNeedsYear,  // 6 to 9 characters: no four-digit year; refused, emptied, kept in focus
};
DateLeaving DateTextWhenLeft(std::string_view text);

// ---- Names and references --------------------------------------------------

// A line end that reached a name field as a character (pasted) moves on to
// the next field, as Enter does.
bool MovesOnFromName(int ch);

// The text a reference cell shows when it gets the focus, the caret after
// it: "" when it is empty or starts with a control character, else the text
// with the blanks around it trimmed.
std::string ReferenceTextOnEntry(std::string_view text);

}  // namespace quorvex
