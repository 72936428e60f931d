// F1 in the fields, the Help menu, and help at start-up and exit, on the
// whole program with the test help file (support/help_file.h).
#include "help/help_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accountbook/editing_session.h"
#include "help/help_utils.h"

namespace quorvex {
namespace {

using testing::Session;
using testing::Shows;
using testing::Trimmed;
using testing::WorkedExample;

// The caption the help window shows at this point ("" when it is not shown).
Session& HelpCaptionAt(Session& s, std::string& into) {
  return s.call([&s, &into] {
    const HelpMain& m = s.p().help.main;
    into = m.form.visible ? m.form.caption : std::string();
  });
}

TEST(HelpKeyTest, NameFieldsShowTheirTopicWhenF1ComesUp) {
  Session s;
  std::string onDown, onUp;
  s.toCusName().key(key::kDown).key(key::kDown);  // City
  s.script().keyDown(key::kF1);
  HelpCaptionAt(s, onDown);
  s.script().keyUp(key::kF1);
  HelpCaptionAt(s, onUp);
  std::vector<std::string> screen;
  s.look(screen).run();
  EXPECT_EQ(onDown, "");
  EXPECT_EQ(onUp, "Help: Creditor");
  EXPECT_TRUE(Shows(screen, "Topic: Creditor."));
  EXPECT_TRUE(s.p().help.main.pctBackground->hasFocus());
}

TEST(HelpKeyTest, EveryNameAddressAndNotesFieldShowsItsTopicWhenF1ComesUp) {
  Session s;
  Vemo& v = s.v();
  const std::vector<std::pair<ui::TextBox*, std::string>> fields = {
      {v.CusName, "Creditor"},  {v.Addr, "Creditor"},     {v.City, "Creditor"},
      {v.State, "Creditor"},    {v.Zip, "Creditor"},      {v.DebtorName, "Debtor"},
      {v.DebtorAddr, "Debtor"}, {v.DebtorCity, "Debtor"}, {v.DebtorState, "Debtor"},
      {v.DebtorZip, "Debtor"},  {v.DebtorNotes, "Notes"},
  };
  std::vector<std::string> onDown(fields.size()), onUp(fields.size()), focus(fields.size());
  s.alt('I');  // the debtor frame
  for (std::size_t i = 0; i < fields.size(); ++i) {
    ui::TextBox* field = fields[i].first;
    s.call([field] { field->setFocus(); }).focusAt(focus[i]);
    s.script().keyDown(key::kF1);
    HelpCaptionAt(s, onDown[i]);
    s.script().keyUp(key::kF1);
    HelpCaptionAt(s, onUp[i]).type("\x1b");
  }
  s.run();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(focus[i], fields[i].first->name());
    EXPECT_EQ(onDown[i], "") << fields[i].first->name();
    EXPECT_EQ(onUp[i], "Help: " + fields[i].second) << fields[i].first->name();
  }
}

// The topic (or the engine's message) comes once per F1: a later key that
// comes up in the field does not bring it back.
TEST(HelpKeyTest, AKeyAfterTheF1MessageDoesNotShowItAgain) {
  Session s;
  std::filesystem::remove(s.dir() / kHelpFileName);
  std::vector<std::string> onF1, onRight;
  s.key(key::kEnter);  // the About box, after the not-found message
  s.toCusName().key(key::kF1).look(onF1).key(key::kEnter);
  s.key(key::kRight).look(onRight).key(key::kEnd).run();
  const std::string message = "You must call the HelpRegister procedure";
  EXPECT_TRUE(Shows(onF1, message));
  EXPECT_FALSE(Shows(onRight, message));
}

TEST(HelpKeyTest, ALetterTypedBetweenF1DownAndUpShowsNothing) {
  Session s;
  std::string shown = "?";
  s.toCusName();
  for (int i = 0; i < 4; ++i) s.key(key::kDown);  // Zip
  s.script().keyDown(key::kF1).keyPress('9').keyUp(key::kF1);
  HelpCaptionAt(s, shown).run();
  EXPECT_EQ(shown, "");
}

TEST(HelpKeyTest, TermFieldsShowTheirTopicAsF1GoesDown) {
  struct Case {
    const char* field;
    std::function<void(Session&)> reach;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {"StartBalance", [](Session& s) { s.toStartBalance(); }, "Help: Beginning Balance"},
      {"InterestRate", [](Session& s) { s.toInterestRate(); }, "Help: Interest Rate"},
      {"StartDate", [](Session& s) { s.toStartDate(); }, "Help: Starting Date"},
      {"Payment(1)", [](Session& s) { s.toPayment(1); }, "Help: Receipt"},
  };
  for (const Case& c : cases) {
    Session s({WorkedExample()});
    std::string onDown, focus;
    c.reach(s);
    s.focusAt(focus);
    s.script().keyDown(key::kF1);
    HelpCaptionAt(s, onDown).run();
    EXPECT_EQ(focus, c.field);
    EXPECT_EQ(onDown, c.caption) << c.field;
  }
}

TEST(HelpKeyTest, DateAndReferenceCellsShowTheirTopicWhenF1ComesUp) {
  Session s({WorkedExample()});
  std::string date, reference, focus;
  s.toDate(1).focusAt(focus).key(key::kF1);
  HelpCaptionAt(s, date).type("\x1b");
  s.toPayment(0).type("\r").key(key::kF1);  // Enter opens the reference cell
  HelpCaptionAt(s, reference).run();
  EXPECT_EQ(focus, "Date(1)");
  EXPECT_EQ(date, "Help: Date");
  EXPECT_EQ(reference, "Help: Receipt Method");
}

// Keys the toolkit takes before the field sees them go down (F10, a menu's
// Alt+letter, a Ctrl shortcut) and come up again in the field; once the
// topic was read and closed, such a key must not bring it back.
TEST(HelpKeyTest, AfterHelpIsClosedAMenuKeyInADateOrReferenceCellShowsNoHelp) {
  struct Case {
    const char* cell;
    std::function<void(Session&)> reach;
  };
  const std::vector<Case> cases = {
      {"Date(1)", [](Session& s) { s.toDate(1); }},
      {"CkNum(0)", [](Session& s) { s.toPayment(0).type("\r"); }},
  };
  for (const Case& c : cases) {
    for (int menuKey : {key::kF10, static_cast<int>('O')}) {
      Session s({WorkedExample()});
      std::string first, after, focus;
      c.reach(s);
      s.focusAt(focus).key(key::kF1);
      HelpCaptionAt(s, first).type("\x1b");
      if (menuKey == key::kF10)
        s.key(key::kF10);
      else
        s.alt('O');
      HelpCaptionAt(s, after).run();
      EXPECT_EQ(focus, c.cell);
      EXPECT_NE(first, "") << c.cell;
      EXPECT_EQ(after, "") << c.cell << " key " << menuKey;
    }
  }
}

// The reference cell hides when it is left; left for the help window it must
// still be there when help closes, or the main form would fall back to Begin
// Balance and the rest of the reference would be typed over the balance.
TEST(HelpKeyTest, HelpFromAReferenceCellGivesTheFocusBackToIt) {
  Session s({WorkedExample()});
  std::string caption, focus, balance;
  s.toPayment(0).type("\r").key(key::kF1);  // Enter opens the reference cell
  HelpCaptionAt(s, caption).type("\x1b").focusAt(focus).type("7");
  s.call([&] { balance = s.v().StartBalance->text(); }).run();
  EXPECT_EQ(caption, "Help: Receipt Method");
  EXPECT_EQ(focus, "CkNum(0)");
  EXPECT_TRUE(s.v().CkNum[0].visible);
  EXPECT_EQ(Trimmed(balance), "1000.00");
}

TEST(HelpKeyTest, CalculatorFieldsAndTableOptionsShowTheirTopicsAsF1GoesDown) {
  Session s;
  std::string principal, rate, term, rows, columns, rateFocus;
  s.alt('O').type("m");  // the Report menu's Monthly Collection Tables
  s.script().keyDown(key::kF1);
  HelpCaptionAt(s, principal).type("\x1b");
  s.call([&] { s.p().collection.loanInpt.InRate->setFocus(); });
  s.script().keyDown(key::kF1);
  HelpCaptionAt(s, rate).type("\x1b");
  s.call([&] { s.p().collection.loanInpt.InTerm->setFocus(); });
  s.script().keyDown(key::kF1);
  HelpCaptionAt(s, term).type("\x1b");
  s.alt('T');  // Table values...: the options, the principal steps first
  s.script().keyDown(key::kF1);
  HelpCaptionAt(s, rows).type("\x1b");
  s.alt('R');  // the rate steps
  s.call([&] {
    const ui::Control* c = s.p().toolkit.activeControl();
    rateFocus = c ? c->name() : "";
  });
  s.script().keyDown(key::kF1);
  HelpCaptionAt(s, columns).run();
  EXPECT_EQ(principal, "Help: Principal");
  EXPECT_EQ(rate, "Help: Interest Rate");
  EXPECT_EQ(term, "Help: Term In Years");
  EXPECT_EQ(rows, "Help: Table Values - Principal");
  EXPECT_EQ(rateFocus, "RInc");
  EXPECT_EQ(columns, "Help: Table Values - Rate");
}

TEST(HelpMenuTest, HelpMenuItemsShowTheirTopicsAndCtrlSSearches) {
  Session s;
  std::string contents, keys, usingHelp, searchCaption;
  s.alt('H').type("c");
  HelpCaptionAt(s, contents).type("\x1b");
  s.alt('H').type("n");
  HelpCaptionAt(s, keys).type("\x1b");
  s.alt('H').type("u");
  HelpCaptionAt(s, usingHelp).type("\x1b");
  s.ctrl('S').call([&] { searchCaption = s.p().help.utils ? s.p().help.utils->form.caption : ""; });
  s.type("\x1b").run();
  EXPECT_EQ(contents, "Help: Contents");
  EXPECT_EQ(keys, "Help: Navigational Keys");
  EXPECT_EQ(usingHelp, "Help: Using Help");
  EXPECT_EQ(searchCaption, "Search");
}

TEST(HelpStartUpTest, WithoutAHelpFileStartUpSaysSoAndHelpLaterSaysNothingIsRegistered) {
  Session s;
  std::filesystem::remove(s.dir() / kHelpFileName);
  std::vector<std::string> about, onF1, onSearch;
  s.look(about).key(key::kEnter);  // the About box, after the not-found message
  s.toCusName().key(key::kF1).look(onF1).key(key::kEnter);
  s.ctrl('S').look(onSearch).key(key::kEnter);
  s.run();
  EXPECT_TRUE(Shows(about, "Quorvex Version 2.0"));
  EXPECT_TRUE(
      Shows(onF1, "You must call the HelpRegister procedure before calling HelpShowTopic."));
  EXPECT_TRUE(Shows(onSearch, "Help Search can only be used after registering a valid Help"));
  EXPECT_FALSE(s.p().help.engine.registered());
  EXPECT_EQ(s.p().exitStatus, 0);
}

TEST(HelpStartUpTest, StartUpRegistersWithTheProgramsOptionsAndExitClosesHelp) {
  Session s;
  bool registered = false;
  s.call([&] { registered = s.p().help.engine.registered(); });
  s.toCusName().key(key::kF1);
  // The exit with the help window still open: OK to the question.
  s.call([&] { ExitProgram(s.p()); }).key(key::kEnter);
  s.run();
  EXPECT_TRUE(registered);
  EXPECT_TRUE(s.p().help.engine.EscClosesHelp);
  EXPECT_TRUE(s.p().help.engine.CloseUnloadsHelp);
  EXPECT_EQ(s.p().help.engine.HighlightColor, 11);
  EXPECT_TRUE(s.p().help.engine.HelpClosing);
  EXPECT_FALSE(s.p().help.engine.registered());
  EXPECT_FALSE(s.p().help.main.form.loaded());
}

}  // namespace
}  // namespace quorvex
