// Lookups by date.
#include "store/date_lookups.h"

#include <algorithm>

#include "platform/date.h"
#include "platform/prompter.h"
#include "store/search.h"

namespace store {

namespace {

// The count, capped so that every position from 1 to it exists in bars. For example, a count of
// 300 with 251 elements gives 250, and an empty vector gives −1, which callers treat as having no
// bar.
int usable(int count, const std::vector<Bar>& bars) { return std::min(count, static_cast<int>(bars.size()) - 1); }

// The floor position of the date among bars[1..n] (n ≥ 1).
int floorpos(const std::vector<Bar>& bars, int n, double date)
{
    // The comparison gives −1 for a bar before the date, 1 for one after it and 0 for an exact
    // match.
    return floorsearch(n, [&](int i) {
        double d = bars[static_cast<std::size_t>(i)].date;
        return d < date ? -1 : d > date ? 1 : 0;
    });
}

int exact(const std::vector<Bar>& bars, int count, double date)
{
    int n = usable(count, bars);
    if (n < 1)
        return kNoValue;
    int p = floorpos(bars, n, date);
    // The floor bar counts only when its date equals the date exactly.
    return bars[static_cast<std::size_t>(p)].date == date ? p : kNoValue;
}

int withmessage(int found, double date, platform::Prompter& prompter)
{
    // The message appears only when nothing was found, and the result passes through unchanged.
    if (found == kNoValue)
        prompter.message("日付：" + platform::formatdate(date) + "が見つかりません。", platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
    return found;
}

int forward(const std::vector<Bar>& bars, int n, int p)
{
    // This steps past bars whose volume is −1 but stops at n, even when bar n has no data either.
    while (!bars[static_cast<std::size_t>(p)].hasdata() && p != n)
        ++p;
    return p;
}

int showpos(const std::vector<Bar>& bars, int count, double date, int veawday)
{
    int n = usable(count, bars);
    if (n < 1)
        return kNoValue;
    // Example: with veawday 100, a date at position 40 of 500 bars moves to 100, and any date
    // among 60 bars moves to 60.
    int p = floorpos(bars, n, date);
    // A database shorter than one screen shows it whole.
    p = std::max(p, std::min(veawday, n));
    return forward(bars, n, p);
}

int offset(const std::vector<Bar>& bars, int count, double date)
{
    int n = usable(count, bars);
    if (n < 1)
        return kNoValue;
    // The result is measured from the last usable bar. With n = 500, position 498 gives −2, and
    // the last bar gives 0.
    return forward(bars, n, floorpos(bars, n, date)) - n;
}

} // namespace

int finddayindex(const Database& db, double date, platform::Prompter& prompter)
{
    return withmessage(finddayindexquiet(db, date), date, prompter);
}

int finddayindexquiet(const Database& db, double date)
{
    return exact(db.chart.daily_bars, db.chart.daily_count, date);
}

int findseconddayindex(const Database& db, double date, platform::Prompter& prompter)
{
    return withmessage(findseconddayindexquiet(db, date), date, prompter);
}

int findseconddayindexquiet(const Database& db, double date)
{
    // The second stock is searched up to the chart stock's daily count, which is capped by its own
    // array size.
    return exact(db.second.daily_bars, db.chart.daily_count, date);
}

int dayshowpos(const Database& db, double date, int veawday)
{
    return showpos(db.chart.daily_bars, db.chart.daily_count, date, veawday);
}

int secondshowpos(const Database& db, double date, int veawday)
{
    return showpos(db.second.daily_bars, db.chart.daily_count, date, veawday);
}

int daybarindex(const Database& db, double date) { return offset(db.chart.daily_bars, db.chart.daily_count, date); }
int weekbarindex(const Database& db, double date) { return offset(db.chart.weekly_bars, db.chart.weekly_count, date); }
int monthbarindex(const Database& db, double date)
{
    return offset(db.chart.monthly_bars, db.chart.monthly_count, date);
}

int finddayonorafter(const Database& db, double date)
{
    int n = usable(db.chart.daily_count, db.chart.daily_bars);
    if (n < 1)
        return kNoValue;
    int p = floorpos(db.chart.daily_bars, n, date);
    double day = db.chart.daily_bars[static_cast<std::size_t>(p)].date;
    // The first Sunday on or after the day a week before. Counted, not stepped to, so that a damaged date
    // (NaN, or too large for adding a day to change it) cannot keep a loop waiting for a Sunday.
    double sunday = day - 7 + (8 - platform::weekday(day - 7)) % 7;
    // The week's first bar is at most seven positions back, and no position before 1 is used.
    // Every bar dated on or before that Sunday is skipped, so the result is the first later bar,
    // or p itself.
    int d = std::max(p - 7, 1);
    while (d < p && db.chart.daily_bars[static_cast<std::size_t>(d)].date <= sunday)
        ++d;
    return d;
}

int findweekofday(const Database& db, double date)
{
    int d = finddayonorafter(db, date);
    int n = usable(db.chart.weekly_count, db.chart.weekly_bars);
    if (d == kNoValue || n < 1)
        return kNoValue;
    // The weekly bar is the floor of the date of the week's first daily bar.
    return floorpos(db.chart.weekly_bars, n, db.chart.daily_bars[static_cast<std::size_t>(d)].date);
}

int findmonthofday(const Database& db, double date)
{
    int n = usable(db.chart.daily_count, db.chart.daily_bars);
    int m = usable(db.chart.monthly_count, db.chart.monthly_bars);
    if (n < 1 || m < 1)
        return kNoValue;
    int i = floorpos(db.chart.daily_bars, n, date);
    // This steps back while the earlier bar is in the same month, landing on the month's first
    // daily bar or on position 1. That bar's date is then floored into the monthly bars.
    while (i > 1
        && platform::samemonth(db.chart.daily_bars[static_cast<std::size_t>(i - 1)].date,
            db.chart.daily_bars[static_cast<std::size_t>(i)].date))
        --i;
    return floorpos(db.chart.monthly_bars, m, db.chart.daily_bars[static_cast<std::size_t>(i)].date);
}

int finddateindex(const Database& db, double date, int fallback)
{
    // A negative date_count means there is no history, so the fallback is returned.
    if (db.date_count < 0)
        return fallback;
    // The second bound keeps k + 1 inside date_table, so an oversized date_count reads nothing
    // past the end. For example, date_count 3 compares date_table[1] to date_table[4] and returns
    // k from 0 to 3.
    for (int k = 0; k <= db.date_count && k + 1 < static_cast<int>(db.date_table.size()); ++k)
        if (db.date_table[static_cast<std::size_t>(k + 1)] == date)
            return k;
    return fallback;
}

} // namespace store
