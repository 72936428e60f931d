#include "collection/loan_input.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "calculator_session.h"
#include "collection/monthly_payment.h"
#include "common/format_mask.h"

namespace quorvex {
namespace {

using testing::CalculatorSession;
using Lines = std::vector<std::string>;

constexpr int kAlt = shift::kAlt;

// 10,000 at 8.5 % over 30 years with the first increments, as LoanTabl shows it.
const Lines kTenThousandTable = {
    "                 7.50%        8.00%        8.50%        9.00%        9.50%",
    "",
    "    $8,000      $55.94       $58.70       $61.51       $64.37       $67.27",
    "    $9,000      $62.93       $66.04       $69.20       $72.42       $75.68",
    "   $10,000      $69.92       $73.38       $76.89       $80.46       $84.09",
    "   $11,000      $76.91       $80.71       $84.58       $88.51       $92.49",
    "   $12,000      $83.91       $88.05       $92.27       $96.55      $100.90",
};

// ---- The key filter ----------------------------------------------------------

TEST(LoanInptRulesTest, KeysAreJudgedOnTheWholeTrimmedTextWithTheKey) {
  struct Case {
    const char* text;
    int ch;
    AmountRule rule;
    KeyVerdict verdict;
  };
  constexpr auto kOk = KeyVerdict::kAccept, kNo = KeyVerdict::kRefuse,
                 kTone = KeyVerdict::kRefuseWithTone;
  const Case cases[] = {
      // Ten characters are the most; the value may not pass 9,999,999.99.
      {"1234567.50", '1', kPrincipalRule, kNo},
      {"999999.99", '9', kPrincipalRule, kOk},
      {"9999999.99", '9', kPrincipalRule, kNo},
      {"9999999.9", '9', kRateRule, kOk},
      {"99999999", '9', kRateRule, kNo},
      {"  1234567.5  ", '0', kPrincipalRule, kOk},  // blanks do not count
      {"", '0', kPrincipalRule, kOk},
      // The term: no length limit, a value up to 10,000; the list's words
      // end the number.
      {"1 year", '2', kTermRule, kOk},
      {"1000", '0', kTermRule, kOk},
      {"10000", '0', kTermRule, kNo},
      // One point: a second one sounds the tone, in every field.
      {"8.5", '.', kRateRule, kTone},
      {"85", '.', kRateRule, kOk},
      {"2.5", '.', kTermRule, kTone},
      {"9999999999", '.', kPrincipalRule, kOk},  // the limits are for digits
      // Passed unchecked, whatever the text.
      {"1234567.50", 8, kPrincipalRule, kOk},
      {"1234567.50", 127, kPrincipalRule, kOk},
      {"1.5", '$', kPrincipalRule, kOk},
      {"1.5", '#', kRateRule, kOk},
      {"1.5", '%', kTermRule, kOk},
      // Everything else is refused with the tone.
      {"", '-', kPrincipalRule, kTone},
      {"", 'e', kRateRule, kTone},
      {"", ' ', kTermRule, kTone},
      {"", 1, kPrincipalRule, kTone},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.text) + " + " + std::to_string(k.ch));
    EXPECT_EQ(AmountKey(k.text, k.ch, k.rule), k.verdict);
  }
}

// Typing over a selection would normally replace it. The filter does not consider the selection:
// it joins the digit to the whole text, counts eleven characters and refuses, so the old text
// stays.
TEST(LoanInptTest, TenthDigitIsRefusedEvenOverTheSelectionAndASecondPointTonesOnce) {
  CalculatorSession s;
  s.open("1234567.50", "");
  // The callbacks hold these by reference and run only inside run(), so they must be declared in a
  // scope that lasts until then.
  std::string afterDigit, selected, afterPoint;
  // No count of bells can be -1, so a callback that never ran cannot pass for silence.
  int bellsAfterDigit = -1, bellsAfterPoint = -1;
  s.backend.call([&] { selected = s.c.loanInpt.InPrinc->selText(); });
  s.backend.type("1").call([&] {
    afterDigit = s.c.loanInpt.InPrinc->text();
    bellsAfterDigit = s.backend.bells();
  });
  // End drops the selection, so the point arrives at the end of a text that already has one. That
  // is the refusal with a tone, whereas the digit before it was refused silently.
  s.backend.key(key::kEnd).type(".").call([&] {
    afterPoint = s.c.loanInpt.InPrinc->text();
    bellsAfterPoint = s.backend.bells();
  });
  s.run();
  EXPECT_EQ(selected, "1234567.50");
  EXPECT_EQ(afterDigit, "1234567.50");
  EXPECT_EQ(bellsAfterDigit, 0);
  EXPECT_EQ(afterPoint, "1234567.50");
  EXPECT_EQ(bellsAfterPoint, 1);
}

