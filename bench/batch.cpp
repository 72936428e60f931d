// The command-line reports on a book of QUORVEX_BENCH_ACCOUNTS accounts
// (default 100,000; bench_book.h keeps books between runs), each against a
// floor measured in the same run. Quote each as the ratio of the two.
//   BM_Statements  --statement --output FILE, every account; items/s are
//                  statements per second
//     floor BM_StatementsFloor: the book read in creditor order with one
//     plain SQLite statement (ScanInCreditorOrder), writing as many bytes
//     as the statements take, in 64 KiB writes, then fsync as --output does
//   BM_Csv         --csv --output FILE
//     floor BM_CsvFloor: the same, with the CSV's bytes
//   BM_Check       --check
//     floor BM_CheckFloor: SQLite's integrity check, then the same read
//   BM_Payoff/N    --payoff of one account of the book, and BM_PayoffNoMatch/N
//                  of a name no account has (the nearest names listed); N is
//                  the big book, 1 a book of one account: the figure at N is
//                  quoted against the one at 1
//     floor BM_OpenSeek_Floor/N: SQLite's own read-only open of the same book,
//     the stored count read and one seek in creditor order
//   BM_Backup      the copy before a run's first change (BookBackupHook's
//                  copy: FirstWrite::copyTo on the program's open handle)
//     floor BM_CopyFile_Floor: the file's bytes copied and fsynced
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "bench_book.h"
#include "book/account_database.h"
#include "common/cp437.h"
#include "common/day_number.h"
#include "plain_sqlite.h"

