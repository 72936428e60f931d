/*
 * Lays out the About box in the shared dialog form and runs it modally. ShowAboutBox works from
 * the inside out: logo, text label, panel, button, then form, because each size is computed from
 * the ones before it. Each of these stages runs in its own Step, so when one fails the later
 * stages carry on with whatever values the controls hold by then.
 */
#include "dialogs/about_box.h"

#include <algorithm>
#include <new>
#include <string>

#include "errors/errors.h"

namespace quorvex {

namespace {

inline constexpr int kLogoTextWidth = 14;

// A failing step of the About box is skipped and the next one runs.
template <class F>
void Step(F&& f) {
  try {
    f();
  } catch (const RuntimeError&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

std::string LogoLine(std::string_view word) {
  // Cutting to 14 characters first keeps the unsigned subtraction below from wrapping. "Keeping"
  // has 7 letters, so 3 blanks go left and 4 right.
  word = word.substr(0, kLogoTextWidth);
  const std::size_t left = (kLogoTextWidth - word.size()) / 2;
  std::string line(left, ' ');
  line += word;
  line.resize(kLogoTextWidth, ' ');
  return line;
}

void DrawAboutLogo(CmnDlg& dlg) {
  ui::PictureBox& pict = *dlg.pctAboutPict;
  pict.height = 7;
  pict.width = 16;
  pict.border = ui::Border::kSingle;
  pict.visible = true;
  const std::string lines[5] = {LogoLine(kLogoWords[0]), LogoLine(kLogoWords[1]),
                                std::string(kLogoTextWidth, ' '), LogoLine(kLogoWords[2]),
                                LogoLine(kLogoWords[3])};
  for (const std::string& line : lines) pict.print(line);
}

void ShowAboutBox(Dialogs& d, std::string_view text, int foreColor, int backColor, int logoFlag) {
  CmnDlg* dlg = nullptr;
  try {
    dlg = &FrmCmnDlg(d);
  } catch (const std::bad_alloc&) {
    ui::MessageBox(d.toolkit, kCantLoadDialog, ui::kMbOk, std::string("About"));
    return;
  }
  ui::Form& form = dlg->form;
  ui::PictureBox& panel = *dlg->pctAbout;
  ui::PictureBox& pict = *dlg->pctAboutPict;
  ui::Label& label = *dlg->lblAboutText;
  ui::CommandButton& ok = *dlg->cmdAboutOK;
  // Only the low four bits count, so 17 becomes 1.
  const auto fore = static_cast<std::uint8_t>(foreColor & 15);
  const auto back = static_cast<std::uint8_t>(backColor & 15);

  for (ui::Control* c : {static_cast<ui::Control*>(&form), static_cast<ui::Control*>(&panel),
                         static_cast<ui::Control*>(&pict), static_cast<ui::Control*>(&label)}) {
    c->foreColor = fore;
    c->backColor = back;
  }
  ok.backColor = back;

  // Both stay 0 without a logo, so the sums below reserve no room for it.
  int pw = 0, ph = 0;
  Step([&] {
    if (logoFlag == 1) {
      DrawAboutLogo(*dlg);
      pw = pict.width;
      ph = pict.height;
    } else {
      pict.visible = false;
    }
  });

  Step([&] {
    label.caption = std::string(text);
    const ui::TextSize size = ui::MeasureText(text);
    label.left = pict.left + pw + 3;
    label.width = size.width;
    label.height = size.height;
  });
  const int lw = label.width, lh = label.height;

  Step([&] {
    panel.border = ui::Border::kNone;
    panel.visible = true;
    // With the 16 x 7 logo, a text 20 wide and 3 high gives 44 by 12; without it, 28 by 9.
    panel.width = lw + pw + 8;
    panel.height = ph < lh ? lh + 6 : ph + 5;
  });

  Step([&] {
    // Uses the panel's inner size, so it must follow the sizing above.
    ok.left = (panel.innerWidth() - ok.width) / 2;
    ok.top = panel.innerHeight() - 3;
    form.defaultButton = &ok;
    form.cancelButton = &ok;
  });

  Step([&] {
    ui::Toolkit& tk = d.toolkit;
    form.width = panel.width + 2;
    form.height = panel.height + 2;
    form.left = (tk.screenCols() - form.width) / 2;
    // A box taller than the screen keeps its top row (title and text) in view.
    form.top = std::max(0, (tk.screenRows() - form.height) / 2 - 2);
  });

  Step([&] { form.show(ui::ShowMode::kModal); });
  // Must wait until the modal show has returned: dlg and the references taken from it dangle
  // afterwards.
  UnloadCmnDlg(d);
}

}  // namespace quorvex