TEST(LoanInptTest, DigitsAndPassedKeysReachTheFieldsWhileLettersTone) {
  CalculatorSession s;
  s.open();
  std::string principal, rate, term;
  // All ten characters of the principal pass. In the rate the "a" is refused and the "%" goes in;
  // in the term the "x" is refused.
  s.backend.type("999999.999").key(key::kTab).type("8.5a%").key(key::kTab).type("2.5x");
  s.backend.call([&] {
    principal = s.c.loanInpt.InPrinc->text();
    rate = s.c.loanInpt.InRate->text();
    term = s.c.loanInpt.InTerm->text();
  });
  s.run();
  EXPECT_EQ(principal, "  1000000.00");  // formatted when left
  EXPECT_EQ(rate, "   8.50");            // "8.5%" reads as 8.5
  // The focus is still in the term when it is read, so this is the text as typed.
  EXPECT_EQ(term, "2.5");
  // One tone for the "a" and one for the "x".
  EXPECT_EQ(s.backend.bells(), 2);
}

// ---- Focus entry and exit ---------------------------------------------------

TEST(LoanInptRulesTest, LeftFieldsShowTwoDecimalsRightAlignedInTheirWidth) {
  struct Case {
    const char* text;
    AmountRule rule;
    const char* shown;
  };
  for (const Case& k :
       {Case{"250", kPrincipalRule, "      250.00"}, Case{"8.5", kRateRule, "   8.50"},
        Case{"", kPrincipalRule, "         .00"}, Case{" .5 ", kRateRule, "    .50"},
        Case{"1500$", kPrincipalRule, "     1500.00"},
        Case{"999999.999", kPrincipalRule, "  1000000.00"},
        // As wide as the field or wider: left as typed.
        Case{"1234.5", kRateRule, "1234.5"}, Case{"9999999999", kPrincipalRule, "9999999999"},
        Case{"1e999", kPrincipalRule, "1e999"}}) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(AmountTextWhenLeft(k.text, k.rule), k.shown);
  }
}

// Only the field that has the focus is prepared: its blanks go and its text is selected. The rate
// keeps the blanks it was given until the focus comes to it.
TEST(LoanInptTest, OpeningBringsTheMainFormsTextsAndTheFocusPreparesThem) {
  CalculatorSession s;
  s.open("   1000.00", "  10.00");
  std::string principal, rate, term, focus;
  int selLength = -1;
  s.backend.call([&] {
    principal = s.c.loanInpt.InPrinc->text();
    selLength = s.c.loanInpt.InPrinc->selLength();
    rate = s.c.loanInpt.InRate->text();
    term = s.c.loanInpt.InTerm->text();
    focus = s.focusName();
  });
  s.run();
  EXPECT_EQ(focus, "InPrinc");
  EXPECT_EQ(principal, "1000.00");  // the two blanks and the balance's own went
  // The whole of "1000.00" is selected, so the first accepted key replaces it.
  EXPECT_EQ(selLength, 7);
  EXPECT_EQ(rate, "  10.00");  // prepared when it gets the focus
  EXPECT_EQ(term, "1 year");
  // The list counts from 0, so "30 years" stands at index 29 and the last of the 34 entries at 33.
  EXPECT_EQ(s.c.loanInpt.InTerm->listCount(), 34);
  EXPECT_EQ(s.c.loanInpt.InTerm->list(1), "2 years");
  EXPECT_EQ(s.c.loanInpt.InTerm->list(29), "30 years");
  EXPECT_EQ(s.c.loanInpt.InTerm->list(33), "50 years");
}

TEST(LoanInptTest, FieldsAreFormattedWhenLeftAndEmptiedBelowACentWhenEntered) {
  CalculatorSession s;
  s.open("       .00", "");
  std::string enteredPrincipal, leftPrincipal, leftRate, reentered;
  // This runs before the first key, so it sees what the opening alone did to the .00 brought
  // along.
  s.backend.call([&] { enteredPrincipal = s.c.loanInpt.InPrinc->text(); });
  s.backend.type("250").key(key::kTab).call([&] { leftPrincipal = s.c.loanInpt.InPrinc->text(); });
  s.backend.type("8.5").key(key::kTab).call([&] { leftRate = s.c.loanInpt.InRate->text(); });
  // Back to the principal after leaving it empty: ".00" is cleared again.
  s.backend.key(key::kTab, shift::kShift).key(key::kTab, shift::kShift).key(key::kBackspace, 0, 8);
  // Tab leaves the emptied principal, which formats it as .00, and Shift+Tab enters it again. The
  // value is below a cent, so the field is blank once more and the user need not delete the zeros.
  s.backend.key(key::kTab).key(key::kTab, shift::kShift).call([&] {
    reentered = s.c.loanInpt.InPrinc->text();
  });
  s.run();
  EXPECT_EQ(enteredPrincipal, "");
  EXPECT_EQ(leftPrincipal, "      250.00");
  EXPECT_EQ(leftRate, "   8.50");
  EXPECT_EQ(reentered, "");
}

