// Chart 1 drawn on a recording canvas: the calls for a small fixture, the scale and grid, lines, captions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/daily_chart.h"
#include "chart/fake_surface.h"
#include "chart/label_boxes.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/expected_calls.h"

namespace daily_chart_test {

using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using platform::rgb;
using testing_support::DrawCall;
using testing_support::expect_calls;
using Expected = testing_support::ExpectedCall;
using Op = testing_support::DrawCall::Op;

namespace {

using testing_support::cy;

// Colours that differ from each other and from the defaults, so every call shows which setting it used.
config::Settings fixture_settings()
{
    config::Settings s;
    auto& d = s.chartdisplay;
    d.dayidou1_check = d.dayidou2_check = d.dayidou3_check = 0;
    d.dayidou1_color = rgb(6, 6, 6);
    d.dayidou2_color = rgb(7, 7, 7);
    d.daykairi_color = rgb(8, 8, 8);
    auto& c = s.chartcommoncolor;
    c.chartline_color = rgb(1, 1, 1);
    c.chartup_color = rgb(2, 2, 2);
    c.chartdown_color = rgb(3, 3, 3);
    c.chartmoveline_color = rgb(4, 4, 4);
    c.charttrendline_color = rgb(5, 5, 5);
    s.chartaction.chartgappercent = 10;
    s.chartaction.bunkatsu_line_chart = 1;
    return s;
}

// Eight bars; the six newest are shown in slots 1 to 6 of a 6000 × 3000 pane (a slot is 1000 wide, its body
// inset by 100): rising, rising on a split day, falling on the entry day, a day without data, rising with a
// buy signal, falling with a sell signal. The shown prices run from 9 to 15, so y = (price − 9) × 500.
const char* const kFixture = R"(
2024/01/25 10 11 9 10 100
2024/01/26 10 11 9 10 100
2024/01/29 10 12 9 11 100
2024/01/30 11 13 10 12 100
2024/01/31 12 12.5 10 10.5 100
2024/02/01 0 0 0 0 -
2024/02/02 10.5 14 10 13 100
2024/02/05 13 15 12 12.5 100
)";

struct Chart {
    store::Database db;
    config::Settings settings = fixture_settings();
    config::RegistryValues registry;
    chart::DailyMarks marks;
    int chart_kind = 40;
    chart::View view;
    chart::WindowState window;
    testing_support::FakeSurface surface;

    explicit Chart(const char* rows = kFixture)
    {
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_rows(rows));
        db.daily_pos = db.chart.daily_count;
        db.stock_table.resize(3);
        db.stock_table[2].kind = 3;
        db.cur_slot.index = 2;
        db.cur_slot.name = "ABC";
        db.cur_slot.code = " AB C";
        db.cur_slot.market = 2;
        db.second_slot.name = "DOW";
        registry.ShowTrendline = true;
        view.pane_unit = 100;
        window.signal_marks_shown = 1;
        window.mark_date = platform::makedate(2024, 1, 31);
        marks.signalkind = [](double date) {
            if (date == platform::makedate(2024, 2, 2))
                return 1;
            return date == platform::makedate(2024, 2, 5) ? 2 : 0;
        };
        marks.splitday = [](double date, bool& up) {
            up = true;
            return date == platform::makedate(2024, 1, 30);
        };
        marks.dayindex = [this](double date) {
            for (int i = 1; i <= db.chart.daily_count; ++i)
                if (db.chart.daily_bars[static_cast<std::size_t>(i)].date == date)
                    return i;
            return store::kNoValue;
        };
        db.trend_lines.resize(11);
        db.trend_lines[1] = { platform::makedate(2024, 1, 29), cy(9.5), platform::makedate(2024, 2, 5), cy(14.5) };
        db.trend_line_count = 1;
    }
    void draw(int shown, bool flip = false)
    {
        chart::DailyChartInput in { db, settings, registry, marks, chart_kind };
        view.chart_flip = flip;
        chart::drawdailychart(in, view, window, surface, shown);
    }
    const std::vector<DrawCall>& calls() { return surface.recorded(1).calls(); }
};

const platform::Color kLine = rgb(1, 1, 1), kUp = rgb(2, 2, 2), kDown = rgb(3, 3, 3), kMove = rgb(4, 4, 4),
                      kTrend = rgb(5, 5, 5);

} // namespace

