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
// Both floors draw exactly the cells the toolkit's frames hold (captured on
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
#include "book/account_database.h"
#include "book/account_record.h"
#include "common/cp437.h"
#include "counted_terminal.h"
#include "help/help_hooks.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/terminal/cell_style.h"

#include <curses.h>

namespace quorvex {
namespace {

namespace fs = std::filesystem;
using bench::CountedTerminal;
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

// Plain ncurses on a terminal of the same kind, with the cells of a frame
// turned into ncurses' own once, as a program that knows its screen would.
class PlainCurses {
 public:
  PlainCurses() {
    if (std::setlocale(LC_CTYPE, "") == nullptr ||
        std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
      if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
    }
    out_ = fdopen(dup(files.outFd()), "w");
    in_ = fdopen(dup(files.inReadFd()), "r");
    screen_ = newterm("xterm-256color", out_, in_);
    if (!screen_) std::abort();
    set_term(screen_);
    raw();
    noecho();
    nonl();
    typeahead(-1);
    leaveok(stdscr, FALSE);
    resizeterm(25, 80);
    if (start_color() != OK) std::abort();
    use_default_colors();
  }
  ~PlainCurses() {
    set_term(screen_);
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
  }
  cchar_t cell(const Cell& c) {
    const CellStyle s = StyleOf(c.fg, c.bg, ColorMode::kColor16, c.accessKey != 0, true);
    attr_t attrs = A_NORMAL;
    if (s.bold) attrs |= A_BOLD;
    if (s.reverse) attrs |= A_REVERSE;
    if (s.dim) attrs |= A_DIM;
    if (s.underline) attrs |= A_UNDERLINE;
    short& pair = pairs_[s.fg + 1][s.bg + 1];
    if (pair == 0) {
      pair = next_++;
      init_pair(pair, static_cast<short>(s.fg), static_cast<short>(s.bg));
    }
    const auto g = static_cast<wchar_t>(Cp437ToUnicode(c.ch));
    const wchar_t text[2] = {s.blank ? L' ' : (wcwidth(g) == 1 ? g : L'?'), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    return cc;
  }
  std::vector<cchar_t> rows(const CellBuffer& b) {
    std::vector<cchar_t> out;
    for (int r = 0; r < b.rows(); ++r)
      for (int c = 0; c < b.cols(); ++c) out.push_back(cell(b.at(c, r)));
    return out;
  }
  // Puts a whole frame (from rows()) and the cursor, and refreshes.
  void frame(const std::vector<cchar_t>& cells, CursorState cursor) {
    for (int r = 0; r < 25; ++r) mvwadd_wchnstr(stdscr, r, 0, &cells[r * 80u], 80);
    place(cursor);
  }
  void place(CursorState cursor) {
    if (cursor.visible)
      wmove(stdscr, cursor.row, cursor.col);
    else
      wmove(stdscr, 24, 79);
    wrefresh(stdscr);
  }
  TerminalFiles files;

 private:
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
  short pairs_[17][17] = {};
  short next_ = 1;
};

// The cells where two frames differ, as ncurses cells of `to`.
struct Change {
  int col, row;
  cchar_t cell;
};
std::vector<Change> Changes(PlainCurses& c, const CellBuffer& from, const CellBuffer& to) {
  std::vector<Change> out;
  for (int r = 0; r < to.rows(); ++r)
    for (int col = 0; col < to.cols(); ++col)
      if (!(from.at(col, r) == to.at(col, r))) out.push_back({col, r, c.cell(to.at(col, r))});
  return out;
}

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
  PlainCurses c;
  const std::vector<cchar_t> before = c.rows(f.before);
  const std::vector<Change> changes[2] = {Changes(c, f.before, f.after),
                                          Changes(c, f.after, f.before)};
  const CursorState cursors[2] = {f.cursorAfter, f.cursorBefore};
  c.frame(before, f.cursorBefore);
  c.files.take();
  long long bytes = 0;
  int i = 1;
  char ch;
  for (auto _ : state) {
    i ^= 1;
    c.files.type(i == 0 ? "x" : "\x7f");
    if (read(c.files.inReadFd(), &ch, 1) != 1) std::abort();
    for (const Change& k : changes[i]) mvwadd_wch(stdscr, k.row, k.col, &k.cell);
    c.place(cursors[i]);
    c.files.sometimes(state, bytes);
  }
  bytes += c.files.take();
  state.counters["bytes_per_key"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
  state.counters["cells"] = benchmark::Counter(static_cast<double>(changes[0].size()));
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
  PlainCurses c;
  const std::vector<cchar_t> frames[2] = {c.rows(f.before), c.rows(f.moved)};
  const CursorState cursors[2] = {f.cursorBefore, f.cursorMoved};
  c.frame(frames[0], cursors[0]);
  c.files.take();
  long long bytes = 0;
  int i = 0;
  for (auto _ : state) {
    i ^= 1;
    c.frame(frames[i], cursors[i]);
    c.files.sometimes(state, bytes);
  }
  bytes += c.files.take();
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(FloorFullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
