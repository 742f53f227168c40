// Chart 2's printed weekly and monthly candle charts on a recording canvas with a printer's page: the page
// layout, the price and sub-pane grids, the colour rule, the period lines, the fixed scale and the segments, the
// margin sub-pane, the trend lines on the print's own scale, and the prints that must go through on short, empty
// or flat windows without touching what the screen reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/candle_series.h"
#include "chart/chart2_print.h"
#include "chart/kinds.h"
#include "chart/kinds/candle_chart.h"
#include "chart/kinds/print_candle_chart.h"
#include "chart/label_boxes.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/recording_canvas.h"

namespace print_candle_chart_test {

namespace {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;
using Op = DrawCall::Op;

using testing_support::cy;

// Colours no default shares, so each element's calls can be told apart.
constexpr Color kUp = 0x000006, kDown = 0x000007, kGrid = 0x000008, kText = 0x000009, kMa1 = 0x00000a, kSell = 0x00000b,
                kBuy = 0x00000c, kSubText = 0x00000d, kSubLine = 0x00000e, kTrend = 0x00000f, kVolume = 0x000010,
                kEnvelope = 0x000011;
constexpr Color kWhite = platform::rgb(255, 255, 255);

// A sheet 12000 wide and 16000 high with the printer font at 10 points (u = 210). Chart1Hiritu 0.5 and
// chart_gap_ratio 0.05 give a gap of 800 and a chart area of 7200 below chart 1's 7200: prices in 5040 above a
// sub-pane of 2160. 60 slots a page are 200 wide.
constexpr double kW = 12000, kH = 16000, kU = 210, kGap = 800, kArea = 7200, kPrices = 5040, kSub = 2160;
constexpr double kSlot = 200;
constexpr double kPitchRounding = 0.01;

using testing_support::candles;
using testing_support::monthdate;
using testing_support::weekdate;

struct Page {
    testing_support::TestApp t;
    RecordingCanvas printer;
    chart::PrintJob job { printer, chart::PrintPage {}, true };

    explicit Page(double width = kW)
        : printer(width, kH)
    {
        t.app.folders.Vemoinidir = config::asfolder(t.dir.path());
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.prompter.clear();
        t.master({ { "IBM", "IBM CORP" } });
        store::Database& db = t.app.db;
        db.cur_slot.index = 1;
        db.cur_slot.code = "IBM";
        db.cur_slot.name = "IBM CORP";
        action().veawday = 60;
        action().chartgappercent = 0;
        action().dekidaka_zero_base_check = 0;
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartup_color = kUp;
        colors.chartdown_color = kDown;
        colors.chartline_color = kGrid;
        colors.chartchar_color = kText;
        colors.chartsubchar_color = kSubText;
        colors.chartsubline_color = kSubLine;
        colors.charttrendline_color = kTrend;
        colors.chartsinyouurizan_color = kSell;
        colors.chartsinyoukaizan_color = kBuy;
        auto& d = display();
        d.dekidakachart_color = kVolume;
        d.weekidou1_color = d.monthidou1_color = kMa1;
        d.weekkairi_color = d.monthkairi_color = kEnvelope;
        d.weekidou1_check = d.weekidou2_check = d.weekidou3_check = d.weekkairi_check = 0;
        d.monthidou1_check = d.monthidou2_check = d.monthidou3_check = d.monthkairi_check = 0;
        t.app.registry_values.Chart2SubchartDefault = 1;
        t.app.registry_values.FixKabukaScale = false;
        testing_support::putcalendardays(db);
        printer.state().font_size = 10;
        job.page = chart::printpage(printer, cy(0.5), cy(0.05));
    }
    store::Database& db() { return t.app.db; }
    config::Settings::ChartDisplay& display() { return t.app.settings.chartdisplay; }
    config::Settings::ChartAction& action() { return t.app.settings.chartaction; }
    config::RegistryValues& registry() { return t.app.registry_values; }

    void weekly(const std::vector<store::Bar>& bars) { testing_support::putweekly(db(), bars); }
    void monthly(const std::vector<store::Bar>& bars) { testing_support::putmonthly(db(), bars); }
    // Both series from the same bars, so that a table can print either.
    void series(int kind, const std::vector<store::Bar>& bars)
    {
        if (kind == chart::kind_weekly)
            weekly(bars);
        else
            monthly(bars);
    }
    std::vector<store::MarginBar>& margin(int kind)
    {
        return kind == chart::kind_weekly ? db().chart.weekly_margin : db().chart.monthly_margin;
    }

    // Prints chart 2 of `kind` through the print command's dispatch; false when it printed nothing.
    bool print(int kind)
    {
        t.app.view.chart_kind = kind;
        return chart::printchart2(t.app.chartcontext(), job, chart::chart2printers());
    }

