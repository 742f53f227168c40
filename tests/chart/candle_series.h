// Weekly and monthly bars for the candle-chart tests: dated weeks and months and a rising series of candles.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/date.h"
#include "store/bar.h"
#include "store/database.h"
#include "support/bar_table.h"

namespace testing_support {

// Week k (1-based) starts on Monday 2022/01/03 + 7(k − 1); month k on the first of month k from January 2020.
inline double weekdate(int k) { return platform::makedate(2022, 1, 3) + 7.0 * (k - 1); }
inline double monthdate(int k) { return platform::makedate(2020 + (k - 1) / 12, (k - 1) % 12 + 1, 1); }

// `count` rising bars (close = open + 1, a wick of 2 each way) with a close of 100 + k mod 10 and a volume of
// 1000 + k; the bars listed in `empty` have no data. 1-based like the database's arrays.
inline std::vector<store::Bar> candles(int count, double (*date)(int), const std::vector<int>& empty = {})
{
    std::vector<store::Bar> out(1);
    for (int k = 1; k <= count; ++k) {
        store::Bar b;
        b.date = date(k);
        if (std::find(empty.begin(), empty.end(), k) != empty.end()) {
            b.volume = platform::Currency(-1);
        } else {
            b.close = platform::Currency(100 + k % 10);
            b.open = b.close - platform::Currency(1);
            b.high = b.close + platform::Currency(2);
            b.low = b.open - platform::Currency(2);
            b.volume = platform::Currency(1000 + k);
        }
        out.push_back(b);
    }
    return out;
}

// The chart stock's daily bars, one a calendar day from 2020/01/01 on for about ten years: the trend lines and the
// split marks find a date's week or month through them.
inline void putcalendardays(store::Database& db)
{
    constexpr int kCalendarDays = 3700;
    std::vector<store::Bar> days(1);
    for (int k = 0; k < kCalendarDays; ++k) {
        store::Bar b;
        b.date = platform::makedate(2020, 1, 1) + k;
        b.open = b.high = b.low = b.close = platform::Currency(100);
        b.volume = platform::Currency(1000);
        days.push_back(b);
    }
    put_bars(db.chart.daily_bars, db.chart.daily_count, days);
    db.daily_pos = db.chart.daily_count;
}

// The weekly or monthly bars, without margin balances, shown up to the newest.
inline void putweekly(store::Database& db, const std::vector<store::Bar>& bars)
{
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bars);
    db.chart.weekly_margin.assign(bars.size(), store::MarginBar {});
    db.weekly_pos = db.chart.weekly_count;
}
inline void putmonthly(store::Database& db, const std::vector<store::Bar>& bars)
{
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bars);
    db.chart.monthly_margin.assign(bars.size(), store::MarginBar {});
    db.monthly_pos = db.chart.monthly_count;
}

} // namespace testing_support