TEST(DailyChart, FixtureDrawnCallByCall)
{
    Chart c;
    c.draw(6);
    const std::vector<Expected> want = {
        { Op::Cls, 0, 0, 0, 0, rgb(255, 255, 255) },
        // Grid: step 2 from 10, dotted, each with its label half a unit above the line.
        { Op::Line, 0, 500, 6000, 500, kLine, DrawStyle::Dot },
        { Op::Text, -400, 550, 0, 0, 0, DrawStyle::Dot, DrawMode::Copy, "      10" },
        { Op::Line, 0, 1500, 6000, 1500, kLine, DrawStyle::Dot },
        { Op::Text, -400, 1550, 0, 0, 0, DrawStyle::Dot, DrawMode::Copy, "      12" },
        { Op::Line, 0, 2500, 6000, 2500, kLine, DrawStyle::Dot },
        { Op::Text, -400, 2550, 0, 0, 0, DrawStyle::Dot, DrawMode::Copy, "      14" },
        // Slot 1: a rising candle, hollow, wicks from the extremes to the body.
        { Op::Box, 100, 500, 900, 1000, kUp },
        { Op::Line, 500, 1500, 500, 1000, kUp },
        { Op::Line, 500, 0, 500, 500, kUp },
        // Slot 2: the split marker at the bodies' left edges of slots 2 and 3, then the candle over it.
        { Op::Line, 1100, 3000, 1100, 0, kUp },
        { Op::Line, 2100, 3000, 2100, 0, kUp },
        { Op::Box, 1100, 1000, 1900, 1500, kUp },
        { Op::Line, 1500, 2000, 1500, 1500, kUp },
        { Op::Line, 1500, 500, 1500, 1000, kUp },
        // Slot 3: February begins at slot 4's left edge; the entry-day line; a falling, filled candle.
        { Op::Line, 3000, 3000, 3000, 0, kLine, DrawStyle::Dot },
        { Op::Text, 3000, 0, 0, 0, 0, DrawStyle::Solid, DrawMode::Copy, "2402" },
        { Op::Line, 2500, 3000, 2500, 0, kMove, DrawStyle::DashDot },
        { Op::FilledBox, 2100, 1500, 2900, 750, kDown },
        { Op::Line, 2500, 1750, 2500, 1500, kDown },
        { Op::Line, 2500, 500, 2500, 750, kDown },
        // Slot 4 has no data: nothing. Slot 5: rising, then the dotted buy pair.
        { Op::Box, 4100, 750, 4900, 2000, kUp },
        { Op::Line, 4500, 2500, 4500, 2000, kUp },
        { Op::Line, 4500, 500, 4500, 750, kUp },
        { Op::Line, 4100, 3000, 4100, 0, kUp, DrawStyle::Dot },
        { Op::Line, 5100, 3000, 5100, 0, kUp, DrawStyle::Dot },
        // Slot 6: falling, then the sell pair, its second line in the right margin.
        { Op::FilledBox, 5100, 2000, 5900, 1750, kDown },
        { Op::Line, 5500, 3000, 5500, 2000, kDown },
        { Op::Line, 5500, 1500, 5500, 1750, kDown },
        { Op::Line, 5100, 3000, 5100, 0, kDown, DrawStyle::Dot },
        { Op::Line, 6100, 3000, 6100, 0, kDown, DrawStyle::Dot },
        // The trend line from 9.5 on the first shown bar to 14.5 on the newest, with the exclusive-or pen.
        { Op::Line, 500, 250, 5500, 2750, kTrend, DrawStyle::Solid, DrawMode::Xor },
        // Ceiling and floor labels, then the frame.
        { Op::Text, -400, 3000, 0, 0, 0, DrawStyle::Solid, DrawMode::Copy, "      15" },
        { Op::Text, -400, 50, 0, 0, 0, DrawStyle::Solid, DrawMode::Copy, "       9" },
        { Op::Line, 0, 0, 6000, 0, kLine },
        { Op::Line, 0, 3000, 0, 0, kLine },
    };
    expect_calls(c.calls(), want);

    EXPECT_EQ(c.view.daily_scale_high, Currency(15));
    EXPECT_EQ(c.view.daily_scale_low, Currency(9));
    EXPECT_EQ(c.surface.recorded(1).state().draw_mode, DrawMode::Copy);
    EXPECT_EQ(c.surface.caption, "チャート銘柄：ABC(ABC)");
    EXPECT_EQ(c.surface.labels[3], "ABC（ABC）");
    EXPECT_EQ(c.surface.labels[5], "24/01/29-24/02/05");
    EXPECT_EQ(c.surface.panels[3], "日付 2024/02/05");
    EXPECT_EQ(c.surface.panels[4], "始値         13");
    EXPECT_EQ(c.surface.panels[8], "前日比       -0.5");
    EXPECT_EQ(c.surface.panels[9], "出来高        100");
}

