// A chart test App with the chart stock's bars made in memory: daily, weekly and monthly series as the loader
// leaves them, every chart-2 view recording what it is asked to draw.
#pragma once

#include <string>

#include "chart/test_app.h"
#include "platform/date.h"
#include "support/bar_table.h"

namespace testing_support {

// `count` daily bars on consecutive weekdays from Monday 2024/01/01 (so week w begins on day 5w − 4, and 435
// days make 20 months), without data on the days from `gap_first` to `gap_last`; the weekly and monthly bars
// carry the date of their period's first day. Shown at the newest bar, 120 bars per screen, kind 40.
struct SeriesApp : TestApp {
    explicit SeriesApp(int count, int gap_first = 0, int gap_last = -1)
    {
        store::Database& db = app.db;
        std::string closes;
        for (int i = 1; i <= count; ++i)
            closes += i >= gap_first && i <= gap_last ? "- " : std::to_string(100 + i % 7) + " ";
        put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes(closes));
        db.chart.weekly_bars.assign(1, store::Bar {});
        db.chart.monthly_bars.assign(1, store::Bar {});
        for (int i = 1; i <= count; ++i) {
            const store::Bar& b = db.chart.daily_bars[static_cast<std::size_t>(i)];
            if (i == 1 || platform::weekday(b.date) == 2)
                db.chart.weekly_bars.push_back(b);
            if (i == 1
                || platform::dateparts(b.date).month != platform::dateparts(db.chart.daily_bars[i - 1].date).month)
                db.chart.monthly_bars.push_back(b);
        }
        db.chart.weekly_count = static_cast<int>(db.chart.weekly_bars.size()) - 1;
        db.chart.monthly_count = static_cast<int>(db.chart.monthly_bars.size()) - 1;
        db.daily_pos = db.daily_table_pos = count;
        db.weekly_pos = db.weekly_table_pos = db.chart.weekly_count;
        db.monthly_pos = db.monthly_table_pos = db.chart.monthly_count;
        db.cur_slot.code = "IBM";
        app.settings.chartaction.veawday = 120;
        app.settings.chartaction.moveday = 60;
        app.view.chart_kind = 40;
        app.view.chart2_sync = true; // as the start-up leaves it
        recordchart2();
    }
    chart::Context context() { return app.chartcontext(); }
};

} // namespace testing_support
