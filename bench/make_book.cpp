// Makes a book for comparing two builds by hand, not a benchmark:
//   bench_make_book FOLDER ACCOUNTS [varied]
// FOLDER/QUORVEX.MDB of RandomAccount accounts (as the benchmarks use), or
// with "varied" of VariedAccount ones (random_book.h), from a fixed seed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "book/account_database.h"
#include "random_book.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_make_book FOLDER ACCOUNTS [varied]\n");
    return 2;
  }
  using namespace quorvex;
  const std::filesystem::path dir = argv[1];
  const int n = std::atoi(argv[2]);
  const bool varied = argc > 3 && std::string(argv[3]) == "varied";
  std::filesystem::create_directories(dir);
  std::mt19937 gen(20240601);
  store::RecordStore::Create(
      dir / kAccountFileName, kAccountTableName, AccountStoreColumns(), [&](store::RecordStore& s) {
        s.createIndex(kCusNameIndex, true, {"CusName", "State", "City"});
        s.createIndex(kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"});
        for (int i = 0; i < n; ++i)
          s.insert((varied ? VariedAccount(gen) : RandomAccount(gen)).bytes());
      });
  return 0;
}
