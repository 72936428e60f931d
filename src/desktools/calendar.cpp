/*
 * Builds and runs a month calendar form whose state is the year, month and day in view. The scroll
 * bars' change handlers lead to RedrawMonth, which gets the captions and the selected cell from
 * FillMonthGrid and puts them on the labels. A click goes the other way, reading the day back from
 * the cell's caption. Loading must make the day cells before CalendarToday, whose redraw writes to
 * all of them.
 */
#include "desktools/calendar.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <utility>

#include "common/day_number.h"

namespace quorvex {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

constexpr int kFirstGridRow = 3, kGridCol = 2, kCellWidth = 3;
constexpr std::uint8_t kSelectedText = kYellow, kSelectedBack = kBlue;
constexpr std::uint8_t kCellText = kBlack, kCellBack = kWhite;

// Cells count from 1, so i - 1 gives week and weekday: cell 10 has 9 / 7 = 1 and 9 % 7 = 2, hence
// row 4, column 8.
int CellRow(int i) { return kFirstGridRow + (i - 1) / 7; }
int CellCol(int i) { return kGridCol + kCellWidth * ((i - 1) % 7); }

ui::Label& AddLabel(ui::Form& f, std::string name, int row, int col, int width,
                    std::string caption) {
  auto& l = f.add<ui::Label>(std::move(name), row, col, 1, width);
  l.caption = std::move(caption);
  return l;
}

ui::CommandButton& AddButton(ui::Form& f, std::string name, int row, std::string caption) {
  auto& b = f.add<ui::CommandButton>(std::move(name), row, 24, 3, 8);
  b.caption = std::move(caption);
  return b;
}

ui::ScrollBar& AddScrollBar(ui::Form& f, std::string name, int row, int min, int max, int large) {
  auto& s = f.add<ui::ScrollBar>(std::move(name), row, 2, 1, 21);
  s.min = min;
  s.max = max;
  s.smallChange = 1;
  s.largeChange = large;
  s.setValue(min);
  return s;
}

// The number a day cell shows, or 0 for a blank cell.
int CellDay(const Calendar& c, int i) {
  const std::string& caption = c.Label5[i].caption;
  int v = 0;
  // Skips the padding blank, so " 5" gives 5 and a cell holding one blank leaves 0.
  for (char ch : caption)
    if (ch >= '0' && ch <= '9') v = v * 10 + (ch - '0');
  return v;
}

void Highlight(Calendar& c) {
  for (int i = 1; i <= kDayCells; ++i) {
    ui::Label& cell = c.Label5[i];
    const bool selected = i == c.selectedCell;
    cell.foreColor = selected ? kSelectedText : kCellText;
    cell.backColor = selected ? kSelectedBack : kCellBack;
  }
}

// Each load makes elements 3 to 37 afresh and puts every cell in its place.
void MakeDayCells(Calendar& c) {
  for (int i = 3; i <= kDayCells; ++i) c.Label5.unload(i);
  for (int i = 3; i <= kDayCells; ++i) c.Label5.load(i);
  for (int i = 1; i <= kDayCells; ++i) {
    ui::Label& cell = c.Label5[i];
    cell.left = CellCol(i);
    cell.top = CellRow(i);
    cell.width = 2;
    cell.visible = true;
    cell.alignment = ui::Alignment::kCenter;
  }
}

void LoadCalendar(Calendar& c) {
  // Each load starts at the design size, whatever the title bar made of the last one.
  c.form.windowState = ui::WindowState::kNormal;
  c.form.centre();
  MakeDayCells(c);
  CalendarToday(c);
}

void CancelCalendar(Calendar& c) {
  // A form that does not unload stays open, so the callback must not run.
  if (!c.form.unload()) return;
  if (c.afterCancel) c.afterCancel();
}

void BuildCalendar(Calendar& c) {
  ui::Form& f = c.form;
  f.caption = "Calendar";
  f.height = 17;
  f.width = 35;
  f.border = ui::Border::kSingle;
  f.controlBox = true;
  f.minButton = true;
  f.maxButton = true;
  f.backColor = kWhite;
  f.foreColor = kBlack;

  c.Label3 = &AddLabel(f, "Label3", 1, 2, 20, "");
  c.Label3->alignment = ui::Alignment::kCenter;
  c.Label4 = &AddLabel(f, "Label4", 2, 2, 21, "Su Mo Tu We Th Fr Sa");
  for (int i = 1; i <= 2; ++i) {
    ui::Label& cell = c.Label5.add(i, f, CellRow(i), CellCol(i), 1, 2);
    cell.alignment = ui::Alignment::kCenter;
  }
  c.Command1 = &AddButton(f, "Command1", 0, "&OK");
  c.Command2 = &AddButton(f, "Command2", 3, "&Cancel");
  c.Command3 = &AddButton(f, "Command3", 6, "&Today");
  c.HScroll1 = &AddScrollBar(f, "HScroll1", 10, 1, 12, 3);
  c.Label1 = &AddLabel(f, "Label1", 10, 25, 7, "&Month");
  c.HScroll2 = &AddScrollBar(f, "HScroll2", 12, kFirstCalendarYear, kLastCalendarYear, 10);
  c.Label2 = &AddLabel(f, "Label2", 12, 25, 7, "&Year");

  // Each label stands just before the bar its access key leads to.
  int next = 0;
  for (ui::Control* ctl :
       {static_cast<ui::Control*>(c.Label1), static_cast<ui::Control*>(c.HScroll1),
        static_cast<ui::Control*>(c.Label2), static_cast<ui::Control*>(c.HScroll2),
        static_cast<ui::Control*>(c.Command1), static_cast<ui::Control*>(c.Command2),
        static_cast<ui::Control*>(c.Command3), static_cast<ui::Control*>(c.Label3),
        static_cast<ui::Control*>(c.Label4), static_cast<ui::Control*>(&c.Label5[1]),
        static_cast<ui::Control*>(&c.Label5[2])})
    ctl->tabIndex = next++;

  f.defaultButton = c.Command1;
  f.cancelButton = c.Command2;
  // The handlers hold a reference to this Calendar, so it must stay at the same address for as
  // long as they can run.
  f.onLoad = [&c] { LoadCalendar(c); };
  c.Command1->onClick = [&c] { ShowSelectedDate(c); };
  c.Command2->onClick = [&c] { CancelCalendar(c); };
  c.Command3->onClick = [&c] { CalendarToday(c); };
  c.HScroll1->onChange = [&c] {
    // Stored before the redraw because RedrawMonth reads only the year from its bar and takes the
    // month from c.
    c.month = static_cast<std::int16_t>(c.HScroll1->value());
    RedrawMonth(c);
  };
  c.HScroll2->onChange = [&c] {
    c.year = static_cast<std::int16_t>(c.HScroll2->value());
    RedrawMonth(c);
  };
  c.Label5.onClick = [&c](int i) { ClickDay(c, i); };
  // The handler picks no day itself: the box shows c.day as ClickDay or a redraw last left it.
  c.Label5.onDblClick = [&c](int i) {
    if (CellDay(c, i) != 0) ShowSelectedDate(c);
  };
}

}  // namespace

