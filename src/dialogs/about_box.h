// The About box: a modal panel of frmCmnDlg with an optional logo and a block
// of text, sized around them.
#pragma once

#include <string_view>

#include "dialogs/common_dialog.h"

namespace quorvex {

// The logo title, one word per logo line 1, 2, 4 and 5.
inline constexpr std::string_view kLogoWords[4] = {"Keeping", "Accounts", "In", "Order"};

// Shows the About box and returns when the user closes it (OK, Enter or Esc).
// `text`: lines separated by carriage returns; `foreColor`/`backColor`: the
// text-mode colours of the box; `logoFlag`: 1 draws the logo, any other value
// leaves it out. The caller sets the caption of frmCmnDlg first (FrmCmnDlg);
// the form is unloaded on return.
//
// Sizes, computed from the text: the text starts at column (logo left + logo
// width + 3) of the panel, row 2; the panel is text width + logo width + 8
// wide and text height + 6 high (logo height + 5 when the logo is not less
// high than the text); the form adds its border and stands centred across
// and two rows above the middle of the screen.
void ShowAboutBox(Dialogs& d, std::string_view text, int foreColor, int backColor, int logoFlag);

// Draws the logo into pctAboutPict: 7 x 16 with a single border, five lines
// of 14 characters inside (the words centred, line 3 blank).
void DrawAboutLogo(CmnDlg& dlg);

// One line of the logo: `word` centred in 14 blanks (the odd blank on the right).
std::string LogoLine(std::string_view word);

}  // namespace quorvex
