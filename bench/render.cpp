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
// - FloorWriteFrame, FloorWriteKey: the floor: the bytes of one full frame,
//   and of one typed character, precomputed, written with one write() each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "counted_terminal.h"
#include "platform/forms/toolkit.h"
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

void FloorWriteFrame(benchmark::State& state) {
  CountedTerminal t;
  t.backend().present(BusyScreen(1), {}, {});
  t.take();
  t.backend().present(BusyScreen(0), {true, 10, 3}, {});
  const std::string bytes = t.takeBytes();
  long long written = 0;
  for (auto _ : state) {
    if (write(t.outFd(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
    t.sometimes(state, written);
  }
  state.counters["bytes_per_frame"] = benchmark::Counter(static_cast<double>(bytes.size()));
}
BENCHMARK(FloorWriteFrame);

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

void FloorWriteKey(benchmark::State& state) {
  FormBench b;
  b.type("x");
  const std::string bytes = b.t.takeBytes();
  long long written = 0;
  for (auto _ : state) {
    if (write(b.t.outFd(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
    b.t.sometimes(state, written);
  }
  state.counters["bytes_per_key"] = benchmark::Counter(static_cast<double>(bytes.size()));
}
BENCHMARK(FloorWriteKey);

}  // namespace

BENCHMARK_MAIN();