// Upside down every price moves to the pane height minus its upright place; full-height lines, the frame and
// the x positions stay; the floor is labelled at the top and the ceiling at the bottom.
TEST(DailyChart, UpsideDownMirrorsThePricesOnly)
{
    Chart upright, flipped;
    upright.draw(6);
    flipped.draw(6, true);
    const auto& a = upright.calls();
    const auto& b = flipped.calls();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        ASSERT_EQ(a[i].op, b[i].op);
        EXPECT_NEAR(a[i].x1, b[i].x1, 0.01);
        if (a[i].op == Op::Text)
            continue;
        bool full_height = a[i].y1 == 3000 && a[i].y2 == 0;
        bool frame_bottom = a[i].y1 == 0 && a[i].y2 == 0;
        double y1 = full_height || frame_bottom ? a[i].y1 : 3000 - a[i].y1;
        double y2 = full_height || frame_bottom ? a[i].y2 : 3000 - a[i].y2;
        EXPECT_NEAR(b[i].y1, y1, 0.01);
        EXPECT_NEAR(b[i].y2, y2, 0.01);
    }
    std::vector<std::string> texts = flipped.surface.recorded(1).texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "       9");
    EXPECT_EQ(texts.back(), "      15");
    EXPECT_EQ(flipped.surface.labels, upright.surface.labels);
    EXPECT_EQ(flipped.surface.panels, upright.surface.panels);
}

TEST(DailyChart, ScaleOfTheShownRange)
{
    struct Case {
        const char* name;
        double high, low; // the walk's range; low 99999999 when nothing above 0 was seen
        int daymargin;
        bool fixed;
        int fixed_chart;
        double fixed_high, fixed_low;
        double ceiling, floor;
        bool fixed_on;
    };
    const Case cases[] = {
        { "shown prices", 35.74, 23.40, 0, false, 1, 1000, 500, 35.74, 23.40, false },
        { "flat window widened by a tenth", 10, 10, 0, false, 1, 1000, 500, 11, 9, false },
        { "margin of the prices themselves", 100, 50, 10, false, 1, 1000, 500, 110, 45, false },
        { "margin below zero stops at zero", 1, 0.5, 200, false, 1, 1000, 500, 3, 0, false },
        { "fixed scale for chart 1", 35, 23, 0, true, 1, 1000, 500, 1000, 500, true },
        { "fixed scale for another chart", 35, 23, 0, true, 2, 1000, 500, 35, 23, false },
        { "flat fixed scale widened", 35, 23, 0, true, 1, 500, 500, 550, 450, true },
        { "NoShownPriceGivesTheDefaultRangeNotAnInvertedOne", 0, 99999999, 0, false, 1, 1000, 500, 100, 0, false },
        { "highs without a low keep the highest high over a zero floor", 12, 99999999, 0, false, 1, 1000, 500, 12, 0,
            false },
        { "fixed scale of zero to zero gets room", 0, 0, 0, true, 1, 0, 0, 100, 0, true },
    };
    for (const Case& k : cases) {
        config::Settings s;
        s.chartaction.daymargin = k.daymargin;
        config::RegistryValues r;
        r.FixKabukaScale = k.fixed;
        r.FixKabukaChart = k.fixed_chart;
        r.FixKabukaTakane = cy(k.fixed_high);
        r.FixKabukaYasune = cy(k.fixed_low);
        chart::DailyScale d = chart::dailyscale(cy(k.high), cy(k.low), s, r);
        EXPECT_EQ(d.scale.high, cy(k.ceiling)) << k.name;
        EXPECT_EQ(d.scale.low, cy(k.floor)) << k.name;
        EXPECT_EQ(d.fixed_scale_on, k.fixed_on) << k.name;
    }
}

