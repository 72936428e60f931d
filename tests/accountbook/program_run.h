// A headless run of the whole program in a folder of its own, for the tests
// of the main form: the form on an 80-column screen of `rows` rows, a
// command-line tail, the clock at 5 March 2024, 10:00.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "accountbook/program.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "support/help_file.h"
#include "support/test_files.h"

namespace quorvex::testing {

struct ProgramRun {
  explicit ProgramRun(std::string tail = {}, int rows = 25, fs::path folder = {})
      : backend(clock, 80, rows),
        tk(backend, clock),
        dir(folder.empty() ? FreshDir("vemo") : folder) {
    using namespace std::chrono_literals;
    clock.setLocal(std::chrono::local_days{std::chrono::year{2024} / 3 / 5} + 10h);
    WriteHelpFile(dir);
    p = std::make_unique<Program>(tk, std::move(tail), dir);
  }
  int run() { return RunProgram(*p); }
  Vemo& v() { return p->vemo; }
  // The text of `width` cells from a screen cell.
  std::string at(int col, int row, int width) const {
    return backend.regionText({col, row, width, 1});
  }
  bool cursorIn(const ui::Control& c) const {
    const CursorState cur = backend.cursor();
    return cur.visible && c.screenRect().contains(cur.col, cur.row);
  }

  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  fs::path dir;
  std::unique_ptr<Program> p;
};

}  // namespace quorvex::testing
