/*
 * Checks the repayment ledger against worked numbers, first PeriodInterest for a single stretch of
 * days, then ComputeLedger over a form of text cells. Many tests take the worked example, change a
 * cell or two and compare rows, totals, captions and status. A row starts from the balance the row
 * before it left, so a changed receipt also moves the rows after it. Three outcomes are kept
 * apart: a computed ledger, inputs that do not qualify, and a failure with an error code. Tests
 * that pass the same Ledger twice rely on the call clearing what the earlier one wrote.
 */
#include "book/ledger.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/day_number.h"
#include "errors/errors.h"

namespace quorvex {
namespace {

// Amounts and rates are compared exactly, with no tolerance, so an expected value has to be the
// rounded cent figure.
Money M(double x) { return Money::FromDouble(x); }

// The worked example: 1000.00 at 10.00 from 01-01-1993, receipts
// of 100.00 on 02-01-1993 and 03-01-1993, receipt 3 without a date. The
// texts are as the form holds them (amounts right-aligned in 9, dates in
// stored 12-character slots).
LedgerInput WorkedExample() {
  LedgerInput in;
  in.StartBalance = "   1000.00";
  in.InterestRate = "  10.00";
  in.StartDate = "01-01-1993  ";
  in.Payment[0] = "   100.00";
  in.Date[0] = "02-01-1993  ";
  in.Payment[1] = "   100.00";
  in.Date[1] = "03-01-1993  ";
  return in;
}

// Interest is balance × rate ÷ 100 × days ÷ 365, rounded to cents: 1000 × 0.10 × 31 ÷ 365 = 8.493,
// so 8.49. The sign of the balance or of the day count carries through to the result, and zero
// days give zero.
TEST(PeriodInterest, WorkedExampleAndDivisor365) {
  EXPECT_EQ(PeriodInterest(M(1000), M(10), 31), M(8.49));
  EXPECT_EQ(PeriodInterest(M(908.49), M(10), 28), M(6.97));
  EXPECT_EQ(PeriodInterest(M(1000), M(10), 366), M(100.27));
  EXPECT_EQ(PeriodInterest(M(1000), M(10), 365), M(100.00));
  EXPECT_EQ(PeriodInterest(M(1000), M(10), 0), Money());
  EXPECT_EQ(PeriodInterest(M(-84.54), M(10), 31), M(-0.72));
  EXPECT_EQ(PeriodInterest(M(1000), M(10), -31), M(-8.49));
}

// The smaller amounts in the test above round to the same cents with either factor, so they cannot
// tell the two apart; it takes a balance this large.
TEST(PeriodInterest, FactorIsTheFloatNearestToOneHundredth) {
  // 10,000,000.00 at 10 % for 365 days: 1000000.00 with 0.01, but
  // 999999.97764... → 999999.98 with the float factor.
  EXPECT_EQ(PeriodInterest(M(10000000), M(10), 365), M(999999.98));
}

// Receipt 1 pays 8.49 interest and 91.51 principal, leaving 908.49. Receipt 2 counts its 28 days
// from receipt 1, not from the starting date, and charges interest on 908.49.
TEST(ComputeLedger, WorkedExample) {
  Ledger ledger;
  LedgerOutcome out = ComputeLedger(WorkedExample(), ledger);
  ASSERT_EQ(out.status, LedgerStatus::kComputed);
  EXPECT_EQ(out.errorCode, 0);
  EXPECT_EQ(out.CurrentBal, "Balance $815.46");
  EXPECT_EQ(out.Interest, "Interest $15.46");
  EXPECT_EQ(out.Principal, "Principal $184.54");
  EXPECT_EQ(ledger.LastRow, 1);
  EXPECT_EQ(ledger.rate, M(10));
  const LedgerRow& r0 = ledger.rows[0];
  EXPECT_EQ(r0.priorDay, *DayNumber("01-01-1993"));
  EXPECT_EQ(r0.receiptDay, *DayNumber("02-01-1993"));
  EXPECT_EQ(r0.days, 31);
  EXPECT_EQ(r0.interest, M(8.49));
  EXPECT_EQ(r0.principal, M(91.51));
  EXPECT_EQ(r0.balance, M(908.49));
  const LedgerRow& r1 = ledger.rows[1];
  EXPECT_EQ(r1.priorDay, *DayNumber("02-01-1993"));
  EXPECT_EQ(r1.days, 28);
  EXPECT_EQ(r1.interest, M(6.97));
  EXPECT_EQ(r1.principal, M(93.03));
  EXPECT_EQ(r1.balance, M(815.46));
  EXPECT_EQ(ledger.TotalInterest, M(15.46));
  EXPECT_EQ(ledger.TotalPrincipal, M(184.54));
  // Rows past LastRow must equal a default row, so nothing may be written for receipts that were
  // not reached.
  for (int i = 2; i < kLedgerRows; ++i)
    EXPECT_EQ(ledger.rows[static_cast<std::size_t>(i)], LedgerRow{});
}

// Paying more than is owed is not capped: 908.49 + 6.97 - 1000.00 = -84.54. The caption puts the
// minus sign before the dollar sign.
TEST(ComputeLedger, Overpayment) {
  LedgerInput in = WorkedExample();
  in.Payment[1] = "  1000.00";
  Ledger ledger;
  LedgerOutcome out = ComputeLedger(in, ledger);
  ASSERT_EQ(out.status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.rows[1].balance, M(-84.54));
  EXPECT_EQ(ledger.rows[1].principal, M(993.03));
  EXPECT_EQ(out.CurrentBal, "Balance -$84.54");
  EXPECT_EQ(out.Principal, "Principal $1,084.54");
  EXPECT_EQ(out.Interest, "Interest $15.46");
}

// After an overpayment the next period runs on -84.54, giving -0.72, and the balance becomes
// -84.54 - 0.72 - 10.00 = -95.26. The new date has no trailing blanks, so both padded and bare
// dates must convert.
TEST(ComputeLedger, NegativeBalanceEarnsNegativeInterest) {
  LedgerInput in = WorkedExample();
  in.Payment[1] = "  1000.00";
  in.Payment[2] = "    10.00";
  in.Date[2] = "04-01-1993";
  Ledger ledger;
  ASSERT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.LastRow, 2);
  EXPECT_EQ(ledger.rows[2].days, 31);
  EXPECT_EQ(ledger.rows[2].interest, M(-0.72));
  EXPECT_EQ(ledger.rows[2].principal, M(10.72));  // the amount plus the size of the interest
  EXPECT_EQ(ledger.rows[2].balance, M(-95.26));
}

// Both periods land just above half a cent: 8.7055 becomes 8.71, and 908.71 over 28 days gives
// 7.1452, which becomes 7.15. Cutting off instead of rounding would fail here.
TEST(ComputeLedger, RateWithDecimals) {
  LedgerInput in = WorkedExample();
  in.InterestRate = "  10.25";
  Ledger ledger;
  LedgerOutcome out = ComputeLedger(in, ledger);
  ASSERT_EQ(out.status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.rows[0].interest, M(8.71));
  EXPECT_EQ(ledger.rows[1].interest, M(7.15));
  EXPECT_EQ(out.CurrentBal, "Balance $815.86");
  EXPECT_EQ(out.Interest, "Interest $15.86");
  EXPECT_EQ(out.Principal, "Principal $184.14");
}

TEST(ComputeLedger, PeriodOf366DaysDividesBy365) {
  LedgerInput in;
  in.StartBalance = "1000.00";
  in.InterestRate = "10.00";
  in.StartDate = "01-01-1992";
  in.Payment[0] = "100.00";
  in.Date[0] = "01-01-1993";
  Ledger ledger;
  ASSERT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.rows[0].days, 366);
  EXPECT_EQ(ledger.rows[0].interest, M(100.27));
  EXPECT_EQ(ledger.rows[0].balance, M(1000.27));
}

