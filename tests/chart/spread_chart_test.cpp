// The spread chart on the recording canvas: its series and range rules, the value grid and labels, a line broken
// by days without data, the captions naming both stocks, and the empty frames of a missing stock or a window
// without a common day.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/kinds.h"
#include "chart/kinds/spread_chart.h"
#include "chart/second_stock_app.h"

namespace spread_chart_test {

namespace {

using chart::Chart2;
using platform::Currency;
using platform::DrawStyle;
using testing_support::anytext;
using testing_support::cy;
using testing_support::day;
using testing_support::DrawCall;
using testing_support::kNoDataOhlc;
using testing_support::Ohlc;
using Op = DrawCall::Op;
using namespace testing_support::colours;

constexpr Ohlc at(double close) { return Ohlc { close, close, close, close }; }

// The dotted horizontal grid lines' heights.
std::vector<double> gridlevels(const testing_support::SecondStockApp& p)
{
    std::vector<double> out;
    for (const DrawCall& c : p.lines(DrawStyle::Dot, kGrid))
        if (c.y1 == c.y2)
            out.push_back(c.y1);
    return out;
}

} // namespace

// Closes of 150 against 100 every day: a flat spread of 50 is widened to 45 … 55, with one grid line at 50 (step 5)
// and the line across the pane at its height; spread_value is 50.
TEST(SpreadChart, FlatSpreadOfFiftyHasBoundsFiftyFiveAndFortyFive)
{
    testing_support::SecondStockApp p(200, [](int) { return at(100); });
    p.chartbars([](int) { return at(150); });
    p.draw(Chart2::drawspread);
    EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_spread);
    EXPECT_EQ(p.t.app.chart_window.spread_value, Currency(50));
    EXPECT_TRUE(anytext(p.canvas(), "      55"));
    EXPECT_TRUE(anytext(p.canvas(), "      45"));
    EXPECT_EQ(gridlevels(p), (std::vector<double> { 120 }));
    const std::vector<DrawCall> line = p.lines(DrawStyle::Solid, kMa1);
    ASSERT_EQ(line.size(), 59u);
    for (const DrawCall& c : line) {
        EXPECT_DOUBLE_EQ(c.y1, 120);
        EXPECT_DOUBLE_EQ(c.y2, 120);
    }
    EXPECT_DOUBLE_EQ(line.front().x1, 6);
    EXPECT_DOUBLE_EQ(line.back().x2, 59 * 12 + 6);
    EXPECT_TRUE(p.surface.picture_visible[2]);
}

// Spreads from −100 to 50: grid step 50, lines at −50 and 0, each labelled right-aligned in eight characters, and
// the bound labels 50 and −100.
TEST(SpreadChart, NegativeSpreadsGridAndLabels)
{
    testing_support::SecondStockApp p(200, [](int) { return at(200); });
    p.chartbars([](int i) { return at(i == 150 ? 100 : i == 190 ? 250 : 150); });
    p.draw(Chart2::drawspread);
    EXPECT_EQ(gridlevels(p), (std::vector<double> { 80, 160 }));
    for (const char* label : { "     -50", "       0", "      50", "    -100" })
        EXPECT_TRUE(anytext(p.canvas(), label)) << label;
    EXPECT_EQ(p.t.app.chart_window.spread_value, Currency(-50));
}

// The value axis of a series with data, by its gathered bounds.
TEST(SpreadChart, RangeRulesAsATable)
{
    struct Case {
        double min, max, low, high;
    };
    for (const Case& k : { Case { 50, 50, 45, 55 }, Case { -500, -500, -550, -450 }, Case { 0, 0, 0, 100 },
             Case { 0.0004, 0.0004, 0.0004, 100.0004 }, Case { -0.0003, -0.0003, -0.0003, 99.9997 },
             Case { -100, 50, -100, 50 } }) {
        SCOPED_TRACE(std::to_string(k.min) + " … " + std::to_string(k.max));
        chart::SpreadSeries s;
        s.min = cy(k.min);
        s.max = cy(k.max);
        s.days_with_data = 1;
        const chart::PaneRange r = chart::spreadrange(s);
        EXPECT_EQ(r.min, cy(k.low));
        EXPECT_EQ(r.max, cy(k.high));
    }
}

