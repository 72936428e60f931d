/*
 * Turns texts into checked values for planning: an account's texts become an opening balance, date
 * and rate, and the planner's fields become terms, a regular amount and a goal. The readers check
 * their fields in a fixed order and return either the value or the first refusal met, with its
 * message and the field to correct. ReadGoal needs terms that ReadTerms has accepted, since it
 * counts receipts from their first day and schedule. Nothing is kept between calls.
 */
#include "plan/plan_inputs.h"

#include <algorithm>

#include "book/ledger.h"
#include "book/term_messages.h"
#include "common/day_number.h"
#include "common/entry_rules.h"
#include "common/numeric_value.h"
#include "common/trim_blanks.h"
#include "errors/errors.h"

namespace quorvex {

namespace {

// The date an example in a message shows for a date field.
constexpr std::string_view kDateForm = " (month, day, year: 04-01-1993)";

// An amount field's number, to the cent. RuntimeError(6) for one beyond Money's range.
Money AmountOf(std::string_view text) {
  return RoundToCents(Money::FromDouble(NumericValue(text)));
}

bool Blank(std::string_view text) { return TrimBlanks(text).empty(); }

bool HasReceiptTexts(const AccountTexts& account) {
  for (int i = 0; i < kLedgerRows; ++i)
    if (!Blank(account.getSlot(AccountColumn::Payment, i)) ||
        !Blank(account.getSlot(AccountColumn::Date, i)))
      return true;
  return false;
}

PlannerRefusal Refuse(std::string message, PlannerField field) {
  return {std::move(message), field};
}

// The date of a receipt to come ("first receipt", "extra receipt"), which
// must be a date after the balance's.
PlannerRead<std::int32_t> ReceiptDay(std::string_view text, std::string_view receipt,
                                     std::int32_t fromDay, PlannerField field) {
  const std::optional<std::int32_t> day = DayNumber(text);
  if (!day)
    return Refuse("Enter the date of the " + std::string(receipt) + std::string(kDateForm), field);
  if (*day <= fromDay)
    return Refuse("The " + std::string(receipt) + " must come after " + LongDateText(fromDay) +
                      ", the date of the balance owed",
                  field);
  return *day;
}

}  // namespace

AccountStart StartOf(const AccountTexts& account) {
  using C = AccountColumn;
  AccountStart start;
  // The rate is copied first so that every return carries it, also those that leave the balance
  // and the date unset.
  start.rate = account.get(C::InterestRate);
  Ledger ledger;
  const LedgerOutcome outcome = ComputeLedger(LedgerInputOf(account), ledger);
  switch (outcome.status) {
    case LedgerStatus::kComputed: {
      const LedgerRow& last = ledger.rows[static_cast<std::size_t>(ledger.LastRow)];
      start.balance = last.balance;
      start.since = last.receiptDay;
      return start;
    }
    case LedgerStatus::kFailed:
      start.note = "The account's receipts cannot be worked out (" + ErrorText(outcome.errorCode) +
                   ", error " + std::to_string(outcome.errorCode) +
                   "): enter the balance owed and its date";
      return start;
    // Not an answer yet: the code after the switch tells an account without receipts from one
    // whose receipts were left out.
    case LedgerStatus::kNotComputed:
      break;
  }
  if (HasReceiptTexts(account)) {
    // The ledger leaves receipts out only when a term is below 1: what is
    // owed after them is not known.
    start.note =
        "The account's receipts are not worked out (the beginning balance, the rate and the "
        "first receipt must be at least 1): enter the balance owed and its date";
    return start;
  }
  try {
    // No beginning balance at all: the field stays empty, to be asked for.
    if (!BelowACent(account.get(C::StartBalance)))
      start.balance = AmountOf(account.get(C::StartBalance));
  } catch (const RuntimeError&) {
    // The reading failed before the assignment, so the balance stays unset, while the date below
    // is still filled in.
    start.note = "The account's beginning balance cannot be read: enter the balance owed";
  }
  start.since = DayNumber(account.get(C::StartDate));
  return start;
}

PlannerRead<PlanTerms> ReadTerms(const PlannerTexts& texts) {
  PlanTerms terms;
  // A balance that is not known is asked for once the terms it grows by are
  // there; one that is known and paid off needs nothing else.
  const bool balanceKnown = !Blank(texts.balance);
  terms.balance = AmountOf(texts.balance);
  // The comparison is made on the rounded amount, so a balance of 0.004 becomes $0.00 and is
  // refused here.
  if (balanceKnown && terms.balance <= Money())
    return Refuse(NothingOwedText(terms.balance), PlannerField::kBalance);
  // The rate is tested before any rounding: 0.999 is refused although it would round to 1.00. The
  // value stored below is not rounded to the cent, unlike the amounts.
  if (NumericValue(texts.rate) < 1)
    return Refuse(std::string(kNeedRateMessage), PlannerField::kRate);
  terms.rate = Money::FromDouble(NumericValue(texts.rate));
  const std::optional<std::int32_t> since = DayNumber(texts.since);
  if (!since) return Refuse(std::string(kNeedDateMessage), PlannerField::kSince);
  terms.fromDay = *since;
  if (!balanceKnown) return Refuse(std::string(kNeedBalanceMessage), PlannerField::kBalance);

  terms.schedule = texts.schedule;
  // The balance's day must be set by now, as the receipt's date is compared with it; a receipt on
  // that same day is refused.
  const PlannerRead<std::int32_t> first =
      ReceiptDay(texts.first, "first receipt", terms.fromDay, PlannerField::kFirst);
  if (const auto* r = std::get_if<PlannerRefusal>(&first)) return *r;
  terms.firstDay = std::get<std::int32_t>(first);

  const Money extra = AmountOf(texts.extraAmount);
  // Either half opens the check: an amount without a date is refused by ReceiptDay, a date without
  // an amount just below. An amount of 0 with no date means no extra receipt.
  if (extra > Money() || !Blank(texts.extraDate)) {
    if (extra <= Money())
      return Refuse("Enter the amount of the extra receipt, or clear its date",
                    PlannerField::kExtraAmount);
    const PlannerRead<std::int32_t> day =
        ReceiptDay(texts.extraDate, "extra receipt", terms.fromDay, PlannerField::kExtraDate);
    if (const auto* r = std::get_if<PlannerRefusal>(&day)) return *r;
    terms.extra = ExtraReceipt{extra, std::get<std::int32_t>(day)};
  }
  return terms;
}

PlannerRead<Money> ReadRegular(const PlannerTexts& texts) {
  const Money regular = AmountOf(texts.regular);
  if (regular <= Money())
    return Refuse("Enter the regular amount the debtor will send", PlannerField::kRegular);
  return regular;
}

PlannerRead<GoalDay> ReadGoal(const PlannerTexts& texts, const PlanTerms& terms) {
  GoalDay g;
  // Starts at the latest day allowed, so the parts of the goal can only bring it nearer.
  g.lastDay = kLastDayNumber;
  if (NumericValue(texts.within) >= 1) {
    // The cap comes before the conversion because a double too large for int has no defined result
    // there; the fraction is dropped, so 12.9 asks for 12 receipts.
    const int n = static_cast<int>(std::min(NumericValue(texts.within), 99999.0));
    // The first receipt is itself one of the n, hence n - 1 steps: 12 monthly receipts from April
    // 1, 1993 end on March 1, 1994.
    const std::int32_t last = ScheduledDay(terms.schedule, terms.firstDay, n - 1);
    if (last > kLastDayNumber)
      return Refuse(std::to_string(n) + " receipts from " + LongDateText(terms.firstDay) +
                        " would run past " + LongDateText(kLastDayNumber) +
                        ", the program's last date",
                    PlannerField::kWithin);
    g.goal.receipts = n;
    g.lastDay = last;
  }
  if (!Blank(texts.by)) {
    const std::optional<std::int32_t> by = DayNumber(texts.by);
    if (!by)
      return Refuse("Enter the date to be clear by" + std::string(kDateForm), PlannerField::kBy);
    if (*by < terms.firstDay)
      return Refuse("No receipt falls on or before " + LongDateText(*by) + ": the first is on " +
                        LongDateText(terms.firstDay),
                    PlannerField::kBy);
    g.goal.byDay = *by;
    // With both parts given the earlier day wins: receipts ending on March 1, 1994 and a date of
    // January 15, 1994 give January 15.
    g.lastDay = std::min(g.lastDay, *by);
  }
  if (!g.goal.receipts && !g.goal.byDay)
    return Refuse("Enter the number of receipts or the date to be clear by", PlannerField::kWithin);
  return g;
}

}  // namespace quorvex
