// The toolkit: the event loop and everything screen-wide.
//
// One Toolkit per run (or per test): it owns no forms, but knows every loaded
// form in z-order, the focus, the open menu, the timers, the printer output,
// the clipboard and the screen settings. Nothing here is a global, so a test
// builds a fresh Toolkit on a headless backend and throws it away.
//
// One turn of the loop: settle (focus off hidden controls, Resize events),
// bring the screen buffer up to date, present it when it changed (the
// backend sends only what changed), wait for the next event or the next
// timer, and dispatch it. The buffer is kept from turn to turn: each turn
// looks at what every shown control would draw (its place and the state its
// drawing reads: Control::drawnState) and draws again only the cells of what
// changed, so a turn costs what it changes. With the buffer the backend
// gets what a user needs to see of it (ViewNeeds: the needed area of every
// shown control and the menu bars,
// and the minimized forms' strips when the terminal can hold them too; the
// active form; the focused control or the open list), from which a
// terminal smaller than the screen picks the part it shows (viewport.h);
// for a terminal large enough it is left empty, as nothing needs choosing.
// A key goes through fixed phases:
//   1. an open menu takes it, an open combo box list its keys; else Alt,
//      F10, Alt+letter and Ctrl+letter menu shortcuts, then access keys of
//      the active form's controls;
//   2. Enter clicks the focused command button when it is in the Tab order
//      (the user chose it: a dialog's Cancel, a message box's answer), else
//      the form's default button, even when a command button outside the
//      Tab order has the focus (a click left it there); on a form without a
//      default button it clicks the focused command button. Esc clicks the
//      cancel button (a pasted line end never does: pasted characters skip
//      phases 1 to 3 and go to the focused control);
//   3. Tab and Shift+Tab move the focus;
//   4. the focused control: KeyDown, KeyPress (for a key with a character),
//      the control's own editing, Change, KeyUp. When a handler moves the
//      focus, the rest of the key's phases are skipped except KeyUp, which
//      goes to the control that has the focus then. KeyUp comes for every
//      key stroke but those an open menu took.
// An error (any exception) that escapes a handler is shown in the error box
// ("Error   ", the error's text and number, the code by CurrentErrorCode in
// errors) and the loop goes on; a handler that must react to its
// errors traps them itself.
// Modal forms, message boxes and the input box run nested loops (timers
// fire in them too); input to other forms is refused with a beep while one
// runs. A focus move between forms fires LostFocus and GotFocus like any
// other, but message and input boxes take the keyboard without moving the
// program's focus: no LostFocus or GotFocus fires when they open or close.
// Mouse: a press focuses the control under it (unless a LostFocus handler
// sends the focus elsewhere, which drops the click; a press on a form between
// its controls leaves the focus where it is), a release over the same
// control clicks it. A press that gives a text or combo box the focus
// prepares it exactly as Tab does: what its GotFocus set (the whole text
// selected, the caret at the end) stays, and the caret goes to the pointer
// only if the press becomes a drag. The wheel goes to the control under the
// pointer (its MouseWheel event, then its own scrolling). A press on another
// form brings it to the front.
// When the active form is minimized, hidden or closed, the next form down in
// z-order that has a control to take the focus comes to the front with it;
// forms without one are passed over (a form of printed text would leave the
// keys with nothing), and when no form has one the front form is active as
// it stands. A form brought forward meanwhile keeps its place, and a modal
// form ends back on the form beneath it as it was.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/printer/printer.h"
#include "platform/screen/backend.h"

namespace quorvex::ui {

class Toolkit {
 public:
  Toolkit(Backend& backend, Clock& clock);
  ~Toolkit();
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  // ---- Screen ----------------------------------------------------------
  int screenCols() const;  // 80
  int screenRows() const;  // 25, 43 or 50
  // Sets 80 x `rows` (25, 43 or 50). Raises RuntimeError(5) when the
  // terminal has fewer rows (the display cannot show the mode) and keeps
  // the current size.
  void setScreenRows(int rows);
  // At least 8 colours and NO_COLOR unset (the backend's judgement).
  bool colorDisplay() const;
  // Clears the whole screen to the desktop and removes printed screen text.
  void clearScreen();
  // Prints a text straight onto the desktop (under every form), at a row and
  // column counted from 1 (the loading message).
  void printAt(int row, int col, std::string_view text);
  // The desktop behind the forms: fill character and colours.
  void setDesktop(std::uint8_t fillChar, std::uint8_t foreColor, std::uint8_t backColor);
  // Screen-wide colour settings by index:
  //    0 (colour, 1 at start): highlighted text on a light background (a
  //      selected link);
  //   15 (flag, 0 at start): bright background colours are used as such;
  //      while it is 0 they show as their dark counterparts, as on a display
  //      that blinks instead;
  //   16 (colour, 0 at start): background of highlighted menu entries and
  //      list selections;
  //   17 (colour, 15 at start): their text.
  // Other indexes are kept for the program to read back.
  void setColorSetting(int index, int value);
  int colorSetting(int index) const;
  // The mouse pointer's shape (0 default, 11 hourglass); a terminal shows
  // its own pointer, so this is kept for the program to read back.
  void setMousePointer(int shape) { mousePointer_ = shape; }
  int mousePointer() const { return mousePointer_; }

