// The common error box: how every error trap reports an unexpected error.
#pragma once

#include <string_view>

#include "errors/errors.h"  // CurrentErrorCode, which every trap uses
#include "platform/forms/toolkit.h"

namespace quorvex {

// Shows the error's text, `separator`, "Error # " and the code written with a
// leading blank when positive, under the title "Error   " with an OK button.
// The separator is eight blanks everywhere but the balance computation (four).
// A `note` (one more line, such as who holds a file) goes under the message.
void ShowErrorBox(ui::Toolkit& toolkit, int code, std::string_view separator,
                  std::string_view note = {});

// The usual separator: eight blanks.
inline constexpr std::string_view kErrorSeparator = "        ";

// The usual trap of an event handler: runs `body`; an error it raises is
// shown with the error box (kErrorSeparator, the code by CurrentErrorCode,
// its note by CurrentErrorNote) and the handler is left, so that no error escapes into the event
// loop.
//   button.onClick = [&p] { Trapped(p.toolkit, [&p] { ExitProgram(p); }); };
template <class F>
void Trapped(ui::Toolkit& toolkit, F&& body) {
  try {
    body();
  } catch (...) {
    ShowErrorBox(toolkit, CurrentErrorCode(), kErrorSeparator, CurrentErrorNote());
  }
}

}  // namespace quorvex
