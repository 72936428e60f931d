/*
 * Lets the user pick the two steps of the payment table and stores the picks in the Collection.
 * BuildLoanOpts must have run before OptionsClick, because it creates the option buttons that
 * OptionsClick puts the focus on. A click on an option writes its increment at once, so the
 * accepting button has nothing to store: it hides the window and moves the focus to LoanInpt.
 */
#include "collection/loan_options.h"

#include <string>

#include "help/help_hooks.h"

namespace quorvex {

namespace {

// Entry i must name the amount PrincipalIncrementOf(i) works out, since nothing else ties the two
// together.
constexpr const char* kPrincipalCaptions[5] = {"$10", "$100", "$1,000", "$10,000", "$100,000"};
constexpr const char* kRateCaptions[5] = {"0.125%", "0.25%", "0.50%", "1.0%", "2.0%"};
// Fractions, not percents, in the order of kRateCaptions: 0.00125f stands behind "0.125%".
constexpr float kRateIncrements[5] = {0.00125f, 0.0025f, 0.005f, 0.01f, 0.02f};
// The options selected at design, matching the increments LoanInpt starts with.
constexpr int kDesignOption = 2;

ui::Frame& AddFrame(ui::Form& f, std::string name, int left, int width, int tabIndex,
                    std::string caption) {
  auto& frame = f.add<ui::Frame>(std::move(name), 2, left, 9, width);
  frame.caption = std::move(caption);
  frame.tabIndex = tabIndex;
  return frame;
}

// Options 0 to 4 in rows 1 to 5 of the frame, tab indexes from `firstTab`.
void AddOptions(ui::ControlArray<ui::OptionButton>& options, ui::Frame& frame, int firstTab,
                const char* const (&captions)[5]) {
  for (int i = 0; i < 5; ++i) {
    auto& o = options.add(i, frame, 1 + i, 3, 1, 14);
    o.caption = captions[i];
    o.tabIndex = firstTab + i;
  }
}

void OkOpts_Click(Collection& c) {
  c.loanOpts.form.hide();
  // The principal's focus entry sees OptionsPending and calculates again.
  c.loanInpt.InPrinc->setFocus();
}

}  // namespace

// Option 0 skips the loop and gives $10; option 2 gives 10 × 10 × 10 = $1,000.
Money PrincipalIncrementOf(int option) {
  std::int64_t dollars = 10;
  for (int i = 0; i < option; ++i) dollars *= 10;
  return Money::FromUnits(dollars * Money::kUnitsPerOne);
}

// The option is used directly as an index, so it must be 0 to 4.
float RateIncrementOf(int option) { return kRateIncrements[option]; }

void OptionsClick(Collection& c) {
  c.loanOpts.form.show();
  c.loanOpts.PInc[kDesignOption].setFocus();
  c.OptionsPending = true;
}

void BuildLoanOpts(Collection& c) {
  LoanOpts& o = c.loanOpts;
  ui::Form& f = o.form;
  f.caption = "Table Values";
  f.top = 3;
  f.left = 15;
  f.height = 17;
  f.width = 49;
  f.border = ui::Border::kSingle;
  f.controlBox = false;
  f.foreColor = kBlack;
  f.backColor = kWhite;

  // Tab indexes run 0 and 1 for the frames, 2 for the button, 3 to 7 for PInc and 8 to 12 for
  // RInc.
  o.Frame1 = &AddFrame(f, "Frame1", 1, 23, 0, "&Principal Increment");
  AddOptions(o.PInc, *o.Frame1, 3, kPrincipalCaptions);
  o.Frame2 = &AddFrame(f, "Frame2", 26, 20, 1, "&Rate Increment");
  AddOptions(o.RInc, *o.Frame2, 8, kRateCaptions);
  o.OkOpts = &f.add<ui::CommandButton>("OkOpts", 12, 12, 3, 25);
  o.OkOpts->caption = "Press &ENTER to Accept";
  o.OkOpts->tabIndex = 2;
  f.defaultButton = o.OkOpts;
  // Selected before the handlers are wired: the increments already hold these values.
  o.PInc[kDesignOption].setValue(true);
  o.RInc[kDesignOption].setValue(true);

  // The handlers keep this pointer, so the Collection must outlive the form's events.
  Collection* cp = &c;
  o.PInc.onClick = [cp](int i) { cp->PrincipalIncrement = PrincipalIncrementOf(i); };
  o.RInc.onClick = [cp](int i) { cp->RateIncrement = RateIncrementOf(i); };
  o.PInc.onKeyDown = [cp](int, int& keyCode, int) {
    if (keyCode == key::kF1) ShowLoanFieldHelp(*cp, help_topic::kTableValuesPrincipal);
  };
  o.RInc.onKeyDown = [cp](int, int& keyCode, int) {
    if (keyCode == key::kF1) ShowLoanFieldHelp(*cp, help_topic::kTableValuesRate);
  };
  o.OkOpts->onClick = [cp] { OkOpts_Click(*cp); };
}

}  // namespace quorvex