namespace quorvex {
namespace {

using bench::BenchBook;

BenchBook& TheBook() {
  static BenchBook book(bench::AccountsWanted(100000));
  return book;
}

// A book of one account, named as the big book's account in the middle.
struct SmallBook {
  std::filesystem::path dir = bench::MakeTempFolder("quorvex-bench-one");
  std::string name;
  SmallBook() {
    name = MiddleName();
    store::RecordStore::Create(
        dir / kAccountFileName, kAccountTableName, AccountStoreColumns(),
        [&](store::RecordStore& s) {
          s.createIndex(kCusNameIndex, true, {"CusName", "State", "City"});
          s.createIndex(kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"});
          std::mt19937 gen(7);
          AccountRecord r = RandomAccount(gen);
          r.set(AccountColumn::CusName, Utf8ToCp437(name));
          s.insert(r.bytes());
        });
  }
  ~SmallBook() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // The creditor name of the big book's account in the middle of creditor order.
  static std::string MiddleName() {
    bench::Connection c(TheBook().file().string(), SQLITE_OPEN_READONLY);
    bench::Stmt s(c.db,
                  "SELECT p.CusName FROM QvxKeys1 AS k JOIN People AS p ON p.rowid=k.rid"
                  " ORDER BY k.k1,k.k2,k.k3,k.rid LIMIT 1 OFFSET " +
                      std::to_string(TheBook().accounts() / 2));
    if (!s.step()) std::abort();
    return reinterpret_cast<const char*>(sqlite3_column_text(s.s, 0));
  }
};

SmallBook& TheSmallBook() {
  static SmallBook book;
  return book;
}

const std::filesystem::path& BookDir(int which) {
  return which == 1 ? TheSmallBook().dir : TheBook().dir();
}

// Runs one command as main() does, in `dir`; aborts on failure. Gives what
// it wrote to standard output.
std::string Run(const std::filesystem::path& dir, const std::vector<std::string>& args,
                int want = 0) {
  std::ostringstream out, err;
  batch::BatchContext context;
  context.place = BookPlace(dir);
  context.today = DateSerial(1994, 1, 5);
  context.out = &out;
  context.err = &err;
  const int status = batch::RunCommand(batch::ParseCommandLine(args), context).value_or(-1);
  if (status != want) {
    std::fprintf(stderr, "%s: status %d: %s\n", args[0].c_str(), status, err.str().c_str());
    std::abort();
  }
  return out.str();
}

// Where the reports write: a folder of this run's own.
const std::filesystem::path& OutputDir() {
  static const std::filesystem::path dir = bench::MakeTempFolder("quorvex-bench-out");
  return dir;
}

// The bytes a report writes, measured by running it once (outside any timing).
std::uintmax_t ReportBytes(const char* command) {
  const std::string out = (OutputDir() / "measure").string();
  Run(TheBook().dir(), {command, "--output", out});
  const std::uintmax_t n = std::filesystem::file_size(out);
  std::filesystem::remove(out);
  return n;
}

void Report(benchmark::State& state, const char* command, const char* file) {
  BenchBook& b = TheBook();
  const std::string out = (OutputDir() / file).string();
  for (auto _ : state) Run(b.dir(), {command, "--output", out});
  state.SetItemsProcessed(state.iterations() * b.accounts());
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}

// The floor of a report of `bytes` bytes: the scan, the bytes written as it goes.
void ReportFloor(benchmark::State& state, std::uintmax_t bytes) {
  BenchBook& b = TheBook();
  const std::string chunk(1 << 16, 'x');
  const std::string out = (OutputDir() / "floor").string();
  const double perRow = static_cast<double>(bytes) / b.accounts();
  for (auto _ : state) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    bench::Connection c(b.file().string(), SQLITE_OPEN_READONLY);
    double owed = 0;
    bench::ScanInCreditorOrder(c.db, [&](sqlite3_stmt*) {
      owed += perRow;
      if (owed >= static_cast<double>(chunk.size())) {
        if (::write(fd, chunk.data(), chunk.size()) < 0) std::abort();
        owed -= static_cast<double>(chunk.size());
      }
    });
    if (::write(fd, chunk.data(), static_cast<std::size_t>(owed)) < 0) std::abort();
    ::fsync(fd);
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * b.accounts());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Statements(benchmark::State& state) { Report(state, "--statement", "statements.txt"); }
BENCHMARK(BM_Statements)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatementsFloor(benchmark::State& state) { ReportFloor(state, ReportBytes("--statement")); }
BENCHMARK(BM_StatementsFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Csv(benchmark::State& state) { Report(state, "--csv", "book.csv"); }
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsvFloor(benchmark::State& state) { ReportFloor(state, ReportBytes("--csv")); }
BENCHMARK(BM_CsvFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Check(benchmark::State& state) {
  BenchBook& b = TheBook();
  for (auto _ : state) benchmark::DoNotOptimize(Run(b.dir(), {"--check"}));
  state.SetItemsProcessed(state.iterations() * b.accounts());
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckFloor(benchmark::State& state) {
  BenchBook& b = TheBook();
  for (auto _ : state) {
    bench::Connection c(b.file().string(), SQLITE_OPEN_READONLY);
    {
      bench::Stmt check(c.db, "PRAGMA integrity_check");
      while (check.step()) benchmark::DoNotOptimize(sqlite3_column_text(check.s, 0));
    }
    bench::ScanInCreditorOrder(c.db, [](sqlite3_stmt*) {});
  }
  state.SetItemsProcessed(state.iterations() * b.accounts());
}
BENCHMARK(BM_CheckFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// 0: the big book, 1: the book of one account.
void BM_Payoff(benchmark::State& state) {
  const std::filesystem::path& dir = BookDir(static_cast<int>(state.range(0)));
  const std::string name = TheSmallBook().name;
  for (auto _ : state)
    benchmark::DoNotOptimize(Run(dir, {"--payoff", name, "--as-of", "03-01-1995"}));
}
BENCHMARK(BM_Payoff)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PayoffNoMatch(benchmark::State& state) {
  const std::filesystem::path& dir = BookDir(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(Run(dir, {"--payoff", "Mqzzv Nobody", "--as-of", "03-01-1995"}, 1));
}
BENCHMARK(BM_PayoffNoMatch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_OpenSeek_Floor(benchmark::State& state) {
  const std::string file = (BookDir(static_cast<int>(state.range(0))) / kAccountFileName).string();
  const std::string key = store::RecordStore::sortKey(Utf8ToCp437(TheSmallBook().name));
  for (auto _ : state) {
    bench::Connection c(file, SQLITE_OPEN_READONLY);
    bench::Stmt count(c.db, "SELECT record_count FROM QvxTable WHERE name='People'");
    benchmark::DoNotOptimize(count.step());
    bench::Stmt seek(c.db,
                     "SELECT p.* FROM QvxKeys1 AS k JOIN People AS p ON p.rowid=k.rid"
                     " WHERE k.k1>=?1 ORDER BY k.k1,k.k2,k.k3,k.rid LIMIT 1");
    seek.blob(1, key);
    benchmark::DoNotOptimize(seek.step());
  }
}
BENCHMARK(BM_OpenSeek_Floor)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Copies made one after another, each removed (untimed) before the next.
// The first is made untimed too: whichever of these runs first would pay
// for the memory that what ran before it left to reclaim.
void TimedCopies(benchmark::State& state, const std::filesystem::path& dir,
                 const std::function<void(const std::filesystem::path&)>& copy) {
  int n = 0;
  auto once = [&](bool timed) {
    const auto target = dir / ("copy" + std::to_string(n++) + ".bak");
    copy(target);
    if (timed) state.PauseTiming();
    std::filesystem::remove(target);
    ::sync();
    if (timed) state.ResumeTiming();
  };
  once(false);
  for (auto _ : state) once(true);
}

void BM_CopyFile_Floor(benchmark::State& state) {
  const std::filesystem::path dir = TheBook().Writable();
  TimedCopies(state, dir, [&](const std::filesystem::path& target) {
    std::filesystem::copy_file(dir / kAccountFileName, target);
    int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
  });
}
BENCHMARK(BM_CopyFile_Floor)->Unit(benchmark::kMillisecond)->Iterations(5);

// The pause of a run's first change: what BookBackupHook has the store copy.
void BM_Backup(benchmark::State& state) {
  const std::filesystem::path dir = TheBook().Writable();
  std::function<void(const std::filesystem::path&)> copy;
  AccountBook book;
  OpenAccountDatabase(book, dir, [&](const store::FirstWrite& w) { copy = w.copyTo; });
  // The hook runs at the first change: one change made, and the copy it
  // was handed made again in each iteration (as the hook itself would).
  book.table->moveFirst();
  book.table->retrieve(book.RecordBuffer.bytes());
  book.table->update(book.RecordBuffer.bytes());
  if (!copy) std::abort();
  TimedCopies(state, dir, copy);
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
