// The print target dialog: where printed output goes and how many copies.
//
// The dialog is the print panel pctFilePrint of frmCmnDlg (common_dialog.h).
// The user picks LPT1, LPT2, LPT3 or a file (appended to or replaced when it
// exists) and types a number of copies. OK points the toolkit's printer output
// (Toolkit::printer(), the setting PrinterDevice) at the choice; Cancel, Esc
// and the close box change nothing.
//
// File with Replace asks " Overwrite Existing File? " when the name is an
// existing regular file, and Yes deletes that one file. The name is one path
// (no wildcard is expanded, nothing goes through a shell); a folder, a device,
// a pipe, or a port name typed as a file name ("lpt1", which the printer
// output takes as the port) is never offered for deletion.
//
// Callers (the account report, the monthly payment table) do alike:
//   int copies = 0;
//   bool cancelled = false;
//   ShowPrintTarget(p.dialogs, copies, 0, 7, cancelled);
//   if (!cancelled) for (int i = 0; i < copies; ++i) { ...print one document, endDoc()... }
// and each copy runs in TrappedCopy, which ends the document a failure left
// unfinished before it reports.
#pragma once

#include <string_view>

#include "dialogs/common_dialog.h"
#include "dialogs/error_box.h"
#include "platform/printer/printer.h"

namespace quorvex {

// Shows the dialog modally and waits for it to close.
// - copies: on entry the number to propose (0 proposes 1); on return, when
//   not cancelled, the confirmed number, 1 to 10 (the text of the copies box
//   read with NumericValue, clamped, and rounded half to even: 2.5 -> 2).
// - foreColor, backColor: text-mode colours 0 to 15 for the form and its
//   controls (the buttons take the background only).
// - cancelled: true unless the user confirmed with OK. When true, copies and
//   PrinterDevice are unchanged.
// Loads frmCmnDlg when needed and always unloads it before returning. When
// the form cannot be loaded for lack of memory it shows "Out of memory.  Can't
// load dialog." (title "FindPrint") and returns cancelled. Never throws.
void ShowPrintTarget(Dialogs& d, int& copies, int foreColor, int backColor, bool& cancelled);

// The number of copies a text of the copies box stands for: NumericValue of
// the text; above 10 gives 10, below 1 gives 1, else the nearest whole number
// with halves to the even one ("2.5" -> 2, "3.5" -> 4, "7 copies" -> 7).
int CopiesFromText(std::string_view text);

// Ends a document that an error left open, so that the next copy starts
// cleanly; does nothing when none is open. A second failure while closing
// is dropped: the first error is the one the user is told about. Never throws.
void EndUnfinishedDocument(Printer& printer);

// The trap of one printed copy: runs `body`; an error it raises ends the
// document it left unfinished (EndUnfinishedDocument), then is shown with
// the error box (kErrorSeparator). Never throws.
template <class F>
void TrappedCopy(ui::Toolkit& toolkit, Printer& printer, F&& body) {
  try {
    body();
  } catch (...) {
    const int code = CurrentErrorCode();
    EndUnfinishedDocument(printer);
    ShowErrorBox(toolkit, code, kErrorSeparator);
  }
}

}  // namespace quorvex
