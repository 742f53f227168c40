// Showing a stock from a data folder: the slot, the loads, both charts by kind, the check marks, the second
// stock and the Dow index read apart from it, and the dated display.
#include <gtest/gtest.h>

#include "chart/navigation.h"
#include "chart/pointer/bar_readout.h"
#include "chart/reference.h"
#include "chart/show_chart.h"
#include "chart/slots.h"
#include "chart/store_options.h"
#include "chart/test_app.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/series.h"
#include "store/split_list.h"
#include "support/db_builder.h"

namespace show_chart_test {

using testing_support::Drawn;
using testing_support::drawnlog;

namespace {

// Weekdays from Monday 2020/01/06 (300 by default: 60 weeks of five days, 14 months); IBM, MSFT and, unless
// left out, the Dow index; IBM holds a trend line over its last 20 days. With `ended`, ENDED's data ends with
// day days − 20 (not a deleted stock: its days after that simply hold no data).
struct Shown : testing_support::TestApp {
    explicit Shown(bool with_dow = true, int days = 300, bool ended = false)
    {
        testing_support::DbBuilder b;
        b.days(days);
        b.stock("IBM", "IBM CORP").trendline(b.date(days - 20), 100, b.date(days), 110);
        b.stock("MSFT", "MICROSOFT").market(2);
        if (with_dow)
            b.stock("^DJI", "DOW").market(3);
        if (ended)
            b.stock("ENDED", "ENDED CORP").nodata(days - 19, days);
        std::filesystem::path folder = dir.path() / "data";
        b.write(folder);
        dates = b.trading_dates();
        config::Settings& s = app.settings;
        s.bus.system_dir = s.bus.random_dir = s.bus.daily_random_dir = folder.string() + "/";
        s.chartaction.veawday = 120;
        s.chartaction.moveday = 60;
        app.folders.program_dir = dir.path();
        store::loaddelfile(app.db, folder);
        testing_support::ScriptedWindows none;
        store::StoreOptions o;
        o.system_dir = o.random_dir = folder;
        EXPECT_EQ(store::loadsysfile(
                      app.db, [o] { return o; }, prompter, none),
            store::LoadOutcome::Loaded);
        store::loadsplitlist(app.db, folder);
        app.registry_values.SearchMeigaraCode2Default = "MSFT";
        app.view.chart2_sync = true;
        recordchart2();
    }
    std::vector<double> dates;
};

} // namespace

TEST(ShowChart, ShowsAStockAtItsNewestBar)
{
    Shown s;
    s.app.registry_values.ShowTrendline = true;
    std::string code = " I B M";
    chart::showchart(s.app.chartcontext(), code);
    EXPECT_EQ(code, "IBM");
    EXPECT_EQ(s.app.db.cur_slot.code, "IBM");
    EXPECT_EQ(s.app.db.chart.daily_count, 300);
    EXPECT_EQ(s.app.db.daily_pos, 300);
    EXPECT_EQ(s.app.db.trend_line_count, 1);
    EXPECT_EQ(s.app.view.chart_kind, 40); // Chart2Default on the first display
    EXPECT_EQ(s.chart1draws(), 2); // cleared before the loads, then drawn
    EXPECT_EQ(s.surface.caption, "チャート銘柄：IBM(IBM)");
    EXPECT_EQ(drawnlog(), (std::vector<Drawn> { { 40, 300, 120 } }));
    EXPECT_EQ(s.app.chart_window.checks.mnu_chart, 40);
    EXPECT_EQ(s.surface.shown, 1);
    EXPECT_TRUE(s.prompter.shown().empty());
    // The trend line was drawn with the exclusive-or pen.
    int xor_lines = 0;
    for (const auto& c : s.surface.pictures[0].calls())
        xor_lines += c.op == testing_support::DrawCall::Op::Line && c.mode == platform::DrawMode::Xor;
    EXPECT_EQ(xor_lines, 1);
}

// A stock whose data has ended opens on its last day with data, and the status bar shows that day's prices,
// never a day without data as a close of 0, a change down to 0 and a volume of −1.
TEST(ShowChart, AStockWhoseDataEndedOpensOnItsLastTradedDay)
{
    Shown s(true, 300, true);
    std::string code = "ENDED";
    chart::showchart(s.app.chartcontext(), code);
    const store::Database& db = s.app.db;
    ASSERT_EQ(db.cur_slot.code, "ENDED");
    EXPECT_EQ(db.chart.daily_count, 300);
    ASSERT_FALSE(db.chart.daily_bars[281].hasdata());
    EXPECT_EQ(db.daily_pos, 280);
    EXPECT_EQ(drawnlog(), (std::vector<Drawn> { { 40, 280, 120 } }));
    const store::Bar& last = db.chart.daily_bars[280];
    ASSERT_TRUE(last.hasdata());
    ASSERT_NE(last.close, platform::Currency(0));
    EXPECT_EQ(s.surface.panels[3], "日付 " + platform::formatdate(s.dates[279]));
    EXPECT_EQ(s.surface.panels[7], chart::panelvalue("終値 ", last.close));
    EXPECT_EQ(s.surface.panels[9], chart::panelvalue("出来高 ", last.volume));
    EXPECT_TRUE(s.prompter.shown().empty());
}

TEST(ShowChart, UnknownCodeChangesNothing)
{
    Shown s;
    std::string ibm = "IBM", nope = "NOPE";
    chart::showchart(s.app.chartcontext(), ibm);
    s.surface = testing_support::FakeSurface {};
    drawnlog().clear();
    s.prompter.clear();
    chart::showchart(s.app.chartcontext(), nope);
    EXPECT_EQ(s.prompter.texts(), (std::vector<std::string> { "銘柄コード：NOPEが見つかりません。" }));
    EXPECT_EQ(s.app.db.cur_slot.code, "IBM");
    EXPECT_EQ(s.app.chart_window.checks.mnu_chart, 0); // cleared before the lookup
    EXPECT_TRUE(s.surface.pictures[0].calls().empty());
    EXPECT_TRUE(drawnlog().empty());
    EXPECT_EQ(s.surface.shown, 0);
}

// Chart 2 by the kind and the remembered choices: the view drawn, its position, and the check marks.
TEST(ShowChart, ChartTwoByKindAsATable)
{
    struct Case {
        const char* name;
        int kind;
        int data_default, sub_default;
        std::vector<Drawn> drawn;
        int data_after, sub_after;
        chart::MenuChecks checks;
        int vscroll; // maximum and value of VScroll1, -1 untouched
    };
    const Case cases[] = {
        { "daily table from a data default of 0", 10, 0, 1, { { 10, 300, 0 } }, 1, 1, { 0, 0, 1, 0, 0 }, 300 },
        { "weekly table at the newest week", 10, 2, 1, { { 10, 60, 0 } }, 2, 1, { 0, 0, 2, 0, 0 }, 60 },
        { "monthly table from another default", 10, 7, 1, { { 10, 14, 0 } }, 3, 1, { 0, 0, 3, 0, 0 }, 14 },
        { "weekly pane takes chartsub_select for 0", 20, 1, 0, { { 20, 60, 60 } }, 1, 2, { 0, 0, 0, 2, 0 }, -1 },
        { "weekly composite", 20, 1, 3, { { 20, 60, 60 } }, 1, 3, { 0, 0, 0, 3, 0 }, -1 },
        { "monthly pane", 30, 1, 1, { { 30, 14, 30 } }, 1, 1, { 0, 0, 0, 0, 1 }, -1 },
        { "intraday day", 860, 1, 1, { { 860, 3, 0 } }, 1, 1, { 860, 0, 0, 0, 0 }, -1 },
        { "second-stock chart", 910, 1, 1, { { 910, 300, 120 } }, 1, 1, { 910, 1, 0, 0, 0 }, -1 },
        { "spread table", 940, 3, 1, { { 940, 300, 0 } }, 1, 1, { 940, 4, 0, 0, 0 }, 300 },
        { "a code without a kind draws nothing", 999, 1, 1, {}, 1, 1, {}, -1 },
    };
    for (const Case& k : cases) {
        Shown s;
        s.app.view.chart_kind = k.kind;
        s.app.registry_values.Chart2DataDefault = k.data_default;
        s.app.registry_values.Chart2SubchartDefault = k.sub_default;
        s.app.settings.chartaction.chartsub_select = 2;
        std::string code = "IBM";
        chart::showchart(s.app.chartcontext(), code);
        EXPECT_EQ(drawnlog(), k.drawn) << k.name;
        EXPECT_EQ(s.app.registry_values.Chart2DataDefault, k.data_after) << k.name;
        EXPECT_EQ(s.app.registry_values.Chart2SubchartDefault, k.sub_after) << k.name;
        const chart::MenuChecks& c = s.app.chart_window.checks;
        EXPECT_EQ(c.mnu_chart, k.checks.mnu_chart) << k.name;
        EXPECT_EQ(c.mnu_secondchart, k.checks.mnu_secondchart) << k.name;
        EXPECT_EQ(c.mnu_chartdata, k.checks.mnu_chartdata) << k.name;
        EXPECT_EQ(c.mnu_wchartsubchart, k.checks.mnu_wchartsubchart) << k.name;
        EXPECT_EQ(c.mnu_mchartsubchart, k.checks.mnu_mchartsubchart) << k.name;
        EXPECT_EQ(s.surface.vscroll_max, k.vscroll) << k.name;
        EXPECT_EQ(s.surface.vscroll_value, k.vscroll) << k.name;
        EXPECT_EQ(s.surface.shown, 1) << k.name;
    }
}

TEST(ShowChart, FirstTwoStockDisplayLoadsTheRememberedSecondStock)
{
    Shown s;
    s.app.registry_values.Chart2Default = 920;
    std::string code = "IBM";
    chart::showchart(s.app.chartcontext(), code);
    EXPECT_EQ(s.app.view.chart_kind, 920);
    EXPECT_EQ(s.app.db.second_slot.code, "MSFT");
    EXPECT_GT(s.app.db.second.daily_bars.size(), 300u);
    EXPECT_EQ(s.app.view.second_pos, s.app.db.daily_pos);
    EXPECT_EQ(drawnlog(), (std::vector<Drawn> { { 920, 300, 120 } }));
}

TEST(ShowChart, MissingSecondStockLeavesChartTwoEmptyWithOneMessage)
{
    Shown s;
    s.app.registry_values.Chart2Default = 910;
    s.app.registry_values.SearchMeigaraCode2Default = "NOPE";
    std::string code = "IBM";
    chart::showchart(s.app.chartcontext(), code);
    EXPECT_EQ(s.prompter.texts(), (std::vector<std::string> { "銘柄コード：NOPEが見つかりません。" }));
    EXPECT_TRUE(drawnlog().empty());
    EXPECT_EQ(s.surface.pictures[1].calls_of(testing_support::DrawCall::Op::Cls).size(), 1u);
    EXPECT_EQ(s.surface.shown, 1);
    EXPECT_EQ(s.app.db.cur_slot.code, "IBM");
}

// The Dow-deviation kind reads "^DJI" apart: the user's second stock and its remembered code stay.
TEST(ShowChart, DowDeviationNeverReplacesTheSecondStock)
{
    Shown s;
    std::string msft = "MSFT";
    int msft_record = chart::selectsecondmeigara(s.app.chartcontext(), msft);
    ASSERT_NE(msft_record, -999);
    store::loadsecondseries(s.app.db, chart::storeoptions(s.app.settings, s.app.folders, s.app.chart_window),
        msft_record, chart::localtoday(s.app.clock));
    s.app.view.chart_kind = 120;
    std::string code = "IBM";
    chart::showchart(s.app.chartcontext(), code);
    EXPECT_EQ(s.app.db.second_slot.code, "MSFT");
    EXPECT_EQ(s.app.registry_values.SearchMeigaraCode2Default, "MSFT");
    EXPECT_EQ(drawnlog(), (std::vector<Drawn> { { 120, 300, 120 } }));
    const chart::ReferenceSeries* dow = chart::referenceseries(s.app.chartcontext(), "^DJI");
    ASSERT_NE(dow, nullptr);
    ASSERT_EQ(dow->daily_bars.size(), 301u);
    EXPECT_EQ(dow->daily_bars[300].date, s.dates[299]);
    EXPECT_TRUE(s.prompter.shown().empty());

    // Lent to a drawing, then given back.
    std::vector<store::Bar> before = s.app.db.second.daily_bars;
    ASSERT_EQ(before.size(), 301u);
    ASSERT_NE(before[300].close, dow->daily_bars[300].close);
    {
        chart::ReferenceAsSecond lent(s.app.db, *dow);
        EXPECT_EQ(s.app.db.second.daily_bars[300].close, dow->daily_bars[300].close);
    }
    EXPECT_EQ(s.app.db.second.daily_bars.size(), before.size());
    EXPECT_EQ(s.app.db.second.daily_bars[300].close, before[300].close);
}

TEST(ShowChart, MissingDowLeavesChartTwoEmptyWithOneMessage)
{
    Shown s(false);
    s.app.view.chart_kind = 120;
    std::string code = "IBM";
    chart::showchart(s.app.chartcontext(), code);
    EXPECT_EQ(s.prompter.texts(), (std::vector<std::string> { "銘柄コード：^DJIが見つかりません。" }));
    EXPECT_TRUE(drawnlog().empty());
    EXPECT_EQ(s.surface.shown, 1);
    // The moves and the redraw say nothing more.
    chart::chartpageback(s.app.chartcontext());
    chart::chartredraw(s.app.chartcontext());
    EXPECT_EQ(s.prompter.texts().size(), 1u);
}

TEST(ShowChart, AtADate)
{
    struct Case {
        const char* name;
        int days, veawday;
        int day; // the date is this day's, plus `later` calendar days
        int later;
        int kind;
        int daily_pos;
        std::vector<Drawn> drawn;
    };
    const Case cases[] = {
        { "the bar of the date", 300, 120, 200, 0, 40, 200, { { 40, 200, 120 } } },
        { "a holiday takes the bar before it", 300, 120, 200, 1, 40, 200, { { 40, 200, 120 } } },
        { "a date in the first screen shows the first screen", 300, 120, 10, 0, 40, 120, { { 40, 120, 120 } } },
        // 100 days with 120 asked: the screen is the 60 fitted to them, so the chart ends at the date.
        { "a stock shorter than a screen", 100, 120, 70, 0, 40, 70, { { 40, 70, 60 } } },
        { "a date in the fitted first screen", 100, 120, 30, 0, 40, 60, { { 40, 60, 60 } } },
        // Day 200 ends week 40, inside the first screen of the 60 weeks: the pane shows them all.
        { "weekly pane within the first screen of weeks", 300, 120, 200, 0, 20, 200, { { 20, 60, 60 } } },
        // 120 weeks with a screen of 60: day 400 ends week 80.
        { "weekly pane at the week of the date", 600, 60, 400, 0, 20, 400, { { 20, 80, 60 } } },
    };
    for (const Case& k : cases) {
        Shown s(true, k.days);
        s.app.settings.chartaction.veawday = k.veawday;
        s.app.view.chart_kind = k.kind;
        std::string code = "IBM";
        chart::showchartatdate(s.app.chartcontext(), code, s.dates[static_cast<std::size_t>(k.day - 1)] + k.later);
        EXPECT_EQ(s.app.db.daily_pos, k.daily_pos) << k.name;
        EXPECT_EQ(drawnlog(), k.drawn) << k.name;
        EXPECT_EQ(s.chart1draws(), 2) << k.name;
    }
}

TEST(ShowChart, FirstDatedDisplayTakesTheSettingsKindAndLoadsNoSecondStock)
{
    Shown s;
    s.app.settings.chartaction.chart2_defalt = 930;
    std::string code = "IBM";
    chart::showchartatdate(s.app.chartcontext(), code, s.dates[249]);
    EXPECT_EQ(s.app.view.chart_kind, 930);
    EXPECT_EQ(s.app.db.second_slot.index, 0);
    EXPECT_EQ(s.app.db.daily_pos, 250);
}

// The simulator's signals belong to the stock, not to the code that blind mode shows in its place.
TEST(ShowChart, BlindModeKeepsTheStocksSignals)
{
    Shown s;
    std::filesystem::create_directories(s.dir.path() / "patrol");
    platform::write_text_lines(s.dir.path() / "patrol" / "シミュレーション結果.txt",
        { "IBM,IBM CORP,1," + platform::formatdate(s.dates[298]) + "," + platform::formatdate(s.dates[299]) });
    s.app.chart_window.blind_mode = true;
    std::string code = "IBM";
    chart::showchart(s.app.chartcontext(), code);
    EXPECT_EQ(s.app.db.cur_slot.code, "10000");
    EXPECT_EQ(s.app.db.signal_count, 2);
}

} // namespace show_chart_test