TEST(DailyChart, GridStepIsOneTwoOrFiveTimesAPowerOfTen)
{
    struct Case {
        double ceiling, floor, step, first;
    };
    const Case cases[] = {
        { 35.74, 23.40, 5, 25 },
        { 11, 9, 0.5, 9.5 },
        { 15, 9, 2, 10 },
        { 1.006, 1.0, 0.002, 1.002 },
        { 1000, 500, 200, 600 },
        { 100, 0, 50, 50 },
    };
    for (const Case& k : cases) {
        chart::GridStep g = chart::gridstep({ cy(k.ceiling), cy(k.floor) });
        EXPECT_EQ(g.grid_step, cy(k.step)) << k.ceiling << " to " << k.floor;
        EXPECT_EQ(g.first_grid_price, cy(k.first)) << k.ceiling << " to " << k.floor;
    }
}

// Prices from 23.40 to 35.74 on a 3000-high pane: grid lines at 25, 30 and 35; with a unit of 200 the label
// of 35 would reach into the ceiling label's room and is left out, its line is not.
TEST(DailyChart, ScaleGridForAKnownPriceRange)
{
    Chart c(R"(
2024/03/01 30 35.74 23.40 30 100
)");
    c.marks = {};
    c.registry.ShowTrendline = false;
    c.view.pane_unit = 200;
    c.draw(1);
    std::vector<double> lines;
    std::vector<std::string> labels;
    for (const DrawCall& k : c.calls()) {
        if (k.op == Op::Line && k.style == DrawStyle::Dot && k.y1 == k.y2)
            lines.push_back(k.y1);
        if (k.op == Op::Text)
            labels.push_back(k.text);
    }
    auto y = [](double p) { return (p - 23.40) * 3000 / 12.34; };
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0], y(25), 0.01);
    EXPECT_NEAR(lines[1], y(30), 0.01);
    EXPECT_NEAR(lines[2], y(35), 0.01);
    EXPECT_EQ(labels, (std::vector<std::string> { "      25", "      30", "   35.74", "    23.4" }));
}

// Moving average 1 over two bars on the fixture: the window starting at the day without data has no value,
// so the segments into and out of slot 5 are missing; the fixed scale keeps only segments inside its band.
TEST(DailyChart, ValueLinesLeaveGapsAndKeepToTheFixedBand)
{
    struct Case {
        const char* name;
        int dayidou1_check;
        int daykairi_check;
        bool fixed;
        double fixed_low;
        int ma_segments;
        int envelope_segments;
    };
    // Averages by slot: 10.5, 11.5, 11.25, 10.5 (the day without data holds the close before it), none, 12.75.
    const Case cases[] = {
        { "average alone", 1, 0, false, 0, 3, 0 },
        { "envelope around a hidden average", 0, 1, false, 0, 0, 6 },
        { "fixed band from 11 drops the segments touching 10.5", 1, 0, true, 11, 1, 0 },
    };
    for (const Case& k : cases) {
        Chart c;
        c.settings.chartdisplay.dayidou1_number = 2;
        c.settings.chartdisplay.dayidou1_check = k.dayidou1_check;
        c.settings.chartdisplay.daykairi_check = k.daykairi_check;
        c.settings.chartdisplay.daykairi_ritu = 10;
        c.registry.FixKabukaScale = k.fixed;
        c.registry.FixKabukaYasune = cy(k.fixed_low);
        c.registry.FixKabukaTakane = cy(20);
        c.draw(6);
        int ma = 0, envelope = 0;
        for (const DrawCall& d : c.calls()) {
            ma += d.color == rgb(6, 6, 6);
            envelope += d.color == rgb(8, 8, 8);
        }
        EXPECT_EQ(ma, k.ma_segments) << k.name;
        EXPECT_EQ(envelope, k.envelope_segments) << k.name;
        if (k.dayidou1_check == 1) {
            EXPECT_EQ(c.window.daily_ma1_value, cy(12.75)) << k.name;
        }
    }
}

