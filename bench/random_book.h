// Accounts for the benchmarks: random names, up to twelve monthly receipts.
#pragma once

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>

#include "book/account_record.h"

namespace quorvex {

// The length is drawn from minLen to maxLen inclusive. minLen must be at least 1, because the
// first letter is rewritten without checking for an empty word.
inline std::string RandomWord(std::mt19937& gen, int minLen, int maxLen) {
  std::uniform_int_distribution<int> len(minLen, maxLen), letter(0, 25);
  std::string w(static_cast<std::size_t>(len(gen)), 'a');
  for (char& c : w) c = static_cast<char>('a' + letter(gen));
  w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

// Takes its randomness only from the caller's generator, so adding, removing or moving a draw
// changes every later account made from the same seed.
inline AccountRecord RandomAccount(std::mt19937& gen) {
  static const char* kStates[] = {"OH", "NY", "TX", "CA", "MA", "FL", "WA", "IL"};
  // Both ends are inclusive: 0 to 7 covers the eight entries of kStates, so the upper bound has to
  // change with that list.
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
    // Receipt i falls i + 1 months after the start date: i = 0 gives 02-12-1993, i = 10 gives
    // 12-12-1993, and i = 11 wraps to 01-12-1994.
    std::snprintf(date, sizeof date, "%02d-12-%04d", (1 + i) % 12 + 1, 1993 + (1 + i) / 12);
    r.setSlot(AccountColumn::Date, i, date);
    r.setSlot(AccountColumn::CkNum, i, "Check " + std::to_string(1000 + i));
  }
  // A fixed text, not worked out from the receipts above.
  r.set(AccountColumn::CurrentBal, "Balance $8,000.00");
  r.set(AccountColumn::DebtorName, RandomWord(gen, 4, 12) + " " + RandomWord(gen, 3, 10));
  r.set(AccountColumn::DebtorCity, RandomWord(gen, 4, 10));
  r.set(AccountColumn::DebtorState, kStates[state(gen)]);
  r.set(AccountColumn::DebtorNotes, "Pays on the first of the month.");
  return r;
}

// An account of every kind a book may hold, for comparing what two builds
// make of the same book: names with blanks before them, any case, commas,
// quotes and code page 437 letters, a formula's first character, none at
// all; amounts and rates well and badly typed, huge, negative; dates that
// convert and dates that do not, receipts in order and out of it, up to
// all 36 slots, references with commas and quotes.
inline AccountRecord VariedAccount(std::mt19937& gen) {
  // The upper bound is the last index, so the list must hold at least one option; an empty one
  // would wrap size() - 1 round to a huge number.
  auto pick = [&gen](std::initializer_list<const char*> options) {
    std::uniform_int_distribution<std::size_t> i(0, options.size() - 1);
    return std::string(*(options.begin() + static_cast<std::ptrdiff_t>(i(gen))));
  };
  // Days stop at 28 so that each month has them, February included.
  std::uniform_int_distribution<int> percent(0, 99), receipts(0, 36), day(1, 28), month(1, 12),
      cents(0, 99999999), year(1985, 1999);
  // True for p of the 100 equally likely values, with a fresh draw on each call.
  auto chance = [&](int p) { return percent(gen) < p; };
  auto word = [&] { return RandomWord(gen, 1, 12); };
  AccountRecord r;
  std::string name = word();
  if (chance(40)) name += " " + word();
  if (chance(10)) name = pick({"  ", " ", "   "}) + name;
  if (chance(10)) name = pick({"=", "+", "-", "@", "\"", ","}) + name;
  // The last literal is split because a hex escape takes in every hex digit after it, and the "e"
  // would become part of the number.
  if (chance(10))
    name += pick({", Inc.", " \"The\" Bank", " & Sons", "\x82t\x82", "\x99rn",
                  "\xe1"
                  "e"});
  // Replaces whatever was built so far, prefix and suffix included. The constant "Smith" gives a
  // book accounts that share a name.
  if (chance(5)) name = chance(50) ? "" : "Smith";
  // Case is drawn for each character, so "Smith" may come out as "sMItH".
  if (chance(30))
    for (char& c : name) c = static_cast<char>(chance(50) ? std::toupper(c) : std::tolower(c));
  r.set(AccountColumn::CusName, name);
  r.set(AccountColumn::Addr, chance(80) ? std::to_string(day(gen)) + " " + word() + " Street" : "");
  r.set(AccountColumn::City, chance(90) ? word() : "");
  r.set(AccountColumn::State, pick({"OH", "NY", "tx", "", "C"}));
  r.set(AccountColumn::Zip, pick({"43215", "", "1234567", "ab"}));
  // Whole part and cents come from separate draws: 1234567 for the first and 89 for the second
  // give "12345.89", padded with blanks to nine places before the point half the time.
  auto amount = [&] {
    if (chance(8)) return pick({"", "abc", "1e3", "1E300", "-50", "  .5", "12,50", "0", "1.5D2"});
    char text[32];
    std::snprintf(text, sizeof text, "%*d.%02d", chance(50) ? 9 : 1, cents(gen) / 100,
                  cents(gen) % 100);
    return std::string(text);
  };
  auto date = [&](int y, int m, int d) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", m, d, y);
    return std::string(text);
  };
  r.set(AccountColumn::StartBalance, amount());
  // The decimals are not zero-padded: draws of 33 and 5 give 33 % 25 = 8 and "8.5", not "8.05".
  r.set(AccountColumn::InterestRate,
        chance(8) ? pick({"", "ten", "0", "99", "-3"})
                  : std::to_string(percent(gen) % 25) + "." + std::to_string(percent(gen) % 100));
  int y = year(gen), m = month(gen);
  r.set(AccountColumn::StartDate,
        chance(8) ? pick({"", "13-01-1993", "02-30-1993", "1-1-1993", "01-12-93"})
                  : date(y, m, day(gen)));
  const int n = chance(10) ? 36 : receipts(gen);
  for (int i = 0; i < n; ++i) {
    // Month and year advance even when the receipt's date is then replaced by a malformed one.
    // December 1990 is followed by January 1991.
    if (++m > 12) m = 1, ++y;
    // The step back stays in y, so later receipts carry on from the earlier year.
    if (chance(5)) y -= 1;  // out of order
    r.setSlot(AccountColumn::Payment, i, amount());
    r.setSlot(AccountColumn::Date, i,
              chance(4) ? pick({"", "99-99-9999", "x"}) : date(y, m, day(gen)));
    // About four receipts in ten get no reference at all.
    if (chance(60))
      r.setSlot(AccountColumn::CkNum, i,
                chance(10) ? pick({"Chk, 12", "\"7\"", "=SUM"}) : "Check " + std::to_string(i));
  }
  r.set(AccountColumn::CurrentBal, chance(50) ? "Balance $1,234.56" : "");
  r.set(AccountColumn::DebtorName, chance(85) ? word() + " " + word() : "");
  r.set(AccountColumn::DebtorAddr, chance(50) ? word() + " Road" : "");
  r.set(AccountColumn::DebtorCity, chance(70) ? word() : "");
  r.set(AccountColumn::DebtorState, pick({"OH", "IL", ""}));
  r.set(AccountColumn::DebtorZip, pick({"60601", ""}));
  r.set(AccountColumn::DebtorNotes, chance(30) ? "Pays late, \"always\"." : "");
  return r;
}

}  // namespace quorvex
