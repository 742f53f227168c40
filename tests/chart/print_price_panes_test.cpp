// Chart 2's printed price charts on a recording canvas with a printer's page: the frame of the Ichimoku,
// Bollinger and parabolic charts, the printed candle, the kinds' lines, and the prints that must go through on
// short, flat or refused series without touching what the screen reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart2_print.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/print_price_panes.h"
#include "chart/printed_page.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "indicators/averages.h"
#include "indicators/deviation.h"
#include "indicators/sar.h"
#include "platform/date.h"
#include "store/usdate.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/recording_canvas.h"

namespace print_price_panes_test {

namespace {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;
using Op = DrawCall::Op;

using testing_support::cy;
using testing_support::kNone;
constexpr Color kBlack = 0;
constexpr Color kWhite = platform::rgb(255, 255, 255);

// Colours no default shares, so each line's calls can be told apart.
constexpr Color kKijun = 0x000001, kTenkan = 0x000002, kSpan1 = 0x000003, kSpan2 = 0x000004, kChikou = 0x000005,
                kUp = 0x000006, kDown = 0x000007, kGrid = 0x000008, kText = 0x000009, kMa = 0x00000A, kBand1 = 0x00000B,
                kBand2 = 0x00000C, kBand3 = 0x00000D;

using Ohlc = testing_support::OhlcRow;
using testing_support::ohlc_bars;

// A market that swings: a slow wave with a drift, each bar opening at the last close, one point either side.
std::vector<Ohlc> generated(int count)
{
    std::vector<Ohlc> rows;
    double last = 50;
    for (int i = 0; i < count; ++i) {
        const double close = std::round((50 + 10 * std::sin(i / 9.0) + 0.05 * i) * 100) / 100;
        rows.push_back({ last, std::max(last, close) + 1, std::min(last, close) - 1, close });
        last = close;
    }
    return rows;
}

std::vector<Ohlc> flat(int count, double price)
{
    return std::vector<Ohlc>(count, Ohlc { price, price, price, price });
}

using namespace testing_support::printed;

struct Page : PrintedPage {
    explicit Page(const std::vector<store::Bar>& daily)
        : PrintedPage(daily, { { "IBM", "IBM CORP" } }, 1, "IBM")
    {
        action().chartgappercent = 10;
        auto& d = display();
        d.ichimokukijyun_color = kKijun;
        d.ichimokutenkan_color = kTenkan;
        d.ichimokusenkou1_color = kSpan1;
        d.ichimokusenkou2_color = kSpan2;
        d.ichimokuchikou_color = kChikou;
        d.bollinger_color = kMa;
        d.bollingerhensa1_color = kBand1;
        d.bollingerhensa2_color = kBand2;
        d.bollingerhensa3_color = kBand3;
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartup_color = kUp;
        colors.chartdown_color = kDown;
        colors.chartline_color = kGrid;
        colors.chartchar_color = kText;
        // What the screen last drew, which no print may change.
        auto& w = window();
        w.ichimoku_kijun_value = w.ichimoku_span1_value = cy(1.5);
        w.bollinger_ma_value = w.bollinger_plus3_value = w.bollinger_minus1_value = cy(2.5);
        w.sar_buy_value = w.sar_sell_value = cy(3.5);
    }
    bool legendsuntouched()
    {
        const auto& w = window();
        return w.ichimoku_kijun_value == cy(1.5) && w.ichimoku_span1_value == cy(1.5) && w.bollinger_ma_value == cy(2.5)
            && w.bollinger_plus3_value == cy(2.5) && w.bollinger_minus1_value == cy(2.5) && w.sar_buy_value == cy(3.5)
            && w.sar_sell_value == cy(3.5);
    }
    std::vector<DrawCall> bodies() const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : printer.calls())
            if (c.op == Op::Box || c.op == Op::FilledBox)
                out.push_back(c);
        return out;
    }
    double top() const { return std::stod(text(-4 * kL, kPane)); }
    double bottom() const { return std::stod(text(-4 * kL, kL / 2)); }
    // The page height of a price in the printed range.
    double y(double v) const { return static_cast<float>((v - bottom()) * kPane / (top() - bottom())); }
};

