// Chart 2's price panes on the recording canvas: the Ichimoku pane and its look-ahead form, the Bollinger pane and
// the parabolic pane — their price range and grid, cloud marks, bands, SAR phases, legend values, and the draws
// that must end without failing on short, flat or empty windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/daily_chart.h"
#include "chart/kinds/bollinger_pane.h"
#include "chart/kinds/ichimoku_pane.h"
#include "chart/kinds/parabolic_pane.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "indicators/deviation.h"
#include "indicators/ichimoku.h"
#include "indicators/sar.h"
#include "platform/date.h"
#include "store/usdate.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace price_panes_test {

namespace {

using chart::Chart2;
using platform::Currency;
using platform::DrawStyle;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;

using testing_support::cy;
using testing_support::kNone;

using Ohlc = testing_support::OhlcRow;
using testing_support::ohlc_bars;

Ohlc at(double price, double spread = 0) { return { price, price + spread, price - spread, price }; }

std::vector<Ohlc> flat(int count, double price, double spread = 0)
{
    return std::vector<Ohlc>(static_cast<std::size_t>(count), at(price, spread));
}

// Colours no default shares, so each line's calls can be told apart.
constexpr platform::Color kKijun = 0x000001, kTenkan = 0x000002, kSpan1 = 0x000003, kSpan2 = 0x000004,
                          kChikou = 0x000005, kUp = 0x000006, kDown = 0x000007, kGrid = 0x000008;

// A chart test App with the settings file's defaults and distinct colours, the chart stock IBM, and a chart 2 of
// 720 × 240 twips with a pane unit of 8 and 60 bars a screen: bar width 12, the scale (−32, 240)–(728, −8).
struct Pane {
    testing_support::TestApp t;
    testing_support::FakeSurface surface { 720, 240 };

    explicit Pane(const std::vector<store::Bar>& daily)
    {
        t.app.folders.Vemoinidir = config::asfolder(t.dir.path());
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.prompter.clear();
        t.master({ { "IBM", "IBM CORP" } });
        store::Database& db = t.app.db;
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, daily);
        db.daily_pos = db.chart.daily_count;
        db.cur_slot.index = 1;
        db.cur_slot.code = "IBM";
        db.cur_slot.name = "IBM CORP";
        t.app.view.pane_unit = 8;
        action().veawday = 60;
        auto& d = display();
        d.ichimokukijyun_color = kKijun;
        d.ichimokutenkan_color = kTenkan;
        d.ichimokusenkou1_color = kSpan1;
        d.ichimokusenkou2_color = kSpan2;
        d.ichimokuchikou_color = kChikou;
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartup_color = kUp;
        colors.chartdown_color = kDown;
        colors.chartline_color = kGrid;
    }
    chart::Context context() { return t.app.chartcontext(); }
    store::Database& db() { return t.app.db; }
    config::Settings::ChartDisplay& display() { return t.app.settings.chartdisplay; }
    config::Settings::ChartAction& action() { return t.app.settings.chartaction; }
    chart::WindowState& window() { return t.app.chart_window; }
    RecordingCanvas& canvas() { return surface.recorded(2); }
    int fitted() { return chart::fittedbars(action().veawday, db().chart.daily_count, chart::kDailyPane); }

    void draw(Chart2 view) { chart::drawchart2(context(), surface, view, db().daily_pos); }
    void ahead(int slots, int position = 0)
    {
        chart::drawichimokuahead(context(), surface, position ? position : db().chart.daily_count, fitted(), slots);
    }

    std::vector<DrawCall> lines(DrawStyle style, platform::Color color) const
    {
        return surface.pictures[1].lines_of(style, color);
    }
    std::vector<DrawCall> solid(platform::Color color) const { return lines(DrawStyle::Solid, color); }
    // The dotted horizontal lines, as the values they stand for in a range of min … max.
    std::vector<double> guides(double min, double max) const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(DrawStyle::Dot, kGrid))
            if (c.y1 == c.y2)
                out.push_back(std::round((min + c.y1 * (max - min) / 240) * 10000) / 10000);
        return out;
    }
    std::vector<double> monthxs() const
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
        for (const DrawCall& c : surface.pictures[1].calls())
            if (c.op == DrawCall::Op::Box || c.op == DrawCall::Op::FilledBox)
                out.push_back(c);
        return out;
    }
    std::string textat(double x, double y) const
    {
        for (const DrawCall& c : surface.pictures[1].calls())
            if (c.op == DrawCall::Op::Text && c.x1 == x && c.y1 == y)
                return c.text;
        return "(none)";
    }
    std::string top() const { return textat(-32, 240); }
    std::string bottom() const { return textat(-32, 4); }
};

