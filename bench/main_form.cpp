// What a key stroke and a full redraw cost on the real main form, against
// plain ncurses doing the least work that puts the same bytes on the terminal.
//
// The Program runs on the terminal backend (xterm-256color, 80 x 25, output
// to an in-memory file: counted_terminal.h) over a book of one account, with
// a clock that stands still, so no timer fires while it is timed.
//
// - MainFormTypeCharacter: "x" typed at the end of the creditor's name, and
//   rubbed out again, key after key in the program's own loop: each byte
//   read from the terminal, decoded, dispatched to the form's real handlers,
//   the screen brought up to date and presented (a turn of Toolkit::run).
// - FloorTypeCharacter: plain ncurses makes the same changes: reads each
//   byte, puts the cells that changed (precomputed) and the cursor, refreshes.
// - MainFormIdleTurn: doEvents with nothing to do: it still looks at every
//   control, since code run before it may have changed any.
// - FloorIdleTurn: a program that knows nothing changed only looks for
//   input (poll).
// - MainFormFullRedraw: the main form moves by a column and back, so the
//   toolkit draws all of it and presents it, nearly every cell changed.
// - FloorFullFrame: plain ncurses puts the same two frames in turn,
//   precomputed, row by row, and refreshes.
// - FirstScreen/N: the program started on a book, from the terminal's set-up
//   to the main form shown with the About box closed, on a book of one
//   account (1) and of QUORVEX_BENCH_ACCOUNTS accounts (0; default 1,000,000,
//   kept between runs as bench_book.h says): the second quoted against the
//   first, since the open of a book Quorvex wrote last must not grow with it.
// - FloorFirstScreen: plain ncurses set up on a terminal of the same kind,
//   the main form's cells drawn and refreshed, and put away again.
// The floors draw exactly the cells the toolkit's frames hold (captured on
// the headless backend from a twin of the same program, and checked against
// what the terminal shows); quote each benchmark as a ratio to its floor.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <langinfo.h>
#include <poll.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "accountbook/program.h"
#include "accountbook/vemo.h"
#include "bench_book.h"
#include "book/account_database.h"
#include "book/account_record.h"
#include "common/cp437.h"
#include "counted_terminal.h"
#include "help/help_hooks.h"
#include "plain_curses.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/terminal/cell_style.h"

#include <curses.h>

