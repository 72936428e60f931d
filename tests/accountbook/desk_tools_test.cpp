// The main form's Calc and Cldr buttons: the desk tools open beside the main
// form and hand the focus back to the beginning balance.
#include <gtest/gtest.h>

#include <string>

#include "accountbook/editing_session.h"
#include "accountbook/program.h"

namespace quorvex {
namespace {

using testing::Session;
using testing::Trimmed;

// Reads only the inside of the label, one cell in from its left, top and right edges; Trimmed then
// drops the blanks around the number.
std::string Readout(Session& s) {
  const Rect r = s.p().calculator.lblReadout->screenRect();
  return Trimmed(s.screen().regionText({r.col + 1, r.row + 1, r.width - 2, 1}));
}

TEST(DeskToolsTest, CalcOpensTheCalculatorAndEscLandsInTheBeginningBalance) {
  Session s;
  std::string active, readout, focusAfter;
  // Starts two fields past the beginning balance, so that finding the focus in StartBalance after
  // Esc shows that closing the tool moved it.
  s.toStartDate()
      .alt('C')
      .type("12+30=")
      .call([&] {
        active = s.p().toolkit.activeForm()->name();
        readout = Readout(s);
      })
      .key(key::kEscape)
      .focusAt(focusAfter);
  s.run();
  EXPECT_EQ(active, "frmCalc");
  EXPECT_EQ(readout, "42");
  EXPECT_EQ(focusAfter, "StartBalance");
  EXPECT_FALSE(s.p().calculator.form.loaded());
  EXPECT_EQ(s.p().calculator.accumulator, 42);
}

TEST(DeskToolsTest, CldrOpensTheCalendarAndASecondClickBringsItToTheFront) {
  Session s;
  std::string first, behind, second, focusAfter;
  // Builds a step that reads the active form's name when the script reaches it; the string is held
  // by reference and filled during run().
  auto active = [&s](std::string& into) {
    return [&s, &into] { into = s.p().toolkit.activeForm()->name(); };
  };
  s.alt('L')
      .call(active(first))
      .clickOn(*s.v().CusName)
      .call(active(behind))
      .clickOn(*s.v().CmdCalendar)
      .call(active(second))
      .key(key::kEscape)
      .focusAt(focusAfter);
  s.run();
  EXPECT_EQ(first, "Calendar");
  EXPECT_EQ(behind, "Vemo");
  EXPECT_EQ(second, "Calendar");
  EXPECT_EQ(focusAfter, "StartBalance");
  EXPECT_FALSE(s.p().calendar.form.loaded());
}

TEST(DeskToolsTest, ExitUnloadsTheOpenDeskTools) {
  Session s;
  // Each click on CusName brings the main form back to the front, where Alt+L and Ctrl+X are meant
  // to go; both tools are still open when Enter confirms the exit.
  s.alt('C').clickOn(*s.v().CusName).alt('L').clickOn(*s.v().CusName).ctrl('X').key(key::kEnter);
  s.run();
  EXPECT_FALSE(s.p().calculator.form.loaded());
  EXPECT_FALSE(s.p().calendar.form.loaded());
  EXPECT_FALSE(s.v().form.loaded());
  EXPECT_TRUE(s.p().toolkit.forms().empty());
}

}  // namespace
}  // namespace quorvex
