// Where the planner starts from an account, and how it reads its fields:
// every refusal names what is missing and the field to put right.
#include "plan/plan_inputs.h"

#include <gtest/gtest.h>

#include <string>

#include "book/term_messages.h"
#include "common/day_number.h"
#include "plan/worked_example.h"

namespace quorvex {
namespace {

using C = AccountColumn;
using testing::WorkedExampleTexts;

// Money counts in hundredths of a cent, so Cents(81546), which is $815.46, becomes 8154600 units.
// Rates use the same type: 10.00 percent is Cents(1000).
Money Cents(std::int64_t cents) { return Money::FromUnits(cents * 100); }
// Dereferences the optional from DayNumber without a check, so pass it valid dates alone. Texts
// meant to be refused, such as 02-30-1993, go straight into the planner's fields instead.
std::int32_t Day(const char* text) { return *DayNumber(text); }

TEST(StartOf, TheBalanceAfterTheLastReceiptAndItsDate) {
  const AccountStart s = StartOf(WorkedExampleTexts());
  EXPECT_EQ(s.balance, Cents(81546));
  EXPECT_EQ(s.since, Day("03-01-1993"));
  EXPECT_EQ(s.rate, "  10.00");
  EXPECT_EQ(s.note, "");
}

TEST(StartOf, WithoutReceiptsTheBeginningBalanceAndTheStartingDate) {
  // No receipt slot is filled, which is what makes StartOf fall back on the beginning balance and
  // the starting date. The padded amount 2500.50 must come back as 250050 cents.
  AccountTexts a;
  a.set(C::StartBalance, "   2500.50");
  a.set(C::InterestRate, "   8.25");
  a.set(C::StartDate, "06-15-1994");
  const AccountStart s = StartOf(a);
  EXPECT_EQ(s.balance, Cents(250050));
  EXPECT_EQ(s.since, Day("06-15-1994"));
  EXPECT_EQ(s.note, "");
  // A new account: nothing to start from, and nothing to say yet.
  const AccountStart empty = StartOf(AccountTexts{});
  // Unknown is nullopt, not zero. The difference matters later: ReadTerms asks for a blank balance
  // but answers a zero one with "Nothing is owed".
  EXPECT_EQ(empty.balance, std::nullopt);
  EXPECT_EQ(empty.since, std::nullopt);
  EXPECT_EQ(empty.note, "");
}

TEST(StartOf, ReceiptsTheLedgerCannotWorkOutLeaveTheBalanceUnknown) {
  // An amount without its date: the ledger's date error.
  AccountTexts noDate = WorkedExampleTexts();
  // Slot 0 loses its date while its amount stays. That one gap is enough to leave both the balance
  // and its date unknown, rather than a figure built from the receipts that can still be read.
  noDate.setSlot(C::Date, 0, "");
  const AccountStart a = StartOf(noDate);
  EXPECT_EQ(a.balance, std::nullopt);
  EXPECT_EQ(a.since, std::nullopt);
  EXPECT_EQ(a.note,
            "The account's receipts cannot be worked out (Type mismatch, error 13): enter the "
            "balance owed and its date");
  // A rate below 1: the ledger takes no receipt in, so what they left owed is not known.
  AccountTexts lowRate = WorkedExampleTexts();
  lowRate.set(C::InterestRate, "   0.50");
  const AccountStart b = StartOf(lowRate);
  EXPECT_EQ(b.balance, std::nullopt);
  // The rate's text is handed on exactly as entered, padding included, even though it is what kept
  // the receipts from being worked out.
  EXPECT_EQ(b.rate, "   0.50");
  EXPECT_EQ(b.note,
            "The account's receipts are not worked out (the beginning balance, the rate and the "
            "first receipt must be at least 1): enter the balance owed and its date");
}

// A baseline ReadTerms accepts, so a refusal in a case below comes from what that case changed.
// The schedule keeps its default, and the ReadGoal dates depend on that being monthly. The goal
// and extra receipt fields are left for the tests to fill.
PlannerTexts Filled() {
  PlannerTexts t;
  t.balance = "     815.46";
  t.since = "03-01-1993";
  t.rate = "  10.00";
  t.regular = "     100.00";
  t.first = "04-01-1993";
  return t;
}

TEST(ReadTerms, ReadsTheFields) {
  PlannerTexts t = Filled();
  t.schedule = Schedule::kWeekly;
  t.extraAmount = "  250.00";
  t.extraDate = "06-15-1993";
  const auto read = ReadTerms(t);
  // The streamed std::get runs only when the assertion fails, so it does not throw on a good read.
  // The assertion has to be fatal, because the next line would throw if a refusal were held.
  ASSERT_TRUE(std::holds_alternative<PlanTerms>(read)) << std::get<PlannerRefusal>(read).message;
  const PlanTerms& terms = std::get<PlanTerms>(read);
  EXPECT_EQ(terms.balance, Cents(81546));
  EXPECT_EQ(terms.rate, Cents(1000));
  EXPECT_EQ(terms.fromDay, Day("03-01-1993"));
  EXPECT_EQ(terms.schedule, Schedule::kWeekly);
  EXPECT_EQ(terms.firstDay, Day("04-01-1993"));
  // Fatal as well, since the extra receipt is optional and is dereferenced just below.
  ASSERT_TRUE(terms.extra);
  EXPECT_EQ(terms.extra->amount, Cents(25000));
  EXPECT_EQ(terms.extra->day, Day("06-15-1993"));
}

TEST(ReadTerms, RefusesWhatIsMissingOrOutOfOrder) {
  struct Case {
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(PlannerTexts&);
    std::string message;
    PlannerField field;
  };
  // Dates must be real and written with a four-digit year: 02-30-1993 and 04-01-19 are refused
  // like blanks. The first receipt must come strictly after the balance's date, so 03-01-1993
  // against 03-01-1993 is refused too.
  const Case cases[] = {
      {[](PlannerTexts& t) { t.balance = "       .00"; }, "Nothing is owed: the balance is $0.00",
       PlannerField::kBalance},
      {[](PlannerTexts& t) { t.balance = ""; }, std::string(kNeedBalanceMessage),
       PlannerField::kBalance},
      // Nothing is owed whatever else is missing.
      {[](PlannerTexts& t) {
         t.balance = "0";
         t.rate = "";
       },
       "Nothing is owed: the balance is $0.00", PlannerField::kBalance},
      // A balance not known is asked for after the rate and the date.
      {[](PlannerTexts& t) {
         t.balance = "";
         t.rate = "";
       },
       std::string(kNeedRateMessage), PlannerField::kRate},
      {[](PlannerTexts& t) {
         t.balance = "";
         t.since = "";
       },
       std::string(kNeedDateMessage), PlannerField::kSince},
      {[](PlannerTexts& t) { t.balance = "-84.54"; }, "Nothing is owed: the balance is -$84.54",
       PlannerField::kBalance},
      {[](PlannerTexts& t) { t.rate = ""; }, std::string(kNeedRateMessage), PlannerField::kRate},
      {[](PlannerTexts& t) { t.rate = "0.75"; }, std::string(kNeedRateMessage),
       PlannerField::kRate},
      {[](PlannerTexts& t) { t.since = ""; }, std::string(kNeedDateMessage), PlannerField::kSince},
      {[](PlannerTexts& t) { t.since = "02-30-1993"; }, std::string(kNeedDateMessage),
       PlannerField::kSince},
      {[](PlannerTexts& t) { t.first = "04-01-19"; },
       "Enter the date of the first receipt (month, day, year: 04-01-1993)", PlannerField::kFirst},
      {[](PlannerTexts& t) { t.first = "03-01-1993"; },
       "The first receipt must come after March 1, 1993, the date of the balance owed",
       PlannerField::kFirst},
      {[](PlannerTexts& t) { t.extraDate = "06-15-1993"; },
       "Enter the amount of the extra receipt, or clear its date", PlannerField::kExtraAmount},
      {[](PlannerTexts& t) { t.extraAmount = "50"; },
       "Enter the date of the extra receipt (month, day, year: 04-01-1993)",
       PlannerField::kExtraDate},
      {[](PlannerTexts& t) {
         // Both extra fields are set because either one alone is refused for the missing other.
         // That leaves the order of the dates as the reason: 02-01-1993 is before 03-01-1993.
         t.extraAmount = "50";
         t.extraDate = "02-01-1993";
       },
       "The extra receipt must come after March 1, 1993, the date of the balance owed",
       PlannerField::kExtraDate},
  };
  for (const Case& c : cases) {
    // Starts from a fresh baseline on each pass, so one case's change cannot leak into the next.
    PlannerTexts t = Filled();
    c.change(t);
    const auto read = ReadTerms(t);
    ASSERT_TRUE(std::holds_alternative<PlannerRefusal>(read)) << c.message;
    EXPECT_EQ(std::get<PlannerRefusal>(read).message, c.message);
    EXPECT_EQ(std::get<PlannerRefusal>(read).field, c.field) << c.message;
  }
  // An account with nothing at all: the rate is asked for first.
  const auto none = ReadTerms(PlannerTexts{});
  ASSERT_TRUE(std::holds_alternative<PlannerRefusal>(none));
  EXPECT_EQ(std::get<PlannerRefusal>(none).message, kNeedRateMessage);
}

TEST(ReadRegular, AtLeastACent) {
  PlannerTexts t = Filled();
  EXPECT_EQ(std::get<Money>(ReadRegular(t)), Cents(10000));
  // 0.004 is more than zero but less than a cent, so testing for a positive number would not be
  // enough.
  for (const char* text : {"", "      .00", "0.004"}) {
    t.regular = text;
    const auto read = ReadRegular(t);
    ASSERT_TRUE(std::holds_alternative<PlannerRefusal>(read)) << text;
    EXPECT_EQ(std::get<PlannerRefusal>(read).message,
              "Enter the regular amount the debtor will send");
  }
}

TEST(ReadGoal, TheLastDayOfTheReceiptsOrTheDateWhicheverComesFirst) {
  const PlanTerms terms = std::get<PlanTerms>(ReadTerms(Filled()));
  struct Case {
    const char* within;
    const char* by;
    std::int32_t lastDay;
  };
  // The count includes the first receipt: 12 monthly receipts from 04-01-1993 end on 03-01-1994, 6
  // on 09-01-1993, and 1 on the first date itself. A date that wins is returned as given, so
  // 02-15-1994 is not moved back to the receipt of 02-01-1994.
  const Case cases[] = {
      {"12", "", Day("03-01-1994")},
      {"", "02-15-1994", Day("02-15-1994")},
      {"12", "02-15-1994", Day("02-15-1994")},
      {"6", "02-15-1994", Day("09-01-1993")},
      {"1", "", Day("04-01-1993")},
      {"", "04-01-1993", Day("04-01-1993")},
  };
  for (const Case& c : cases) {
    PlannerTexts t = Filled();
    t.within = c.within;
    t.by = c.by;
    const auto read = ReadGoal(t, terms);
    ASSERT_TRUE(std::holds_alternative<GoalDay>(read))
        << c.within << "/" << c.by << ": " << std::get<PlannerRefusal>(read).message;
    EXPECT_EQ(std::get<GoalDay>(read).lastDay, c.lastDay) << c.within << "/" << c.by;
  }
}

TEST(ReadGoal, RefusesAGoalItCannotMeet) {
  PlanTerms late = std::get<PlanTerms>(ReadTerms(Filled()));
  // Set directly on terms already read, to bring the schedule close to the program's last date.
  // Twelve monthly receipts from here would end on 03-01-2079.
  late.firstDay = Day("04-01-2078");
  struct Case {
    const char* within;
    const char* by;
    // Points at one of the two locals, which must outlive the table.
    const PlanTerms* terms;
    std::string message;
    PlannerField field;
  };
  const PlanTerms terms = std::get<PlanTerms>(ReadTerms(Filled()));
  // A count of 0 is treated like a blank one. 03-31-1993 is one day short of the first receipt, so
  // no receipt could meet it, while 13-01-1993 is no date at all and is asked for again.
  const Case cases[] = {
      {"", "", &terms, "Enter the number of receipts or the date to be clear by",
       PlannerField::kWithin},
      {"0", "", &terms, "Enter the number of receipts or the date to be clear by",
       PlannerField::kWithin},
      {"12", "", &late,
       "12 receipts from April 1, 2078 would run past December 31, 2078, the program's last "
       "date",
       PlannerField::kWithin},
      {"", "03-31-1993", &terms,
       "No receipt falls on or before March 31, 1993: the first is on April 1, 1993",
       PlannerField::kBy},
      {"", "13-01-1993", &terms, "Enter the date to be clear by (month, day, year: 04-01-1993)",
       PlannerField::kBy},
  };
  for (const Case& c : cases) {
    PlannerTexts t = Filled();
    t.within = c.within;
    t.by = c.by;
    const auto read = ReadGoal(t, *c.terms);
    ASSERT_TRUE(std::holds_alternative<PlannerRefusal>(read)) << c.message;
    EXPECT_EQ(std::get<PlannerRefusal>(read).message, c.message);
    EXPECT_EQ(std::get<PlannerRefusal>(read).field, c.field) << c.message;
  }
  // Nine receipts from April 2078 end on December 1, 2078: within the last date.
  PlannerTexts t = Filled();
  // Nine is the most that fits, as a tenth receipt would fall on January 1, 2079.
  t.within = "9";
  EXPECT_TRUE(std::holds_alternative<GoalDay>(ReadGoal(t, late)));
}

}  // namespace
}  // namespace quorvex
