// The common error box: how every error trap reports an unexpected error.
#pragma once

#include <string_view>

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

// The error code of the exception being handled; call it only inside a catch
// block. A RuntimeError gives its code, lack of memory 7 "Out of memory",
// anything else 255 "Unprintable error".
int CurrentErrorCode();

}  // namespace quorvex