TEST(ComputeLedger, InputCheckRateBalanceDateFirstReceipt) {
  Ledger ledger;
  // A new account: all cells empty.
  LedgerOutcome out = ComputeLedger(LedgerInput{}, ledger);
  // Inputs that do not qualify are no error: the captions stay empty and the ledger stays at its
  // defaults.
  EXPECT_EQ(out.status, LedgerStatus::kNotComputed);
  EXPECT_TRUE(out.CurrentBal.empty());
  EXPECT_EQ(ledger, Ledger{});

  LedgerInput in = WorkedExample();
  in.InterestRate = "   0.75";
  EXPECT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kNotComputed);
  // The limit itself is accepted: a rate of 1.00 computes while 0.75 does not. The balance and the
  // first receipt are likewise turned away at 0.99.
  in.InterestRate = "   1.00";
  out = ComputeLedger(in, ledger);
  EXPECT_EQ(out.status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.rows[0].interest, M(0.85));
  EXPECT_EQ(ledger.rows[0].balance, M(900.85));

  in = WorkedExample();
  in.StartBalance = "      0.99";
  EXPECT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kNotComputed);
  in = WorkedExample();
  in.Payment[0] = "      .99";
  EXPECT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kNotComputed);
  in = WorkedExample();
  in.StartDate = "";
  EXPECT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kNotComputed);
  in.StartDate = "00-01-1993";  // its leading month number is below 1
  EXPECT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kNotComputed);
}

