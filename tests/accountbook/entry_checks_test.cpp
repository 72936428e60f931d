#include "accountbook/entry_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accountbook/editing_session.h"

namespace quorvex {
namespace {

using testing::Account;
using testing::Session;
using testing::Shows;
using testing::Trimmed;
using testing::WorkedExample;

// The lines of a message as the box shows them (UTF-8 on the screen; "■" and
// "¼" are the code page 437 bytes of the texts).
std::string OnScreen(std::string_view cp437Line) {
  std::string out;
  for (char c : cp437Line) {
    if (c == '\xFE') {
      out += "■";
    } else if (c == '\xAC') {
      out += "¼";
    } else {
      out += c;
    }
  }
  return out;
}

// ---- The amount fields' rules as the field table binds them, without the form ----

// The rule the field table binds to each amount field.
const AmountRule* RuleOf(AccountColumn column) { return &*VemoFieldOf(column).amount; }

TEST(AmountFieldRulesTest, EachFieldHoldsItsLimits) {
  const AmountRule* payment = RuleOf(AccountColumn::Payment);
  const AmountRule* balance = RuleOf(AccountColumn::StartBalance);
  const AmountRule* rate = RuleOf(AccountColumn::InterestRate);
  constexpr auto kOk = KeyVerdict::kAccept, kNo = KeyVerdict::kRefuse,
                 kTone = KeyVerdict::kRefuseWithTone, kTold = KeyVerdict::kRefuseOverLimit;
  struct Case {
    const char* field;
    const AmountRule* rule;
    const char* text;
    int ch;
    bool fresh;
    KeyVerdict verdict;
  };
  const Case cases[] = {
      {"Payment", payment, "123456.7", '8', false, kOk},
      {"Payment", payment, "123456.78", '9', false, kNo},
      {"Payment", payment, "123456.78", '9', true, kOk},  // replaces the selection
      {"Payment", payment, "999999", '9', true, kNo},
      {"Payment", payment, "12.5", '.', false, kTone},
      {"StartBalance", balance, "1234567.1", '2', false, kOk},
      {"StartBalance", balance, "1234567.12", '3', false, kNo},
      {"StartBalance", balance, "9999999", '9', false, kNo},
      {"InterestRate", rate, "5", '0', false, kOk},
      {"InterestRate", rate, "5", '1', false, kTold},
      {"InterestRate", rate, "10.255", '5', false, kNo},
      {"InterestRate", rate, "0001", '.', false, kOk},
      {"InterestRate", rate, "00012", '.', false, kNo},
      {"InterestRate", rate, "1.2", '.', false, kTone},
  };
  for (const Case& k : cases)
    EXPECT_EQ(AmountKey(k.text, k.ch, *k.rule, k.fresh), k.verdict)
        << k.field << " \"" << k.text << "\" + " << static_cast<char>(k.ch);
}

TEST(AmountFieldRulesTest, EachFieldIsLeftWithItsMaskAndWidth) {
  const AmountRule* payment = RuleOf(AccountColumn::Payment);
  const AmountRule* balance = RuleOf(AccountColumn::StartBalance);
  const AmountRule* rate = RuleOf(AccountColumn::InterestRate);
  struct Case {
    const char* field;
    const AmountRule* rule;
    const char* text;
    const char* left;
  };
  const Case cases[] = {
      {"Payment", payment, "100", "   100.00"},
      {"Payment", payment, ".5", "      .50"},
      {"Payment", payment, "0", ""},
      {"StartBalance", balance, "", "       .00"},
      {"StartBalance", balance, "1000", "   1000.00"},
      {"InterestRate", rate, "10.25", "  10.25"},
      {"InterestRate", rate, "0", ""},
  };
  for (const Case& k : cases)
    EXPECT_EQ(AmountTextWhenLeft(k.text, *k.rule), k.left) << k.field << " \"" << k.text << "\"";
}

// ---- Character filters -------------------------------------------------------

enum class Field { kPayment1, kPayment2, kStartBalance, kInterestRate, kStartDate, kDate2 };

struct FilterCase {
  const char* what;
  Field field;
  const char* typed;
  const char* text;  // the field's text before it is left
  int tones;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, TypedKeysGiveTheText) {
  const FilterCase& c = GetParam();
  // Receipts 1 and 2 are filled; receipt 3 (slot 2) is free.
  Session s({WorkedExample()});
  ui::TextBox* box = nullptr;
  switch (c.field) {
    case Field::kPayment1:
      s.toPayment(1);
      box = &s.v().Payment[1];
      break;
    case Field::kPayment2:
      s.toPayment(2);
      box = &s.v().Payment[2];
      break;
    case Field::kStartBalance:
      s.toStartBalance();
      box = s.v().StartBalance;
      break;
    case Field::kInterestRate:
      s.toInterestRate();
      box = s.v().InterestRate;
      break;
    case Field::kStartDate:
      s.toStartDate();
      box = s.v().StartDate;
      break;
    case Field::kDate2:
      s.toDate(2);
      box = &s.v().Date[2];
      break;
  }
  std::string text;
  int bellsBefore = -1, bellsAfter = -1;
  s.call([&] { bellsBefore = s.screen().bells(); }).type(c.typed).call([&] {
    text = box->text();
    bellsAfter = s.screen().bells();
  });
  s.run();
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(bellsAfter - bellsBefore, c.tones);
}

// The rate's column is 8 wide, its selection 7: the stored trailing blank
// stays behind what is typed.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FilterTest,
    ::testing::Values(
        // The first digit replaces the selected text; then the limits hold.
        FilterCase{"payment tenth character", Field::kPayment2, "123456.789", "123456.78", 0},
        FilterCase{"payment above 999999 while short", Field::kPayment2, "9999999", "999999", 0},
        FilterCase{"payment second point", Field::kPayment2, "12.5.", "12.5", 1},
        FilterCase{"payment point into .5", Field::kPayment2, ".5.", ".5", 1},
        FilterCase{"payment point into 125", Field::kPayment2, "125.", "125.", 0},
        FilterCase{"payment letter and minus", Field::kPayment2, "1a-2", "12", 2},
        FilterCase{"payment passed keys", Field::kPayment2, "1#$%", "1#$%", 0},
        FilterCase{"payment backspace", Field::kPayment2, "12\b3", "13", 0},
        FilterCase{"balance above 9999999", Field::kStartBalance, "99999999", "9999999", 0},
        FilterCase{"balance eleventh character", Field::kStartBalance, "1234567.123", "1234567.12",
                   0},
        // The first digit is judged with the old text "1000.00" still there.
        FilterCase{"balance replaces its text", Field::kStartBalance, "25", "25", 0},
        FilterCase{"rate seventh character", Field::kInterestRate, "10.2555", "10.255 ", 0},
        FilterCase{"rate point after five characters", Field::kInterestRate, "00012.", "00012 ", 0},
        FilterCase{"rate point after four characters", Field::kInterestRate, "0001.", "0001. ", 0},
        FilterCase{"rate second point", Field::kInterestRate, "1.2.", "1.2 ", 1},
        FilterCase{"rate letter", Field::kInterestRate, "9x", "9 ", 1}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

INSTANTIATE_TEST_SUITE_P(
    Dates, FilterTest,
    ::testing::Values(
        FilterCase{"hyphens come by themselves", Field::kDate2, "04011993", "04-01-1993", 0},
        FilterCase{"eleventh character", Field::kDate2, "040119931", "04-01-1993", 0},
        FilterCase{"letter refused with tone", Field::kDate2, "04x", "04-", 1},
        FilterCase{"passed key", Field::kDate2, "04\b", "04", 0},
        FilterCase{"starting date", Field::kStartDate, "01121993", "01-12-1993", 0},
        // No order check for the starting date: any complete date is typed in.
        FilterCase{"starting date without order", Field::kStartDate, "12312078", "12-31-2078", 0}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The first digit after the focus replaces the selected date; once the caret
// was moved off the selection it is held to the ten characters like any other.
struct FirstDigitCase {
  const char* what;
  bool startDate;     // StartDate, else receipt 2's date
  bool endFirst;      // End pressed before the digit
  const char* typed;  // before leaving with Tab
  const char* left;   // the field's text (trimmed) after leaving
};

void PrintTo(const FirstDigitCase& c, std::ostream* os) { *os << c.what; }

class FirstDigitTest : public ::testing::TestWithParam<FirstDigitCase> {};

TEST_P(FirstDigitTest, DateKeepsItsTenCharacters) {
  const FirstDigitCase& c = GetParam();
  Session s({WorkedExample()});
  ui::TextBox* box = nullptr;
  if (c.startDate) {
    s.toStartDate();
    box = s.v().StartDate;
  } else {
    s.toDate(1);
    box = &s.v().Date[1];
  }
  if (c.endFirst) s.key(key::kEnd);
  std::vector<std::string> screen;
  std::string left;
  s.type(c.typed).tab().look(screen).call([&] { left = Trimmed(box->text()); });
  s.run();
  EXPECT_EQ(left, c.left);
  EXPECT_FALSE(Shows(screen, "Error   ")) << ::testing::PrintToString(screen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstDigitTest,
    ::testing::Values(FirstDigitCase{"receipt_date_replaced", false, false, "03021993",
                                     "03-02-1993"},
                      FirstDigitCase{"receipt_date_after_end", false, true, "5", "03-01-1993"},
                      FirstDigitCase{"starting_date_after_end", true, true, "5", "01-01-1993"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RateFilterTest, RateAboveFiftyEmptiesTheFieldWithAMessage) {
  Session s({WorkedExample()});
  std::vector<std::string> box;
  std::string afterwards;
  s.toInterestRate().type("5").type("1").look(box).key(key::kEnter).call([&] {
    afterwards = s.v().InterestRate->text();
  });
  s.run();
  EXPECT_TRUE(Shows(box, OnScreen(kRateLimitMessage))) << ::testing::PrintToString(box);
  // No title of its own: the toolkit's title for such boxes.
  EXPECT_TRUE(Shows(box, s.p().toolkit.defaultTitle));
  EXPECT_EQ(afterwards, "");
}

TEST(DateFilterTest, SeparatorShowsTheDateFormatAndLeavesTheText) {
  Session s({WorkedExample()});
  std::vector<std::string> box;
  std::string afterwards;
  int tones = 0;
  s.toDate(2).type("04").call([&] { tones = s.screen().bells(); });
  s.type("/").look(box).key(key::kEnter).call([&] {
    afterwards = s.v().Date[2].text();
    tones = s.screen().bells() - tones;
  });
  s.run();
  EXPECT_TRUE(Shows(box, kDateFormatTitle));
  for (const char* line :
       {"     Format For Date Input.", " Quorvex will automatically add the hyphen.",
        " The Date Format is Month, Day, Year.", " Example:  01-12-1993 .",
        " \xFE Month  >  01 - 12       2 digits required. ",
        " \xFE Day    >  01 - 31       2 digits required. ",
        " \xFE Year   >  1753 - 2078   4 digits required. "})
    EXPECT_TRUE(Shows(box, OnScreen(line))) << line;
  EXPECT_EQ(afterwards, "04-");
  EXPECT_EQ(tones, 1);
}

// A complete receipt date that cannot follow the date before it: the message,
// then the cell is emptied and keeps the cursor.
struct OrderCase {
  const char* what;
  int cell;
  const char* typed;
  const char* title;
  const char* line;  // a line of the message
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.what; }

class DateOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DateOrderTest, RefusedDateEmptiesTheCell) {
  const OrderCase& c = GetParam();
  Account a = WorkedExample();
  a.Date = {"02-01-1993", "", ""};  // receipt 2 without a date
  Session s({a});
  std::vector<std::string> box;
  std::string text = "unset", focus;
  s.toDate(c.cell).type(c.typed).look(box).key(key::kEnter).call([&] {
    text = s.v().Date[c.cell].text();
    focus = s.FocusName();
  });
  s.run();
  EXPECT_TRUE(Shows(box, c.title)) << ::testing::PrintToString(box);
  EXPECT_TRUE(Shows(box, c.line)) << ::testing::PrintToString(box);
  EXPECT_EQ(text, "");
  EXPECT_EQ(focus, "Date(" + std::to_string(c.cell) + ")");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateOrderTest,
    ::testing::Values(OrderCase{"on the starting date", 0, "01011993", kDateOrderTitle,
                                "This date is before the previous date! Please Check."},
                      OrderCase{"before the starting date", 0, "12311992", kDateOrderTitle,
                                "This date is before the previous date! Please Check."},
                      OrderCase{"equal to receipt 1", 1, "02011993", kDateOrderTitle,
                                "This date is before the previous date! Please Check."},
                      OrderCase{"no such day", 1, "02301993", kImproperDateTitle,
                                " 3.  Date is out of range an example is 32 in the day column. "},
                      OrderCase{"previous receipt without a date", 2, "05011993",
                                kImproperDateTitle,
                                " 2.  A date is required in the previous date entry "}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(DateFilterTest, DateAfterThePreviousOneIsKept) {
  Session s({WorkedExample()});
  std::string text;
  std::vector<std::string> screen;
  s.toDate(2).type("03021993").look(screen).call([&] { text = s.v().Date[2].text(); });
  s.run();
  EXPECT_EQ(text, "03-02-1993");
  EXPECT_FALSE(Shows(screen, kDateOrderTitle));
}

// ---- Leaving the amount fields -------------------------------------------------
// The session starts in StartBalance: leaving it works out the totals of the
// stored account (Balance $815.46). A later recomputation shows only when the
// data changed since, so each case changes something first.

struct LeaveCase {
  const char* what;
  Field field;
  const char* typed;           // "\b" alone empties the selected text
  const char* text;            // after leaving with Tab
  const char* balance;         // the balance caption afterwards
  std::int64_t interestUnits;  // the ledger's total interest afterwards
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.what; }

class LeaveAmountTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveAmountTest, LeavingReformatsTheAmount) {
  const LeaveCase& c = GetParam();
  Session s({WorkedExample()});
  ui::TextBox* box = nullptr;
  if (c.field == Field::kPayment1) {
    s.toPayment(1);
    box = &s.v().Payment[1];
  } else if (c.field == Field::kStartBalance) {
    s.toInterestRate().toStartBalance();
    box = s.v().StartBalance;
  } else {
    s.toInterestRate();
    box = s.v().InterestRate;
  }
  std::string text, balance;
  s.type(c.typed).tab().call([&] {
    text = box->text();
    balance = Trimmed(s.v().CurrentBal->caption);
  });
  s.run();
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(balance, c.balance);
  EXPECT_EQ(s.p().Ledger.TotalInterest.units(), c.interestUnits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveAmountTest,
    ::testing::Values(
        // Amounts are not recomputed when left.
        LeaveCase{"payment_whole", Field::kPayment1, "50", "    50.00", "Balance $815.46", 154600},
        LeaveCase{"payment_half", Field::kPayment1, "\b.5", "      .50", "Balance $815.46", 154600},
        LeaveCase{"payment_rounds_up", Field::kPayment1, "99999.995", "100000.00",
                  "Balance $815.46", 154600},
        LeaveCase{"payment_zero_emptied", Field::kPayment1, "0", "", "Balance $815.46", 154600},
        // 1000.00 at 10.25 %: 31 days give 8.71, then 28 days on 908.71 give 7.15.
        LeaveCase{"rate", Field::kInterestRate, "10.25", "  10.25", "Balance $815.86", 158600},
        // A recomputation would have found no rate and emptied the ledger.
        LeaveCase{"rate_zero_emptied", Field::kInterestRate, "0", "", "Balance $815.46", 154600},
        // 2000.00: 16.99 and 14.71 interest.
        LeaveCase{"balance", Field::kStartBalance, "2000", "   2000.00", "Balance $1,831.70",
                  317000},
        // Recomputed, but nothing to compute: the ledger is empty, the captions stay.
        LeaveCase{"balance_empty", Field::kStartBalance, "\b", "       .00", "Balance $815.46", 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(LeaveAmountTest, RateLeftAtTenQuarterComputesTheTotals) {
  Session s({WorkedExample()});
  std::string bal, interest, principal;
  s.toInterestRate().type("10.25").tab().call([&] {
    bal = Trimmed(s.v().CurrentBal->caption);
    interest = Trimmed(s.v().Interest->caption);
    principal = Trimmed(s.v().Principal->caption);
  });
  s.run();
  EXPECT_EQ(bal, "Balance $815.86");
  EXPECT_EQ(interest, "Interest $15.86");
  EXPECT_EQ(principal, "Principal $184.14");
}

// ---- Leaving the date fields ----------------------------------------------------

// Receipt 2 lowered to 50.00 without recomputing (amounts do not): a later
// recomputation then shows as Balance $865.46.
Session& LowerSecondReceipt(Session& s) { return s.toPayment(1).type("50"); }
constexpr const char* kBefore = "Balance $815.46";
constexpr const char* kAfter = "Balance $865.46";

TEST(LeaveDateTest, DateWithoutFourDigitYearShowsTheYearMessage) {
  Session s({WorkedExample()});
  std::vector<std::string> box;
  std::string text = "unset", focus;
  int tones = 0;
  s.toDate(2).type("011293").call([&] { tones = s.screen().bells(); });
  s.tab().look(box).key(key::kEnter).call([&] {
    text = s.v().Date[2].text();
    focus = s.FocusName();
    tones = s.screen().bells() - tones;
  });
  s.run();
  EXPECT_TRUE(Shows(box, kDateFormatTitle));
  EXPECT_TRUE(Shows(box, " Please enter the year in 4 digit Format."));
  EXPECT_EQ(text, "");
  EXPECT_EQ(focus, "Date(2)");
  EXPECT_EQ(tones, 1);
}

TEST(LeaveDateTest, StartingDateWithoutYearKeepsTheCursor) {
  Session s({WorkedExample()});
  std::vector<std::string> box;
  std::string text = "unset", focus;
  s.toStartDate().type("0112").tab().look(box).key(key::kEnter).call([&] {
    text = s.v().StartDate->text();
    focus = s.FocusName();
  });
  s.run();
  EXPECT_TRUE(Shows(box, " Please enter the year in 4 digit Format."));
  EXPECT_EQ(text, "");
  EXPECT_EQ(focus, "StartDate");
}

TEST(LeaveDateTest, PartialDateIsEmptiedWithoutMessageAndRecomputes) {
  Session s({WorkedExample()});
  std::vector<std::string> screen;
  std::string text = "unset", balance;
  // "01-1" in receipt 3's cell: four characters.
  LowerSecondReceipt(s).toDate(2).type("011").tab().look(screen).call([&] {
    text = s.v().Date[2].text();
    balance = Trimmed(s.v().CurrentBal->caption);
  });
  s.run();
  EXPECT_EQ(text, "");
  EXPECT_FALSE(Shows(screen, kDateFormatTitle));
  EXPECT_EQ(balance, kAfter);
}

struct DateLeaveCase {
  const char* what;
  std::function<void(Session&)> keys;  // from Date(1), after receipt 2 was lowered
  const char* balance;
};

void PrintTo(const DateLeaveCase& c, std::ostream* os) { *os << c.what; }

class DateLeaveRecomputeTest : public ::testing::TestWithParam<DateLeaveCase> {};

TEST_P(DateLeaveRecomputeTest, RecomputesOnlyWhenTheDateMayHaveChanged) {
  const DateLeaveCase& c = GetParam();
  Session s({WorkedExample()});
  std::string balance;
  LowerSecondReceipt(s).tab();  // into Date(1)
  c.keys(s);
  s.call([&] { balance = Trimmed(s.v().CurrentBal->caption); });
  s.run();
  EXPECT_EQ(balance, c.balance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateLeaveRecomputeTest,
    ::testing::Values(
        DateLeaveCase{
            "walking_with_arrows",
            [](Session& s) { s.key(key::kUp).key(key::kDown).key(key::kDown).key(key::kDown); },
            kBefore},
        DateLeaveCase{"left_with_tab", [](Session& s) { s.tab(); }, kAfter},
        DateLeaveCase{"left_with_enter", [](Session& s) { s.key(key::kEnter); }, kAfter},
        // End collapses the selection; the last digit is rubbed out and typed again.
        DateLeaveCase{"backspace_then_arrow",
                      [](Session& s) { s.key(key::kEnd).type("\b").type("3").key(key::kUp); },
                      kAfter},
        // Any key going down other than the arrows counts as an edit.
        DateLeaveCase{"key_then_arrow", [](Session& s) { s.key(key::kEnd).key(key::kDown); },
                      kBefore},
        // A new date typed over the old one: 42 days of interest on 908.49 for receipt 2.
        DateLeaveCase{"new_date_then_arrow", [](Session& s) { s.type("03151993").key(key::kDown); },
                      "Balance $868.94"},
        DateLeaveCase{"same_date_retyped_then_arrow",
                      [](Session& s) { s.type("03011993").key(key::kUp); }, kAfter},
        // Delete rubs out the selected date without a character: left with an
        // arrow, the emptied cell is checked and only receipt 1 counts.
        DateLeaveCase{"delete_then_arrow", [](Session& s) { s.key(key::kDelete).key(key::kDown); },
                      "Balance $908.49"},
        // Refused as before receipt 1 and emptied: only receipt 1 is left to count.
        DateLeaveCase{"refused_date_then_arrow",
                      [](Session& s) { s.type("01151993").key(key::kEnter).key(key::kDown); },
                      "Balance $908.49"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quorvex
