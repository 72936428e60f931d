// The receipt ledger of an account with all 36 receipts (RecomputeTotals'
// computation, ComputeLedger) against a floor that does the same arithmetic
// in plain long double: the texts read with strtod and a fixed-format date
// reader, each period's interest P × rate × days × f ÷ 365 rounded to
// ten-thousandths and then to the cent, the sums, and the three captions
// written with snprintf. Both give the same captions (checked once).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "book/ledger.h"

namespace quorvex {
namespace {

LedgerInput ThirtySixReceipts() {
  LedgerInput in;
  in.StartBalance = "  25000.00";
  in.InterestRate = "  10.25";
  in.StartDate = "01-12-1990  ";
  for (int i = 0; i < kLedgerRows; ++i) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d  ", i % 12 + 1, 5 + i % 20, 1991 + i / 12);
    in.Date[static_cast<std::size_t>(i)] = date;
    in.Payment[static_cast<std::size_t>(i)] = "   " + std::to_string(400 + 7 * i) + ".25";
  }
  return in;
}

void BM_Ledger36(benchmark::State& state) {
  const LedgerInput in = ThirtySixReceipts();
  Ledger ledger;
  for (auto _ : state) {
    LedgerOutcome out = ComputeLedger(in, ledger);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Ledger36);

// --- the floor --------------------------------------------------------------------

// Days from 1 March of year 0 (any fixed origin does for differences).
long DaysOf(const char* t) {
  const int m = std::atoi(t), d = std::atoi(t + 3), y0 = std::atoi(t + 6);
  const int y = y0 - (m <= 2);
  const int era = y / 400, yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097L + yoe * 365L + yoe / 4 - yoe / 100 + doy;
}

// Ten-thousandths, ties to even, then cents, halves away from zero.
long long Cents(long double x) {
  const long long units = llrintl(x * 10000.0L);
  long long q = units / 100, r = units % 100;
  if (r >= 50) ++q;
  if (r <= -50) --q;
  return q * 100;
}

std::string Caption(const char* what, long long units) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld", std::llabs(units) / 10000);
  std::string whole = digits;
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
  char out[64];
  std::snprintf(out, sizeof out, "%s %s$%s.%02lld", what, units < 0 ? "-" : "", whole.c_str(),
                std::llabs(units) % 10000 / 100);
  return out;
}

void BM_Ledger36_Floor(benchmark::State& state) {
  const LedgerInput in = ThirtySixReceipts();
  const long double factor = static_cast<long double>(0.009999999776482582);
  std::string captions[3];
  for (auto _ : state) {
    const long double rate = std::strtod(in.InterestRate.c_str(), nullptr);
    long long balance = llrintl(std::strtod(in.StartBalance.c_str(), nullptr) * 10000.0L);
    long prior = DaysOf(in.StartDate.c_str());
    long long interestSum = 0, principalSum = 0;
    for (int i = 0; i < kLedgerRows; ++i) {
      const long day = DaysOf(in.Date[static_cast<std::size_t>(i)].c_str());
      const long double p = static_cast<long double>(balance) / 10000.0L;
      const long long interest =
          Cents(p * rate * static_cast<long double>(day - prior) * factor / 365.0L);
      const long long paid =
          llrintl(std::strtod(in.Payment[static_cast<std::size_t>(i)].c_str(), nullptr) * 10000.0L);
      balance += interest - paid;
      interestSum += interest;
      principalSum += paid >= interest ? paid - interest : 0;
      prior = day;
    }
    captions[0] = Caption("Balance", balance);
    captions[1] = Caption("Interest", interestSum);
    captions[2] = Caption("Principal", principalSum);
    benchmark::DoNotOptimize(captions);
  }
  Ledger ledger;
  const LedgerOutcome out = ComputeLedger(in, ledger);
  if (out.CurrentBal != captions[0] || out.Interest != captions[1] ||
      out.Principal != captions[2]) {
    std::fprintf(stderr, "the floor's captions differ: %s / %s\n", captions[0].c_str(),
                 out.CurrentBal.c_str());
    std::abort();
  }
}
BENCHMARK(BM_Ledger36_Floor);

}  // namespace
}  // namespace quorvex

BENCHMARK_MAIN();
