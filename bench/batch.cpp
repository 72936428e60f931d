// The command-line reports on a book of 100,000 accounts, against floors
// measured in the same run:
//   BM_ReadAll_Floor     every account read in creditor order, nothing made
//   BM_WriteBytes_Floor  as many bytes as the statements, written to a file
// BM_Statements and BM_Csv are the whole commands (--statement / --csv with
// --output), book opened read-only; quote them as ratios to the floors
// (statements per second from items_per_second, seconds for the CSV).
// BM_Backup, the copy before a run's first change, has BM_CopyFile_Floor.
//
// The book is generated once per run into a temporary folder and removed at
// the end. QUORVEX_BENCH_ACCOUNTS sets its size (default 100,000).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "book/account_database.h"
#include "book/account_record.h"
#include "common/day_number.h"
#include "platform/store/record_store.h"
#include "random_book.h"

namespace quorvex {
namespace {

using store::RecordStore;

int AccountsWanted() {
  const char* v = std::getenv("QUORVEX_BENCH_ACCOUNTS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 100000;
}

struct Book {
  std::filesystem::path dir;
  int accounts = 0;
  std::uintmax_t statementBytes = 0;  // measured by the first statements run

  explicit Book(int n) : accounts(n) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvex-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    std::mt19937 gen(20240601);
    const auto start = std::chrono::steady_clock::now();
    RecordStore::Create(
        dir / kAccountFileName, kAccountTableName, AccountStoreColumns(), [&](RecordStore& s) {
          s.createIndex(kCusNameIndex, true, {"CusName", "State", "City"});
          s.createIndex(kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"});
          for (int i = 0; i < n; ++i) s.insert(RandomAccount(gen).bytes());
        });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "generated %d accounts in %.1f s (%.1f MB)\n", n, took.count(),
                 static_cast<double>(std::filesystem::file_size(dir / kAccountFileName)) / 1e6);
  }
  ~Book() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Runs one command as main() does; aborts on failure.
  void run(const std::vector<std::string>& args) const {
    std::ostringstream out, err;
    batch::BatchContext context;
    context.directory = dir;
    context.today = DateSerial(1994, 1, 5);
    context.out = &out;
    context.err = &err;
    const int status = batch::RunCommand(batch::ParseCommandLine(args), context).value_or(-1);
    if (status != 0) {
      std::fprintf(stderr, "%s: status %d: %s\n", args[0].c_str(), status, err.str().c_str());
      std::abort();
    }
  }
};

Book& TheBook() {
  static Book book(AccountsWanted());
  return book;
}

void BM_Statements(benchmark::State& state) {
  Book& b = TheBook();
  const std::string out = (b.dir / "statements.txt").string();
  for (auto _ : state) b.run({"--statement", "--output", out});
  b.statementBytes = std::filesystem::file_size(out);
  state.SetItemsProcessed(state.iterations() * b.accounts);
  state.counters["MB"] = static_cast<double>(b.statementBytes) / 1e6;
}
BENCHMARK(BM_Statements)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Csv(benchmark::State& state) {
  Book& b = TheBook();
  const std::string out = (b.dir / "book.csv").string();
  for (auto _ : state) b.run({"--csv", "--output", out});
  state.SetItemsProcessed(state.iterations() * b.accounts);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadAll_Floor(benchmark::State& state) {
  Book& b = TheBook();
  for (auto _ : state) {
    auto table = OpenAccountDatabaseReadOnly(b.dir);
    AccountRecord r;
    for (table->moveFirst(); !table->endOfTable(); table->moveNext()) table->retrieve(r.bytes());
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * b.accounts);
}
BENCHMARK(BM_ReadAll_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteBytes_Floor(benchmark::State& state) {
  Book& b = TheBook();
  // The size of the statements (about 1.8 KB an account when not yet measured).
  const std::uintmax_t total =
      b.statementBytes ? b.statementBytes : static_cast<std::uintmax_t>(b.accounts) * 1800;
  const std::string chunk(1 << 16, 'x');
  const std::string out = (b.dir / "bytes.txt").string();
  for (auto _ : state) {
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    for (std::uintmax_t done = 0; done < total; done += chunk.size())
      if (::write(fd, chunk.data(), chunk.size()) < 0) std::abort();
    ::fsync(fd);
    ::close(fd);
  }
  state.counters["MB"] = static_cast<double>(total) / 1e6;
}
BENCHMARK(BM_WriteBytes_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The pause of a run's first change: the book copied with the online backup
// (what BookBackupHook does), against copying the file's bytes.
void BM_Backup(benchmark::State& state) {
  Book& b = TheBook();
  auto table = OpenAccountDatabaseReadOnly(b.dir);
  int n = 0;
  for (auto _ : state) {
    const auto target = b.dir / ("copy" + std::to_string(n++) + ".bak");
    table->backupTo(target);
    state.PauseTiming();
    std::filesystem::remove(target);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyFile_Floor(benchmark::State& state) {
  Book& b = TheBook();
  for (auto _ : state) {
    const auto target = b.dir / "copy.raw";
    std::filesystem::copy_file(b.dir / kAccountFileName, target);
    int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
    state.PauseTiming();
    std::filesystem::remove(target);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyFile_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
