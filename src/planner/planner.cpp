/*
 * Sets the payoff form up once and refills it from an account at each opening. Texts are written
 * after load() and before show(), and the focus moves last.
 */
#include "planner/planner.h"

#include "plan/plan_request.h"
#include "planner/plan_form.h"

namespace quorvex {

Planner::Planner(ui::Toolkit& tk, Dialogs& d, HelpViewer& h, ui::Form& main)
    : toolkit(tk), dialogs(d), help(h), mainForm(main), payPlan(tk) {
  // Runs in the body because BuildPayPlan takes the whole planner, whose members are initialised
  // by then.
  BuildPayPlan(*this);
}

void OpenPlanner(Planner& p, const AccountTexts& account) {
  PayPlan& f = p.payPlan;
  const AccountStart start = StartOf(account);
  p.creditor = account.get(AccountColumn::CusName);
  p.debtor = account.get(AccountColumn::DebtorName);
  // A way left from the previous account would otherwise decide how the next printed copy is
  // worked out.
  p.lastWay = Planner::Way::kProject;
  f.form.load();
  const PlannerTexts opening = OpeningTexts(start);
  f.Balance->setText(opening.balance);
  f.Since->setText(opening.since);
  f.Rate->setText(opening.rate);
  f.Regular->setText("");
  f.Every[static_cast<int>(opening.schedule)].setValue(true);
  f.First->setText(opening.first);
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
