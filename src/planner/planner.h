// The payoff planner: when the account is paid off if the debtor sends a
// regular amount, and what the debtor must send to be clear within a number
// of receipts or by a date, worked out receipt by receipt by the ledger's
// rule from where the account stands.
//
// One form, PayPlan, built once when the Planner is made. The main form's
// Report menu opens it with OpenPlanner and the account's texts; the fields
// start from them and may be changed for a what-if without touching the
// account. The planner never knows the account book's forms: what it needs
// of the main form is the form itself, shown again on Exit.
#pragma once

#include <optional>
#include <string>

#include "book/account_texts.h"
#include "dialogs/common_dialog.h"
#include "help/help_viewer.h"
#include "plan/plan_request.h"
#include "platform/forms/forms.h"
#include "platform/forms/toolkit.h"

namespace quorvex {

// The planner's window: top row 1, left column 0, 24 x 80 with its border,
// black on white. Access keys (none of them the main form's): G the regular
// amount, V the schedule, S the first receipt, W the number of receipts, X
// the extra receipt, J Project, Q Required amount, Y Print copy; Esc is
// Exit. Enter moves to the next field, F1 in any field shows the topic
// "Payoff Plan".
struct PayPlan {
  explicit PayPlan(ui::Toolkit& toolkit) : form(toolkit, "PayPlan") {}
  ui::Form form;
  ui::TextBox* Regular = nullptr;                     // the regular amount
  ui::ControlArray<ui::OptionButton> Every{"Every"};  // 0 month, 1 two weeks, 2 week
  ui::TextBox* First = nullptr;                       // the first regular receipt's date
  ui::TextBox* Within = nullptr;                      // the goal: a number of receipts
  ui::TextBox* By = nullptr;                          // the goal: a date
  ui::TextBox* ExtraAmount = nullptr;
  ui::TextBox* ExtraDate = nullptr;
  ui::TextBox* Balance = nullptr;           // owed, from the account
  ui::TextBox* Since = nullptr;             // the date it is owed from
  ui::TextBox* Rate = nullptr;              // the yearly rate in percent
  ui::CommandButton* Project = nullptr;     // "Pro&ject": when it is cleared
  ui::CommandButton* Required = nullptr;    // "Re&quired amount": the least amount
  ui::CommandButton* PrintPlan = nullptr;   // "Print cop&y"
  ui::CommandButton* ExitButton = nullptr;  // "Exit"; the cancel button (Esc)
  ui::CommandButton* CmdEnter = nullptr;    // the hidden default button: the next field
  ui::Label* Summary = nullptr;             // the plan in one sentence, or why there is none
  ui::Label* Header = nullptr;              // the list's columns
  ui::ListBox* Rows = nullptr;              // the plan's receipts
};

// The plan on the screen, as the printed copy takes it.
using ShownPlan = WorkedPlan;

// The planner's state, held by the Program from start to end.
struct Planner {
  // Builds PayPlan in its design state; nothing is shown. `mainForm` is the
  // form shown again on Exit; `help` shows the planner's topic.
  Planner(ui::Toolkit& toolkit, Dialogs& dialogs, HelpViewer& help, ui::Form& mainForm);
  Planner(const Planner&) = delete;
  Planner& operator=(const Planner&) = delete;

  ui::Toolkit& toolkit;
  Dialogs& dialogs;  // the print target dialog
  HelpViewer& help;
  ui::Form& mainForm;
  PayPlan payPlan;

  // Which button worked the plan out last: printing works it out the same way.
  using Way = PlanWay;
  Way lastWay = Way::kProject;
  std::optional<ShownPlan> shown;
  // The account's names, for the printed copy's heading.
  std::string creditor, debtor;
  // The field the user was in last: a button gives the focus back to it.
  ui::Control* lastField = nullptr;
};

// The main form's "Payoff P&lan": shows PayPlan with the account's balance
// after its last receipt, that receipt's date (the starting date without
// one) and its rate, the first receipt a month after that date, the other
// fields empty, monthly receipts and no plan; the focus in the regular
// amount. When the ledger cannot work the receipts out the balance and its
// date stay empty and the summary says why.
void OpenPlanner(Planner& planner, const AccountTexts& account);

}  // namespace quorvex
