// What the planner reads: where the account stands when the planner opens,
// and the terms, the regular amount and the goal from the planner's fields,
// each refused with the message that says what is missing and the field to
// put right. Pure functions of texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "book/account_texts.h"
#include "common/money.h"
#include "plan/plan_texts.h"
#include "plan/projection.h"

namespace quorvex {

// Where the account stands: the balance after its last receipt and that
// receipt's date (the beginning balance and the starting date when it has
// none), by the ledger, and its rate. When the ledger cannot work the
// receipts out, balance and since are unset and `note` says why; without
// receipts, a term the account lacks is unset.
struct AccountStart {
  std::optional<Money> balance;
  std::optional<std::int32_t> since;
  std::string rate;  // the account's rate field as it stands
  std::string note;  // "" unless the receipts could not be worked out
};
AccountStart StartOf(const AccountTexts& account);

// The planner's fields as they stand.
struct PlannerTexts {
  std::string balance, since, rate;  // the account as it stands, or a what-if
  std::string regular;               // the regular amount
  Schedule schedule = Schedule::kMonthly;
  std::string first;       // the first regular receipt's date
  std::string within, by;  // the goal: a number of receipts, a date
  std::string extraAmount, extraDate;
};

enum class PlannerField {
  kBalance,
  kSince,
  kRate,
  kRegular,
  kFirst,
  kWithin,
  kBy,
  kExtraAmount,
  kExtraDate
};

// A refused input: what the user is told, and the field that needs it.
struct PlannerRefusal {
  std::string message;
  PlannerField field = PlannerField::kRegular;
};

template <class T>
using PlannerRead = std::variant<T, PlannerRefusal>;

// The terms, in this order of checks: a balance given is above zero
// ("Nothing is owed: the balance is $0.00"); a rate of at least 1, a date
// for the balance and a balance (the main form's kNeedRateMessage,
// kNeedDateMessage and kNeedBalanceMessage); the first receipt's date after
// the balance's; an extra receipt with both an amount and a date after the
// balance's, or neither. Amounts are read as the fields hold them, rounded
// to the cent.
PlannerRead<PlanTerms> ReadTerms(const PlannerTexts& texts);

// The regular amount: at least a cent.
PlannerRead<Money> ReadRegular(const PlannerTexts& texts);

// The inverse's goal and the last day a receipt may fall on: the day of the
// last of `within` receipts, `by`, or the earlier of the two; the receipts
// must end by 31 December 2078 and the date come no earlier than the first
// receipt.
struct GoalDay {
  PlanGoal goal;
  std::int32_t lastDay = 0;
};
PlannerRead<GoalDay> ReadGoal(const PlannerTexts& texts, const PlanTerms& terms);

}  // namespace quorvex