// A line switched off, or without a value at the newest shown bar, stores no value: the legend never shows what
// an earlier drawing (or the stock before) left.
TEST(DailyChart, LegendOfALineSwitchedOffOrWithoutValueStoresNoValue)
{
    Chart c;
    c.settings.chartdisplay.dayidou2_check = 1;
    c.settings.chartdisplay.dayidou2_number = 4;
    c.settings.chartdisplay.dayidou3_check = 1;
    c.settings.chartdisplay.dayidou3_number = 500; // longer than the stock's history
    c.settings.chartdisplay.daykairi_check = 0;
    c.window.daily_ma1_value = cy(77);
    c.window.daily_ma3_value = cy(78);
    c.window.daily_envelope_up_value = cy(79);
    c.window.daily_envelope_down_value = cy(80);
    c.draw(6);
    EXPECT_EQ(c.window.daily_ma1_value, store::kNoValueCurrency);
    // (10.5 + 10.5 + 13 + 12.5) / 4: the day without data holds the close before it
    EXPECT_EQ(c.window.daily_ma2_value, cy(11.625));
    EXPECT_EQ(c.window.daily_ma3_value, store::kNoValueCurrency);
    EXPECT_EQ(c.window.daily_envelope_up_value, store::kNoValueCurrency);
    EXPECT_EQ(c.window.daily_envelope_down_value, store::kNoValueCurrency);
}

TEST(DailyChart, CaptionsNameMarketListAndStocks)
{
    struct Case {
        const char* name;
        int market, kind, chart_kind, personal_mode, comp_mode;
        const char* label0;
        const char* label1;
        platform::Color label1_color;
        platform::Color label3_color;
        const char* caption;
    };
    const config::Settings defaults;
    const auto& d = defaults.menucolor;
    const Case cases[] = {
        { "NY, kind 1, consecutive list", 1, 1, 40, 0, 0, "連続表示リスト", "ＮＹ市場", d.mnunyse_color,
            d.mnunyse_other_color, "チャート銘柄：ABC(ABC)" },
        { "NA, kind 4, comparison list", 2, 4, 40, 0, 1, "比較表示リスト", "ＮＡ市場", d.mnunasdaq_color,
            d.mnunew_york_other_color, "チャート銘柄：ABC(ABC)" },
        { "other market, kind 5, selected stocks win over comparison", 3, 5, 40, -1, 1, "選択銘柄リスト", "他市場",
            d.mnunasdaq_nm_color, d.mnuchar_color, "チャート銘柄：ABC(ABC)" },
        { "two-stock kind names both", 7, 0, 930, 0, 0, "連続表示リスト", "他市場", d.mnunasdaq_nm_color,
            d.mnuchar_color, "チャート銘柄：ABC(ABC)－DOW(^DJI)" },
        { "the spread table names both", 7, 0, 940, 0, 0, "連続表示リスト", "他市場", d.mnunasdaq_nm_color,
            d.mnuchar_color, "チャート銘柄：ABC(ABC)－DOW(^DJI)" },
        { "the correlation kind names the chart stock alone", 7, 0, 180, 0, 0, "連続表示リスト", "他市場",
            d.mnunasdaq_nm_color, d.mnuchar_color, "チャート銘柄：ABC(ABC)" },
    };
    for (const Case& k : cases) {
        Chart c;
        c.settings = config::Settings {};
        c.registry.SearchMeigaraCode2Default = " ^D JI";
        c.db.cur_slot.market = k.market;
        c.db.stock_table[2].kind = k.kind;
        c.chart_kind = k.chart_kind;
        c.window.list.personal_mode = k.personal_mode;
        c.window.list.comp_mode = k.comp_mode;
        c.surface.labels[4] = "old";
        c.draw(6);
        EXPECT_EQ(c.surface.labels[0], k.label0) << k.name;
        EXPECT_EQ(c.surface.labels[1], k.label1) << k.name;
        EXPECT_EQ(c.surface.label_colors[1], k.label1_color) << k.name;
        EXPECT_EQ(c.surface.label_colors[3], k.label3_color) << k.name;
        EXPECT_EQ(c.surface.labels[2], "【日足チャート】") << k.name;
        EXPECT_EQ(c.surface.labels[4], "") << k.name;
        EXPECT_EQ(c.surface.caption, k.caption) << k.name;
    }
}