Calendar::Calendar(ui::Toolkit& toolkit) : form(toolkit, "Calendar") { BuildCalendar(*this); }

void ShowCalendar(Calendar& c, std::function<void()> afterCancel) {
  c.afterCancel = std::move(afterCancel);
  // Asked for again while minimised, the calendar comes back whole: the
  // user wants to use it, not to look at its strip.
  if (c.form.windowState == ui::WindowState::kMinimized)
    c.form.windowState = ui::WindowState::kNormal;
  c.form.show();
}

std::string MonthTitle(int year, int month) {
  const std::string name =
      month >= 1 && month <= 12 ? kMonthNames[static_cast<std::size_t>(month - 1)] : "???";
  return name + ", " + std::to_string(year);
}

MonthGrid FillMonthGrid(int year, int month, int day) {
  MonthGrid g;
  const std::int32_t first = DateSerial(year, month, 1);
  // w must run from 1 for Sunday to 7 for Saturday, as cell 1 is in the Sunday column. A 31-day
  // month starting on Saturday needs 6 blanks and 31 days, just the 37 cells.
  const int w = WeekdayOf(first);
  // For December this asks for month 13, which DateSerial has to carry into January of the next
  // year.
  const std::int32_t n = DateSerial(year, month + 1, 1) - first;
  int d = 0;
  for (int i = 1; i <= kDayCells; ++i) {
    if (i < w || d >= n) {
      g.captions[static_cast<std::size_t>(i)] = " ";
      continue;
    }
    ++d;
    g.captions[static_cast<std::size_t>(i)] = (d < 10 ? " " : "") + std::to_string(d);
    // Day 1 is selected first and gives way to the wanted day: for March 15, 1993, in a month
    // starting on Monday, cell 2 and then cell 16. Day 31 in April never comes up, so day 1 stays.
    if (d == 1 || d == day) {
      g.selectedCell = i;
      g.day = d;
    }
  }
  return g;
}