// The ledger comes in holding the worked example's rows, and the 0.5 rate is turned away. The old
// rows must still go, or they would pass for the result of the new inputs.
TEST(ComputeLedger, ResetEvenWhenNothingIsComputed) {
  Ledger ledger;
  ASSERT_EQ(ComputeLedger(WorkedExample(), ledger).status, LedgerStatus::kComputed);
  LedgerInput in = WorkedExample();
  in.InterestRate = "0.5";
  EXPECT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kNotComputed);
  EXPECT_EQ(ledger, Ledger{});
}

// A gap ends the ledger: receipt 4 has a valid date and amount, yet its row stays at the defaults
// because receipt 3 has no date.
TEST(ComputeLedger, ScanStopsAtTheFirstDateThatDoesNotConvert) {
  LedgerInput in = WorkedExample();
  in.Payment[2] = "    50.00";  // receipt 3: amount but no date
  in.Payment[3] = "    50.00";
  in.Date[3] = "04-01-1993";  // receipt 4 dated
  Ledger ledger;
  LedgerOutcome out = ComputeLedger(in, ledger);
  ASSERT_EQ(out.status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.LastRow, 1);
  EXPECT_EQ(out.CurrentBal, "Balance $815.46");
  EXPECT_EQ(ledger.rows[3], LedgerRow{});

  in.Date[2] = "02-30-1993";  // not a date stops it the same way
  ASSERT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.LastRow, 1);
}

TEST(ComputeLedger, DatedReceiptWithEmptyAmount) {
  LedgerInput in = WorkedExample();
  in.Payment[1] = "";
  Ledger ledger;
  LedgerOutcome out = ComputeLedger(in, ledger);
  ASSERT_EQ(out.status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.rows[1].interest, M(6.97));
  EXPECT_EQ(ledger.rows[1].principal, Money());
  EXPECT_EQ(ledger.rows[1].balance, M(915.46));
  EXPECT_EQ(out.CurrentBal, "Balance $915.46");
  EXPECT_EQ(out.Principal, "Principal $91.51");
}

// The boundary between repaying and falling behind: 6.97 covers the interest exactly, so the
// balance stays at 908.49.
TEST(ComputeLedger, AmountEqualToTheInterest) {
  LedgerInput in = WorkedExample();
  in.Payment[1] = "     6.97";
  Ledger ledger;
  ASSERT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.rows[1].principal, Money());
  EXPECT_EQ(ledger.rows[1].balance, M(908.49));
}

// The unpaid 1.97 of interest goes onto the balance, 908.49 + 6.97 - 5.00 = 910.46, while the
// principal is held at zero instead of turning negative.
TEST(ComputeLedger, AmountBelowTheInterestRepaysNothing) {
  LedgerInput in = WorkedExample();
  in.Payment[1] = "     5.00";
  Ledger ledger;
  ASSERT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.rows[1].principal, Money());
  EXPECT_EQ(ledger.rows[1].balance, M(910.46));
}

// Unlike a later receipt, where a missing date just ends the scan, the first one fails with the
// type mismatch code once its amount has passed the input check. No row or total may be left
// behind.
TEST(ComputeLedger, FirstReceiptWithoutDateIsAnError) {
  LedgerInput in = WorkedExample();
  in.Payment[0] = "    50.00";
  in.Date[0] = "";
  in.Date[1] = "";
  Ledger ledger;
  LedgerOutcome out = ComputeLedger(in, ledger);
  EXPECT_EQ(out.status, LedgerStatus::kFailed);
  EXPECT_EQ(out.errorCode, kLedgerDateErrorCode);
  EXPECT_EQ(out.errorCode, kErrTypeMismatch);
  EXPECT_TRUE(out.CurrentBal.empty());
  EXPECT_EQ(ledger.LastRow, 0);
  EXPECT_EQ(ledger.TotalInterest, Money());
}

