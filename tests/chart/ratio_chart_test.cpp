// The price-ratio chart on the recording canvas, on screen and on paper: the base day among the shown days, the
// two lines joined only between days that carry values, the screen's whole-point grid against the print's finer
// one, the bound labels, the legend values, the printed caption line and colours, and the empty frames.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/kinds.h"
#include "chart/kinds/ratio_chart.h"
#include "chart/second_stock_app.h"

namespace ratio_chart_test {

namespace {

using chart::Chart2;
using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using testing_support::anytext;
using testing_support::cy;
using testing_support::day;
using testing_support::DrawCall;
using testing_support::kNoDataOhlc;
using testing_support::Ohlc;
using Op = DrawCall::Op;
using Screen = testing_support::SecondStockApp;
using Paper = testing_support::SecondStockPrint;
using namespace testing_support::colours;

constexpr Ohlc at(double close) { return Ohlc { close, close, close, close }; }

// Slot j of the 60 shown days (days 141 … 200) holds day 140 + j; a slot is 12 twips wide on screen.
constexpr int kFirstShownDay = 140;
constexpr double kScreenHeight = 240;

std::vector<double> horizontal(const std::vector<DrawCall>& lines)
{
    std::vector<double> out;
    for (const DrawCall& c : lines)
        if (c.y1 == c.y2)
            out.push_back(c.y1);
    return out;
}

// The heights of `levels` in a range min … max of a pane `height` high.
std::vector<double> heights(const std::vector<double>& levels, double min, double max, double height)
{
    std::vector<double> out;
    for (double v : levels)
        out.push_back(static_cast<float>((v - min) * height / (max - min)));
    return out;
}

// The chart stock's close on day i: 100 on the first shown day (the base), `high` on day 150, `low` on day 160.
std::function<Ohlc(int)> closes(double low, double high)
{
    return [=](int i) { return at(i == 150 ? high : i == 160 ? low : 100); };
}

// The grid lines lie at the heights of `levels` (to a hundredth of a twip: the print forms its products in
// currency).
void expectlevels(const std::vector<double>& drawn, const std::vector<double>& levels)
{
    ASSERT_EQ(drawn.size(), levels.size());
    for (std::size_t n = 0; n < levels.size(); ++n)
        EXPECT_NEAR(drawn[n], levels[n], 0.01) << n;
}

} // namespace

// The second stock's data begin on day 180, the 40th shown day: that day is the base, both lines start there at
// 100 and nothing is drawn left of it; the chart stock's line rises to 110 from day 190. The range 100 … 110 has
// one grid line at 105, the date range starts at the chart stock's first shown day, and the legend values are
// those of the newest day.
TEST(RatioChart, BaseDayIsTheFirstShownDayWithDataForBoth)
{
    Screen p(200, [](int i) { return i < 180 ? kNoDataOhlc : at(200); });
    p.chartbars([](int i) { return at(i >= 190 ? 110 : 100); });
    p.draw(Chart2::drawratio);

    const chart::RatioSeries s = chart::ratioseries(p.db(), 200, 60);
    EXPECT_EQ(s.base, 40);
    EXPECT_EQ(s.firstat(40), Currency(100));
    EXPECT_EQ(s.secondat(40), Currency(100));
    for (int j = 1; j < 40; ++j)
        EXPECT_FALSE(s.carries(j)) << j;
    // Ending 10 days before daily_pos, the base is still day 180 (now slot 50), and the percentages are measured
    // from it although the members count their reference from daily_pos.
    const chart::RatioSeries earlier = chart::ratioseries(p.db(), 190, 60);
    EXPECT_EQ(earlier.base, 50);
    EXPECT_EQ(earlier.firstat(50), Currency(100));
    EXPECT_EQ(earlier.secondat(50), Currency(100));
    EXPECT_EQ(earlier.firstat(60), Currency(110));
    EXPECT_EQ(earlier.value1, Currency(110));

    EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_ratio);
    EXPECT_EQ(p.t.app.chart_window.ratio1_value, Currency(110));
    EXPECT_EQ(p.t.app.chart_window.ratio2_value, Currency(100));
    const std::vector<DrawCall> one = p.lines(DrawStyle::Solid, kMa1);
    const std::vector<DrawCall> two = p.lines(DrawStyle::Solid, kMa2);
    ASSERT_EQ(one.size(), 20u);
    ASSERT_EQ(two.size(), 20u);
    EXPECT_DOUBLE_EQ(one.front().x1, 39 * 12 + 6);
    EXPECT_DOUBLE_EQ(one.front().y1, 0);
    EXPECT_DOUBLE_EQ(one.back().y2, kScreenHeight);
    for (const DrawCall& c : two) {
        EXPECT_DOUBLE_EQ(c.y1, 0);
        EXPECT_DOUBLE_EQ(c.y2, 0);
    }
    EXPECT_EQ(horizontal(p.lines(DrawStyle::Dot, kGrid)), (std::vector<double> { kScreenHeight / 2 }));
    for (const char* label : { "     110", "     100", "     105" })
        EXPECT_TRUE(anytext(p.canvas(), label)) << label;
    EXPECT_EQ(p.surface.labels[10], platform::formatdateshort(day(141)) + "-" + platform::formatdateshort(day(200)));
}