// What a call drew, to compare two drawings call by call.
std::string describe(const DrawCall& c)
{
    return std::to_string(static_cast<int>(c.op)) + " " + std::to_string(c.x1) + "," + std::to_string(c.y1) + " "
        + std::to_string(c.x2) + "," + std::to_string(c.y2) + " " + std::to_string(c.color) + " "
        + std::to_string(static_cast<int>(c.style)) + " " + c.text;
}
std::vector<std::string> describe(const RecordingCanvas& canvas)
{
    std::vector<std::string> out;
    for (const DrawCall& c : canvas.calls())
        out.push_back(describe(c));
    return out;
}

const std::vector<Chart2> kPricePanes { Chart2::drawichimoku, Chart2::drawbollinger, Chart2::drawparabolic };
std::string name(Chart2 view) { return "view " + std::to_string(static_cast<int>(view)); }

} // namespace

// The range and its grid, the same for the three panes: the grid from the first multiple of the step above min
// and strictly below max, labels in eight characters; a flat range widened by a tenth; a range still flat after
// that and a window without any price take chart 1's flat-range rule instead of an empty span. The Bollinger
// lines and the SAR keep three decimals, so at 0.0003 they are 0 and the range is not flat.
TEST(PricePanes, RangeGridAndLabelsAsATable)
{
    auto spread = [](double low, double mid, double high) {
        std::vector<Ohlc> rows = flat(200, mid);
        rows[170] = { mid, high, mid, mid };
        rows[180] = { mid, mid, low, mid };
        return rows;
    };
    struct Case {
        std::string name;
        std::vector<Ohlc> rows;
        double min, max;
        std::vector<double> grid;
        std::string top, bottom;
        std::vector<Chart2> views = kPricePanes;
        bool lines_off = false;
    };
    const std::vector<Case> cases {
        { "100 to 150", spread(100, 125, 150), 100, 150, { 120, 140 }, "     150", "     100" },
        { "10 to 10.3", spread(10, 10.15, 10.3), 10, 10.3, { 10.1, 10.2 }, "    10.3", "      10" },
        { "flat at 100", flat(200, 100), 90, 110, { 95, 100, 105 }, "     110", "      90" },
        { "flat at 50", flat(200, 50), 45, 55, { 50 }, "      55", "      45" },
        { "flat at 0.0003", flat(200, 0.0003), 0.0003, 100.0003, { 50, 100 }, "100.0003", "  0.0003",
            { Chart2::drawichimoku, Chart2::drawbollinger }, true },
        { "flat at 0.0003 with its lines", flat(200, 0.0003), 0.0003, 100.0003, { 50, 100 }, "100.0003", "  0.0003",
            { Chart2::drawichimoku } },
        { "lines of 0 below 0.0003", flat(200, 0.0003), 0, 0.0003, {}, "  0.0003", "       0",
            { Chart2::drawbollinger, Chart2::drawparabolic } },
        { "no price", std::vector<Ohlc>(200, Ohlc { 0, 0, 0, 0, -1 }), 0, 100, { 50 }, "     100", "       0" },
        { "prices of 0", flat(200, 0), 0, 100, { 50 }, "     100", "       0" },
    };
    for (const Case& k : cases)
        for (Chart2 view : k.views) {
            Pane p(ohlc_bars(k.rows));
            if (k.lines_off) {
                auto& d = p.display();
                d.ichimoku_check = d.bollinger_check = d.bollinger_check1 = d.bollinger_check2 = d.bollinger_check3 = 0;
            }
            p.draw(view);
            const std::string what = k.name + " / " + name(view);
            EXPECT_EQ(p.guides(k.min, k.max), k.grid) << what;
            EXPECT_EQ(p.top(), k.top) << what;
            EXPECT_EQ(p.bottom(), k.bottom) << what;
            // Each label stands half a unit above its line.
            const std::vector<DrawCall> dotted = p.lines(DrawStyle::Dot, kGrid);
            for (const DrawCall& c : dotted)
                if (c.y1 == c.y2 && c.y1 + 4 > 12 && c.y1 + 4 < 232) {
                    EXPECT_NE(p.textat(-32, c.y1 + 4), "(none)") << what;
                }
        }
}