// ---- Keys of the form -------------------------------------------------------

TEST(LoanInptTest, TabCyclesTheFieldsAndEnterWalksThemWithoutCalculating) {
  CalculatorSession s;
  s.open("10000", "8.5");
  std::vector<std::string> tabs, enters;
  // Three Tabs end where they began, in the principal, so the Enter keys below start from the same
  // field and can be held against the same list.
  for (int i = 0; i < 3; ++i) s.backend.key(key::kTab).call([&] { tabs.push_back(s.focusName()); });
  for (int i = 0; i < 3; ++i)
    s.backend.key(key::kEnter).call([&] { enters.push_back(s.focusName()); });
  s.run();
  EXPECT_EQ(tabs, (std::vector<std::string>{"InRate", "InTerm", "InPrinc"}));
  EXPECT_EQ(enters, (std::vector<std::string>{"InRate", "InTerm", "InPrinc"}));
  // A calculation would have loaded the table's form, so this shows that Enter only moved the
  // focus.
  EXPECT_FALSE(s.c.loanTabl.form.loaded());
}

TEST(LoanInptTest, ExitShowsTheMainFormAndTheNextOpeningKeepsTheTerm) {
  CalculatorSession s;
  s.open("10000", "8.5");
  std::string focusAfterEsc, focusAfterCloseBox, term, front, focusReopened;
  // Escape does what Exit does. The focus is in the term at that moment, which is the place the
  // later openings must return to.
  s.backend.key(key::kTab).key(key::kTab).type("7").key(key::kEscape).call([&] {
    focusAfterEsc = s.focusName();
  });
  // An opening passes a balance and a rate but no term, so the 7 typed before has nothing to
  // overwrite it.
  s.open("2000", "9");
  // The close box at the top left does what Exit does.
  s.backend.click(6, 1).call([&] {
    focusAfterCloseBox = s.focusName();
    front = s.tk.activeForm()->name();
  });
  // Minimized meanwhile: the next opening shows it whole, the focus where it was.
  s.backend.call([&] { s.c.loanInpt.form.windowState = ui::WindowState::kMinimized; });
  s.open("2000", "9");
  s.backend.call([&] {
    term = s.c.loanInpt.InTerm->text();
    focusReopened = s.focusName();
  });
  s.run();
  EXPECT_EQ(focusAfterEsc, "StartBalance");
  EXPECT_EQ(focusAfterCloseBox, "StartBalance");
  EXPECT_EQ(front, "Vemo");
  // Leaving hides the form without unloading it. The term and the place of the focus live in the
  // form's controls, so unloading it would lose both.
  EXPECT_TRUE(s.c.loanInpt.form.loaded());
  EXPECT_EQ(term, "7");
  EXPECT_EQ(focusReopened, "InTerm");
}

// The access keys of the labels move to their fields; E&xit leaves.
TEST(LoanInptTest, AccessKeysReachTheFieldsAndExit) {
  CalculatorSession s;
  s.open("10000", "8.5");
  struct Case {
    int letter;
    const char* focus;
  };
  // The X must come last, because it leaves the calculator and the other letters would then go to
  // the main form.
  const Case cases[] = {{'E', "InRate"}, {'Y', "InTerm"}, {'L', "InPrinc"}, {'X', "StartBalance"}};
  std::vector<std::string> focus;
  for (const Case& k : cases)
    s.backend.key(k.letter, kAlt).call([&] { focus.push_back(s.focusName()); });
  s.run();
  // Stops before the loop if a callback did not run, so that both arrays are indexed within the
  // same range.
  ASSERT_EQ(focus.size(), std::size(cases));
  for (std::size_t i = 0; i < focus.size(); ++i) EXPECT_EQ(focus[i], cases[i].focus) << i;
}

