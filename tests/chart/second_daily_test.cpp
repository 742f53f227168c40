// The second stock's daily chart on the recording canvas, on screen and on paper: its price grid and scale, the
// captions by market and kind, monthly separators, the registration-date line, split marks and trend lines of the
// second stock, segments that need both ends, and the empty frames of a missing stock or a window without data.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/chart2_print.h"
#include "chart/kinds.h"
#include "chart/kinds/second_daily.h"
#include "chart/second_stock_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "indicators/averages.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/recording_canvas.h"

namespace second_daily_test {

namespace {

using chart::Chart2;
using platform::Color;
using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using testing_support::anytext;
using testing_support::bodies;
using testing_support::cy;
using testing_support::day;
using testing_support::DrawCall;
using testing_support::kNoDataOhlc;
using testing_support::Ohlc;
using testing_support::RecordingCanvas;
using Second = testing_support::SecondStockApp;
using Op = DrawCall::Op;
using namespace testing_support::colours;

} // namespace

// A window whose highs top out at 105.5 and whose lows bottom at 98.2: the scale is stored for pane 3, the dotted
// grid stands at 100, 102 and 104 (step 2, stopping below the top) with its labels, and the bound labels name
// the range. The candles are the second stock's, one per slot.
TEST(SecondDailyChart, GridFollowsTheSecondStocksRange)
{
    Second p(200, [](int i) {
        Ohlc o;
        if (i == 195)
            o.high = 105.5;
        if (i == 150)
            o.low = 98.2;
        return o;
    });
    p.draw();
    EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_seconddaily);
    EXPECT_EQ(p.t.app.view.second_scale_high, cy(105.5));
    EXPECT_EQ(p.t.app.view.second_scale_low, cy(98.2));
    std::vector<double> levels;
    for (const DrawCall& c : p.lines(DrawStyle::Dot, kGrid))
        if (c.y1 == c.y2)
            levels.push_back(c.y1);
    const auto y = [](double price) { return static_cast<float>((price - 98.2) * 240 / 7.3); };
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_NEAR(levels[0], y(100), 1e-3);
    EXPECT_NEAR(levels[1], y(102), 1e-3);
    EXPECT_NEAR(levels[2], y(104), 1e-3);
    for (const char* label : { "     100", "     102", "     104", "   105.5", "    98.2" })
        EXPECT_TRUE(anytext(p.canvas(), label)) << label;
    EXPECT_EQ(bodies(p.canvas()), 60u);
    EXPECT_TRUE(p.surface.picture_visible[2]);
}

// The window title names both stocks, Label6 the second stock's market in its colour, Label8 its name and code
// without blanks, centred, in the colour of its kind code; the other caption lines are emptied.
TEST(SecondDailyChart, CaptionsByMarketAndKindAsATable)
{
    struct Case {
        int market;
        int kind;
        const char* market_text;
        Color market_color;
        Color name_color;
    };
    for (const Case& k : { Case { 1, 1, "ＮＹ市場", kNy, kKind1 }, Case { 2, 2, "ＮＡ市場", kNa, kKind2 },
             Case { 3, 3, "他市場", kOther, kKind3 }, Case { 0, 4, "他市場", kOther, kKind4 },
             Case { 1, 7, "ＮＹ市場", kNy, kChar } }) {
        SCOPED_TRACE(std::to_string(k.market) + "/" + std::to_string(k.kind));
        Second p;
        p.db().second_slot.market = k.market;
        p.db().stock_table[3].kind = k.kind;
        for (int n : { 9, 11, 12 })
            p.surface.labels[n] = "before";
        p.draw();
        EXPECT_EQ(p.surface.caption, "チャート銘柄：IBM CORP(IBM)－DOW(^DJI)");
        EXPECT_EQ(p.surface.labels[6], k.market_text);
        EXPECT_EQ(p.surface.label_colors[6], k.market_color);
        EXPECT_EQ(p.surface.labels[7], "【日足チャート２】");
        EXPECT_EQ(p.surface.labels[8], "DOW（^DJI）");
        EXPECT_EQ(p.surface.label_colors[8], k.name_color);
        EXPECT_EQ(p.surface.label_alignments[8], 2);
        for (int n : { 9, 11, 12 })
            EXPECT_EQ(p.surface.labels[n], "") << "Label" << n;
    }
}