// The Ichimoku pane's own frame: the title, the month lines between shown bars, the candle of a falling and of a
// rising bar with their wicks, the date range, and the five legend values at the newest bar.
TEST(IchimokuPane, CandlesMonthsCaptionsAndLegend)
{
    std::vector<Ohlc> rows = flat(200, 100, 2);
    rows[199] = { 104, 105, 95, 96 }; // falling
    rows[198] = { 96, 103, 95, 102 }; // rising
    Pane p(ohlc_bars(rows));
    p.action().chartgappercent = 10;
    p.draw(Chart2::drawichimoku);
    EXPECT_EQ(p.t.app.view.chart_kind, 110);
    EXPECT_EQ(p.surface.labels[7], "【一目均衡表チャート】");
    EXPECT_EQ(p.surface.labels[8], "");
    EXPECT_EQ(p.surface.labels[11], "");
    EXPECT_EQ(p.surface.caption, "チャート銘柄：IBM CORP(IBM)");
    // Bars 141 … 200 are 2024/05/20 … 2024/07/18: months begin after slots 12 and 42.
    EXPECT_EQ(p.surface.labels[10], "24/05/20-24/07/18");
    EXPECT_EQ(p.monthxs(), (std::vector<double> { 144, 504 }));
    EXPECT_EQ(p.textat(144, 0), "2406");

    // Range 95 to 105: y = (v − 95) × 24. Slot 60 from 708 to 720, a tenth (1.2) left free on either side.
    const std::vector<DrawCall> bodies = p.bodies();
    ASSERT_EQ(bodies.size(), 60u);
    EXPECT_EQ(bodies[59].op, DrawCall::Op::FilledBox);
    EXPECT_EQ(bodies[59].color, kDown);
    EXPECT_FLOAT_EQ(bodies[59].x1, 709.2f);
    EXPECT_FLOAT_EQ(bodies[59].x2, 718.8f);
    EXPECT_EQ(bodies[59].y1, 216);
    EXPECT_EQ(bodies[59].y2, 24);
    EXPECT_EQ(bodies[58].op, DrawCall::Op::Box);
    EXPECT_EQ(bodies[58].color, kUp);
    std::vector<DrawCall> wicks;
    for (const DrawCall& c : p.solid(kDown))
        if (c.x1 == 714)
            wicks.push_back(c);
    ASSERT_EQ(wicks.size(), 2u);
    EXPECT_EQ(describe(wicks[0]), describe(DrawCall { DrawCall::Op::Line, 714, 240, 714, 216, 0, 0, kDown, "" }));
    EXPECT_EQ(describe(wicks[1]), describe(DrawCall { DrawCall::Op::Line, 714, 0, 714, 24, 0, 0, kDown, "" }));

    // The lagging span has no value at the newest 26 bars: its line ends at slot 34.
    const std::vector<DrawCall> lagging = p.solid(kChikou);
    ASSERT_FALSE(lagging.empty());
    EXPECT_EQ(lagging.back().x2, 33 * 12 + 6);
    indicators::State st;
    const store::Database& db = p.db();
    EXPECT_EQ(p.window().ichimoku_kijun_value, indicators::midpricedaily(db, st, 26, 0, -999));
    EXPECT_EQ(p.window().ichimoku_tenkan_value, indicators::midpricedaily(db, st, 9, 0, -999));
    EXPECT_EQ(p.window().ichimoku_span1_value, indicators::leadspan1daily(db, st, 26, 9, 26, 0, -999));
    EXPECT_EQ(p.window().ichimoku_span2_value, indicators::leadspan2daily(db, st, 52, 26, 0, -999));
    EXPECT_EQ(p.window().ichimoku_chikou_value, kNone);
    EXPECT_EQ(p.window().ichimoku_kijun_value, cy(100));
}