// A month boundary is drawn between two shown bars of different months, and two bars a whole number of years
// apart are of different months too.
TEST(DailyChart, MonthBoundariesCompareYearAndMonth)
{
    struct Case {
        const char* name;
        const char* rows;
        const char* label; // empty: no boundary
    };
    const Case cases[] = {
        { "end of January", "2024/01/31 10 12 9 11 100\n2024/02/01 10 12 9 11 100", "2402" },
        { "January of two years", "2023/01/31 10 12 9 11 100\n2024/01/02 10 12 9 11 100", "2401" },
        { "same month", "2024/01/30 10 12 9 11 100\n2024/01/31 10 12 9 11 100", "" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chart c(k.rows);
        c.window.mark_date = 0;
        c.draw(2);
        std::vector<double> boundaries;
        std::vector<std::string> labels;
        for (const DrawCall& d : c.calls()) {
            if (d.op == Op::Line && d.style == DrawStyle::Dot && d.x1 == d.x2)
                boundaries.push_back(d.x1);
            if (d.op == Op::Text && d.text.size() == 4)
                labels.push_back(d.text);
        }
        if (*k.label == '\0') {
            EXPECT_TRUE(boundaries.empty());
            EXPECT_TRUE(labels.empty());
        } else {
            // Two slots across the 6000-wide pane: the boundary is slot 1's right-hand edge.
            EXPECT_EQ(boundaries, std::vector<double> { 3000 });
            EXPECT_EQ(labels, std::vector<std::string> { k.label });
        }
    }
}

// Fewer bars than slots, no bars at all, or a position inside the first screen: the draw shows what exists,
// leaves the other slots empty, and stores a scale that is never empty or inverted.
TEST(DailyChart, ShortSeriesDrawsWhatItCan)
{
    struct Case {
        const char* name;
        const char* rows;
        int daily_pos;
        int shown;
        int candles;
        double ceiling, floor;
    };
    const Case cases[] = {
        { "no bars", "", 0, 1, 0, 100, 0 },
        { "three bars, one shown", kFixture, 3, 1, 1, 12, 9 },
        { "position before a full screen", kFixture, 2, 6, 2, 11, 9 },
        { "only a day without data", "2024/01/02 0 0 0 0 -", 1, 1, 0, 100, 0 },
    };
    for (const Case& k : cases) {
        Chart c(k.rows);
        c.db.daily_pos = k.daily_pos;
        c.draw(k.shown);
        int candles = 0;
        for (const DrawCall& d : c.calls())
            candles += d.op == Op::Box || d.op == Op::FilledBox;
        EXPECT_EQ(candles, k.candles) << k.name;
        EXPECT_EQ(c.view.daily_scale_high, cy(k.ceiling)) << k.name;
        EXPECT_EQ(c.view.daily_scale_low, cy(k.floor)) << k.name;
        EXPECT_EQ(c.surface.labels[2], "【日足チャート】") << k.name;
    }
}

// The extra view: the close line across chart 1, and in Picture3 the shown bars' volume by the band of their
// close. 30 bands from 10 to 40 are one price unit each; closes 10.5, 25.5, 39.9 and 40 fall in bands 1, 16,
// 30 and 30 (the ceiling counts in the top band); the day without data counts nowhere.
TEST(DailyChart, ExtraViewShowsVolumeByPrice)
{
    const char* rows = R"(
2024/03/04 10 40 10 10.5 100
2024/03/05 20 30 20 25.5 300
2024/03/06 35 40 35 39.9 200
2024/03/07 0 0 0 0 -
2024/03/08 39 40 39 40 100
)";
    for (bool flip : { false, true }) {
        Chart c(rows);
        c.registry.ShowTrendline = false;
        c.settings.chartdisplay.dekidakachart_color = rgb(9, 9, 9);
        c.window.chart1_extra_view = -1;
        c.draw(5, flip);
        auto boxes = c.surface.recorded(3).calls_of(Op::FilledBox);
        ASSERT_EQ(boxes.size(), 3u) << flip;
        struct Box {
            double top, right;
        };
        // Picture3 is 1000 × 3000: a band is 100 high, each bar 51 (3000 / 59) thick, the largest total 300.
        const Box want[] = { { 100, 1000.0 / 3 }, { 1600, 1000 }, { 3000, 1000 } };
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(boxes[i].x1, 0, 0.01) << flip << " band " << i;
            EXPECT_NEAR(boxes[i].y1, want[i].top, 0.01) << flip << " band " << i;
            EXPECT_NEAR(boxes[i].x2, want[i].right, 0.01) << flip << " band " << i;
            EXPECT_NEAR(boxes[i].y2, want[i].top - 51, 0.01) << flip << " band " << i;
            EXPECT_EQ(boxes[i].color, rgb(9, 9, 9));
        }
        const platform::CanvasState& st = c.surface.recorded(3).state();
        EXPECT_EQ(st.scale_height, flip ? 3000 : -3000) << "upside down the lowest band is at the top";
        EXPECT_TRUE(c.surface.picture_visible[3]);
        // The close line of the newest bar (rising: open 39 ≤ close 40) across chart 1 at the ceiling.
        const auto& lines = c.calls();
        bool close_line = false;
        for (const DrawCall& k : lines)
            close_line |= k.op == Op::Line && k.color == kUp && k.x1 == 0 && k.x2 == 6000
                && std::abs(k.y1 - (flip ? 0 : 3000)) < 0.01;
        EXPECT_TRUE(close_line) << flip;
    }
}

