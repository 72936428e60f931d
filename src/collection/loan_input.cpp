#include "collection/loan_input.h"

#include <string>

#include "collection/loan_options.h"
#include "collection/monthly_payment.h"
#include "collection/payment_table.h"
#include "common/entry_keys.h"
#include "common/numeric_value.h"
#include "dialogs/error_box.h"
#include "help/help_hooks.h"

namespace quorvex {

namespace {

constexpr std::uint8_t kBoxRule = 196;  // "─"
constexpr int kRuleWidth = 68;

// The term list: "1 year", "2 years" to "30 years", then 35 to 50 by fives.
void AddTermEntries(ui::ComboBox& term) {
  term.addItem("1 year");
  for (int years = 2; years <= 30; ++years) term.addItem(std::to_string(years) + " years");
  for (int years = 35; years <= 50; years += 5) term.addItem(std::to_string(years) + " years");
}

void FilterKey(Collection& c, std::string_view text, const AmountRule& rule, int& keyAscii) {
  switch (AmountKey(text, keyAscii, rule)) {
    case KeyVerdict::kAccept:
      return;
    case KeyVerdict::kRefuseWithTone:
      c.toolkit.tone(kRefusedKeyToneHz, kRefusedKeyToneTicks);
      [[fallthrough]];
    case KeyVerdict::kRefuse:
    case KeyVerdict::kRefuseOverLimit:  // no limit of these fields is told
      keyAscii = 0;
      return;
  }
}

// Focus entry of InPrinc and InRate: the whole text is selected, so that
// typing replaces it.
void AmountField_GotFocus(ui::TextBox& box) {
  box.setText(TextOnEntry(box.text(), true));
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.text().size()));
}

void InPrinc_GotFocus(Collection& c) {
  AmountField_GotFocus(*c.loanInpt.InPrinc);
  // Cleared before the calculation, so that a focus that comes back here
  // while it runs (from its message box or the table's window) never
  // starts another one.
  const bool recalculate = c.OptionsPending;
  c.OptionsPending = false;
  if (recalculate) CalculateAndShow(c);
}

// The term, like every entry field, selects its whole text when it gets the
// focus, so that a typed term replaces the one shown.
void InTerm_GotFocus(ui::ComboBox& term) {
  term.setSelStart(0);
  term.setSelLength(static_cast<int>(term.text().size()));
}

void AmountField_LostFocus(ui::TextBox& box, const AmountRule& rule) {
  box.setText(AmountTextWhenLeft(box.text(), rule));
}

// F1 shows the field's topic as the key goes down; no other key is handled here.
void HelpKey_KeyDown(Collection& c, std::string_view topic, int keyCode) {
  if (keyCode == key::kF1) ShowLoanFieldHelp(c, topic);
}

// Enter walks principal → rate → term → principal; it never calculates.
void CmdEnter_Click(Collection& c) {
  LoanInpt& in = c.loanInpt;
  if (c.toolkit.activeControl() == in.InTerm) {
    in.InPrinc->setFocus();
    return;
  }
  if (c.toolkit.activeControl() == in.InRate) in.InTerm->setFocus();
  if (c.toolkit.activeControl() == in.InPrinc) in.InRate->setFocus();
}

void ExitButton_Click(Collection& c) { c.mainForm.show(); }

void LoanInpt_Load(Collection& c) {
  AddTermEntries(*c.loanInpt.InTerm);
  c.PrincipalIncrement = Money::FromUnits(1000 * Money::kUnitsPerOne);
  c.RateIncrement = 0.005f;
  c.loanInpt.InTerm->setText("1 year");
}

// The close box puts the calculator behind the main form as Exit does, so
// that its fields, its increments and its table stay for the next opening.
// Once the main form is gone (the program's exit) it unloads.
void LoanInpt_Unload(Collection& c, int& cancel) {
  if (!c.mainForm.loaded()) return;
  cancel = 1;
  ExitButton_Click(c);
}

struct Look {
  std::uint8_t fore, back;
};
constexpr Look kFormLook{kBlack, kCyan};
constexpr Look kFieldLook{kBlack, kWhite};

template <class T>
T& Add(ui::Container& in, std::string name, int top, int left, int height, int width, int tabIndex,
       Look look) {
  T& control = in.add<T>(std::move(name), top, left, height, width);
  control.tabIndex = tabIndex;
  control.foreColor = look.fore;
  control.backColor = look.back;
  return control;
}

ui::Label& AddLabel(ui::Container& in, std::string name, int top, int left, int width, int tabIndex,
                    std::string caption) {
  auto& l = Add<ui::Label>(in, std::move(name), top, left, 1, width, tabIndex, kFormLook);
  l.caption = std::move(caption);
  l.wordWrap = false;
  return l;
}

ui::CommandButton& AddButton(ui::Container& in, std::string name, int top, int left, int height,
                             int width, int tabIndex, std::string caption) {
  auto& b =
      Add<ui::CommandButton>(in, std::move(name), top, left, height, width, tabIndex, kFormLook);
  b.caption = std::move(caption);
  b.tabStop = false;
  return b;
}

}  // namespace

