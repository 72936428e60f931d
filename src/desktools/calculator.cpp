#include "desktools/calculator.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "common/numeric_value.h"
#include "dialogs/error_box.h"
#include "errors/errors.h"

namespace quorvex {

namespace {

constexpr int kKeyHeight = 3, kKeyWidth = 5;
constexpr int kKeyRows[4] = {5, 8, 11, 14};
constexpr int kKeyCols[5] = {1, 6, 11, 18, 23};

struct Place {
  int row, col;
};
// cmdNumber 1 to 9, by digit; 0 is the wide key under 1 and 2.
constexpr Place kDigitPlace[10] = {{14, 1}, {11, 1}, {11, 6}, {11, 11}, {8, 1},
                                   {8, 6},  {8, 11}, {5, 1},  {5, 6},   {5, 11}};
constexpr Place kOperatorPlace[5] = {{8, 18}, {8, 23}, {11, 18}, {11, 23}, {14, 18}};

// Outside this range a fixed-point readout would grow past the 25 cells of
// the readout or show a long run of zeros.
constexpr double kFixedLow = 1e-5, kFixedHigh = 1e15;

// A key button: never a tab stop, so that Tab goes only between the key trap and Exit.
ui::CommandButton& Key(ui::CommandButton& b, std::string caption) {
  b.caption = std::move(caption);
  b.tabStop = false;
  return b;
}

ui::CommandButton& Key(ui::Container& in, std::string name, int row, int col, std::string caption) {
  return Key(in.add<ui::CommandButton>(std::move(name), row, col, kKeyHeight, kKeyWidth),
             std::move(caption));
}

// The cells the readout shows inside its border: typing stops there.
int ReadoutCapacity(const Calculator& c) { return c.lblReadout->width - 2; }

void SetReadout(Calculator& c, double value) {
  c.lblReadout->caption = ReadoutText(value, c.decimalSeparator);
}

double Readout(const Calculator& c) {
  return ReadoutValue(c.lblReadout->caption, c.decimalSeparator);
}

// A number too large for a double, a result or the readout read, is reported
// as the platform reports an overflow; the caller then keeps the operands as
// they were.
bool Representable(Calculator& c, double value) {
  if (std::isfinite(value)) return true;
  ShowErrorBox(c.form.toolkit(), kErrOverflow, kErrorSeparator);
  return false;
}

// Every key button gives the keyboard back to the key trap once it is done.
template <class F>
std::function<void()> KeyHandler(Calculator& c, F action) {
  return [&c, action] {
    action();
    c.pctKeyTrap->setFocus();
  };
}

// The pending operation on the two operands. A divisor of 0 is refused with
// a message, and the accumulator stays as it was.
double PendingResult(Calculator& c) {
  const std::string& pending = c.pendingOperator;
  if (pending == "+") return c.accumulator + c.secondOperand;
  if (pending == "-") return c.accumulator - c.secondOperand;
  if (pending == "*") return c.accumulator * c.secondOperand;
  if (pending == "/") {
    if (c.secondOperand != 0) return c.accumulator / c.secondOperand;
    ui::MessageBox(c.form.toolkit(), "Can't divide by zero", ui::kMbOk, std::string("Calculator"));
    return c.accumulator;
  }
  if (pending == "=") return c.secondOperand;
  return c.accumulator;
}

void LoadCalculator(Calculator& c) {
  c.decimalEntered = false;
  c.operandCount = 0;
  c.CalcState = "NONE";
  c.pendingOperator.clear();
  c.decimalSeparator = LocaleDecimalSeparator();
  c.cmdDecimal->caption = std::string(1, c.decimalSeparator);
  c.lblReadout->caption = "0";
  c.form.centre();
}

void ExitCalculator(Calculator& c) {
  if (!c.form.unload()) return;
  if (c.afterExit) c.afterExit();
}

void BuildCalculator(Calculator& c) {
  ui::Form& f = c.form;
  f.caption = "Calculator";
  f.height = 21;
  f.width = 31;
  f.border = ui::Border::kSingle;
  f.controlBox = true;
  f.minButton = true;
  f.maxButton = false;
  f.backColor = kWhite;
  f.foreColor = kBlack;

  // The key trap comes first: it has tab index 0 and takes the focus at load.
  c.pctKeyTrap = &f.add<ui::PictureBox>("pctKeyTrap", 19, 2, 2, 23);

  c.lblReadout = &f.add<ui::Label>("lblReadout", 1, 1, 3, 27);
  c.lblReadout->border = ui::Border::kSingle;
  c.lblReadout->alignment = ui::Alignment::kRight;
  c.lblReadout->wordWrap = false;
  c.lblReadout->caption = "0";

  for (int d = 0; d < 10; ++d) {
    const Place at = kDigitPlace[d];
    Key(c.cmdNumber.add(d, f, at.row, at.col, kKeyHeight, d == 0 ? 2 * kKeyWidth : kKeyWidth),
        std::to_string(d));
  }
  c.cmdDecimal = &Key(f, "cmdDecimal", kKeyRows[3], kKeyCols[2], ".");
  c.cmdCancel = &Key(f, "cmdCancel", kKeyRows[0], kKeyCols[3], "&C");
  c.cmdCancelEntry = &Key(f, "cmdCancelEntry", kKeyRows[0], kKeyCols[4], "C&E");
  for (int i = 0; i < 5; ++i) {
    const Place at = kOperatorPlace[i];
    Key(c.cmdOperator.add(i, f, at.row, at.col, kKeyHeight, kKeyWidth), kCalcOperators[i]);
  }
  c.cmdPercent = &Key(f, "cmdPercent", kKeyRows[3], kKeyCols[4], "%");
  c.CmdExitCalc = &f.add<ui::CommandButton>("CmdExitCalc", 17, 11, 2, 9);
  c.CmdExitCalc->caption = "&Exit";

  // Tab order: the trap, then the keys as they were made, Exit last. "C&E" and
  // "&Exit" share the access key E; Alt+E reaches the first of them, clear
  // entry, as Esc already closes the calculator.
  int next = 0;
  for (const auto& child : f.children()) child->tabIndex = next++;

  f.cancelButton = c.CmdExitCalc;
  f.onLoad = [&c] { LoadCalculator(c); };
  c.cmdNumber.onClick = [&c](int d) {
    CalcDigit(c, d);
    c.pctKeyTrap->setFocus();
  };
  c.cmdOperator.onClick = [&c](int i) {
    CalcOperator(c, i);
    c.pctKeyTrap->setFocus();
  };
  c.cmdDecimal->onClick = KeyHandler(c, [&c] { CalcDecimal(c); });
  c.cmdPercent->onClick = KeyHandler(c, [&c] { CalcPercent(c); });
  c.cmdCancel->onClick = KeyHandler(c, [&c] { CalcClear(c); });
  c.cmdCancelEntry->onClick = KeyHandler(c, [&c] { CalcClearEntry(c); });
  c.CmdExitCalc->onClick = [&c] { ExitCalculator(c); };
  c.pctKeyTrap->onKeyPress = [&c](int& keyAscii) {
    const int ch = keyAscii;
    keyAscii = 0;
    CalcKeyPress(c, ch);
  };
}

}  // namespace

Calculator::Calculator(ui::Toolkit& toolkit) : form(toolkit, "frmCalc") { BuildCalculator(*this); }

void ShowCalculator(Calculator& c, std::function<void()> afterExit) {
  c.afterExit = std::move(afterExit);
  // Asked for again while minimised, the calculator comes back whole: the
  // user wants to use it, not to look at its strip.
  if (c.form.windowState == ui::WindowState::kMinimized)
    c.form.windowState = ui::WindowState::kNormal;
  c.form.show();
}

char LocaleDecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  return conv && conv->decimal_point && std::strchr(conv->decimal_point, ',') ? ',' : '.';
}