    std::vector<DrawCall> lines(DrawStyle style, Color color) const { return printer.lines_of(style, color); }
    // The heights of the dotted lines across the page in `color`: the grid.
    std::vector<double> grid(Color color) const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(DrawStyle::Dot, color))
            if (c.y1 == c.y2 && c.x1 == 0 && c.x2 == kW)
                out.push_back(c.y1);
        return out;
    }
    // The x of the dotted vertical lines: the period lines.
    std::vector<double> separators() const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(DrawStyle::Dot, kGrid))
            if (c.x1 == c.x2)
                out.push_back(c.x1);
        return out;
    }
    std::vector<DrawCall> bodies() const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : printer.calls())
            if ((c.op == Op::Box || c.op == Op::FilledBox) && c.color != kVolume)
                out.push_back(c);
        return out;
    }
    std::vector<DrawCall> texts(Color color) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : printer.calls_of(Op::Text))
            if (c.color == color)
                out.push_back(c);
        return out;
    }
    std::string text(double x, double y) const
    {
        for (const DrawCall& c : printer.calls_of(Op::Text))
            if (c.x1 == x && c.y1 == y)
                return c.text;
        return "(none)";
    }
    bool printed(const std::string& needle) const
    {
        for (const std::string& s : printer.texts())
            if (s.find(needle) != std::string::npos)
                return true;
        return false;
    }
    // The first call that is not a finite position inside the page's coordinate system, or "". The pitch is kept
    // to four decimals, so the last slot may end a little beyond the sheet's width.
    std::string outside() const
    {
        for (const DrawCall& c : printer.calls()) {
            const bool inside = std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) && std::isfinite(c.y2)
                && c.x1 >= -4 * kU && c.x2 <= printer.page_width_twips() + kPitchRounding && c.y1 >= -kGap - kU
                && c.y1 <= kArea + 3 * kGap && c.y2 >= -kGap - kU && c.y2 <= kArea + 3 * kGap;
            if (!inside)
                return std::to_string(static_cast<int>(c.op)) + " " + std::to_string(c.x1) + "," + std::to_string(c.y1)
                    + " " + std::to_string(c.x2) + "," + std::to_string(c.y2) + " " + c.text;
        }
        return "";
    }
};

// The page y of a value on a pane from `low` to `high`, `height` high on `base`, as the printer takes it.
double paney(double v, double low, double high, double height, double base)
{
    return static_cast<float>(v * height / (high - low) - low * height / (high - low) + base);
}

std::string label(const char* v) { return std::string(8 - std::string(v).size(), ' ') + v; }

} // namespace

// The page of 16000 at Chart1Hiritu 0.5: the coordinate system from (−4u, 3 × 800 + 7200 + 7200) to
// (12000, −(800 + u)); the title u to the right on the gap above the prices, 4 points larger; the price scale's
// ends at the top of the prices (7200) and half a unit above the sub-pane (2160); the volume ceiling half a unit
// under the sub-pane's top and the caption half a unit above the base; the date range 13 units left of the right
// edge on the title's line; the bottom and left frame lines. Both charts share it.
TEST(PrintedCandleChart, PageLayoutAtHalfTheSheet)
{
    struct Case {
        int kind;
        double (*date)(int);
        const char* title;
    };
    for (const Case& k : { Case { chart::kind_weekly, weekdate, "【週足チャート】" },
             Case { chart::kind_monthly, monthdate, "【月足チャート】" } }) {
        SCOPED_TRACE(k.title);
        Page p;
        p.series(k.kind, candles(60, k.date));
        ASSERT_TRUE(p.print(k.kind));

        const platform::CanvasState& s = p.printer.state();
        EXPECT_DOUBLE_EQ(s.scale_left, -4 * kU);
        EXPECT_DOUBLE_EQ(s.scale_top, 3 * kGap + kArea + kArea);
        EXPECT_DOUBLE_EQ(s.scale_left + s.scale_width, kW);
        EXPECT_DOUBLE_EQ(s.scale_top + s.scale_height, -(kGap + kU));
        EXPECT_EQ(s.font_size, 10);

        const std::vector<DrawCall> all = p.printer.calls_of(Op::Text);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front().text, k.title);
        EXPECT_DOUBLE_EQ(all.front().x1, kU);
        EXPECT_DOUBLE_EQ(all.front().y1, kArea + kGap);
        EXPECT_EQ(all.front().font_size, 14);

        // Prices 97 … 111, volumes 1001 … 1060.
        EXPECT_EQ(p.text(-4 * kU, kArea), label("111"));
        EXPECT_EQ(p.text(-4 * kU, kSub + kU / 2), label("97"));
        EXPECT_EQ(p.text(-4 * kU, kSub - kU / 2), label("1060"));
        EXPECT_EQ(p.text(-4 * kU, kU / 2), " 出来高");
        EXPECT_EQ(p.text(kW - 13 * kU, kArea + kGap),
            platform::formatdateshort(k.date(1)) + "-" + platform::formatdateshort(k.date(60)));

        const std::vector<DrawCall> frame = p.lines(DrawStyle::Solid, kGrid);
        ASSERT_EQ(frame.size(), 2U);
        EXPECT_EQ(std::vector<double>({ frame[0].x1, frame[0].y1, frame[0].x2, frame[0].y2 }),
            std::vector<double>({ 0, 0, kW, 0 }));
        EXPECT_EQ(std::vector<double>({ frame[1].x1, frame[1].y1, frame[1].x2, frame[1].y2 }),
            std::vector<double>({ 0, kArea, 0, 0 }));

        // One candle a slot on the price pane: the close of bar 1 (101) on its scale.
        const std::vector<DrawCall> bodies = p.bodies();
        ASSERT_EQ(bodies.size(), 60U);
        EXPECT_DOUBLE_EQ(bodies.front().x1, 0);
        EXPECT_DOUBLE_EQ(bodies.back().x2, kW);
        EXPECT_DOUBLE_EQ(bodies.front().y2, paney(101, 97, 111, kPrices, kSub));
        EXPECT_EQ(p.outside(), "");
    }
}

