// The book out to files and back in, on 100,000 accounts held in memory
// (QUORVEX_BENCH_ACCOUNTS sets the number), each step on its own:
//   BM_AccountsCsv    the accounts CSV made of the records
//   BM_ReceiptsCsv    the receipts CSV (the statement's figures)
//   BM_AccountsJson   the accounts as JSON
//   BM_PlanImport     both files read and every row checked
//   BM_ImportStore    the checked records added to a new book in one
//                     transaction, against BM_CreateBook_Floor: a book
//                     created with the same records inside its creation
//   BM_CopyBook       --copy-book's work from a file book to a new folder:
//                     the accounts read in the order they were added into
//                     the new book, then the copy compared in both orders
// Quote BM_ImportStore and BM_CopyBook as ratios to the floor.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/book_copy.h"
#include "batch/book_export.h"
#include "batch/book_import.h"
#include "batch/book_reports.h"
#include "book/account_database.h"
#include "platform/store/record_store.h"
#include "random_book.h"

namespace quorvex {
namespace {

int AccountsWanted() {
  const char* v = std::getenv("QUORVEX_BENCH_ACCOUNTS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 100000;
}

struct Transfer {
  std::vector<AccountRecord> records;
  std::string accounts, receipts;  // the two exports of `records`
  std::filesystem::path dir;

  Transfer() {
    std::mt19937 gen(20270102);
    for (int i = 0, n = AccountsWanted(); i < n; ++i) records.push_back(RandomAccount(gen));
    accounts = batch::AccountsCsvHeader();
    receipts = batch::CsvHeader();
    for (const AccountRecord& r : records) {
      accounts += batch::AccountCsvRow(r, {});
      receipts += batch::CsvRows(r);
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvex-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
  }
  ~Transfer() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A folder of its own for one iteration's new book.
  std::filesystem::path freshFolder(int n) const {
    const std::filesystem::path folder = dir / std::to_string(n);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return folder;
  }
};

Transfer& TheTransfer() {
  static Transfer t;
  return t;
}

template <typename Make>
void Export(benchmark::State& state, Make make) {
  Transfer& t = TheTransfer();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    for (const AccountRecord& r : t.records) out += make(r);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.records.size()));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_AccountsCsv(benchmark::State& state) {
  Export(state, [](const AccountRecord& r) { return batch::AccountCsvRow(r, {}); });
}
BENCHMARK(BM_AccountsCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReceiptsCsv(benchmark::State& state) {
  Export(state, [](const AccountRecord& r) { return batch::CsvRows(r); });
}
BENCHMARK(BM_ReceiptsCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AccountsJson(benchmark::State& state) {
  Export(state, [](const AccountRecord& r) { return batch::AccountJson(r, {}) + ",\n"; });
}
BENCHMARK(BM_AccountsJson)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlanImport(benchmark::State& state) {
  Transfer& t = TheTransfer();
  for (auto _ : state) {
    const batch::ImportPlan plan = batch::PlanImport(
        {"accounts.csv", t.accounts}, batch::ImportFile{"receipts.csv", t.receipts}, true);
    if (!plan.refused.empty() || plan.unreadable) std::abort();
    benchmark::DoNotOptimize(plan);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.records.size()));
}
BENCHMARK(BM_PlanImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportStore(benchmark::State& state) {
  Transfer& t = TheTransfer();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path folder = t.freshFolder(n++);
    AccountBook book;
    OpenAccountDatabase(book, folder);
    state.ResumeTiming();
    book.table->inOneTransaction([&] {
      for (const AccountRecord& r : t.records) book.table->insert(r.bytes());
    });
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.records.size()));
}
BENCHMARK(BM_ImportStore)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreateBook_Floor(benchmark::State& state) {
  Transfer& t = TheTransfer();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path folder = t.freshFolder(n++);
    state.ResumeTiming();
    store::RecordStore::Create(
        folder / kAccountFileName, kAccountTableName, AccountStoreColumns(),
        [&](store::RecordStore& s) {
          s.createIndex(kCusNameIndex, true, {"CusName", "State", "City"});
          s.createIndex(kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"});
          for (const AccountRecord& r : t.records) s.insert(r.bytes());
        });
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.records.size()));
}
BENCHMARK(BM_CreateBook_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyBook(benchmark::State& state) {
  Transfer& t = TheTransfer();
  const BookPlace from(t.freshFolder(-1));
  CreateAccountBook(from, [&](store::RecordTable& table) {
    for (const AccountRecord& r : t.records) table.insert(r.bytes());
  });
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const BookPlace to(t.freshFolder(n++));
    state.ResumeTiming();
    auto source = OpenAccountDatabaseReadOnly(from, store::OpenMode::kReadOnly, std::string());
    CreateAccountBook(to, [&](store::RecordTable& table) { batch::CopyAccounts(*source, table); });
    auto copy = OpenAccountDatabaseReadOnly(to, store::OpenMode::kReadOnly, std::string());
    if (batch::CopyDifference(*source, *copy)) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.records.size()));
}
BENCHMARK(BM_CopyBook)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
