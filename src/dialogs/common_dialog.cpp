/*
 * Builds the shared dialog form on demand and destroys it after use. FrmCmnDlg hands out the one
 * instance held in the Dialogs slot, creating and loading it if needed; UnloadCmnDlg empties the
 * slot, so control pointers taken earlier are no longer valid.
 */
#include "dialogs/common_dialog.h"

namespace quorvex {

namespace {

// The About panel in its design state: hidden, bordered, "About Text".
void BuildAboutPanel(CmnDlg& dlg) {
  auto& panel = dlg.form.add<ui::PictureBox>("pctAbout", 0, 0, 14, 49);
  panel.border = ui::Border::kSingle;
  panel.visible = false;
  panel.tabStop = false;
  dlg.pctAbout = &panel;

  auto& pict = panel.add<ui::PictureBox>("pctAboutPict", 1, 1, 7, 16);
  pict.border = ui::Border::kSingle;
  pict.tabStop = false;
  dlg.pctAboutPict = &pict;

  auto& text = panel.add<ui::Label>("lblAboutText", 2, 22, 1, 10);
  text.caption = "About Text";
  text.alignment = ui::Alignment::kCenter;
  dlg.lblAboutText = &text;

  auto& ok = panel.add<ui::CommandButton>("cmdAboutOK", 9, 19, 3, 10);
  ok.caption = "&OK";
  dlg.cmdAboutOK = &ok;
  ui::Form* form = &dlg.form;
  // Only hides: destroying the form here would delete the button whose handler is still running.
  ok.onClick = [form] { form->hide(); };
}

// frmCmnDlg's design state; every control takes the form's colours.
void BuildCmnDlg(CmnDlg& dlg) {
  ui::Form& form = dlg.form;
  form.width = 64;
  form.height = 19;
  form.border = ui::Border::kSingle;
  form.backColor = kWhite;
  form.foreColor = kBlack;
  form.visible = false;
  BuildAboutPanel(dlg);
  BuildPrintPanel(dlg);
}

}  // namespace

CmnDlg& FrmCmnDlg(Dialogs& d) {
  if (!d.cmnDlg) {
    auto dlg = std::make_unique<CmnDlg>(d.toolkit);
    BuildCmnDlg(*dlg);
    // The slot is filled last, so an exception while building leaves it empty and the next call
    // starts again.
    d.cmnDlg = std::move(dlg);
  }
  if (!d.cmnDlg->form.loaded()) d.cmnDlg->form.load();
  return *d.cmnDlg;
}

void UnloadCmnDlg(Dialogs& d) {
  if (!d.cmnDlg) return;
  if (d.cmnDlg->form.loaded()) d.cmnDlg->form.unload();
  d.cmnDlg.reset();
}

}  // namespace quorvex
