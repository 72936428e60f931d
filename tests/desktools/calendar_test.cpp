#include "desktools/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/day_number.h"
#include "desk_fixture.h"
#include "platform/screen/input_event.h"

namespace quorvex {
namespace {

using namespace std::chrono_literals;
using testing::DeskFixture;

std::chrono::local_time<std::chrono::seconds> At(int y, unsigned m, unsigned d,
                                                 std::chrono::seconds time = 9h + 30min) {
  return std::chrono::local_days{std::chrono::year{y} / m / d} + time;
}

// The calendar open over the stand-in main form.
struct CalendarRun : DeskFixture {
  CalendarRun() : calendar(tk) {}

  void open() {
    ShowCalendar(calendar, [this] { toStartBalance(); });
  }
  // The manual clock's date (15 March 1993) unless the test sets another.
  void openOn(std::chrono::local_time<std::chrono::seconds> now) {
    clock.setLocal(now);
    open();
  }
  std::string title() const { return shownText(*calendar.Label3); }
  // The numbers of the cells as a person reads them, row by row.
  std::vector<std::string> gridRows() const {
    std::vector<std::string> rows;
    for (int i = 1; i <= kDayCells; i += 7) {
      const Rect first = calendar.Label5[i].screenRect();
      rows.push_back(backend.regionText({first.col, first.row, 20, 1}));
    }
    return rows;
  }
  // A click on the cell of a day of the month shown when the click is scripted.
  HeadlessBackend& clickDay(int day) {
    for (int i = 1; i <= kDayCells; ++i)
      if (testing::Trimmed(calendar.Label5[i].caption) == std::to_string(day))
        return clickOn(calendar.Label5[i]);
    ADD_FAILURE() << "no cell shows " << day;
    return backend;
  }
  // The cell drawn highlighted (yellow on blue); 0 when none or several are.
  int highlightedCell() const {
    int found = 0;
    for (int i = 1; i <= kDayCells; ++i) {
      const Rect r = calendar.Label5[i].screenRect();
      const Cell cell = backend.cellAt(r.col, r.row);
      if (cell.fg == kYellow && cell.bg == kBlue) {
        if (found) return 0;
        found = i;
      } else if (cell.fg != kBlack || cell.bg != kWhite) {
        return 0;
      }
    }
    return found;
  }
  // The texts of the message box open at that point of the script.
  HeadlessBackend& lookAtBox(std::string& title, std::string& text) {
    return backend.call([this, &title, &text] {
      const ui::Form* box = tk.activeForm();
      title = box && box != &calendar.form ? box->caption : "no box";
      text = backend.shows("March 5, 1993") ? "March 5, 1993" : "not the date";
    });
  }

