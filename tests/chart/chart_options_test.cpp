// The chart window's option menus and the steps through the simulated trades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_options.h"
#include "chart/series_app.h"
#include "platform/date.h"

namespace chart_options_test {

using testing_support::Drawn;
using testing_support::drawnlog;
using testing_support::SeriesApp;

namespace {

// The simulated trades dated as the given bars, alternately buy and sell.
void trades(App& app, const std::vector<int>& bars)
{
    store::Database& db = app.db;
    db.signal_table.assign(1, store::SignalRec {});
    for (std::size_t i = 0; i < bars.size(); ++i)
        db.signal_table.push_back({ db.chart.daily_bars[static_cast<std::size_t>(bars[i])].date, i % 2 == 0 ? 1 : 2 });
    db.signal_count = static_cast<int>(bars.size());
    db.signal_next = 1;
}

// The last bar dated on or before `date`.
int lastbarupto(const store::Database& db, double date)
{
    int found = 0;
    for (int i = 1; i <= db.chart.daily_count; ++i)
        if (db.chart.daily_bars[static_cast<std::size_t>(i)].date <= date)
            found = i;
    return found;
}

} // namespace

// Each option sets its value and its check mark; the box size and the marks redraw both charts at once, the
// opening date waits for the next stock.
TEST(ChartOptions, OptionsSetTheirValueAndMark)
{
    SeriesApp t(300);
    t.app.view.chart_kind = 170;
    int& teiritu = t.app.settings.chartdisplay.pointandfigure_teiritu;
    teiritu = 1;
    chart::loadoptionchecks(t.app.chart_window.view_checks, teiritu);
    const chart::ViewChecks& checks = t.app.chart_window.view_checks;
    EXPECT_EQ(checks.pandfnehaba, 1);
    EXPECT_EQ(checks.simdateview, 1);
    EXPECT_EQ(checks.meigara_viewdate, 1);

    struct Case {
        const char* name;
        std::function<void(const chart::Context&)> act;
        bool redraws;
        std::function<void()> check;
    };
    App& app = t.app;
    const Case cases[] = {
        { "3 %", [&](const chart::Context& c) { chart::pandfnehaba_Click(c, teiritu, 3); }, true,
            [&] {
                EXPECT_EQ(teiritu, 3);
                EXPECT_EQ(checks.pandfnehaba, 3);
            } },
        { "the tenth item is 10 %", [&](const chart::Context& c) { chart::pandfnehaba_Click(c, teiritu, 10); }, true,
            [&] {
                EXPECT_EQ(teiritu, 10);
                EXPECT_EQ(checks.pandfnehaba, 10);
            } },
        { "marks hidden", [](const chart::Context& c) { chart::simdateview_Click(c, 2); }, true,
            [&] {
                EXPECT_EQ(app.chart_window.signal_marks_shown, 0);
                EXPECT_EQ(checks.simdateview, 2);
            } },
        { "marks shown", [](const chart::Context& c) { chart::simdateview_Click(c, 1); }, true,
            [&] {
                EXPECT_EQ(app.chart_window.signal_marks_shown, 1);
                EXPECT_EQ(checks.simdateview, 1);
            } },
        { "the date shown before", [](const chart::Context& c) { chart::meigara_viewdate_Click(c, 2); }, false,
            [&] {
                EXPECT_EQ(app.chart_window.keep_display_date, -1);
                EXPECT_EQ(checks.meigara_viewdate, 2);
            } },
        { "the newest bar", [](const chart::Context& c) { chart::meigara_viewdate_Click(c, 1); }, false,
            [&] {
                EXPECT_EQ(app.chart_window.keep_display_date, 0);
                EXPECT_EQ(checks.meigara_viewdate, 1);
            } },
    };
    for (const Case& k : cases) {
        int before = t.chart1draws();
        drawnlog().clear();
        k.act(t.context());
        SCOPED_TRACE(k.name);
        k.check();
        EXPECT_EQ(t.chart1draws() - before, k.redraws ? 1 : 0);
        if (k.redraws)
            EXPECT_EQ(drawnlog(), (std::vector<Drawn> { { 170, 300, 120 } }));
        else
            EXPECT_TRUE(drawnlog().empty());
        EXPECT_EQ(app.db.daily_pos, 300);
    }
}

// With four trades the steps go 1 → 3 → 3 (5 is held to the last but one) → 1; the chart ends at each
// trade's date, or 90 days later with 120 bars per screen and entrydayplus_check 1.
TEST(ChartOptions, TradeStepsMoveTwoEntriesWithinTheTable)
{
    SeriesApp t(400);
    trades(t.app, { 150, 200, 250, 300 });
    store::Database& db = t.app.db;
    struct Step {
        bool next;
        int entry;
        int daily_pos;
    };
    const Step steps[] = { { true, 3, 250 }, { true, 3, 250 }, { false, 1, 150 }, { false, 1, 150 } };
    for (const Step& s : steps) {
        db.daily_pos = 400;
        if (s.next)
            chart::simulationnextday(t.context());
        else
            chart::mnu_simulation_beforeday_Click(t.context());
        EXPECT_EQ(db.signal_next, s.entry) << (s.next ? "next" : "previous");
        EXPECT_EQ(db.daily_pos, s.daily_pos) << (s.next ? "next" : "previous");
    }

    t.app.settings.chartaction.entrydayplus_check = 1;
    chart::simulationnextday(t.context());
    EXPECT_EQ(db.signal_next, 3);
    EXPECT_EQ(db.daily_pos, lastbarupto(db, db.chart.daily_bars[250].date + 90));
    EXPECT_GT(db.daily_pos, 250);
}

// A single trade: the next step does nothing (there is no entry 0), the previous step shows it; without trades
// neither step moves the chart.
TEST(ChartOptions, TheNextTradeOfASingleEntryDoesNothing)
{
    SeriesApp t(400);
    store::Database& db = t.app.db;
    chart::simulationnextday(t.context());
    chart::mnu_simulation_beforeday_Click(t.context());
    EXPECT_EQ(db.daily_pos, 400);
    EXPECT_EQ(t.chart1draws(), 0);

    trades(t.app, { 200 });
    chart::simulationnextday(t.context());
    EXPECT_EQ(db.signal_next, 1);
    EXPECT_EQ(db.daily_pos, 400);
    EXPECT_EQ(t.chart1draws(), 0);
    chart::mnu_simulation_beforeday_Click(t.context());
    EXPECT_EQ(db.signal_next, 1);
    EXPECT_EQ(db.daily_pos, 200);
    EXPECT_EQ(t.chart1draws(), 1);
}

// A stock shorter than a screen: the step's position takes the screen fitted to it (60 of the 120 asked), so a
// trade inside the stock is shown where it lies, not at its newest bar.
TEST(ChartOptions, ATradeOfAStockShorterThanAScreenIsShownAtItsBar)
{
    SeriesApp t(100);
    trades(t.app, { 70, 90 });
    chart::mnu_simulation_beforeday_Click(t.context());
    EXPECT_EQ(t.app.db.daily_pos, 70);
    trades(t.app, { 30, 90 });
    chart::mnu_simulation_beforeday_Click(t.context());
    EXPECT_EQ(t.app.db.daily_pos, 60) << "at least one fitted screen";
}

} // namespace chart_options_test
