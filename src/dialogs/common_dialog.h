// frmCmnDlg: the dialog form shared by the About box and the print target
// dialog, one panel each.
//
// The form is loaded on first use and unloaded (destroyed) after each use, so
// every use starts from the design state: 64 x 19 cells, single border,
// black on white, both panels hidden. A dialog takes the form with
// FrmCmnDlg(), shows its own panel, sizes the form around it, shows it
// modally and ends with UnloadCmnDlg().
#pragma once

#include <memory>

#include "platform/forms/forms.h"
#include "platform/forms/toolkit.h"

namespace quorvex {

// The form and the controls of both panels. Pointers are set when the form is
// built and stay valid until it is unloaded.
struct CmnDlg {
  explicit CmnDlg(ui::Toolkit& toolkit) : form(toolkit, "frmCmnDlg") {}

  ui::Form form;

  // The About panel.
  ui::PictureBox* pctAbout = nullptr;       // 14 x 49 at design, bordered
  ui::PictureBox* pctAboutPict = nullptr;   // the logo, 7 x 16
  ui::Label* lblAboutText = nullptr;        // "About Text" at design
  ui::CommandButton* cmdAboutOK = nullptr;  // "&OK": hides the form

  // The print target panel (built by BuildPrintPanel).
  ui::PictureBox* pctFilePrint = nullptr;
  ui::Frame* fraPrintTarget = nullptr;
  ui::ControlArray<ui::OptionButton> optPrintTarget{"optPrintTarget"};  // 0..3
  ui::TextBox* txtPrintFile = nullptr;
  ui::PictureBox* pctPrintAppend = nullptr;
  ui::Label* lblPrintAppend = nullptr;
  ui::ControlArray<ui::OptionButton> optPrintAppend{"optPrintAppend"};  // 0..1
  ui::CommandButton* cmdPrintOK = nullptr;
  ui::CommandButton* cmdPrintCancel = nullptr;
  ui::Label* lblPrintCopies = nullptr;
  ui::TextBox* txtPrintCopies = nullptr;
};

// The program's slot for frmCmnDlg: empty while the form is unloaded.
struct Dialogs {
  explicit Dialogs(ui::Toolkit& tk) : toolkit(tk) {}
  ui::Toolkit& toolkit;
  std::unique_ptr<CmnDlg> cmnDlg;
};

// The form, loaded in its design state when it is not loaded yet. May throw
// std::bad_alloc (the dialogs report it as "Out of memory.  Can't load dialog.").
CmnDlg& FrmCmnDlg(Dialogs& d);

// Unloads the form; the next FrmCmnDlg builds it afresh. Harmless when it is
// not loaded. Never call it from a handler of the form itself.
void UnloadCmnDlg(Dialogs& d);

// Adds the print target panel (pctFilePrint and its controls, design state)
// to the form and wires its handlers. Called while the form is built.
void BuildPrintPanel(CmnDlg& dlg);

// The text of the box shown when the form cannot be loaded for lack of memory.
inline constexpr const char* kCantLoadDialog = "Out of memory.  Can't load dialog.";

}  // namespace quorvex
