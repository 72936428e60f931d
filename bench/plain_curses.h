// The floor of the drawing benchmarks: plain ncurses on a terminal of the
// same kind as the program's (counted_terminal.h), putting the cells of the
// toolkit's own frames, turned into ncurses' cells once, as a program that
// knows its screen would.
#pragma once

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <benchmark/benchmark.h>
#include <vector>

#include "common/cp437.h"
#include "counted_terminal.h"
#include "platform/screen/cell_buffer.h"
#include "platform/screen/viewport.h"
#include "platform/terminal/cell_style.h"

#include <curses.h>

namespace quorvex::bench {

// Plain ncurses on the counted terminal's files.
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
inline std::vector<Change> Changes(PlainCurses& c, const CellBuffer& from, const CellBuffer& to) {
  std::vector<Change> out;
  for (int r = 0; r < to.rows(); ++r)
    for (int col = 0; col < to.cols(); ++col)
      if (!(from.at(col, r) == to.at(col, r))) out.push_back({col, r, c.cell(to.at(col, r))});
  return out;
}

// The floor of a full redraw: frames `a` and `b` (with their cursors) put
// in turn, row by row, and refreshed.
inline void FloorOfFrames(benchmark::State& state, const CellBuffer& a, CursorState cursorA,
                          const CellBuffer& b, CursorState cursorB) {
  PlainCurses c;
  const std::vector<cchar_t> frames[2] = {c.rows(a), c.rows(b)};
  const CursorState cursors[2] = {cursorA, cursorB};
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

// The floor of typing: "x" and a rub-out in turn, each byte read from the
// terminal and the cells it changes between `before` and `after` put, with
// the cursor, and refreshed.
inline void FloorOfKeys(benchmark::State& state, const CellBuffer& before, CursorState cursorBefore,
                        const CellBuffer& after, CursorState cursorAfter) {
  PlainCurses c;
  const std::vector<Change> changes[2] = {Changes(c, before, after), Changes(c, after, before)};
  const CursorState cursors[2] = {cursorAfter, cursorBefore};
  c.frame(c.rows(before), cursorBefore);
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

}  // namespace quorvex::bench
