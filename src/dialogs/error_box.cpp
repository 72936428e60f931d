#include "dialogs/error_box.h"

#include <string>

#include "errors/errors.h"

namespace quorvex {

void ShowErrorBox(ui::Toolkit& toolkit, int code, std::string_view separator,
                  std::string_view note) {
  std::string text = ErrorBoxMessage(code, std::string(separator));
  if (!note.empty()) text.append("\n\r").append(note);
  ui::MessageBox(toolkit, text, ui::kMbOk, std::string(kErrorBoxTitle));
}

}  // namespace quorvex
