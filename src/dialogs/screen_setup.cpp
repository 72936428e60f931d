#include "dialogs/screen_setup.h"

#include <cctype>

#include "dialogs/error_box.h"
#include "errors/errors.h"

namespace quorvex {

std::string NormalizeCommandTail(std::string_view commandTail) {
  // Blanks only: a tab is part of the tail, so "43" and a tab is no mode.
  constexpr std::string_view kBlanks = " ";
  const auto first = commandTail.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = commandTail.find_last_not_of(kBlanks);
  std::string tail(commandTail.substr(first, last - first + 1));
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail;
}

namespace {

void ShowLoadingMessage(ui::Toolkit& toolkit) {
  toolkit.clearScreen();
  toolkit.printAt(kLoadingRow, kLoadingCol, kLoadingMessage);
  // Shown at once: the book may take a moment to open, and nothing else is
  // on the screen until the desktop is filled.
  toolkit.refresh();
}

}  // namespace

bool SetTextScreenMode(ui::Toolkit& toolkit, std::string_view commandTail) {
  // The terminal is always in text mode; only the number of lines can change.
  const std::string tail = NormalizeCommandTail(commandTail);
  int rows = 0;
  if (tail == "25") {
    rows = 25;
  } else if (tail == "43") {
    rows = 43;
  } else if (tail == "50") {
    rows = 50;
  }
  try {
    if (rows != 0) toolkit.setScreenRows(rows);
  } catch (...) {
    const int code = CurrentErrorCode();
    if (code != kErrIllegalFunctionCall) {
      ShowErrorBox(toolkit, code, kErrorSeparator);
      toolkit.clearScreen();
      return false;
    }
    // The terminal has too few rows for the mode: say so and go on as we are.
    ui::MessageBox(toolkit, "Incompatible monitor for " + tail + " line mode.", ui::kMbOk);
  }
  ShowLoadingMessage(toolkit);
  return true;
}

int GetDisplayAdapter(ui::Toolkit& toolkit) { return toolkit.colorDisplay() ? 5 : 1; }

}  // namespace quorvex