// The second stock has no data on day 170 (slot 30) and the chart stock none on days 185 and 200 (slots 45 and
// 60): no segment enters or leaves those days, spread_value is −999 (no value) for the newest day, and the date
// range runs from the first day with the second stock's data to the newest day.
TEST(SpreadChart, ADayWithoutDataBreaksTheLine)
{
    testing_support::SecondStockApp p(200, [](int i) { return i == 170 ? kNoDataOhlc : at(100); });
    p.chartbars([](int i) { return i == 185 || i == 200 ? kNoDataOhlc : at(100 + i % 5); });
    p.draw(Chart2::drawspread);
    const std::vector<DrawCall> line = p.lines(DrawStyle::Solid, kMa1);
    EXPECT_EQ(line.size(), 59u - 5u);
    for (const DrawCall& c : line)
        for (int slot : { 30, 45, 60 }) {
            EXPECT_NE(c.x1, (slot - 1) * 12 + 6) << slot;
            EXPECT_NE(c.x2, (slot - 1) * 12 + 6) << slot;
        }
    EXPECT_EQ(p.t.app.chart_window.spread_value, store::kNoValueCurrency);
    EXPECT_EQ(p.surface.labels[10], platform::formatdateshort(day(141)) + "-" + platform::formatdateshort(day(200)));
    EXPECT_TRUE(anytext(p.canvas(), "       4"));
}

// The window title names both stocks; Label8 the chart stock's and Label11 (after a full-width blank) the second
// stock's first 12 characters, left-aligned in the line's colour; Label6 the second stock's market.
TEST(SpreadChart, CaptionsNameBothStocks)
{
    testing_support::SecondStockApp p;
    p.db().cur_slot.name = "ABCDEFGHIJKLMNOPQRST";
    p.db().second_slot.name = "ダウ工業株三十種平均株価指数";
    p.db().second_slot.market = 2;
    for (int n : { 9, 12 })
        p.surface.labels[n] = "before";
    p.draw(Chart2::drawspread);
    EXPECT_EQ(p.surface.caption, "チャート銘柄：ABCDEFGHIJKLMNOPQRST(IBM)－ダウ工業株三十種平均株価指数(^DJI)");
    EXPECT_EQ(p.surface.labels[6], "ＮＡ市場");
    EXPECT_EQ(p.surface.label_colors[6], kNa);
    EXPECT_EQ(p.surface.labels[7], "【さやチャート】");
    EXPECT_EQ(p.surface.labels[8], "ABCDEFGHIJKL");
    EXPECT_EQ(p.surface.labels[11], "　ダウ工業株三十種平均株価");
    for (int n : { 8, 11 }) {
        EXPECT_EQ(p.surface.label_colors[n], kMa1) << n;
        EXPECT_EQ(p.surface.label_alignments[n], 0) << n;
    }
    EXPECT_EQ(p.surface.labels[9], "");
    EXPECT_EQ(p.surface.labels[12], "");
}

// Without a second stock, and over a window in which the two stocks never both have data, the pane is an empty
// frame: the axes alone, no grid, no line and no "99999999" or "-99999999" label; spread_value is −999.
TEST(SpreadChart, EmptyFramesAsATable)
{
    struct Case {
        const char* name;
        std::function<void(testing_support::SecondStockApp&)> set;
    };
    const std::vector<Case> cases {
        { "second stock not found",
            [](testing_support::SecondStockApp& p) { p.db().second_slot.index = store::kNoValue; } },
        { "bars not loaded", [](testing_support::SecondStockApp& p) { p.db().second.daily_bars.clear(); } },
        { "no common day",
            [](testing_support::SecondStockApp& p) {
                p.chartbars([](int i) { return i % 2 ? kNoDataOhlc : at(120); });
                for (std::size_t i = 2; i < p.db().second.daily_bars.size(); i += 2)
                    p.db().second.daily_bars[i].volume = Currency(-1);
            } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        testing_support::SecondStockApp p;
        p.t.app.chart_window.spread_value = cy(7);
        k.set(p);
        p.draw(Chart2::drawspread);
        EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_spread);
        EXPECT_TRUE(p.lines(DrawStyle::Dot, kGrid).empty());
        EXPECT_TRUE(p.lines(DrawStyle::Solid, kMa1).empty());
        EXPECT_TRUE(p.canvas().calls_of(Op::Text).empty());
        EXPECT_EQ(p.lines(DrawStyle::Solid, kGrid).size(), 2u);
        EXPECT_EQ(p.t.app.chart_window.spread_value, store::kNoValueCurrency);
        EXPECT_EQ(p.surface.labels[7], "【さやチャート】");
        EXPECT_TRUE(p.surface.picture_visible[2]);
    }
}

