// Books of many varied accounts for the command-line tests, made the same
// at every run from a seed: texts of the pieces CSV and the code page must
// carry, amounts and dates as the form stores them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "batch/batch_support.h"
#include "book/account_database.h"
#include "common/day_number.h"
#include "common/entry_rules.h"

namespace quorvex::testing {

// A generator of its own, seeded, so that every run gets the same book:
// the standard distributions differ between libraries, the engine does not.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : gen_(seed) {}
  int below(int n) { return static_cast<int>(gen_() % static_cast<std::uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  std::mt19937 gen_;
};

// A text of at most `width` code page 437 characters, of pieces that CSV
// and the code page must carry: commas, quotes, ä (0x84), £ (0x9C), a
// leading = or - that the formula guard must mark, or nothing at all.
inline std::string RandomText(Dice& d, std::size_t width) {
  static const char* kPieces[] = {"Smith",        "O\"Brien", "a, b", "M\x84rz",
                                  "\x9C\x31\x32",  // "£12"
                                  "Rue",          "=SUM(A1)", "-5",   "+1",
                                  "@home",        "Co.",      "Ltd"};
  if (d.chance(15)) return {};
  std::string text;
  const int pieces = 1 + d.below(4);
  for (int i = 0; i < pieces; ++i) {
    std::string piece = kPieces[d.below(static_cast<int>(std::size(kPieces)))];
    if (!text.empty()) piece = " " + piece;
    if (text.size() + piece.size() > width) break;
    text += piece;
  }
  return text;
}

inline std::string DateText(std::int32_t day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", MonthOf(day), DayOf(day), YearOf(day));
  return text;
}

// An account as the form would have stored it: amounts as their fields
// leave them, receipt dates in order after the starting date, 0 to 36 receipts.
inline Account RandomAccount(Dice& d) {
  Account a;
  a.CusName = RandomText(d, 40);
  a.City = RandomText(d, 30);
  a.State = d.chance(50) ? "OH" : "";
  a.DebtorName = RandomText(d, 40);
  const int balance = 100 + d.below(5'000'000);
  a.StartBalance = AmountTextWhenLeft(
      std::to_string(balance) + "." + std::to_string(d.below(10)) + std::to_string(d.below(10)),
      kStartBalanceRule);
  a.InterestRate = AmountTextWhenLeft(
      std::to_string(1 + d.below(49)) + "." + std::to_string(d.below(100)), kInterestRateRule);
  std::int32_t day = kFirstDayNumber + d.below(kLastDayNumber - kFirstDayNumber - 40 * 400);
  a.StartDate = DateText(day);
  const int receipts = d.chance(10) ? 36 : d.below(37);
  for (int i = 0; i < receipts; ++i) {
    day += 1 + d.below(400);
    a.Date.push_back(DateText(day));
    a.Payment.push_back(
        AmountTextWhenLeft(std::to_string(1 + d.below(999'998)) + ".50", kPaymentRule));
    a.CkNum.push_back(RandomText(d, 10));
  }
  return a;
}

// The record of a generated account with the address columns filled too.
inline std::vector<AccountRecord> RandomBook(std::uint32_t seed, int count) {
  Dice d(seed);
  std::vector<AccountRecord> records;
  for (int i = 0; i < count; ++i) {
    AccountRecord r = RandomAccount(d).record();
    using C = AccountColumn;
    r.set(C::Addr, RandomText(d, 40));
    r.set(C::Zip, d.chance(50) ? "43215" : "");
    r.set(C::DebtorAddr, RandomText(d, 40));
    r.set(C::DebtorCity, RandomText(d, 30));
    r.set(C::DebtorState, d.chance(50) ? "NY" : "");
    r.set(C::DebtorZip, d.chance(50) ? "10001" : "");
    r.set(C::DebtorNotes, RandomText(d, 128));
    records.push_back(r);
  }
  return records;
}

inline fs::path BookOfRecords(const std::vector<AccountRecord>& records) {
  const fs::path dir = FreshDir("batch");
  AccountBook book;
  OpenAccountDatabase(book, dir);
  book.table->moveFirst();
  book.table->update(records.front().bytes());
  for (std::size_t i = 1; i < records.size(); ++i) book.table->insert(records[i].bytes());
  return dir;
}

}  // namespace quorvex::testing
