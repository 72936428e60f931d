// The start-up screen: the number of text lines and the loading message, and
// the display class.
#pragma once

#include <string>
#include <string_view>

#include "platform/forms/toolkit.h"

namespace quorvex {

// The loading message and where it stands (row and column counted from 1).
inline constexpr std::string_view kLoadingMessage = "Loading QUORVEX. Please Wait!";
inline constexpr int kLoadingRow = 12, kLoadingCol = 20;

// Sets up the text screen for the command tail: "25", "43" or "50" (trimmed,
// upper-cased) choose 80 x 25, 43 or 50 lines; any other tail keeps the
// current size. Then clears the screen and prints the loading message.
//
// A terminal with too few rows for the mode is told with "Incompatible
// monitor for <tail> line mode." (the toolkit's default title) and the run
// goes on in the current size. Any other error is shown with the error box
// and the screen cleared; the function then returns false and the caller must
// end the program. Returns true to go on.
bool SetTextScreenMode(ui::Toolkit& toolkit, std::string_view commandTail);

// The command tail as SetTextScreenMode compares it: blanks at both ends
// removed, letters upper-cased.
std::string NormalizeCommandTail(std::string_view commandTail);

// The display class: 5 (colour, VGA class) or 1 (monochrome). A PC probed its
// video hardware for this; a terminal is colour when it has at least 8
// colours and NO_COLOR is not set (the backend's colour test), and the codes
// 2 to 4 of the PC's other adapters never occur. Callers treat a code above
// 2 as a colour display.
int GetDisplayAdapter(ui::Toolkit& toolkit);

}  // namespace quorvex
