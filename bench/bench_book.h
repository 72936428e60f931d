// The books the benchmarks run on: RandomAccount books of a given size,
// made with the store's one-transaction build (as a new book is made).
//
// Making a book of a million accounts takes minutes, so a run may keep them:
// with QUORVEX_BENCH_CACHE set to a folder, each size is made once into
// <folder>/accounts-<n>/QUORVEX.MDB and taken from there by later runs. A
// benchmark that writes to its book works on a copy (BenchBook::Writable).
// Without it, each book lives in a temporary folder removed at the end.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "book/account_database.h"
#include "book/account_record.h"
#include "platform/store/record_store.h"
#include "random_book.h"

namespace quorvex::bench {

// The size QUORVEX_BENCH_ACCOUNTS asks for, else `fallback`.
inline int AccountsWanted(int fallback) {
  const char* v = std::getenv("QUORVEX_BENCH_ACCOUNTS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

inline std::filesystem::path MakeTempFolder(const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// Makes a book of `n` RandomAccount accounts (seed 20240601) at `file`;
// `each` sees every account made.
inline void MakeRandomBook(const std::filesystem::path& file, int n,
                           const std::function<void(const AccountRecord&)>& each = {}) {
  std::mt19937 gen(20240601);
  const auto start = std::chrono::steady_clock::now();
  store::RecordStore::Create(
      file, kAccountTableName, AccountStoreColumns(), [&](store::RecordStore& s) {
        s.createIndex(kCusNameIndex, true, {"CusName", "State", "City"});
        s.createIndex(kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"});
        for (int i = 0; i < n; ++i) {
          const AccountRecord r = RandomAccount(gen);
          s.insert(r.bytes());
          if (each) each(r);
        }
      });
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::fprintf(stderr, "made %d accounts in %.1f s (%.1f MB)\n", n, took.count(),
               static_cast<double>(std::filesystem::file_size(file)) / 1e6);
}

// A folder holding QUORVEX.MDB of `n` RandomAccount accounts, from the
// cache when there is one.
class BenchBook {
 public:
  explicit BenchBook(int n) : accounts_(n) {
    const char* cache = std::getenv("QUORVEX_BENCH_CACHE");
    if (cache && *cache) {
      dir_ = std::filesystem::path(cache) / ("accounts-" + std::to_string(n));
      if (!std::filesystem::exists(dir_ / kAccountFileName)) {
        // Made beside the cache's entry and renamed, so a run killed midway
        // leaves no half-made book to be taken for a whole one.
        std::filesystem::create_directories(cache);
        const std::filesystem::path making = MakeTempFolder((dir_.string() + ".making").c_str());
        MakeRandomBook(making / kAccountFileName, n);
        std::filesystem::rename(making, dir_);
      }
    } else {
      dir_ = MakeTempFolder("quorvex-bench");
      owned_ = true;
      MakeRandomBook(dir_ / kAccountFileName, n);
    }
  }
  ~BenchBook() {
    std::error_code ec;
    if (owned_) std::filesystem::remove_all(dir_, ec);
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
  }
  BenchBook(const BenchBook&) = delete;
  BenchBook& operator=(const BenchBook&) = delete;

  // The folder of the book, to be read only (it may be the cache's).
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file() const { return dir_ / kAccountFileName; }
  int accounts() const { return accounts_; }

  // A folder of this run's own, with a copy of the book that may be
  // written to; made at the first call.
  const std::filesystem::path& Writable() {
    if (scratch_.empty()) {
      scratch_ = MakeTempFolder("quorvex-bench-rw");
      std::filesystem::copy_file(file(), scratch_ / kAccountFileName);
      // On the disk before anything is timed: its writing back would weigh
      // on whatever runs next.
      ::sync();
    }
    return scratch_;
  }

 private:
  int accounts_;
  std::filesystem::path dir_;
  std::filesystem::path scratch_;
  bool owned_ = false;
};

}  // namespace quorvex::bench