struct Kind {
    int code;
    const char* title;
};
const std::vector<Kind> kKinds {
    { chart::kind_ichimoku, "【一目均衡表チャート】" },
    { chart::kind_bollinger, "【ボリンジャーバンド】" },
    { chart::kind_parabolic, "【パラボリック】" },
};

} // namespace

// The frame of every printed price chart at Chart1Hiritu 0.5: its coordinate system below chart 1's share, the
// title 4 points up with the font back at its saved size, the date range from the first bar with data, the
// month lines and their labels, the range labels, the axes and one candle a bar; veawday, daily_pos and the
// screen's legend values stay as they were.
TEST(PrintedPriceCharts, PageFrameAtHalfRatioAsATable)
{
    std::vector<Ohlc> rows = generated(120);
    rows[60] = Ohlc { 0, 0, 0, 0, -1 }; // slot 1 holds no data: the date range starts at slot 2
    for (const Kind& k : kKinds) {
        Page p(ohlc_bars(rows));
        p.printer.state().font_size = 10.5;
        ASSERT_TRUE(p.print(k.code)) << k.title;
        const std::string what = k.title;
        const auto& s = p.printer.state();
        EXPECT_EQ(s.scale_left, -4 * 10.5 * 21) << what;
        EXPECT_EQ(s.scale_top, 3 * kGap + kPane + kPane) << what;
        EXPECT_EQ(s.scale_width, kW + 4 * 10.5 * 21) << what;
        EXPECT_EQ(s.scale_height, -kGap - 10.5 * 21 - (3 * kGap + 2 * kPane)) << what;
        EXPECT_EQ(s.font_size, 10.5) << what << ": the saved size, not the raised one less 4";

        p.printer.state().font_size = 10;
        p.printer.clear();
        p.print(k.code);
        const DrawCall* title = p.textat(kL, kPane + kGap);
        ASSERT_NE(title, nullptr) << what;
        EXPECT_EQ(title->text, k.title);
        EXPECT_EQ(title->font_size, 14) << what;
        EXPECT_EQ(title->color, kText) << what;
        EXPECT_EQ(p.text(kW - 13 * kL, kPane + kGap),
            platform::formatdateshort(p.db().chart.daily_bars[62].date) + "-"
                + platform::formatdateshort(p.db().chart.daily_bars[120].date))
            << what;

        // Bars 61 … 120 run from 2024/03/01 to 2024/04/29: one month line, after the last bar of March (slot 31).
        const std::vector<DrawCall> months = p.lines(DrawStyle::Dot, kGrid);
        std::vector<double> verticals;
        for (const DrawCall& c : months)
            if (c.x1 == c.x2) {
                verticals.push_back(c.x1);
                EXPECT_EQ(c.y1, kPane) << what;
                EXPECT_EQ(c.y2, 0) << what;
            }
        EXPECT_EQ(verticals, std::vector<double>({ 31 * kSlot })) << what;
        EXPECT_EQ(p.text(31 * kSlot, 0), "2404") << what;
        EXPECT_GT(months.size(), verticals.size()) << what << ": the price grid";

        // Range labels straddle the top and the bottom line; the axes close the pane on two sides.
        EXPECT_EQ(p.text(-4 * kL, kPane).size(), 8u) << what;
        EXPECT_EQ(p.text(-4 * kL, kL / 2).size(), 8u) << what;
        EXPECT_EQ(p.solid(kGrid).size(), 2u) << what;
        for (const DrawCall& axis : p.solid(kGrid))
            EXPECT_TRUE((axis.x1 == 0 && axis.y1 == 0 && axis.x2 == kW && axis.y2 == 0)
                || (axis.x1 == 0 && axis.y1 == kPane && axis.x2 == 0 && axis.y2 == 0))
                << what;
        EXPECT_EQ(p.bodies().size(), 59u) << what;
        EXPECT_EQ(p.action().veawday, 60) << what;
        EXPECT_EQ(p.db().daily_pos, 120) << what;
        EXPECT_TRUE(p.legendsuntouched()) << what;
        EXPECT_EQ(p.outside(), "") << what;
    }
}

