// Paging the chart window: the six moves as tables of cases, the redraw, and what each draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/navigation.h"
#include "chart/test_app.h"
#include "platform/date.h"
#include "support/bar_table.h"

namespace navigation_test {

namespace {

using testing_support::Drawn;

// `count` daily bars on consecutive weekdays from 2024/01/01, without data before bar `first_data`; the
// weekly and monthly bars carry the date of their period's first day, as the loader leaves them.
struct Paging : testing_support::TestApp {
    explicit Paging(int count = 600, int first_data = 1, int second_first_data = 1)
    {
        store::Database& db = app.db;
        std::string closes, second;
        for (int i = 1; i <= count; ++i) {
            closes += i < first_data ? "- " : std::to_string(100 + i % 7) + " ";
            second += i < second_first_data ? "- " : "50 ";
        }
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_closes(closes));
        int ignored = 0;
        testing_support::put_bars(db.second.daily_bars, ignored, testing_support::bar_closes(second));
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
        db.daily_pos = count;
        db.weekly_pos = db.chart.weekly_count;
        db.monthly_pos = db.chart.monthly_count;
        db.cur_slot.code = "IBM";
        app.settings.chartaction.veawday = 120;
        app.settings.chartaction.moveday = 60;
        app.view.chart_kind = 40;
        app.view.chart2_sync = true; // as the start-up leaves it
        recordchart2();
    }
};

} // namespace

// Daily mode with chart 2 following: the position after each move, and chart 1 and chart 2 drawn exactly when
// the position changed.
TEST(Paging, DailyMovesAsATable)
{
    struct Case {
        const char* name;
        int first_data;
        int from;
        void (*move)(const chart::Context&);
        int to;
    };
    const Case cases[] = {
        { "page back by moveday", 1, 150, chart::chartpageback, 120 },
        { "page back at the first screen", 1, 120, chart::chartpageback, 120 },
        { "page back into the data", 400, 500, chart::chartpageback, 440 },
        { "page back landing before the data is refused", 400, 440, chart::chartpageback, 440 },
        { "step back", 1, 500, chart::chartstepback, 499 },
        { "step back at the first screen", 1, 120, chart::chartstepback, 120 },
        { "page forward", 1, 500, chart::chartpageforward, 560 },
        { "page forward stops at the newest bar", 1, 590, chart::chartpageforward, 600 },
        { "page forward at the newest bar", 1, 600, chart::chartpageforward, 600 },
        { "step forward", 1, 590, chart::chartstepforward, 591 },
        { "step forward at the newest bar", 1, 600, chart::chartstepforward, 600 },
        { "go first with data from bar 1", 1, 600, chart::chartgofirst, 120 },
        { "go first to the first screen with data", 400, 600, chart::chartgofirst, 519 },
        { "go first with no data from one screen on", 601, 300, chart::chartgofirst, 600 },
        { "go last", 1, 500, chart::chartgolast, 600 },
        { "go last at the newest bar", 1, 600, chart::chartgolast, 600 },
    };
    for (const Case& k : cases) {
        Paging p(600, k.first_data);
        p.app.db.daily_pos = k.from;
        k.move(p.app.chartcontext());
        EXPECT_EQ(p.app.db.daily_pos, k.to) << k.name;
        bool moved = k.to != k.from;
        EXPECT_EQ(p.chart1draws(), moved ? 1 : 0) << k.name;
        std::vector<Drawn> want;
        if (moved)
            want.push_back({ 40, k.to, 120 });
        EXPECT_EQ(testing_support::drawnlog(), want) << k.name;
        EXPECT_TRUE(p.prompter.shown().empty()) << k.name;
    }
}

// Chart-2 mode and the kinds that lead with their own position.
TEST(Paging, ChartTwoKindsAsATable)
{
    struct Case {
        const char* name;
        int kind;
        int move_base;
        bool unlinked;
        void (*move)(const chart::Context&);
        int daily_to;
        int period_to; // weekly_pos (20), monthly_pos (30), intraday_pos (860), second_pos (910)
        int chart1_draws;
        std::vector<Drawn> drawn;
    };
    // 900 days from 2024/01/01: 180 weeks of five days, so week w begins on day 5w − 4; a weekly screen is 120.
    const Case cases[] = {
        { "second stock unlinked stays while chart 1 moves", 910, 1, true, chart::chartpageback, 840, 0, 1, {} },
        { "second stock linked follows", 910, 1, false, chart::chartpageback, 840, 840, 1, { { 910, 840, 120 } } },
        { "chart-2 mode moves the second stock with chart 1", 910, 0, true, chart::chartstepback, 899, 899, 1,
            { { 910, 899, 120 } } },
        { "price table in chart-2 mode", 10, 0, false, chart::chartpageback, 900, 0, 0, {} },
        { "spread table in chart-2 mode", 940, 0, false, chart::chartpageforward, 900, 0, 0, {} },
        { "intraday page back", 860, 0, false, chart::chartpageback, 900, 2, 1, { { 860, 2, 0 } } },
        { "intraday page forward at the newest day", 860, 0, false, chart::chartpageforward, 900, 3, 0, {} },
        { "intraday step redraws chart 2 only", 860, 0, false, chart::chartstepback, 900, 3, 0, { { 860, 3, 0 } } },
        { "weekly page forward at the newest week", 20, 0, false, chart::chartpageforward, 900, 180, 0, {} },
        { "weekly page back realigns chart 1", 20, 0, false, chart::chartpageback, 596, 120, 1, { { 20, 120, 120 } } },
        { "weekly step moves chart 2 only", 20, 0, false, chart::chartstepback, 900, 179, 0, { { 20, 179, 120 } } },
        { "daily mode reopens the weekly pane at the week of the day", 20, 1, false, chart::chartpageback, 840, 168, 1,
            { { 20, 168, 120 } } },
        { "daily mode price table follows", 10, 1, false, chart::chartstepback, 899, 0, 1, { { 10, 899, 0 } } },
        { "a move base of 2 moves nothing", 40, 2, false, chart::chartpageback, 900, 0, 0, {} },
    };
    for (const Case& k : cases) {
        Paging p(900);
        p.app.view.chart_kind = k.kind;
        p.app.chart_window.move_base = k.move_base;
        p.app.chart_window.second_unlinked = k.unlinked;
        p.app.db.intraday_pos = 3;
        k.move(p.app.chartcontext());
        EXPECT_EQ(p.app.db.daily_pos, k.daily_to) << k.name;
        int period = k.kind == 20 ? p.app.db.weekly_pos
            : k.kind == 860       ? p.app.db.intraday_pos
            : k.kind == 910       ? p.app.view.second_pos
                                  : 0;
        EXPECT_EQ(period, k.period_to) << k.name;
        EXPECT_EQ(p.chart1draws(), k.chart1_draws) << k.name;
        EXPECT_EQ(testing_support::drawnlog(), k.drawn) << k.name;
    }
}

