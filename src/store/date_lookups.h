// Lookups by date in the daily, weekly and monthly bar arrays, and in the ranking history's date table.
#pragma once

#include "platform/prompter.h"
#include "store/database.h"

namespace store {

// Dates are compared as exact date values: a date with a time of day equals no bar's date. All lookups
// take the arrays and counts as the loaders left them and give −999 when the array holds no bar.

// The position of the daily bar dated exactly `date`, else −999; the plain and second-stock forms then
// show "日付：" + the date (yyyy/mm/dd) + "が見つかりません。" (title platform::kProductTitle, exclamation, OK) before
// returning.
int finddayindex(const Database& db, double date, platform::Prompter& prompter);
int finddayindexquiet(const Database& db, double date);
int findseconddayindex(const Database& db, double date, platform::Prompter& prompter);
int findseconddayindexquiet(const Database& db, double date);

// The display position for a date: the last bar not after it, at least one screen of bars (veawday, fitted
// to the series), moved forward past bars without data (never past daily_count).
int dayshowpos(const Database& db, double date, int veawday);
int secondshowpos(const Database& db, double date, int veawday);

// The bar offset (0 the last bar, −1 the one before, …) of the last bar not after the date, moved forward
// past bars without data.
int daybarindex(const Database& db, double date);
int weekbarindex(const Database& db, double date);
int monthbarindex(const Database& db, double date);

// The daily position of the first bar of the week (Sunday to Saturday) that holds the date.
int finddayonorafter(const Database& db, double date);
// The position of the weekly bar of that week.
int findweekofday(const Database& db, double date);
// The position of the monthly bar of the month (year and month) that holds the date.
int findmonthofday(const Database& db, double date);

// The number k of the ranking history copy (vemomNNN.rnk) whose date, date_table[k + 1], equals the date
// exactly, for k = 0 to date_count; else the fallback.
int finddateindex(const Database& db, double date, int fallback);

} // namespace store
