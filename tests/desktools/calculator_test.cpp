#include "desktools/calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "desk_fixture.h"
#include "platform/screen/input_event.h"
#include "support/comma_locale.h"

namespace quorvex {
namespace {

using testing::DeskFixture;

// The calculator open over the stand-in main form.
struct CalcRun : DeskFixture {
  explicit CalcRun(int rows = 25) : DeskFixture(rows), calc(tk) {}

  void open() {
    ShowCalculator(calc, [this] { toStartBalance(); });
  }
  // Opens the calculator, types `keys` and runs the loop; returns the readout shown.
  std::string typed(std::string_view keys) {
    open();
    backend.type(keys);
    run();
    return readout();
  }
  std::string readout() const { return shownText(*calc.lblReadout, true); }

  Calculator calc;
};

// ---- The arithmetic, typed on the keyboard -------------------------------------

struct Typed {
  const char* keys;
  const char* shows;
};

TEST(CalculatorTest, TypedKeysShowTheirResult) {
  const Typed cases[] = {
      {"2+3=", "5"},
      {"2+3=*4=", "20"},  // after "=" the next operator takes the readout
      {"2+3+", "5"},      // carried out at the next operator
      {"2+3*4=", "20"},   // no precedence
      {"+5=", "5"},       // an operator first after loading is only remembered
      {"07", "07"},       // leading zeros stay while typing
      {"07+1=", "8"},
      {"5+.", "0."},  // a separator after an operator starts a new number
      {"1.5+1=", "2.5"},
      {"1..5", "1.5"},  // a second separator in one number is ignored
      {"5-8=", "-3"},
      {"1/4=", "0.25"},
      {"1/3=", "0.3333333333333333"},
      {"0.1+0.2=", "0.30000000000000004"},  // the digits that read back as the same double
      {"200+10%", "20"},
      {"200+10%=", "220"},      // the percentage is the second operand
      {"200+10%.5=", "220.5"},  // typing goes on from the percentage
      {"1=50%.5", "0.55"},      // which already has its separator: a second one is ignored
      {"12+7\b", "0"},          // Backspace clears the entry ...
      {"12+7\b5=", "17"},       // ... and keeps the pending operation
      {"2+3\r", "5"},           // Enter is "="
      {"9*9=*9=*9=*9=", "59049"},
      {"10000000*10000000=", "100000000000000"},
      {"100000000*100000000=", "1E+16"},
      {"1/100000=", "0.00001"},
      {"1/1000000=", "1E-06"},
      {"0-5*0=", "0"},  // negative zero shows as 0
  };
  for (const Typed& t : cases) {
    CalcRun r;
    EXPECT_EQ(r.typed(t.keys), t.shows) << t.keys;
    EXPECT_EQ(r.backend.bells(), 0) << t.keys;
  }
}

TEST(CalculatorTest, DivisionByZeroShowsTheMessageAndKeepsTheAccumulator) {
  CalcRun r;
  std::string message, title;
  r.open();
  r.backend.type("7/0=")
      .call([&] {
        message = r.backend.shows("Can't divide by zero") ? "shown" : "missing";
        const ui::Form* box = r.tk.activeForm();
        title = box && box != &r.calc.form ? box->caption : "no box";
      })
      .key(key::kEnter);
  r.run();
  EXPECT_EQ(message, "shown");
  EXPECT_EQ(title, "Calculator");
  EXPECT_EQ(r.readout(), "7");
  EXPECT_EQ(r.calc.accumulator, 7);
  EXPECT_EQ(r.calc.pendingOperator, "=");

  // The calculator goes on from there.
  r.backend.type("+1=");
  r.run();
  EXPECT_EQ(r.readout(), "8");
}

TEST(CalculatorTest, OverflowIsReportedAndTheAccumulatorStays) {
  CalcRun r;
  const std::string nines(25, '9');  // as many digits as the readout shows: about 1E+25
  std::string before, box;
  r.open();
  for (int i = 0; i < 12; ++i) r.backend.type(nines + "*");  // about 1E+300
  r.backend.call([&] { before = r.readout(); }).type(nines + "*");
  r.backend.call([&] { box = r.backend.shows("Overflow        Error #  6") ? "shown" : "missing"; })
      .key(key::kEnter);
  r.run();
  EXPECT_EQ(box, "shown");
  EXPECT_NE(before.find("E+300"), std::string::npos) << before;
  EXPECT_EQ(r.readout(), before);
  EXPECT_TRUE(std::isfinite(r.calc.accumulator));
}

// Digits typed after a percentage in exponent form can make a readout no
// double holds ("1E+16000"): reading it is an overflow like a result's, and
// the accumulator stays what it was.
TEST(CalculatorTest, AReadoutTooLargeToReadIsAnOverflow) {
  struct Case {
    bool clearFirst;
    const char* keys;  // typed with 1E+16 in the accumulator
    const char* then;  // shown after "2=" once the error box is gone
  };
  const Case cases[] = {
      {true, "100%000+", "1.0000000000000002E+16"},  // the first operand after a clear
      {false, "/100%000=", "2"},                     // the second operand of a division
  };
  for (const Case& t : cases) {
    CalcRun r;
    std::string box;
    r.open();
    r.backend.type("100000000*100000000=");
    if (t.clearFirst) r.backend.key('C', shift::kAlt);
    r.backend.type(t.keys)
        .call([&] { box = r.backend.shows("Overflow        Error #  6") ? "shown" : "missing"; })
        .key(key::kEnter);
    r.run();
    EXPECT_EQ(box, "shown") << t.keys;
    EXPECT_EQ(r.readout(), "1E+16") << t.keys;
    EXPECT_EQ(r.calc.accumulator, 1e16) << t.keys;

    r.backend.type("2=");  // and it goes on with the new operator pending
    r.run();
    EXPECT_EQ(r.readout(), t.then) << t.keys;
  }
}

TEST(CalculatorTest, TypingStopsWhenTheReadoutIsFull) {
  CalcRun r;
  const std::string shown = r.typed(std::string(27, '1') + ".");
  EXPECT_EQ(shown, std::string(25, '1'));
  EXPECT_EQ(r.backend.bells(), 3);
}

TEST(CalculatorTest, UnknownKeysBeepAndChangeNothing) {
  CalcRun r;
  EXPECT_EQ(r.typed("12xa 3"), "123");
  EXPECT_EQ(r.backend.bells(), 3);
  EXPECT_TRUE(r.calc.form.loaded());
}

// ---- Clear, clear entry and what survives closing -------------------------------

TEST(CalculatorTest, ClearKeepsTheAccumulatorForPercent) {
  CalcRun r;
  std::string afterClear;
  r.open();
  r.backend.type("200+10=")
      .key('C', shift::kAlt)
      .call([&] { afterClear = r.readout(); })
      .type("50%");
  r.run();
  EXPECT_EQ(afterClear, "0");
  EXPECT_EQ(r.readout(), "105");  // 50 % of 210
}

TEST(CalculatorTest, AltEClearsTheEntry) {
  CalcRun r;
  r.open();
  r.backend.type("9+8").key('E', shift::kAlt).type("1=");
  r.run();
  EXPECT_EQ(r.readout(), "10");
  EXPECT_TRUE(r.calc.form.loaded());
}

TEST(CalculatorTest, AccumulatorSurvivesClosingButTheEntryStateDoesNot) {
  CalcRun r;
  r.open();
  r.backend.type("200+10=2+").key(key::kEscape);
  r.run();
  ASSERT_FALSE(r.calc.form.loaded());
  EXPECT_EQ(r.calc.accumulator, 2);

  r.open();
  std::string shownAtLoad;
  r.backend.call([&] { shownAtLoad = r.readout(); }).type("3=");
  r.run();
  EXPECT_EQ(shownAtLoad, "0");
  // The pending "+" went with the form: 3 is a first operand, not 2 + 3.
  EXPECT_EQ(r.readout(), "3");
  EXPECT_EQ(r.calc.CalcState, "OPS");

  r.backend.type("50%");
  r.run();
  EXPECT_EQ(r.readout(), "1.5");  // 50 % of the kept accumulator, 3
}

// ---- The decimal separator of the user's locale -----------------------------------

TEST(CalculatorLocaleTest, CommaLocaleUsesTheCommaInKeysAndReadout) {
  const std::string name = testing::CommaLocale();
  if (name.empty()) {
    if (testing::InCi()) FAIL() << testing::kNoCommaLocale;
    GTEST_SKIP() << testing::kNoCommaLocale;
  }
  testing::CLocaleSetting comma(name);
  ASSERT_TRUE(comma.ok()) << name;
  const Typed cases[] = {
      {"1,5+1=", "2,5"}, {"1.5+1=", "2,5"},  // the point key types the separator too
      {"5+,", "0,"},     {"1,,5", "1,5"},   {"1/4=", "0,25"}, {"0,1+0,2=", "0,30000000000000004"},
      {"2,5*2=", "5"},
  };
  for (const Typed& t : cases) {
    CalcRun r;
    EXPECT_EQ(r.typed(t.keys), t.shows) << t.keys;
    EXPECT_EQ(r.shownText(*r.calc.cmdDecimal, true), ",");
    EXPECT_EQ(r.calc.decimalSeparator, ',');
  }
}

TEST(CalculatorLocaleTest, PointLocaleUsesThePoint) {
  testing::CLocaleSetting c("C");
  ASSERT_TRUE(c.ok());
  CalcRun r;
  EXPECT_EQ(r.typed("1,5+1="), "2.5");
  EXPECT_EQ(r.shownText(*r.calc.cmdDecimal, true), ".");
}

TEST(CalculatorTest, GeneralNumberTextReadsBackAsTheSameNumber) {
  const double values[] = {0.1 + 0.2, 1.0 / 3,
                           -2.5,      123456789012345.6,
                           1e15,      9.99e-5,
                           1e-300,    -1e300,
                           5e-324,    std::numeric_limits<double>::max(),
                           0.0001,    1e14 + 0.5};
  for (double v : values) {
    for (char sep : {'.', ','}) {
      const std::string text = ReadoutText(v, sep);
      EXPECT_EQ(ReadoutValue(text, sep), v) << text;
      EXPECT_LE(text.size(), 25u) << text;  // fits the readout
    }
  }
  EXPECT_EQ(GeneralNumberText(5), "5");
  EXPECT_EQ(GeneralNumberText(2.5), "2.5");
  EXPECT_EQ(GeneralNumberText(-0.0), "0");
  EXPECT_EQ(GeneralNumberText(1.5e20), "1.5E+20");
  EXPECT_EQ(ReadoutValue("", '.'), 0);
}

// ---- The form, its keys and the mouse -------------------------------------------

TEST(CalculatorFormTest, LooksAsDesignedCentredOnTheScreen) {
  CalcRun r;
  r.open();
  r.run();
  const Rect at = r.calc.form.screenRect();
  EXPECT_EQ(at, (Rect{24, 2, 31, 21}));
  const std::vector<std::string> expected = {
      "┌[■]───── Calculator ────────↓┐", "│                             │",
      "│ ┌─────────────────────────┐ │", "│ │                        0│ │",
      "│ └─────────────────────────┘ │", "│                             │",
      "│ ┌───┐┌───┐┌───┐  ┌───┐┌───┐ │", "│ │ 7 ││ 8 ││ 9 │  │ C ││CE │ │",
      "│ └───┘└───┘└───┘  └───┘└───┘ │", "│ ┌───┐┌───┐┌───┐  ┌───┐┌───┐ │",
      "│ │ 4 ││ 5 ││ 6 │  │ + ││ - │ │", "│ └───┘└───┘└───┘  └───┘└───┘ │",
      "│ ┌───┐┌───┐┌───┐  ┌───┐┌───┐ │", "│ │ 1 ││ 2 ││ 3 │  │ * ││ / │ │",
      "│ └───┘└───┘└───┘  └───┘└───┘ │", "│ ┌────────┐┌───┐  ┌───┐┌───┐ │",
      "│ │   0    ││ . │  │ = ││ % │ │", "│ └────────┘└───┘  └───┘└───┘ │",
      "│             Exit  ▄         │", "│            ▀▀▀▀▀▀▀▀         │",
      "└─────────────────────────────┘",
  };
  for (int row = 0; row < at.height; ++row)
    EXPECT_EQ(r.backend.regionText({at.col, at.row + row, at.width, 1}), expected[row]) << row;
  // The key trap has the keyboard, and no cursor shows.
  EXPECT_EQ(r.focus(), r.calc.pctKeyTrap);
  EXPECT_FALSE(r.backend.cursor().visible);
  EXPECT_EQ(r.calc.form.backColor, kWhite);
  EXPECT_EQ(r.backend.cellAt(at.col + 15, at.row + 3).fg, kBlack);
}

TEST(CalculatorFormTest, CentresOnEveryScreenHeight) {
  for (int rows : {25, 43, 50}) {
    CalcRun r(rows);
    r.open();
    r.run();
    EXPECT_EQ(r.calc.form.top, (rows - 21) / 2) << rows;
    EXPECT_EQ(r.calc.form.left, 24) << rows;
  }
}

TEST(CalculatorFormTest, EveryButtonWorksWithTheMouseAndGivesTheKeysBack) {
  CalcRun r;
  Calculator& c = r.calc;
  struct Step {
    ui::CommandButton* button;
    const char* shows;
  };
  const std::vector<Step> steps = {
      {&c.cmdNumber[1], "1"},         {&c.cmdNumber[2], "12"},
      {&c.cmdNumber[3], "123"},       {&c.cmdNumber[4], "1234"},
      {&c.cmdNumber[5], "12345"},     {&c.cmdNumber[6], "123456"},
      {&c.cmdNumber[7], "1234567"},   {&c.cmdNumber[8], "12345678"},
      {&c.cmdNumber[9], "123456789"}, {&c.cmdNumber[0], "1234567890"},
      {c.cmdCancelEntry, "0"},        {&c.cmdNumber[9], "9"},
      {&c.cmdOperator[2], "9"},       {&c.cmdNumber[5], "5"},
      {&c.cmdOperator[0], "45"},      {&c.cmdNumber[5], "5"},
      {&c.cmdOperator[1], "50"},      {&c.cmdNumber[8], "8"},
      {&c.cmdOperator[3], "42"},      {&c.cmdNumber[4], "4"},
      {c.cmdDecimal, "4."},           {&c.cmdNumber[2], "4.2"},
      {&c.cmdOperator[4], "10"},      {&c.cmdNumber[5], "5"},
      {c.cmdPercent, "0.5"},          {c.cmdCancel, "0"},
  };
  r.open();
  std::vector<std::string> seen(steps.size());
  std::vector<const ui::Control*> focused(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    r.clickOn(*steps[i].button).call([&r, &seen, &focused, i] {
      seen[i] = r.readout();
      focused[i] = r.focus();
    });
  }
  r.run();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(seen[i], steps[i].shows) << "step " << i << " " << steps[i].button->caption;
    EXPECT_EQ(focused[i], c.pctKeyTrap) << "step " << i;
  }
  EXPECT_EQ(c.operandCount, 0);  // the last click was "&C"
  EXPECT_EQ(c.accumulator, 10);

