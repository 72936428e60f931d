// Moving through a book of 100,000 accounts on the main form, the way a user
// does: CmdNext, CmdPrev and CmdFind clicked on Vemo in a headless toolkit,
// on the real store file. Each form benchmark has a floor twin that does only
// the store's part of the same step (the move or seek and the read of the
// record into the buffer); quote them as ratios. Find also has the prompt
// alone as a second floor, answered with the same typed keys.
//
// The book is generated once per run (the store's one-transaction build) into
// a temporary folder and removed at the end. QUORVEX_BENCH_ACCOUNTS sets its
// size (default 100,000).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "accountbook/program.h"
#include "accountbook/vemo.h"
#include "book/account_database.h"
#include "book/account_record.h"
#include "help/help_hooks.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/screen/input_event.h"
#include "platform/store/record_store.h"

namespace quorvex {
namespace {

using store::RecordStore;

std::string RandomName(std::mt19937& gen) {
  std::uniform_int_distribution<int> len(4, 12), letter(0, 25);
  std::string w(static_cast<std::size_t>(len(gen)), 'a');
  for (char& c : w) c = static_cast<char>('a' + letter(gen));
  w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w + " & Sons";
}

// An account as a user keeps it: terms, a few dated receipts, totals.
AccountRecord RandomAccount(std::mt19937& gen) {
  std::uniform_int_distribution<int> receipts(0, 11);
  AccountRecord r;
  r.set(AccountColumn::CusName, RandomName(gen));
  r.set(AccountColumn::Addr, "12 Main Street");
  r.set(AccountColumn::City, "Columbus");
  r.set(AccountColumn::State, "OH");
  r.set(AccountColumn::Zip, "43215");
  r.set(AccountColumn::StartBalance, "  10000.00");
  r.set(AccountColumn::InterestRate, "   8.50");
  r.set(AccountColumn::StartDate, "01-12-1993");
  const int n = receipts(gen);
  for (int i = 0; i < n; ++i) {
    // Monthly receipts of 1994, one on the 12th of each month.
    const std::string month = (i < 9 ? "0" : "") + std::to_string(i + 1);
    r.setSlot(AccountColumn::Payment, i, "   250.00");
    r.setSlot(AccountColumn::Date, i, month + "-12-1994");
    r.setSlot(AccountColumn::CkNum, i, "Check " + std::to_string(1000 + i));
  }
  r.set(AccountColumn::CurrentBal, "Balance $8,000.00");
  r.set(AccountColumn::Interest, "Interest $500.00");
  r.set(AccountColumn::Principal, "Principal $2,000.00");
  r.set(AccountColumn::DebtorName, RandomName(gen));
  r.set(AccountColumn::DebtorCity, "Dayton");
  r.set(AccountColumn::DebtorState, "OH");
  r.set(AccountColumn::DebtorNotes, "Pays on the first of the month.");
  return r;
}

int AccountsWanted() {
  const char* v = std::getenv("QUORVEX_BENCH_ACCOUNTS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 100000;
}

// The book, the program running on it, and a second handle for the floor.
struct Bench {
  std::filesystem::path dir;
  std::vector<std::string> findNames;  // beginnings of names in the book
  int accounts = 0;

  ManualClock clock;
  HeadlessBackend backend{clock};
  ui::Toolkit tk{backend, clock};
  std::unique_ptr<Program> program;
  std::unique_ptr<RecordStore> floor;
  AccountRecord floorBuffer;

  Bench() : accounts(AccountsWanted()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvex-bench-nav-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    std::mt19937 gen(19930112);
    std::uniform_int_distribution<int> pick(0, 63);
    RecordStore::Create(
        dir / kAccountFileName, kAccountTableName, AccountStoreColumns(), [&](RecordStore& s) {
          s.createIndex(kCusNameIndex, true, {"CusName", "State", "City"});
          s.createIndex(kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"});
          for (int i = 0; i < accounts; ++i) {
            AccountRecord r = RandomAccount(gen);
            s.insert(r.bytes());
            if (pick(gen) == 0) findNames.push_back(r.get(AccountColumn::CusName).substr(0, 5));
          }
        });
    // Start-up as the user sees it: the About box, closed with Enter.
    std::ofstream(dir / kHelpFileName, std::ios::binary) << ".TOPIC:\r\nContents\r\nHelp\r\n";
    program = std::make_unique<Program>(tk, "", dir);
    backend.key(key::kEnter);
    program->vemo.form.show();
    floor = std::make_unique<RecordStore>(dir / kAccountFileName, kAccountTableName,
                                          AccountStoreColumns());
    floor->setCurrentIndex(kCusNameIndex);
  }
  ~Bench() {
    floor.reset();
    program.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Vemo& vemo() { return program->vemo; }
  void menu(ui::MenuItem* Vemo::*item) { (vemo().*item)->onClick(); }
};

Bench& TheBench() {
  static Bench b;
  return b;
}

// Steps taken before the walk starts over, well short of either end of the
// book, so that no end-of-book message is timed.
int Stride(const Bench& b) { return b.accounts - 2; }

void BM_Next_Form(benchmark::State& state) {
  Bench& b = TheBench();
  b.menu(&Vemo::MnuFirstRecord);
  int n = 0;
  for (auto _ : state) {
    b.vemo().CmdNext->click();
    if (++n == Stride(b)) {
      state.PauseTiming();
      b.menu(&Vemo::MnuFirstRecord);
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_Next_Form)->Unit(benchmark::kMicrosecond);

void BM_Next_Floor(benchmark::State& state) {
  Bench& b = TheBench();
  b.floor->moveFirst();
  int n = 0;
  for (auto _ : state) {
    b.floor->moveNext();
    b.floor->retrieve(b.floorBuffer.bytes());
    if (++n == Stride(b)) {
      b.floor->moveFirst();
      n = 0;
    }
  }
}
BENCHMARK(BM_Next_Floor)->Unit(benchmark::kMicrosecond);

void BM_Previous_Form(benchmark::State& state) {
  Bench& b = TheBench();
  b.menu(&Vemo::MnuLastRecord);
  int n = 0;
  for (auto _ : state) {
    b.vemo().CmdPrev->click();
    if (++n == Stride(b)) {
      state.PauseTiming();
      b.menu(&Vemo::MnuLastRecord);
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_Previous_Form)->Unit(benchmark::kMicrosecond);

void BM_Previous_Floor(benchmark::State& state) {
  Bench& b = TheBench();
  b.floor->moveLast();
  int n = 0;
  for (auto _ : state) {
    b.floor->movePrevious();
    b.floor->retrieve(b.floorBuffer.bytes());
    if (++n == Stride(b)) {
      b.floor->moveLast();
      n = 0;
    }
  }
}
BENCHMARK(BM_Previous_Floor)->Unit(benchmark::kMicrosecond);

// Find: the answer is typed into the prompt and confirmed with Enter.
void BM_Find_Form(benchmark::State& state) {
  Bench& b = TheBench();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& name = b.findNames[i++ % b.findNames.size()];
    b.backend.type(name).key(key::kEnter);
    b.vemo().CmdFind->click();
  }
}
BENCHMARK(BM_Find_Form)->Unit(benchmark::kMicrosecond);

void BM_Find_Floor(benchmark::State& state) {
  Bench& b = TheBench();
  std::size_t i = 0;
  for (auto _ : state) {
    b.floor->seekGreaterOrEqual(b.findNames[i++ % b.findNames.size()]);
    b.floor->retrieve(b.floorBuffer.bytes());
  }
}
BENCHMARK(BM_Find_Floor)->Unit(benchmark::kMicrosecond);

// The prompt alone, answered the same way: what Find costs beyond the store
// and the showing of the account is the toolkit's modal loop over the typed keys.
void BM_FindPrompt_Floor(benchmark::State& state) {
  Bench& b = TheBench();
  std::size_t i = 0;
  for (auto _ : state) {
    b.backend.type(b.findNames[i++ % b.findNames.size()]).key(key::kEnter);
    benchmark::DoNotOptimize(ui::InputBox(b.tk, "Enter the Name to find...", "Names - Find"));
  }
}
BENCHMARK(BM_FindPrompt_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
