// Calendar: the month calendar.
//
// Opened modeless from the main form. One month as a grid of day labels
// under "Su Mo Tu We Th Fr Sa"; the month and year scroll bars move through
// the calendar, Today goes back to the current date, a click picks a day and
// OK (Enter, or a double click on a day) reports it in a message box. The
// calendar writes the date nowhere. Cancel or Esc closes it and runs the
// callback its opener gave.
//
// Layout (client area 15 x 33, positions row, column inside it):
//    0..8, 24  &OK, &Cancel, &Today: 3 x 8 each, rows 0, 3 and 6
//    1, 2      Label3, the month and year (centred, 1 x 20)
//    2, 2      Label4, the weekday heading
//    3..8, 2   Label5 1 to 37: element i at row 3 + (i - 1) / 7, column
//              2 + 3 * ((i - 1) % 7), 1 x 2; Sunday first
//   10, 2      HScroll1, the month (1 to 12, steps 1 and 3); "&Month" at 10, 25
//   12, 2      HScroll2, the year (1753 to 2077, steps 1 and 10); "&Year" at 12, 25
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "platform/forms/toolkit.h"

namespace quorvex {

inline constexpr int kDayCells = 37;
inline constexpr int kFirstCalendarYear = 1753, kLastCalendarYear = 2077;

struct Calendar {
  explicit Calendar(ui::Toolkit& toolkit);
  Calendar(const Calendar&) = delete;
  Calendar& operator=(const Calendar&) = delete;

  ui::Form form;                                 // "Calendar"
  ui::Label* Label1 = nullptr;                   // "&Month": leads to HScroll1
  ui::Label* Label2 = nullptr;                   // "&Year": leads to HScroll2
  ui::Label* Label3 = nullptr;                   // the month's title
  ui::Label* Label4 = nullptr;                   // the weekday heading
  ui::ControlArray<ui::Label> Label5{"Label5"};  // the day cells 1 to 37
  ui::CommandButton* Command1 = nullptr;         // "&OK", the default button
  ui::CommandButton* Command2 = nullptr;         // "&Cancel", the cancel button
  ui::CommandButton* Command3 = nullptr;         // "&Today"
  ui::ScrollBar* HScroll1 = nullptr;             // month
  ui::ScrollBar* HScroll2 = nullptr;             // year

  // The date in view and the picked day; they outlive the form, and Today
  // sets them afresh at each load.
  std::int16_t year = 0, month = 0, day = 0;
  // The date as a day count with the time of day as a fraction, in single
  // precision. Only written: the calendar's dates come from year, month and
  // day, because near midnight the serial rounds up to the next day.
  float dateSerial = 0;
  int selectedCell = 1;  // the highlighted element of Label5

  // Run after Cancel or Esc closed the form (not after the close box).
  std::function<void()> afterCancel;
};

// Shows the calendar without waiting (loading it first; an open one comes to
// the front). `afterCancel` replaces the callback run when Cancel closes it.
void ShowCalendar(Calendar& c, std::function<void()> afterCancel);

// The title of a month: "March, 1993"; "???" stands for a month outside 1 to 12.
std::string MonthTitle(int year, int month);

// The day cells of a month and the cell they select.
struct MonthGrid {
  std::array<std::string, kDayCells + 1> captions;  // [1] to [37]: " 5", "15" or " "
  int selectedCell = 1;  // the cell of `day`, or of day 1 when the month lacks it
  int day = 1;           // the day in that cell
};
MonthGrid FillMonthGrid(int year, int month, int day);

// The text OK shows for a title and a day: "March, 1993" and 5 give "March 5, 1993".
std::string SelectedDateText(std::string_view title, int day);

// The steps of the form, as its buttons and scroll bars run them.
void CalendarToday(Calendar& c);     // Command3, and the end of each load
void RedrawMonth(Calendar& c);       // the title, the grid and the highlight
void ClickDay(Calendar& c, int i);   // a click on Label5(i)
void ShowSelectedDate(Calendar& c);  // Command1

}  // namespace quorvex
