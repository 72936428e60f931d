#include "collection/monthly_payment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "collection/payment_table.h"
#include "common/money.h"
#include "errors/errors.h"

namespace quorvex {
namespace {

Money Dollars(double d) { return Money::FromDouble(d); }

int ErrorOf(auto&& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

// The level payment straight from the formula, at the exact decimal rate
// (percent ÷ 1200 a month), in long double, rounded to the cent: what a
// banker's table would print.
std::string ExactPayment(double principal, double percent, int months) {
  const long double r = static_cast<long double>(percent) / 1200.0L;
  const long double pay = principal * r / (1.0L - std::pow(1.0L + r, -months));
  const long double cents = std::round(pay * 100.0L);
  const bool negative = cents < 0;
  const auto whole = static_cast<long long>(std::fabs(cents));
  std::string dollars = std::to_string(whole / 100);
  for (int at = static_cast<int>(dollars.size()) - 3; at > 0; at -= 3)
    dollars.insert(static_cast<std::size_t>(at), ",");
  if (dollars == "0") dollars.clear();
  const long long c = whole % 100;
  return (negative ? "-$" : "$") + dollars + "." + (c < 10 ? "0" : "") + std::to_string(c);
}

TEST(MonthsOfTermTest, RoundsTwelveTimesTheYearsHalvesToEven) {
  struct Case {
    float years;
    int months;
  };
  for (const Case& k : {Case{30, 360}, Case{2.5f, 30}, Case{1.04f, 12}, Case{0.125f, 2},
                        Case{0.375f, 4}, Case{0.04f, 0}, Case{2730, 32760}}) {
    SCOPED_TRACE(k.years);
    EXPECT_EQ(MonthsOfTerm(k.years), k.months);
  }
  // Beyond the 16-bit count of months.
  EXPECT_EQ(ErrorOf([] { MonthsOfTerm(2731); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { MonthsOfTerm(10000); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { MonthsOfTerm(TermYearsOf(1e300)); }), kErrOverflow);
}

TEST(MonthlyPaymentTest, ZeroDenominatorsAreTheOriginalsArithmeticErrors) {
  // A rate of zero: 0 ÷ 0.
  EXPECT_EQ(ErrorOf([] { MonthlyPayment(Dollars(10000), 0.0f, 360); }), kErrOverflow);
  // A term of 0 months: P × r ÷ 0.
  EXPECT_EQ(ErrorOf([] { MonthlyPayment(Dollars(10000), 0.085f / 12, 0); }), kErrDivisionByZero);
  // Both at once is 0 ÷ 0 again.
  EXPECT_EQ(ErrorOf([] { MonthlyPayment(Money(), 0.085f / 12, 0); }), kErrOverflow);
  // A payment beyond Money's range.
  EXPECT_EQ(ErrorOf([] { MonthlyPayment(Dollars(9e14), 1e6f, 1); }), kErrOverflow);
}

TEST(MonthlyPaymentTest, OneMonthRepaysPrincipalAndOneMonthsInterest) {
  // n = 1: P × r ÷ (1 − 1/(1 + r)) = P × (1 + r).
  EXPECT_EQ(MonthlyPayment(Dollars(1200), 0.01f, 1).ToDecimalString(), "1212.0000");
  // Negative principals (the table's first rows) give negative payments.
  EXPECT_EQ(MonthlyPayment(Dollars(-1200), 0.01f, 1).ToDecimalString(), "-1212.0000");
}

TEST(ColumnRateTest, SinglePrecisionStepsAroundTheEnteredRate) {
  // 1.0 % with the 0.50 % increment: the first column's rate is exactly 0.
  EXPECT_EQ(ColumnRate(YearlyRateOf(1.0), 0.005f, 1), 0.0f);
  EXPECT_EQ(ColumnRate(YearlyRateOf(1.0), 0.005f, 3), YearlyRateOf(1.0));
  // 12 % with 0.125 %: 11.875 % in single precision lies below the half,
  // so its header shows 11.87% where the exact rate would show 11.88%.
  PaymentTable t;
  FillPaymentTable(t, Dollars(5000), YearlyRateOf(12), 3, Dollars(100), 0.00125f);
  EXPECT_EQ(t.TableCells[2][0], "11.87%");
  EXPECT_EQ(t.TableCells[4][0], "12.12%");
}

TEST(RowPrincipalTest, ExactStepsAroundTheEnteredPrincipal) {
  EXPECT_EQ(RowPrincipal(Dollars(1500), Dollars(1000), 1), Dollars(-500));
  EXPECT_EQ(RowPrincipal(Dollars(1234.56), Dollars(10), 5), Dollars(1254.56));
  EXPECT_EQ(ErrorOf([] { RowPrincipal(Money::FromUnits(INT64_MAX - 5), Dollars(1), 5); }),
            kErrOverflow);
}

// ---- The table ------------------------------------------------------------

TEST(PaymentTableTest, TenThousandAtEightAndAHalfOverThirtyYears) {
  PaymentTable t;
  FillPaymentTable(t, Dollars(10000), YearlyRateOf(8.5), 30, Dollars(1000), 0.005f);
  EXPECT_EQ(t.TableCells[0][0], "");
  const char* rates[] = {"7.50%", "8.00%", "8.50%", "9.00%", "9.50%"};
  const double percents[] = {7.5, 8, 8.5, 9, 9.5};
  const char* principals[] = {"$8,000", "$9,000", "$10,000", "$11,000", "$12,000"};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(t.TableCells[k][0], rates[k - 1]);
    EXPECT_EQ(t.TableCells[0][k], principals[k - 1]);
  }
  // Every cell is the level payment at the exact rate, to the cent.
  for (int b = 1; b <= 5; ++b)
    for (int a = 1; a <= 5; ++a) {
      SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
      EXPECT_EQ(t.TableCells[a][b], ExactPayment(7000 + 1000 * b, percents[a - 1], 360));
    }
  EXPECT_EQ(t.TableCells[3][3], "$76.89");
  EXPECT_EQ(t.TableLines[0],
            "                   7.50%       8.00%       8.50%       9.00%       9.50%");
  EXPECT_EQ(t.TableLines[3],
            "     $10,000      $69.92      $73.38      $76.89      $80.46      $84.09");
  for (const std::string& line : t.TableLines) EXPECT_EQ(line.size(), 72u);
}

// More tables against the exact formula: every cell agrees to the cent.
TEST(PaymentTableTest, FiguresAgreeWithTheExactLevelPayment) {
  struct Case {
    double principal, percent;
    float years;
    double principalStep;
    float rateStep;
    double rateStepExact;
  };
  const Case cases[] = {
      {1500, 10, 5, 1000, 0.005f, 0.5},        {250000, 6.25, 30, 10000, 0.0025f, 0.25},
      {100000, 7, 15, 10000, 0.01f, 1},        {1234.56, 9.75, 2.5f, 100, 0.005f, 0.5},
      {75000, 4.5, 20, 1000, 0.00125f, 0.125}, {5000, 12, 3, 100, 0.00125f, 0.125},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.principal);
    PaymentTable t;
    FillPaymentTable(t, Dollars(k.principal), YearlyRateOf(k.percent), k.years,
                     Dollars(k.principalStep), k.rateStep);
    const int months = static_cast<int>(std::nearbyint(k.years * 12));
    for (int b = 1; b <= 5; ++b)
      for (int a = 1; a <= 5; ++a)
        EXPECT_EQ(t.TableCells[a][b], ExactPayment(k.principal + (b - 3) * k.principalStep,
                                                   k.percent + (a - 3) * k.rateStepExact, months))
            << a << "," << b;
  }
}

// Cells where the printed figure is not the exact rate's payment to the
// cent. The single-precision rate moves the payment across a half cent (a
// cent off, two at ten million); or the payment rounded first to Money's
// four decimals lands on a half cent that the mask then rounds up.
TEST(PaymentTableTest, SomeFiguresAreACentOffTheExactRatesPayment) {
  struct Case {
    double principal, percent;
    int years;
    const char* printed;
    const char* exact;
  };
  for (const Case& k : {Case{50000, 6.375, 30, "$311.94", "$311.93"},
                        Case{250000, 19.25, 7, "$5,439.20", "$5,439.21"},
                        Case{9999999.99, 19.625, 40, "$163,609.63", "$163,609.61"},
                        // 42.574952 → 42.5750 → 42.58.
                        Case{500, 4, 1, "$42.58", "$42.57"}}) {
    SCOPED_TRACE(k.principal);
    PaymentTable t;
    // The rate in the middle column, the principal in the middle row.
    FillPaymentTable(t, Dollars(k.principal), YearlyRateOf(k.percent), static_cast<float>(k.years),
                     Dollars(10), 0.00125f);
    EXPECT_EQ(t.TableCells[3][3], k.printed);
    EXPECT_EQ(ExactPayment(k.principal, k.percent, k.years * 12), k.exact);
  }
}

TEST(PaymentTableTest, PrincipalHeadersAreWholeDollarsAndNegativeRowsPayNegative) {
  PaymentTable t;
  FillPaymentTable(t, Dollars(1500), YearlyRateOf(10), 5, Dollars(1000), 0.005f);
  const char* principals[] = {"-$500", "$500", "$1,500", "$2,500", "$3,500"};
  for (int b = 1; b <= 5; ++b) EXPECT_EQ(t.TableCells[0][b], principals[b - 1]);
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(t.TableCells[a][1][0], '-') << t.TableCells[a][1];
    EXPECT_EQ(t.TableCells[a][1].substr(1), t.TableCells[a][2]);  // the mirror of $500
  }
  EXPECT_EQ(t.TableLines[1].substr(0, 24), "       -$500     -$10.38");

  // A row of less than half a dollar either way heads as $0, never as a bare "$".
  struct Zero {
    double principal;
    const char* header;
  };
  for (const Zero& z : {Zero{10000, "$0"}, Zero{10000.40, "$0"}, Zero{9999.60, "$0"}}) {
    FillPaymentTable(t, Dollars(z.principal), YearlyRateOf(8.5), 30, Dollars(10000), 0.005f);
    EXPECT_EQ(t.TableCells[0][2], z.header) << z.principal;
    EXPECT_EQ(t.TableLines[2].substr(0, 12),
              std::string(12 - std::strlen(z.header), ' ') + z.header);
  }

  // 1234.56 heads its row as $1,235; its payments are those of 1234.56.
  FillPaymentTable(t, Dollars(1234.56), YearlyRateOf(9.75), 2.5f, Dollars(100), 0.005f);
  EXPECT_EQ(t.TableCells[0][3], "$1,235");
  EXPECT_EQ(t.TableCells[3][3], ExactPayment(1234.56, 9.75, 30));
  EXPECT_NE(t.TableCells[3][3], ExactPayment(1235, 9.75, 30));
}

TEST(PaymentTableTest, WidePaymentsPrintWholeInTwelveCharacters) {
  PaymentTable t;
  FillPaymentTable(t, Dollars(9999999.99), YearlyRateOf(18), 50, Dollars(100000), 0.02f);
  EXPECT_EQ(t.TableCells[5][5], "$187,003.46");
  EXPECT_EQ(t.TableLines[5].substr(60), " $187,003.46");
}

// An error stops the build where it happens: the headers of both kinds are
// new, every payment cell keeps the previous table's text, and the lines
// hold their new headers only.
TEST(PaymentTableTest, ZeroColumnRateStopsAfterTheHeaders) {
  PaymentTable t;
  FillPaymentTable(t, Dollars(10000), YearlyRateOf(8.5), 30, Dollars(1000), 0.005f);
  const PaymentTable before = t;
  EXPECT_EQ(ErrorOf([&] {
              FillPaymentTable(t, Dollars(20000), YearlyRateOf(1.0), 30, Dollars(1000), 0.005f);
            }),
            kErrOverflow);
  const char* rates[] = {"0.00%", "0.50%", "1.00%", "1.50%", "2.00%"};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(t.TableCells[k][0], rates[k - 1]);
    EXPECT_EQ(t.TableCells[0][k], "$" + std::to_string(17 + k) + ",000");
    EXPECT_EQ(t.TableLines[k], "     $" + std::to_string(17 + k) + ",000");
  }
  for (int b = 1; b <= 5; ++b)
    for (int a = 1; a <= 5; ++a) EXPECT_EQ(t.TableCells[a][b], before.TableCells[a][b]);
  EXPECT_EQ(t.TableLines[0],
            "                   0.00%       0.50%       1.00%       1.50%       2.00%");

  // A term of 0 months fails after the headers too, before any payment.
  EXPECT_EQ(ErrorOf([&] {
              FillPaymentTable(t, Dollars(10000), YearlyRateOf(8.5), 0.04f, Dollars(1000), 0.005f);
            }),
            kErrDivisionByZero);
  EXPECT_EQ(t.TableLines[3], "     $10,000");
  // So does a term beyond 32767 months, at the months' step.
  EXPECT_EQ(ErrorOf([&] {
              FillPaymentTable(t, Dollars(10000), YearlyRateOf(8.5), 9999, Dollars(1000), 0.005f);
            }),
            kErrOverflow);
  EXPECT_EQ(t.TableCells[3][0], "8.50%");
}

}  // namespace
}  // namespace quorvex