  Calendar calendar;
};

// ---- The month grid ------------------------------------------------------------

int CellOf(const MonthGrid& g, int day) {
  for (int i = 1; i <= kDayCells; ++i)
    if (g.captions[static_cast<std::size_t>(i)] == (day < 10 ? " " : "") + std::to_string(day))
      return i;
  return 0;
}

int DaysShown(const MonthGrid& g) {
  int n = 0;
  for (int i = 1; i <= kDayCells; ++i) n += g.captions[static_cast<std::size_t>(i)] != " ";
  return n;
}

TEST(CalendarGridTest, MonthsFallIntoTheirCells) {
  struct Case {
    int year, month, day;
    int firstCell, lastCell, days, selectedCell, selectedDay;
  };
  const Case cases[] = {
      {2024, 9, 10, 1, 30, 30, 10, 10},   // September 2024 starts on a Sunday
      {2025, 3, 31, 7, 37, 31, 37, 31},   // March 2025 starts on a Saturday: 31 in cell 37
      {2025, 2, 31, 7, 34, 28, 7, 1},     // no 31 February: day 1 is selected
      {2024, 12, 1, 1, 31, 31, 1, 1},     // December counts up to January of the next year
      {1900, 2, 29, 5, 32, 28, 5, 1},     // 1900 is no leap year
      {2000, 2, 29, 3, 31, 29, 31, 29},   // 2000 is one
      {1753, 1, 1, 2, 32, 31, 2, 1},      // the first month of the year bar
      {2077, 12, 31, 4, 34, 31, 34, 31},  // and its last
  };
  for (const Case& c : cases) {
    const MonthGrid g = FillMonthGrid(c.year, c.month, c.day);
    const std::string what = std::to_string(c.month) + "/" + std::to_string(c.year);
    EXPECT_EQ(CellOf(g, 1), c.firstCell) << what;
    EXPECT_EQ(CellOf(g, c.days), c.lastCell) << what;
    EXPECT_EQ(DaysShown(g), c.days) << what;
    EXPECT_EQ(g.selectedCell, c.selectedCell) << what;
    EXPECT_EQ(g.day, c.selectedDay) << what;
    EXPECT_EQ(g.captions[static_cast<std::size_t>(c.firstCell)], " 1") << what;
  }
}

TEST(CalendarGridTest, TitlesAndTheSelectedDateText) {
  EXPECT_EQ(MonthTitle(1993, 3), "March, 1993");
  EXPECT_EQ(MonthTitle(2077, 12), "December, 2077");
  EXPECT_EQ(MonthTitle(1993, 13), "???, 1993");
  EXPECT_EQ(SelectedDateText("March, 1993", 5), "March 5, 1993");
  EXPECT_EQ(SelectedDateText("September, 2024", 30), "September 30, 2024");
}

// ---- The form -------------------------------------------------------------------

// A scroll bar row of the form with its thumb drawn as track, and its label.
std::string BarRow(const std::string& label) {
  std::string track;
  for (int i = 0; i < 19; ++i) track += "░";
  return "│  ←" + track + "→  " + label + " │";
}

TEST(CalendarFormTest, OpensCentredOnTodayWithTheDayHighlighted) {
  CalendarRun r;
  r.open();
  r.run();
  const Rect at = r.calendar.form.screenRect();
  EXPECT_EQ(at, (Rect{22, 4, 35, 17}));
  const std::vector<std::string> expected = {
      "┌[■]──────── Calendar ──────────↓↑┐", "│                        ┌──────┐ │",
      "│      March, 1993       │  OK  │ │", "│  Su Mo Tu We Th Fr Sa  └──────┘ │",
      "│      1  2  3  4  5  6  ┌──────┐ │", "│   7  8  9 10 11 12 13  │Cancel│ │",
      "│  14 15 16 17 18 19 20  └──────┘ │", "│  21 22 23 24 25 26 27  ┌──────┐ │",
      "│  28 29 30 31           │Today │ │", "│                        └──────┘ │",
      "│                                 │", BarRow("Month  "),
      "│                                 │", BarRow("Year   "),
      "│                                 │", "│                                 │",
      "└─────────────────────────────────┘",
  };
  std::vector<std::string> seen;
  for (int row = 0; row < at.height; ++row)
    seen.push_back(r.backend.regionText({at.col, at.row + row, at.width, 1}));
  // The thumbs stand where the values put them; the rest is as designed.
  for (int row : {11, 13}) {
    const std::string& line = seen[static_cast<std::size_t>(row)];
    EXPECT_NE(line.find("█"), std::string::npos) << row;
    seen[static_cast<std::size_t>(row)].replace(line.find("█"), std::string("█").size(), "░");
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(r.highlightedCell(), 16);  // the 15th
  EXPECT_EQ(r.calendar.day, 15);
  EXPECT_EQ(r.calendar.HScroll1->value(), 3);
  EXPECT_EQ(r.calendar.HScroll2->value(), 1993);
  EXPECT_EQ(r.focus(), r.calendar.HScroll1);
  EXPECT_EQ(r.calendar.Label5.count(), kDayCells);
}

TEST(CalendarFormTest, EachLoadMakesTheDayCellsAfreshAndStartsAtToday) {
  CalendarRun r;
  r.open();
  r.backend.key(key::kRight).key(key::kEscape);
  r.run();
  ASSERT_FALSE(r.calendar.form.loaded());
  const std::size_t controls = r.calendar.form.children().size();
  r.calendar.Label5[20].tag = "from the last load";

  r.openOn(At(2024, 2, 29));
  r.run();
  EXPECT_EQ(r.calendar.form.children().size(), controls);  // 35 made again, none added
  EXPECT_EQ(r.calendar.Label5[20].tag, "");                // a new copy of element 1
  EXPECT_EQ(r.calendar.Label5.count(), kDayCells);
  EXPECT_EQ(r.title(), "February, 2024");
  EXPECT_EQ(r.calendar.day, 29);
  EXPECT_EQ(r.highlightedCell(), 33);  // Thursday 29 February 2024
}

TEST(CalendarFormTest, ScrollBarsMoveWithTheKeyboardWithinTheirLimits) {
  struct Step {
    int key, shift;
    const char* title;
  };
  const Step steps[] = {
      {key::kRight, 0, "April, 1993"},      {key::kLeft, 0, "March, 1993"},
      {key::kPageDown, 0, "June, 1993"},    {key::kPageUp, 0, "March, 1993"},
      {key::kPageUp, 0, "January, 1993"},   {key::kLeft, 0, "January, 1993"},  // 1 is the least
      {key::kEnd, 0, "December, 1993"},     {key::kRight, 0, "December, 1993"},
      {'Y', shift::kAlt, "December, 1993"},  // "&Year" leads to the year bar
      {key::kPageUp, 0, "December, 1983"},  {key::kRight, 0, "December, 1984"},
      {key::kHome, 0, "December, 1753"},    {key::kLeft, 0, "December, 1753"},
      {key::kEnd, 0, "December, 2077"},     {key::kPageDown, 0, "December, 2077"},
      {'M', shift::kAlt, "December, 2077"},  // "&Month" back to the month bar
      {key::kLeft, 0, "November, 2077"},
  };
  CalendarRun r;
  r.open();
  std::vector<std::string> seen;
  for (const Step& s : steps)
    r.backend.key(s.key, s.shift).call([&] { seen.push_back(r.title()); });
  r.run();
  ASSERT_EQ(seen.size(), std::size(steps));
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], steps[i].title) << "step " << i;
  EXPECT_EQ(r.focus(), r.calendar.HScroll1);
}

TEST(CalendarFormTest, TabGoesFromTheBarsToTheButtons) {
  CalendarRun r;
  std::vector<const ui::Control*> seen;
  r.open();
  for (int i = 0; i < 5; ++i) r.backend.key(key::kTab).call([&] { seen.push_back(r.focus()); });
  r.run();
  const Calendar& c = r.calendar;
  EXPECT_EQ(seen, (std::vector<const ui::Control*>{c.HScroll2, c.Command1, c.Command2, c.Command3,
                                                   c.HScroll1}));
}

TEST(CalendarFormTest, ScrollBarsMoveWithTheMouse) {
  CalendarRun r;
  r.open();
  r.run();
  const Rect month = r.calendar.HScroll1->screenRect();
  const Rect year = r.calendar.HScroll2->screenRect();
  std::vector<std::string> seen;
  auto look = [&] { seen.push_back(r.title()); };
  r.backend.click(month.col + month.width - 1, month.row)
      .call(look)  // the right arrow
      .click(month.col, month.row)
      .call(look)  // the left arrow
      .click(month.col + 1, month.row)
      .call(look)  // the track left of the thumb
      .click(year.col, year.row)
      .call(look)
      .mouse(MouseAction::kWheelDown, year.col + 5, year.row)
      .call(look);
  r.run();
  EXPECT_EQ(seen, (std::vector<std::string>{"April, 1993", "March, 1993", "January, 1993",
                                            "January, 1992", "January, 1993"}));
}

TEST(CalendarFormTest, AClickPicksADayAndABlankCellIgnoresIt) {
  CalendarRun r;
  r.open();
  int afterPick = 0, afterBlank = 0;
  r.clickDay(20).call([&] { afterPick = r.highlightedCell(); });
  r.clickOn(r.calendar.Label5[1]).call([&] { afterBlank = r.highlightedCell(); });  // blank
  r.backend.doubleClick(r.calendar.Label5[37].screenRect().col,
                        r.calendar.Label5[37].screenRect().row);
  r.run();
  EXPECT_EQ(afterPick, 21);
  EXPECT_EQ(afterBlank, 21);
  EXPECT_EQ(r.calendar.day, 20);
  EXPECT_EQ(r.calendar.selectedCell, 21);
  EXPECT_EQ(r.calendar.dateSerial, static_cast<float>(DateSerial(1993, 3, 20)));
  EXPECT_TRUE(r.calendar.form.loaded());
  EXPECT_EQ(r.tk.activeForm(), &r.calendar.form);  // no message for the blank cell
}

TEST(CalendarFormTest, OkShowsThePickedDateAndTheCalendarStays) {
  // Enter (the default button), Alt+O, a click on OK, a double click on the day.
  for (int way = 0; way < 4; ++way) {
    CalendarRun r;
    r.open();
    std::string title, text;
    r.clickDay(5);
    const ui::Label& cell = r.calendar.Label5[6];
    if (way == 0) r.backend.key(key::kEnter);
    if (way == 1) r.backend.key('O', shift::kAlt);
    if (way == 2) r.clickOn(*r.calendar.Command1);
    if (way == 3) r.backend.doubleClick(cell.screenRect().col, cell.screenRect().row);
    r.lookAtBox(title, text).key(key::kEnter);
    r.run();
    EXPECT_EQ(title, "Date Selected") << way;
    EXPECT_EQ(text, "March 5, 1993") << way;
    EXPECT_TRUE(r.calendar.form.loaded()) << way;
    EXPECT_EQ(r.tk.activeForm(), &r.calendar.form) << way;
  }
}

TEST(CalendarFormTest, TheLastDayOfAMonthBecomesTheFirstOfAShorterOne) {
  CalendarRun r;
  r.openOn(At(2025, 1, 31));
  r.backend.key(key::kRight);
  r.run();
  EXPECT_EQ(r.title(), "February, 2025");
  EXPECT_EQ(r.calendar.day, 1);
  EXPECT_EQ(r.highlightedCell(), 7);                   // Saturday 1 February
  EXPECT_EQ(r.gridRows()[4], "23 24 25 26 27 28   ");  // 28 days end in row 4
  EXPECT_EQ(r.gridRows()[5], std::string(20, ' '));
}

TEST(CalendarFormTest, TodayComesBackFromAnyMonth) {
  CalendarRun r;
  r.open();
  r.clickDay(3);
  r.backend.key(key::kPageDown).key('Y', shift::kAlt).key(key::kPageDown).key('T', shift::kAlt);
  r.run();
  EXPECT_EQ(r.title(), "March, 1993");
  EXPECT_EQ(r.calendar.day, 15);
  EXPECT_EQ(r.highlightedCell(), 16);

  // Today redraws also when the bars already show the month.
  r.clickDay(3);
  r.clickOn(*r.calendar.Command3);
  r.run();
  EXPECT_EQ(r.highlightedCell(), 16);
}

TEST(CalendarFormTest, TwoMinutesBeforeMidnightTodayIsStillToday) {
  const auto now = At(2026, 12, 31, 23h + 58min);
  // The single-precision serial of that moment is already next year's first day.
  ASSERT_GE(static_cast<float>(DateTimeSerialFrom(now)),
            static_cast<float>(DateSerial(2027, 1, 1)));
  CalendarRun r;
  r.openOn(now);
  r.run();
  EXPECT_EQ(r.title(), "December, 2026");
  EXPECT_EQ(r.calendar.day, 31);
  EXPECT_EQ(r.highlightedCell(), 33);  // Thursday 31 December 2026
  EXPECT_EQ(r.calendar.year, 2026);
}

TEST(CalendarFormTest, ADateOutsideTheYearBarShowsTheNearestYear) {
  struct Case {
    int year;
    const char* title;
  };
  for (const Case c : {Case{2090, "June, 2077"}, Case{1700, "June, 1753"}}) {
    CalendarRun r;
    r.openOn(At(c.year, 6, 10));
    r.run();
    EXPECT_EQ(r.title(), c.title) << c.year;
    EXPECT_EQ(r.calendar.day, 10) << c.year;
  }
}

TEST(CalendarFormTest, CancelAndEscLeaveTheFocusInTheBeginningBalance) {
  for (bool esc : {true, false}) {
    CalendarRun r;
    r.open();
    if (esc)
      r.backend.key(key::kEscape);
    else
      r.clickOn(*r.calendar.Command2);
    r.run();
    EXPECT_FALSE(r.calendar.form.loaded()) << esc;
    EXPECT_EQ(r.focus(), r.StartBalance) << esc;
  }
}

TEST(CalendarFormTest, CloseBoxUnloadsWithoutMovingTheFocus) {
  CalendarRun r;
  r.open();
  r.run();
  const Rect at = r.calendar.form.screenRect();
  r.backend.click(at.col + 2, at.row);
  r.run();
  EXPECT_FALSE(r.calendar.form.loaded());
  EXPECT_EQ(r.focus(), r.StartDate);
}

TEST(CalendarFormTest, ASecondShowBringsTheOpenCalendarToTheFront) {
  CalendarRun r;
  r.open();
  r.clickDay(9);
  r.run();
  r.clickOn(*r.StartDate);
  r.run();
  ASSERT_EQ(r.tk.activeForm(), &r.main);
  r.open();
  r.run();
  EXPECT_EQ(r.tk.activeForm(), &r.calendar.form);
  EXPECT_EQ(r.tk.forms().back(), &r.calendar.form);
  EXPECT_EQ(r.calendar.day, 9);  // not loaded again
}

// The title bar's buttons change the window only until it closes or is
// asked for again: a minimised calendar comes back whole from the main
// form's button, and a maximised one opens next time at its own size.
TEST(CalendarFormTest, ASecondShowRestoresAMinimisedCalendarAndALoadItsSize) {
  CalendarRun r;
  r.open();
  r.run();
  const Rect at = r.calendar.form.screenRect();
  r.backend.click(at.col + at.width - 3, at.row);  // the minimise button
  r.run();
  ASSERT_EQ(r.calendar.form.windowState, ui::WindowState::kMinimized);
  ASSERT_NE(r.tk.activeForm(), &r.calendar.form);
  r.open();
  r.run();
  EXPECT_EQ(r.tk.activeForm(), &r.calendar.form);
  EXPECT_EQ(r.calendar.form.screenRect(), at);
  EXPECT_EQ(r.title(), "March, 1993");

  r.backend.click(at.col + at.width - 2, at.row);  // the maximise button
  r.run();
  ASSERT_EQ(r.calendar.form.windowState, ui::WindowState::kMaximized);
  r.backend.key(key::kEscape);
  r.run();
  r.open();
  r.run();
  EXPECT_EQ(r.calendar.form.screenRect(), at);
  EXPECT_EQ(r.calendar.form.windowState, ui::WindowState::kNormal);
}

}  // namespace
}  // namespace quorvex