std::string GeneralNumberText(double value) {
  if (value == 0 || !std::isfinite(value)) return "0";
  const double magnitude = std::fabs(value);
  char buf[64];
  const auto format = magnitude >= kFixedLow && magnitude < kFixedHigh
                          ? std::chars_format::fixed
                          : std::chars_format::scientific;
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
  std::string text(buf, ec == std::errc() ? end : buf);
  // The exponent as the classic general form writes it: E, a sign, at least two digits.
  if (const auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
  return text;
}

double ReadoutValue(std::string_view text, char separator) {
  std::string s(text);
  if (separator == ',')
    if (const auto comma = s.find(','); comma != std::string::npos) s[comma] = '.';
  return NumericValue(s);
}

std::string ReadoutText(double value, char separator) {
  std::string s = GeneralNumberText(value);
  if (separator == ',')
    if (const auto point = s.find('.'); point != std::string::npos) s[point] = ',';
  return s;
}

void CalcDigit(Calculator& c, int digit) {
  std::string& readout = c.lblReadout->caption;
  if (c.CalcState != "NUMS") {
    readout.clear();
    c.decimalEntered = false;
  } else if (static_cast<int>(readout.size()) >= ReadoutCapacity(c)) {
    c.form.toolkit().beep();  // the readout is full
    return;
  }
  readout += c.cmdNumber[digit].caption;
  c.CalcState = "NUMS";
}

void CalcDecimal(Calculator& c) {
  std::string& readout = c.lblReadout->caption;
  if (c.CalcState != "NUMS") {
    readout = std::string("0") + c.decimalSeparator;
  } else if (!c.decimalEntered) {
    if (static_cast<int>(readout.size()) >= ReadoutCapacity(c)) {
      c.form.toolkit().beep();
      return;
    }
    readout += c.decimalSeparator;
  }
  c.decimalEntered = true;
  c.CalcState = "NUMS";
}

void CalcOperator(Calculator& c, int element) {
  const std::string op = c.cmdOperator[element].caption;
  if (c.CalcState == "NUMS") ++c.operandCount;
  if (c.operandCount == 1) {
    // Digits typed onto a percentage in exponent form can make a readout no
    // double holds; the readout then shows the accumulator, as after an error.
    const double value = Readout(c);
    if (Representable(c, value))
      c.accumulator = value;
    else
      SetReadout(c, c.accumulator);
  } else if (c.operandCount == 2) {
    const double operand = Readout(c);
    if (Representable(c, operand)) {
      c.secondOperand = operand;
      const double result = PendingResult(c);
      if (Representable(c, result)) c.accumulator = result;
    }
    SetReadout(c, c.accumulator);
    c.operandCount = 1;
  }
  c.CalcState = "OPS";
  c.pendingOperator = op;
}

void CalcPercent(Calculator& c) {
  const double percent = Readout(c) * c.accumulator / 100;
  if (!Representable(c, percent)) return;
  SetReadout(c, percent);
  // Typing goes on from the percentage, so a separator it has already counts.
  c.decimalEntered = c.lblReadout->caption.find(c.decimalSeparator) != std::string::npos;
}

void CalcClearEntry(Calculator& c) {
  c.lblReadout->caption = "0";
  c.decimalEntered = false;
  c.CalcState = "CE";
}

void CalcClear(Calculator& c) {
  c.lblReadout->caption = "0";
  c.decimalEntered = false;
  c.operandCount = 0;
  c.CalcState = "NONE";
  c.pendingOperator.clear();
}

void CalcKeyPress(Calculator& c, int keyAscii) {
  constexpr int kEquals = 4;
  switch (keyAscii) {
    case 8:
      return CalcClearEntry(c);
    case 13:
    case '=':
      return CalcOperator(c, kEquals);
    case '%':
      return CalcPercent(c);
    case '+':
      return CalcOperator(c, 0);
    case '-':
      return CalcOperator(c, 1);
    case '*':
      return CalcOperator(c, 2);
    case '/':
      return CalcOperator(c, 3);
    case ',':
    case '.':
      return CalcDecimal(c);
    default:
      if (keyAscii >= '0' && keyAscii <= '9') return CalcDigit(c, keyAscii - '0');
      c.form.toolkit().beep();
  }
}

}  // namespace quorvex
