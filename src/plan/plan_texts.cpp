/*
 * Words the planner's results for the user: amounts, dates, the summary of a plan that clears the
 * account, the reason for one that does not, and the table of receipts. The sentences are built
 * from the plan's rows and totals together with its terms. A row numbered 0 is the extra receipt
 * throughout. PlanHeader and PlanRowText share the column widths, so a change to one width moves
 * heading and figures together.
 */
#include "plan/plan_texts.h"

#include "common/format_mask.h"

namespace quorvex {

namespace {

constexpr const char* kDollarMask = "$#,##0.00";
constexpr const char* kFigureMask = "#,##0.00";

// The row's columns: widths of number, date, amount, days, interest,
// principal and balance, the date after two blanks.
constexpr int kNumberWidth = 5, kAmountWidth = 13, kDaysWidth = 7, kInterestWidth = 11,
              kPrincipalWidth = 11, kBalanceWidth = 13;
constexpr const char* kDateGap = "  ";

std::string Receipts(int n) { return std::to_string(n) + (n == 1 ? " receipt" : " receipts"); }

// Right-aligned in `width`; a wider text stands whole (a figure is never cut).
std::string Column(std::string text, int width) {
  const auto n = static_cast<std::size_t>(width);
  if (text.size() < n) text.insert(0, n - text.size(), ' ');
  return text;
}

std::string Figure(Money amount, int width) {
  return Column(FormatNumber(amount, kFigureMask), width);
}

// How the regular receipts went: "24 receipts: 23 of $100.00 and a last of
// $57.12", "24 receipts of $100.00", "1 receipt of $57.12".
std::string RegularPart(const Plan& plan, Money last) {
  const int n = plan.regularReceipts;
  // The only receipt is also the last and may be smaller than the regular amount, so its own
  // amount is shown.
  if (n == 1) return Receipts(1) + " of " + DollarText(last);
  if (last == plan.regular) return Receipts(n) + " of " + DollarText(plan.regular);
  return Receipts(n) + ": " + std::to_string(n - 1) + " of " + DollarText(plan.regular) +
         " and a last of " + DollarText(last);
}

}  // namespace

std::string DollarText(Money amount) { return FormatNumber(amount, kDollarMask); }

std::string LongDateText(std::int32_t day) { return FormatDate(day, "mmmm d, yyyy"); }

std::string NothingOwedText(Money balance) {
  return "Nothing is owed: the balance is " + DollarText(balance);
}

std::string PlanSummary(const PlanTerms& terms, const Plan& plan) {
  // A plan without rows has no last receipt to read, and back() on an empty vector is undefined.
  if (plan.rows.empty()) return {};
  const PlanRow& last = plan.rows.back();
  std::string s = "Cleared on " + LongDateText(last.day) + " by ";
  if (last.number == 0) {
    // The extra receipt cleared it: every regular one before it was whole.
    if (plan.regularReceipts > 0)
      s += Receipts(plan.regularReceipts) + " of " + DollarText(plan.regular) + " and ";
    s += "the extra receipt of " + DollarText(last.amount);
  } else {
    s += RegularPart(plan, last.amount);
    if (plan.extraPaid) {
      // The amount and date come from the row that was paid, found by its number 0.
      for (const PlanRow& row : plan.rows)
        if (row.number == 0)
          s += ", with the extra receipt of " + DollarText(row.amount) + " on " +
               LongDateText(row.day);
    } else if (terms.extra) {
      s += "; the extra receipt of " + DollarText(terms.extra->amount) + " on " +
           LongDateText(terms.extra->day) + " is not needed";
    }
  }
  // A whole sentence reads: Cleared on March 1, 1994 by 12 receipts: 11 of $100.00 and a last of
  // $40.00; interest $40.00 in all.
  return s + "; interest " + DollarText(plan.totalInterest) + " in all";
}

std::string RequiredSummary(const PlanTerms& terms, const Plan& plan, const PlanGoal& goal) {
  // The extra receipt alone cleared the account, so there is no least amount to name.
  if (plan.regularReceipts == 0) return "No regular receipt is needed. " + PlanSummary(terms, plan);
  std::string s = DollarText(plan.regular) + " " + std::string(EveryText(terms.schedule)) +
                  " is the least that clears it";
  if (goal.receipts) s += " within " + Receipts(*goal.receipts);
  if (goal.receipts && goal.byDay) s += " and";
  if (goal.byDay) s += " by " + LongDateText(*goal.byDay);
  return s + ". " + PlanSummary(terms, plan);
}

// The lastDay argument is used only in the closing sentence; the case of the program's last date
// names kLastDayNumber itself.
std::string PlanRefusal(const PlanTerms& terms, const Plan& plan, std::int32_t lastDay) {
  const std::string every = DollarText(plan.regular) + " " + std::string(EveryText(terms.schedule));
  switch (plan.outcome) {
    case PlanOutcome::kCleared:
      return {};
    case PlanOutcome::kNothingOwed:
      return NothingOwedText(terms.balance);
    case PlanOutcome::kNotCovering: {
      const std::string period = std::string(PeriodText(terms.schedule));
      // With $12.50 of interest, a regular amount of $10.00 does not cover it and one of $12.50
      // only pays it. The ending of the sentence follows balanceGrows, not this comparison.
      const std::string pays =
          plan.regular < plan.periodInterest ? " does not cover the " : " only pays the ";
      return every + pays + DollarText(plan.periodInterest) + " of interest of " + period +
             (plan.balanceGrows ? "; the balance grows" : "; the balance does not go down");
    }
    case PlanOutcome::kPastLastDate: {
      std::string s = every + " does not clear the account by " + LongDateText(kLastDayNumber) +
                      ", the program's last date: " + DollarText(plan.owed(terms)) +
                      " is still owed";
      if (!plan.rows.empty()) s += " after the receipt of " + LongDateText(plan.rows.back().day);
      return s;
    }
    case PlanOutcome::kNotCleared:
      break;
  }
  return "The account cannot be cleared by " + LongDateText(lastDay);
}

// The date heading is padded to ten characters, the length of mm-dd-yyyy, so the line is 5 + 2 +
// 10 + 13 + 7 + 11 + 11 + 13 = 72 characters wide.
std::string PlanHeader() {
  return Column("No.", kNumberWidth) + kDateGap + "Date      " + Column("Amount", kAmountWidth) +
         Column("Days", kDaysWidth) + Column("Interest", kInterestWidth) +
         Column("Principal", kPrincipalWidth) + Column("Balance", kBalanceWidth);
}

std::string PlanRowText(const PlanRow& row) {
  // The word Extra has five letters and exactly fills the number column. A text too long for its
  // column is kept whole and pushes the rest of its row to the right.
  const std::string number = row.number == 0 ? "Extra" : std::to_string(row.number);
  return Column(number, kNumberWidth) + kDateGap + FormatDate(row.day, "mm-dd-yyyy") +
         Figure(row.amount, kAmountWidth) + Column(std::to_string(row.days), kDaysWidth) +
         Figure(row.interest, kInterestWidth) + Figure(row.principal, kPrincipalWidth) +
         Figure(row.balance, kBalanceWidth);
}

}  // namespace quorvex
