// How the number and date fields of every window treat a typed key: the
// keys their filters let through unchecked, and the tone of a refused one.
// One place, so that the account book and the payment calculator answer a
// key alike.
#pragma once

namespace quorvex {

// The warning tone of a refused key (Toolkit::tone): 500 Hz for 2 clock ticks.
inline constexpr int kRefusedKeyToneHz = 500, kRefusedKeyToneTicks = 2;

// The keys a field's filter lets through unchecked: backspace (8), "#", "$",
// "%" and delete (127); the text box itself edits with the first and the last.
constexpr bool IsPassedKey(int ch) {
  return ch == 8 || ch == '#' || ch == '$' || ch == '%' || ch == 127;
}

}  // namespace quorvex