// Every field prepares itself when it gets the focus (its whole text
// selected, so that typing replaces it), and a click into it prepares it
// exactly as Tab does: from the principal (Alt+L), a click at the start of
// the rate "9.75" and a 7 typed give "7", not "79.75".
TEST(LoanInptTest, AClickIntoAFieldPreparesItAsTabDoes) {
  struct Case {
    const char* field;
    int from;  // the access key of the field the move starts in
    int tabs;  // Tab presses from there
  };
  const Case cases[] = {{"InRate", 'L', 1}, {"InTerm", 'L', 2}, {"InPrinc", 'E', 2}};
  for (const Case& c : cases) {
    std::string byTab, byClick;
    for (const bool click : {false, true}) {
      CalculatorSession s;
      s.open("1000", "9.75");
      const LoanInpt& in = s.c.loanInpt;
      const std::string_view name = c.field;
      const ui::Control& target = name == "InRate"   ? static_cast<ui::Control&>(*in.InRate)
                                  : name == "InTerm" ? static_cast<ui::Control&>(*in.InTerm)
                                                     : static_cast<ui::Control&>(*in.InPrinc);
      std::string focus;
      std::string& text = click ? byClick : byTab;
      s.backend.key(c.from, kAlt);
      if (click) {
        // At the first cell of the field's text, where the form shows it.
        const Rect r = target.screenRect();
        s.backend.click(r.col, r.row);
      } else {
        for (int i = 0; i < c.tabs; ++i) s.backend.key(key::kTab);
      }
      s.backend.type("7").call([&] {
        focus = s.focusName();
        text = name == "InRate"   ? in.InRate->text()
               : name == "InTerm" ? in.InTerm->text()
                                  : in.InPrinc->text();
      });
      s.run();
      EXPECT_EQ(focus, c.field) << (click ? "click" : "Tab");
    }
    EXPECT_EQ(byTab, "7") << c.field;
    EXPECT_EQ(byClick, byTab) << c.field;
  }
}

// ---- What the windows look like ------------------------------------------------

// The screen rows of a rectangle, as a person reads them.
Lines ScreenRows(const CalculatorSession& s, int left, int top, int width, int height) {
  Lines rows;
  // One region per row keeps the rows apart, so they compare with the drawn constants below and a
  // failure names the row.
  for (int r = 0; r < height; ++r) rows.push_back(s.backend.regionText({left, top + r, width, 1}));
  return rows;
}

// Whole rectangles are compared, so a control moved by a single cell fails, as does a changed
// caption or frame.
TEST(LoanInptTest, TheWindowsShowTheirControlsAtTheirDesignPlaces) {
  CalculatorSession s;
  s.open();
  Lines calculator, options;
  Cell form, label, principal, rate;
  // The coordinates are column and row counted from 0. The frame's corner is at 5, 1 and the
  // client area begins one cell further in, at 6, 2, which is the cell read for the form's colour.
  s.backend.call([&] {
    calculator = ScreenRows(s, 5, 1, 70, 10);
    form = s.backend.cellAt(6, 2);
    label = s.backend.cellAt(8, 4);       // the "e" of "Beginning"
    principal = s.backend.cellAt(21, 4);  // InPrinc's first cell
    rate = s.backend.cellAt(53, 4);       // InRate's last
  });
  // The options are captured while they are open. Their two dots stand at $1,000 and 0.50 %, the
  // steps that the table for 10,000 at 8.5 % is built on.
  s.backend.key('T', kAlt).call([&] { options = ScreenRows(s, 15, 3, 49, 17); });
  s.run();
  const Lines kCalculator = {
      "┌[■]─────────────── Monthly Collection Calculator ──────────────────↓┐",
      "│                                                                    │",
      "│                                                     Term in years  │",
      "│ Beginning Bal:                 Rate (%):            1 year       ↓ │",
      "│                                                                    │",
      "│────────────────────────────────────────────────────────────────────│",
      "│┌───────────┐┌───────────────────────┐┌──────────────────┐┌────────┐│",
      "││ Calculate ││  Report Printer/File  ││ Table values...  ││  Exit  ││",
      "│└───────────┘└───────────────────────┘└──────────────────┘└────────┘│",
      "└────────────────────────────────────────────────────────────────────┘",
  };
  EXPECT_EQ(calculator, kCalculator);
  EXPECT_EQ(form.bg, kCyan);
  EXPECT_EQ(label.fg, kBlack);
  EXPECT_EQ(label.bg, kCyan);
  EXPECT_EQ(principal.bg, kWhite);
  EXPECT_EQ(rate.bg, kWhite);
  const Lines kOptions = {
      "┌──────────────── Table Values ─────────────────┐",
      "│                                               │",
      "│                                               │",
      "│ ┌Principal Increment──┐  ┌Rate Increment────┐ │",
      "│ │                     │  │                  │ │",
      "│ │   ( ) $10           │  │   ( ) 0.125%     │ │",
      "│ │   ( ) $100          │  │   ( ) 0.25%      │ │",
      "│ │   (•) $1,000        │  │   (•) 0.50%      │ │",
      "│ │   ( ) $10,000       │  │   ( ) 1.0%       │ │",
      "│ │   ( ) $100,000      │  │   ( ) 2.0%       │ │",
      "│ │                     │  │                  │ │",
      "│ └─────────────────────┘  └──────────────────┘ │",
      "│                                               │",
      "│            ┌───────────────────────┐          │",
      "│            │ Press ENTER to Accept │          │",
      "│            └───────────────────────┘          │",
      "└───────────────────────────────────────────────┘",
  };
  EXPECT_EQ(options, kOptions);
}