// The cloud mark on every boundary between the spans' crossings, in the colour of the span on top; equal spans
// take span 1's colour.
TEST(IchimokuPane, CloudMarkColourAsATable)
{
    std::vector<Ohlc> rising, falling;
    for (int i = 0; i < 200; ++i) {
        rising.push_back(at(100 + i * 0.5, 1));
        falling.push_back(at(300 - i * 0.5, 1));
    }
    struct Case {
        std::string name;
        std::vector<Ohlc> rows;
        platform::Color colour;
        bool flat;
    };
    const std::vector<Case> cases {
        { "equal spans", flat(200, 100, 1), kSpan1, true },
        { "span 1 above", rising, kSpan1, false },
        { "span 2 above", falling, kSpan2, false },
    };
    for (const Case& k : cases) {
        Pane p(ohlc_bars(k.rows));
        p.draw(Chart2::drawichimoku);
        std::vector<DrawCall> marks;
        for (platform::Color c : { kSpan1, kSpan2 })
            for (const DrawCall& m : p.solid(c))
                if (m.x1 == m.x2)
                    marks.push_back(m);
        ASSERT_EQ(marks.size(), 59u) << k.name;
        for (const DrawCall& m : marks) {
            EXPECT_EQ(m.color, k.colour) << k.name;
            EXPECT_EQ(std::fmod(m.x1, 12), 0) << k.name << ": on a slot boundary";
            EXPECT_EQ(m.y1 == m.y2, k.flat) << k.name;
        }
    }
}

// ichimoku_check 0: candles, grid, months, labels and axes only; the range from the bars alone; the renderer
// leaves the legend values alone, and chart 2's drawing shows none of an earlier stock.
TEST(IchimokuPane, LinesSwitchedOffLeaveTheRangeToTheBars)
{
    // The lagging span shows the closes of 300 from the bars after the window.
    std::vector<Ohlc> rows = flat(200, 125, 1);
    for (int i = 170; i < 200; ++i)
        rows[static_cast<std::size_t>(i)] = at(300, 1);
    for (int check : { 1, 0 }) {
        Pane p(ohlc_bars(rows));
        p.db().daily_pos = 170;
        p.display().ichimoku_check = check;
        p.window().ichimoku_kijun_value = p.window().ichimoku_chikou_value = cy(7);
        chart::drawichimoku(p.context(), p.surface, 170, 60);
        EXPECT_EQ(p.top(), check == 1 ? "     300" : "     126") << check;
        EXPECT_EQ(p.bottom(), "     124") << check;
        EXPECT_EQ(p.bodies().size(), 60u) << check;
        for (platform::Color c : { kKijun, kTenkan, kSpan1, kSpan2, kChikou })
            EXPECT_EQ(p.solid(c).empty(), check == 0) << check << " colour " << c;
        EXPECT_EQ(p.window().ichimoku_kijun_value, check == 1 ? cy(125) : cy(7));
        EXPECT_EQ(p.window().ichimoku_chikou_value, check == 1 ? cy(300) : cy(7));

        p.draw(Chart2::drawichimoku);
        EXPECT_EQ(p.t.app.view.chart_kind, 110);
        EXPECT_EQ(p.window().ichimoku_kijun_value, check == 1 ? cy(125) : kNone);
    }
}