// Days 141 … 200 span May to July 2024: a dotted separator at every month change, labelled with the new month.
// The registration date (a day without data) gets a dash-dot line at its bar's centre, and a split of the second
// stock (second_split; the chart stock has none) two full-height marks in the up colour.
TEST(SecondDailyChart, MonthlySeparatorsRegistrationLineAndSplitMarks)
{
    Second p(200, [](int i) { return i == 170 ? kNoDataOhlc : Ohlc {}; });
    p.t.app.chart_window.second_mark_date = day(170);
    store::SplitRec rec;
    rec.code = "^DJI";
    rec.count = 1;
    rec.splits.push_back({ cy(2), day(180) });
    p.db().split_table = { store::SplitRec {}, rec };
    p.db().split_count = 1;
    p.db().second_split = 1;
    p.db().cur_split = store::kNoValue;
    p.t.app.settings.chartaction.bunkatsu_auto_check = 1;
    p.t.app.settings.chartaction.bunkatsu_line_chart = 1;
    p.surface.recorded(2).state().font_size = 1; // labels of 42 units, clear of each other a month apart
    p.draw();

    std::vector<double> separators;
    for (const DrawCall& c : p.lines(DrawStyle::Dot, kGrid))
        if (c.x1 == c.x2)
            separators.push_back(c.x1);
    // June 1 is day 153 (slot 13), July 1 day 183 (slot 43): the separators stand after slots 12 and 42.
    EXPECT_EQ(separators, (std::vector<double> { 144, 504 }));
    std::vector<std::string> months;
    for (const DrawCall& c : p.canvas().calls_of(Op::Text))
        if (c.y1 == 0)
            months.push_back(c.text);
    EXPECT_EQ(months, (std::vector<std::string> { "2406", "2407" }));

    const std::vector<DrawCall> mark = p.lines(DrawStyle::DashDot, kMark);
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_DOUBLE_EQ(mark[0].x1, 29 * 12 + 6);
    EXPECT_DOUBLE_EQ(mark[0].y1, 240);
    EXPECT_DOUBLE_EQ(mark[0].y2, 0);

    std::vector<double> splits;
    for (const DrawCall& c : p.lines(DrawStyle::Solid, kUp))
        if (c.x1 == c.x2 && c.y1 == 240 && c.y2 == 0)
            splits.push_back(c.x1);
    EXPECT_EQ(splits, (std::vector<double> { 39 * 12, 40 * 12 }));
    EXPECT_EQ(bodies(p.canvas()), 59u);
}

// With ShowTrendline the second stock's own lines are drawn in the exclusive-or mode at the candles' heights; the
// chart stock's lines are not.
TEST(SecondDailyChart, TrendLinesAreTheSecondStocks)
{
    Second p;
    p.t.app.registry_values.ShowTrendline = true;
    p.db().second_trend_lines = { store::TrendLine {}, store::TrendLine { day(150), cy(100.5), day(190), cy(101.5) } };
    p.db().second_trend_line_count = 1;
    p.db().trend_lines = { store::TrendLine {}, store::TrendLine { day(145), cy(99.5), day(195), cy(100) } };
    p.db().trend_line_count = 1;
    p.draw();
    const std::vector<DrawCall> trend = p.lines(DrawStyle::Solid, kTrend);
    ASSERT_EQ(trend.size(), 1u);
    EXPECT_EQ(trend[0].mode, DrawMode::Xor);
    // Slots 10 and 50; the scale runs from 99 to 102, 80 twips a point.
    EXPECT_DOUBLE_EQ(trend[0].x1, 9 * 12 + 6);
    EXPECT_DOUBLE_EQ(trend[0].x2, 49 * 12 + 6);
    EXPECT_NEAR(trend[0].y1, 120, 1e-3);
    EXPECT_NEAR(trend[0].y2, 200, 1e-3);
}

