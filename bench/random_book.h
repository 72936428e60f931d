// Accounts for the benchmarks: random names, up to twelve monthly receipts.
#pragma once

#include <cstdio>
#include <random>
#include <string>

#include "book/account_record.h"

namespace quorvex {

inline std::string RandomWord(std::mt19937& gen, int minLen, int maxLen) {
  std::uniform_int_distribution<int> len(minLen, maxLen), letter(0, 25);
  std::string w(static_cast<std::size_t>(len(gen)), 'a');
  for (char& c : w) c = static_cast<char>('a' + letter(gen));
  w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

inline AccountRecord RandomAccount(std::mt19937& gen) {
  static const char* kStates[] = {"OH", "NY", "TX", "CA", "MA", "FL", "WA", "IL"};
  std::uniform_int_distribution<int> state(0, 7), receipts(0, 12);
  AccountRecord r;
  r.set(AccountColumn::CusName, RandomWord(gen, 4, 12) + " " + RandomWord(gen, 3, 10));
  r.set(AccountColumn::Addr, "12 " + RandomWord(gen, 4, 10) + " Street");
  r.set(AccountColumn::City, RandomWord(gen, 4, 10));
  r.set(AccountColumn::State, kStates[state(gen)]);
  r.set(AccountColumn::Zip, "43215");
  r.set(AccountColumn::StartBalance, "10000.00");
  r.set(AccountColumn::InterestRate, "8.5");
  r.set(AccountColumn::StartDate, "01-12-1993");
  int n = receipts(gen);
  for (int i = 0; i < n; ++i) {
    r.setSlot(AccountColumn::Payment, i, "250.00");
    // Monthly receipts, so that every period has its days.
    char date[16];
    std::snprintf(date, sizeof date, "%02d-12-%04d", (1 + i) % 12 + 1, 1993 + (1 + i) / 12);
    r.setSlot(AccountColumn::Date, i, date);
    r.setSlot(AccountColumn::CkNum, i, "Check " + std::to_string(1000 + i));
  }
  r.set(AccountColumn::CurrentBal, "Balance $8,000.00");
  r.set(AccountColumn::DebtorName, RandomWord(gen, 4, 12) + " " + RandomWord(gen, 3, 10));
  r.set(AccountColumn::DebtorCity, RandomWord(gen, 4, 10));
  r.set(AccountColumn::DebtorState, kStates[state(gen)]);
  r.set(AccountColumn::DebtorNotes, "Pays on the first of the month.");
  return r;
}

}  // namespace quorvex
