// The worked example's account as the main form shows it: 1000.00 at 10.00
// from 01-01-1993, two receipts of 100.00; 815.46 owed after the second.
#pragma once

#include "book/account_texts.h"

namespace quorvex::testing {

inline AccountTexts WorkedExampleTexts() {
  using C = AccountColumn;
  AccountTexts a;
  a.set(C::CusName, "First Savings Bank");
  a.set(C::DebtorName, "John Doe");
  a.set(C::StartBalance, "   1000.00");
  a.set(C::InterestRate, "  10.00");
  a.set(C::StartDate, "01-01-1993");
  a.setSlot(C::Payment, 0, "   100.00");
  a.setSlot(C::Date, 0, "02-01-1993  ");
  a.setSlot(C::Payment, 1, "   100.00");
  a.setSlot(C::Date, 1, "03-01-1993  ");
  return a;
}

// The plan of $100.00 a month from 04-01-1993 for it, as the planner's list
// and its printed copy show it: the columns and one line a receipt.
inline constexpr const char* kWorkedExamplePlanRows =
    "  No.  Date             Amount   Days   Interest  Principal      Balance\n"
    "    1  04-01-1993       100.00     31       6.93      93.07       722.39\n"
    "    2  05-01-1993       100.00     30       5.94      94.06       628.33\n"
    "    3  06-01-1993       100.00     31       5.34      94.66       533.67\n"
    "    4  07-01-1993       100.00     30       4.39      95.61       438.06\n"
    "    5  08-01-1993       100.00     31       3.72      96.28       341.78\n"
    "    6  09-01-1993       100.00     31       2.90      97.10       244.68\n"
    "    7  10-01-1993       100.00     30       2.01      97.99       146.69\n"
    "    8  11-01-1993       100.00     31       1.25      98.75        47.94\n"
    "    9  12-01-1993        48.33     30       0.39      47.94         0.00\n";

}  // namespace quorvex::testing
