#include "planner/plan_form.h"

#include <iterator>
#include <string>
#include <variant>

#include "common/entry_keys.h"
#include "common/trim_blanks.h"
#include "dialogs/error_box.h"
#include "help/help_hooks.h"
#include "planner/plan_print.h"

namespace quorvex {

namespace {

// From the focus until the first digit typed: that digit replaces the
// selected text without the length limit.
constexpr std::string_view kFreshTag = "NewEntry";

constexpr std::uint8_t kFormFore = kBlack, kFormBack = kWhite;
constexpr std::uint8_t kFieldBack = kCyan;

// The fields in tab order, which Enter walks too: where each stands with the
// label before it, what it holds and how it is typed (an amount by its rule,
// a date by DateKey). The schedule's place is the one without a text box.
struct FieldSpec {
  ui::TextBox* PayPlan::*box;
  std::string PlannerTexts::*text;
  PlannerField field;
  const char* name;
  const char* label;
  int row, labelCol, labelWidth, col, width;
  const AmountRule* rule;  // nullptr: a date
};
constexpr FieldSpec kFields[] = {
    {&PayPlan::Regular, &PlannerTexts::regular, PlannerField::kRegular, "Regular",
     "Re&gular amount:", 0, 0, 16, 16, 11, &kPlanAmountRule},
    {nullptr, nullptr, PlannerField::kRegular, "Every", "E&very:", 0, 29, 7, 36, 0, nullptr},
    {&PayPlan::First, &PlannerTexts::first, PlannerField::kFirst, "First", "Fir&st receipt:", 1, 0,
     16, 16, 12, nullptr},
    {&PayPlan::Within, &PlannerTexts::within, PlannerField::kWithin, "Within", "Paid off &within",
     1, 29, 16, 45, 6, &kPlanReceiptsRule},
    {&PayPlan::By, &PlannerTexts::by, PlannerField::kBy, "By", "receipts or by", 1, 52, 14, 66, 12,
     nullptr},
    {&PayPlan::ExtraAmount, &PlannerTexts::extraAmount, PlannerField::kExtraAmount, "ExtraAmount",
     "E&xtra receipt:", 2, 0, 16, 16, 11, &kPlanAmountRule},
    {&PayPlan::ExtraDate, &PlannerTexts::extraDate, PlannerField::kExtraDate, "ExtraDate", "on", 2,
     29, 3, 32, 12, nullptr},
    {&PayPlan::Balance, &PlannerTexts::balance, PlannerField::kBalance, "Balance",
     "Balance owed:", 3, 0, 16, 16, 11, &kPlanBalanceRule},
    {&PayPlan::Since, &PlannerTexts::since, PlannerField::kSince, "Since", "since", 3, 29, 6, 35,
     12, nullptr},
    {&PayPlan::Rate, &PlannerTexts::rate, PlannerField::kRate, "Rate", "yearly rate (%):", 3, 49,
     17, 66, 7, &kPlanRateRule},
};

// The schedule's options, in the order of Schedule.
struct EverySpec {
  const char* caption;
  int col, width;
};
constexpr EverySpec kEvery[] = {{"month", 36, 9}, {"two weeks", 47, 13}, {"week", 62, 8}};
constexpr int kEveryCount = static_cast<int>(std::size(kEvery));

// The buttons, on row 5: out of the Tab order; the focus goes back to the
// field after a click, so that Enter keeps its meaning and the caret never
// vanishes. The hidden default button stands below the client area.
struct ButtonSpec {
  ui::CommandButton* PayPlan::*button;
  const char* name;
  const char* caption;
  int row, col, width;
  void (*click)(Planner&);
};

void Tone(Planner& p) { p.toolkit.tone(kRefusedKeyToneHz, kRefusedKeyToneTicks); }

// ---- The fields' entry rules ------------------------------------------------

void SelectForEntry(ui::TextBox& box, std::string text) {
  box.setText(std::move(text));
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.text().size()));
  box.tag = std::string(kFreshTag);
}

void FilterAmountKey(Planner& p, ui::TextBox& box, const AmountRule& rule, int& keyAscii) {
  // A number of receipts is whole.
  if (&rule == &kPlanReceiptsRule && keyAscii == '.') {
    Tone(p);
    keyAscii = 0;
    return;
  }
  const KeyVerdict verdict = AmountKey(box.text(), keyAscii, rule, box.tag == kFreshTag);
  if (EndsFreshEntry(keyAscii, verdict)) box.tag.clear();
  // No limit of these fields is told: over it a digit is only refused.
  if (verdict == KeyVerdict::kRefuseWithTone) Tone(p);
  if (verdict != KeyVerdict::kAccept) keyAscii = 0;
}

void FilterDateKey(Planner& p, ui::TextBox& box, int& keyAscii) {
  const DateKeyOutcome key =
      DateKey(box.text(), keyAscii, box.tag == kFreshTag, box.selLength() > 0);
  if (key.passedKey) return;
  if (key.text) {
    box.setText(*key.text);
    box.setSelStart(static_cast<int>(key.text->size()));
  }
  if (key.endsFreshEntry) box.tag.clear();
  if (key.verdict == KeyVerdict::kRefuseWithTone) Tone(p);
  if (key.verdict != KeyVerdict::kAccept) keyAscii = 0;
}