// The title, the market and the two names as the legend of the two lines, each in its line's colour.
TEST(RatioChart, CaptionsAreTheLegendOfTheTwoLines)
{
    Screen p;
    p.db().cur_slot.name = "ABCDEFGHIJKLMNOPQRST";
    p.surface.labels[9] = p.surface.labels[12] = "before";
    p.draw(Chart2::drawratio);
    EXPECT_EQ(p.surface.caption, "チャート銘柄：ABCDEFGHIJKLMNOPQRST(IBM)－DOW(^DJI)");
    EXPECT_EQ(p.surface.labels[6], "ＮＹ市場");
    EXPECT_EQ(p.surface.label_colors[6], kNy);
    EXPECT_EQ(p.surface.labels[7], "【株価比率チャート】");
    EXPECT_EQ(p.surface.labels[8], "ABCDEFGHIJKL");
    EXPECT_EQ(p.surface.labels[11], "　DOW");
    EXPECT_EQ(p.surface.label_colors[8], kMa1);
    EXPECT_EQ(p.surface.label_colors[11], kMa2);
    for (int n : { 8, 11 })
        EXPECT_EQ(p.surface.label_alignments[n], 0) << n;
    EXPECT_EQ(p.surface.labels[9], "");
    EXPECT_EQ(p.surface.labels[12], "");
}

// The screen's grid is taken in whole percentage points and its bound labels rounded to whole numbers (halves to
// the even one); the print's grid is chart 1's, in ten-thousandths, finer below a range of 5 points, and its bound
// labels are plain decimals. The second stock stays at 100 throughout.
TEST(RatioChart, ScreenAndPrintedGridsAsATable)
{
    struct Case {
        double low, high;
        std::vector<double> screen_grid, print_grid;
        const char *screen_top, *screen_bottom, *print_top, *print_bottom;
        std::vector<const char*> print_grid_labels;
    };
    const std::vector<Case> cases {
        { 99, 102, { 100 }, { 100, 101 }, "     102", "      99", "     102", "      99", { "     100", "     101" } },
        { 80, 120, { 90, 100, 110 }, { 90, 100, 110 }, "     120", "      80", "     120", "      80",
            { "      90", "     100", "     110" } },
        { 99.2, 100.4, { 100 }, { 99.5, 100 }, "     100", "      99", "   100.4", "    99.2",
            { "    99.5", "     100" } },
        { 100, 112.5, { 105, 110 }, { 105, 110 }, "     112", "     100", "   112.5", "     100",
            { "     105", "     110" } },
        { 100, 113.5, { 105, 110 }, { 105, 110 }, "     114", "     100", "   113.5", "     100",
            { "     105", "     110" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.low) + " … " + std::to_string(k.high));
        Screen p(200, [](int) { return at(50); });
        p.chartbars(closes(k.low, k.high));
        p.draw(Chart2::drawratio);
        expectlevels(horizontal(p.lines(DrawStyle::Dot, kGrid)), heights(k.screen_grid, k.low, k.high, kScreenHeight));
        EXPECT_TRUE(anytext(p.canvas(), k.screen_top));
        EXPECT_TRUE(anytext(p.canvas(), k.screen_bottom));

        Paper q(chart::kind_ratio, 200, [](int) { return at(50); });
        q.chartbars(closes(k.low, k.high));
        ASSERT_TRUE(q.print());
        expectlevels(horizontal(q.printed(DrawStyle::Dot, kGrid)), heights(k.print_grid, k.low, k.high, Paper::kPane));
        for (const char* label : k.print_grid_labels)
            EXPECT_TRUE(anytext(q.printer, label)) << label;
        EXPECT_DOUBLE_EQ(q.printedtext(k.print_top).y1, Paper::kPane);
        EXPECT_DOUBLE_EQ(q.printedtext(k.print_bottom).y1, 105);
    }
}

