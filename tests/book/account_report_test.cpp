/*
 * Checks the printed statement of one account, a list of text lines with both parties' addresses,
 * the receipt rows and the closing totals. A typical test takes the worked example, changes some
 * texts, lets ComputeLedger fill a ledger from them and hands texts and ledger to
 * AccountReportLines. The texts must be changed before the ledger is computed, or the two
 * disagree. Lines are picked by index from zero, so a line added near the top shifts the
 * expectations below it. The last test checks TabTo, the column step, by itself.
 */
#include "book/account_report.h"

#include <gtest/gtest.h>

#include "common/day_number.h"

namespace quorvex {
namespace {

// The form's texts as a stored record gives them: padded to the column width.
std::string Pad(std::string s, std::size_t width) {
  // The resize cuts as well as pads, so a text longer than the width loses its end, as it would in
  // a record.
  s.resize(width, ' ');
  return s;
}

using C = AccountColumn;

// Every receipt cell as a stored empty record gives it.
void EmptyReceipts(AccountTexts& t) {
  for (int i = 0; i < kLedgerRows; ++i) {
    t.setSlot(C::Payment, i, Pad("", 12));
    t.setSlot(C::Date, i, Pad("", 12));
    t.setSlot(C::CkNum, i, Pad("", 10));
  }
}

// Builds the account that the tests share: 1000.00 at 10.00 percent from 01-01-1993, with two
// receipts of 100.00. Each call returns a fresh copy, so a test may change its texts freely.
AccountReportInput WorkedExampleInput() {
  AccountReportInput in;
  AccountTexts& t = in.texts;
  t.set(C::CusName, Pad("First Federal Savings", 40));
  t.set(C::Addr, Pad("100 Main Street", 40));
  t.set(C::City, Pad("Springfield", 30));
  t.set(C::State, Pad("IL", 4));
  t.set(C::Zip, Pad("62701", 6));
  t.set(C::DebtorName, Pad("John Q. Public", 40));
  t.set(C::DebtorAddr, Pad("12 Elm Road", 40));
  t.set(C::DebtorCity, Pad("Peoria", 30));
  t.set(C::DebtorState, Pad("IL", 4));
  t.set(C::DebtorZip, Pad("61602", 6));
  t.set(C::StartBalance, "   1000.00");
  t.set(C::InterestRate, "  10.00");
  t.set(C::StartDate, Pad("01-01-1993", 12));
  // The blanks must go in before the two receipts, because this call overwrites every receipt
  // slot.
  EmptyReceipts(t);
  t.setSlot(C::Payment, 0, Pad("   100.00", 12));
  t.setSlot(C::Date, 0, Pad("02-01-1993", 12));
  t.setSlot(C::CkNum, 0, Pad("Check 101", 10));
  t.setSlot(C::Payment, 1, Pad("   100.00", 12));
  t.setSlot(C::Date, 1, Pad("03-01-1993", 12));
  t.setSlot(C::CkNum, 1, Pad("Cash", 10));
  // The month comes first: 01-05-1994 is printed as January 5, 1994.
  in.today = *DayNumber("01-05-1994");
  return in;
}

const std::string kTildes75(75, '~');

TEST(AccountReport, WorkedExampleLineForLine) {
  AccountReportInput in = WorkedExampleInput();
  Ledger ledger;
  // The expected figures can be checked by hand with a 365-day year: 1000.00 at 10 percent for 31
  // days is 8.49, leaving 91.51 of the 100.00 for principal and a balance of 908.49. The next 28
  // days on that balance give 6.97.
  ASSERT_EQ(ComputeLedger(LedgerInputOf(in.texts), ledger).status, LedgerStatus::kComputed);
  const std::vector<std::string> expected = {
      "",
      "",
      "",
      "Creditor Information                   Debtor Information",
      "~~~~~~~~~~~~~~~~~~                     ~~~~~~~~~~~~~~~~~~",
      "First Federal Savings                  John Q. Public",
      "100 Main Street                        12 Elm Road",
      "Springfield IL 62701                   Peoria IL 61602 ",
      "",
      "January 5, 1994",
      kTildes75,
      "",
      "",
      // Lines 14 to the last but one: the statement of the worked example.
      "Beginning balance:    $1,000.00",
      "Rate of interest:         10.00",
      "Starting date:       01-01-1993",
      "",
      "",
      "Date            Receipt  Reference      Interest   Principal        Balance",
      "~~~~            ~~~~~~~  ~~~~~~~~~      ~~~~~~~~   ~~~~~~~~~        ~~~~~~~",
      "02-01-1993       100.00  Check 101          8.49       91.51         908.49",
      "03-01-1993       100.00  Cash               6.97       93.03         815.46",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      "",
      "",
      "Current Balance:                  $815.46",
      "Interest paid to date:             $15.46",
      "Principal paid to date:           $184.54",
      " ",
  };
  std::vector<std::string> lines = AccountReportLines(in, ledger);
  // Asserted so that the loop cannot read past the end of a shorter report.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // The debtor column starts at column 40 (39 characters in).
  EXPECT_EQ(lines[3].find("Debtor"), 39u);
  // A receipt row is exactly as wide as the tilde rule beneath it.
  EXPECT_EQ(lines[20].size(), 75u);
}

TEST(AccountReport, CreditorNameOf40CharactersPutsTheDebtorOnTheNextLine) {
  AccountReportInput in = WorkedExampleInput();
  // Only 39 characters fit before the debtor column at 40. The name fills all 40, so its line is
  // finished and the debtor's name goes on a new one.
  in.texts.set(C::CusName, std::string(40, 'C'));
  Ledger ledger;
  ComputeLedger(LedgerInputOf(in.texts), ledger);
  std::vector<std::string> lines = AccountReportLines(in, ledger);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[5], std::string(40, 'C'));
  EXPECT_EQ(lines[6], std::string(39, ' ') + "John Q. Public");
  EXPECT_EQ(lines[7], "100 Main Street                        12 Elm Road");
  EXPECT_EQ(lines.size(), 30u);  // one line more than the example
}

TEST(AccountReport, CreditorNameOf39CharactersStaysOnItsLine) {
  AccountReportInput in = WorkedExampleInput();
  // The stored text is 39 letters and a space. The two names can only share a line because that
  // space is trimmed before the length counts.
  in.texts.set(C::CusName, Pad(std::string(39, 'C'), 40));
  Ledger ledger;
  ComputeLedger(LedgerInputOf(in.texts), ledger);
  std::vector<std::string> lines = AccountReportLines(in, ledger);
  EXPECT_EQ(lines[5], std::string(39, 'C') + "John Q. Public");
  EXPECT_EQ(lines.size(), 29u);
}

TEST(AccountReport, LongCityLineWraps) {
  AccountReportInput in = WorkedExampleInput();
  // City, state and zip with their two separating spaces make 30 + 1 + 4 + 1 + 6 = 42 characters,
  // past the 39 that fit.
  in.texts.set(C::City, std::string(30, 'S'));
  in.texts.set(C::State, "ABCD");
  in.texts.set(C::Zip, "123456");
  Ledger ledger;
  // The ledger is left uncomputed here, since only the address lines are checked.
  std::vector<std::string> lines = AccountReportLines(in, ledger);
  EXPECT_EQ(lines[7], std::string(30, 'S') + " ABCD 123456");
  // The zip keeps its padding, 61602 in a width of 6, hence the space at the end.
  EXPECT_EQ(lines[8], std::string(39, ' ') + "Peoria IL 61602 ");
}

TEST(AccountReport, ResetLedgerPrintsOneLineOfZeros) {
  AccountReportInput in = WorkedExampleInput();
  EmptyReceipts(in.texts);
  Ledger ledger;
  ASSERT_EQ(ComputeLedger(LedgerInputOf(in.texts), ledger).status, LedgerStatus::kNotComputed);
  std::vector<std::string> lines = AccountReportLines(in, ledger);
  // One receipt row instead of two makes the report one line shorter than the example's 29.
  ASSERT_EQ(lines.size(), 28u);
  // The row is printed even without receipts, with date and reference blank. Its balance is 0.00,
  // not the starting 1000.00.
  EXPECT_EQ(lines[20],
            "                   0.00                     0.00        0.00           0.00");
  EXPECT_EQ(lines[21], kTildes75);
  EXPECT_EQ(lines[24], "Current Balance:                    $0.00");
  EXPECT_EQ(lines[25], "Interest paid to date:              $0.00");
  EXPECT_EQ(lines[26], "Principal paid to date:             $0.00");
}

TEST(AccountReport, EdgeCaseFigures) {
  AccountReportInput in = WorkedExampleInput();
  // The payment exceeds what is owed: after 6.97 interest, 993.03 goes against a balance of 908.49
  // and leaves -84.54.
  in.texts.setSlot(C::Payment, 1, Pad("  1000.00", 12));
  in.texts.setSlot(C::CkNum, 1, Pad("  Money order", 10));  // stored cut to 10, trimmed
  Ledger ledger;
  ASSERT_EQ(ComputeLedger(LedgerInputOf(in.texts), ledger).status, LedgerStatus::kComputed);
  // Set after the computation, this changes the printed interest alone; the principal stays 91.51,
  // so the report prints the ledger's figures without working them out again.
  ledger.rows[0].interest = Money::FromDouble(0.45);
  std::vector<std::string> lines = AccountReportLines(in, ledger);
  EXPECT_EQ(lines[20],
            "02-01-1993       100.00  Check 101          0.45       91.51         908.49");
  EXPECT_EQ(lines[21],
            "03-01-1993     1,000.00  Money or           6.97      993.03         -84.54");
  EXPECT_EQ(lines[25], "Current Balance:                  -$84.54");

  // The 17 characters of this figure do not fit the 14 of the balance field. It is printed whole
  // behind a percent sign, which makes the row longer than 75. The closing balance follows, as it
  // is taken from the last row.
  ledger.rows[1].balance = Money::FromDouble(12345678901.00);
  lines = AccountReportLines(in, ledger);
  EXPECT_EQ(lines[21],
            "03-01-1993     1,000.00  Money or           6.97      993.03 %12,345,678,901.00");
  // 15 characters for the 14 positions before the point of the "$$" field.
  EXPECT_EQ(lines[25], "Current Balance:        %$12,345,678,901.00");
}

TEST(AccountReport, LongReferenceAndDateCut) {
  AccountReportInput in = WorkedExampleInput();
  // AccountTexts does not cut, so the report itself must: the reference to 11 characters, the date
  // to 10.
  in.texts.setSlot(C::CkNum, 0, "ABCDEFGHIJKLMN");
  in.texts.setSlot(C::Date, 0, "02-01-1993XYZ");
  Ledger ledger;
  ComputeLedger(LedgerInputOf(in.texts), ledger);
  std::vector<std::string> lines = AccountReportLines(in, ledger);
  EXPECT_EQ(lines[20].substr(0, 37), "02-01-1993       100.00  ABCDEFGHIJK ");
}

TEST(TabTo, PadsOrWraps) {
  std::vector<std::string> out;
  std::string line = "abc";
  TabTo(out, line, 40);
  EXPECT_EQ(line, "abc" + std::string(36, ' '));
  EXPECT_TRUE(out.empty());
  // With 39 characters the line already stands at column 40, so nothing is added and no line is
  // finished.
  line = std::string(39, 'x');
  TabTo(out, line, 40);
  EXPECT_EQ(line, std::string(39, 'x'));
  line = std::string(40, 'x');
  TabTo(out, line, 40);
  // One finished line in total shows that the two earlier calls added none.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], std::string(40, 'x'));
  EXPECT_EQ(line, std::string(39, ' '));
}

}  // namespace
}  // namespace quorvex
