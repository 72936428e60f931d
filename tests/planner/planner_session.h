// A headless session of the payoff planner: a toolkit on an 80 x 25 screen,
// the common dialog, a stand-in main form (the planner shows it again on
// Exit), help registered on the test help file, and the Planner. The test
// opens it on an account's texts, queues keys on `backend`, then run()s.
//
// Screen cells: PayPlan's client area starts at row 2, column 1; the summary
// is rows 8 to 11, the list's items start at row 14.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "book/account_texts.h"
#include "common/trim_blanks.h"
#include "help/help_hooks.h"
#include "plan/worked_example.h"
#include "planner/planner.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/screen/input_event.h"
#include "support/control_name.h"
#include "support/help_file.h"
#include "support/test_files.h"

namespace quorvex::testing {

struct PlannerSession {
  PlannerSession()
      : backend(clock, 80, 25),
        tk(backend, clock),
        dialogs(tk),
        main(tk, "Vemo"),
        help(tk),
        planner(tk, dialogs, help, main) {
    main.border = ui::Border::kNone;
    main.controlBox = false;
    main.width = 80;
    main.height = 25;
    mainField = &main.add<ui::TextBox>("StartBalance", 1, 1, 1, 11);
    dir = FreshDir("planner");
    WriteHelpFile(dir);
    help.engine.locations.currentDir = dir;
    bool ok = false;
    HelpRegister(help, kHelpFileName, ok);
    EXPECT_TRUE(ok);
    main.show();
  }

  // The main form's menu item, as the user chooses it.
  void open(const AccountTexts& account = WorkedExampleTexts()) {
    backend.call([this, account] { OpenPlanner(planner, account); });
  }
  HeadlessBackend& alt(char letter) { return backend.key(letter, shift::kAlt); }
  void run() { tk.run(); }

  // What the summary shows, its lines joined with a blank.
  std::string summary() const {
    std::string text;
    for (int row = 8; row < 12; ++row) {
      std::string line = backend.regionText({1, row, 78, 1});
      line.erase(line.find_last_not_of(' ') + 1);
      if (line.empty()) continue;
      if (!text.empty()) text += ' ';
      text += line;
    }
    return text;
  }
  // The list's rows on the screen, without trailing blanks.
  std::vector<std::string> rowsShown() const {
    std::vector<std::string> rows;
    for (int row = 14; row < 23; ++row) {
      std::string line = backend.regionText({2, row, 75, 1});
      line.erase(line.find_last_not_of(' ') + 1);
      rows.push_back(line);
    }
    return rows;
  }
  std::string focusName() const {
    const ui::Control* f = tk.activeControl();
    return f == nullptr ? "(none)" : ControlName(*f);
  }
  std::string shown(const ui::TextBox& box) const {
    return TrimBlanks(backend.regionText(box.screenRect()));
  }

  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  Dialogs dialogs;
  ui::Form main;
  HelpViewer help;
  ui::TextBox* mainField = nullptr;
  Planner planner;
  std::filesystem::path dir;
};

}  // namespace quorvex::testing