// Only one shown day with data for both stocks: both lines are 100 there, the range is widened to 90 … 110 with
// grid lines at 95, 100 and 105, and no segment is drawn.
TEST(RatioChart, OneCommonDayIsWidenedByATenth)
{
    Screen p(200, [](int i) { return i == 200 ? at(70) : kNoDataOhlc; });
    p.draw(Chart2::drawratio);
    EXPECT_EQ(p.t.app.chart_window.ratio1_value, Currency(100));
    EXPECT_EQ(p.t.app.chart_window.ratio2_value, Currency(100));
    EXPECT_EQ(horizontal(p.lines(DrawStyle::Dot, kGrid)), heights({ 95, 100, 105 }, 90, 110, kScreenHeight));
    EXPECT_TRUE(anytext(p.canvas(), "     110"));
    EXPECT_TRUE(anytext(p.canvas(), "      90"));
    EXPECT_TRUE(p.lines(DrawStyle::Solid, kMa1).empty());
    EXPECT_TRUE(p.lines(DrawStyle::Solid, kMa2).empty());
}

// Days without values break both lines on both of their sides; the legend values are −999 when the newest day has
// none, whatever an earlier drawing left; a base close of 0 gives no day any value and draws an empty frame
// without an exception, as do a missing second stock and a window without a common day (no "99999999" label).
TEST(RatioChart, DaysWithoutValuesAsATable)
{
    struct Case {
        const char* name;
        int days;
        std::function<Ohlc(int)> second;
        std::function<Ohlc(int)> chart;
        std::function<void(store::Database&)> more;
        std::size_t segments; // per line
        std::vector<int> broken; // slots no segment enters or leaves
        bool values; // the newest day carries values
    };
    const auto every = [](int i) { return at(100 + i % 7); };
    const std::vector<Case> cases {
        { "the second stock without data on the newest day", 200,
            [&](int i) { return i == 200 ? kNoDataOhlc : every(i); }, every, {}, 58, { 60 }, false },
        { "one day without data in the middle", 200, every,
            [&](int i) { return i == kFirstShownDay + 30 ? kNoDataOhlc : every(i); }, {}, 57, { 30 }, true },
        { "a chart stock close of 0 on a day", 200, every,
            [&](int i) {
                return i == kFirstShownDay + 20 ? Ohlc { 0, 0, 0, 0, 500 } : every(i);
            },
            {}, 57, { 20 }, true },
        { "40 days show them all", 40, every, every, {}, 39, {}, true },
        { "a base close of 0", 200, every,
            [&](int i) {
                return i == kFirstShownDay + 1 ? Ohlc { 0, 0, 0, 0, 500 } : every(i);
            },
            {}, 0, {}, false },
        { "no common day", 200, [&](int i) { return i % 2 ? kNoDataOhlc : every(i); },
            [&](int i) { return i % 2 ? every(i) : kNoDataOhlc; }, {}, 0, {}, false },
        { "no second stock", 200, every, every, [](store::Database& db) { db.second_slot.index = store::kNoValue; }, 0,
            {}, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Screen p(k.days, k.second);
        p.chartbars(k.chart);
        if (k.more)
            k.more(p.db());
        p.t.app.chart_window.ratio1_value = p.t.app.chart_window.ratio2_value = cy(7);
        ASSERT_NO_THROW(p.draw(Chart2::drawratio));
        EXPECT_EQ(p.t.app.settings.chartaction.veawday, 60);
        const std::vector<DrawCall> one = p.lines(DrawStyle::Solid, kMa1);
        const std::vector<DrawCall> two = p.lines(DrawStyle::Solid, kMa2);
        EXPECT_EQ(one.size(), k.segments);
        EXPECT_EQ(two.size(), k.segments);
        for (int slot : k.broken)
            for (const DrawCall& c : one) {
                EXPECT_NE(c.x1, (slot - 1) * 12 + 6) << slot;
                EXPECT_NE(c.x2, (slot - 1) * 12 + 6) << slot;
            }
        const chart::WindowState& w = p.t.app.chart_window;
        EXPECT_EQ(w.ratio1_value != store::kNoValueCurrency, k.values);
        EXPECT_EQ(w.ratio2_value != store::kNoValueCurrency, k.values);
        EXPECT_NE(w.ratio1_value, cy(7));
        if (k.segments == 0) {
            EXPECT_TRUE(p.lines(DrawStyle::Dot, kGrid).empty());
            EXPECT_TRUE(p.canvas().calls_of(Op::Text).empty());
            EXPECT_EQ(p.lines(DrawStyle::Solid, kGrid).size(), 2u);
            EXPECT_EQ(p.surface.labels[7], "【株価比率チャート】");
        }
    }
}

// On paper the date range starts at the second stock's first day with data (day 180) and stands on the caption
// line; the market, the title raised by four points and the two names raised, each in its colour, stand on that
// line too. The print writes no legend value and leaves the font size as it found it.
TEST(PrintedRatioChart, CaptionLineAndDateRange)
{
    Paper q(chart::kind_ratio, 200, [](int i) { return i < 180 ? kNoDataOhlc : at(200); });
    q.chartbars([](int i) { return at(i >= 190 ? 110 : 100); });
    q.t.app.chart_window.ratio1_value = cy(7);
    q.t.app.chart_window.ratio2_value = cy(8);
    ASSERT_TRUE(q.print());

    q.expectcaptionline({ { "ＮＹ市場", -840, 10, kNy }, { "【株価比率チャート】", 210, 14, kText },
        { "IBM CORP", 20000 - 2352, 14, kMa1 }, { "　　DOW", 20000, 14, kMa2 },
        { platform::formatdateshort(day(180)) + "-" + platform::formatdateshort(day(200)), 40000 - 13 * 210, 10,
            kText } });
    EXPECT_EQ(q.printer.state().font_size, 10);
    EXPECT_EQ(q.printed(DrawStyle::Solid, kMa1).size(), 20u);
    EXPECT_EQ(q.printed(DrawStyle::Solid, kMa2).size(), 20u);
    EXPECT_EQ(q.t.app.chart_window.ratio1_value, cy(7));
    EXPECT_EQ(q.t.app.chart_window.ratio2_value, cy(8));
    EXPECT_EQ(q.t.app.view.chart_kind, chart::kind_ratio);
    EXPECT_TRUE(q.printer.calls_of(Op::Box).empty());
}

// The colour rule: a colour prints when colours are asked for and it is not white, else black, each colour on its
// own (the market's, the grid's, the texts' and each line's with its name).
TEST(PrintedRatioChart, ColourRuleAsATable)
{
    constexpr Color kWhite = 0xFFFFFF, kBlack = 0;
    struct Case {
        const char* name;
        bool print_color;
        Color one, two; // dayidou1_color, dayidou2_color
        Color line_one, line_two, grid, market; // as printed
    };
    for (const Case& k : { Case { "colours", true, kMa1, kMa2, kMa1, kMa2, kGrid, kNy },
             Case { "black and white", false, kMa1, kMa2, kBlack, kBlack, kBlack, kBlack },
             Case { "the chart stock's colour white", true, kWhite, kMa2, kBlack, kMa2, kGrid, kNy },
             Case { "the second stock's colour white", true, kMa1, kWhite, kMa1, kBlack, kGrid, kNy } }) {
        SCOPED_TRACE(k.name);
        Paper q(chart::kind_ratio, 200, [](int i) { return at(100 + i % 3); });
        q.chartbars([](int i) { return at(100 + i % 4); });
        q.job.print_color = k.print_color;
        q.t.app.settings.chartdisplay.dayidou1_color = static_cast<int>(k.one);
        q.t.app.settings.chartdisplay.dayidou2_color = static_cast<int>(k.two);
        ASSERT_TRUE(q.print());
        EXPECT_EQ(q.printedtext("IBM CORP").color, k.line_one);
        EXPECT_EQ(q.printedtext("　　DOW").color, k.line_two);
        EXPECT_EQ(q.printedtext("ＮＹ市場").color, k.market);
        // The chart stock's segment of a slot comes first, the second stock's after it.
        const std::vector<DrawCall> lines = q.printer.calls_of(Op::Line);
        std::size_t first = 0;
        while (first < lines.size() && !(lines[first].style == DrawStyle::Solid && lines[first].y1 != lines[first].y2))
            ++first;
        ASSERT_LT(first + 1, lines.size());
        EXPECT_EQ(lines[first].color, k.line_one);
        EXPECT_EQ(lines[first + 1].color, k.line_two);
        EXPECT_FALSE(horizontal(q.printed(DrawStyle::Dot, k.grid)).empty());
        if (!k.print_color) {
            for (const DrawCall& c : q.printer.calls())
                EXPECT_EQ(c.color, kBlack) << c.text;
        }
    }
}

// Both printed charts of the two stocks get an empty frame under their title without a second stock, without its
// bars, over days the two stocks never share, and (the price ratio) with a base close of 0: the axes alone, no
// grid, no line, no "99999999" label, and no exception.
TEST(PrintedTwoStockCharts, EmptyFramesAsATable)
{
    struct Case {
        const char* name;
        std::function<void(Paper&)> set;
        std::vector<int> kinds;
    };
    const std::vector<Case> cases {
        { "no second stock", [](Paper& q) { q.db().second_slot.index = store::kNoValue; },
            { chart::kind_spread, chart::kind_ratio } },
        { "bars not loaded", [](Paper& q) { q.db().second.daily_bars.clear(); },
            { chart::kind_spread, chart::kind_ratio } },
        { "no common day",
            [](Paper& q) {
                q.chartbars([](int i) { return i % 2 ? kNoDataOhlc : at(120); });
                for (std::size_t i = 2; i < q.db().second.daily_bars.size(); i += 2)
                    q.db().second.daily_bars[i].volume = Currency(-1);
            },
            { chart::kind_spread, chart::kind_ratio } },
        { "a base close of 0",
            [](Paper& q) { q.chartbars([](int i) {
                               return i == 141 ? Ohlc { 0, 0, 0, 0, 500 } : at(120);
                           }); },
            { chart::kind_ratio } },
    };
    for (const Case& k : cases)
        for (int kind : k.kinds) {
            SCOPED_TRACE(std::string(k.name) + ", kind " + std::to_string(kind));
            Paper q(kind);
            k.set(q);
            ASSERT_NO_THROW(q.print());
            EXPECT_TRUE(q.printed(DrawStyle::Dot, kGrid).empty());
            EXPECT_TRUE(q.printed(DrawStyle::Solid, kMa1).empty());
            EXPECT_TRUE(q.printed(DrawStyle::Solid, kMa2).empty());
            EXPECT_EQ(q.printed(DrawStyle::Solid, kGrid).size(), 2u);
            EXPECT_TRUE(anytext(q.printer, kind == chart::kind_spread ? "【さやチャート】" : "【株価比率チャート】"));
            EXPECT_FALSE(anytext(q.printer, "99999999"));
        }
}

} // namespace ratio_chart_test
