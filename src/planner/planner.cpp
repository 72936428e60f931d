#include "planner/planner.h"

#include "common/format_mask.h"
#include "planner/plan_form.h"
#include "plan/plan_inputs.h"

namespace quorvex {

Planner::Planner(ui::Toolkit& tk, Dialogs& d, HelpViewer& h, ui::Form& main)
    : toolkit(tk), dialogs(d), help(h), mainForm(main), payPlan(tk) {
  BuildPayPlan(*this);
}

void OpenPlanner(Planner& p, const AccountTexts& account) {
  PayPlan& f = p.payPlan;
  const AccountStart start = StartOf(account);
  p.creditor = account.get(AccountColumn::CusName);
  p.debtor = account.get(AccountColumn::DebtorName);
  p.lastWay = Planner::Way::kProject;
  f.form.load();
  f.Balance->setText(
      start.balance ? AmountTextWhenLeft(start.balance->ToDecimalString(), kPlanBalanceRule) : "");
  f.Since->setText(start.since ? FormatDate(*start.since, "mm-dd-yyyy") : "");
  f.Rate->setText(AmountTextWhenLeft(start.rate, kPlanRateRule));
  f.Regular->setText("");
  f.Every[0].setValue(true);
  std::string first;
  if (start.since) {
    const std::int32_t day = ScheduledDay(Schedule::kMonthly, *start.since, 1);
    if (day <= kLastDayNumber) first = FormatDate(day, "mm-dd-yyyy");
  }
  f.First->setText(first);
  f.Within->setText("");
  f.By->setText("");
  f.ExtraAmount->setText("");
  f.ExtraDate->setText("");
  ShowNoPlan(p, start.note.empty() ? std::string(kPlanHint) : start.note);
  // Minimized or not, the window the user asked for is the one shown.
  f.form.windowState = ui::WindowState::kNormal;
  f.form.show();
  f.Regular->setFocus();
}

}  // namespace quorvex