// A code that names no chart 2 prints nothing; the three price charts are in the dispatch.
TEST(PrintedPriceCharts, DispatchHoldsTheThreePriceCharts)
{
    constexpr int kNoChartTwo = 850;
    const chart::Chart2PrintTable twins = chart::chart2printers();
    EXPECT_EQ(twins[chart::Chart2Print::printichimoku], &chart::printichimoku);
    EXPECT_EQ(twins[chart::Chart2Print::printbollinger], &chart::printbollinger);
    EXPECT_EQ(twins[chart::Chart2Print::printparabolic], &chart::printparabolic);
    Page p(ohlc_bars(generated(120)));
    EXPECT_FALSE(p.print(kNoChartTwo));
    EXPECT_TRUE(p.printer.calls().empty());
}

// The printed candle of slot 2 on a slot 100 wide with a gap of 10, in a range of 0 to 100 on a pane 1000 high
// (y = 10 × price): the body, the upper and the lower wick, in the colour of the candle's direction.
TEST(PrintedCandle, PrimitivesAndColoursAsATable)
{
    struct Case {
        std::string name;
        Ohlc bar;
        bool print_color;
        Color up;
        Color down;
        Op body; // Op::Cls: nothing printed
        Color colour;
        double top; // the body's nearer ends of the two wicks
        double bottom;
    };
    const std::vector<Case> cases {
        { "rising", { 40, 60, 30, 50 }, true, kUp, kDown, Op::Box, kUp, 50, 40 },
        { "falling", { 50, 60, 30, 40 }, true, kUp, kDown, Op::FilledBox, kDown, 50, 40 },
        { "flat body", { 45, 60, 30, 45 }, true, kUp, kDown, Op::Box, kUp, 45, 45 },
        { "wicks of no length", { 30, 60, 30, 60 }, true, kUp, kDown, Op::Box, kUp, 60, 30 },
        { "a tick down", { 45.0001, 60, 30, 45 }, true, kUp, kDown, Op::FilledBox, kDown, 45.0001, 45 },
        { "monochrome", { 50, 60, 30, 40 }, false, kUp, kDown, Op::FilledBox, kBlack, 50, 40 },
        { "white up colour", { 40, 60, 30, 50 }, true, kWhite, kDown, Op::Box, kBlack, 50, 40 },
        { "white down colour", { 50, 60, 30, 40 }, true, kUp, kWhite, Op::FilledBox, kBlack, 50, 40 },
        { "volume 0", { 40, 60, 30, 50, 0 }, true, kUp, kDown, Op::Box, kUp, 50, 40 },
        { "no data", { 0, 0, 0, 0, -1 }, true, kUp, kDown, Op::Cls, 0, 0, 0 },
    };
    const chart::PrintHeights heights { Currency(0), Currency(100), 1000 };
    for (const Case& k : cases) {
        RecordingCanvas printer(1000, 1000);
        const chart::PrintCandleStyle style { Currency(100), Currency(10), k.up, k.down, k.print_color };
        chart::printcandle(printer, style, heights, 2, ohlc_bars({ k.bar })[1]);
        const std::vector<DrawCall>& calls = printer.calls();
        if (k.body == Op::Cls) {
            EXPECT_TRUE(calls.empty()) << k.name;
            continue;
        }
        ASSERT_EQ(calls.size(), 3u) << k.name;
        const double open = k.bar.open * 10, close = k.bar.close * 10;
        EXPECT_EQ(calls[0].op, k.body) << k.name;
        EXPECT_EQ(calls[0].x1, 110) << k.name;
        EXPECT_EQ(calls[0].x2, 190) << k.name;
        EXPECT_FLOAT_EQ(calls[0].y1, open) << k.name;
        EXPECT_FLOAT_EQ(calls[0].y2, close) << k.name;
        for (const DrawCall& c : calls) {
            EXPECT_EQ(c.color, k.colour) << k.name;
        }
        for (std::size_t n : { 1u, 2u }) {
            EXPECT_EQ(calls[n].op, Op::Line) << k.name;
            EXPECT_EQ(calls[n].x1, 150) << k.name;
            EXPECT_EQ(calls[n].x2, 150) << k.name;
        }
        EXPECT_EQ(calls[1].y1, k.bar.high * 10) << k.name;
        EXPECT_FLOAT_EQ(calls[1].y2, k.top * 10) << k.name;
        EXPECT_EQ(calls[2].y1, k.bar.low * 10) << k.name;
        EXPECT_FLOAT_EQ(calls[2].y2, k.bottom * 10) << k.name;
    }

    // The body's inset: chartgappercent of the slot from 1 to 30, else none.
    for (auto [percent, gap] : std::vector<std::pair<int, double>> { { 0, 0 }, { 1, 2.64 }, { 30, 79.2 }, { 31, 0 } })
        EXPECT_EQ(chart::printcandlegap(Currency(264), percent), cy(gap)) << percent;
}

