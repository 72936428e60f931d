// What --plan prints for the worked example (815.46 owed after the receipt
// of 03-01-1993 at 10 %) with $100.00 a month from 04-01-1993: the same
// summary and rows the planner's form shows.
#pragma once

#include <string>

#include "plan/worked_example.h"

namespace quorvex::testing {

inline const std::string kPlanOfWorkedExample =
    "Cleared on December 1, 1993 by 9 receipts: 8 of $100.00 and a last of $48.33; interest "
    "$32.87 in all\n"
    "\n" +
    std::string(kWorkedExamplePlanRows);

// The same plan as CSV, for an account whose creditor name is `creditor`
// and without a debtor name.
inline std::string PlanCsvOfWorkedExample(const std::string& creditor) {
  const std::string rows[] = {
      "1,04-01-1993,31,100.00,6.93,93.07,722.39", "2,05-01-1993,30,100.00,5.94,94.06,628.33",
      "3,06-01-1993,31,100.00,5.34,94.66,533.67", "4,07-01-1993,30,100.00,4.39,95.61,438.06",
      "5,08-01-1993,31,100.00,3.72,96.28,341.78", "6,09-01-1993,31,100.00,2.90,97.10,244.68",
      "7,10-01-1993,30,100.00,2.01,97.99,146.69", "8,11-01-1993,31,100.00,1.25,98.75,47.94",
      "9,12-01-1993,30,48.33,0.39,47.94,0.00"};
  std::string csv = "Creditor,Debtor,Receipt,Date,Days,Amount,Interest,Principal,Balance\r\n";
  for (const std::string& row : rows) csv += creditor + ",," + row + "\r\n";
  return csv;
}

}  // namespace quorvex::testing