// The look-ahead form with 120 bars a screen and 26 slots ahead: the newest bar in slot 94; no candle, month line
// or base, conversion or lagging segment beyond it, also with the lines off; the spans and their cloud marks run
// on to the right edge; the legend holds the spans computed from the newest bar; daily_pos stays.
TEST(IchimokuPane, LookAheadShowsTheSpansAfterTheNewestBar)
{
    std::vector<Ohlc> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(at(100 + (i % 17) - (i % 5), 1.5));
    for (int check : { 1, 0 }) {
        Pane p(ohlc_bars(rows));
        p.action().veawday = 120;
        p.display().ichimoku_check = check;
        p.window().ichimoku_kijun_value = cy(7);
        p.ahead(26);
        // Bar width 6: slot 94 ends at 564, its centre is 561, slot 120's 717.
        const std::vector<DrawCall> bodies = p.bodies();
        ASSERT_EQ(bodies.size(), 94u) << check;
        EXPECT_EQ(bodies.back().x2, 564) << check;
        ASSERT_FALSE(p.monthxs().empty());
        EXPECT_LE(p.monthxs().back(), 558) << check;
        EXPECT_EQ(p.db().daily_pos, 300);
        EXPECT_EQ(p.surface.labels[10], "24/07/25-24/10/26") << "ends at the newest bar";
        if (check == 0) {
            EXPECT_EQ(p.window().ichimoku_kijun_value, cy(7));
            continue;
        }
        for (platform::Color c : { kKijun, kTenkan, kChikou }) {
            ASSERT_FALSE(p.solid(c).empty()) << c;
            EXPECT_LE(p.solid(c).back().x2, 561) << c;
        }
        double last_mark = 0;
        for (platform::Color c : { kSpan1, kSpan2 }) {
            double right = 0;
            for (const DrawCall& s : p.solid(c))
                if (s.x1 == s.x2)
                    last_mark = std::max(last_mark, s.x1);
                else
                    right = std::max(right, s.x2);
            EXPECT_EQ(right, 717) << c;
        }
        EXPECT_EQ(last_mark, 714) << "the cloud reaches the last boundary";
        indicators::State st;
        EXPECT_EQ(p.window().ichimoku_kijun_value, kNone);
        EXPECT_EQ(p.window().ichimoku_tenkan_value, kNone);
        EXPECT_EQ(p.window().ichimoku_chikou_value, kNone);
        EXPECT_EQ(p.window().ichimoku_span1_value, indicators::leadspan1daily(p.db(), st, 26, 9, 26, 26, -999));
        EXPECT_EQ(p.window().ichimoku_span2_value, indicators::leadspan2daily(p.db(), st, 52, 26, 26, -999));
        EXPECT_NE(p.window().ichimoku_span1_value, kNone);
    }
}

// The slots ahead are taken within 0 … N − 1: none or below gives the ordinary pane call for call, N or more
// leaves the newest bar alone in slot 1.
TEST(IchimokuPane, LookAheadSlotsAreClampedToTheScreen)
{
    std::vector<Ohlc> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(at(100 + (i % 13), 1));
    Pane ordinary(ohlc_bars(rows));
    ordinary.draw(Chart2::drawichimoku);
    for (int slots : { 0, -1, -60 }) {
        Pane p(ohlc_bars(rows));
        p.ahead(slots);
        EXPECT_EQ(describe(p.canvas()), describe(ordinary.canvas())) << slots;
    }
    for (int slots : { 59, 60, 500 }) {
        Pane p(ohlc_bars(rows));
        p.ahead(slots);
        const std::vector<DrawCall> bodies = p.bodies();
        ASSERT_EQ(bodies.size(), 1u) << slots;
        EXPECT_EQ(bodies[0].x1, 0) << slots;
        EXPECT_EQ(p.surface.labels[10], "24/07/18-24/07/18") << slots;
    }
}