  r.clickOn(*c.CmdExitCalc);
  r.run();
  EXPECT_FALSE(c.form.loaded());
  EXPECT_EQ(r.focus(), r.StartBalance);
}

TEST(CalculatorFormTest, EscAndExitLeaveTheFocusInTheBeginningBalance) {
  for (bool esc : {true, false}) {
    CalcRun r;
    r.open();
    if (esc)
      r.backend.type("12").key(key::kEscape);
    else
      r.backend.key('E', shift::kAlt).key(key::kTab).key(key::kEnter);  // Tab reaches Exit
    r.run();
    EXPECT_FALSE(r.calc.form.loaded()) << esc;
    EXPECT_EQ(r.focus(), r.StartBalance) << esc;
  }
}

TEST(CalculatorFormTest, CloseBoxUnloadsWithoutMovingTheFocus) {
  CalcRun r;
  r.open();
  r.backend.type("5");
  r.run();
  const Rect at = r.calc.form.screenRect();
  r.backend.click(at.col + 2, at.row);
  r.run();
  EXPECT_FALSE(r.calc.form.loaded());
  EXPECT_EQ(r.focus(), r.StartDate);
}

TEST(CalculatorFormTest, TabVisitsOnlyTheKeyTrapAndExit) {
  CalcRun r;
  std::vector<const ui::Control*> seen;
  r.open();
  for (int i = 0; i < 3; ++i) r.backend.key(key::kTab).call([&] { seen.push_back(r.focus()); });
  r.run();
  EXPECT_EQ(seen, (std::vector<const ui::Control*>{r.calc.CmdExitCalc, r.calc.pctKeyTrap,
                                                   r.calc.CmdExitCalc}));
}

TEST(CalculatorFormTest, ASecondShowBringsTheOpenCalculatorToTheFront) {
  CalcRun r;
  r.open();
  r.backend.type("42");
  r.run();
  r.clickOn(*r.StartDate);
  r.run();
  ASSERT_EQ(r.tk.activeForm(), &r.main);
  r.open();
  r.run();
  EXPECT_EQ(r.tk.activeForm(), &r.calc.form);
  EXPECT_EQ(r.tk.forms().back(), &r.calc.form);
  EXPECT_EQ(r.readout(), "42");  // not loaded again
}

// The title bar's minimise button leaves the calculator as a strip; the main
// form's button brings it back whole, as its strip would.
TEST(CalculatorFormTest, ASecondShowRestoresAMinimisedCalculator) {
  CalcRun r;
  r.open();
  r.backend.type("42");
  r.run();
  const Rect at = r.calc.form.screenRect();
  r.backend.click(at.col + at.width - 2, at.row);  // the minimise button
  r.run();
  ASSERT_EQ(r.calc.form.windowState, ui::WindowState::kMinimized);
  ASSERT_NE(r.tk.activeForm(), &r.calc.form);

  r.open();
  r.backend.type("+1=");
  r.run();
  EXPECT_EQ(r.tk.activeForm(), &r.calc.form);
  EXPECT_EQ(r.calc.form.screenRect(), at);
  EXPECT_EQ(r.readout(), "43");
}

}  // namespace
}  // namespace quorvex
