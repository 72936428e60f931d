// LoanInpt, the calculator's window: the entry rules of its three fields,
// the Enter walk between them, the check of the inputs and the calculation.
#pragma once

#include <string>
#include <string_view>

#include "collection/collection.h"

namespace quorvex {

inline constexpr std::string_view kInvalidInputsMessage = "Input values are not valid.";
inline constexpr const char* kInvalidInputsTitle = "Loan Parameters";

// The mask of an amount field when it is left: no grouping, no zero before
// the point, two decimals (1500 → 1500.00, 0.5 → .50, "" → .00).
inline constexpr std::string_view kAmountFieldMask = "###########.00";

// Widths the amount fields are right-aligned in when left.
inline constexpr int kPrincipalWidth = 12, kRateWidth = 7;

// What AmountKeyFilter does with a typed character.
enum class KeyVerdict { kAccept, kRefuse, kRefuseWithTone };

// The limits of a field: the value of its trimmed text with the digit
// appended, and (0: none) the length of that text.
struct AmountLimits {
  double maxValue;
  int maxLength;
};
inline constexpr AmountLimits kPrincipalLimits{9999999.99, 10};
inline constexpr AmountLimits kRateLimits{9999999.99, 10};
inline constexpr AmountLimits kTermLimits{10000, 0};

// The filter of InPrinc, InRate and InTerm, judged on the field's whole text
// with its blanks trimmed, whatever the caret and the selection:
// - a digit is refused (silently) when the text with the digit appended reads
//   above the limit or is longer than the length limit;
// - "." is refused with the tone when the text already holds one;
// - backspace (8), "#", "$", "%" and delete (127) are accepted unchecked;
// - any other character is refused with the tone.
KeyVerdict AmountKeyFilter(std::string_view fieldText, int ch, AmountLimits limits);

// The text an amount field shows when it is left: the number of its trimmed
// text with kAmountFieldMask, blanks in front up to `width`; the text as it
// stands when the formatted number is `width` long or longer (or endless:
// a number beyond the range of a double).
std::string AmountFieldExitText(std::string_view text, int width);

// The action of Calculate (and of printing and of the options): reads the
// principal (Money of the text of InPrinc), the yearly rate (InRate ÷ 100)
// and the years (InTerm); sets InputsInvalid when any of them is zero and
// says so ("Input values are not valid.", title "Loan Parameters"); else
// builds and shows the table. The focus is in InPrinc at the end, always.
void CalculateAndShow(Collection& c);

// Builds LoanInpt's design state and wires its handlers (the load step adds
// the term list and sets the increments and "1 year").
void BuildLoanInpt(Collection& c);

}  // namespace quorvex
