// The payoff planner's form on the headless backend: it opens on the
// account as it stands, works a plan out both ways, tells what it refuses,
// prints, and goes back to the main form.
#include "planner/plan_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/term_messages.h"
#include "common/trim_blanks.h"
#include "planner/plan_print.h"
#include "planner/planner_session.h"

namespace quorvex {
namespace {

using testing::PlannerSession;
using testing::ReadFile;
using testing::WorkedExampleTexts;

namespace fs = std::filesystem;

// The parts add up: 8 × 100.00 + 48.33 = 848.33 = 815.46 owed + 32.87 interest. The sentence is
// kept unbroken because summary() joins the wrapped screen lines with single blanks.
constexpr const char* kProjected =
    "Cleared on December 1, 1993 by 9 receipts: 8 of $100.00 and a last of $48.33; interest "
    "$32.87 in all";
// 11 × 71.72 + 71.63 = 860.55 = 815.46 + 45.09. The last receipt is smaller because the amount is
// in whole cents.
constexpr const char* kRequiredTwelve =
    "$71.72 a month is the least that clears it within 12 receipts. Cleared on March 1, 1994 by "
    "12 receipts: 11 of $71.72 and a last of $71.63; interest $45.09 in all";

// The balance and its date are those after the account's second receipt, and the first planned
// receipt falls one month later. The regular amount is the one piece left to type, so it has the
// focus.
TEST(PlanFormTest, OpensOnTheAccountAsItStands) {
  PlannerSession s;
  s.open();
  std::string balance, since, rate, first, regular, focus, summary, front;
  // call() only queues this reading behind the keys before it; it takes place inside run(). The
  // locals it fills must therefore be declared before run() and checked after it.
  s.backend.call([&] {
    const PayPlan& f = s.planner.payPlan;
    balance = s.shown(*f.Balance);
    since = s.shown(*f.Since);
    rate = s.shown(*f.Rate);
    first = s.shown(*f.First);
    regular = s.shown(*f.Regular);
    focus = s.focusName();
    summary = s.summary();
    front = s.tk.activeForm()->name();
  });
  s.run();
  EXPECT_EQ(front, "PayPlan");
  EXPECT_EQ(balance, "815.46");
  EXPECT_EQ(since, "03-01-1993");
  EXPECT_EQ(rate, "10.00");
  EXPECT_EQ(first, "04-01-1993");
  EXPECT_EQ(regular, "");
  EXPECT_EQ(focus, "Regular");
  EXPECT_EQ(summary, kPlanHint);
}

TEST(PlanFormTest, ProjectShowsWhenTheRegularAmountClearsIt) {
  PlannerSession s;
  s.open();
  // No field is chosen first: the keys land in Regular because the form opens with the focus
  // there.
  s.backend.type("100");
  s.alt('J');
  std::string summary, regular, focus;
  std::vector<std::string> rows;
  s.backend.call([&] {
    summary = s.summary();
    rows = s.rowsShown();
    regular = s.shown(*s.planner.payPlan.Regular);
    focus = s.focusName();
  });
  s.run();
  EXPECT_EQ(summary, kProjected);
  EXPECT_EQ(regular, "100.00");
  EXPECT_EQ(focus, "Regular");  // the button gives the focus back
  // rowsShown() reads nine screen rows, blank ones included, so it is the text of the ninth row
  // that shows the last receipt in the list.
  ASSERT_EQ(rows.size(), 9u);
  // 31 days at 10 % on 815.46 is 815.46 × 0.10 × 31 / 365 = 6.93; the other 93.07 of the receipt
  // brings the balance to 722.39.
  EXPECT_EQ(rows[0], "    1  04-01-1993       100.00     31       6.93      93.07       722.39");
  // The last receipt is what is left and its interest: 47.94 + 0.39 = 48.33.
  EXPECT_EQ(rows[8], "    9  12-01-1993        48.33     30       0.39      47.94         0.00");
}

TEST(PlanFormTest, RequiredAmountFindsTheLeastAmountAndPutsItInTheField) {
  PlannerSession s;
  s.open();
  // Alt+W moves to Within, and Alt+Q then looks for the amount that clears the balance in that
  // many receipts.
  s.alt('W');
  s.backend.type("12");
  s.alt('Q');
  std::string summary, regular, within;
  std::vector<std::string> rows;
  s.backend.call([&] {
    summary = s.summary();
    rows = s.rowsShown();
    regular = s.shown(*s.planner.payPlan.Regular);
    within = s.shown(*s.planner.payPlan.Within);
  });
  // The amount found, projected, gives the same plan.
  std::string projected;
  // Queued after the first reading, so Project works from the 71.72 that the search left in
  // Regular. Its summary is the same but for the opening sentence about the least amount.
  s.alt('J');
  s.backend.call([&] { projected = s.summary(); });
  s.run();
  EXPECT_EQ(summary, kRequiredTwelve);
  EXPECT_EQ(regular, "71.72");
  EXPECT_EQ(within, "12");
  EXPECT_EQ(rows[0], "    1  04-01-1993        71.72     31       6.93      64.79       750.67");
  EXPECT_EQ(projected,
            "Cleared on March 1, 1994 by 12 receipts: 11 of $71.72 and a last of $71.63; "
            "interest $45.09 in all");
}

TEST(PlanFormTest, TheScheduleAndTheExtraReceiptChangeThePlan) {
  PlannerSession s;
  s.open();
  s.backend.type("100");
  s.alt('V').key(key::kRight);  // two weeks
  s.alt('S');
  // Only digits are typed; the date field puts in the hyphens itself.
  s.backend.type("03151993");
  s.alt('X');
  s.backend.type("300").key(key::kTab).type("04011993");
  s.alt('J');
  std::string summary;
  std::vector<std::string> rows;
  s.backend.call([&] {
    summary = s.summary();
    rows = s.rowsShown();
  });
  s.run();
  // 5 × 100.00 + 300.00 + 24.24 = 815.46 + 8.78.
  EXPECT_EQ(summary,
            "Cleared on May 24, 1993 by 6 receipts: 5 of $100.00 and a last of $24.24, with the "
            "extra receipt of $300.00 on April 1, 1993; interest $8.78 in all");
  // The first 19 characters are the number and date columns, enough to check order and spacing
  // without the amounts.
  EXPECT_EQ(rows[0].substr(0, 19), "    1  03-15-1993  ");
  EXPECT_EQ(rows[1].substr(0, 19), "    2  03-29-1993  ");
  // April 1 falls between the receipts of March 29 and April 12. The extra receipt takes its place
  // by date but no number, so the next one is still number 3.
  EXPECT_EQ(rows[2].substr(0, 19), "Extra  04-01-1993  ");
  EXPECT_EQ(rows[3].substr(0, 19), "    3  04-12-1993  ");
}

// Each refusal is told in a box and stays in the summary; the list empties
// and the focus goes where the missing piece is typed.
TEST(PlanFormTest, WhatCannotBePlannedIsToldAndTheFieldGetsTheFocus) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and get the session as an argument.
    // They only queue their edits, which run after the first plan is on the screen.
    void (*edit)(PlannerSession&);
    char button;
    std::string message;
    std::string focus;
  };
  const Case cases[] = {
      {"no regular amount",
       [](PlannerSession& s) { s.backend.call([&s] { s.planner.payPlan.Regular->setText(""); }); },
       'J', "Enter the regular amount the debtor will send", "Regular"},
      {"no rate",
       [](PlannerSession& s) {
         s.backend.type("100");
         // The text is cleared through call() so that it happens in turn, after the typed keys and
         // before the button.
         s.backend.call([&s] { s.planner.payPlan.Rate->setText(""); });
       },
       'J', std::string(kNeedRateMessage), "Rate"},
      {"no date",
       [](PlannerSession& s) {
         s.backend.type("100");
         s.backend.call([&s] { s.planner.payPlan.Since->setText(""); });
       },
       'J', std::string(kNeedDateMessage), "Since"},
      {"not covering",
       [](PlannerSession& s) {
         s.backend.type("20");
         // The first 31 days earn 4977.72 × 0.10 × 31 / 365 = 42.28; less the 20.00 sent, the
         // balance grows to 5000.00. The next 30 days on that earn 41.10, the figure in the
         // message.
         s.backend.call([&s] { s.planner.payPlan.Balance->setText("4977.72"); });
       },
       'J', "$20.00 a month does not cover the $41.10 of interest of a month; the balance grows",
       "Regular"},
      {"no goal", [](PlannerSession&) {}, 'Q',
       "Enter the number of receipts or the date to be clear by", "Within"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlannerSession s;
    s.open();
    // A plan first, so that the refusal is seen to take it away.
    s.backend.type("100");
    s.alt('J');
    // The focus must be back in Regular here, since some of the edits begin by typing an amount.
    // The $20.00 in one message shows that the new amount replaces the 100.
    s.alt('G');
    c.edit(s);
    s.alt(c.button);
    bool boxShown = false;
    // A long message wraps in its box: its start is on one line.
    s.backend.call([&] { boxShown = s.backend.shows(c.message.substr(0, 40)); });
    // Enter closes the box; the summary, focus and list are read only after that.
    s.backend.key(key::kEnter);
    std::string summary, focus;
    std::vector<std::string> rows;
    s.backend.call([&] {
      summary = s.summary();
      focus = s.focusName();
      rows = s.rowsShown();
    });
    s.run();
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(TrimBlanks(summary), TrimBlanks(c.message));
    EXPECT_EQ(focus, c.focus);
    // The earlier plan had filled this row, so a blank one means the refusal cleared the list.
    EXPECT_EQ(rows[0], "");
  }
}

TEST(PlanFormTest, AnAccountWhoseReceiptsCannotBeWorkedOutSaysSo) {
  AccountTexts a = WorkedExampleTexts();
  // The payment of 100.00 stays in slot 0 while its date goes, which makes the receipts impossible
  // to work out. The form still opens, with the balance and its date left for the user to type.
  a.setSlot(AccountColumn::Date, 0, "");
  PlannerSession s;
  s.open(a);
  std::string summary, balance, since;
  s.backend.call([&] {
    summary = s.summary();
    balance = s.shown(*s.planner.payPlan.Balance);
    since = s.shown(*s.planner.payPlan.Since);
  });
  s.run();
  EXPECT_EQ(summary,
            "The account's receipts cannot be worked out (Type mismatch, error 13): enter the "
            "balance owed and its date");
  EXPECT_EQ(balance, "");
  EXPECT_EQ(since, "");
}

TEST(PlanFormTest, TheFieldsTakeWhatTheyShouldAndEnterWalksThem) {
  PlannerSession s;
  s.open();
  std::vector<std::string> walk;
  // Ten stops and one more step to see the walk come round to Regular. The name is taken before
  // Enter moves on, and the eleventh Enter leaves Regular again, hence the Alt+G below.
  for (int i = 0; i < 11; ++i) {
    s.backend.call([&] { walk.push_back(s.focusName()); });
    s.backend.key(key::kEnter);
  }
  // Letters are refused with the tone, a number of receipts takes no point,
  // a date gets its hyphens.
  int bellsBefore = 0, bellsAfter = 0;
  std::string regular, within, by;
  s.alt('G');
  s.backend.call([&] { bellsBefore = s.backend.bells(); });
  s.backend.type("1a2.5");
  s.alt('W');
  s.backend.type("3.6");
  s.backend.key(key::kTab).type("03011995");
  s.backend.call([&] {
    bellsAfter = s.backend.bells();
    regular = s.planner.payPlan.Regular->text();
    within = s.planner.payPlan.Within->text();
    by = s.planner.payPlan.By->text();
  });
  s.run();
  EXPECT_EQ(walk,
            (std::vector<std::string>{"Regular", "Every(0)", "First", "Within", "By", "ExtraAmount",
                                      "ExtraDate", "Balance", "Since", "Rate", "Regular"}));
  // One tone for the "a" in the amount and one for the point in the number of receipts. Taking the
  // difference leaves out tones from before the typing.
  EXPECT_EQ(bellsAfter - bellsBefore, 2);
  EXPECT_EQ(TrimBlanks(regular), "12.50");
  EXPECT_EQ(TrimBlanks(within), "36");
  EXPECT_EQ(by, "03-01-1995");
}

TEST(PlanFormTest, F1InAnyFieldShowsThePlannersTopic) {
  PlannerSession s;
  s.open();
  std::vector<std::string> captions;
  // One turn for each of the ten stops of the Enter walk: F1 opens the help, Esc closes it, and
  // Enter goes on to the next field.
  for (int i = 0; i < 10; ++i) {
    s.backend.key(key::kF1);
    s.backend.call(
        [&] { captions.push_back(s.help.main.form.visible ? s.help.main.form.caption : ""); });
    s.backend.key(key::kEscape).key(key::kEnter);
  }
  s.run();
  for (const std::string& c : captions) EXPECT_EQ(c, "Help: Payoff Plan");
}

// "Print cop&y", then the print target dialog: File, the name, the copies, OK.
void PrintToFile(PlannerSession& s, const fs::path& file, const char* copies = nullptr) {
  s.alt('Y');
  s.alt('F').key(key::kTab).type(file.string());
  if (copies) {
    // The focus is in the file name at this point, and the copies field is four stops further on.
    // Without a count the dialog's own number stands.
    for (int i = 0; i < 4; ++i) s.backend.key(key::kTab);
    s.backend.type(copies);
  }
  s.backend.key(key::kEnter);
}

TEST(PlanFormTest, PrintsThePlanOneDocumentACopy) {
  PlannerSession s;
  const fs::path out = s.dir / "plan.txt";
  s.open();
  s.backend.type("100");
  PrintToFile(s, out, "2");
  std::string front, focus;
  s.backend.call([&] {
    front = s.tk.activeForm()->name();
    focus = s.focusName();
  });
  s.run();
  // One whole copy, form feed included. Two copies are this text twice in the same file, so the
  // second adds to the first and does not replace it.
  std::string copy =
      "\n\n\n\n"
      "                              PAYOFF PLAN\n"
      "                              ~~~~~~~~~~~\n"
      "\n\n"
      "Account:       First Savings Bank, debtor John Doe\n"
      "Balance owed:  $815.46 since March 1, 1993 at 10.00 % a year\n"
      "Receipts:      $100.00 a month from April 1, 1993\n"
      "\n"
      "Cleared on December 1, 1993 by 9 receipts: 8 of $100.00 and a last of $48.33;\n"
      "interest $32.87 in all\n"
      "\n" +
      std::string(testing::kWorkedExamplePlanRows) + "\f";
  EXPECT_EQ(ReadFile(out), copy + copy);
  EXPECT_EQ(front, "PayPlan");
  EXPECT_EQ(focus, "Regular");
}

TEST(PlanFormTest, PrintingWorksThePlanOutTheWayItWasLast) {
  PlannerSession s;
  const fs::path out = s.dir / "plan.txt";
  s.open();
  s.alt('W');
  s.backend.type("12");
  s.alt('Q');
  PrintToFile(s, out);
  s.run();
  const std::string doc = ReadFile(out);
  EXPECT_NE(doc.find("Receipts:      $71.72 a month from April 1, 1993\n"), std::string::npos)
      << doc;
  // This sentence belongs to the search for the least amount, so finding it shows that printing
  // repeated the search and did not merely project the 71.72.
  EXPECT_NE(doc.find("\n$71.72 a month is the least that clears it within 12 receipts. Cleared "),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find("\n   12  03-01-1994        71.63"), std::string::npos) << doc;
}

TEST(PlanFormTest, APlanThatIsRefusedPrintsNothingAndCancelPrintsNothing) {
  PlannerSession s;
  const fs::path out = s.dir / "plan.txt";
  s.open();
  s.alt('Y');  // no regular amount: told, no dialog
  bool told = false, dialog = false;
  s.backend.call([&] { told = s.backend.shows("Enter the regular amount the debtor will send"); });
  // Closing the box leaves the focus in Regular, where the refusal put it, so the 100 typed next
  // makes the plan printable.
  s.backend.key(key::kEnter);
  s.backend.type("100");
  s.alt('Y').key('F', shift::kAlt).key(key::kTab).type(out.string());
  s.backend.call([&] { dialog = s.backend.shows("Print Target"); });
  // The dialog is cancelled with the file name already filled in; the file must still not exist.
  s.backend.key(key::kEscape);
  s.run();
  EXPECT_TRUE(told);
  EXPECT_TRUE(dialog);
  EXPECT_FALSE(fs::exists(out));
}

TEST(PlanFormTest, APrinterErrorEndsTheCopyAndTheNextIsTried) {
  PlannerSession s;
  // The folder is never made, so opening the file fails with error 76 for both copies.
  const fs::path out = s.dir / "no such folder" / "plan.txt";
  s.open();
  s.backend.type("100");
  PrintToFile(s, out, "2");
  int errors = 0;
  // One box a copy: Enter closes the first, and the second copy then fails in the same way.
  for (int copy = 0; copy < 2; ++copy) {
    s.backend.call([&] { errors += s.backend.shows("Path not found        Error #  76") ? 1 : 0; });
    s.backend.key(key::kEnter);
  }
  s.run();
  EXPECT_EQ(errors, 2);
  EXPECT_FALSE(fs::exists(out));
}

TEST(PlanFormTest, ExitEscAndTheCloseBoxGoBackToTheMainForm) {
  for (int way = 0; way < 3; ++way) {
    PlannerSession s;
    s.open();
    if (way == 0) s.backend.key(key::kEscape);
    if (way == 1) s.backend.call([&] { s.planner.payPlan.ExitButton->click(); });
    if (way == 2) s.backend.call([&] { s.planner.payPlan.form.unload(); });
    std::string front;
    // Both start as the opposite of what is expected, so the checks fail if the reading below
    // never runs.
    bool visible = true, loaded = false;
    s.backend.call([&] {
      front = s.tk.activeForm()->name();
      visible = s.planner.payPlan.form.visible;
      loaded = s.planner.payPlan.form.loaded();
    });
    // Opened again, it starts afresh from the account.
    s.open();
    std::string regular;
    s.backend.call([&] { regular = s.shown(*s.planner.payPlan.Regular); });
    s.run();
    EXPECT_EQ(front, "Vemo") << way;
    EXPECT_FALSE(visible) << way;
    // Even unload() leaves the form loaded: all three ways only hide it, and the same form is
    // shown when the planner opens again.
    EXPECT_TRUE(loaded) << way;
    EXPECT_EQ(regular, "") << way;
  }
}

}  // namespace
}  // namespace quorvex