void HelpKey(Planner& p, int keyCode) {
  if (keyCode == key::kF1) HelpShowTopic(p.help, help_topic::kPayoffPlan);
}

void WireAmountField(Planner& p, ui::TextBox& box, const AmountRule& rule) {
  Planner* pp = &p;
  ui::TextBox* b = &box;
  const AmountRule* r = &rule;
  // A balance may be negative: its text stays on entry, only trimmed.
  box.onGotFocus = [pp, b, r] {
    pp->lastField = b;
    SelectForEntry(*b, r->emptyBelowCent ? TextOnEntry(b->text(), true) : TrimBlanks(b->text()));
  };
  box.onLostFocus = [b, r] { b->setText(AmountTextWhenLeft(b->text(), *r)); };
  box.onKeyDown = [pp](int& keyCode, int) { HelpKey(*pp, keyCode); };
  box.onKeyPress = [pp, b, r](int& keyAscii) { FilterAmountKey(*pp, *b, *r, keyAscii); };
}

void WireDateField(Planner& p, ui::TextBox& box) {
  Planner* pp = &p;
  ui::TextBox* b = &box;
  box.onGotFocus = [pp, b] {
    pp->lastField = b;
    SelectForEntry(*b, TrimBlanks(b->text()));
  };
  // A month and day alone ("04-0") mean nothing; anything longer stays as
  // typed, and a plan asked for says what is wrong with it.
  box.onLostFocus = [b] {
    if (DateTextWhenLeft(b->text()) == DateLeaving::kEmpty) b->setText("");
  };
  box.onKeyDown = [pp](int& keyCode, int) { HelpKey(*pp, keyCode); };
  box.onKeyPress = [pp, b](int& keyAscii) { FilterDateKey(*pp, *b, keyAscii); };
}

// ---- Showing a plan -------------------------------------------------------

int SelectedOption(const PayPlan& f) {
  for (int i = 0; i < kEveryCount; ++i)
    if (f.Every[i].value()) return i;
  return 0;
}

// The control of a field; the schedule's is its selected option.
ui::Control& ControlOf(PayPlan& f, const FieldSpec& spec) {
  if (!spec.box) return f.Every[SelectedOption(f)];
  return *(f.*spec.box);
}

ui::Control& FieldOf(PayPlan& f, PlannerField field) {
  for (const FieldSpec& spec : kFields)
    if (spec.box && spec.field == field) return *(f.*spec.box);
  return *f.Regular;
}

void Refuse(Planner& p, const PlannerRefusal& refusal) {
  ShowNoPlan(p, refusal.message);
  ui::MessageBox(p.toolkit, refusal.message, ui::kMbOk);
  FieldOf(p.payPlan, refusal.field).setFocus();
}

void Show(Planner& p, ShownPlan shown) {
  PayPlan& f = p.payPlan;
  f.Summary->caption = shown.summary;
  f.Rows->clear();
  for (const PlanRow& row : shown.plan.rows) f.Rows->addItem(PlanRowText(row));
  p.shown = std::move(shown);
}

// ---- The buttons and the form ------------------------------------------------

void CmdEnter_Click(Planner& p) {
  const ui::Control* at = p.toolkit.activeControl();
  const std::size_t n = std::size(kFields);
  for (std::size_t i = 0; i < n; ++i) {
    if (&ControlOf(p.payPlan, kFields[i]) == at) {
      ControlOf(p.payPlan, kFields[(i + 1) % n]).setFocus();
      return;
    }
  }
  ControlOf(p.payPlan, kFields[0]).setFocus();
}

void ExitButton_Click(Planner& p) {
  p.payPlan.form.hide();
  p.mainForm.show();
}

// The close box puts the planner away as Exit does; once the main form is
// gone (the program's exit) it unloads.
void PayPlan_Unload(Planner& p, int& cancel) {
  if (!p.mainForm.loaded()) return;
  cancel = 1;
  ExitButton_Click(p);
}

constexpr ButtonSpec kButtons[] = {
    {&PayPlan::Project, "Project", "Pro&ject", 5, 0, 12,
     [](Planner& p) { WorkOutPlan(p, Planner::Way::kProject); }},
    {&PayPlan::Required, "Required", "Re&quired amount", 5, 14, 20,
     [](Planner& p) { WorkOutPlan(p, Planner::Way::kRequired); }},
    {&PayPlan::PrintPlan, "PrintPlan", "Print cop&y", 5, 36, 15, PrintPlanClick},
    {&PayPlan::ExitButton, "ExitButton", "Exit", 5, 53, 10, ExitButton_Click},
    {&PayPlan::CmdEnter, "CmdEnter", "Enter", 22, 70, 7, CmdEnter_Click},
};

