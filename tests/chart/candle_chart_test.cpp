// Chart 2's weekly and monthly candle charts on the recording canvas: the bars a window shows, the quarterly and
// yearly separators, segments that need both ends, trend lines in the exclusive-or mode on the candles' heights,
// the sub-pane decision, and the draws that must end without failing on short or empty windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/candle_series.h"
#include "chart/chart2.h"
#include "chart/kinds/candle_chart.h"
#include "chart/label_boxes.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace candle_chart_test {

namespace {

using chart::Chart2;
using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;

using testing_support::cy;

// Colours no default shares, so each element's calls can be told apart.
constexpr platform::Color kUp = 0x000006, kDown = 0x000007, kGrid = 0x000008, kTrend = 0x000009, kMa1 = 0x00000a,
                          kSell = 0x00000b, kBuy = 0x00000c;

using testing_support::candles;
using testing_support::monthdate;
using testing_support::weekdate;

// A chart test App with the settings file's defaults and distinct colours, the chart stock IBM, and a chart 2 of
// 720 × 240 twips with a pane unit of 8: the price area 168 high above a sub-pane of 72 while one is shown.
struct Pane {
    testing_support::TestApp t;
    testing_support::FakeSurface surface { 720, 240 };

    Pane()
    {
        t.app.folders.Vemoinidir = config::asfolder(t.dir.path());
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.prompter.clear();
        t.master({ { "IBM", "IBM CORP" } });
        store::Database& db = t.app.db;
        db.cur_slot.index = 1;
        db.cur_slot.code = "IBM";
        db.cur_slot.name = "IBM CORP";
        t.app.view.pane_unit = 8;
        t.app.settings.chartaction.veawday = 60;
        t.app.settings.chartaction.chartgappercent = 0;
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartup_color = kUp;
        colors.chartdown_color = kDown;
        colors.chartline_color = kGrid;
        colors.charttrendline_color = kTrend;
        colors.chartsinyouurizan_color = kSell;
        colors.chartsinyoukaizan_color = kBuy;
        auto& d = t.app.settings.chartdisplay;
        d.weekidou1_color = d.monthidou1_color = kMa1;
        d.weekidou1_check = d.weekidou2_check = d.weekidou3_check = d.weekkairi_check = 0;
        d.monthidou1_check = d.monthidou2_check = d.monthidou3_check = d.monthkairi_check = 0;
        t.app.registry_values.Chart2SubchartDefault = 1;
        t.app.registry_values.FixKabukaScale = false;
        testing_support::putcalendardays(db);
    }
    store::Database& db() { return t.app.db; }
    void weekly(const std::vector<store::Bar>& bars) { testing_support::putweekly(db(), bars); }
    void monthly(const std::vector<store::Bar>& bars) { testing_support::putmonthly(db(), bars); }
    void draw(Chart2 view)
    {
        const int position = view == Chart2::drawweeklychart ? db().weekly_pos : db().monthly_pos;
        chart::drawchart2(t.app.chartcontext(), surface, view, position);
    }
    const RecordingCanvas& canvas() const { return surface.pictures[1]; }
    std::vector<DrawCall> lines(DrawStyle style, platform::Color color) const
    {
        return canvas().lines_of(style, color);
    }
    // The period separators: the dotted vertical lines.
    std::vector<double> separators() const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(DrawStyle::Dot, kGrid))
            if (c.x1 == c.x2)
                out.push_back(c.x1);
        return out;
    }
    // The texts printed on the base line (y = 0), left to right: the separators' dates.
    std::vector<std::string> baselabels() const
    {
        std::vector<std::string> out;
        for (const DrawCall& c : canvas().calls_of(DrawCall::Op::Text))
            if (c.y1 == 0)
                out.push_back(c.text);
        return out;
    }
    std::vector<DrawCall> bodies() const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : canvas().calls())
            if (c.op == DrawCall::Op::Box || c.op == DrawCall::Op::FilledBox)
                if (c.color == kUp || c.color == kDown)
                    out.push_back(c);
        return out;
    }
    bool printed(const std::string& needle) const
    {
        for (const std::string& s : canvas().texts())
            if (s.find(needle) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

// 100 weekly bars at 120 bars a screen fit 60: bars 41 to 100, one candle per slot of 12 twips, and the first
// month change labelled, then every third month (November, then February across the year end, May, August,
// November). The setting keeps its 120.
TEST(CandleChart, WeeklyWindowShowsTheNewestSixtyBarsWithQuarterlyLabels)
{
    Pane p;
    p.weekly(candles(100, weekdate));
    p.t.app.settings.chartaction.veawday = 120;
    p.surface.recorded(2).state().font_size = 1; // labels of 42 units, clear of each other a quarter apart
    p.draw(Chart2::drawweeklychart);

    const std::vector<DrawCall> bodies = p.bodies();
    ASSERT_EQ(bodies.size(), 60U);
    EXPECT_DOUBLE_EQ(bodies.front().x1, 0);
    EXPECT_DOUBLE_EQ(bodies.back().x2, 720);
    EXPECT_EQ(
        p.surface.labels[10], platform::formatdateshort(weekdate(41)) + "-" + platform::formatdateshort(weekdate(100)));
    EXPECT_EQ(p.surface.labels[7], "【週足チャート】");
    EXPECT_EQ(p.baselabels(), (std::vector<std::string> { "2211", "2302", "2305", "2308", "2311" }));
    // The first November week (2022/11/07) is bar 45, slot 5: its separator stands on the slot's left edge.
    ASSERT_FALSE(p.separators().empty());
    EXPECT_DOUBLE_EQ(p.separators().front(), 4 * 12);
    EXPECT_EQ(p.t.app.settings.chartaction.veawday, 120);
    EXPECT_EQ(p.t.app.view.chart_kind, 20);
    // Prices 97 … 111 with wicks: the scale stored for the conversions is the window's.
    EXPECT_EQ(p.t.app.view.weekly_scale_high, Currency(111));
    EXPECT_EQ(p.t.app.view.weekly_scale_low, Currency(97));
    EXPECT_EQ(p.t.app.view.lower_price_height, 168);
    EXPECT_EQ(p.t.app.view.lower_price_top, 72);
}

// A 60-month window from January has its yearly separators after each December, at slots 12, 24, 36 and 48 and
// none after the newest bar; the label is the new year.
TEST(CandleChart, MonthlyWindowHasYearlySeparators)
{
    Pane p;
    p.monthly(candles(60, monthdate));
    p.surface.recorded(2).state().font_size = 1; // labels of 42 units, clear of each other a year apart
    p.draw(Chart2::drawmonthlychart);
    EXPECT_EQ(p.separators(), (std::vector<double> { 12 * 12, 24 * 12, 36 * 12, 48 * 12 }));
    EXPECT_EQ(p.baselabels(), (std::vector<std::string> { "2021", "2022", "2023", "2024" }));
    EXPECT_EQ(p.surface.labels[7], "【月足チャート】");
    EXPECT_EQ(p.t.app.view.chart_kind, 30);
    EXPECT_EQ(p.t.app.view.monthly_scale_high, Currency(111));
}

// Trend lines are drawn with the exclusive-or pen at the heights of the candles they touch (the candles' own
// mapping lifted by the sub-pane), and the pen mode is put back afterwards. A line whose dates are not shown
// draws nothing. A position past the series keeps the line on the candles it touches.
TEST(CandleChart, TrendLinesAreDrawnInXorAtTheCandlesHeights)
{
    for (Chart2 view : { Chart2::drawweeklychart, Chart2::drawmonthlychart }) {
        SCOPED_TRACE(static_cast<int>(view));
        Pane p;
        const bool weekly = view == Chart2::drawweeklychart;
        double (*date)(int) = weekly ? weekdate : monthdate;
        if (weekly)
            p.weekly(candles(100, date));
        else
            p.monthly(candles(100, date));
        p.t.app.registry_values.ShowTrendline = true;
        // From the close of bar 52 (102) to the close of bar 77 (107), a rise of 0.2 a bar; the second line lies
        // before the window.
        p.db().trend_lines.assign(3, store::TrendLine {});
        p.db().trend_lines[1] = { date(52), Currency(102), date(77), Currency(107) };
        p.db().trend_lines[2] = { date(2), Currency(103), date(9), Currency(107) };
        p.db().trend_line_count = 2;
        p.draw(view);

        std::vector<DrawCall> trend = p.lines(DrawStyle::Solid, kTrend);
        ASSERT_EQ(trend.size(), 1U);
        EXPECT_EQ(trend[0].mode, DrawMode::Xor);
        // Bar 52 sits in slot 12 and bar 77 in slot 37 of a window of bars 41 … 100.
        const std::vector<DrawCall> bodies = p.bodies();
        ASSERT_EQ(bodies.size(), 60U);
        EXPECT_DOUBLE_EQ(trend[0].x1, (bodies[11].x1 + bodies[11].x2) / 2);
        EXPECT_DOUBLE_EQ(trend[0].y1, bodies[11].y2);
        EXPECT_DOUBLE_EQ(trend[0].x2, (bodies[36].x1 + bodies[36].x2) / 2);
        EXPECT_DOUBLE_EQ(trend[0].y2, bodies[36].y2);
        EXPECT_GT(trend[0].y1, 72);
        EXPECT_EQ(p.canvas().state().draw_mode, DrawMode::Copy);
        for (const DrawCall& c : p.canvas().calls()) {
            if (c.color != kTrend) {
                EXPECT_EQ(c.mode, DrawMode::Copy);
            }
        }

        // A position past the series shows its newest bar, and the trend line stays on the same candles.
        const DrawCall kept = trend[0];
        p.surface.recorded(2).clear();
        chart::drawcandlechart(
            p.t.app.chartcontext(), p.surface, 130, 60, weekly ? chart::weeklycandles() : chart::monthlycandles());
        trend = p.lines(DrawStyle::Solid, kTrend);
        ASSERT_EQ(trend.size(), 1U);
        EXPECT_EQ(std::vector<double>({ trend[0].x1, trend[0].y1, trend[0].x2, trend[0].y2 }),
            std::vector<double>({ kept.x1, kept.y1, kept.x2, kept.y2 }));
    }
}

// An average segment needs a value at both ends: a week without data (bar 90) leaves the five-week average
// without a value at bar 94, so the segments into and out of bar 94 are skipped and none runs down to −999.
TEST(CandleChart, AverageSegmentNeedsAValueAtBothEnds)
{
    Pane p;
    p.weekly(candles(100, weekdate, { 90 }));
    auto& d = p.t.app.settings.chartdisplay;
    d.weekidou1_check = 1;
    d.weekidou1_number = 5;
    p.draw(Chart2::drawweeklychart);
    const std::vector<DrawCall> segments = p.lines(DrawStyle::Solid, kMa1);
    EXPECT_EQ(segments.size(), 57U);
    for (const DrawCall& c : segments) {
        EXPECT_GE(std::min(c.y1, c.y2), 0);
        // Bar 94 is slot 54, whose centre is 53 × 12 + 6.
        EXPECT_NE(c.x1, 53 * 12 + 6);
        EXPECT_NE(c.x2, 53 * 12 + 6);
    }
    EXPECT_EQ(p.t.app.chart_window.weekly_ma1_value, Currency(106));
}

// The sub-pane: volume under the candles in mode 1, the margin balances otherwise when the window has any; a
// window without them gives the prices the whole pane. margin_pane_shown follows the drawing in both modes, so a
// volume drawing never leaves an earlier margin drawing's mark behind.
TEST(CandleChart, SubPaneDecisionAsATable)
{
    struct Case {
        std::string name;
        int subchart;
        bool balances;
        int margin_pane_shown;
        int top;
        const char* caption; // nullptr: none
    };
    const std::vector<Case> cases {
        { "volume", 1, true, 0, 72, " 出来高" },
        { "margin", 2, true, -1, 72, " 信用残" },
        { "margin without balances", 2, false, 0, 0, nullptr },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Pane p;
        p.weekly(candles(100, weekdate));
        if (k.balances)
            for (std::size_t i = 1; i < p.db().chart.weekly_margin.size(); ++i)
                p.db().chart.weekly_margin[i] = { weekdate(static_cast<int>(i)), Currency(500 + static_cast<int>(i)),
                    Currency(800 - static_cast<int>(i)) };
        p.t.app.registry_values.Chart2SubchartDefault = k.subchart;
        p.t.app.chart_window.margin_pane_shown = -1;
        chart::drawweeklychart(p.t.app.chartcontext(), p.surface, 100, 60);
        EXPECT_EQ(p.t.app.chart_window.margin_pane_shown, k.margin_pane_shown);
        EXPECT_EQ(p.t.app.view.lower_price_top, k.top);
        EXPECT_EQ(p.t.app.view.lower_price_height, 240 - k.top);
        for (const char* caption : { " 出来高", " 信用残" })
            EXPECT_EQ(p.printed(caption), k.caption && std::string(k.caption) == caption) << caption;
        if (k.subchart == 2 && k.balances) {
            EXPECT_EQ(p.t.app.chart_window.weekly_margin_sell_value, Currency(600));
            EXPECT_EQ(p.t.app.chart_window.weekly_margin_buy_value, Currency(700));
            EXPECT_EQ(
                p.lines(DrawStyle::Solid, kSell).size() + p.lines(DrawStyle::Solid, kBuy).size(), 2U * 59U + 2U * 60U);
        }
    }
}

// Short and empty windows draw without failing: 20 weekly bars stand right-aligned in the last 20 of the 30
// slots; a window without data, a position below 1 or past the series, and a flat window at 0.0003 draw a frame
// with a usable scale and no "99999999" label; no index below 1 is read, and the setting keeps its value.
TEST(CandleChart, ShortAndEmptyWindowsDrawWithoutFailing)
{
    struct Case {
        std::string name;
        int count;
        std::vector<int> empty;
        double flat_price; // 0: the rising bars
        int position; // 0: the newest bar
        std::size_t candles;
        double first_x; // the first candle's left edge
    };
    std::vector<int> all;
    for (int k = 1; k <= 60; ++k)
        all.push_back(k);
    const double slot = 720.0 / 30;
    const std::vector<Case> cases {
        { "20 bars", 20, {}, 0, 0, 20, 10 * slot },
        { "no data", 60, all, 0, 0, 0, 0 },
        { "position 0", 60, {}, 0, -1, 0, 0 },
        { "position past the series", 45, {}, 0, 50, 30, 0 },
        { "flat at 0.0003", 60, {}, 0.0003, 0, 60, 0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Pane p;
        std::vector<store::Bar> bars = candles(k.count, weekdate, k.empty);
        if (k.flat_price > 0)
            for (std::size_t i = 1; i < bars.size(); ++i)
                bars[i].open = bars[i].high = bars[i].low = bars[i].close = cy(k.flat_price);
        p.weekly(bars);
        p.t.app.settings.chartaction.veawday = 120;
        const int position = k.position == 0 ? p.db().chart.weekly_count : std::max(k.position, 0);
        p.db().weekly_pos = position;
        EXPECT_NO_THROW(p.draw(Chart2::drawweeklychart));
        EXPECT_EQ(p.t.app.settings.chartaction.veawday, 120);
        EXPECT_FALSE(p.printed("99999999"));
        EXPECT_GT(p.t.app.view.weekly_scale_high, p.t.app.view.weekly_scale_low);
        const std::vector<DrawCall> bodies = p.bodies();
        ASSERT_EQ(bodies.size(), k.candles);
        if (!bodies.empty()) {
            EXPECT_DOUBLE_EQ(bodies.front().x1, k.first_x);
        }
        for (const DrawCall& c : p.canvas().calls())
            EXPECT_TRUE(std::isfinite(c.y1) && std::isfinite(c.y2));
    }
}

// A split in a shown bar's week or month draws two vertical lines over the whole pane at the slot's two edges, in
// the up colour for a ratio above 1 and in the down colour otherwise; without the two settings on, nothing.
TEST(CandleChart, SplitMarksAsATable)
{
    struct Case {
        std::string name;
        Chart2 view;
        double ratio;
        int switches; // bunkatsu_auto_check and bunkatsu_line_chart
        platform::Color color;
        std::size_t marks;
    };
    const std::vector<Case> cases {
        { "weekly split", Chart2::drawweeklychart, 2, 1, kUp, 2 },
        { "monthly consolidation", Chart2::drawmonthlychart, 0.5, 1, kDown, 2 },
        { "switched off", Chart2::drawweeklychart, 2, 0, kUp, 0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Pane p;
        const bool weekly = k.view == Chart2::drawweeklychart;
        if (weekly)
            p.weekly(candles(100, weekdate));
        else
            p.monthly(candles(100, monthdate));
        // In bar 50 (slot 10 of bars 41 … 100): two days after the bar's first day.
        const double date = (weekly ? weekdate(50) : monthdate(50)) + 2;
        store::SplitRec rec;
        rec.code = "IBM";
        rec.count = 1;
        rec.splits.push_back({ cy(k.ratio), date });
        p.db().split_table = { store::SplitRec {}, rec };
        p.db().split_count = 1;
        p.db().cur_split = 1;
        p.t.app.settings.chartaction.bunkatsu_auto_check = k.switches;
        p.t.app.settings.chartaction.bunkatsu_line_chart = k.switches;
        p.draw(k.view);

        std::vector<double> xs;
        for (const DrawCall& c : p.lines(DrawStyle::Solid, k.color))
            if (c.x1 == c.x2 && c.y1 == 240 && c.y2 == 0)
                xs.push_back(c.x1);
        ASSERT_EQ(xs.size(), k.marks);
        if (k.marks) {
            EXPECT_DOUBLE_EQ(xs[0], 9 * 12);
            EXPECT_DOUBLE_EQ(xs[1], 10 * 12);
        }
    }
}

// The fixed price scale applies to the chart whose switch is on: the weekly chart with FixKabukaWChart 1 takes
// 95 … 110 and leaves out the weeks and the segments outside it (their volume bars stay); the monthly chart with
// FixKabukaMChart 0 follows its own data.
TEST(CandleChart, FixedScaleAppliesPerChart)
{
    for (Chart2 view : { Chart2::drawweeklychart, Chart2::drawmonthlychart }) {
        SCOPED_TRACE(static_cast<int>(view));
        Pane p;
        const bool weekly = view == Chart2::drawweeklychart;
        if (weekly)
            p.weekly(candles(100, weekdate));
        else
            p.monthly(candles(100, monthdate));
        config::RegistryValues& r = p.t.app.registry_values;
        r.FixKabukaScale = true;
        r.FixKabukaTakane = Currency(110);
        r.FixKabukaYasune = Currency(95);
        r.FixKabukaWChart = 1;
        r.FixKabukaMChart = 0;
        auto& d = p.t.app.settings.chartdisplay;
        d.weekidou1_check = d.monthidou1_check = 1;
        d.weekidou1_number = d.monthidou1_number = 1; // the closes themselves, 100 … 109: all inside
        p.draw(view);

        const chart::View& v = p.t.app.view;
        // Bars whose high is 111 (a close of 109) leave the fixed range: 6 of the 60.
        EXPECT_EQ(p.bodies().size(), weekly ? 54U : 60U);
        EXPECT_EQ(weekly ? v.weekly_scale_high : v.monthly_scale_high, Currency(weekly ? 110 : 111));
        EXPECT_EQ(weekly ? v.weekly_scale_low : v.monthly_scale_low, Currency(weekly ? 95 : 97));
        EXPECT_EQ(p.lines(DrawStyle::Solid, kMa1).size(), 59U);
        std::size_t volume_bars = 0;
        for (const DrawCall& c : p.canvas().calls_of(DrawCall::Op::FilledBox))
            if (c.color == p.t.app.settings.chartdisplay.dekidakachart_color)
                ++volume_bars;
        EXPECT_EQ(volume_bars, 60U);
    }
}

// At the pane's 9 points a period label is 380 units wide and a blank 95 on the 720-twip pane: a label that would run
// into the last one printed is left out, its separator kept, and each label that clears it still prints. On a pane
// ten times as wide every label clears the one before.
TEST(CandleChart, PeriodLabelsThatWouldOverlapAreLeftOut)
{
    struct Case {
        const char* name;
        Chart2 view;
        double width;
        std::size_t separators;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases {
        { "weekly", Chart2::drawweeklychart, 720, 5, { "2211", "2311" } },
        { "monthly", Chart2::drawmonthlychart, 720, 4, { "2021" } },
        { "weekly, wide", Chart2::drawweeklychart, 7200, 5, { "2211", "2302", "2305", "2308", "2311" } },
        { "monthly, wide", Chart2::drawmonthlychart, 7200, 4, { "2021", "2022", "2023", "2024" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Pane p;
        p.surface.recorded(2).resize(k.width, 240);
        if (k.view == Chart2::drawweeklychart) {
            p.weekly(candles(100, weekdate));
            p.t.app.settings.chartaction.veawday = 120;
        } else {
            p.monthly(candles(60, monthdate));
        }
        p.draw(k.view);
        EXPECT_EQ(p.separators().size(), k.separators);
        const std::vector<DrawCall> axis = testing_support::textsat(p.canvas(), 0);
        std::vector<std::string> labels;
        for (const DrawCall& c : axis)
            labels.push_back(c.text);
        EXPECT_EQ(labels, k.labels);
        EXPECT_EQ(testing_support::overlapping(p.canvas(), axis), "");
    }
}

} // namespace candle_chart_test