namespace quorvex {
namespace {

namespace fs = std::filesystem;
using bench::Change;
using bench::Changes;
using bench::CountedTerminal;
using bench::PlainCurses;
using bench::TerminalFiles;

constexpr std::string_view kName = "Abbott Lumber";

// A folder with a book of one account and a help file, removed at the end.
struct BookFolder {
  fs::path dir;
  BookFolder() {
    std::string pattern = (fs::temp_directory_path() / "quorvex-bench-form-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    AccountBook book;
    OpenAccountDatabase(book, dir);
    AccountRecord r;
    r.set(AccountColumn::CusName, std::string(kName));
    r.set(AccountColumn::Addr, "12 Main Street");
    r.set(AccountColumn::City, "Columbus");
    r.set(AccountColumn::State, "OH");
    r.set(AccountColumn::StartBalance, "  10000.00");
    r.set(AccountColumn::InterestRate, "   8.50");
    r.set(AccountColumn::StartDate, "01-12-1993");
    for (int i = 0; i < 5; ++i) {
      r.setSlot(AccountColumn::Payment, i, "   250.00");
      r.setSlot(AccountColumn::Date, i, "0" + std::to_string(i + 1) + "-12-1994");
    }
    // The new book's one empty account becomes this one.
    book.table->moveFirst();
    book.table->update(r.bytes());
    std::ofstream(dir / kHelpFileName, std::ios::binary) << ".TOPIC:\r\nContents\r\nHelp\r\n";
  }
  ~BookFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

BookFolder& Folder() {
  static BookFolder f;
  return f;
}

// The main form as the user meets it: the About box closed with Enter, the
// caret at the end of the creditor's name.
void StartMainForm(Program& p, const std::function<void()>& closeAbout) {
  closeAbout();
  p.vemo.form.show();
  p.vemo.CusName->setFocus();
  p.vemo.CusName->setSelStart(static_cast<int>(kName.size()));
}

// The frames the toolkit shows, before and after "x" is typed, and with the
// form a column to the right, taken from a headless twin of the program on
// the same book.
struct Frames {
  CellBuffer before{80, 25}, after{80, 25}, moved{80, 25};
  CursorState cursorBefore, cursorAfter, cursorMoved;
};

const Frames& TheFrames() {
  static const Frames frames = [] {
    Frames f;
    ManualClock clock;
    HeadlessBackend script(clock, 80, 25);
    ui::Toolkit tk(script, clock);
    Program p(tk, "", Folder().dir);
    StartMainForm(p, [&] { script.key(key::kEnter); });
    tk.refresh();
    f.before = script.screen();
    f.cursorBefore = script.cursor();
    script.type("x");
    tk.run();
    f.after = script.screen();
    f.cursorAfter = script.cursor();
    if (f.before == f.after) std::abort();  // the key did not arrive
    p.vemo.form.left = 1;
    tk.refresh();
    f.moved = script.screen();
    f.cursorMoved = script.cursor();
    return f;
  }();
  return frames;
}

// The program on the terminal backend (after its twin let go of the book).
struct TerminalProgram {
  TerminalProgram() : f(TheFrames()), tk(t.backend(), clock) {
    program = std::make_unique<Program>(tk, "", Folder().dir);
    StartMainForm(*program, [&] { t.type("\r"); });
    tk.doEvents();
    // The floors must draw what the terminal shows.
    for (int r = 0; r < 25; ++r) {
      std::string want;
      for (int c = 0; c < 80; ++c) AppendUtf8(want, Cp437ToUnicode(f.before.at(c, r).ch));
      if (t.backend().shownRow(r) != want) {
        std::fprintf(stderr, "row %d differs from the captured frame:\n%s\n%s\n", r,
                     t.backend().shownRow(r).c_str(), want.c_str());
        std::abort();
      }
    }
    t.take();
  }
  ~TerminalProgram() { program.reset(); }
  const Frames& f;
  CountedTerminal t;
  ManualClock clock;
  ui::Toolkit tk;
  std::unique_ptr<Program> program;
};

// The program's own loop (Toolkit::run) types "x" and rubs it out in turn,
// each key sent from the name's KeyUp, after the form's own handler: an
// iteration is one turn of the loop for one key, as the program takes keys
// while a user types.
void MainFormTypeCharacter(benchmark::State& state) {
  TerminalProgram p;
  ui::TextBox& name = *p.program->vemo.CusName;
  const ui::KeyHandler formsKeyUp = name.onKeyUp;
  bool typed = false;  // the last key sent was "x"
  long long bytes = 0;
  name.onKeyUp = [&](int& code, int shift) {
    if (formsKeyUp) formsKeyUp(code, shift);
    if (!state.KeepRunning()) return p.tk.quit();
    p.t.sometimes(state, bytes);
    typed = !typed;
    p.t.type(typed ? "x" : "\x7f");
  };
  typed = true;
  p.t.type("x");
  p.tk.run();
  bytes += p.t.take();
  if (name.text().substr(0, kName.size()) != kName) std::abort();  // the keys did not arrive
  state.counters["bytes_per_key"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(MainFormTypeCharacter)->Unit(benchmark::kMicrosecond);

// The same keys in turn: each read, its cells put and refreshed.
void FloorTypeCharacter(benchmark::State& state) {
  const Frames& f = TheFrames();
  bench::FloorOfKeys(state, f.before, f.cursorBefore, f.after, f.cursorAfter);
}
BENCHMARK(FloorTypeCharacter)->Unit(benchmark::kMicrosecond);

void MainFormIdleTurn(benchmark::State& state) {
  TerminalProgram p;
  for (auto _ : state) p.tk.doEvents();
  if (p.t.take() != 0) std::abort();  // an idle turn sends nothing
}
BENCHMARK(MainFormIdleTurn)->Unit(benchmark::kMicrosecond);

void FloorIdleTurn(benchmark::State& state) {
  TerminalFiles files;
  pollfd in{files.inReadFd(), POLLIN, 0};
  for (auto _ : state) benchmark::DoNotOptimize(poll(&in, 1, 0));
}
BENCHMARK(FloorIdleTurn)->Unit(benchmark::kMicrosecond);

void MainFormFullRedraw(benchmark::State& state) {
  TerminalProgram p;
  ui::Form& form = p.program->vemo.form;
  long long bytes = 0;
  for (auto _ : state) {
    form.left ^= 1;
    p.tk.refresh();
    p.t.sometimes(state, bytes);
  }
  bytes += p.t.take();
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(MainFormFullRedraw)->Unit(benchmark::kMicrosecond);

void FloorFullFrame(benchmark::State& state) {
  const Frames& f = TheFrames();
  bench::FloorOfFrames(state, f.before, f.cursorBefore, f.moved, f.cursorMoved);
}
BENCHMARK(FloorFullFrame)->Unit(benchmark::kMicrosecond);

// A folder holding a copy of the big book and the help file.
const fs::path& BigFolder() {
  static bench::BenchBook book(bench::AccountsWanted(1000000));
  static const fs::path dir = [] {
    const fs::path& d = book.Writable();
    std::ofstream(d / kHelpFileName, std::ios::binary) << ".TOPIC:\r\nContents\r\nHelp\r\n";
    return d;
  }();
  return dir;
}

void FirstScreen(benchmark::State& state) {
  const fs::path dir = state.range(0) == 1 ? Folder().dir : BigFolder();
  for (auto _ : state) {
    CountedTerminal t;
    ManualClock clock;
    ui::Toolkit tk(t.backend(), clock);
    Program program(tk, "", dir);
    // The About box closes at the key already typed; then the form is drawn.
    StartMainForm(program, [&] { t.type("\r"); });
    tk.doEvents();
    if (t.take() == 0) std::abort();  // nothing was shown
  }
}
BENCHMARK(FirstScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void FloorFirstScreen(benchmark::State& state) {
  const Frames& f = TheFrames();
  for (auto _ : state) {
    PlainCurses c;
    c.frame(c.rows(f.before), f.cursorBefore);
    if (c.files.take() == 0) std::abort();
  }
}
BENCHMARK(FloorFirstScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