// The price grid of 80 … 120 lies at 90, 100 and 110 with its labels centred on the lines. The volume grid of 0 …
// 800 (zero-based) lies at 200, 400 and 600, its labels raised by half a paper unit (not by the screen's unit). On a
// volume range of 150 … 1000 the line at 200 is too close to the base for its label: the weekly chart leaves that line
// out with its label, the monthly chart rules it all the same.
TEST(PrintedCandleChart, PriceAndSubPaneGrids)
{
    struct Case {
        std::string name;
        int kind;
        bool zero_base;
        double low_volume, high_volume;
        std::vector<double> lines; // volumes
        std::vector<double> labels;
    };
    const std::vector<Case> cases {
        { "weekly zero-based", chart::kind_weekly, true, 100, 800, { 200, 400, 600 }, { 200, 400, 600 } },
        { "weekly 150 to 1000", chart::kind_weekly, false, 150, 1000, { 400, 600, 800 }, { 400, 600, 800 } },
        { "monthly 150 to 1000", chart::kind_monthly, false, 150, 1000, { 200, 400, 600, 800 }, { 400, 600, 800 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Page p;
        std::vector<store::Bar> bars = candles(60, k.kind == chart::kind_weekly ? weekdate : monthdate);
        for (std::size_t i = 1; i < bars.size(); ++i)
            bars[i].volume = Currency(500);
        bars[1].low = Currency(80);
        bars[1].volume = cy(k.low_volume);
        bars[2].high = Currency(120);
        bars[2].volume = cy(k.high_volume);
        p.series(k.kind, bars);
        p.action().dekidaka_zero_base_check = k.zero_base ? 1 : 0;
        p.t.app.view.pane_unit = 8; // the screen's unit, which the paper does not use
        ASSERT_TRUE(p.print(k.kind));

        std::vector<double> price_lines;
        for (double v : { 90, 100, 110 })
            price_lines.push_back(paney(v, 80, 120, kPrices, kSub));
        EXPECT_EQ(p.grid(kGrid), price_lines);
        for (double v : { 90, 100, 110 })
            EXPECT_EQ(p.text(-4 * kU, paney(v, 80, 120, kPrices, kSub) + kU / 2), label(std::to_string(int(v)).c_str()))
                << v;

        const double low = k.zero_base ? 0 : k.low_volume;
        std::vector<double> sub_lines;
        for (double v : k.lines)
            sub_lines.push_back(paney(v, low, k.high_volume, kSub, 0));
        EXPECT_EQ(p.grid(kSubLine), sub_lines);
        std::vector<std::string> labels, expected;
        for (const DrawCall& c : p.texts(kSubText))
            if (c.y1 > kU && c.y1 < kSub - kU)
                labels.push_back(c.text);
        for (double v : k.labels) {
            expected.push_back(label(std::to_string(int(v)).c_str()));
            EXPECT_EQ(p.text(-4 * kU, paney(v, low, k.high_volume, kSub, 0) + kU / 2), expected.back()) << v;
        }
        EXPECT_EQ(labels, expected);
    }
}

// Without colours every line, box and text prints black (here with averages, an envelope, the margin sub-pane, a
// split and a trend line); with colours, a colour set to white prints black and the others as they are, the
// split's two lines in the up colour of a ratio above 1.
TEST(PrintedCandleChart, ColourRuleOnPaper)
{
    struct Case {
        std::string name;
        bool print_color;
        Color text; // chartchar_color
        bool all_black;
    };
    const std::vector<Case> cases {
        { "monochrome", false, kText, true },
        { "colour with white texts", true, kWhite, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Page p;
        p.weekly(candles(100, weekdate));
        for (std::size_t i = 1; i < p.db().chart.weekly_margin.size(); ++i)
            p.db().chart.weekly_margin[i] = { weekdate(static_cast<int>(i)), Currency(500 + static_cast<int>(i)),
                Currency(800 - static_cast<int>(i)) };
        p.registry().Chart2SubchartDefault = 2;
        p.registry().ShowTrendline = true;
        p.db().trend_lines.assign(2, store::TrendLine {});
        p.db().trend_lines[1] = { weekdate(52), Currency(102), weekdate(77), Currency(107) };
        p.db().trend_line_count = 1;
        auto& d = p.display();
        d.weekidou1_check = d.weekkairi_check = 1;
        d.weekidou1_number = 5;
        d.weekkairi_ritu = 3;
        store::SplitRec rec;
        rec.code = "IBM";
        rec.count = 1;
        rec.splits.push_back({ cy(2), weekdate(50) + 2 });
        p.db().split_table = { store::SplitRec {}, rec };
        p.db().split_count = 1;
        p.db().cur_split = 1;
        p.action().bunkatsu_auto_check = p.action().bunkatsu_line_chart = 1;
        p.action().chartgappercent = 10;
        p.t.app.settings.chartcommoncolor.chartchar_color = k.text;
        p.job.print_color = k.print_color;
        ASSERT_TRUE(p.print(chart::kind_weekly));

        std::vector<Color> colours;
        for (const DrawCall& c : p.printer.calls())
            colours.push_back(c.color);
        ASSERT_GT(colours.size(), 400U);
        const bool black = std::all_of(colours.begin(), colours.end(), [](Color c) { return c == 0; });
        EXPECT_EQ(black, k.all_black);
        if (!k.all_black) {
            for (const DrawCall& c : p.printer.calls_of(Op::Text)) {
                if (c.text == "【週足チャート】" || c.text.find('/') != std::string::npos) {
                    EXPECT_EQ(c.color, 0) << c.text;
                }
            }
            for (Color c : { kUp, kMa1, kEnvelope, kSell, kBuy, kTrend, kSubText, kGrid })
                EXPECT_NE(std::count(colours.begin(), colours.end(), c), 0) << c;
            // The split in bar 50 (slot 10) marks the whole area at the body's left edge and a slot further on,
            // both moved right by the gap (a tenth of the slot).
            std::vector<double> marks;
            for (const DrawCall& c : p.lines(DrawStyle::Solid, kUp))
                if (c.x1 == c.x2 && c.y1 == kArea && c.y2 == 0)
                    marks.push_back(c.x1);
            EXPECT_EQ(marks, (std::vector<double> { 9 * kSlot + kSlot / 10, 10 * kSlot + kSlot / 10 }));
        }
    }
}

// The screen last drew another window (its stored scale 400 … 500, margin_pane_shown from a margin drawing, its
// legend values): the print's trend line still starts and ends on the closes of the printed candles, also on a
// sheet wider than 32767 twips, and the print leaves the screen's scale, margin_pane_shown, legend values,
// veawday and position as they were. 100 bars at veawday 300 print the newest 60. A sheet that reports no width
// gives the line's ends no x: the line is left out rather than drawn to −999.
TEST(PrintedCandleChart, PrintedTrendLinesSitOnThePrintedCandlesAndTheScreenIsLeftAlone)
{
    struct Case {
        int kind;
        double (*date)(int);
        int subchart;
        int margin_pane_shown;
        double width;
        std::size_t trend_lines;
    };
    for (const Case& k :
        { Case { chart::kind_weekly, weekdate, 1, -1, kW, 1 }, Case { chart::kind_weekly, weekdate, 2, 0, kW, 1 },
            Case { chart::kind_monthly, monthdate, 2, -1, 40000, 1 },
            Case { chart::kind_weekly, weekdate, 1, 0, 0, 0 } }) {
        SCOPED_TRACE(
            std::to_string(k.kind) + " sub-chart " + std::to_string(k.subchart) + " width " + std::to_string(k.width));
        Page p(k.width);
        p.series(k.kind, candles(100, k.date));
        if (k.margin_pane_shown == 0)
            for (std::size_t i = 1; i < p.margin(k.kind).size(); ++i)
                p.margin(k.kind)[i] = { k.date(static_cast<int>(i)), Currency(300), Currency(200) };
        p.registry().Chart2SubchartDefault = k.subchart;
        p.registry().ShowTrendline = true;
        p.db().trend_lines.assign(2, store::TrendLine {});
        p.db().trend_lines[1] = { k.date(52), Currency(102), k.date(77), Currency(107) };
        p.db().trend_line_count = 1;
        p.display().weekidou1_check = p.display().monthidou1_check = 1;
        p.action().veawday = 300;
        chart::View& v = p.t.app.view;
        v.weekly_scale_high = v.monthly_scale_high = Currency(500);
        v.weekly_scale_low = v.monthly_scale_low = Currency(400);
        v.lower_price_height = 123;
        v.lower_price_top = 45;
        chart::WindowState& w = p.t.app.chart_window;
        w.margin_pane_shown = k.margin_pane_shown;
        w.weekly_ma1_value = w.monthly_ma1_value = cy(1.5);
        w.weekly_margin_sell_value = w.monthly_margin_buy_value = cy(2.5);
        const int position = k.kind == chart::kind_weekly ? p.db().weekly_pos : p.db().monthly_pos;
        ASSERT_TRUE(p.print(k.kind));

        // Bars 41 … 100: bar 52 in slot 12 and bar 77 in slot 37, each rising to its close.
        const std::vector<DrawCall> bodies = p.bodies();
        ASSERT_EQ(bodies.size(), 60U);
        const std::vector<DrawCall> trend = p.lines(DrawStyle::Solid, kTrend);
        ASSERT_EQ(trend.size(), k.trend_lines);
        if (k.trend_lines) {
            EXPECT_EQ(p.outside(), "");
            EXPECT_NEAR(trend[0].x1, (bodies[11].x1 + bodies[11].x2) / 2, 0.01);
            EXPECT_NEAR(trend[0].y1, bodies[11].y2, 0.01);
            EXPECT_NEAR(trend[0].x2, (bodies[36].x1 + bodies[36].x2) / 2, 0.01);
            EXPECT_NEAR(trend[0].y2, bodies[36].y2, 0.01);
            EXPECT_GT(trend[0].y1, bodies[11].y1);
            EXPECT_GT(trend[0].x2, 36 * k.width / 60);
        }

        EXPECT_EQ(v.weekly_scale_high, Currency(500));
        EXPECT_EQ(v.monthly_scale_low, Currency(400));
        EXPECT_EQ(v.lower_price_height, 123);
        EXPECT_EQ(v.lower_price_top, 45);
        EXPECT_EQ(w.margin_pane_shown, k.margin_pane_shown);
        EXPECT_EQ(w.weekly_ma1_value, cy(1.5));
        EXPECT_EQ(w.monthly_ma1_value, cy(1.5));
        EXPECT_EQ(w.weekly_margin_sell_value, cy(2.5));
        EXPECT_EQ(w.monthly_margin_buy_value, cy(2.5));
        EXPECT_EQ(p.action().veawday, 300);
        EXPECT_EQ(k.kind == chart::kind_weekly ? p.db().weekly_pos : p.db().monthly_pos, position);
    }
}

// Short, empty and flat windows print without failing and inside the page: 20 bars stand right-aligned in the
// last 20 of 30 slots; a position below the slots leaves the slots before bar 1 empty; a window without any bar
// with data prints the title and the two frame lines alone; a flat price of 0.0003 and a flat volume of 0.0003
// take the flat-range rule (a ceiling 100 above the floor). veawday keeps its value throughout.
TEST(PrintedCandleChart, ShortEmptyAndFlatWindowsPrintWithoutFailing)
{
    struct Case {
        std::string name;
        int count;
        bool no_data;
        double flat_price; // 0: the rising bars
        double flat_volume; // 0: the rising volumes
        int position; // 0: the newest bar
        std::size_t candles;
        double first_x; // the first candle's left edge
        const char* top_label; // the price ceiling's label; nullptr: none printed
        const char* sub_label; // the sub-pane ceiling's label; nullptr: none printed
    };
    const std::vector<Case> cases {
        { "20 bars", 20, false, 0, 0, 0, 20, 10 * kW / 30, "111", "1020" },
        { "position 10 of 100", 100, false, 0, 0, 10, 10, 50 * kSlot, "111", "1010" },
        { "no data", 60, true, 0, 0, 0, 0, 0, nullptr, nullptr },
        { "flat price", 60, false, 0.0003, 0, 0, 60, 0, "100.0003", "1060" },
        { "flat volume", 60, false, 0, 0.0003, 0, 60, 0, "111", "100.0003" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Page p;
        std::vector<int> empty;
        if (k.no_data)
            for (int i = 1; i <= k.count; ++i)
                empty.push_back(i);
        std::vector<store::Bar> bars = candles(k.count, weekdate, empty);
        for (std::size_t i = 1; i < bars.size(); ++i) {
            if (k.flat_price > 0)
                bars[i].open = bars[i].high = bars[i].low = bars[i].close = cy(k.flat_price);
            if (k.flat_volume > 0)
                bars[i].volume = cy(k.flat_volume);
        }
        p.weekly(bars);
        if (k.position)
            p.db().weekly_pos = k.position;
        // An average of the flat prices would round to 0 and widen the range: the lines stay off there.
        p.display().weekidou1_check = k.flat_price > 0 ? 0 : 1;
        p.display().weekidou1_number = 5;
        EXPECT_NO_THROW(p.print(chart::kind_weekly));

        EXPECT_EQ(p.action().veawday, 60);
        EXPECT_EQ(p.outside(), "");
        EXPECT_FALSE(p.printed("99999999"));
        const std::vector<DrawCall> bodies = p.bodies();
        ASSERT_EQ(bodies.size(), k.candles);
        if (!bodies.empty()) {
            EXPECT_DOUBLE_EQ(bodies.front().x1, k.first_x);
        }
        EXPECT_EQ(p.text(-4 * kU, kArea), k.top_label ? label(k.top_label) : "(none)");
        EXPECT_EQ(p.text(-4 * kU, kSub - kU / 2), k.sub_label ? label(k.sub_label) : "(none)");
        if (k.no_data) {
            EXPECT_EQ(p.printer.texts(), std::vector<std::string> { "【週足チャート】" });
            EXPECT_EQ(p.printer.calls_of(Op::Line).size(), 2U);
            EXPECT_EQ(p.printer.calls().size(), 3U);
        }
    }
}

// An average segment needs a value at both ends: a week without data (bar 90) leaves the five-week average
// without a value at bar 94, so no segment runs into or out of bar 94. A fixed price scale in force (101 … 110)
// leaves out whole the candles and the segments that reach outside it, and only for the chart whose switch is on.
TEST(PrintedCandleChart, SegmentsNeedBothEndsAndTheFixedScaleLeavesOutWhatLiesOutside)
{
    struct Case {
        std::string name;
        int kind;
        std::vector<int> empty;
        bool fixed_weekly, fixed_monthly;
        std::size_t candles;
        std::size_t segments;
        const char* top;
        const char* bottom;
    };
    const std::vector<Case> cases {
        { "missing week", chart::kind_weekly, { 90 }, false, false, 59, 57, "111", "97" },
        // Closes of 104 … 108 keep low and high inside: 5 bars of every 10. The average of one bar is the close,
        // and the closes of 100 (bars 50, 60, … 100) leave out the 11 segments that touch them.
        { "fixed weekly", chart::kind_weekly, {}, true, false, 30, 48, "110", "101" },
        { "fixed weekly, monthly printed", chart::kind_monthly, {}, true, false, 60, 59, "111", "97" },
        { "fixed monthly", chart::kind_monthly, {}, false, true, 30, 48, "110", "101" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Page p;
        p.series(k.kind, candles(100, k.kind == chart::kind_weekly ? weekdate : monthdate, k.empty));
        config::RegistryValues& r = p.registry();
        r.FixKabukaScale = true;
        r.FixKabukaTakane = Currency(110);
        r.FixKabukaYasune = Currency(101);
        r.FixKabukaWChart = k.fixed_weekly ? 1 : 0;
        r.FixKabukaMChart = k.fixed_monthly ? 1 : 0;
        auto& d = p.display();
        d.weekidou1_check = d.monthidou1_check = 1;
        d.weekidou1_number = d.monthidou1_number = k.empty.empty() ? 1 : 5;
        ASSERT_TRUE(p.print(k.kind));

        EXPECT_EQ(p.bodies().size(), k.candles);
        const std::vector<DrawCall> segments = p.lines(DrawStyle::Solid, kMa1);
        EXPECT_EQ(segments.size(), k.segments);
        for (const DrawCall& c : segments) {
            EXPECT_GE(std::min(c.y1, c.y2), kSub);
            EXPECT_LE(std::max(c.y1, c.y2), kArea);
            // Bar 94 is slot 54.
            if (!k.empty.empty()) {
                EXPECT_NE(c.x1, 53 * kSlot + kSlot / 2);
                EXPECT_NE(c.x2, 53 * kSlot + kSlot / 2);
            }
        }
        EXPECT_EQ(p.text(-4 * kU, kArea), label(k.top));
        EXPECT_EQ(p.text(-4 * kU, kSub + kU / 2), label(k.bottom));
    }
}

// The weekly chart marks the first month change and then every third month ("yymm"); the monthly chart every
// change of year ("yyyy"). A line 3 units or less from the right edge keeps its dotted line but loses its label.
TEST(PrintedCandleChart, PeriodLinesAndTheirLabels)
{
    struct Case {
        std::string name;
        int kind;
        std::vector<store::Bar> bars;
        std::vector<double> lines;
        std::vector<std::string> labels;
    };
    std::vector<store::Bar> from_february = candles(61, monthdate);
    from_february.erase(from_february.begin() + 1);
    const std::vector<Case> cases {
        // 100 weeks at 60 a page: bars 41 … 100 from 2022/10/10; the first November week is slot 5.
        { "weekly", chart::kind_weekly, candles(100, weekdate), {}, { "2211", "2302", "2305", "2308", "2311" } },
        { "monthly from January", chart::kind_monthly, candles(60, monthdate),
            { 12 * kSlot, 24 * kSlot, 36 * kSlot, 48 * kSlot }, { "2021", "2022", "2023", "2024" } },
        // The last change of year lies at slot 59's right edge, 11800, beyond 12000 − 3u.
        { "monthly from February", chart::kind_monthly, from_february,
            { 11 * kSlot, 23 * kSlot, 35 * kSlot, 47 * kSlot, 59 * kSlot }, { "2021", "2022", "2023", "2024" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Page p;
        p.series(k.kind, k.bars);
        ASSERT_TRUE(p.print(k.kind));
        std::vector<std::string> labels;
        for (const DrawCall& c : p.printer.calls_of(Op::Text))
            if (c.y1 == 0) {
                labels.push_back(c.text);
                EXPECT_EQ(c.color, kText);
            }
        EXPECT_EQ(labels, k.labels);
        const std::vector<double> lines = p.separators();
        if (!k.lines.empty()) {
            EXPECT_EQ(lines, k.lines);
        } else {
            ASSERT_EQ(lines.size(), 5U);
            EXPECT_DOUBLE_EQ(lines.front(), 4 * kSlot);
        }
        for (const DrawCall& c : p.lines(DrawStyle::Dot, kGrid))
            if (c.x1 == c.x2) {
                EXPECT_EQ(c.y1, kArea);
                EXPECT_EQ(c.y2, 0);
            }
    }
}

// On a sheet 2400 wide the strip and the chart span 3240 units: "yymm" at 10 points is 540 units wide and a blank
// 135, while the weekly chart's quarters come 13 weeks of 40 apart. A label that would run into the last one
// printed is left out with its line kept: November 2022 at 160 prints, February at 680 not, May at 1160 does, August
// at 1680 not, and November 2023 at 2200 lies within 3 units of the right edge.
TEST(PrintedCandleChart, PeriodLabelsThatWouldOverlapAreLeftOut)
{
    Page p(2400);
    p.weekly(candles(100, weekdate));
    ASSERT_TRUE(p.print(chart::kind_weekly));
    const std::vector<double> lines = p.separators();
    ASSERT_EQ(lines.size(), 5U) << "every quarter keeps its line";
    EXPECT_DOUBLE_EQ(lines.front(), 160);
    const std::vector<DrawCall> axis = testing_support::textsat(p.printer, 0);
    std::vector<std::string> labels;
    std::vector<double> at;
    for (const DrawCall& c : axis) {
        labels.push_back(c.text);
        at.push_back(c.x1);
    }
    EXPECT_EQ(labels, (std::vector<std::string> { "2211", "2305" }));
    EXPECT_EQ(at, (std::vector<double> { 160, 1160 }));
    EXPECT_EQ(testing_support::overlapping(p.printer, axis), "");
}

// The left strip of the printed weekly and monthly charts: a grid label that would cover the price pane's minimum
// (printed half a unit above the sub-pane), its maximum or the sub-pane's ceiling is left out, its grid line kept;
// the grid labels clear of them all still print. Prices 102 … 120 with the lowest low given: the grid's step is 5.
// The minimum's own place, and the sub-pane ceiling's half a unit under it, stay as they are.
TEST(PrintedCandleChart, GridLabelsStayOffTheRangeLabels)
{
    struct Case {
        std::string name;
        int kind;
        double low;
        std::vector<double> grid; // the price grid's lines
        std::vector<std::string> grid_labels; // the price grid's labels, bottom to top
    };
    const std::vector<Case> cases {
        { "weekly, minimum just under 100", chart::kind_weekly, 99.8, { 100, 105, 110, 115 },
            { label("105"), label("110"), label("115") } },
        { "monthly, minimum just under 100", chart::kind_monthly, 99.8, { 100, 105, 110, 115 },
            { label("105"), label("110"), label("115") } },
        { "weekly, minimum well under 100", chart::kind_weekly, 98, { 100, 105, 110, 115 },
            { label("100"), label("105"), label("110"), label("115") } },
        { "monthly, minimum well under 100", chart::kind_monthly, 98, { 100, 105, 110, 115 },
            { label("100"), label("105"), label("110"), label("115") } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Page p;
        std::vector<store::Bar> bars = candles(60, k.kind == chart::kind_weekly ? weekdate : monthdate);
        for (std::size_t i = 1; i < bars.size(); ++i) {
            bars[i].open = Currency(104);
            bars[i].close = Currency(105);
            bars[i].high = Currency(108);
            bars[i].low = Currency(102);
        }
        bars[1].low = cy(k.low);
        bars[2].high = Currency(120);
        p.series(k.kind, bars);
        ASSERT_TRUE(p.print(k.kind));

        std::vector<double> grid_lines;
        for (double v : k.grid)
            grid_lines.push_back(paney(v, k.low, 120, kPrices, kSub));
        EXPECT_EQ(p.grid(kGrid), grid_lines) << "the grid lines stay";

        std::vector<std::string> grid_labels;
        std::vector<DrawCall> grid_texts, strip;
        for (const DrawCall& c : p.printer.calls_of(Op::Text)) {
            if (c.x1 != -4 * kU || c.y1 > kArea)
                continue;
            strip.push_back(c);
            const bool range_label = c.y1 == kArea || c.y1 == kSub + kU / 2 || c.y1 == kSub - kU / 2 || c.y1 == kU / 2;
            if (!range_label)
                grid_texts.push_back(c);
            if (!range_label && c.color == kText)
                grid_labels.push_back(c.text);
        }
        EXPECT_EQ(grid_labels, k.grid_labels);
        EXPECT_EQ(p.text(-4 * kU, kArea), label("120"));
        EXPECT_EQ(p.text(-4 * kU, kSub + kU / 2), label(k.low == 98 ? "98" : "99.8"));
        EXPECT_EQ(p.text(-4 * kU, kSub - kU / 2), label("1060"));
        for (const DrawCall& g : grid_texts)
            for (const DrawCall& other : strip) {
                if (other.y1 != g.y1) {
                    EXPECT_EQ(testing_support::overlapping(p.printer, { g, other }), "");
                }
            }
    }
}

// The margin sub-pane: a sell and a buy line from slot to slot and a stacked bar in every slot, the part up to the
// smaller balance in its side's colour from the base; equal balances make one bar in the buy side's colour. Its
// ceiling and " 信用残" are printed. Without any balance the prices take the whole area and nothing is printed
// for the sub-pane.
TEST(PrintedCandleChart, MarginSubPane)
{
    for (bool balances : { true, false }) {
        SCOPED_TRACE(balances ? "balances" : "none");
        Page p;
        p.monthly(candles(60, monthdate));
        if (balances) {
            for (std::size_t i = 1; i < p.db().chart.monthly_margin.size(); ++i)
                p.db().chart.monthly_margin[i]
                    = { monthdate(static_cast<int>(i)), Currency(400 + static_cast<int>(i)), Currency(500) };
            p.db().chart.monthly_margin[60].sell = Currency(500); // equal in the newest slot
        }
        p.registry().Chart2SubchartDefault = 2;
        ASSERT_TRUE(p.print(chart::kind_monthly));

        if (!balances) {
            EXPECT_FALSE(p.printed(" 信用残"));
            EXPECT_TRUE(p.lines(DrawStyle::Solid, kSell).empty());
            EXPECT_EQ(p.text(-4 * kU, kArea), label("111"));
            EXPECT_EQ(p.text(-4 * kU, kU / 2), label("97"));
            EXPECT_EQ(p.bodies().front().y2, paney(101, 97, 111, kArea, 0));
            continue;
        }
        // Sell 401 … 460 (the newest 500), buy 500: the range 401 … 500.
        EXPECT_EQ(p.text(-4 * kU, kU / 2), " 信用残");
        EXPECT_EQ(p.text(-4 * kU, kSub - kU / 2), label("500"));
        const std::vector<DrawCall> sell = p.lines(DrawStyle::Solid, kSell);
        const std::vector<DrawCall> buy = p.lines(DrawStyle::Solid, kBuy);
        EXPECT_EQ(sell.size() + buy.size(), 2U * 59U + 2U * 60U);
        // Slot 1: buy above sell, so the base takes the sell colour up to 401 and the rest the buy colour.
        const double x1 = kSlot / 2;
        const double y401 = paney(401, 401, 500, kSub, 0);
        const double y500 = paney(500, 401, 500, kSub, 0);
        auto has = [](const std::vector<DrawCall>& v, double x, double ya, double yb) {
            return std::any_of(v.begin(), v.end(),
                [&](const DrawCall& c) { return c.x1 == x && c.x2 == x && c.y1 == ya && c.y2 == yb; });
        };
        EXPECT_TRUE(has(sell, x1, 0, y401));
        EXPECT_TRUE(has(buy, x1, y500, y401));
        const double x60 = 59 * kSlot + kSlot / 2;
        EXPECT_TRUE(has(buy, x60, 0, y500));
        EXPECT_TRUE(has(sell, x60, y500, y500));
    }
}

// The print dispatch holds both charts; the composite sub-chart (3) is another chart, printed by its own twin.
TEST(PrintedCandleChart, DispatchHoldsTheWeeklyAndMonthlyCharts)
{
    const chart::Chart2PrintTable twins = chart::chart2printers();
    EXPECT_EQ(twins[chart::Chart2Print::printweeklychart], &chart::printweeklychart);
    EXPECT_EQ(twins[chart::Chart2Print::printmonthlychart], &chart::printmonthlychart);
    Page p;
    p.weekly(candles(60, weekdate));
    p.registry().Chart2SubchartDefault = 3;
    EXPECT_TRUE(p.print(chart::kind_weekly));
    std::vector<std::string> titles;
    for (const DrawCall& c : p.printer.calls_of(Op::Text))
        if (c.text.rfind("【", 0) == 0)
            titles.push_back(c.text);
    EXPECT_EQ(titles, std::vector<std::string> { "【６週移動平均チャート】" });
}

} // namespace print_candle_chart_test
