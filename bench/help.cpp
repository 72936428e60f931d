// The help viewer on a large help file (2,000 topics of 50 lines, about 3 MB):
// registering it (reading the whole index) against a floor that only reads
// the same file line by line with std::getline, and showing a topic (load,
// draw, history) against a floor that only reads its lines. Quote them as
// ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "help/help_viewer.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

namespace quorvex {
namespace {

namespace fs = std::filesystem;

constexpr int kTopics = 2000, kLines = 50;

struct HelpBench {
  HelpBench() : backend(clock), tk(backend, clock), h(tk) {
    dir = fs::temp_directory_path() / ("quorvex-bench-help-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream out(dir / "QUORVEX.HLP", std::ios::binary);
    for (int t = 1; t <= kTopics; ++t) {
      out << ".TOPIC:\r\nTopic " << t << "\r\n";
      for (int l = 1; l <= kLines; ++l)
        out << "Line " << l << " of topic " << t << ", with \x11Topic " << (t % kTopics + 1)
            << "\x10 as its link.\r\n";
    }
    h.engine.locations.currentDir = dir;
  }
  ~HelpBench() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  HelpViewer h;
  fs::path dir;
};

HelpBench& TheBench() {
  static HelpBench b;
  return b;
}

void BM_Register(benchmark::State& state) {
  HelpBench& b = TheBench();
  for (auto _ : state) {
    bool ok = false;
    HelpRegister(b.h, "QUORVEX.HLP", ok);
    if (!ok) state.SkipWithError("not registered");
  }
}
BENCHMARK(BM_Register)->Unit(benchmark::kMillisecond);

void BM_Register_Floor(benchmark::State& state) {
  HelpBench& b = TheBench();
  for (auto _ : state) {
    std::ifstream in(b.dir / "QUORVEX.HLP", std::ios::binary);
    std::size_t lines = 0;
    for (std::string l; std::getline(in, l);) ++lines;
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_Register_Floor)->Unit(benchmark::kMillisecond);

void BM_ShowTopic(benchmark::State& state) {
  HelpBench& b = TheBench();
  bool ok = false;
  HelpRegister(b.h, "QUORVEX.HLP", ok);
  int t = 0;
  for (auto _ : state) HelpShowTopic(b.h, "Topic " + std::to_string(t++ % kTopics + 1));
}
BENCHMARK(BM_ShowTopic)->Unit(benchmark::kMicrosecond);

void BM_ShowTopic_Floor(benchmark::State& state) {
  HelpBench& b = TheBench();
  bool ok = false;
  HelpRegister(b.h, "QUORVEX.HLP", ok);
  int t = 0;
  for (auto _ : state) {
    const int entry = t++ % kTopics + 1;
    std::ifstream& in = *b.h.engine.HelpFileNumber;
    in.clear();
    in.seekg(b.h.engine.TopicIndex[static_cast<std::size_t>(entry)].start);
    std::string l;
    for (int i = 0; i < kLines; ++i) std::getline(in, l);
    benchmark::DoNotOptimize(l);
  }
}
BENCHMARK(BM_ShowTopic_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
