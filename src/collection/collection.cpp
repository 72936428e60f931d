/*
 * Wires the calculator's three forms to one shared Collection, fills and shows its input window on
 * request, and adapts the table window to the display.
 */
#include "collection/collection.h"

#include "collection/loan_input.h"
#include "collection/loan_options.h"
#include "collection/payment_table.h"

namespace quorvex {

// The builders run in the body because they need every member constructed; LoanInpt's handlers
// keep this object's address, so it must stay in place.
Collection::Collection(ui::Toolkit& tk, Dialogs& d, HelpViewer& h, ui::Form& main)
    : toolkit(tk), dialogs(d), help(h), mainForm(main), loanInpt(tk), loanOpts(tk), loanTabl(tk) {
  BuildLoanInpt(*this);
  BuildLoanOpts(*this);
  BuildLoanTabl(*this);
}

void OpenLoanInpt(Collection& c, std::string_view startBalance, std::string_view interestRate) {
  LoanInpt& in = c.loanInpt;
  in.form.load();
  in.InPrinc->setText("  " + std::string(startBalance));
  in.InRate->setText(std::string(interestRate));
  // Minimized or not, the window the user asked for is the one shown.
  in.form.windowState = ui::WindowState::kNormal;
  in.form.show();
}

void FitLoanTablToScreen(Collection& c, int screenRows, bool colorDisplay) {
  ui::Form& tabl = c.loanTabl.form;
  // Any row count other than 50 or 43 falls back to row 13.
  tabl.top = screenRows == 50 ? 39 : screenRows == 43 ? 33 : 13;
  if (!colorDisplay) {
    tabl.backColor = kWhite;
    tabl.foreColor = kBlack;
  }
}

}  // namespace quorvex
