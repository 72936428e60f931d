// A headless screen with a stand-in for the main form: a form filling the
// screen with the two fields the desk tools care about, the beginning
// balance (where they leave the focus) and a date field (where the focus was
// before). A test scripts events, opens a desk tool and runs the loop.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/forms.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

namespace quorvex::testing {

inline std::string Trimmed(std::string s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

class DeskFixture {
 public:
  explicit DeskFixture(int rows = 25)
      : backend(clock, 80, rows), tk(backend, clock), main(tk, "Main") {
    if (rows != 25) tk.setScreenRows(rows);
    main.border = ui::Border::kNone;
    main.width = 80;
    main.height = rows;
    main.backColor = kCyan;
    StartBalance = &main.add<ui::TextBox>("StartBalance", 1, 16, 1, 11);
    StartDate = &main.add<ui::TextBox>("StartDate", 3, 16, 1, 12);
    StartDate->tabIndex = 1;
    main.show();
    StartDate->setFocus();
  }

  // What the focus callback of the desk tools does in the program.
  void toStartBalance() { StartBalance->setFocus(); }

  // A click in the middle of a control.
  HeadlessBackend& clickOn(const ui::Control& c) {
    const Rect r = c.screenRect();
    return backend.click(r.col + r.width / 2, r.row + r.height / 2);
  }

  // Runs the loop until the script is used up.
  void run() { tk.run(); }

  const ui::Control* focus() const { return tk.activeControl(); }

  // The text of a control's cells on the screen, inside its border when
  // `inner`, blanks at both ends dropped.
  std::string shownText(const ui::Control& c, bool inner = false) const {
    Rect r = c.screenRect();
    if (inner) r = {r.col + 1, r.row + 1, r.width - 2, r.height - 2};
    return Trimmed(backend.regionText(r));
  }

  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  ui::Form main;
  ui::TextBox* StartBalance = nullptr;
  ui::TextBox* StartDate = nullptr;
};

}  // namespace quorvex::testing
