// frmHelpUtils: the small modal dialog of the help viewer, in three modes
// told apart by its caption:
//   "Search"   every topic name, sorted, the first selected;
//   "History"  the topics shown lately, newest first, the one before the
//              current selected;
//   "Copy"     the current topic's text (a CR after every line) in an editable
//              box; Copy puts the selection, or all of it, on the clipboard.
// OK (Enter, a double click on a list) leaves the chosen name in the form's
// tag; Cancel, Esc and the close box leave it empty. The dialog is built for
// each use and destroyed after it, so every use starts from its design.
#pragma once

#include <string>

#include "help/help_viewer.h"
#include "platform/forms/forms.h"

namespace quorvex {

struct HelpUtils {
  explicit HelpUtils(ui::Toolkit& tk) : form(tk, "frmHelpUtils") {}

  ui::Form form;
  ui::Label* lblSelectTopic = nullptr;
  ui::Label* lblSelectText = nullptr;
  ui::ListBox* lstSearch = nullptr;
  ui::ListBox* lstHistory = nullptr;
  ui::TextBox* txtCopyArea = nullptr;
  ui::CommandButton* cmdOK = nullptr;
  ui::CommandButton* cmdCancel = nullptr;
};

// Shown when Search finds no help file to list.
inline constexpr const char* kSearchNeedsRegistration =
    "Help Search can only be used after registering a valid Help file.";

// The Search mode: lists every topic and shows the one chosen.
void HelpSearch(HelpViewer& h);

// The help window's History button: shows the topic chosen from the history.
void ShowHelpHistory(HelpViewer& h);

// The help window's Copy button.
void ShowHelpCopy(HelpViewer& h);

// The text offered for copying: every line followed by a CR.
std::string CopyText(const std::vector<std::string>& lines);

}  // namespace quorvex