// A segment of an average is drawn only where both of its ends have a value: around days without data the
// segments are exactly the neighbouring pairs with values, and none runs down to the no-value mark.
TEST(SecondDailyChart, AverageSegmentNeedsAValueAtBothEnds)
{
    Second p(200, [](int i) {
        return (i >= 160 && i <= 163) || i == 180 ? kNoDataOhlc : Ohlc { 100, 102, 99, 90.0 + i % 7 };
    });
    auto& d = p.t.app.settings.chartdisplay;
    d.dayidou1_check = 1;
    d.dayidou1_number = 5;
    p.draw();
    int pairs = 0;
    Currency previous = store::kNoValueCurrency;
    for (int i = 141; i <= 200; ++i) {
        const Currency v = indicators::ma(p.db(), indicators::Series::second, 5, i - 200, store::kNoValue);
        if (i > 141 && v != store::kNoValueCurrency && previous != store::kNoValueCurrency)
            ++pairs;
        previous = v;
    }
    const std::vector<DrawCall> segments = p.lines(DrawStyle::Solid, kMa1);
    EXPECT_GT(pairs, 0);
    EXPECT_LT(pairs, 59);
    EXPECT_EQ(static_cast<int>(segments.size()), pairs);
    for (const DrawCall& c : segments) {
        EXPECT_GE(c.y1, 0);
        EXPECT_GE(c.y2, 0);
        EXPECT_LE(c.y1, 240);
        EXPECT_LE(c.y2, 240);
    }
    EXPECT_EQ(p.t.app.chart_window.second_ma1_value,
        indicators::ma(p.db(), indicators::Series::second, 5, 0, store::kNoValue));
}

// The stored scale: the data range; a flat window widened by a tenth each way; a flat range too small to widen
// and fixed bounds of 0 and 0 take the flat-range rule (a ceiling 100 above the floor).
TEST(SecondDailyChart, ScaleRulesAsATable)
{
    struct Case {
        const char* name;
        Ohlc bar;
        bool fixed;
        double high;
        double low;
    };
    for (const Case& k :
        { Case { "data", Ohlc {}, false, 102, 99 }, Case { "flat 50", { 50, 50, 50, 50 }, false, 55, 45 },
            Case { "flat 0.0004", { 0.0004, 0.0004, 0.0004, 0.0004 }, false, 100.0004, 0.0004 },
            Case { "fixed 0 and 0", Ohlc {}, true, 100, 0 } }) {
        SCOPED_TRACE(k.name);
        Second p(200, [&](int) { return k.bar; });
        auto& reg = p.t.app.registry_values;
        reg.FixKabukaScale = k.fixed;
        reg.FixKabukaChart2 = 1;
        reg.FixKabukaTakane = reg.FixKabukaYasune = Currency(0);
        p.draw();
        EXPECT_EQ(p.t.app.view.second_scale_high, cy(k.high));
        EXPECT_EQ(p.t.app.view.second_scale_low, cy(k.low));
    }
}

// A stock of 40 days shows its 40 days, one candle per slot of 18 twips, and the setting keeps its 60.
TEST(SecondDailyChart, FewerThanSixtyDaysShowThemAll)
{
    Second p(40);
    p.draw();
    EXPECT_EQ(bodies(p.canvas()), 40u);
    EXPECT_DOUBLE_EQ(p.canvas().calls_of(Op::Box).front().x2, 18);
    EXPECT_EQ(p.t.app.settings.chartaction.veawday, 60);
}

// Without a second stock (not found, never chosen, its bars not loaded) and over a window without any day with
// data, the pane is an empty frame: the axes alone, no grid, no candle and no "99999999" label; the legend
// values are −999. Without a stock the captions are emptied and the title names the chart stock alone.
TEST(SecondDailyChart, EmptyFramesAsATable)
{
    struct Case {
        const char* name;
        std::function<void(store::Database&)> set;
        bool stock;
    };
    const std::vector<Case> cases {
        { "second stock not found", [](store::Database& db) { db.second_slot.index = store::kNoValue; }, false },
        { "never chosen", [](store::Database& db) { db.second_slot.index = 0; }, false },
        { "bars not loaded", [](store::Database& db) { db.second.daily_bars.clear(); }, false },
        { "no day with data",
            [](store::Database& db) {
                for (std::size_t i = 100; i < db.second.daily_bars.size(); ++i)
                    db.second.daily_bars[i] = store::Bar { db.second.daily_bars[i].date, {}, {}, {}, {}, Currency(-1) };
            },
            true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Second p;
        p.t.app.settings.chartdisplay.dayidou1_check = 1;
        p.t.app.chart_window.second_ma1_value = cy(7);
        p.surface.labels[8] = "before";
        k.set(p.db());
        p.draw();
        EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_seconddaily);
        EXPECT_TRUE(p.lines(DrawStyle::Dot, kGrid).empty());
        EXPECT_EQ(bodies(p.canvas()), 0u);
        EXPECT_FALSE(anytext(p.canvas(), "99999999"));
        EXPECT_TRUE(p.canvas().calls_of(Op::Text).empty());
        const std::vector<DrawCall> axes = p.lines(DrawStyle::Solid, kGrid);
        ASSERT_EQ(axes.size(), 2u);
        EXPECT_DOUBLE_EQ(axes[0].x2, 720);
        EXPECT_DOUBLE_EQ(axes[1].y1, 240);
        EXPECT_EQ(p.t.app.chart_window.second_ma1_value, store::kNoValueCurrency);
        EXPECT_EQ(p.surface.labels[7], "【日足チャート２】");
        if (!k.stock) {
            EXPECT_EQ(p.surface.caption, "チャート銘柄：IBM CORP(IBM)");
            EXPECT_EQ(p.surface.labels[6], "");
            EXPECT_EQ(p.surface.labels[8], "");
        }
        EXPECT_TRUE(p.surface.picture_visible[2]);
    }
}