// A stock of 40 days shows them all: 39 segments, and the setting keeps its 60.
TEST(SpreadChart, FewerThanSixtyDaysShowThemAll)
{
    testing_support::SecondStockApp p(40, [](int i) { return at(100 + i % 3); });
    p.draw(Chart2::drawspread);
    EXPECT_EQ(p.lines(DrawStyle::Solid, kMa1).size(), 39u);
    EXPECT_EQ(p.t.app.settings.chartaction.veawday, 60);
}

// The series that the screen and the print share: right-aligned, slots before day 1 and every slot of a position
// outside the loaded days without data, each point the chart stock's close less the second stock's.
TEST(SpreadChart, SeriesOfTheShownDays)
{
    testing_support::SecondStockApp p(200, [](int i) { return at(i); });
    p.chartbars([](int i) { return at(3 * i); });
    const chart::SpreadSeries s = chart::spreadseries(p.db(), 30, 60);
    ASSERT_EQ(s.shown, 60);
    for (int j = 1; j <= 30; ++j)
        EXPECT_FALSE(s.hasdata(j)) << j;
    for (int j = 31; j <= 60; ++j) {
        ASSERT_TRUE(s.hasdata(j)) << j;
        EXPECT_EQ(s.at(j), Currency(2 * (j - 30))) << j;
        EXPECT_EQ(s.bars[static_cast<std::size_t>(j)].date, day(j - 30)) << j;
    }
    EXPECT_EQ(s.days_with_data, 30);
    EXPECT_EQ(s.min, Currency(2));
    EXPECT_EQ(s.max, Currency(60));
    EXPECT_EQ(s.value, Currency(60));
    for (int position : { 0, 201 })
        EXPECT_EQ(chart::spreadseries(p.db(), position, 60).days_with_data, 0) << position;
}

namespace {

using Paper = testing_support::SecondStockPrint;

} // namespace

// Spreads from −100 to 50 on paper: the screen's grid (−50 and 0) and range at the printed height, every label
// right-aligned in eight characters, the line in the first average's colour; the market, the raised title and
// both names (in the line's colour) on the caption line. The print leaves spread_value and the font size alone.
TEST(PrintedSpreadChart, GridLabelsAndCaptionLine)
{
    Paper q(chart::kind_spread, 200, [](int) { return at(200); });
    q.chartbars([](int i) { return at(i == 150 ? 100 : i == 190 ? 250 : 150); });
    q.t.app.chart_window.spread_value = cy(7);
    ASSERT_TRUE(q.print());

    std::vector<double> grid;
    for (const DrawCall& c : q.printed(DrawStyle::Dot, kGrid))
        if (c.y1 == c.y2)
            grid.push_back(c.y1);
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_NEAR(grid[0], Paper::kPane / 3, 0.01);
    EXPECT_NEAR(grid[1], 2 * Paper::kPane / 3, 0.01);
    for (const char* label : { "     -50", "       0" })
        EXPECT_EQ(q.printedtext(label).color, kText) << label;
    EXPECT_DOUBLE_EQ(q.printedtext("      50").y1, Paper::kPane);
    EXPECT_DOUBLE_EQ(q.printedtext("    -100").y1, 105);
    EXPECT_EQ(q.printed(DrawStyle::Solid, kMa1).size(), 59u);

    q.expectcaptionline({ { "ＮＹ市場", -840, 10, kNy }, { "【さやチャート】", 210, 14, kText },
        { "IBM CORP", 20000 - 2352, 14, kMa1 }, { "　　DOW", 20000, 14, kMa1 },
        { platform::formatdateshort(day(141)) + "-" + platform::formatdateshort(day(200)), 40000 - 13 * 210, 10,
            kText } });
    EXPECT_EQ(q.printer.state().font_size, 10);
    EXPECT_EQ(q.t.app.chart_window.spread_value, cy(7));
    EXPECT_TRUE(q.printer.calls_of(Op::Box).empty());
}

