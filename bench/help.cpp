// The help viewer on the help file the program ships (data/QUORVEX.HLP,
// argument 0: what a user meets) and on a large one (argument 1: 2,000
// topics of 50 lines, about 3 MB): registering it (reading the whole index)
// against a floor that only reads the same file line by line with
// std::getline, and showing each topic in turn (load, draw, history)
// against a floor that only reads its lines where the index says. Quote
// them as ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "help/help_viewer.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

namespace quorvex {
namespace {

namespace fs = std::filesystem;

constexpr int kTopics = 2000, kLines = 50;

// A help file registered with a viewer of its own, in the folder `dir`.
struct HelpBench {
  explicit HelpBench(fs::path folder, bool owned)
      : dir(std::move(folder)), owned(owned), backend(clock), tk(backend, clock), h(tk) {
    h.engine.locations.currentDir = dir;
    bool ok = false;
    HelpRegister(h, "QUORVEX.HLP", ok);
    if (!ok) std::abort();
  }
  ~HelpBench() {
    std::error_code ec;
    if (owned) fs::remove_all(dir, ec);
  }
  fs::path dir;
  bool owned;
  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  HelpViewer h;
};

// The shipped file (0) or the large one (1), made when first asked for.
HelpBench& TheBench(std::int64_t which) {
  static std::unique_ptr<HelpBench> benches[2];
  std::unique_ptr<HelpBench>& b = benches[which == 1];
  if (b) return *b;
  if (which == 0) {
    b = std::make_unique<HelpBench>(fs::path(QUORVEX_SHIPPED_HELP).parent_path(), false);
    return *b;
  }
  const fs::path dir =
      fs::temp_directory_path() / ("quorvex-bench-help-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "QUORVEX.HLP", std::ios::binary);
    for (int t = 1; t <= kTopics; ++t) {
      out << ".TOPIC:\r\nTopic " << t << "\r\n";
      for (int l = 1; l <= kLines; ++l)
        out << "Line " << l << " of topic " << t << ", with \x11Topic " << (t % kTopics + 1)
            << "\x10 as its link.\r\n";
    }
  }
  b = std::make_unique<HelpBench>(dir, true);
  return *b;
}

void BM_Register(benchmark::State& state) {
  HelpBench& b = TheBench(state.range(0));
  for (auto _ : state) {
    bool ok = false;
    HelpRegister(b.h, "QUORVEX.HLP", ok);
    if (!ok) state.SkipWithError("not registered");
  }
}
BENCHMARK(BM_Register)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Register_Floor(benchmark::State& state) {
  HelpBench& b = TheBench(state.range(0));
  for (auto _ : state) {
    std::ifstream in(b.dir / "QUORVEX.HLP", std::ios::binary);
    std::size_t lines = 0;
    for (std::string l; std::getline(in, l);) ++lines;
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_Register_Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The index's entries in turn (entry 0 is what precedes the first topic).
std::size_t NextTopic(HelpBench& b, std::size_t& t) {
  return 1 + t++ % (b.h.engine.TopicIndex.size() - 1);
}

void BM_ShowTopic(benchmark::State& state) {
  HelpBench& b = TheBench(state.range(0));
  std::size_t t = 0;
  for (auto _ : state) HelpShowTopic(b.h, b.h.engine.TopicIndex[NextTopic(b, t)].name);
}
BENCHMARK(BM_ShowTopic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ShowTopic_Floor(benchmark::State& state) {
  HelpBench& b = TheBench(state.range(0));
  std::size_t t = 0;
  for (auto _ : state) {
    std::ifstream& in = *b.h.engine.HelpFileNumber;
    const TopicEntry& topic = b.h.engine.TopicIndex[NextTopic(b, t)];
    in.clear();
    in.seekg(topic.start);
    std::string l;
    for (int i = 0; i < topic.lines; ++i) std::getline(in, l);
    benchmark::DoNotOptimize(l);
  }
}
BENCHMARK(BM_ShowTopic_Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