namespace {

// A sheet wider than 32767 twips (40000 × 12240) with the printer font at 10 points: L = 210, a gap of 612 and a
// pane 5508 high; 60 days a page put a slot 666.6667 wide.
constexpr double kSheetWidth = 40000, kSheetHeight = 12240, kPane = 5508;

struct Printed : Second {
    RecordingCanvas printer { kSheetWidth, kSheetHeight };
    chart::PrintJob job { printer, chart::PrintPage {}, true };

    explicit Printed(const std::function<Ohlc(int)>& rows = [](int) { return Ohlc {}; })
        : Second(200, rows)
    {
        printer.state().font_size = 10;
        job.page = chart::printpage(printer, cy(0.5), cy(0.05));
        t.app.view.chart_kind = chart::kind_seconddaily;
    }
    bool print() { return chart::printchart2(context(), job, chart::chart2printers()); }
    std::vector<DrawCall> printed(DrawStyle style, Color color) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : printer.calls_of(Op::Line))
            if (c.style == style && c.color == color)
                out.push_back(c);
        return out;
    }
};

} // namespace

// Chart 2 printed at second_pos (150) while chart 1 shows day 200: the page holds days 91 … 150 of the second
// stock, and its trend line is clipped and placed in those days with the printed range (99 … 102) and height,
// however the screen last scaled pane 3. The far end lies beyond x = 32767.
TEST(PrintedSecondDailyChart, TrendLinesFollowThePrintedDays)
{
    Printed p;
    p.t.app.view.second_pos = 150;
    p.t.app.registry_values.ShowTrendline = true;
    p.t.app.view.second_scale_high = cy(1000);
    p.t.app.view.second_scale_low = cy(900);
    p.db().second_trend_lines = { store::TrendLine {}, store::TrendLine { day(100), cy(100.5), day(140), cy(101.5) } };
    p.db().second_trend_line_count = 1;
    ASSERT_TRUE(p.print());

    const std::vector<DrawCall> trend = p.printed(DrawStyle::Solid, kMove);
    ASSERT_EQ(trend.size(), 1u);
    const double slot = Currency::from_double(kSheetWidth / 60).to_double();
    EXPECT_NEAR(trend[0].x1, 9 * slot + slot / 2, 0.01);
    EXPECT_NEAR(trend[0].x2, 49 * slot + slot / 2, 0.01);
    EXPECT_GT(trend[0].x2, 32767);
    EXPECT_NEAR(trend[0].y1, 1.5 * kPane / 3, 0.01);
    EXPECT_NEAR(trend[0].y2, 2.5 * kPane / 3, 0.01);
    EXPECT_EQ(p.t.app.view.second_scale_high, cy(1000));
    EXPECT_EQ(p.t.app.view.second_scale_low, cy(900));

    EXPECT_EQ(p.printer.calls_of(Op::Box).size(), 60u);
    EXPECT_TRUE(anytext(p.printer, platform::formatdateshort(day(91)) + "-" + platform::formatdateshort(day(150))));
    EXPECT_TRUE(anytext(p.printer, "【日足チャート２】"));
    bool market = false, name = false;
    for (const DrawCall& c : p.printer.calls_of(Op::Text)) {
        market = market || (c.text == "ＮＹ市場" && c.color == kNy);
        name = name || (c.text == "DOW（^DJI）" && c.color == kKind1);
    }
    EXPECT_TRUE(market);
    EXPECT_TRUE(name);
}