namespace {

// The highest high and the lowest low of bars first … last of `rows` (bar n is rows[n − 1]).
double highest(const std::vector<Ohlc>& rows, int first, int last)
{
    double v = 0;
    for (int n = first; n <= last; ++n)
        v = std::max(v, rows[static_cast<std::size_t>(n - 1)].high);
    return v;
}
double lowest(const std::vector<Ohlc>& rows, int first, int last)
{
    double v = 1e9;
    for (int n = first; n <= last; ++n)
        v = std::min(v, rows[static_cast<std::size_t>(n - 1)].low);
    return v;
}
double centre(int j) { return (j - 1) * kSlot + kSlot / 2; }

} // namespace

// The Ichimoku lines join the slots' centres; the base line stands at the mid-price of its 26 bars; the lagging
// span ends 26 slots before the newest bar; a cloud mark stands on every boundary, joining the middles of the
// two spans' segments, in the colour of the span on top at its left slot. Monochrome prints them all black, and
// with ichimoku_check 0 only the candles print, in a range of their own.
TEST(PrintedIchimoku, LinesCloudMarksAndSwitchOff)
{
    const std::vector<Ohlc> rows = generated(200);
    Page p(ohlc_bars(rows));
    ASSERT_TRUE(p.print(chart::kind_ichimoku));
    const std::vector<DrawCall> base = p.solid(kKijun);
    ASSERT_EQ(base.size(), 59u);
    for (std::size_t n = 0; n < base.size(); ++n) {
        EXPECT_EQ(base[n].x1, centre(static_cast<int>(n) + 1));
        EXPECT_EQ(base[n].x2, centre(static_cast<int>(n) + 2));
    }
    EXPECT_NEAR(base.back().y2, p.y((highest(rows, 175, 200) + lowest(rows, 175, 200)) / 2), 0.01);
    EXPECT_EQ(p.solid(kTenkan).size(), 59u);
    const std::vector<DrawCall> lagging = p.solid(kChikou);
    ASSERT_EQ(lagging.size(), 33u);
    EXPECT_EQ(lagging.back().x2, centre(34));
    EXPECT_NEAR(lagging.back().y2, p.y(rows[199].close), 0.01) << "slot 34's lagging span is bar 200's close";

    std::vector<DrawCall> span1, span2, marks;
    for (Color c : { kSpan1, kSpan2 })
        for (const DrawCall& d : p.solid(c))
            (d.x1 == d.x2 ? marks : c == kSpan1 ? span1 : span2).push_back(d);
    ASSERT_EQ(span1.size(), 59u);
    ASSERT_EQ(span2.size(), 59u);
    ASSERT_EQ(marks.size(), 59u);
    std::sort(marks.begin(), marks.end(), [](const DrawCall& a, const DrawCall& b) { return a.x1 < b.x1; });
    int span1_on_top = 0;
    for (std::size_t n = 0; n < marks.size(); ++n) {
        const DrawCall& m = marks[n];
        EXPECT_EQ(m.x1, (static_cast<double>(n) + 1) * kSlot);
        EXPECT_NEAR(m.y1, (span1[n].y1 + span1[n].y2) / 2, 0.01);
        EXPECT_NEAR(m.y2, (span2[n].y1 + span2[n].y2) / 2, 0.01);
        EXPECT_EQ(m.color, span1[n].y1 >= span2[n].y1 ? kSpan1 : kSpan2) << "boundary " << n + 1;
        span1_on_top += m.color == kSpan1;
    }
    EXPECT_GT(span1_on_top, 0);
    EXPECT_LT(span1_on_top, 59) << "the wave puts each span on top somewhere";

    Page mono(ohlc_bars(rows));
    mono.job.print_color = false;
    mono.print(chart::kind_ichimoku);
    for (Color c : { kKijun, kTenkan, kSpan1, kSpan2, kChikou, kUp, kDown, kGrid, kText })
        for (const DrawCall& d : mono.printer.calls())
            EXPECT_NE(d.color, c);
    EXPECT_EQ(mono.printer.calls_of(Op::Line).size(), p.printer.calls_of(Op::Line).size());

    Page off(ohlc_bars(rows));
    off.display().ichimoku_check = 0;
    off.print(chart::kind_ichimoku);
    for (Color c : { kKijun, kTenkan, kSpan1, kSpan2, kChikou })
        EXPECT_TRUE(off.solid(c).empty());
    EXPECT_EQ(off.bodies().size(), 60u);
    EXPECT_NEAR(off.top(), highest(rows, 141, 200), 1e-6);
    EXPECT_NEAR(off.bottom(), lowest(rows, 141, 200), 1e-6);
}

