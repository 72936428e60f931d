// A headless session of the monthly collection calculator: a toolkit on an
// 80 x 25 (or 43, 50) screen, the common dialog, a stand-in main form with
// one field (the calculator shows it again on Exit and after printing), and
// the Collection. The test queues keys on `backend`, then run()s.
//
// Screen cells: LoanInpt's client area starts at row 2, column 6; LoanTabl's
// at row 14 (on 25 rows), column 2.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "collection/collection.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/screen/input_event.h"
#include "support/control_name.h"

namespace quorvex::testing {

struct CalculatorSession {
  explicit CalculatorSession(int rows = 25, bool color = true)
      : backend(clock, 80, rows, color),
        tk(backend, clock),
        dialogs(tk),
        main(tk, "Vemo"),
        help(tk),
        c(tk, dialogs, help, main) {
    main.border = ui::Border::kNone;
    main.controlBox = false;
    main.width = 80;
    main.height = rows;
    mainField = &main.add<ui::TextBox>("StartBalance", 1, 1, 1, 11);
    // What the start-up does: the screen mode, bright backgrounds on a
    // colour display, the table's place and colours.
    if (rows != 25) tk.setScreenRows(rows);
    if (color) tk.setColorSetting(15, 1);
    FitLoanTablToScreen(c, rows, color);
    main.show();
  }

  // The main form's menu item, as the user chooses it.
  void open(std::string_view startBalance = "", std::string_view interestRate = "") {
    backend.call([this, b = std::string(startBalance), r = std::string(interestRate)] {
      OpenLoanInpt(c, b, r);
    });
  }
  // Types the three fields from an opened calculator (focus in InPrinc):
  // each field's text is replaced, Tab moves on; ends back in InPrinc.
  HeadlessBackend& enter(std::string_view principal, std::string_view rate, std::string_view term) {
    return backend.type(principal).key(key::kTab).type(rate).key(key::kTab).type(term).key(
        key::kTab);
  }
  // Alt+C: Calculate.
  HeadlessBackend& calculate() { return backend.key('C', shift::kAlt); }
  void run() { tk.run(); }

  // The six lines of LoanTabl's client area that hold the table (its top
  // row follows the screen mode), without trailing blanks.
  std::vector<std::string> tableOnScreen() const {
    const ui::Form& f = c.loanTabl.form;
    std::vector<std::string> rows;
    for (int r = 0; r < 7; ++r) {
      std::string line = backend.regionText({f.left + 1, f.top + 1 + r, 76, 1});
      line.erase(line.find_last_not_of(' ') + 1);
      rows.push_back(line);
    }
    return rows;
  }
  std::string focusName() const {
    const ui::Control* f = tk.activeControl();
    return f == nullptr ? "(none)" : ControlName(*f);
  }

  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  Dialogs dialogs;
  ui::Form main;
  HelpViewer help;
  ui::TextBox* mainField = nullptr;
  Collection c;
};

}  // namespace quorvex::testing