// Under the fixed scale (100 … 102) a candle that crosses a bound is left out whole and the bound labels name the
// fixed bounds; the registration-date line is printed dash-dot whether its day has data or not.
TEST(PrintedSecondDailyChart, FixedScaleLeavesOutCandlesCrossingItsBounds)
{
    Printed p([](int i) {
        if (i == 180)
            return kNoDataOhlc;
        if (i == 190)
            return Ohlc { 101, 103, 100.5, 101.5 };
        return Ohlc { 101, 101.8, 100.2, 101.5 };
    });
    auto& reg = p.t.app.registry_values;
    reg.FixKabukaScale = true;
    reg.FixKabukaChart2 = 1;
    reg.FixKabukaTakane = Currency(102);
    reg.FixKabukaYasune = Currency(100);
    p.t.app.chart_window.second_mark_date = day(180);
    ASSERT_TRUE(p.print());
    EXPECT_EQ(p.printer.calls_of(Op::Box).size(), 58u);
    const std::vector<DrawCall> mark = p.printed(DrawStyle::DashDot, kMark);
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_DOUBLE_EQ(mark[0].y1, kPane);
    EXPECT_TRUE(anytext(p.printer, "     102"));
    EXPECT_TRUE(anytext(p.printer, "     100"));
}

// Without a second stock, or over printed days without data, the page gets an empty frame: the axes alone,
// without grid, candles or "99999999" labels, under the title (and, for a stock without data, its market and
// name); nothing throws.
TEST(PrintedSecondDailyChart, EmptyFramesAsATable)
{
    struct Case {
        const char* name;
        std::function<void(store::Database&)> set;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases {
        { "second stock not found", [](store::Database& db) { db.second_slot.index = store::kNoValue; },
            { "【日足チャート２】" } },
        { "bars not loaded", [](store::Database& db) { db.second.daily_bars.clear(); }, { "【日足チャート２】" } },
        { "no day with data",
            [](store::Database& db) {
                for (std::size_t i = 1; i < db.second.daily_bars.size(); ++i)
                    db.second.daily_bars[i].volume = Currency(-1);
            },
            { "【日足チャート２】", "ＮＹ市場", "DOW（^DJI）" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Printed p;
        k.set(p.db());
        ASSERT_NO_THROW(p.print());
        EXPECT_TRUE(p.printed(DrawStyle::Dot, kGrid).empty());
        EXPECT_EQ(p.printer.calls_of(Op::Box).size() + p.printer.calls_of(Op::FilledBox).size(), 0u);
        EXPECT_EQ(p.printer.texts(), k.texts);
        EXPECT_EQ(p.printed(DrawStyle::Solid, kGrid).size(), 2u);
    }
}

// The printed scale follows the screen's rules: a stock of 40 days prints its 40 days; fixed bounds of 0 and 0 and
// a flat range too small to widen take the flat-range rule (a ceiling 100 above the floor); a flat 50 is widened
// by a tenth each way. The bound labels name the printed range.
TEST(PrintedSecondDailyChart, ScaleRulesAsATable)
{
    struct Case {
        const char* name;
        int days;
        Ohlc bar;
        bool fixed;
        const char* top;
        const char* bottom;
        std::size_t candles;
    };
    for (const Case& k : { Case { "40 days", 40, Ohlc {}, false, "     102", "      99", 40 },
             Case { "fixed 0 and 0", 200, Ohlc {}, true, "     100", "       0", 0 },
             Case { "flat 0.0004", 200, { 0.0004, 0.0004, 0.0004, 0.0004 }, false, "100.0004", "  0.0004", 60 },
             Case { "flat 50", 200, { 50, 50, 50, 50 }, false, "      55", "      45", 60 } }) {
        SCOPED_TRACE(k.name);
        Printed p([&](int) { return k.bar; });
        if (k.days != 200) {
            p.db().chart.daily_bars.resize(static_cast<std::size_t>(k.days) + 1);
            p.db().chart.daily_count = k.days;
            testing_support::put_bars(p.db().second.daily_bars, p.db().second.daily_count,
                testing_support::series(k.days, [](int) { return Ohlc {}; }));
            p.db().daily_pos = k.days;
        }
        auto& reg = p.t.app.registry_values;
        reg.FixKabukaScale = k.fixed;
        reg.FixKabukaChart2 = 1;
        reg.FixKabukaTakane = reg.FixKabukaYasune = Currency(0);
        ASSERT_TRUE(p.print());
        EXPECT_TRUE(anytext(p.printer, k.top));
        EXPECT_TRUE(anytext(p.printer, k.bottom));
        EXPECT_EQ(bodies(p.printer), k.candles);
    }
}

} // namespace second_daily_test
