// Input events, as a backend delivers them to the forms toolkit.
//
// Key codes use the numbering the forms' handlers test (Backspace 8, Tab 9,
// Enter 13, Esc 27, Page Up 33 ... F12 123; letters and digits by their
// capital ASCII code). Terminals report no key releases, so the terminal
// backend sends one kKey event (down, character, up at once); the headless
// backend may send kKeyDown, kKeyPress and kKeyUp each on its own.
#pragma once

#include <cstdint>
#include <functional>

namespace quorvex {

namespace key {
inline constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kShift = 16, kControl = 17, kAlt = 18,
                     kEscape = 27, kSpace = 32, kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36,
                     kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kInsert = 45, kDelete = 46,
                     kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF7 = 118,
                     kF8 = 119, kF9 = 120, kF10 = 121, kF11 = 122, kF12 = 123;
// Letters 'A'..'Z' are 65..90 and digits '0'..'9' are 48..57, whatever the shift state.
}  // namespace key

// Shift state bits, as the key handlers receive them.
namespace shift {
inline constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
}

enum class MouseAction : std::uint8_t { kPress, kRelease, kMove, kWheelUp, kWheelDown };

struct InputEvent {
  enum class Kind : std::uint8_t {
    kKey,       // a whole key stroke: down, then `ch` when it has one, then up
    kKeyDown,   // headless only: the key going down
    kKeyPress,  // headless only: the character alone
    kKeyUp,     // headless only: the key coming up
    kMouse,     // a button, move or wheel at a cell of the program's screen
    kResize,    // the terminal changed size
    kCall,      // headless only: run `call` (a test's look at the screen)
  };
  Kind kind = Kind::kKey;
  int key = 0;          // key code (kKey, kKeyDown, kKeyUp)
  int shift = 0;        // shift::kShift | kCtrl | kAlt
  int ch = 0;           // code page 437 character, 0 for none (kKey, kKeyPress)
  bool pasted = false;  // came in a bracketed paste: a line end must not click a button
  MouseAction mouse = MouseAction::kPress;
  int button = 1;              // 1 left, 2 right, 4 middle
  int col = 0, row = 0;        // cell of the program's screen (kMouse)
  std::function<void()> call;  // kCall

  static InputEvent Key(int code, int shiftState = 0, int character = 0) {
    InputEvent e;
    e.kind = Kind::kKey;
    e.key = code;
    e.shift = shiftState;
    e.ch = character;
    return e;
  }
  static InputEvent Mouse(MouseAction action, int col, int row, int button = 1,
                          int shiftState = 0) {
    InputEvent e;
    e.kind = Kind::kMouse;
    e.mouse = action;
    e.col = col;
    e.row = row;
    e.button = button;
    e.shift = shiftState;
    return e;
  }
};

// The key stroke of a typed character: its key code (letters as capitals,
// digits, Enter 13 ...), the shift state and the character itself.
InputEvent KeyForChar(std::uint8_t ch);

}  // namespace quorvex