// ---- Calculate ----------------------------------------------------------------

TEST(LoanInptTest, InvalidInputsAreReportedAndTheFocusReturnsToThePrincipal) {
  // Each round makes a session of its own, so that neither the flag nor a table of an earlier
  // round can decide this one.
  for (const char* blank : {"principal", "rate", "term"}) {
    SCOPED_TRACE(blank);
    CalculatorSession s;
    const std::string which = blank;
    s.open();
    // Typing nothing leaves principal and rate empty, since the opening brought no text. It would
    // leave "1 year" in the term, which is valid, so the term needs a typed 0.
    s.enter(which == "principal" ? "" : "10000", which == "rate" ? "" : "8.5",
            which == "term" ? "0" : "30");
    bool message = false, title = false;
    std::string focus;
    // The focus is in the term when Calculate is clicked.
    s.backend.key(key::kTab).key(key::kTab);
    s.calculate().call([&] {
      message = s.backend.shows("Input values are not valid.");
      title = s.backend.shows("Loan Parameters");
    });
    // The focus is read only after Enter has closed the message, because the box holds the keys
    // while it is up.
    s.backend.key(key::kEnter).call([&] { focus = s.focusName(); });
    s.run();
    EXPECT_TRUE(message);
    EXPECT_TRUE(title);
    EXPECT_EQ(focus, "InPrinc");
    EXPECT_TRUE(s.c.InputsInvalid);
    EXPECT_FALSE(s.c.loanTabl.form.loaded()) << "no table is shown";
  }
}

// Ctrl+V pastes past the key filter: a number beyond every range is
// reported with the error box, never taken, and the focus goes back to the
// principal.
TEST(LoanInptTest, PastedNumbersBeyondEveryRangeAreReported) {
  for (const char* field : {"principal", "rate", "term"}) {
    SCOPED_TRACE(field);
    const std::string which = field;
    CalculatorSession s;
    s.open();
    // First three valid entries, so that the one pasted over is the only cause of the error. The
    // sequence ends in the principal.
    s.enter("10000", "8.5", "30");
    s.backend.call([&] { s.tk.setClipboardText("1e999"); });
    // No Tab stays in the principal, one reaches the rate and two the term.
    if (which != "principal") s.backend.key(key::kTab);
    if (which == "term") s.backend.key(key::kTab);
    s.backend.key('V', shift::kCtrl);
    bool errorShown = false;
    std::string focus;
    // This is the error box with number 6, not the message about invalid values that a blank or
    // zero entry gets.
    s.calculate().call([&] { errorShown = s.backend.shows("Overflow        Error #  6"); });
    s.backend.key(key::kEnter).call([&] { focus = s.focusName(); });
    s.run();
    EXPECT_TRUE(errorShown);
    EXPECT_EQ(focus, "InPrinc");
  }
}

TEST(LoanInptTest, CalculateShowsTheTableAndKeepsTheFocusInTheCalculator) {
  CalculatorSession s;
  s.open();
  s.enter("10000", "8.5", "30");
  Lines shown;
  std::string focus, front;
  // Moves the focus away from the principal first; otherwise finding it there afterwards would
  // prove nothing.
  s.backend.key(key::kTab);
  s.calculate().call([&] {
    shown = s.tableOnScreen();
    focus = s.focusName();
    front = s.tk.activeForm()->name();
  });
  s.run();
  // The entered values meet in the middle: the row of $10,000 and the column of 8.50 % show
  // $76.89. Two steps lie on each side, $1,000 down the rows and 0.50 % across the columns.
  EXPECT_EQ(shown, kTenThousandTable);
  EXPECT_EQ(focus, "InPrinc");
  // The table appears beside the calculator without becoming the active form, so the user can type
  // the next values at once.
  EXPECT_EQ(front, "LoanInpt");
  EXPECT_FALSE(s.c.InputsInvalid);
  EXPECT_TRUE(s.backend.shows("Monthly Collection Table"));
}

