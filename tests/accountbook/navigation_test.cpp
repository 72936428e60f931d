/*
 * Drives the whole program with scripted keys and checks where it ends up: which account is shown,
 * which field has the cursor, and what the message boxes say. A test builds a Session from a small
 * book, queues keys and probes (look, focusAt, call), and run() plays them in that order. The
 * probes write into locals of the test, so these hold results only after run() and must outlive
 * it. Moves between accounts come first (next, previous, first, last, find, index order), then
 * moves between fields by arrows and Enter. The debtor frame matters to the latter, as it covers
 * part of the receipt grid.
 */
#include "accountbook/navigation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accountbook/editing.h"
#include "accountbook/editing_session.h"

namespace quorvex {
namespace {

using testing::Account;
using testing::CreditorNames;
using testing::Session;
using testing::Shows;
using testing::StoredAccount;
using testing::Trimmed;
using testing::WorkedExample;

// Turns the screen rows into text for a failure message. The leading :: is needed because plain
// testing:: inside this namespace means quorvex::testing, the support code, and not GoogleTest.
std::string Dump(const std::vector<std::string>& screen) {
  return ::testing::PrintToString(screen);
}

// The worked example under another creditor name. It brings two complete receipt dates, which is
// why several tests expect the cursor in Payment(2). The debtor name is replaced too, so leaving
// it out gives an empty one.
Account Named(std::string creditor, std::string debtor = {}) {
  Account a = WorkedExample(std::move(creditor));
  a.DebtorName = std::move(debtor);
  return a;
}

// ---- Next and previous --------------------------------------------------------

TEST(NextTest, PastTheLastAccountShowsTheMessageAndTheLastAgain) {
  Session s({Named("Alpha"), Named("Beta")});
  std::vector<std::string> box;
  std::string shown, focus;
  // The first Alt+N reaches Beta, the second finds nothing after it. Enter must close the box
  // before the focus and the name are read, or the probes would see the program with the box still
  // open.
  s.alt('N').alt('N').look(box).key(key::kEnter).focusAt(focus).call([&] {
    shown = s.v().CusName->text();
  });
  s.run();
  EXPECT_TRUE(Shows(box, std::string(kLastRecordMessage))) << Dump(box);
  EXPECT_TRUE(Shows(box, kRecordPositionTitle));
  EXPECT_EQ(Trimmed(shown), "Beta");
  // Two complete dates: the cursor waits in receipt 3.
  EXPECT_EQ(focus, "Payment(2)");
}

// A session starts on the first account in creditor order, so a single Alt+P already runs into the
// start of the book.
TEST(PreviousTest, BeforeTheFirstAccountShowsTheMessageAndTheFirstAgain) {
  Session s({Named("Alpha"), Named("Beta")});
  std::vector<std::string> box;
  std::string shown, focus;
  s.alt('P').look(box).key(key::kEnter).focusAt(focus).call([&] { shown = s.v().CusName->text(); });
  s.run();
  EXPECT_TRUE(Shows(box, std::string(kFirstRecordMessage))) << Dump(box);
  EXPECT_TRUE(Shows(box, kRecordPositionTitle));
  EXPECT_EQ(Trimmed(shown), "Alpha");
  EXPECT_EQ(focus, "Payment(2)");
}

TEST(NextTest, WalksTheBookInCreditorOrder) {
  // The accounts are handed over out of order, so the expected names come from the index and not
  // from the order of storing.
  Session s({Named("charlie"), Named("Alpha"), Named("Bravo")});
  std::vector<std::string> seen;
  // Runs when the script reaches it, not when it is queued; the same probe can therefore be queued
  // after several moves and note a different account at each.
  auto note = [&] { seen.push_back(Trimmed(s.v().CusName->text())); };
  s.call(note).alt('N').call(note).alt('N').call(note).alt('P').call(note);
  s.run();
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha", "Bravo", "charlie", "Bravo"}));
}

// Where Next leaves the cursor: after the last complete date.
struct OpenReceiptCase {
  // Becomes part of the generated test's name, so GoogleTest allows only letters, digits and
  // underscores here.
  const char* what;
  // Receipts, counted from 0, that get a complete date; the others keep an empty one.
  std::vector<int> datedCells;
  const char* focus;
};

class FirstOpenReceiptTest : public ::testing::TestWithParam<OpenReceiptCase> {};

TEST_P(FirstOpenReceiptTest, NextPutsTheCursorAfterTheLastCompleteDate) {
  const OpenReceiptCase& c = GetParam();
  Account b = Named("Beta");
  // An amount in all 36 receipts leaves the dates as the only difference between the cases, so the
  // cursor cannot be following the amounts.
  b.Payment.assign(36, "   10.00");
  b.Date.assign(36, "");
  // Steps of 28 keep the dates valid and rising, as February 1993 has 28 days: cell 27 gets
  // 02-28-1993, cell 28 gets 03-01-1993 and cell 35 gets 03-08-1993.
  for (int cell : c.datedCells) {
    // February 1 onwards, one day per receipt.
    const int day = cell % 28 + 1, month = cell / 28 + 2;
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    b.Date[static_cast<std::size_t>(cell)] = two(month) + "-" + two(day) + "-1993";
  }
  Session s({Named("Alpha"), b});
  std::string focus;
  s.alt('N').focusAt(focus);
  s.run();
  EXPECT_EQ(focus, c.focus);
}

std::vector<int> AllCells() {
  std::vector<int> all;
  for (int i = 0; i < 36; ++i) all.push_back(i);
  return all;
}

// The last complete date decides, not the first gap: with cells 0, 1 and 3 dated, the empty cell 2
// is passed over and the cursor goes to 4. With all 36 dated no receipt is left, and the cursor
// goes to the creditor name instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstOpenReceiptTest,
    ::testing::Values(OpenReceiptCase{"none", {}, "Payment(0)"},
                      OpenReceiptCase{"gap_before_the_last", {0, 1, 3}, "Payment(4)"},
                      OpenReceiptCase{"into_the_second_column", {0, 11}, "Payment(12)"},
                      OpenReceiptCase{"all", AllCells(), "CusName"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FirstOpenReceiptTest, PartialDateDoesNotCount) {
  Account b = Named("Beta");
  // The second date stops after two digits of the year. Only cell 0 counts as dated, so the cursor
  // goes to receipt 1, the one with the partial date.
  b.Date = {"02-01-1993", "03-01-19"};
  Session s({Named("Alpha"), b});
  std::string focus;
  s.alt('N').focusAt(focus);
  s.run();
  EXPECT_EQ(focus, "Payment(1)");
}

TEST(NextTest, PageDownAndUpInTheNameFieldsMoveAndKeepTheCursor) {
  Session s({Named("Alpha", "Zed"), Named("Beta", "Yak")});
  std::string afterDown, afterUp, focusDown, focusUp;
  // Unlike Alt+N, which sends the cursor to the open receipt, the page keys leave it in the field
  // they were pressed in. This is tried from a creditor field going down and from a debtor field
  // going up.
  s.toCusName().key(key::kPageDown).focusAt(focusDown).call([&] {
    afterDown = Trimmed(s.v().CusName->text());
  });
  s.alt('I');  // the debtor frame, cursor in DebtorName
  s.key(key::kPageUp).focusAt(focusUp).call([&] { afterUp = Trimmed(s.v().CusName->text()); });
  s.run();
  EXPECT_EQ(afterDown, "Beta");
  EXPECT_EQ(focusDown, "CusName");
  EXPECT_EQ(afterUp, "Alpha");
  EXPECT_EQ(focusUp, "DebtorName");
}

// ---- First and last -------------------------------------------------------------

TEST(FirstLastTest, MenuItemsMoveWithoutMessageAndKeepTheCursor) {
  Session s({Named("Alpha"), Named("Beta"), Named("Gamma")});
  std::string last, first, focusLast, focusFirst;
  std::vector<std::string> screen;
  s.toCusName();
  s.alt('D').type("L").focusAt(focusLast).look(screen).call(
      [&] { last = Trimmed(s.v().CusName->text()); });
  s.alt('D').type("I").focusAt(focusFirst).call([&] { first = Trimmed(s.v().CusName->text()); });
  s.run();
  EXPECT_EQ(last, "Gamma");
  EXPECT_EQ(first, "Alpha");
  EXPECT_EQ(focusLast, "CusName");
  EXPECT_EQ(focusFirst, "CusName");
  EXPECT_FALSE(Shows(screen, std::string(kLastRecordMessage)));
}

// ---- Find -----------------------------------------------------------------------

struct FindCase {
  const char* what;
  // Typed into the prompt as it stands, blanks included.
  const char* answer;
  const char* shown;
};

class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindShowsTheAccountAtOrAfterTheAnswer) {
  const FindCase& c = GetParam();
  // In creditor order the book reads Apple, Banana, Bandit, Cherry. "ba" stops at Banana, the
  // first name not before it; "Bb" lies past Bandit and gives Cherry; "zzz" lies past the end and
  // falls back to the last account, again Cherry.
  Session s({Named("Cherry"), Named("Apple"), Named("Bandit"), Named("Banana")});
  std::vector<std::string> prompt;
  std::string shown, focus;
  s.alt('F').look(prompt).type(c.answer).key(key::kEnter).focusAt(focus).call([&] {
    shown = Trimmed(s.v().CusName->text());
  });
  s.run();
  EXPECT_TRUE(Shows(prompt, std::string(kFindPrompt))) << Dump(prompt);
  EXPECT_TRUE(Shows(prompt, kFindTitle));
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(focus, "Payment(2)");
}

INSTANTIATE_TEST_SUITE_P(Cases, FindTest,
                         ::testing::Values(FindCase{"first_letters_in_small", "ba", "Banana"},
                                           FindCase{"whole_name_other_case", "BANDIT", "Bandit"},
                                           FindCase{"between_names", "Bb", "Cherry"},
                                           FindCase{"after_every_name", "zzz", "Cherry"},
                                           FindCase{"trailing_blanks_ignored", "Apple   ",
                                                    "Apple"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FindTest, CancelledFindLeavesTheAccountWithTheCursorInTheName) {
  Session s({Named("Alpha"), Named("Beta")});
  std::string shown, focus;
  // Alt+N first moves to Beta, because "Al" would find Alpha, the account shown at the start.
  // Still seeing Beta therefore shows that Escape dropped the answer.
  s.alt('N').ctrl('F').type("Al").key(key::kEscape).focusAt(focus).call([&] {
    shown = Trimmed(s.v().CusName->text());
  });
  s.run();
  EXPECT_EQ(shown, "Beta");
  EXPECT_EQ(focus, "CusName");
}

// ---- Index order ------------------------------------------------------------------

TEST(IndexOrderTest, DebtorOrderIsFollowedByNextAndFind) {
  // Creditor order Alpha, Beta, Gamma; debtor order Gamma (Adams), Alpha (Brown), Beta (Cole).
  Session s({Named("Alpha", "Brown"), Named("Beta", "Cole"), Named("Gamma", "adams")});
  std::string initial, label, creditorLabel;
  std::vector<std::string> seen;
  auto note = [&] { seen.push_back(Trimmed(s.v().CusName->text())); };
  s.call([&] { initial = s.v().ShowTheIndex->caption; });
  s.alt('D').type("D").call([&] { label = s.v().ShowTheIndex->caption; }).call(note);
  s.alt('N').call(note);  // Alpha (Brown) -> Beta (Cole)
  s.alt('F').type("ad").key(key::kEnter).call(note);
  s.alt('N').call(note);
  s.alt('D').type("C").call([&] { creditorLabel = s.v().ShowTheIndex->caption; });
  s.alt('N').call(note);  // creditor order again: Gamma is last
  s.run();
  EXPECT_EQ(initial, "Indexed on creditor name");
  EXPECT_EQ(label, kDebtorOrderText);
  EXPECT_EQ(creditorLabel, kCreditorOrderText);
  // The first Alpha shows that switching the order keeps the current account. "ad" is then looked
  // up among the debtors and finds Gamma (adams), whose successor is Alpha (Brown); back in
  // creditor order, Next goes from Alpha to Beta.
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Alpha", "Beta"}));
}

TEST(IndexOrderTest, StoringAfterTheSwitchWritesTheShownAccount) {
  Session s({Named("Alpha", "Zulu"), Named("Beta", "Able")});
  s.alt('N');  // Beta
  s.alt('D').type("D");
  // Beta is second by creditor but first by debtor (Able before Zulu), so its place changes with
  // the switch while it stays on screen. The edit must reach Beta's own record: Alpha stays as it
  // was, and XBeta still has the debtor Able.
  s.toCusName().key(key::kHome).type("X").alt('U');
  s.run();
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Alpha", "XBeta"}));
  EXPECT_EQ(Trimmed(StoredAccount(s.dir(), "XBeta").get(AccountColumn::DebtorName)), "Able");
}

// ---- Moves between fields ----------------------------------------------------------

// Up and Down from a field, with the debtor frame shown or hidden.
struct ArrowCase {
  const char* what;
  // While the frame is shown, the receipts that can be reached end at cell 11 instead of 35, which
  // changes where the moves wrap round.
  bool debtorShown;
  // A function rather than a control, because the cases are built before any Session exists and
  // the fields belong to the session's form.
  std::function<ui::Control&(Vemo&)> from;
  int key;
  const char* to;
};

class ArrowTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowTest, ArrowLeadsToTheField) {
  const ArrowCase& c = GetParam();
  Session s({Named("Alpha")});
  if (c.debtorShown) s.alt('I');
  std::string focus;
  // The starting field is set directly: only the arrow is under test.
  s.call([&] { c.from(s.v()).setFocus(); }).key(c.key).focusAt(focus);
  s.run();
  EXPECT_EQ(focus, c.to);
}

ui::Control& PaymentCell(Vemo& v, int i) { return v.Payment[i]; }
ui::Control& DateCell(Vemo& v, int i) { return v.Date[i]; }

// Up from the name and Down from the last reachable receipt are the two ends of one ring:
// Payment(35) with the frame hidden, Payment(11) with it shown. Zip and StartBalance are
// neighbours only while the frame is hidden; otherwise the debtor fields lie between them. The
// notes keep both arrows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowTest,
    ::testing::Values(
        ArrowCase{"name_up_hidden", false, [](Vemo& v) -> ui::Control& { return *v.CusName; },
                  key::kUp, "Payment(35)"},
        ArrowCase{"name_up_shown", true, [](Vemo& v) -> ui::Control& { return *v.CusName; },
                  key::kUp, "Payment(11)"},
        ArrowCase{"name_down", false, [](Vemo& v) -> ui::Control& { return *v.CusName; },
                  key::kDown, "Addr"},
        ArrowCase{"zip_down_hidden", false, [](Vemo& v) -> ui::Control& { return *v.Zip; },
                  key::kDown, "StartBalance"},
        ArrowCase{"zip_down_shown", true, [](Vemo& v) -> ui::Control& { return *v.Zip; },
                  key::kDown, "DebtorName"},
        ArrowCase{"debtor_name_up", true, [](Vemo& v) -> ui::Control& { return *v.DebtorName; },
                  key::kUp, "Zip"},
        ArrowCase{"debtor_zip_down", true, [](Vemo& v) -> ui::Control& { return *v.DebtorZip; },
                  key::kDown, "DebtorNotes"},
        ArrowCase{"notes_keep_down", true, [](Vemo& v) -> ui::Control& { return *v.DebtorNotes; },
                  key::kDown, "DebtorNotes"},
        ArrowCase{"notes_keep_up", true, [](Vemo& v) -> ui::Control& { return *v.DebtorNotes; },
                  key::kUp, "DebtorNotes"},
        ArrowCase{"balance_up_hidden", false,
                  [](Vemo& v) -> ui::Control& { return *v.StartBalance; }, key::kUp, "Zip"},
        ArrowCase{"balance_up_shown", true, [](Vemo& v) -> ui::Control& { return *v.StartBalance; },
                  key::kUp, "DebtorNotes"},
        ArrowCase{"rate_up", false, [](Vemo& v) -> ui::Control& { return *v.InterestRate; },
                  key::kUp, "StartBalance"},
        ArrowCase{"start_date_down", false, [](Vemo& v) -> ui::Control& { return *v.StartDate; },
                  key::kDown, "Payment(0)"},
        ArrowCase{"payment0_up", false, [](Vemo& v) -> ui::Control& { return PaymentCell(v, 0); },
                  key::kUp, "StartDate"},
        ArrowCase{"payment11_down_hidden", false,
                  [](Vemo& v) -> ui::Control& { return PaymentCell(v, 11); }, key::kDown,
                  "Payment(12)"},
        ArrowCase{"payment11_down_shown", true,
                  [](Vemo& v) -> ui::Control& { return PaymentCell(v, 11); }, key::kDown,
                  "CusName"},
        ArrowCase{"payment35_down", false,
                  [](Vemo& v) -> ui::Control& { return PaymentCell(v, 35); }, key::kDown,
                  "CusName"},
        ArrowCase{"date0_up", false, [](Vemo& v) -> ui::Control& { return DateCell(v, 0); },
                  key::kUp, "StartDate"},
        ArrowCase{"date5_up", false, [](Vemo& v) -> ui::Control& { return DateCell(v, 5); },
                  key::kUp, "Date(4)"},
        ArrowCase{"date11_down_shown", true,
                  [](Vemo& v) -> ui::Control& { return DateCell(v, 11); }, key::kDown, "CusName"},
        ArrowCase{"date23_down_hidden", false,
                  [](Vemo& v) -> ui::Control& { return DateCell(v, 23); }, key::kDown, "Date(24)"}),
    [](const auto& info) { return std::string(info.param.what); });

// Down from the twelfth date: into the next cell it is a walk that recomputes
// nothing; to the name, while the debtor frame covers the other columns, the
// cell is left as by any other key and the totals are worked out.
TEST(ArrowTest, DownFromTheTwelfthDateRecomputesOnlyWhenItLeavesTheGrid) {
  struct Case {
    bool debtorShown;
    const char* to;
    const char* balance;
  };
  // "Balance stale" is a marker planted in the caption. If it survives the key, nothing was
  // recomputed; if the totals were worked out, the worked example's $815.46 has replaced it.
  for (const Case& c :
       {Case{false, "Date(12)", "Balance stale"}, Case{true, "CusName", "Balance $815.46"}}) {
    Session s({Named("Alpha")});
    if (c.debtorShown) s.alt('I');
    std::string focus, balance;
    // Leaving StartBalance for the cell recomputes; the caption is made stale again after.
    s.call([&] {
      s.v().Date[11].setFocus();
      s.v().CurrentBal->caption = "Balance stale";
    });
    s.key(key::kDown).focusAt(focus).call([&] { balance = Trimmed(s.v().CurrentBal->caption); });
    s.run();
    EXPECT_EQ(focus, c.to) << "debtor frame shown: " << c.debtorShown;
    EXPECT_EQ(balance, c.balance) << "debtor frame shown: " << c.debtorShown;
  }
}

// The fields Enter walks through, from CusName, with the debtor frame shown or hidden.
TEST(EnterTest, EnterWalksTheFieldsIntoTheGrid) {
  for (bool shown : {false, true}) {
    Session s({Named("Alpha")});
    if (shown) s.alt('I');
    std::vector<std::string> seen;
    s.toCusName();
    // With the frame hidden, 4 address fields and 6 from StartBalance to Date(0) make 10 stops.
    // The frame adds 6 debtor fields, 16 in all, of which 15 presses reach CkNum(0).
    const int presses = shown ? 15 : 10;
    for (int i = 0; i < presses; ++i)
      s.key(key::kEnter).call([&] { seen.push_back(s.FocusName()); });
    s.run();
    std::vector<std::string> expected = {"Addr", "City", "State", "Zip"};
    if (shown)
      for (const char* f :
           {"DebtorName", "DebtorAddr", "DebtorCity", "DebtorState", "DebtorZip", "DebtorNotes"})
        expected.push_back(f);
    for (const char* f :
         {"StartBalance", "InterestRate", "StartDate", "Payment(0)", "CkNum(0)", "Date(0)"})
      expected.push_back(f);
    // Cuts the list to the presses made: with the frame shown this drops Date(0), with it hidden
    // the list already has 10 entries.
    expected.resize(static_cast<std::size_t>(presses));
    EXPECT_EQ(seen, expected) << (shown ? "debtor frame shown" : "debtor frame hidden");
  }
}

TEST(EnterTest, EnterFromTheLastDateGoesToTheName) {
  Session s({Named("Alpha")});
  std::string focus;
  s.call([&] { s.v().Date[35].setFocus(); }).key(key::kEnter).focusAt(focus);
  s.run();
  EXPECT_EQ(focus, "CusName");
}

TEST(EnterTest, PastedLineEndInTheNameMovesToTheAddress) {
  Session s({Named("Alpha")});
  std::string focus, name;
  s.toCusName();
  // Sent as a paste, not as the Enter key. The line end must act like Enter and move on, and the
  // unchanged name shows that it was not put into the text.
  s.script().paste("\r");
  s.focusAt(focus).call([&] { name = Trimmed(s.v().CusName->text()); });
  s.run();
  EXPECT_EQ(focus, "Addr");
  EXPECT_EQ(name, "Alpha");
}

}  // namespace
}  // namespace quorvex
