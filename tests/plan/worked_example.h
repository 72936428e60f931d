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

}  // namespace quorvex::testing