// Minimized with its title button, the calculator leaves the keys to the main
// form (the table beside it has nothing to type into) and stays in reach as
// a strip on the bottom row, which brings it back with the focus it had.
TEST(LoanInptTest, MinimizedItLeavesTheKeysToTheMainFormAndItsStripRestoresIt) {
  CalculatorSession s;
  s.open();
  s.enter("10000", "8.5", "30");
  std::string front, strip, focus;
  s.backend.key(key::kTab);
  // The frame begins at column 5 and is 70 wide, so its right corner is at 74 and the minimize
  // button just before it at 73, in the title's row 1. The "12" that follows must land in the main
  // form's field.
  s.calculate().click(5 + 70 - 2, 1).type("12").call([&] {
    front = s.tk.activeForm()->name();
    strip = s.backend.regionText({0, 24, 35, 1});
  });
  // Row 24 is the last of the 25. End takes the cursor behind 10000.00, so the 5 is added there
  // and does not replace the selected text.
  s.backend.click(2, 24).call([&] { focus = s.focusName(); }).key(key::kEnd).type("5");
  s.run();
  EXPECT_EQ(front, "Vemo");
  EXPECT_EQ(s.mainField->text(), "12");
  EXPECT_EQ(strip, "[↑] Monthly Collection Calculator  ");
  EXPECT_EQ(s.c.loanInpt.form.windowState, ui::WindowState::kNormal);
  EXPECT_EQ(s.tk.activeForm(), &s.c.loanInpt.form);
  EXPECT_EQ(focus, "InPrinc");
  EXPECT_EQ(s.c.loanInpt.InPrinc->text(), "10000.005");  // the keys reach it again
}

TEST(LoanInptTest, ATypedTermOfTwoAndAHalfYearsIsThirtyMonths) {
  CalculatorSession s;
  s.open();
  s.enter("1234.56", "9.75", "2.5");
  std::string middle, header;
  s.calculate().call([&] {
    // The first index is the column, with the principals in column 0, and the second is the row.
    // So [3][3] is the payment for exactly the values entered, and [0][3] the heading of its row.
    middle = s.c.table.TableCells[3][3];
    header = s.c.table.TableCells[0][3];
  });
  s.run();
  // The expected payment is worked out with 30 months, which is 2.5 times 12. A term cut to whole
  // years would give 24 and a higher payment.
  EXPECT_EQ(middle,
            FormatNumber(MonthlyPayment(Money::FromDouble(1234.56), YearlyRateOf(9.75) / 12, 30),
                         "$#,####.00"));
  // A fixed figure as well, because the line above uses the program's own payment function and
  // would share an error in it.
  EXPECT_EQ(middle, "$46.54");
  // The heading is rounded to whole dollars, so 1,234.56 shows as $1,235.
  EXPECT_EQ(header, "$1,235");
}

// "7 years" picked from the list reads as 7: 84 months.
TEST(LoanInptTest, ATermPickedFromTheListReadsAsItsYears) {
  CalculatorSession s;
  s.open();
  // The empty term leaves "1 year" in place, the list's first entry, so the six steps down below
  // end at "7 years".
  s.enter("10000", "8.5", "");
  s.backend.key('Y', kAlt).key(key::kDown, kAlt);
  for (int i = 0; i < 6; ++i) s.backend.key(key::kDown);
  s.backend.key(key::kEnter);
  std::string term, middle;
  s.calculate().call([&] {
    term = s.c.loanInpt.InTerm->text();
    middle = s.c.table.TableCells[3][3];
  });
  s.run();
  EXPECT_EQ(term, "7 years");
  EXPECT_EQ(middle, "$158.36");  // 10,000 × r ÷ (1 − (1 + r)^−84), r = 8.5 % ÷ 12
}

// A typed term stays when the list is opened and left again without a pick.
TEST(LoanInptTest, ATypedTermSurvivesTheListOpenedAndLeft) {
  for (const int leave : {key::kTab, key::kEnter, key::kEscape}) {
    SCOPED_TRACE(leave);
    CalculatorSession s;
    s.open();
    s.enter("10000", "8.5", "2.5");
    // Alt+Down opens the list and the next key leaves it with no arrow key between, so nothing has
    // been picked.
    s.backend.key('Y', kAlt).key(key::kDown, kAlt).key(leave);
    std::string term, middle;
    s.calculate().call([&] {
      term = s.c.loanInpt.InTerm->text();
      middle = s.c.table.TableCells[3][3];
    });
    s.run();
    EXPECT_EQ(term, "2.5");
    // The figure is checked besides the text, since the calculation must also read the typed 2.5
    // and not an entry of the list.
    EXPECT_EQ(middle, "$371.18");  // 10,000 at 8.5 % over 30 months
  }
}

