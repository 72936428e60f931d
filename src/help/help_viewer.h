// The help viewer: the help window frmHelpMain and the calls every form uses
// to reach help.
//
// The window is modeless: the form that asked for help stays usable. It shows
// one topic in its text area pctBackground (the only control that takes the
// focus) under a bar of five buttons: Contents, Search..., Back, History...
// and Copy.... In the text area the keys act when they are released: Tab and
// Shift+Tab select the next and previous link, the arrows, Home, End and
// Page Up/Down scroll; Enter follows the selected link; C, S, B, T and P are
// the buttons; Esc closes the window when the options say so. A click on a
// link follows it; the mouse wheel over the text scrolls it.
//
// Closing the window (its close box, Esc, HelpClose) either hides it, keeping
// the file, the topic and the history, or, with CloseUnloadsHelp (or once
// HelpClose ran), unloads it and closes the help file; the next call that
// needs the file registers it again from HelpFilePath, which starts a fresh
// history and the default options, and the window comes back in its design
// colours and layout.
//
// Every failure is a message box titled "Help" with an OK button; the call
// then returns without further change. No call here throws.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "help/help_engine.h"
#include "platform/forms/forms.h"
#include "platform/forms/toolkit.h"

namespace quorvex {

struct HelpUtils;

// The button bar's elements.
enum HelpButton { kContentsButton = 0, kSearchButton, kBackButton, kHistoryButton, kCopyButton };
inline constexpr int kHelpButtons = 5;

// frmHelpMain and its controls, with the view and link selection.
struct HelpMain {
  explicit HelpMain(ui::Toolkit& tk) : form(tk, "frmHelpMain") {}

  ui::Form form;
  ui::ControlArray<ui::CommandButton> cmdButtonBar{"cmdButtonBar"};
  ui::PictureBox* pctBackground = nullptr;
  ui::ScrollBar* hscHelp = nullptr;  // on the bottom border
  ui::ScrollBar* vscHelp = nullptr;  // on the right border

  int TopLine = 1;     // topic line in the top row of the text area
  int LeftColumn = 1;  // character column (from 1) in its leftmost column
  int LinkLine = 0;    // line of the selected link; 0: none
  int LinkColumn = 0;  // position of the first character after its start character
  std::string LinkText;
};

// The help viewer: the engine state and the forms. The Program holds one.
struct HelpViewer {
  explicit HelpViewer(ui::Toolkit& tk);
  ~HelpViewer();
  HelpViewer(const HelpViewer&) = delete;
  HelpViewer& operator=(const HelpViewer&) = delete;

  ui::Toolkit& toolkit;
  HelpEngine engine;
  HelpMain main;
  // frmHelpUtils while one of its uses runs; empty otherwise.
  std::unique_ptr<HelpUtils> utils;
};

// The title of every box of the help viewer.
inline constexpr const char* kHelpTitle = "Help";

// Registers a help file: opens it, reads its topic index, clears the history,
// resets the options to their defaults and loads the window, hidden. A bare
// name is looked for along engine.locations (HelpFileCandidates). `ok` tells
// whether the file opened and holds at least one topic. Messages: "Help file
// <path> not found.", "<name> is not a valid Help file." (no topic, or a
// marker on the last line), "Insufficient memory to display Help.".
void HelpRegister(HelpViewer& h, const std::string& name, bool& ok);

// Shows a topic by name (letter case ignored), adding it to the history.
void HelpShowTopic(HelpViewer& h, std::string_view topic);

// Text background and foreground, dialog background and foreground, window
// background, link highlight colour (each 0 to 15; anything else leaves it),
// and the flags: 1 Esc closes the window, 2 closing unloads it, 8, 16, 32, 64,
// 128 hide Contents, Search, Back, History, Copy.
void HelpSetOptions(HelpViewer& h, int textBack, int textFore, int dialogBack, int dialogFore,
                    int windowBack, int highlight, int flags);

// Closes the help window for good and the help file with it.
void HelpClose(HelpViewer& h);

// Draws the topic from line `top` and column `left` into the text area and
// shows the window.
void HelpDrawTopic(HelpViewer& h, int top, int left);

// ---- Link selection, pure -----------------------------------------------------

// A link start found: line and position, both from 1.
struct LinkStart {
  int line = 0, pos = 0;
};

// The start character of the next link after the selected one (Tab), or of
// the first one when none is selected (linkLine 0); wraps round to line 1.
// pos 0 when the lines hold no link start.
LinkStart NextLinkStart(const std::vector<std::string>& lines, int linkLine, int linkColumn);
// The same backwards (Shift+Tab): with none selected, the last link start.
LinkStart PreviousLinkStart(const std::vector<std::string>& lines, int linkLine, int linkColumn);

// The link under column `col` (from 1) of a line, start and end characters
// included; nullopt when the column is not on a link.
std::optional<std::string> LinkAt(std::string_view line, int col);

}  // namespace quorvex
