// What drawing costs: CPU time and the bytes sent to the terminal.
//
// The terminal is xterm-256color of 80 x 25 whose output goes to an
// in-memory file, so the bytes can be counted (counted_terminal.h).
//
// - PresentFullFrame: every cell changes (two frames in turn).
// - PresentOneCell: one cell changes, as when a character is typed.
// - FormFullRedraw: the toolkit draws a full-screen form of every kind of
//   control and presents it, every cell changed (the form moves by a column).
// - FormTypeCharacter: one character typed into a text box: read from the
//   terminal, decoded, dispatched, the form drawn and presented.
// The floors are plain ncurses on a terminal of the same kind doing the
// least that puts the same cells on the screen (plain_curses.h):
// FloorFullFrame puts the two frames of PresentFullFrame in turn,
// FloorOneCell the one cell and the cursor, FloorFormFullRedraw the form's
// two frames, FloorFormTypeCharacter reads each key and puts the cells it
// changed (the frames captured from the same form on the headless backend).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "counted_terminal.h"
#include "plain_curses.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/screen/cell_buffer.h"

namespace {

using quorvex::CellBuffer;
using quorvex::Painter;
using quorvex::bench::CountedTerminal;

// A busy screen: a shaded desktop, a double box and lines of text.
CellBuffer BusyScreen(int variant) {
  CellBuffer b(80, 25);
  Painter p(b, b.bounds());
  p.fill(b.bounds(), variant ? quorvex::glyph::kMediumShade : quorvex::glyph::kLightShade,
         quorvex::kWhite, variant ? quorvex::kCyan : quorvex::kBlue);
  p.box({4, 2, 72, 21}, quorvex::BoxStyle::kDouble, quorvex::kYellow, quorvex::kBlue);
  for (int r = 3; r < 22; ++r) {
    std::string line = "Account " + std::to_string(r * (variant + 7)) + "  Balance $" +
                       std::to_string(1000 + r * 37 + variant) + ".00";
    line.resize(70, variant ? '.' : ' ');
    p.text(5, r, line, r % 2 ? quorvex::kBlack : quorvex::kBrightWhite,
           r % 2 ? quorvex::kWhite : quorvex::kBlue);
  }
  return b;
}

void PresentFullFrame(benchmark::State& state) {
  CountedTerminal t;
  const CellBuffer frames[2] = {BusyScreen(0), BusyScreen(1)};
  t.backend().present(frames[1], {}, {});
  t.take();
  long long bytes = 0;
  int i = 0;
  for (auto _ : state) {
    t.backend().present(frames[i ^= 1], {true, 10, 3}, {});
    t.sometimes(state, bytes);
  }
  bytes += t.take();
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(PresentFullFrame);

void PresentOneCell(benchmark::State& state) {
  CountedTerminal t;
  CellBuffer frame = BusyScreen(0);
  t.backend().present(frame, {true, 20, 5}, {});
  t.take();
  long long bytes = 0;
  int i = 0;
  for (auto _ : state) {
    frame.at(20, 5).ch = (i ^= 1) ? 'x' : 'y';
    t.backend().present(frame, {true, 21, 5}, {});
    t.sometimes(state, bytes);
  }
  bytes += t.take();
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(PresentOneCell);

void FloorFullFrame(benchmark::State& state) {
  quorvex::bench::FloorOfFrames(state, BusyScreen(1), {}, BusyScreen(0), {true, 10, 3});
}
BENCHMARK(FloorFullFrame);

void FloorOneCell(benchmark::State& state) {
  quorvex::bench::PlainCurses c;
  CellBuffer frame = BusyScreen(0);
  c.frame(c.rows(frame), {true, 20, 5});
  c.files.take();
  cchar_t cells[2];
  for (int k = 0; k < 2; ++k) {
    frame.at(20, 5).ch = k ? 'y' : 'x';
    cells[k] = c.cell(frame.at(20, 5));
  }
  long long bytes = 0;
  int i = 0;
  for (auto _ : state) {
    mvwadd_wch(stdscr, 5, 20, &cells[i ^= 1]);
    c.place({true, 21, 5});
    c.files.sometimes(state, bytes);
  }
  bytes += c.files.take();
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(FloorOneCell);

// A full-screen form with a control of every kind that draws.
struct BusyForm {
  explicit BusyForm(quorvex::ui::Toolkit& tk) : form(tk, "frmBench") {
    using namespace quorvex::ui;
    form.caption = "Accounts";
    form.width = 80;
    form.height = 25;
    form.backColor = quorvex::kWhite;
    MenuTitle file{"MnuFile", "&File", true, true, {}, {}};
    MenuTitle help{"MnuHelp", "&Help", true, true, {}, {}};
    form.menu.titles = {file, help};
    for (int r = 0; r < 6; ++r) {
      form.add<Label>("lbl", r * 2, 1, 1, 12).caption = "Field " + std::to_string(r) + ":";
      form.add<TextBox>("txt", r * 2, 14, 1, 24).setText("Text of field " + std::to_string(r));
    }
    name = &form.add<TextBox>("txtName", 12, 14, 1, 40);
    auto& list = form.add<ListBox>("lst", 14, 1, 7, 30);
    for (int i = 0; i < 20; ++i) list.addItem("Account number " + std::to_string(i));
    auto& frame = form.add<Frame>("fra", 0, 42, 5, 20);
    frame.caption = "Payment";
    for (int i = 0; i < 3; ++i) frame.add<OptionButton>("opt", i, 1, 1, 16).caption = "Choice";
    form.add<CheckBox>("chk", 6, 42, 1, 20).caption = "&Receipt";
    form.add<ComboBox>("cbo", 8, 42, 1, 20).setText("Boston");
    form.add<ScrollBar>("hsc", 10, 42, 1, 30);
    form.add<ScrollBar>("vsc", 0, 70, 8, 1);
    auto& pic = form.add<PictureBox>("pct", 14, 34, 6, 40);
    pic.border = Border::kSingle;
    for (int i = 0; i < 4; ++i) pic.print("Receipt " + std::to_string(i) + "  $100.00");
    auto& ok = form.add<CommandButton>("cmdOK", 20, 40, 1, 10);
    ok.caption = "OK";
    form.defaultButton = &ok;
    form.add<CommandButton>("cmdCancel", 20, 54, 1, 10).caption = "Cancel";
  }
  quorvex::ui::Form form;
  quorvex::ui::TextBox* name = nullptr;
};

// The toolkit on the counted terminal, with the form shown and the name field focused.
struct FormBench {
  FormBench() : tk(t.backend(), clock), busy(tk) {
    busy.form.show();
    busy.name->setFocus();
    tk.refresh();
    t.take();
  }
  // Types `bytes` as the terminal would send them, and lets the toolkit handle them.
  void type(std::string_view bytes) {
    t.type(bytes);
    tk.doEvents();
  }
  CountedTerminal t;
  quorvex::SystemClock clock;
  quorvex::ui::Toolkit tk;
  BusyForm busy;
};

void FormFullRedraw(benchmark::State& state) {
  FormBench b;
  long long bytes = 0;
  int i = 0;
  for (auto _ : state) {
    b.busy.form.left = (i ^= 1);
    b.tk.refresh();
    b.t.sometimes(state, bytes);
  }
  bytes += b.t.take();
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(FormFullRedraw);

void FormTypeCharacter(benchmark::State& state) {
  FormBench b;
  long long bytes = 0;
  for (auto _ : state) {
    b.type("x");
    state.PauseTiming();
    bytes += b.t.take();
    b.type("\x7f");  // and rubbed out again, untimed, so the text stays short
    b.t.take();
    state.ResumeTiming();
  }
  if (b.busy.name->text().size() > 1) std::abort();  // the keys did not arrive
  state.counters["bytes_per_key"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(FormTypeCharacter);

// The busy form's frames, taken from it on the headless backend: as shown,
// a column to the right, and with "x" typed into the name field.
struct FormFrames {
  CellBuffer shown{80, 25}, moved{80, 25}, typed{80, 25};
  quorvex::CursorState cursorShown, cursorMoved, cursorTyped;
};

const FormFrames& TheFormFrames() {
  static const FormFrames frames = [] {
    FormFrames f;
    quorvex::ManualClock clock;
    quorvex::HeadlessBackend script(clock, 80, 25);
    quorvex::ui::Toolkit tk(script, clock);
    BusyForm busy(tk);
    busy.form.show();
    busy.name->setFocus();
    tk.refresh();
    f.shown = script.screen();
    f.cursorShown = script.cursor();
    script.type("x");
    tk.doEvents();
    f.typed = script.screen();
    f.cursorTyped = script.cursor();
    if (f.typed == f.shown) std::abort();  // the key did not arrive
    script.type("\x7f");
    tk.doEvents();
    busy.form.left = 1;
    tk.refresh();
    f.moved = script.screen();
    f.cursorMoved = script.cursor();
    return f;
  }();
  return frames;
}

void FloorFormFullRedraw(benchmark::State& state) {
  const FormFrames& f = TheFormFrames();
  quorvex::bench::FloorOfFrames(state, f.shown, f.cursorShown, f.moved, f.cursorMoved);
}
BENCHMARK(FloorFormFullRedraw);

void FloorFormTypeCharacter(benchmark::State& state) {
  const FormFrames& f = TheFormFrames();
  quorvex::bench::FloorOfKeys(state, f.shown, f.cursorShown, f.typed, f.cursorTyped);
}
BENCHMARK(FloorFormTypeCharacter);

}  // namespace

BENCHMARK_MAIN();