// Rate 1.0 % with the 0.50 % step: the error box, the headers already new,
// the payments of the table before.
TEST(LoanInptTest, ZeroColumnRateShowsTheErrorAndANewHeaderedOldTable) {
  CalculatorSession s;
  s.open();
  // This first calculation supplies the payments that must still be on the screen after the failed
  // one.
  s.enter("10000", "8.5", "30");
  s.calculate();
  bool errorShown = false;
  Lines shown;
  std::string focus;
  // The calculation put the focus in the principal, so one Tab reaches the rate, and the typed 1
  // replaces its selected text.
  s.backend.key(key::kTab).type("1");
  s.calculate().call([&] { errorShown = s.backend.shows("Overflow        Error #  6"); });
  s.backend.key(key::kEnter).call([&] {
    shown = s.tableOnScreen();
    focus = s.focusName();
  });
  s.run();
  EXPECT_TRUE(errorShown);
  Lines expected = kTenThousandTable;
  // Two steps of 0.50 % below 1.00 % is 0.00 %, the first column. Only this heading line differs
  // from the table before: the headings are written before the payments, and the error stops the
  // work in between.
  expected[0] = "                 0.00%        0.50%        1.00%        1.50%        2.00%";
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(focus, "InPrinc");
}

TEST(LoanInptTest, ScreenCellsCutAWidePaymentToTenCharacters) {
  CalculatorSession s;
  s.open();
  // The largest principal that can be typed, so that the rows and payments grow wider than their
  // cells.
  s.enter("9999999.99", "18", "50");
  // The widest steps: $100,000 and 2.0 %.
  s.backend.key('T', kAlt).key(key::kDown).key(key::kDown).key('R', kAlt);
  // Two steps down reach 2.0 % in the rate group, as the two before reached $100,000. Enter
  // accepts and calculates, so no separate Calculate is needed.
  s.backend.key(key::kDown).key(key::kDown).key(key::kEnter);
  std::string cell, lastRow;
  s.backend.call([&] {
    cell = s.c.table.TableCells[5][5];
    lastRow = s.tableOnScreen()[6];
  });
  s.run();
  EXPECT_EQ(cell, "$187,003.46");
  // The last row is 9,999,999.99 and two steps of 100,000, shown in whole dollars as $10,200,000.
  // That is eleven characters, and the screen drops the last. The cell in memory keeps $187,003.46
  // in full; only the display is cut.
  EXPECT_EQ(lastRow, "$10,200,00  $119,113.1   $136,048.1   $153,020.2   $170,008.3   $187,003.4");
}

// ---- The options ------------------------------------------------------------

TEST(LoanOptsTest, TheFirstFocusIsOnOneThousandWhicheverIsSelected) {
  CalculatorSession s;
  s.open("10000", "8.5");
  std::string first, second;
  s.backend.key('T', kAlt).call([&] { first = s.focusName(); });
  // Up moves from $1,000 to $100 and selects it, and Enter closes the options with that choice.
  s.backend.key(key::kUp).key(key::kEnter);  // $100
  s.backend.key('T', kAlt).call([&] { second = s.focusName(); });
  s.backend.key(key::kEnter);
  s.run();
  EXPECT_EQ(first, "PInc(2)");
  EXPECT_EQ(second, "PInc(2)");
  // The second opening put the focus on PInc(2) and was closed with Enter, yet $100 is still
  // selected: receiving the focus this way does not select the option.
  EXPECT_TRUE(s.c.loanOpts.PInc[1].value());
  EXPECT_EQ(s.c.PrincipalIncrement, Money::FromDouble(100));
  EXPECT_FALSE(s.c.OptionsPending);
  EXPECT_FALSE(s.c.loanOpts.form.visible);
  // Closing hides the form but keeps it loaded, and the selected options with it.
  EXPECT_TRUE(s.c.loanOpts.form.loaded());
}

// The frames' access keys go to their selected option; Alt+E accepts.
TEST(LoanOptsTest, AccessKeysReachTheGroupsAndAccept) {
  CalculatorSession s;
  s.open("10000", "8.5");
  std::vector<std::string> focus;
  bool shownBeforeAccept = false;
  s.backend.key('T', kAlt).key('R', kAlt).call([&] { focus.push_back(s.focusName()); });
  s.backend.key('P', kAlt).call([&] {
    focus.push_back(s.focusName());
    shownBeforeAccept = s.c.loanOpts.form.visible;
  });
  // In the calculator Alt+E goes to the rate, but here it accepts. The focus in InPrinc afterwards
  // tells the two apart, since the other meaning would leave it in InRate.
  s.backend.key('E', kAlt).call([&] { focus.push_back(s.focusName()); });
  s.run();
  EXPECT_EQ(focus, (std::vector<std::string>{"RInc(2)", "PInc(2)", "InPrinc"}));
  EXPECT_TRUE(shownBeforeAccept);
  EXPECT_FALSE(s.c.loanOpts.form.visible);
}