// Bars within 10 and 12 and a table of switches: only the outermost pair switched on widens the range, else the
// average alone; with every line off the grid is 10.5, 11 and 11.5 and no legend value is written.
TEST(BollingerPane, SwitchesDecideTheRangeAsATable)
{
    std::vector<Ohlc> rows;
    for (int i = 0; i < 200; ++i) {
        const double close = 10.25 + 0.5 * (i % 4);
        rows.push_back({ close, close + 0.25, close - 0.25, close });
    }
    struct Case {
        std::string name;
        int average, one, two, three;
        int pair; // the pair that fits the range, 0 for the bars alone
    };
    const std::vector<Case> cases {
        { "all off", 0, 0, 0, 0, 0 },
        { "average only", 1, 0, 0, 0, 0 },
        { "one sigma", 1, 1, 0, 0, 1 },
        { "two sigma", 0, 0, 1, 0, 2 },
        { "three and one", 0, 1, 0, 1, 3 },
        { "all on", 1, 1, 1, 1, 3 },
    };
    for (const Case& k : cases) {
        Pane p(ohlc_bars(rows));
        auto& d = p.display();
        d.bollinger_check = k.average;
        d.bollinger_check1 = k.one;
        d.bollinger_check2 = k.two;
        d.bollinger_check3 = k.three;
        chart::WindowState& w = p.window();
        for (Currency* v :
            { &w.bollinger_ma_value, &w.bollinger_plus1_value, &w.bollinger_plus2_value, &w.bollinger_plus3_value,
                &w.bollinger_minus1_value, &w.bollinger_minus2_value, &w.bollinger_minus3_value })
            *v = cy(7);
        chart::drawbollinger(p.context(), p.surface, 200, 60);

        Currency max = cy(12), min = cy(10);
        for (int i = 141; i <= 200 && k.pair > 0; ++i) {
            max = std::max(max, indicators::bollingerdaily(p.db(), 25, k.pair, i - 200, -999));
            min = std::min(min, indicators::bollingerdaily(p.db(), 25, -k.pair, i - 200, -999));
        }
        EXPECT_EQ(p.top(), chart::formatright(max.to_string(), 8)) << k.name;
        EXPECT_EQ(p.bottom(), chart::formatright(min.to_string(), 8)) << k.name;
        if (k.pair >= 2) {
            EXPECT_TRUE(max > cy(12) && min < cy(10)) << k.name << ": the bands reach beyond the bars";
        }
        if (k.pair == 0) {
            EXPECT_EQ(p.guides(10, 12), (std::vector<double> { 10.5, 11, 11.5 })) << k.name;
        }
        EXPECT_EQ(p.surface.labels[7], "【ボリンジャーバンド】");
        EXPECT_EQ(w.bollinger_ma_value == cy(7), k.average == 0) << k.name;
        EXPECT_EQ(w.bollinger_plus2_value == cy(7), k.two == 0) << k.name;
        EXPECT_EQ(w.bollinger_minus3_value == cy(7), k.three == 0) << k.name;
        EXPECT_EQ(p.solid(d.bollingerhensa2_color).empty(), k.two == 0) << k.name;
    }
}

// A day without data leaves the average and the bands without a value at the bar whose window begins on it: the
// segments on either side of that slot are missing, and none runs down towards −999.
TEST(BollingerPane, SegmentWithoutAValueAtAnEndIsSkipped)
{
    std::vector<Ohlc> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(at(50 + (i % 3), 0.5));
    rows[159] = { 0, 0, 0, 0, -1 }; // bar 160, so bar 184 (slot 44) has no value
    Pane p(ohlc_bars(rows));
    auto& d = p.display();
    d.bollinger_color = 0x000009;
    p.draw(Chart2::drawbollinger);
    const std::vector<DrawCall> average = p.solid(0x000009);
    ASSERT_FALSE(average.empty());
    const double centre44 = 43 * 12 + 6;
    for (const DrawCall& c : average) {
        EXPECT_NE(c.x1, centre44);
        EXPECT_NE(c.x2, centre44);
    }
    EXPECT_EQ(average.size(), 57u) << "59 boundaries less the two at slot 44";
    for (const DrawCall& c : p.canvas().calls_of(DrawCall::Op::Line))
        EXPECT_TRUE(c.y1 >= -8 && c.y2 >= -8 && c.y1 <= 240 && c.y2 <= 240) << describe(c);
}

