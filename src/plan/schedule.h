// The dates a debtor's regular receipts fall on: every month on the same day
// of the month, every two weeks or every week, from a first date.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvex {

enum class Schedule { kMonthly, kEveryTwoWeeks, kWeekly };

// The day number of receipt k (0 for the first date itself). Monthly: the
// first date's day of the month in each month after it, the month's last day
// when the month is shorter (a schedule on the 31st falls on 28 or 29
// February, then on 31 March again). The result may lie after 31 December
// 2078; the caller tells the user so.
std::int32_t ScheduledDay(Schedule schedule, std::int32_t firstDay, int k);

// The shortest time between two receipts of the schedule, in days: 28 for a
// month (February), 14 and 7.
int ShortestPeriod(Schedule schedule);

// How many receipts of the schedule fall on or before `byDay` (0 when the
// first date lies after it).
int ReceiptsBy(Schedule schedule, std::int32_t firstDay, std::int32_t byDay);

// How the texts name the schedule: "a month" / "every two weeks" / "a week"
// after an amount ("$100.00 a month"), and its period ("a month", "two weeks",
// "a week": "the interest of a month").
std::string_view EveryText(Schedule schedule);
std::string_view PeriodText(Schedule schedule);

}  // namespace quorvex
