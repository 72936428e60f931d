#include "book/ledger.h"

#include "common/day_number.h"
#include "common/format_mask.h"
#include "common/numeric_value.h"
#include "errors/errors.h"

namespace quorvex {

namespace {

// The single-precision value nearest to 0.01, written as a double literal
// (it is exactly float(0.01) = 0.00999999977648258209228515625). It must be
// widened from the double: a long double literal of the same digits would
// be a different, nearer-to-0.01 value.
constexpr long double kRateFactor = static_cast<long double>(0.009999999776482582);
static_assert(static_cast<double>(kRateFactor) == static_cast<double>(0.01f));

constexpr const char* kCaptionMask = "$#,###,###.00";

}  // namespace

Money PeriodInterest(Money principal, Money rate, std::int32_t days) {
  // Left to right in extended precision: ((((P × rate) × days) × f) ÷ 365).
  long double x = principal.toLongDouble();
  x = x * rate.toLongDouble();
  x = x * static_cast<long double>(days);
  x = x * kRateFactor;
  x = x / 365.0L;
  return RoundToCents(Money::FromLongDouble(x));
}

LedgerInput LedgerInputOf(const AccountTexts& texts) {
  using C = AccountColumn;
  LedgerInput in;
  in.StartBalance = texts.get(C::StartBalance);
  in.InterestRate = texts.get(C::InterestRate);
  in.StartDate = texts.get(C::StartDate);
  for (int i = 0; i < kLedgerRows; ++i) {
    in.Payment[static_cast<std::size_t>(i)] = texts.getSlot(C::Payment, i);
    in.Date[static_cast<std::size_t>(i)] = texts.getSlot(C::Date, i);
  }
  return in;
}

LedgerOutcome ComputeLedger(const LedgerInput& in, Ledger& ledger) {
  LedgerOutcome outcome;
  // 1. Reset.
  ledger.reset();
  try {
    // 2. Input check.
    if (NumericValue(in.StartBalance) < 1 || NumericValue(in.InterestRate) < 1 ||
        NumericValue(in.StartDate) < 1 || NumericValue(in.Payment[0]) < 1) {
      outcome.status = LedgerStatus::kNotComputed;
      return outcome;
    }

    // 3. Receipt scan: up to the first date cell that does not convert.
    for (int j = 0; j < kLedgerRows; ++j) {
      if (!DayNumber(in.Date[static_cast<std::size_t>(j)])) break;
      ledger.LastRow = static_cast<std::int16_t>(j);
    }
    const int last = ledger.LastRow;

    // 4. Rate and opening balance.
    ledger.rate = Money::FromDouble(NumericValue(in.InterestRate));
    const Money opening = Money::FromDouble(NumericValue(in.StartBalance));

    // 5. Day numbers.
    for (int i = 0; i <= last; ++i) {
      LedgerRow& row = ledger.rows[static_cast<std::size_t>(i)];
      std::optional<std::int32_t> prior =
          DayNumber(i == 0 ? in.StartDate : in.Date[static_cast<std::size_t>(i - 1)]);
      if (!prior) throw RuntimeError(kLedgerDateErrorCode);
      row.priorDay = *prior;
      std::optional<std::int32_t> receipt = DayNumber(in.Date[static_cast<std::size_t>(i)]);
      if (!receipt) throw RuntimeError(kLedgerDateErrorCode);
      row.receiptDay = *receipt;
    }

    // 6. Rows.
    for (int i = 0; i <= last; ++i) {
      LedgerRow& row = ledger.rows[static_cast<std::size_t>(i)];
      row.days = row.receiptDay - row.priorDay;
      const Money p = i == 0 ? opening : ledger.rows[static_cast<std::size_t>(i - 1)].balance;
      row.interest = PeriodInterest(p, ledger.rate, row.days);
      const Money a = Money::FromDouble(NumericValue(in.Payment[static_cast<std::size_t>(i)]));
      row.balance = p + row.interest - a;
      row.principal = a >= row.interest ? a - row.interest : Money();
    }

    // 7. Totals.
    for (int i = 0; i <= last; ++i) {
      ledger.TotalInterest += ledger.rows[static_cast<std::size_t>(i)].interest;
      ledger.TotalPrincipal += ledger.rows[static_cast<std::size_t>(i)].principal;
    }

    // 8. Captions.
    outcome.CurrentBal =
        "Balance " +
        FormatNumber(ledger.rows[static_cast<std::size_t>(last)].balance, kCaptionMask);
    outcome.Interest = "Interest " + FormatNumber(ledger.TotalInterest, kCaptionMask);
    outcome.Principal = "Principal " + FormatNumber(ledger.TotalPrincipal, kCaptionMask);
    outcome.status = LedgerStatus::kComputed;
  } catch (const RuntimeError& e) {
    outcome = LedgerOutcome{};
    outcome.status = LedgerStatus::kFailed;
    outcome.errorCode = e.code();
  }
  return outcome;
}

}  // namespace quorvex
