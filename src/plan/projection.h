// The payoff projection: the account as it stands, receipts of a regular
// amount on a schedule, each worked out by the ledger's rule for one row
// (PeriodInterest for the days since the date before, interest first, then
// principal), until nothing is owed; and the inverse, the least regular
// amount that clears the account by a given day. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/day_number.h"
#include "common/money.h"
#include "plan/schedule.h"

namespace quorvex {

// A one-off receipt besides the regular ones.
struct ExtraReceipt {
  Money amount;
  std::int32_t day = 0;
};

// What a plan starts from and what comes in.
struct PlanTerms {
  Money balance;             // owed on fromDay
  Money rate;                // yearly, in percent (10.25)
  std::int32_t fromDay = 0;  // the last receipt's date, or the starting date
  Schedule schedule = Schedule::kMonthly;
  std::int32_t firstDay = 0;          // the first regular receipt, after fromDay
  std::optional<ExtraReceipt> extra;  // after fromDay
};

// One receipt of the plan, as a ledger row.
struct PlanRow {
  int number = 0;         // regular receipts 1, 2, ...; 0 for the extra one
  std::int32_t day = 0;   // the receipt's date
  std::int32_t days = 0;  // since the receipt before (or fromDay)
  Money amount;           // what is received: at most what is owed then
  Money interest;         // of the period, whole cents
  Money principal;        // the part of the amount that repaid principal
  Money balance;          // owed after the receipt

  bool operator==(const PlanRow&) const = default;
};

enum class PlanOutcome {
  kCleared,       // the last row leaves nothing owed
  kNotCleared,    // something is still owed after the last receipt by the day asked for
  kNothingOwed,   // the balance is zero or negative: no rows
  kNotCovering,   // the regular amount does not cover a period's interest: never cleared
  kPastLastDate,  // still owed when the next receipt would fall after 31 December 2078
};

struct Plan {
  PlanOutcome outcome = PlanOutcome::kNotCleared;
  Money regular;  // the regular amount
  std::vector<PlanRow> rows;
  Money totalInterest;      // of all rows
  int regularReceipts = 0;  // rows with a number
  bool extraPaid = false;   // the extra receipt is among the rows
  // kNotCovering: the interest of the period after the last row on the
  // balance then, and whether the balance grows (else it stays the same in
  // the shortest periods and grows in longer ones).
  Money periodInterest;
  bool balanceGrows = false;

  // What is owed after the last row (the starting balance without rows).
  Money owed(const PlanTerms& terms) const {
    return rows.empty() ? terms.balance : rows.back().balance;
  }
};

// The plan of `regular` every period from terms.firstDay: receipts in date
// order, the extra one after a regular receipt of the same day, each as the
// ledger works one row out; a receipt that covers what is owed then is cut
// to it and ends the plan (kCleared). Stops with kNotCleared before a receipt
// dated after `lastDay` (kPastLastDate when that is 31 December 2078, the
// last date the program knows), and with kNotCovering after a regular
// receipt that leaves a balance whose interest over the schedule's shortest
// period is at least the regular amount, no extra receipt being still to
// come: from there every period adds at least as much interest as is paid.
// A zero or negative balance is kNothingOwed. Raises RuntimeError(6) when a
// figure leaves Money's range.
Plan ProjectPlan(const PlanTerms& terms, Money regular, std::int32_t lastDay = kLastDayNumber);

// The least regular amount, to the cent, whose plan is cleared on or before
// `lastDay`, and that plan (kCleared). Found by bisection over cents on
// ProjectPlan, so it follows the ledger's rounding exactly: one cent less
// is not cleared by then. kNothingOwed for a zero or negative balance;
// kNotCleared when no amount clears it by then (no regular receipt falls on
// or before lastDay, and the extra one does not clear it). Raises as
// ProjectPlan.
Plan RequiredPlan(const PlanTerms& terms, std::int32_t lastDay);

}  // namespace quorvex