// A rise then a fall: buy segments in the up colour before the reversal, sell segments in the down colour after
// it, none across it; the legend values are the right ends of the newest segment of each phase.
TEST(ParabolicPane, PhasesDrawTheirSegmentsAndNoneAtTheReversal)
{
    std::vector<Ohlc> rows;
    for (int i = 0; i < 140; ++i)
        rows.push_back(at(100 + i, 0.5));
    for (int i = 0; i < 60; ++i)
        rows.push_back(at(239 - 2 * i, 0.5));
    Pane p(ohlc_bars(rows));
    p.action().current_check = 1;
    chart::drawparabolic(p.context(), p.surface, 180, 60); // slots 1 … 20 rising, 21 … 60 falling
    auto segments = [&](platform::Color c) {
        std::vector<DrawCall> out;
        for (const DrawCall& s : p.solid(c))
            if (s.x2 - s.x1 == 12)
                out.push_back(s);
        return out;
    };
    const std::vector<DrawCall> buy = segments(kUp), sell = segments(kDown);
    ASSERT_GE(buy.size(), 15u);
    ASSERT_GE(sell.size(), 30u);
    EXPECT_LT(buy.size() + sell.size(), 59u) << "the reversal breaks the line";
    EXPECT_LT(buy.back().x2, sell.front().x1) << "no segment of either phase crosses the other";
    EXPECT_EQ(buy.front().x1, 6) << "the rise is bought from the first slot";

    // The legend values are the SARs where the newest segments end.
    indicators::State st;
    const indicators::SarSettings s { p.display().sarafinitial, p.display().sarafupcount, p.display().sarafmax };
    auto sarat = [&](double centre) {
        const int slot = static_cast<int>(centre - 6) / 12 + 1;
        return indicators::sardaily(p.db(), st, s, slot + 120 - 200, -999);
    };
    EXPECT_EQ(p.window().sar_buy_value, sarat(buy.back().x2));
    EXPECT_EQ(p.window().sar_sell_value, sarat(sell.back().x2));
    EXPECT_EQ(sell.back().x2, 714);
    EXPECT_EQ(p.surface.labels[7], "【パラボリック】");
    EXPECT_EQ(p.surface.labels[8], "SARB:" + platform::roundcy(p.window().sar_buy_value, 2).to_string());
    EXPECT_EQ(p.surface.labels[11], "SARS:" + platform::roundcy(p.window().sar_sell_value, 2).to_string());
    EXPECT_EQ(p.surface.label_colors[8], kUp);
    EXPECT_EQ(p.surface.label_colors[11], kDown);
    EXPECT_EQ(p.surface.label_alignments[8], 0);

    p.action().current_check = 0;
    chart::drawparabolic(p.context(), p.surface, 180, 60);
    EXPECT_EQ(p.surface.labels[8], "");
    EXPECT_EQ(p.surface.labels[11], "");
}

// The SAR of bar 352 has no value (its seed bar 50 has no data). No segment runs to or from its slot, and as the
// newest bar it leaves the buy legend at the end of the segment before it, not at −999.
TEST(ParabolicPane, NoSegmentToASarWithoutValue)
{
    std::vector<Ohlc> rows;
    for (int i = 0; i < 400; ++i)
        rows.push_back(at(100 + i * 0.25, 0.5));
    rows[49] = { 0, 0, 0, 0, -1 };
    struct Case {
        int position;
        int slot; // bar 352's
    };
    for (const Case& k : { Case { 352, 60 }, Case { 380, 32 } }) {
        Pane p(ohlc_bars(rows));
        p.action().current_check = 1;
        chart::drawparabolic(p.context(), p.surface, k.position, 60);
        indicators::State st;
        const indicators::SarSettings s { p.display().sarafinitial, p.display().sarafupcount, p.display().sarafmax };
        ASSERT_EQ(indicators::sardaily(p.db(), st, s, 352 - 400, -999), kNone);
        const double centre = (k.slot - 1) * 12 + 6;
        std::size_t drawn = 0;
        for (platform::Color c : { kUp, kDown })
            for (const DrawCall& seg : p.solid(c))
                if (seg.x2 - seg.x1 == 12) {
                    ++drawn;
                    EXPECT_NE(seg.x1, centre) << k.position;
                    EXPECT_NE(seg.x2, centre) << k.position;
                    EXPECT_GE(std::min(seg.y1, seg.y2), 0) << k.position;
                }
        EXPECT_GE(drawn, 50u) << k.position;
        if (k.position == 352) {
            EXPECT_EQ(p.window().sar_buy_value, indicators::sardaily(p.db(), st, s, 351 - 400, -999));
            EXPECT_NE(p.window().sar_buy_value, kNone);
            EXPECT_EQ(p.surface.labels[8].rfind("SARB:", 0), 0u);
            EXPECT_NE(p.surface.labels[8], "SARB:-999");
        }
    }
}