// The colour rule on paper: without colours every line and text is black, the market's included; with the grid's
// colour white the grid, month lines and axes are black while the spread line keeps its colour.
TEST(PrintedSpreadChart, ColourRuleAsATable)
{
    constexpr platform::Color kWhite = 0xFFFFFF, kBlack = 0;
    struct Case {
        const char* name;
        bool print_color;
        platform::Color grid_setting;
        platform::Color spread, grid, market; // as printed
    };
    for (const Case& k : { Case { "colours", true, kGrid, kMa1, kGrid, kNy },
             Case { "black and white", false, kGrid, kBlack, kBlack, kBlack },
             Case { "the grid's colour white", true, kWhite, kMa1, kBlack, kNy } }) {
        SCOPED_TRACE(k.name);
        Paper q(chart::kind_spread, 200, [](int i) { return at(100 + i % 3); });
        q.job.print_color = k.print_color;
        q.t.app.settings.chartcommoncolor.chartline_color = static_cast<int>(k.grid_setting);
        ASSERT_TRUE(q.print());
        EXPECT_EQ(q.printedtext("ＮＹ市場").color, k.market);
        EXPECT_EQ(q.printedtext("IBM CORP").color, k.spread);
        std::size_t dotted = 0, solid = 0;
        for (const DrawCall& c : q.printer.calls_of(Op::Line)) {
            if (c.style == DrawStyle::Dot) {
                EXPECT_EQ(c.color, k.grid);
                ++dotted;
            } else if (c.x1 != c.x2 && c.y1 != c.y2) {
                EXPECT_EQ(c.color, k.spread);
                ++solid;
            } else {
                EXPECT_EQ(c.color, k.grid) << "an axis";
            }
        }
        EXPECT_GT(dotted, 2u);
        EXPECT_GT(solid, 0u);
        if (!k.print_color) {
            for (const DrawCall& c : q.printer.calls())
                EXPECT_EQ(c.color, kBlack) << c.text;
        }
    }
}

// The printed line is broken where either stock has no data, never by the value: a spread of exactly −999 is
// drawn. A stock of 40 days prints its 40 days.
TEST(PrintedSpreadChart, LineBreaksOnlyAtDaysWithoutData)
{
    Paper q(chart::kind_spread, 200, [](int i) { return i == 170 ? kNoDataOhlc : at(1000); });
    q.chartbars([](int i) { return at(i == 185 ? 1 : 1000 + i % 5); });
    ASSERT_TRUE(q.print());
    const std::vector<DrawCall> line = q.printed(DrawStyle::Solid, kMa1);
    EXPECT_EQ(line.size(), 59u - 2u);
    const double slot = Currency::from_double(Paper::kWidth / 60).to_double();
    for (const DrawCall& c : line) {
        EXPECT_GT(std::abs(c.x1 - (29 * slot + slot / 2)), 1);
        EXPECT_GT(std::abs(c.x2 - (29 * slot + slot / 2)), 1);
    }
    EXPECT_TRUE(anytext(q.printer, "    -999"));

    Paper short_stock(chart::kind_spread, 40, [](int i) { return at(100 + i % 3); });
    ASSERT_TRUE(short_stock.print());
    EXPECT_EQ(short_stock.printed(DrawStyle::Solid, kMa1).size(), 39u);
}

} // namespace spread_chart_test
