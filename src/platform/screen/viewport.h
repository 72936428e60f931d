// Which part of the program's screen a terminal shows.
//
// A terminal at least as large as the screen shows all of it, in its middle.
// A smaller one (80 x 24, the emulators' default, against a screen of 25
// rows) shows a window onto it, the viewport, chosen by one rule, the same
// across and down:
//
// 1. The toolkit names what a user needs to see (ViewNeeds): the rectangle
//    holding every control of the shown forms, the active form, the focused
//    control and the caret.
// 2. When every control fits on the terminal, the viewport holds them all
//    and nothing else is said: a form whose last row holds only shadows
//    loses that row, nothing a user works with.
// 3. When they do not fit, the terminal's last row is given to a notice of
//    the size needed (so the notice never covers a control), and the rest
//    keeps in view, as far as it can and in this order, the caret, the
//    focused control, the active form and then as many controls as fit.
// 4. Among the places that do all that, the viewport stays where it was, so
//    it moves only when the focus leaves it, and then no further than it
//    must. The first one starts as far up and left as it may, so that a
//    form shows its title and menu bar.
#pragma once

#include <optional>

#include "platform/screen/cell_buffer.h"

namespace quorvex {

// The caret, as the toolkit hands it to a backend.
struct CursorState {
  bool visible = false;
  int col = 0, row = 0;  // cell of the program's screen
};

// What a user needs to see, in cells of the program's screen. An empty
// rectangle names nothing.
struct ViewNeeds {
  Rect controls;  // every control of the shown forms (their menu bars too)
  Rect active;    // the active form
  Rect focus;     // the focused control, an open menu or drop-down list
  bool operator==(const ViewNeeds&) const = default;
};

struct Viewport {
  Rect shown;                    // the part of the screen that is shown
  int termCol = 0, termRow = 0;  // the terminal cell that shows its top left
  bool notice = false;           // the terminal's last row holds the size notice
  bool operator==(const Viewport&) const = default;
};

// The viewport of a screen of `screenCols` x `screenRows` on a terminal of
// `termCols` x `termRows` (see the rule above). `previous` is the last one
// chosen (none at first); `cursor` the caret, when it is visible.
Viewport ChooseViewport(int screenCols, int screenRows, int termCols, int termRows,
                        const ViewNeeds& needs, const CursorState& cursor,
                        const std::optional<Viewport>& previous);

}  // namespace quorvex