  // ---- Loop ------------------------------------------------------------
  // Runs until quit(), until input ends (Backend::kClosed) or until no form
  // is loaded.
  void run();
  // Handles the events already waiting (and timers due), without blocking.
  void doEvents();
  // Draws and presents now (for a message shown before a slow step).
  void refresh();
  // Ends run() and every nested loop (the program's end).
  void quit();
  bool quitting() const { return quitting_; }
  // The forms in z-order (last is in front), loaded ones only.
  const std::vector<Form*>& forms() const { return forms_; }
  Form* activeForm() const;
  Control* activeControl() const;

  // ---- Devices ---------------------------------------------------------
  Printer& printer() { return printer_; }
  // The clipboard: the program's own copy, also handed to the desktop's
  // clipboard through the terminal where it allows it.
  void setClipboardText(std::string text);
  const std::string& clipboardText() const { return clipboard_; }
  // A tone (Hz, clock ticks of 1/18.2 s) and a beep: the terminal bell (a
  // tone of no frequency or no length is silent).
  void tone(int hz, int ticks);
  void beep();

  Clock& clock() { return clock_; }
  Backend& backend() { return backend_; }
  // The title a message box shows when it is given none.
  std::string defaultTitle = "Quorvex";

 private:
  friend class Form;
  friend class Control;
  friend class CommandButton;
  // After the Click of a button that does not keep the focus: back to the
  // control that had it before the button.
  void giveBackFocus();
  friend int MessageBox(Toolkit&, std::string_view, int, std::optional<std::string>);
  friend std::string InputBox(Toolkit&, std::string_view, std::optional<std::string>,
                              std::string_view);
  // Runs one of the toolkit's own boxes modally with the focus on `first`,
  // then unloads it and gives the focus back without focus events.
  void runBox(Form& box, Control* first);
  // The implementation: one part per concern, each in an internal header of
  // forms/ of the same name; toolkit_impl.h puts them together with the loop.
  struct Impl;
  struct Order;    // the forms in z-order, modal forms, window states (order.h)
  struct Focus;    // the focus and the tab order (focus.h)
  struct Menus;    // the open menu (menus.h)
  struct Keys;     // a key's phases (keys.h)
  struct Mouse;    // presses, captures, drags (mouse.h)
  struct Timers;   // timers.h
  struct Display;  // the screen buffer, the desktop, the kept frame (display.h)
  std::unique_ptr<Impl> impl_;
  Backend& backend_;
  Clock& clock_;
  Printer printer_;
  std::vector<Form*> forms_;
  std::string clipboard_;
  int mousePointer_ = 0;
  bool quitting_ = false;
};

// ---- Message box and input box --------------------------------------------
inline constexpr int kMbOk = 0, kMbOkCancel = 1, kMbYesNo = 4, kMbExclamation = 48;
inline constexpr int kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7;

// Shows a modal message box and returns the button chosen (kIdOk ...).
// `style` is a button set (kMbOk, kMbOkCancel, kMbYesNo) plus kMbExclamation.
// Lines of `text` end at LF CR, CR LF, LF or CR; a line too wide for the
// screen wraps. The box is sized to the text and centred. With no title the
// box shows Toolkit::defaultTitle; an empty title shows none. The first button
// has the focus: Enter picks the focused button, Tab and the arrow keys move
// between them, Esc picks Cancel (OK when it is the only button) and does
// nothing in a box without either (Yes and No must be answered). When input
// ends while the box is open (or the program is ending) it returns Cancel,
// No or OK in that order.
int MessageBox(Toolkit& toolkit, std::string_view text, int style = kMbOk,
               std::optional<std::string> title = std::nullopt);

// Shows a modal prompt with a one-line text field, OK and Cancel; returns the
// text typed, or the empty text on Cancel, Esc or the end of input.
std::string InputBox(Toolkit& toolkit, std::string_view prompt, std::optional<std::string> title,
                     std::string_view initial = {});

}  // namespace quorvex::ui
