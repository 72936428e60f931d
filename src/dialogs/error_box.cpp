/*
 * Copies both string views into strings for ErrorBoxMessage and shows the result in a box with one
 * OK button.
 */
#include "dialogs/error_box.h"

#include <string>

#include "errors/errors.h"

namespace quorvex {

void ShowErrorBox(ui::Toolkit& toolkit, int code, std::string_view separator,
                  std::string_view note) {
  ui::MessageBox(toolkit, ErrorBoxMessage(code, std::string(separator), std::string(note)),
                 ui::kMbOk, std::string(kErrorBoxTitle));
}

}  // namespace quorvex
