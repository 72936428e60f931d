// The receipt ledger: the pure balance computation of RecomputeTotals
// without any form. receipts.cpp reads the form's texts into a
// LedgerInput, calls ComputeLedger and sets the captions or shows the error
// box as the outcome says.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "book/account_record.h"
#include "book/account_texts.h"
#include "common/money.h"

namespace quorvex {

inline constexpr int kLedgerRows = 36;

// One receipt's period.
struct LedgerRow {
  std::int32_t priorDay = 0;    // day number interest runs from
  std::int32_t receiptDay = 0;  // day number of the receipt's date
  std::int32_t days = 0;        // receiptDay - priorDay
  Money interest;               // interest of the period, whole cents
  Money principal;              // part of the amount that repaid principal
  Money balance;                // owed after this receipt

  bool operator==(const LedgerRow&) const = default;
};

// The rows of the last computation. All zero at program start and after the
// reset of every computation.
struct Ledger {
  std::array<LedgerRow, kLedgerRows> rows{};
  std::int16_t LastRow = 0;  // index of the last row taken in, 0..35
  Money rate;                // the yearly rate used, in percent (10.25)
  Money TotalInterest;       // sum of rows 0..LastRow
  Money TotalPrincipal;      // sum of rows 0..LastRow

  // Step 1 of RecomputeTotals: everything zero.
  void reset() { *this = Ledger{}; }
  bool operator==(const Ledger&) const = default;
};

// The texts the computation reads, as the form's fields hold them (blanks
// and all; DayNumber accepts surrounding blanks).
struct LedgerInput {
  std::string StartBalance;
  std::string InterestRate;
  std::string StartDate;
  std::array<std::string, kLedgerRows> Payment;
  std::array<std::string, kLedgerRows> Date;
};

// The texts the computation reads of an account's texts: a stored
// record's (TextsOf) or the main form's (VemoTexts).
LedgerInput LedgerInputOf(const AccountTexts& texts);

enum class LedgerStatus {
  kNotComputed,  // step 2's input check failed: only the reset happened
  kComputed,     // got through step 8: set the three captions
  kFailed,       // an error: show the error box with errorCode, captions unchanged
};

// The error code of a date that cannot be converted in step 5 (the
// classic date conversion raised "Type mismatch").
inline constexpr int kLedgerDateErrorCode = 13;

struct LedgerOutcome {
  LedgerStatus status = LedgerStatus::kNotComputed;
  // kFailed: 13 (kLedgerDateErrorCode) for a date that does not convert in
  // step 5; 6 (Overflow) when an amount leaves Money's range.
  int errorCode = 0;
  // kComputed: the captions, "Balance $815.46", "Interest $15.46",
  // "Principal $184.54" (amounts formatted with "$#,###,###.00"). Empty
  // otherwise.
  std::string CurrentBal;
  std::string Interest;
  std::string Principal;
};

// The interest of one period (step 6.3): P × rate × days ×
// 0.009999999776482582 ÷ 365 evaluated left to right in long double (the
// factor is the double nearest to it, i.e. the float nearest to 0.01), made
// Money with Money::FromLongDouble (ties to even at the 4th decimal), then
// rounded to the cent, halves away from zero. 1000.00 at 10.00 for 31 days
// → 8.49. Overflow → RuntimeError(6).
Money PeriodInterest(Money principal, Money rate, std::int32_t days);

// RecomputeTotals steps 1 to 8 on `in`: resets `ledger`, then fills it when
// the inputs pass step 2. Never throws: every error becomes kFailed, and the
// ledger then holds what was computed before the error (at least the reset).
LedgerOutcome ComputeLedger(const LedgerInput& in, Ledger& ledger);
// The same on a stored account's texts, as ComputeLedger(LedgerInputOf(
// TextsOf(record)), ledger) computes it, without making them.
LedgerOutcome ComputeLedger(const AccountRecord& record, Ledger& ledger);

}  // namespace quorvex