std::string SelectedDateText(std::string_view title, int day) {
  // Without a comma find gives npos; min turns it into the title's length, since substr throws
  // beyond the end, and the day then goes last.
  const std::size_t p = std::min(title.find(','), title.size());
  return std::string(title.substr(0, p)) + " " + std::to_string(day) + std::string(title.substr(p));
}

void CalendarToday(Calendar& c) {
  const auto now = c.form.toolkit().clock().local();
  c.dateSerial = static_cast<float>(DateTimeSerialFrom(now));
  // The calendar date itself, not the single-precision serial: with a serial
  // near 46,000 a float keeps the time of day to about 6 minutes only, so in
  // the last minutes before midnight it would round up to tomorrow.
  const std::chrono::year_month_day today = CalendarDateOf(TodayFrom(now));
  // The year bar cannot show a date outside its range: the nearest year it has.
  c.year = static_cast<std::int16_t>(
      std::clamp(static_cast<int>(today.year()), kFirstCalendarYear, kLastCalendarYear));
  c.month = static_cast<std::int16_t>(static_cast<unsigned>(today.month()));
  c.day = static_cast<std::int16_t>(static_cast<unsigned>(today.day()));
  if (c.HScroll2->value() != c.year || c.HScroll1->value() != c.month) {
    // The year bar goes first, and its redraw finds the new month and day already in c. With the
    // month bar first, RedrawMonth would set c.year back from the old year bar and the new year
    // would be lost.
    c.HScroll2->setValue(c.year);
    c.HScroll1->setValue(c.month);
  } else {
    // With both bars already at today's month no change handler runs, yet the selected day or
    // freshly made cells still need drawing.
    RedrawMonth(c);
  }
}

void RedrawMonth(Calendar& c) {
  c.year = static_cast<std::int16_t>(c.HScroll2->value());
  c.dateSerial = static_cast<float>(DateSerial(c.year, c.month, c.day));
  c.Label3->caption = MonthTitle(c.year, c.month);
  const MonthGrid g = FillMonthGrid(c.year, c.month, c.day);
  for (int i = 1; i <= kDayCells; ++i)
    c.Label5[i].caption = g.captions[static_cast<std::size_t>(i)];
  c.selectedCell = g.selectedCell;
  // Keeps the day the grid settled on: going from March 31 to April makes it 1, and it stays 1 on
  // the way back to March.
  c.day = static_cast<std::int16_t>(g.day);
  Highlight(c);
}

void ClickDay(Calendar& c, int i) {
  const int v = CellDay(c, i);
  if (v == 0) return;
  c.day = static_cast<std::int16_t>(v);
  c.dateSerial = static_cast<float>(DateSerial(c.year, c.month, c.day));
  c.selectedCell = i;
  Highlight(c);
}

// Month and year come from the title's caption, so RedrawMonth must have run before.
void ShowSelectedDate(Calendar& c) {
  ui::MessageBox(c.form.toolkit(), SelectedDateText(c.Label3->caption, c.day), ui::kMbOk,
                 std::string("Date Selected"));
}

}  // namespace quorvex
