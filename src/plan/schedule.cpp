#include "plan/schedule.h"

#include <algorithm>
#include <chrono>

#include "common/day_number.h"

namespace quorvex {

namespace {

struct Kind {
  int shortestPeriod;  // days
  std::string_view every, period;
};
// In the order of Schedule.
constexpr Kind kKinds[] = {
    {28, "a month", "a month"},
    {14, "every two weeks", "two weeks"},
    {7, "a week", "a week"},
};

const Kind& KindOf(Schedule schedule) { return kKinds[static_cast<int>(schedule)]; }

}  // namespace

std::int32_t ScheduledDay(Schedule schedule, std::int32_t firstDay, int k) {
  if (schedule != Schedule::kMonthly) return firstDay + KindOf(schedule).shortestPeriod * k;
  using namespace std::chrono;
  const year_month_day first = CalendarDateOf(firstDay);
  // Each month is counted from the first date, never from the month before:
  // a day cut to fit February comes back in March.
  const year_month ym = year_month{first.year(), first.month()} + months{k};
  const day last = year_month_day_last{ym.year(), month_day_last{ym.month()}}.day();
  return DayNumberOf(year_month_day{ym.year(), ym.month(), std::min(first.day(), last)});
}

int ShortestPeriod(Schedule schedule) { return KindOf(schedule).shortestPeriod; }

int ReceiptsBy(Schedule schedule, std::int32_t firstDay, std::int32_t byDay) {
  if (byDay < firstDay) return 0;
  if (schedule != Schedule::kMonthly) return (byDay - firstDay) / ShortestPeriod(schedule) + 1;
  // Whole months between the two dates, less one when the last one's day
  // comes after byDay.
  using namespace std::chrono;
  const year_month_day a = CalendarDateOf(firstDay), b = CalendarDateOf(byDay);
  int k = (static_cast<int>(b.year()) - static_cast<int>(a.year())) * 12 +
          static_cast<int>(static_cast<unsigned>(b.month())) -
          static_cast<int>(static_cast<unsigned>(a.month()));
  if (ScheduledDay(schedule, firstDay, k) > byDay) --k;
  return k + 1;
}

std::string_view EveryText(Schedule schedule) { return KindOf(schedule).every; }

std::string_view PeriodText(Schedule schedule) { return KindOf(schedule).period; }

}  // namespace quorvex