template <class T>
T& Add(ui::Container& in, std::string name, int top, int left, int height, int width,
       int& tabIndex) {
  T& control = in.add<T>(std::move(name), top, left, height, width);
  control.tabIndex = tabIndex++;
  control.foreColor = kFormFore;
  control.backColor = kFormBack;
  return control;
}

// A field's label, its text box and their handlers; the schedule's label
// and options.
void BuildField(Planner& p, const FieldSpec& spec, int& tabIndex) {
  PayPlan& f = p.payPlan;
  auto& label = Add<ui::Label>(f.form, std::string(spec.name) + "Label", spec.row, spec.labelCol, 1,
                               spec.labelWidth, tabIndex);
  label.caption = spec.label;
  label.wordWrap = false;
  Planner* pp = &p;
  if (!spec.box) {
    for (int i = 0; i < kEveryCount; ++i) {
      auto& o = f.Every.add(i, f.form, spec.row, kEvery[i].col, 1, kEvery[i].width);
      o.caption = kEvery[i].caption;
      o.tabIndex = tabIndex++;
      o.foreColor = kFormFore;
      o.backColor = kFormBack;
    }
    f.Every.onKeyDown = [pp](int, int& keyCode, int) { HelpKey(*pp, keyCode); };
    f.Every.onGotFocus = [pp](int i) { pp->lastField = &pp->payPlan.Every[i]; };
    return;
  }
  auto& box = Add<ui::TextBox>(f.form, spec.name, spec.row, spec.col, 1, spec.width, tabIndex);
  box.backColor = kFieldBack;
  f.*spec.box = &box;
  if (spec.rule) {
    WireAmountField(p, box, *spec.rule);
  } else {
    WireDateField(p, box);
  }
}

}  // namespace

PlannerTexts FieldTexts(const PayPlan& f) {
  PlannerTexts t;
  for (const FieldSpec& spec : kFields)
    if (spec.box) t.*spec.text = (f.*spec.box)->text();
  t.schedule = static_cast<Schedule>(SelectedOption(f));
  return t;
}

void ShowNoPlan(Planner& p, std::string summary) {
  p.shown.reset();
  p.payPlan.Summary->caption = std::move(summary);
  p.payPlan.Rows->clear();
}

bool WorkOutPlan(Planner& p, Planner::Way way) {
  p.lastWay = way;
  bool shown = false;
  Trapped(p.toolkit, [&] {
    PlannerRead<ShownPlan> result = WorkOutPlanTexts(FieldTexts(p.payPlan), way);
    if (const auto* r = std::get_if<PlannerRefusal>(&result)) {
      Refuse(p, *r);
      return;
    }
    ShownPlan& plan = std::get<ShownPlan>(result);
    if (way == Planner::Way::kRequired)
      p.payPlan.Regular->setText(
          AmountTextWhenLeft(plan.plan.regular.ToDecimalString(), kPlanAmountRule));
    Show(p, std::move(plan));
    shown = true;
  });
  return shown;
}

void BuildPayPlan(Planner& p) {
  PayPlan& in = p.payPlan;
  ui::Form& f = in.form;
  f.caption = "Payoff Plan";
  f.top = 1;
  f.left = 0;
  f.height = 24;
  f.width = 80;
  f.border = ui::Border::kSingle;
  f.controlBox = true;
  f.foreColor = kFormFore;
  f.backColor = kFormBack;

  int tabIndex = 0;
  for (const FieldSpec& spec : kFields) BuildField(p, spec, tabIndex);
  Planner* pp = &p;
  for (const ButtonSpec& spec : kButtons) {
    auto& b = Add<ui::CommandButton>(f, spec.name, spec.row, spec.col, 1, spec.width, tabIndex);
    b.backColor = kFieldBack;
    b.caption = spec.caption;
    b.tabStop = false;
    b.keepsFocus = false;
    // The toolkit gives the focus back after the click, but not past a
    // dialog that took it meanwhile (the print target): then it is done here.
    b.onClick = [pp, &b, click = spec.click] {
      click(*pp);
      if (pp->payPlan.form.activeControl() == &b && pp->lastField) pp->lastField->setFocus();
    };
    in.*spec.button = &b;
  }
  // Row 6 on: the summary, the columns and the list.
  in.Summary = &Add<ui::Label>(f, "Summary", 6, 0, 4, 78, tabIndex);
  in.Header = &Add<ui::Label>(f, "Header", 10, 1, 1, 76, tabIndex);
  in.Header->caption = PlanHeader();
  in.Header->wordWrap = false;
  in.Rows = &Add<ui::ListBox>(f, "Rows", 11, 0, 11, 78, tabIndex);
  in.Rows->onKeyDown = [pp](int& keyCode, int) { HelpKey(*pp, keyCode); };
  f.defaultButton = in.CmdEnter;
  f.cancelButton = in.ExitButton;
  f.onUnload = [pp](int& cancel) { PayPlan_Unload(*pp, cancel); };
  ShowNoPlan(p, std::string(kPlanHint));
}

}  // namespace quorvex
