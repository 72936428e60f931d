// LoanInpt, the calculator's window: the entry rules of its three fields,
// the Enter walk between them, the check of the inputs and the calculation.
#pragma once

#include <string>
#include <string_view>

#include "collection/collection.h"
#include "common/entry_rules.h"

namespace quorvex {

inline constexpr std::string_view kInvalidInputsMessage = "Input values are not valid.";
inline constexpr const char* kInvalidInputsTitle = "Loan Parameters";

// The mask of an amount field when it is left: no grouping, no zero before
// the point, two decimals (1500 → 1500.00, 0.5 → .50, "" → .00).
inline constexpr std::string_view kAmountFieldMask = "###########.00";

// The entry rules of InPrinc, InRate and InTerm (AmountKey, judged on the
// whole trimmed text whatever the caret and the selection): a digit may take
// the value to 9,999,999.99 (the term to 10,000) and the text to ten
// characters (the term to any length); one point. A field left shows its
// number with kAmountFieldMask, right-aligned in its width (12, 7), or the
// text as typed when that does not fit.
inline constexpr AmountRule kPrincipalRule{.maxValue = 9999999.99,
                                           .maxLength = 10,
                                           .mask = kAmountFieldMask,
                                           .width = 12,
                                           .typedWhenWider = true};
inline constexpr AmountRule kRateRule{.maxValue = 9999999.99,
                                      .maxLength = 10,
                                      .mask = kAmountFieldMask,
                                      .width = 7,
                                      .typedWhenWider = true};
inline constexpr AmountRule kTermRule{.maxValue = 10000};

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