void CalculateAndShow(Collection& c) {
  LoanInpt& in = c.loanInpt;
  // A field that cannot be read (a pasted number beyond every range) counts
  // as refused, so a printed copy holds the title block only.
  c.InputsInvalid = true;
  Trapped(c.toolkit, [&] {
    const Money principal = Money::FromDouble(NumericValue(in.InPrinc->text()));
    const float yearlyRate = YearlyRateOf(NumericValue(in.InRate->text()));
    const float years = TermYearsOf(NumericValue(in.InTerm->text()));
    c.InputsInvalid = principal == Money() || yearlyRate == 0.0f || years == 0.0f;
    if (c.InputsInvalid) {
      ui::MessageBox(c.toolkit, kInvalidInputsMessage, ui::kMbOk | ui::kMbExclamation,
                     std::string(kInvalidInputsTitle));
    } else {
      BuildPaymentTable(c, principal, yearlyRate, years);
      ShowPaymentTable(c);
    }
  });
  in.InPrinc->setFocus();
}

void BuildLoanInpt(Collection& c) {
  LoanInpt& in = c.loanInpt;
  ui::Form& f = in.form;
  f.caption = "Monthly Collection Calculator";
  f.top = 1;
  f.left = 5;
  f.height = 10;
  f.width = 70;
  f.border = ui::Border::kSingle;
  f.controlBox = true;
  f.minButton = true;
  f.foreColor = kFormLook.fore;
  f.backColor = kFormLook.back;

  in.Label1 = &AddLabel(f, "Label1", 2, 1, 14, 0, "Beginning Ba&l:");
  in.InPrinc = &Add<ui::TextBox>(f, "InPrinc", 2, 15, 1, 12, 1, kFieldLook);
  in.Label2 = &AddLabel(f, "Label2", 2, 31, 10, 2, " Rat&e (%):");
  in.InRate = &Add<ui::TextBox>(f, "InRate", 2, 41, 1, 7, 3, kFieldLook);
  in.Label3 = &AddLabel(f, "Label3", 1, 53, 14, 4, "Term in &years");
  in.InTerm = &Add<ui::ComboBox>(f, "InTerm", 2, 53, 1, 14, 5, kFieldLook);
  in.Label4 = &AddLabel(f, "Label4", 4, 0, kRuleWidth, 11,
                        std::string(kRuleWidth, static_cast<char>(kBoxRule)));
  in.Calc = &AddButton(f, "Calc", 5, 0, 3, 13, 6, "&Calculate");
  in.PrntTabl = &AddButton(f, "PrntTabl", 5, 13, 3, 25, 7, "&Report Printer/File");
  in.Options = &AddButton(f, "Options", 5, 38, 3, 20, 8, "&Table values...");
  in.ExitButton = &AddButton(f, "ExitButton", 5, 58, 3, 10, 9, "E&xit");
  // Row 9 lies below the client area's eight rows: the button is never seen.
  in.CmdEnter = &AddButton(f, "CmdEnter", 9, 60, 1, 7, 10, "Enter");
  f.defaultButton = in.CmdEnter;
  f.cancelButton = in.ExitButton;

  Collection* cp = &c;
  f.onLoad = [cp] { LoanInpt_Load(*cp); };
  f.onUnload = [cp](int& cancel) { LoanInpt_Unload(*cp, cancel); };
  in.InPrinc->onGotFocus = [cp] { InPrinc_GotFocus(*cp); };
  in.InPrinc->onLostFocus = [cp] { AmountField_LostFocus(*cp->loanInpt.InPrinc, kPrincipalRule); };
  in.InPrinc->onKeyDown = [cp](int& keyCode, int) {
    HelpKey_KeyDown(*cp, help_topic::kPrincipal, keyCode);
  };
  in.InPrinc->onKeyPress = [cp](int& keyAscii) {
    FilterKey(*cp, cp->loanInpt.InPrinc->text(), kPrincipalRule, keyAscii);
  };
  in.InRate->onGotFocus = [cp] { AmountField_GotFocus(*cp->loanInpt.InRate); };
  in.InRate->onLostFocus = [cp] { AmountField_LostFocus(*cp->loanInpt.InRate, kRateRule); };
  in.InRate->onKeyDown = [cp](int& keyCode, int) {
    HelpKey_KeyDown(*cp, help_topic::kInterestRate, keyCode);
  };
  in.InRate->onKeyPress = [cp](int& keyAscii) {
    FilterKey(*cp, cp->loanInpt.InRate->text(), kRateRule, keyAscii);
  };
  in.InTerm->onGotFocus = [cp] { InTerm_GotFocus(*cp->loanInpt.InTerm); };
  in.InTerm->onKeyDown = [cp](int& keyCode, int) {
    HelpKey_KeyDown(*cp, help_topic::kTermInYears, keyCode);
  };
  in.InTerm->onKeyPress = [cp](int& keyAscii) {
    FilterKey(*cp, cp->loanInpt.InTerm->text(), kTermRule, keyAscii);
  };
  in.Calc->onClick = [cp] { CalculateAndShow(*cp); };
  in.PrntTabl->onClick = [cp] { PrintTableClick(*cp); };
  in.Options->onClick = [cp] { OptionsClick(*cp); };
  in.ExitButton->onClick = [cp] { ExitButton_Click(*cp); };
  in.CmdEnter->onClick = [cp] { CmdEnter_Click(*cp); };
}

void ShowLoanFieldHelp(Collection& c, std::string_view topic) { HelpShowTopic(c.help, topic); }

}  // namespace quorvex