// The draws that find little to plot end without an exception, with every coordinate finite and inside the pane's
// scale, and leave veawday as it was: a flat window at 0.0003, a window without data, a 50-bar stock, and the
// look-ahead form with −1 and N slots ahead.
TEST(PricePanes, DrawsOfShortFlatOrEmptyWindowsNeverFail)
{
    struct Case {
        std::string name;
        std::vector<Ohlc> rows;
        std::size_t candles;
    };
    std::vector<Ohlc> young;
    for (int i = 0; i < 50; ++i)
        young.push_back(at(20 + i % 4, 1));
    const std::vector<Case> cases {
        { "flat at 0.0003", flat(120, 0.0003), 60 },
        { "no data", std::vector<Ohlc>(120, Ohlc { 0, 0, 0, 0, -1 }), 0 },
        { "50 bars", young, 50 },
    };
    auto inside = [](const RecordingCanvas& canvas) {
        for (const DrawCall& c : canvas.calls())
            if (c.op != DrawCall::Op::Cls
                && !(std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) && std::isfinite(c.y2)
                    && c.x1 >= -32 && c.x2 <= 728 && c.y1 >= -8 && c.y1 <= 240 && c.y2 >= -8 && c.y2 <= 240))
                return describe(c);
        return std::string();
    };
    for (const Case& k : cases) {
        for (Chart2 view : kPricePanes) {
            Pane p(ohlc_bars(k.rows));
            const std::string what = k.name + " / " + name(view);
            EXPECT_NO_THROW(p.draw(view)) << what;
            EXPECT_EQ(p.action().veawday, 60) << what;
            EXPECT_EQ(p.bodies().size(), k.candles) << what;
            EXPECT_EQ(inside(p.canvas()), "") << what;
        }
        for (int slots : { -1, 60, 26 }) {
            Pane p(ohlc_bars(k.rows));
            const std::string what = k.name + " / ahead " + std::to_string(slots);
            EXPECT_NO_THROW(p.ahead(slots)) << what;
            EXPECT_EQ(p.action().veawday, 60) << what;
            EXPECT_EQ(p.db().daily_pos, static_cast<int>(k.rows.size())) << what;
            EXPECT_EQ(inside(p.canvas()), "") << what;
        }
    }
}

// A member that refuses its arguments leaves its line without values and the draw goes on: periods of 0 and a
// SAR step that the library rejects.
TEST(PricePanes, IndicatorErrorsLeaveTheirLinesWithoutValues)
{
    std::vector<Ohlc> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(at(100 + i % 7, 1));
    Pane p(ohlc_bars(rows));
    auto& d = p.display();
    d.ichimokukijyun_number = d.ichimokutenkan_number = d.ichimokusenkou2_number = 0;
    d.bollinger_number = 0;
    d.sarafupcount = cy(-0.01);
    for (Chart2 view : kPricePanes) {
        p.canvas().clear();
        EXPECT_NO_THROW(p.draw(view)) << name(view);
        EXPECT_EQ(p.bodies().size(), 60u) << name(view);
        if (view == Chart2::drawichimoku) {
            EXPECT_FALSE(p.solid(kChikou).empty()) << "the lagging span takes no period";
        }
    }
    EXPECT_EQ(p.window().ichimoku_kijun_value, kNone);
    EXPECT_EQ(p.window().ichimoku_span1_value, kNone);
    EXPECT_EQ(p.window().bollinger_ma_value, kNone);
    EXPECT_EQ(p.window().sar_buy_value, kNone);
    EXPECT_EQ(p.window().sar_sell_value, kNone);
    EXPECT_TRUE(p.solid(kKijun).empty());
}

// Two shown bars a year apart in the same month start a month of their own.
TEST(PricePanes, MonthsOfDifferentYearsDoNotMerge)
{
    std::vector<store::Bar> daily = ohlc_bars(flat(60, 100, 1));
    for (int i = 31; i <= 60; ++i)
        daily[static_cast<std::size_t>(i)].date = platform::makedate(2025, 1, 1) + (i - 31);
    for (Chart2 view : kPricePanes) {
        Pane p(daily);
        p.draw(view);
        EXPECT_EQ(p.monthxs(), (std::vector<double> { 360 })) << name(view);
        EXPECT_EQ(p.textat(360, 0), "2501") << name(view);
    }
}

} // namespace price_panes_test
