// LoanOpts, "Table Values": the steps between the payment table's rows
// (PrincipalIncrement) and columns (RateIncrement).
#pragma once

#include "collection/collection.h"

namespace quorvex {

// The Click of LoanInpt's Options button: shows LoanOpts, puts the focus on
// "$1,000" whichever option is selected, and sets OptionsPending, so that the
// table is calculated again when the focus next enters InPrinc.
void OptionsClick(Collection& c);

// The increment of each PInc option (10 to 100,000) and RInc option (0.125 %
// to 2 %, as single-precision fractions).
Money PrincipalIncrementOf(int option);
float RateIncrementOf(int option);

// Builds LoanOpts's design state ("$1,000" and "0.50%" selected) and wires
// its handlers.
void BuildLoanOpts(Collection& c);

}  // namespace quorvex