// The switches decide which Bollinger lines print and which pair fits the range: the outermost pair switched on,
// the average alone when no pair is, the candles alone when nothing is.
TEST(PrintedBollinger, SwitchesDecideLinesAndRangeAsATable)
{
    struct Case {
        std::string name;
        int average, one, two, three;
        int fitted; // the multiple that fits the range, −1 for none
        std::vector<Color> printed;
    };
    const std::vector<Case> cases {
        { "all off", 0, 0, 0, 0, -1, {} },
        { "average alone", 1, 0, 0, 0, 0, { kMa } },
        { "±1 and ±3", 0, 1, 0, 1, 3, { kBand1, kBand3 } },
        { "all on", 1, 1, 1, 1, 3, { kMa, kBand1, kBand2, kBand3 } },
        { "±2 alone", 0, 0, 1, 0, 2, { kBand2 } },
    };
    const std::vector<Ohlc> rows = generated(120);
    for (const Case& k : cases) {
        Page p(ohlc_bars(rows));
        auto& d = p.display();
        d.bollinger_check = k.average;
        d.bollinger_check1 = k.one;
        d.bollinger_check2 = k.two;
        d.bollinger_check3 = k.three;
        ASSERT_TRUE(p.print(chart::kind_bollinger)) << k.name;
        for (Color c : { kMa, kBand1, kBand2, kBand3 }) {
            const bool on = std::find(k.printed.begin(), k.printed.end(), c) != k.printed.end();
            EXPECT_EQ(p.solid(c).size(), on ? (c == kMa ? 59u : 118u) : 0u) << k.name << " colour " << c;
        }
        double high = highest(rows, 61, 120), low = lowest(rows, 61, 120);
        const int n = d.bollinger_number;
        for (int bar = 61; bar <= 120 && k.fitted >= 0; ++bar) {
            const int offset = bar - 120;
            const Currency up = k.fitted == 0
                ? indicators::madaily(p.db(), n, offset, store::kNoValue)
                : indicators::bollingerdaily(p.db(), n, k.fitted, offset, store::kNoValue);
            const Currency down
                = k.fitted == 0 ? up : indicators::bollingerdaily(p.db(), n, -k.fitted, offset, store::kNoValue);
            high = std::max(high, up.to_double());
            low = std::min(low, down.to_double());
        }
        EXPECT_NEAR(p.top(), high, 1e-6) << k.name;
        EXPECT_NEAR(p.bottom(), low, 1e-6) << k.name;
        EXPECT_TRUE(p.legendsuntouched()) << k.name;
    }
}

namespace {

// A rise of 140 bars and a fall of 60, each bar half a point either side of its price.
std::vector<Ohlc> riseandfall()
{
    std::vector<Ohlc> rows;
    for (int i = 0; i < 140; ++i)
        rows.push_back({ 100.0 + i, 100.5 + i, 99.5 + i, 100.0 + i });
    for (int i = 0; i < 60; ++i)
        rows.push_back({ 239.0 - 2 * i, 239.5 - 2 * i, 238.5 - 2 * i, 239.0 - 2 * i });
    return rows;
}

} // namespace