TEST(LoanOptsTest, EveryOptionSetsItsIncrement) {
  CalculatorSession s;
  s.open();
  // This pass ends with the last option of both groups selected. In the recording pass below,
  // starting again at option 0, every setValue(true) therefore moves the selection, and no
  // increment is read from an option that was already set.
  s.backend.key('T', kAlt).call([&] {
    for (int i = 0; i < 5; ++i) s.c.loanOpts.PInc[i].setValue(true);
    for (int i = 0; i < 5; ++i) s.c.loanOpts.RInc[i].setValue(true);
  });
  std::vector<Money> principal;
  std::vector<float> rate;
  s.backend.call([&] {
    for (int i = 0; i < 5; ++i) {
      s.c.loanOpts.PInc[i].setValue(true);
      principal.push_back(s.c.PrincipalIncrement);
      s.c.loanOpts.RInc[i].setValue(true);
      rate.push_back(s.c.RateIncrement);
    }
  });
  s.run();
  const double dollars[] = {10, 100, 1000, 10000, 100000};
  // The rate step is held as a fraction, so 0.125 % is 0.00125. The comparison is exact and the
  // recorded values are float, so the literals must be float too: the double 0.00125 is a slightly
  // different number.
  const float rates[] = {0.00125f, 0.0025f, 0.005f, 0.01f, 0.02f};
  // Ends the test if the callback recorded too little, before the loop reads five elements.
  ASSERT_EQ(principal.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(principal[i], Money::FromDouble(dollars[i]));
    EXPECT_EQ(rate[i], rates[i]);
  }
}

// Closing the options with Enter, changed or not, recalculates from the
// fields as they are now.
TEST(LoanOptsTest, ClosingWithEnterRecalculatesFromTheCurrentFields) {
  CalculatorSession s;
  s.open();
  s.enter("10000", "8.5", "30");
  // Leaves a table for 8.5 % on the screen, so that the headings for 9 % can only come from
  // closing the options.
  s.calculate();
  Lines unchanged, stepped;
  // The rate is typed but not calculated; Options, then Enter at once.
  s.backend.key(key::kTab).type("9").key('T', kAlt).key(key::kEnter).call([&] {
    unchanged = s.tableOnScreen();
  });
  // $10,000 rows this time.
  s.backend.key('T', kAlt).key(key::kDown).key(key::kEnter).call([&] {
    stepped = s.tableOnScreen();
  });
  s.run();
  // Two steps of 0.50 % on each side of 9 % run from 8.00 % to 10.00 %, although Calculate was not
  // pressed after the 9 was typed.
  EXPECT_EQ(unchanged[0],
            "                 8.00%        8.50%        9.00%        9.50%       10.00%");
  EXPECT_EQ(unchanged[4].substr(0, 10), "   $10,000");
  // The first row is 10,000 less two steps of 10,000. A negative principal is shown with its sign
  // and is no error; the last row is 10,000 plus two steps.
  EXPECT_EQ(stepped[2].substr(0, 10), "  -$10,000");
  EXPECT_EQ(stepped[6].substr(0, 10), "   $30,000");
  // Columns 12 to 21 hold the payment at the lowest rate. In the middle row it belongs to the
  // entered principal, which the larger step does not move, so both tables must agree there.
  EXPECT_EQ(stepped[4].substr(12, 10), unchanged[4].substr(12, 10));
}

// ---- Screen modes -------------------------------------------------------------

TEST(LoanTablTest, TopRowFollowsTheScreenModeAndMonochromeIsBlackOnWhite) {
  // The top is the row of the table's frame, counted from 0; its client area begins one row below.
  struct Case {
    int rows;
    bool color;
    int top;
    std::uint8_t fore, back;
  };
  for (const Case& k :
       {Case{25, true, 13, kBrightWhite, kBrightBlue},
        Case{43, true, 33, kBrightWhite, kBrightBlue}, Case{50, false, 39, kBlack, kWhite}}) {
    SCOPED_TRACE(k.rows);
    CalculatorSession s(k.rows, k.color);
    s.open();
    s.enter("10000", "8.5", "30");
    Lines shown;
    Cell cell;
    s.calculate().call([&] {
      shown = s.tableOnScreen();
      // The client area begins at column 2 and the first heading has its percent sign at position
      // 21 of the line, which makes 23. A character of the text is read so that the foreground
      // colour is checked as well as the background.
      cell = s.backend.cellAt(23, k.top + 1);  // the "%" of 7.50%
    });
    s.run();
    EXPECT_EQ(s.c.loanTabl.form.top, k.top);
    // The same seven lines in every mode: the screen's height and colours move and paint the table
    // but do not alter what it says.
    EXPECT_EQ(shown, kTenThousandTable);
    EXPECT_EQ(cell.ch, '%');
    EXPECT_EQ(cell.fg, k.fore);
    EXPECT_EQ(cell.bg, k.back);
    // LoanInpt keeps its design place.
    EXPECT_EQ(s.c.loanInpt.form.top, 1);
  }
}

}  // namespace
}  // namespace quorvex
