/*
 * Drives the main form with scripted keys and checks receipt entry from typed text to totals,
 * reference cells and the stored record. Each test queues keys on a Session and captures what the
 * form shows through call, look or focusAt, then compares the captured values after run() returns.
 * Those callbacks write into locals by reference, so the locals must be declared before the script
 * and outlive run(). The tables of totals and reference cases feed parameterized tests, each case
 * starting from a variation of the worked example.
 */
#include "accountbook/receipts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accountbook/editing.h"
#include "accountbook/editing_session.h"

namespace quorvex {
namespace {

using testing::Account;
using testing::Session;
using testing::Shows;
using testing::StoredAccount;
using testing::Trimmed;
using testing::WorkedExample;

TEST(ReceiptEntryTest, WorkedExampleTypedIntoANewBook) {
  Session s;  // a fresh book: one empty account
  std::string status, refShown, dateCellAfter, statusAfter, focus;
  std::vector<std::string> screen;
  // Enter ends each field and moves on, so one string fills the balance, rate and start date; the
  // date is typed without its hyphens.
  s.toStartBalance().type("1000\r10\r01011993\r");
  // Enter on the amount opens the reference cell over the date cell. The status and the cell must
  // be read here, before the next Enter hides them again.
  s.type("100\r").type("Check 101").call([&] {
    status = s.v().LblCheck->caption;
    refShown = s.screen().regionText(s.v().CkNum[0].screenRect());
  });
  s.type("\r").call([&] {
    statusAfter = s.v().LblCheck->caption;
    dateCellAfter = s.screen().regionText(s.v().CkNum[0].screenRect());
  });
  // The date completes receipt 1 and the focus goes on to the next amount, so the same sequence
  // repeats for receipt 2 and ends at the third, Payment(2).
  s.type("02011993\r100\rCash\r03011993\r").focusAt(focus).look(screen);
  s.alt('U');
  s.run();

  EXPECT_EQ(status, kReceiptInfoText);
  EXPECT_EQ(Trimmed(refShown), "Check 101");
  EXPECT_EQ(statusAfter, "Records:  1");
  // Hidden again: the date cell shows through where the reference was.
  EXPECT_EQ(dateCellAfter.find("Check"), std::string::npos) << dateCellAfter;
  EXPECT_EQ(focus, "Payment(2)");
  EXPECT_TRUE(Shows(screen, "Balance $815.46")) << ::testing::PrintToString(screen);
  EXPECT_TRUE(Shows(screen, "Interest $15.46"));
  EXPECT_TRUE(Shows(screen, "Principal $184.54"));

  // The ledger the report prints belongs to this computation.
  EXPECT_EQ(s.p().Ledger.LastRow, 1);
  // Money counts ten-thousandths, so 154600 is 15.46: 1000.00 at 10 % for 31 days gives 8.49, then
  // 908.49 for 28 days gives 6.97.
  EXPECT_EQ(s.p().Ledger.TotalInterest, Money::FromUnits(154600));
  // Rows count from 0, so row 1 is the second receipt and its balance is the closing one.
  EXPECT_EQ(s.p().Ledger.rows[1].balance, Money::FromUnits(8154600));

  const AccountRecord stored = StoredAccount(s.dir(), "");
  using C = AccountColumn;
  // Compared untrimmed, because the blanks around amounts and rates are part of the stored text;
  // the fields below that go through Trimmed leave their padding open.
  EXPECT_EQ(stored.get(C::StartBalance), "   1000.00  ");
  EXPECT_EQ(stored.get(C::InterestRate), "  10.00 ");
  EXPECT_EQ(Trimmed(stored.get(C::StartDate)), "01-01-1993");
  EXPECT_EQ(stored.getSlot(C::Payment, 0), "   100.00   ");
  EXPECT_EQ(Trimmed(stored.getSlot(C::CkNum, 0)), "Check 101");
  EXPECT_EQ(Trimmed(stored.getSlot(C::CkNum, 1)), "Cash");
  EXPECT_EQ(Trimmed(stored.getSlot(C::Date, 1)), "03-01-1993");
  EXPECT_EQ(Trimmed(stored.get(C::CurrentBal)), "Balance $815.46");
  EXPECT_EQ(Trimmed(stored.get(C::Principal)), "Principal $184.54");
}

// The totals as leaving StartBalance works them out from the stored account.
struct TotalsCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique within the table.
  const char* what;
  Account account;
  const char* balance;  // the caption afterwards
  const char* interest;
  const char* principal;
};

Account WithRate(const char* rate) {
  Account a = WorkedExample();
  a.InterestRate = rate;
  return a;
}

// Replaces the amount alone; the receipt keeps its date, so its interest period stays 28 days.
Account SecondReceipt(const char* amount) {
  Account a = WorkedExample();
  a.Payment[1] = amount;
  return a;
}

// Receipt 3 has an amount but no date, and receipt 4 is complete, so counting its 500.00 would
// show in the totals.
Account GapBeforeReceipt4() {
  Account a = WorkedExample();
  a.Payment = {"   100.00", "   100.00", "   100.00", "   500.00"};
  a.Date = {"02-01-1993", "03-01-1993", "", "05-01-1993"};
  return a;
}

Account DateWithoutAmount() {
  Account a = WorkedExample();
  a.Payment = {"   100.00", ""};
  return a;
}

class TotalsTest : public ::testing::TestWithParam<TotalsCase> {};

// The stored captions read "stale" until a computation replaces them, which is how a case tells
// recomputed totals from untouched ones. Tabbing out of StartBalance is the trigger.
TEST_P(TotalsTest, LeavingTheBalanceSetsTheCaptions) {
  const TotalsCase& c = GetParam();
  Session s({c.account});
  std::vector<std::string> screen;
  s.toStartBalance().tab().look(screen);
  s.run();
  for (const char* caption : {c.balance, c.interest, c.principal})
    EXPECT_TRUE(Shows(screen, caption)) << caption << "\n" << ::testing::PrintToString(screen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TotalsTest,
    ::testing::Values(TotalsCase{"worked_example", WorkedExample(), "Balance $815.46",
                                 "Interest $15.46", "Principal $184.54"},
                      TotalsCase{"rate_below_one_computes_nothing", WithRate("   0.75"),
                                 "Balance stale", "Interest stale", "Principal stale"},
                      TotalsCase{"rate_of_one", WithRate("   1.00"), "Balance $801.54",
                                 "Interest $1.54", "Principal $198.46"},
                      TotalsCase{"overpaid", SecondReceipt("  1000.00"), "Balance -$84.54",
                                 "Interest $15.46", "Principal $1,084.54"},
                      // Receipt 3 has no date: receipt 4 is not taken in.
                      TotalsCase{"gap_stops_the_scan", GapBeforeReceipt4(), "Balance $815.46",
                                 "Interest $15.46", "Principal $184.54"},
                      // Receipt 2 pays nothing: its interest 6.97 goes onto the balance.
                      TotalsCase{"date_without_amount", DateWithoutAmount(), "Balance $915.46",
                                 "Interest $15.46", "Principal $91.51"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TotalsTest, UndatedFirstReceiptShowsTheErrorAndKeepsTheCaptions) {
  Account a = WorkedExample();
  a.Payment = {"    50.00"};
  a.Date = {};
  Session s({a});
  std::vector<std::string> box, after;
  // The box has to be closed with Enter before the captions behind it can be looked at.
  s.toStartBalance().tab().look(box).key(key::kEnter).look(after);
  s.run();
  // The balance computation's error box uses four blanks.
  EXPECT_TRUE(Shows(box, "Type mismatch    Error #  13")) << ::testing::PrintToString(box);
  EXPECT_TRUE(Shows(box, "Error   "));
  EXPECT_TRUE(Shows(after, "Balance stale"));
}

// Moving to another account shows its captions as stored; only the stale text can prove that,
// since fresh totals would look equally plausible.
TEST(TotalsTest, TotalsAreNotRecomputedWhenAnAccountIsShown) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  std::vector<std::string> screen;
  s.alt('N').look(screen);
  s.run();
  EXPECT_TRUE(Shows(screen, "Balance stale"));
}

// ---- Reference cells ---------------------------------------------------------------

struct ReferenceCase {
  const char* what;
  const char* stored;
  const char* typed;
  const char* text;
};

class ReferenceCellTest : public ::testing::TestWithParam<ReferenceCase> {};

// The typed text shows where the caret stands: "  Check" and 9 give "Check9", whereas a caret at
// the start would give "9Check" and a missing trim would keep the blanks.
TEST_P(ReferenceCellTest, EnteredReferenceIsTrimmedWithTheCaretAtItsEnd) {
  const ReferenceCase& c = GetParam();
  Account a = WorkedExample();
  a.CkNum = {c.stored};
  Session s({a});
  std::string text;
  s.toPayment(0).type("\r").type(c.typed).call([&] { text = s.v().CkNum[0].text(); });
  s.run();
  EXPECT_EQ(text, c.text);
}

// The escape in "\x01junk" ends at the j because that is no hex digit; a following letter from a
// to f would be swallowed into it.
INSTANTIATE_TEST_SUITE_P(Cases, ReferenceCellTest,
                         ::testing::Values(ReferenceCase{"blanks_around", "  Check", "9", "Check9"},
                                           ReferenceCase{"control_character_first", "\x01junk",
                                                         "Cash", "Cash"},
                                           ReferenceCase{"empty", "", "Money order", "Money order"},
                                           // No filter: anything goes into a reference.
                                           ReferenceCase{"any_character", "", "#1/2-x", "#1/2-x"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ReferenceCellTest, TabSkipsTheHiddenReferenceAndLeavingHidesIt) {
  Session s({WorkedExample()});
  std::string focusAfterTab, focusAfterEnterTab;
  // Both start as the opposite of what is expected, so a callback that did not run fails the test.
  bool shownWhileIn = false, shownAfter = true;
  s.toPayment(0).tab().focusAt(focusAfterTab);
  s.toPayment(0).type("\r").call([&] { shownWhileIn = s.v().CkNum[0].visible; });
  s.tab().focusAt(focusAfterEnterTab).call([&] { shownAfter = s.v().CkNum[0].visible; });
  s.run();
  EXPECT_EQ(focusAfterTab, "Date(0)");
  EXPECT_TRUE(shownWhileIn);
  EXPECT_EQ(focusAfterEnterTab, "Date(0)");
  EXPECT_FALSE(shownAfter);
}

// The letter is still in the open reference cell when Alt+N asks to move on, so the change must
// count before the cell is left.
TEST(ReferenceCellTest, TypingAReferenceMarksTheAccountChanged) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  std::vector<std::string> box;
  s.toPayment(2).type("\r").type("Q").alt('N').look(box).key(key::kEscape);
  s.run();
  EXPECT_TRUE(Shows(box, std::string(kRecordChangedQuestion)));
}

}  // namespace
}  // namespace quorvex