// The extra view takes its price range from the slots that chart 1 filled: drawn alone it shows the same bands,
// and a line value above every price (a long average on a falling series) widens both alike.
TEST(DailyChart, ExtraViewDrawnAloneMatchesTheOneChartOneDraws)
{
    Chart c;
    c.registry.ShowTrendline = false;
    c.settings.chartdisplay.dayidou1_check = 1;
    c.settings.chartdisplay.dayidou1_number = 3;
    c.settings.chartdisplay.daykairi_check = 1;
    c.settings.chartdisplay.daykairi_ritu = 10;
    c.window.chart1_extra_view = -1;
    c.draw(6);
    const auto with_chart = c.surface.recorded(3).calls_of(Op::FilledBox);
    ASSERT_FALSE(with_chart.empty());
    const Currency legend = c.window.daily_envelope_up_value;

    chart::WindowState alone_window;
    testing_support::FakeSurface alone_surface;
    chart::DailyChartInput in { c.db, c.settings, c.registry, c.marks, c.chart_kind };
    chart::drawdailypriceband(in, alone_window, alone_surface, 6, false);
    const auto alone = alone_surface.recorded(3).calls_of(Op::FilledBox);
    ASSERT_EQ(alone.size(), with_chart.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_NEAR(alone[i].y1, with_chart[i].y1, 1e-9) << i;
        EXPECT_NEAR(alone[i].x2, with_chart[i].x2, 1e-9) << i;
    }
    EXPECT_EQ(alone_window.daily_envelope_up_value, legend);
    EXPECT_EQ(alone_window.daily_ma1_value, c.window.daily_ma1_value);
}

// Twenty bars of 300 twips on the 6000-wide pane, whose scale runs 6500 units across it: a month label at 9 points
// is 390 units wide and a blank 97.5. A label that would run into the last one printed is left out, its line
// staying; every label that clears the last one printed is printed.
TEST(DailyChart, MonthLabelsThatWouldOverlapAreLeftOut)
{
    struct Case {
        const char* name;
        std::vector<int> boundaries; // the months change after these bars
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases {
        { "a month one bar long", { 1, 2, 5, 10 }, { "2402", "2404", "2405" } },
        { "three changes in a row", { 3, 4, 5, 15 }, { "2402", "2404", "2405" } },
        { "months far apart", { 4, 9, 14 }, { "2402", "2403", "2404" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string rows = testing_support::monthchangerows(20, k.boundaries);
        Chart c(rows.c_str());
        c.window.mark_date = 0;
        c.window.signal_marks_shown = 0;
        c.draw(20);
        std::vector<double> lines, expected_lines;
        for (const DrawCall& d : c.calls())
            if (d.op == Op::Line && d.style == DrawStyle::Dot && d.x1 == d.x2 && d.color == rgb(1, 1, 1))
                lines.push_back(d.x1);
        for (int b : k.boundaries)
            expected_lines.push_back(300.0 * b);
        EXPECT_EQ(lines, expected_lines) << "every boundary keeps its line";
        const testing_support::RecordingCanvas& canvas = c.surface.recorded(1);
        const std::vector<DrawCall> axis = testing_support::textsat(canvas, 0);
        std::vector<std::string> labels;
        for (const DrawCall& d : axis)
            labels.push_back(d.text);
        EXPECT_EQ(labels, k.labels);
        EXPECT_EQ(testing_support::overlapping(canvas, axis), "");
    }
}

} // namespace daily_chart_test
