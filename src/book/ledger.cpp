#include "book/ledger.h"

#include <array>
#include <optional>
#include <string_view>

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

namespace {

// The texts the computation reads, from a LedgerInput or straight from a
// stored record (as LedgerInputOf(TextsOf(record)) would give them).
struct FromInput {
  const LedgerInput& in;
  std::string_view startBalance() const { return in.StartBalance; }
  std::string_view interestRate() const { return in.InterestRate; }
  std::string_view startDate() const { return in.StartDate; }
  std::string_view payment(int i) const { return in.Payment[static_cast<std::size_t>(i)]; }
  std::string_view date(int i) const { return in.Date[static_cast<std::size_t>(i)]; }
};

struct FromRecord {
  using C = AccountColumn;
  const AccountRecord& r;
  std::string_view startBalance() const { return r.view(C::StartBalance); }
  std::string_view interestRate() const { return r.view(C::InterestRate); }
  std::string_view startDate() const { return r.view(C::StartDate); }
  std::string_view payment(int i) const { return r.viewSlot(C::Payment, i); }
  std::string_view date(int i) const { return r.viewSlot(C::Date, i); }
};

template <typename Texts>
LedgerOutcome Compute(const Texts& in, Ledger& ledger) {
  LedgerOutcome outcome;
  // 1. Reset.
  ledger.reset();
  try {
    // 2. Input check.
    if (NumericValue(in.startBalance()) < 1 || NumericValue(in.interestRate()) < 1 ||
        NumericValue(in.startDate()) < 1 || NumericValue(in.payment(0)) < 1) {
      outcome.status = LedgerStatus::kNotComputed;
      return outcome;
    }

    // 3. Receipt scan: up to the first date cell that does not convert.
    // The day numbers found serve step 5 too.
    std::array<std::int32_t, kLedgerRows> days{};
    for (int j = 0; j < kLedgerRows; ++j) {
      const std::optional<std::int32_t> day = DayNumber(in.date(j));
      if (!day) break;
      days[static_cast<std::size_t>(j)] = *day;
      ledger.LastRow = static_cast<std::int16_t>(j);
    }
    const int last = ledger.LastRow;

    // 4. Rate and opening balance.
    ledger.rate = Money::FromDouble(NumericValue(in.interestRate()));
    const Money opening = Money::FromDouble(NumericValue(in.startBalance()));

    // 5. Day numbers. Every date cell up to `last` converted in step 3,
    // except that receipt 1's cell must convert even when step 3 stopped
    // at it.
    for (int i = 0; i <= last; ++i) {
      LedgerRow& row = ledger.rows[static_cast<std::size_t>(i)];
      std::optional<std::int32_t> prior =
          i == 0 ? DayNumber(in.startDate())
                 : std::optional<std::int32_t>(days[static_cast<std::size_t>(i - 1)]);
      if (!prior) throw RuntimeError(kLedgerDateErrorCode);
      row.priorDay = *prior;
      std::optional<std::int32_t> receipt =
          i == 0 ? DayNumber(in.date(0))
                 : std::optional<std::int32_t>(days[static_cast<std::size_t>(i)]);
      if (!receipt) throw RuntimeError(kLedgerDateErrorCode);
      row.receiptDay = *receipt;
    }

    // 6. Rows.
    for (int i = 0; i <= last; ++i) {
      LedgerRow& row = ledger.rows[static_cast<std::size_t>(i)];
      row.days = row.receiptDay - row.priorDay;
      const Money p = i == 0 ? opening : ledger.rows[static_cast<std::size_t>(i - 1)].balance;
      row.interest = PeriodInterest(p, ledger.rate, row.days);
      const Money a = Money::FromDouble(NumericValue(in.payment(i)));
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

}  // namespace

LedgerOutcome ComputeLedger(const LedgerInput& in, Ledger& ledger) {
  return Compute(FromInput{in}, ledger);
}

LedgerOutcome ComputeLedger(const AccountRecord& record, Ledger& ledger) {
  return Compute(FromRecord{record}, ledger);
}

}  // namespace quorvex