// The SAR prints by phase: buy segments below the rise in chartup_color, sell segments above the fall in
// chartdown_color, none across the reversal. "SARB:" and "SARS:" give the SAR at the right end of the newest
// segment of each phase on this page, 4 points up on the title's line, whatever the screen last drew; monochrome
// prints them black, and current_check 0 leaves them out.
TEST(PrintedParabolic, SegmentsByPhaseAndTheirCurrentValues)
{
    Page p(ohlc_bars(riseandfall()));
    p.db().daily_pos = 180; // slots 1 … 20 rising, 21 … 60 falling
    p.action().current_check = 1;
    ASSERT_TRUE(p.print(chart::kind_parabolic));
    // The SAR's segments, told from the candles' wicks in the same colours by their run of one slot.
    auto segments = [](const Page& page, Color c) {
        std::vector<DrawCall> out;
        for (const DrawCall& s : page.solid(c))
            if (s.x2 - s.x1 == kSlot)
                out.push_back(s);
        return out;
    };
    const std::vector<DrawCall> buy = segments(p, kUp), sell = segments(p, kDown);
    ASSERT_GE(buy.size(), 15u);
    ASSERT_GE(sell.size(), 30u);
    EXPECT_LT(buy.size() + sell.size(), 59u) << "the reversal breaks the line";
    EXPECT_LT(buy.back().x2, sell.front().x1) << "no segment of either phase crosses the other";
    EXPECT_EQ(buy.front().x1, centre(1));
    EXPECT_EQ(sell.back().x2, centre(60));

    indicators::State st;
    const auto& d = p.display();
    const indicators::SarSettings s { d.sarafinitial, d.sarafupcount, d.sarafmax };
    auto sarat = [&](double x) {
        const int slot = static_cast<int>((x - kSlot / 2) / kSlot) + 1;
        return indicators::sardaily(p.db(), st, s, slot + 120 - 200, store::kNoValue);
    };
    for (const DrawCall& seg : buy) {
        const int slot = static_cast<int>((seg.x2 - kSlot / 2) / kSlot) + 1;
        EXPECT_LT(sarat(seg.x2), p.db().chart.daily_bars[static_cast<std::size_t>(120 + slot)].low)
            << "buy below the low";
    }
    for (const DrawCall& seg : sell) {
        const int slot = static_cast<int>((seg.x2 - kSlot / 2) / kSlot) + 1;
        EXPECT_GT(sarat(seg.x2), p.db().chart.daily_bars[static_cast<std::size_t>(120 + slot)].high)
            << "sell above the high";
    }
    const std::string sarb = "SARB:" + platform::roundcy(sarat(buy.back().x2), 2).to_string();
    const std::string sars = "SARS:" + platform::roundcy(sarat(sell.back().x2), 2).to_string();
    const DrawCall* b = p.textat(kW / 2 - 10 * kL, kPane + kGap);
    const DrawCall* e = p.textat(kW / 2, kPane + kGap);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(b->text, sarb);
    EXPECT_EQ(e->text, sars);
    EXPECT_EQ(b->font_size, 14);
    EXPECT_EQ(b->color, kUp);
    EXPECT_EQ(e->color, kDown);
    EXPECT_EQ(p.printer.state().font_size, 10);
    EXPECT_TRUE(p.legendsuntouched()) << "the texts come from the page, the legend values stay the screen's";

    Page mono(ohlc_bars(riseandfall()));
    mono.db().daily_pos = 180;
    mono.action().current_check = 1;
    mono.job.print_color = false;
    mono.print(chart::kind_parabolic);
    EXPECT_EQ(mono.text(kW / 2 - 10 * kL, kPane + kGap), sarb);
    EXPECT_EQ(mono.textat(kW / 2 - 10 * kL, kPane + kGap)->color, kBlack);
    EXPECT_EQ(mono.textat(kW / 2, kPane + kGap)->color, kBlack);
    EXPECT_TRUE(mono.solid(kUp).empty());
    EXPECT_EQ(segments(mono, kBlack).size(), buy.size() + sell.size());
    EXPECT_EQ(mono.printer.calls_of(Op::Line).size(), p.printer.calls_of(Op::Line).size());

    Page quiet(ohlc_bars(riseandfall()));
    quiet.db().daily_pos = 180;
    quiet.action().current_check = 0;
    quiet.print(chart::kind_parabolic);
    EXPECT_EQ(quiet.text(kW / 2 - 10 * kL, kPane + kGap), "(none)");
    EXPECT_EQ(quiet.text(kW / 2, kPane + kGap), "(none)");
    EXPECT_EQ(segments(quiet, kUp).size(), buy.size());
}

