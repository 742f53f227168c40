// A random chart stock and second stock with days without data, grouped into weeks and months as the loader
// groups them, and the same cut at any day as a load ending there holds it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "formula/builtins.h"
#include "formula/function_terms.h"
#include "platform/date.h"
#include "store/database.h"
#include "store/periods.h"

namespace formula_test {

// Daily bars on weekdays from 2019/12/30 with holidays, one two-week pause, days without data (prices 0, as
// the store leaves them: the first three days, single days and a run of four) and a second stock on the same
// days; weekly and monthly bars grouped as the loader groups them, and weekly balances with empty weeks. The
// seed chooses the walk, the holidays and the days without data.
struct GeneratedStock {
    store::Database db;
    formula::FunctionTable table;
    int bars;

    explicit GeneratedStock(unsigned seed = 23, int bar_count = 320)
        : bars(bar_count)
    {
        using platform::Currency;
        using store::Bar;
        const auto cents = [](int n) { return Currency::from_raw(static_cast<std::int64_t>(n) * 100); };
        formula::registerbuiltins(table);
        std::mt19937 rng(seed);
        const auto uniform = [&rng](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
        std::vector<double> dates { 0 };
        double date = platform::makedate(2019, 12, 30);
        while (static_cast<int>(dates.size()) <= bars) {
            const int wd = platform::weekday(date);
            const bool pause = dates.size() == 150 && date < platform::makedate(2020, 9, 1);
            if (wd != 1 && wd != 7 && uniform(0, 30) != 0 && !pause)
                dates.push_back(date);
            date += pause ? 14 : 1;
        }
        const auto walk = [&](std::vector<Bar>& series, int start) {
            series.assign(static_cast<std::size_t>(bars) + 1, Bar {});
            int close = start;
            for (int i = 1; i <= bars; ++i) {
                Bar& b = series[static_cast<std::size_t>(i)];
                b.date = dates[static_cast<std::size_t>(i)];
                const bool without = i <= 3 || uniform(0, 25) == 0 || (i >= 200 && i <= 203);
                close = std::max(100, close + uniform(-300, 300));
                if (without) {
                    b.volume = Currency(-1);
                    continue;
                }
                b.open = cents(close + uniform(-100, 100));
                b.close = cents(close);
                b.high = std::max(b.open, b.close) + cents(uniform(0, 150));
                b.low = std::min(b.open, b.close) - cents(uniform(0, 150));
                b.volume = Currency(uniform(0, 50) == 0 ? 0 : uniform(1000, 90000));
            }
        };
        walk(db.chart.daily_bars, 5000);
        walk(db.second.daily_bars, 3000);
        db.chart.daily_count = bars;
        db.chart.weekly_bars = store::makeweeklybars(db.chart.daily_bars, bars);
        db.chart.monthly_bars = store::makemonthlybars(db.chart.daily_bars, bars);
        db.second.weekly_bars = store::makeweeklybars(db.second.daily_bars, bars);
        db.second.monthly_bars = store::makemonthlybars(db.second.daily_bars, bars);
        db.chart.weekly_count = static_cast<int>(db.chart.weekly_bars.size()) - 1;
        db.chart.monthly_count = static_cast<int>(db.chart.monthly_bars.size()) - 1;
        db.second.daily_count = db.chart.daily_count;
        db.second.weekly_count = db.chart.weekly_count;
        db.second.monthly_count = db.chart.monthly_count;
        for (std::vector<store::MarginBar>* m : { &db.chart.weekly_margin, &db.second.weekly_margin }) {
            m->assign(static_cast<std::size_t>(db.chart.weekly_count) + 1, store::MarginBar {});
            for (int w = 1; w <= db.chart.weekly_count; ++w) {
                const bool empty = uniform(0, 5) == 0;
                (*m)[static_cast<std::size_t>(w)] = { db.chart.weekly_bars[static_cast<std::size_t>(w)].date,
                    Currency(empty ? 0 : uniform(1, 9000)), Currency(empty ? 0 : uniform(1, 9000)) };
            }
        }
        db.chart.monthly_margin = store::makemonthlymargin(
            db.chart.weekly_bars, db.chart.weekly_count, db.chart.weekly_margin, db.chart.monthly_count);
        db.second.monthly_margin = store::makemonthlymargin(
            db.second.weekly_bars, db.second.weekly_count, db.second.weekly_margin, db.second.monthly_count);
        db.daily_pos = db.chart.daily_count;
        db.weekly_pos = db.chart.weekly_count;
        db.monthly_pos = db.chart.monthly_count;
    }

    // What a load ending at day d holds, built afresh from the whole series.
    store::Database cutat(int d) const
    {
        store::Database c;
        c.chart.daily_bars.assign(db.chart.daily_bars.begin(), db.chart.daily_bars.begin() + d + 1);
        c.second.daily_bars.assign(db.second.daily_bars.begin(), db.second.daily_bars.begin() + d + 1);
        c.chart.daily_count = c.daily_pos = d;
        c.chart.weekly_bars = store::makeweeklybars(c.chart.daily_bars, d);
        c.chart.monthly_bars = store::makemonthlybars(c.chart.daily_bars, d);
        c.second.weekly_bars = store::makeweeklybars(c.second.daily_bars, d);
        c.second.monthly_bars = store::makemonthlybars(c.second.daily_bars, d);
        c.chart.weekly_count = c.weekly_pos = static_cast<int>(c.chart.weekly_bars.size()) - 1;
        c.chart.monthly_count = c.monthly_pos = static_cast<int>(c.chart.monthly_bars.size()) - 1;
        c.second.daily_count = d;
        c.second.weekly_count = c.chart.weekly_count;
        c.second.monthly_count = c.chart.monthly_count;
        c.chart.weekly_margin.assign(
            db.chart.weekly_margin.begin(), db.chart.weekly_margin.begin() + c.chart.weekly_count + 1);
        c.second.weekly_margin.assign(
            db.second.weekly_margin.begin(), db.second.weekly_margin.begin() + c.second.weekly_count + 1);
        c.chart.monthly_margin = store::makemonthlymargin(
            c.chart.weekly_bars, c.chart.weekly_count, c.chart.weekly_margin, c.chart.monthly_count);
        c.second.monthly_margin = store::makemonthlymargin(
            c.second.weekly_bars, c.second.weekly_count, c.second.weekly_margin, c.second.monthly_count);
        return c;
    }
};

} // namespace formula_test