// Month 13 passes the input check, which turns away a leading number below 1, and then fails as a
// date. That makes it kFailed, whereas "00-01-1993" gives kNotComputed.
TEST(ComputeLedger, InvalidStartingDateIsAnError) {
  LedgerInput in = WorkedExample();
  in.StartDate = "13-01-1993";
  Ledger ledger;
  LedgerOutcome out = ComputeLedger(in, ledger);
  EXPECT_EQ(out.status, LedgerStatus::kFailed);
  EXPECT_EQ(out.errorCode, 13);
}

// Receipts are taken in slot order and never sorted by date. Going back from 02-01 to 01-01 gives
// -31 days, and 908.49 × 0.10 × -31 ÷ 365 = -7.72.
TEST(ComputeLedger, DatesOutOfOrderGiveZeroOrNegativeInterest) {
  LedgerInput in = WorkedExample();
  in.Date[1] = "02-01-1993";  // the same day as receipt 1
  Ledger ledger;
  ASSERT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.rows[1].days, 0);
  EXPECT_EQ(ledger.rows[1].interest, Money());
  in.Date[1] = "01-01-1993";
  ASSERT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.rows[1].days, -31);
  EXPECT_EQ(ledger.rows[1].interest, M(-7.72));
}

TEST(ComputeLedger, AllThirtySixReceipts) {
  LedgerInput in;
  in.StartBalance = "5000";
  in.InterestRate = "12";
  in.StartDate = "01-01-1990";
  for (int i = 0; i < kLedgerRows; ++i) {
    in.Payment[static_cast<std::size_t>(i)] = "150.00";
    char text[32];
    // Receipts fall on the first of each month from 02-01-1990: i = 11 gives 01-01-1991 and i = 35
    // gives 01-01-1993.
    std::snprintf(text, sizeof text, "%02d-01-%04d", (i + 1) % 12 + 1, 1990 + (i + 1) / 12);
    in.Date[static_cast<std::size_t>(i)] = text;
  }
  Ledger ledger;
  ASSERT_EQ(ComputeLedger(in, ledger).status, LedgerStatus::kComputed);
  EXPECT_EQ(ledger.LastRow, 35);
  Money interest, principal;
  for (const LedgerRow& r : ledger.rows) {
    interest += r.interest;
    principal += r.principal;
    // Interest is rounded row by row, so the totals are sums of rounded figures and must match
    // them to the cent.
    EXPECT_EQ(RoundToCents(r.interest), r.interest);
  }
  EXPECT_EQ(ledger.TotalInterest, interest);
  EXPECT_EQ(ledger.TotalPrincipal, principal);
  EXPECT_EQ(ledger.rows[35].balance, M(5000) + interest - M(150 * 36));
}

// 1E20 still fits a double while 1E999 does not, and both must come out as the same overflow code,
// whether in the opening balance or in a later receipt.
TEST(ComputeLedger, OverflowIsReportedAsError6) {
  LedgerInput in = WorkedExample();
  in.StartBalance = "1E20";
  Ledger ledger;
  LedgerOutcome out = ComputeLedger(in, ledger);
  EXPECT_EQ(out.status, LedgerStatus::kFailed);
  EXPECT_EQ(out.errorCode, kErrOverflow);
  in = WorkedExample();
  in.Payment[1] = "1E999";
  out = ComputeLedger(in, ledger);
  EXPECT_EQ(out.status, LedgerStatus::kFailed);
  EXPECT_EQ(out.errorCode, kErrOverflow);
}

// Ten years with two leap days make 3652 days. The float factor shows again: an exact hundredth
// would give 50027392.26 interest, not 50027391.14.
TEST(ComputeLedger, LargeAmountsGroupedInTheCaptions) {
  LedgerInput in;
  in.StartBalance = "9999999.00";
  in.InterestRate = "50";
  in.StartDate = "01-01-1993";
  in.Payment[0] = "1";
  in.Date[0] = "01-01-2003";
  Ledger ledger;
  LedgerOutcome out = ComputeLedger(in, ledger);
  ASSERT_EQ(out.status, LedgerStatus::kComputed);
  EXPECT_EQ(out.CurrentBal, "Balance $60,027,389.14");  // 9999999 + 50027391.14 - 1
}

}  // namespace
}  // namespace quorvex