// The second stock needs data where its step lands too: a second stock listed later stops the daily pages of
// the charts drawn from its bars, not the others, nor the spread table, which pages as the daily tables do.
TEST(Paging, SecondStockWithoutDataRefusesTwoStockPages)
{
    struct Case {
        int kind;
        int to;
    };
    for (const Case& k : { Case { 910, 400 }, Case { 920, 400 }, Case { 930, 400 }, Case { 40, 340 }, Case { 180, 340 },
             Case { 940, 340 } }) {
        Paging p(600, 1, 390);
        p.app.view.chart_kind = k.kind;
        p.app.db.daily_pos = 400;
        chart::chartpageback(p.app.chartcontext());
        EXPECT_EQ(p.app.db.daily_pos, k.to) << k.kind;
    }
}

// A stock of 59 days, fewer than the first 60-bar step, shows all its 59 candles on chart 1 whatever the bars
// per screen, and the setting stays as it was.
TEST(Paging, AFiftyNineDayStockShowsFiftyNineCandles)
{
    for (int veawday : { 60, 240, 300 }) {
        Paging p(59);
        p.app.settings.chartaction.veawday = veawday;
        chart::drawdailychart(p.app.chartcontext(), p.surface);
        int candles = 0;
        for (const testing_support::DrawCall& d : p.surface.pictures[0].calls())
            candles += d.op == testing_support::DrawCall::Op::Box || d.op == testing_support::DrawCall::Op::FilledBox;
        EXPECT_EQ(candles, 59) << veawday;
        EXPECT_EQ(p.app.settings.chartaction.veawday, veawday);
    }
}

// A two-stock kind whose second stock is missing leaves chart 2 empty with no second series loaded: chart 1
// still pages and steps back as it does for any other kind.
TEST(Paging, TwoStockKindWithoutASecondStockStillPagesBack)
{
    struct Case {
        const char* name;
        void (*move)(const chart::Context&);
        int to;
    };
    for (const Case& k :
        { Case { "page back", &chart::chartpageback, 340 }, Case { "step back", &chart::chartstepback, 399 } })
        for (int kind : { 910, 920, 930 }) {
            Paging p;
            p.app.db.second.daily_bars.clear();
            p.app.view.chart_kind = kind;
            p.app.db.daily_pos = 400;
            k.move(p.app.chartcontext());
            EXPECT_EQ(p.app.db.daily_pos, k.to) << k.name << " kind " << kind;
        }
}

// Fifty months with a screen of 60 and a page of 30: the monthly pane shows 30 months, pages back to month 30
// and steps back a month at a time; the settings are never changed.
TEST(Paging, ShortMonthlyPaneFitsItsScreen)
{
    Paging p(1080);
    ASSERT_EQ(p.app.db.chart.monthly_count, 50);
    p.app.settings.chartaction.veawday = 60;
    p.app.settings.chartaction.moveday = 30;
    p.app.view.chart_kind = 30;
    p.app.chart_window.move_base = 0;
    chart::chartpageback(p.app.chartcontext());
    EXPECT_EQ(p.app.db.monthly_pos, 30);
    chart::chartstepback(p.app.chartcontext());
    EXPECT_EQ(p.app.db.monthly_pos, 30);
    p.app.db.monthly_pos = 40;
    chart::chartstepback(p.app.chartcontext());
    EXPECT_EQ(p.app.db.monthly_pos, 39);
    EXPECT_EQ(testing_support::drawnlog(), (std::vector<Drawn> { { 30, 30, 30 }, { 30, 39, 30 } }));
    EXPECT_EQ(p.app.settings.chartaction.veawday, 60);
    EXPECT_EQ(p.app.settings.chartaction.moveday, 30);
    const store::Bar& month30 = p.app.db.chart.monthly_bars[30];
    EXPECT_EQ(p.app.db.chart.daily_bars[static_cast<std::size_t>(p.app.db.daily_pos)].date, month30.date);
}

TEST(Paging, RedrawKeepsThePositionsAndReopensThePeriodPanes)
{
    Paging p(900);
    p.app.view.chart_kind = 20;
    p.app.db.daily_pos = 803;
    p.app.db.weekly_pos = 100;
    chart::chartredraw(p.app.chartcontext());
    EXPECT_EQ(p.app.db.daily_pos, 803);
    EXPECT_EQ(p.app.db.weekly_pos, 161); // the week of days 801 to 805
    EXPECT_EQ(p.chart1draws(), 1);
    EXPECT_EQ(testing_support::drawnlog(), (std::vector<Drawn> { { 20, 161, 120 } }));
}

} // namespace navigation_test
