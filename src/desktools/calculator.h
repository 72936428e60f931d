// frmCalc: the four-function desk calculator.
//
// Opened modeless from the main form. Each operator is carried out as soon as
// the next one is given (no precedence); "=" is an operator like the others.
// The number being typed lives only in the readout's caption; the key
// buttons and the keyboard (through the hidden picture box pctKeyTrap) run
// the same handlers. The calculator never writes into another form: closing
// it with Exit or Esc runs the callback its opener gave, which puts the focus
// where the user will type the result.
//
// Layout (client area 19 x 29, positions row, column inside it):
//    1, 1  lblReadout, 3 x 27, bordered, right-aligned
//    5     7  8  9  &C  C&E      columns 1, 6, 11, 18, 23; every key 3 x 5
//    8     4  5  6  +   -
//   11     1  2  3  *   /
//   14     0 (3 x 10)  .  =  %
//   17,11  &Exit (2 x 9), the cancel button and the only tab stop but the trap
//   19, 2  pctKeyTrap, below the client area: never seen, takes typed keys
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "platform/forms/toolkit.h"

namespace quorvex {

// The operator captions, element by element of cmdOperator.
inline constexpr const char* kCalcOperators[5] = {"+", "-", "*", "/", "="};

struct Calculator {
  explicit Calculator(ui::Toolkit& toolkit);
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  ui::Form form;  // "frmCalc"
  ui::Label* lblReadout = nullptr;
  ui::ControlArray<ui::CommandButton> cmdNumber{"cmdNumber"};      // element = digit
  ui::ControlArray<ui::CommandButton> cmdOperator{"cmdOperator"};  // kCalcOperators
  ui::CommandButton* cmdDecimal = nullptr;
  ui::CommandButton* cmdCancel = nullptr;       // "&C"
  ui::CommandButton* cmdCancelEntry = nullptr;  // "C&E"
  ui::CommandButton* cmdPercent = nullptr;
  ui::CommandButton* CmdExitCalc = nullptr;  // "&Exit"
  ui::PictureBox* pctKeyTrap = nullptr;

  // Kept for the whole run.
  double accumulator = 0;
  double secondOperand = 0;
  // Reset at each load.
  bool decimalEntered = false;
  int operandCount = 0;            // operands collected since the last clear, 0 to 2
  std::string CalcState = "NONE";  // "NUMS", "OPS", "CE" or "NONE"
  std::string pendingOperator;     // caption of the last operator, or empty
  char decimalSeparator = '.';     // from the locale, fixed at load

  // Run after Exit or Esc closed the form (not after the close box).
  std::function<void()> afterExit;
};

// Shows the calculator without waiting (loading it first; an open one comes
// to the front). `afterExit` replaces the callback run when Exit closes it.
void ShowCalculator(Calculator& c, std::function<void()> afterExit);

// The decimal separator of the user's number format (LC_NUMERIC, read now):
// ',' when the locale writes 1.5 with a comma, else '.'.
char LocaleDecimalSeparator();

// The general number form: "-" for a negative value, then the shortest
// digits that read back as the same double; a point only when there is a
// fraction (5, 2.5, 0.25); an exponent ("1.5E+20") outside 1E-5 to 1E+15.
// Zero, negative zero included, is "0".
std::string GeneralNumberText(double value);

// A readout text as a number: its first ',' read as the point when the
// separator is ',' (the shared numeric reading; an empty text is 0).
double ReadoutValue(std::string_view text, char separator);
// A number as the readout shows it, with the separator in place of the point.
std::string ReadoutText(double value, char separator);

// The actions of the keys, as the buttons and the key map run them.
void CalcDigit(Calculator& c, int digit);
void CalcDecimal(Calculator& c);
void CalcOperator(Calculator& c, int element);  // element of kCalcOperators
void CalcPercent(Calculator& c);
void CalcClear(Calculator& c);       // "&C"
void CalcClearEntry(Calculator& c);  // "C&E"
// A character typed into pctKeyTrap, by the key map (a key it does not know beeps).
void CalcKeyPress(Calculator& c, int keyAscii);

}  // namespace quorvex