// Prints of edge cases (too few bars, a flat range, a step or period of 0, no data) go through, with candles where
// there are bars, every call on the page, veawday and the screen's legend values unchanged: a 50-bar stock prints its
// 50 bars, a flat range of 0.0003 takes the flat-range rule, a SAR step of 0, periods of 0 that the library refuses
// (the lines without values are left out, the others print), and a stock without data.
TEST(PrintedPriceCharts, ShortFlatOrRefusedSeriesPrintWithoutFailing)
{
    struct Case {
        std::string name;
        std::vector<Ohlc> rows;
        std::size_t candles;
        std::function<void(Page&)> set = {};
        std::vector<std::string> tops = {}; // the top label by kind, when the case decides it
    };
    const std::vector<Case> cases {
        { "50 bars", generated(50), 50 },
        { "flat at 0.0003", flat(120, 0.0003), 60, {}, { "100.0003", "  0.0003", "  0.0003" } },
        { "SAR step 0", generated(120), 60, [](Page& p) { p.display().sarafupcount = Currency(0); } },
        { "periods of 0", generated(120), 60,
            [](Page& p) {
                auto& d = p.display();
                d.ichimokukijyun_number = d.ichimokutenkan_number = d.ichimokusenkou2_number = 0;
                d.bollinger_number = 0;
            } },
        { "no data", std::vector<Ohlc>(120, Ohlc { 0, 0, 0, 0, -1 }), 0, {}, { "     100", "     100", "     100" } },
    };
    for (const Case& k : cases)
        for (std::size_t n = 0; n < kKinds.size(); ++n) {
            Page p(ohlc_bars(k.rows));
            if (k.set)
                k.set(p);
            const std::string what = k.name + " / " + kKinds[n].title;
            EXPECT_NO_THROW(p.print(kKinds[n].code)) << what;
            EXPECT_EQ(p.bodies().size(), k.candles) << what;
            EXPECT_EQ(p.action().veawday, 60) << what;
            EXPECT_TRUE(p.legendsuntouched()) << what;
            EXPECT_EQ(p.outside(), "") << what;
            if (!k.tops.empty()) {
                EXPECT_EQ(p.text(-4 * kL, kPane), k.tops[n]) << what;
            }
            if (k.name == "periods of 0" && kKinds[n].code == chart::kind_ichimoku) {
                EXPECT_TRUE(p.solid(kKijun).empty()) << what;
                EXPECT_FALSE(p.solid(kChikou).empty()) << what << ": the lagging span takes no period";
            }
        }
}

// The printed value is rounded half away from zero to two decimals: a buy SAR of 12.345 prints "SARB:12.35".
// The fall and the rise are moved so that the newest buy segment ends at that SAR.
TEST(PrintedParabolic, CurrentValueRoundsToTwoDecimals)
{
    constexpr double kShift = -5.973;
    std::vector<Ohlc> rows;
    for (int i = 0; i < 70; ++i) {
        const double price = 30 - 0.25 * i + kShift;
        rows.push_back({ price, price + 0.1, price - 0.1, price });
    }
    for (int i = 0; i < 30; ++i) {
        const double price = 12.75 + 0.25 * i + kShift;
        rows.push_back({ price, price + 0.1, price - 0.1, price });
    }
    Page p(ohlc_bars(rows));
    p.action().current_check = 1;
    p.print(chart::kind_parabolic);
    indicators::State st;
    const auto& d = p.display();
    ASSERT_EQ(indicators::sardaily(p.db(), st, { d.sarafinitial, d.sarafupcount, d.sarafmax }, 0, store::kNoValue),
        cy(12.345));
    EXPECT_EQ(p.text(kW / 2 - 10 * kL, kPane + kGap), "SARB:12.35");
}

} // namespace print_price_panes_test
