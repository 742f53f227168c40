// The second stock's trend line on its daily chart through chart 2's real chains: the press that starts the drag,
// the rubber band, the release that stores the line in vemo.lin, the removal of the newest line, the chart stock
// shown on both charts and chart 2 standing still while chart 1 moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "chart/conversions.h"
#include "chart/kinds.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/second_stock_app.h"
#include "chart/test_app.h"
#include "chart/trend_commands.h"
#include "store/layouts.h"
#include "store/trend_lines.h"
#include "support/le_bytes.h"

namespace second_trend_test {

namespace {

using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using testing_support::DrawCall;
using testing_support::Ohlc;
using Op = testing_support::DrawCall::Op;

constexpr int L = chart::kLeftButton;
constexpr int R = chart::kRightButton;
constexpr int M = chart::kMiddleButton;
constexpr int kCtrlAlt = chart::kCtrlMask | chart::kAltMask;
constexpr int kRecordBytes = 320;
// The second stock ^DJI is data record 2 of the master, the chart stock IBM record 1.
constexpr int kSecondRecord = 2;
constexpr int kChartRecord = 1;

using Band = std::tuple<double, double, double, double>;

// The second stock's daily chart (kind 910) over 550 days of both stocks, day `empty` of the second stock without
// data: chart 1 at daily_pos 500, second_pos 300, 120 bars per screen, so chart 2 (6000 × 3000 units) has slots
// 50 units wide; its price scale runs from 80 at y 0 to 120 at 3000. Chart 2's views record what they are asked
// to draw.
struct SecondTrend : testing_support::SecondStockApp {
    explicit SecondTrend(int empty = 0)
        : SecondStockApp(550, [empty](int i) {
            return i == empty ? testing_support::kNoDataOhlc : Ohlc { 100, 110, 90, 100, 2000 };
        })
    {
        t.app.settings.bus.system_dir = t.dir.path().string() + "/";
        t.app.settings.chartaction.veawday = 120;
        t.app.db.daily_pos = 500;
        t.app.view.second_pos = 300;
        t.app.view.chart_kind = chart::kind_seconddaily;
        t.recordchart2();
        chart::setpanescale(t.app.view, chart::kSecondPane, { Currency(120), Currency(80) });
    }
    chart::Context c() { return t.app.chartcontext(); }
    chart::PointerState& ps() { return t.app.chart_window.pointer; }
    testing_support::RecordingCanvas& chart2() { return t.surface.recorded(2); }
    static double mid(int slot) { return 50.0 * (slot - 1) + 25; }
    static double yof(double price) { return (price - 80) * 3000 / 40; }
    double date(int b) const { return t.app.db.second.daily_bars[static_cast<std::size_t>(b)].date; }

    void press(int button, double x, double y) { chart::picture2_mousedown(c(), button, kCtrlAlt, x, y); }
    void move(double x, double y) { chart::picture2_mousemove(c(), L, kCtrlAlt, x, y); }
    void release(double x = 0, double y = 0) { chart::picture2_mouseup(c(), L, kCtrlAlt, x, y); }
    // A drag from `from` through the moves' points, released at the last.
    void drag(std::pair<double, double> from, const std::vector<std::pair<double, double>>& moves)
    {
        press(L, from.first, from.second);
        for (auto [x, y] : moves)
            move(x, y);
        release(moves.empty() ? from.first : moves.back().first, 0);
    }

    std::vector<store::TrendLine> lines() const
    {
        return store::trendlist(t.app.db.second_trend_lines, t.app.db.second_trend_line_count);
    }
    std::vector<store::TrendLine> chartlines() const
    {
        return store::trendlist(t.app.db.trend_lines, t.app.db.trend_line_count);
    }
    std::filesystem::path file() const { return t.dir.path() / "vemo.lin"; }
    // Record r of vemo.lin as it stands, or "(none)" when the file does not reach it.
    std::string record(int r) const
    {
        if (!std::filesystem::is_regular_file(file()))
            return "(none)";
        const std::string all = testing_support::read_bytes(file());
        const std::size_t at = static_cast<std::size_t>(r - 1) * kRecordBytes;
        return all.size() < at + kRecordBytes ? "(none)" : all.substr(at, kRecordBytes);
    }
    // The exclusive-or lines that stand on chart 2 after its last clearing: those drawn an odd number of times.
    std::vector<Band> standing() const
    {
        std::map<Band, int> times;
        for (const DrawCall& d : t.surface.pictures[1].calls()) {
            if (d.op == Op::Cls)
                times.clear();
            else if (d.op == Op::Line && d.mode == DrawMode::Xor)
                ++times[{ d.x1, d.y1, d.x2, d.y2 }];
        }
        std::vector<Band> out;
        for (const auto& [line, n] : times)
            if (n % 2 != 0)
                out.push_back(line);
        return out;
    }
};

// The bytes of a record holding `lines` and empty entries after them.
std::string recordof(const std::vector<store::TrendLine>& lines)
{
    testing_support::LeBytes bytes;
    for (const store::TrendLine& l : lines)
        bytes.f64(l.start_date).cy(l.start_price.to_double()).f64(l.end_date).cy(l.end_price.to_double());
    bytes.zeros(static_cast<int>(store::kTrendLinesPerStock - lines.size()) * 32);
    return bytes.str();
}

std::tuple<double, Currency, double, Currency> asTuple(const store::TrendLine& l)
{
    return { l.start_date, l.start_price, l.end_date, l.end_price };
}
std::vector<std::tuple<double, Currency, double, Currency>> asTuples(const std::vector<store::TrendLine>& lines)
{
    std::vector<std::tuple<double, Currency, double, Currency>> out;
    for (const store::TrendLine& l : lines)
        out.push_back(asTuple(l));
    return out;
}

} // namespace

// The press as a table: entry 1 takes the date of the bar under x and the price at y, x and y rounded halves to
// even; entry 2 is −999; nothing is drawn and the pane's pen is solid and exclusive-or until the release.
TEST(SecondTrendLine, ThePressStartsTheDragAtTheBarAndPriceUnderThePointer)
{
    struct Case {
        double x, y;
        int rounded_x, rounded_y;
        int bar;
        double price;
    };
    for (const Case& k : { Case { 10.5, 1500, 10, 1500, 381, 100 }, Case { 11.5, 1500.5, 12, 1500, 381, 100.0067 },
             Case { 60.5, 1501.5, 60, 1502, 382, 100.02 }, Case { 5999, 2250, 5999, 2250, 500, 110 } }) {
        SCOPED_TRACE("x " + std::to_string(k.x) + ", y " + std::to_string(k.y));
        SecondTrend s;
        s.press(L, k.x, k.y);
        ASSERT_TRUE(s.ps().trend_drag_mode);
        EXPECT_EQ(s.ps().trend_drag_x[1], k.rounded_x);
        EXPECT_EQ(s.ps().trend_drag_y[1], k.rounded_y);
        EXPECT_EQ(s.ps().trend_drag_dates[1], s.date(k.bar));
        EXPECT_EQ(s.ps().trend_drag_prices[1], Currency::from_double(k.price));
        EXPECT_EQ(s.ps().trend_drag_x[2], store::kNoValue);
        EXPECT_EQ(s.ps().trend_drag_y[2], store::kNoValue);
        EXPECT_TRUE(s.chart2().calls().empty()) << "nothing is drawn at the press";
        EXPECT_EQ(s.chart2().state().draw_mode, DrawMode::Xor);
        EXPECT_EQ(s.chart2().state().draw_style, DrawStyle::Solid);
        s.release();
        EXPECT_EQ(s.chart2().state().draw_mode, DrawMode::Copy) << "the release gives the pen back";
    }
}

// Presses that start nothing: over a bar without data, left or right of the bars, outside the price scale, the
// middle button, no second stock. The pen stays the pane's own, no move draws, and nothing pages.
TEST(SecondTrendLine, APressOffTheBarsOrThePricesStartsNothing)
{
    struct Case {
        const char* name;
        int button;
        double x, y;
        bool second = true;
    };
    const Case cases[] = {
        { "a bar without data", L, SecondTrend::mid(10), 1500 },
        { "left of the bars", L, -1, 1500 },
        { "right of the bars", L, 6000, 1500 },
        { "above the price scale", L, SecondTrend::mid(20), SecondTrend::yof(121) },
        { "below the price scale", L, SecondTrend::mid(20), -1 },
        { "the middle button", M, SecondTrend::mid(20), 1500 },
        { "no second stock", L, SecondTrend::mid(20), 1500, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SecondTrend s(390);
        if (!k.second)
            s.t.app.db.second_slot.index = 0;
        s.chart2().state().draw_style = DrawStyle::Dot;
        s.press(k.button, k.x, k.y);
        EXPECT_FALSE(s.ps().anymode());
        EXPECT_EQ(s.ps().press.pane, 0);
        EXPECT_EQ(s.chart2().state().draw_mode, DrawMode::Copy);
        EXPECT_EQ(s.chart2().state().draw_style, DrawStyle::Dot);
        s.move(SecondTrend::mid(40), 1500);
        EXPECT_TRUE(s.chart2().calls().empty());
        EXPECT_TRUE(s.t.surface.busy_log.empty()) << "the trend row takes the press: no page";
        EXPECT_EQ(s.t.app.db.daily_pos, 500);
        EXPECT_TRUE(testing_support::drawnlog().empty());
    }
}

// After two moves one band stands, in the trend-line colour; off the bars it goes, and the next move over a bar
// draws it without an erase; the line stored ends where the last move was, not at the release.
TEST(SecondTrendLine, TheBandFollowsThePointerAndTheLastMoveEndsTheLine)
{
    SecondTrend s;
    s.t.app.registry_values.ShowTrendline = false;
    s.press(L, SecondTrend::mid(10), SecondTrend::yof(100));
    s.move(SecondTrend::mid(20), SecondTrend::yof(90));
    s.move(SecondTrend::mid(30), SecondTrend::yof(110));
    ASSERT_EQ(s.chart2().xor_lines().size(), 3u);
    EXPECT_EQ(s.standing(), (std::vector<Band> { { 475, 1500, 1475, 2250 } }));
    for (const DrawCall& d : s.chart2().xor_lines()) {
        EXPECT_EQ(d.color, testing_support::kTrend);
        EXPECT_EQ(d.style, DrawStyle::Solid);
    }
    s.move(6100, SecondTrend::yof(110));
    EXPECT_TRUE(s.standing().empty()) << "off the bars the band goes";
    s.move(SecondTrend::mid(35), SecondTrend::yof(125));
    EXPECT_EQ(s.chart2().xor_lines().size(), 4u) << "nothing drawn off the prices";
    s.move(SecondTrend::mid(40), SecondTrend::yof(105));
    EXPECT_EQ(s.chart2().xor_lines().size(), 5u) << "back without an erase";
    EXPECT_EQ(s.standing(), (std::vector<Band> { { 475, 1500, 1975, 1875 } }));
    const int draws = s.t.chart1draws();
    s.release(SecondTrend::mid(80), SecondTrend::yof(115));
    EXPECT_FALSE(s.ps().holding());
    ASSERT_EQ(s.lines().size(), 1u);
    EXPECT_EQ(asTuple(s.lines()[0]), std::make_tuple(s.date(390), Currency(100), s.date(420), Currency(105)));
    EXPECT_TRUE(s.t.app.registry_values.ShowTrendline) << "the lines are switched on";
    EXPECT_EQ(s.t.chart1draws(), draws + 1);
    EXPECT_EQ(testing_support::drawnlog().back(), (testing_support::Drawn { chart::kind_seconddaily, 500, 120 }));
    EXPECT_EQ(s.record(kSecondRecord), recordof(s.lines()));
    EXPECT_TRUE(s.t.prompter.texts().empty());
}

// What a release stores: nothing after a last move off the bars, nothing without a move (yet the record is
// written as it was and both charts are redrawn), a start later than its end after a drag to the left, and a
// line of zero length.
TEST(SecondTrendLine, WhatTheReleaseStores)
{
    SecondTrend s;
    const int draws = s.t.chart1draws();
    s.drag({ SecondTrend::mid(50), 1500 }, {});
    EXPECT_TRUE(s.lines().empty());
    EXPECT_EQ(s.record(kSecondRecord), recordof({})) << "the same lines written again";
    EXPECT_EQ(s.t.chart1draws(), draws + 1);
    EXPECT_FALSE(s.t.app.registry_values.ShowTrendline);

    s.drag({ SecondTrend::mid(50), 1500 }, { { SecondTrend::mid(60), 1600 }, { -5, 1600 } });
    EXPECT_TRUE(s.lines().empty());
    EXPECT_EQ(s.t.chart1draws(), draws + 2);

    s.drag({ SecondTrend::mid(50), 1500 }, { { SecondTrend::mid(20), SecondTrend::yof(110) } });
    ASSERT_EQ(s.lines().size(), 1u);
    EXPECT_EQ(asTuple(s.lines()[0]), std::make_tuple(s.date(430), Currency(100), s.date(400), Currency(110)));

    s.drag({ SecondTrend::mid(50), 1500 }, { { SecondTrend::mid(60), 1600 }, { SecondTrend::mid(50) + 3, 1500 } });
    ASSERT_EQ(s.lines().size(), 2u);
    EXPECT_EQ(asTuple(s.lines()[1]), std::make_tuple(s.date(430), Currency(100), s.date(430), Currency(100)));
    EXPECT_EQ(s.record(kSecondRecord), recordof(s.lines()));
    EXPECT_EQ(s.record(kChartRecord), std::string(kRecordBytes, '\0')) << "the chart stock's record untouched";
    EXPECT_TRUE(s.chartlines().empty());
    EXPECT_TRUE(s.t.prompter.texts().empty());
}

// Ctrl+Alt with the right button: without a line nothing is written or drawn; one line leaves ten empty entries;
// ten leave nine and zeros, and both charts are drawn again.
TEST(SecondTrendLine, CtrlAltRightRemovesTheNewestLine)
{
    SecondTrend none;
    none.press(R, SecondTrend::mid(50), 1500);
    EXPECT_FALSE(std::filesystem::exists(none.file()));
    EXPECT_EQ(none.t.chart1draws(), 0);
    EXPECT_TRUE(testing_support::drawnlog().empty());
    EXPECT_TRUE(none.t.surface.busy_log.empty());

    SecondTrend one;
    one.drag({ SecondTrend::mid(50), 1500 }, { { SecondTrend::mid(60), 1600 } });
    ASSERT_EQ(one.lines().size(), 1u);
    one.press(R, SecondTrend::mid(50), 1500);
    EXPECT_TRUE(one.lines().empty());
    EXPECT_EQ(one.record(kSecondRecord), recordof({}));

    SecondTrend ten;
    std::vector<store::TrendLine> added;
    for (int i = 1; i <= 10; ++i) {
        added.push_back({ 45000.0 + i, Currency(i), 45100.0 + i, Currency(100 + i) });
        ASSERT_TRUE(chart::addsecondtrendline(ten.c(), added.back()));
    }
    const int draws = ten.t.chart1draws();
    const std::size_t drawn = testing_support::drawnlog().size();
    ten.press(R, SecondTrend::mid(50), 1500);
    EXPECT_FALSE(ten.ps().holding());
    added.pop_back();
    ASSERT_EQ(ten.lines().size(), 9u);
    EXPECT_EQ(ten.record(kSecondRecord), recordof(added));
    EXPECT_EQ(ten.t.chart1draws(), draws + 1);
    ASSERT_EQ(testing_support::drawnlog().size(), drawn + 1);
    EXPECT_EQ(testing_support::drawnlog().back().kind, chart::kind_seconddaily);
    EXPECT_TRUE(ten.chartlines().empty());
    EXPECT_TRUE(ten.t.prompter.texts().empty());
}

// The eleventh line drops the oldest, and the user is told so once.
TEST(SecondTrendLine, AnEleventhLineDropsTheOldestWithOneMessage)
{
    SecondTrend s;
    for (int i = 1; i <= 12; ++i)
        s.drag({ SecondTrend::mid(50), SecondTrend::yof(100) },
            { { SecondTrend::mid(50 + i), SecondTrend::yof(100 + i) } });
    ASSERT_EQ(s.lines().size(), 10u);
    EXPECT_EQ(s.lines()[0].end_price, Currency(103));
    EXPECT_EQ(s.lines()[9].end_price, Currency(112));
    EXPECT_EQ(s.record(kSecondRecord), recordof(s.lines()));
    ASSERT_EQ(s.t.prompter.texts().size(), 1u);
    EXPECT_NE(s.t.prompter.texts()[0].find("10本"), std::string::npos);
}

// A vemo.lin that cannot be written (a folder in its place) leaves the lists, the file and ShowTrendline as they
// were, with one message, for a new line, for a release without one and for a removal.
TEST(SecondTrendLine, AFailedWriteChangesNothingAndIsReported)
{
    SecondTrend s;
    ASSERT_TRUE(chart::addsecondtrendline(s.c(), store::TrendLine { 45001, Currency(1), 45002, Currency(2) }));
    std::filesystem::remove(s.file());
    std::filesystem::create_directory(s.file());
    s.t.app.registry_values.ShowTrendline = false;
    const auto gestures = std::vector<std::pair<const char*, std::function<void()>>> {
        { "a new line",
            [&] {
                s.drag({ SecondTrend::mid(50), 1500 }, { { SecondTrend::mid(60), 1600 } });
            } },
        { "a release without a line",
            [&] {
                s.drag({ SecondTrend::mid(50), 1500 }, {});
            } },
        { "a removal", [&] { s.press(R, SecondTrend::mid(50), 1500); } },
    };
    for (const auto& [name, gesture] : gestures) {
        SCOPED_TRACE(name);
        s.t.prompter.clear();
        gesture();
        ASSERT_EQ(s.lines().size(), 1u);
        EXPECT_EQ(s.lines()[0].end_date, 45002);
        EXPECT_FALSE(s.t.app.registry_values.ShowTrendline);
        ASSERT_EQ(s.t.prompter.texts().size(), 1u);
        EXPECT_EQ(s.t.prompter.texts()[0].rfind("トレンドラインを保存できませんでした。", 0), 0u);
        EXPECT_TRUE(std::filesystem::is_directory(s.file()));
        EXPECT_FALSE(s.ps().holding());
    }
}

// The second stock being the chart stock: lines added and removed on chart 2 are the chart stock's too, a line
// drawn for chart 1 is removed from chart 2, and one record serves both.
TEST(SecondTrendLine, TheChartStockOnBothChartsSharesItsLines)
{
    SecondTrend s;
    s.t.app.db.second_slot = s.t.app.db.cur_slot;
    ASSERT_TRUE(chart::addtrendline(s.c(), store::TrendLine { 45001, Currency(1), 45002, Currency(2) }));
    ASSERT_EQ(s.lines().size(), 1u);
    s.drag({ SecondTrend::mid(50), 1500 }, { { SecondTrend::mid(60), 1600 } });
    ASSERT_EQ(s.lines().size(), 2u);
    EXPECT_EQ(s.t.app.db.trend_line_count, s.t.app.db.second_trend_line_count);
    EXPECT_EQ(asTuples(s.chartlines()), asTuples(s.lines()));
    EXPECT_EQ(testing_support::read_bytes(s.file()), recordof(s.lines())) << "one record, the chart stock's";

    s.press(R, SecondTrend::mid(50), 1500);
    s.press(R, SecondTrend::mid(50), 1500);
    EXPECT_TRUE(s.lines().empty()) << "the line of chart 1 is removed from chart 2 too";
    EXPECT_EQ(s.t.app.db.trend_line_count, 0);
    EXPECT_EQ(asTuples(s.chartlines()), asTuples(s.lines()));
    EXPECT_EQ(testing_support::read_bytes(s.file()), recordof({}));
}

// Chart 2 standing at second_pos while chart 1 moves: the drag reads the bars chart 2 shows, and after the
// completion and after a removal chart 2 is drawn again at second_pos.
TEST(SecondTrendLine, WhileUnlinkedTheLineLiesOnTheBarsChart2Shows)
{
    SecondTrend s;
    s.t.app.chart_window.second_unlinked = true;
    s.drag({ SecondTrend::mid(10), SecondTrend::yof(100) }, { { SecondTrend::mid(50), SecondTrend::yof(110) } });
    ASSERT_EQ(s.lines().size(), 1u);
    EXPECT_EQ(asTuple(s.lines()[0]), std::make_tuple(s.date(190), Currency(100), s.date(230), Currency(110)));
    const testing_support::Drawn at_second { chart::kind_seconddaily, 300, 120 };
    EXPECT_EQ(testing_support::drawnlog().back(), at_second);
    testing_support::drawnlog().clear();
    s.press(R, SecondTrend::mid(50), 1500);
    EXPECT_TRUE(s.lines().empty());
    EXPECT_EQ(testing_support::drawnlog(), std::vector<testing_support::Drawn> { at_second });
}

// The same with chart 2's own renderer: the redraw at second_pos leaves no band on the pane, and shows the
// stored line in the trend-line colour.
TEST(SecondTrendLine, TheRedrawTakesTheBandAwayAndShowsTheLine)
{
    SecondTrend s;
    s.t.app.chart_window.renderers = {};
    s.t.app.chart_window.second_unlinked = true;
    chart::drawchart2(s.c(), s.t.surface, chart::Chart2::drawseconddaily, 300);
    s.chart2().clear();
    s.drag({ SecondTrend::mid(10), 1000 }, { { SecondTrend::mid(30), 1200 }, { SecondTrend::mid(50), 2000 } });
    ASSERT_EQ(s.lines().size(), 1u);
    EXPECT_EQ(s.lines()[0].start_date, s.date(190));
    EXPECT_EQ(s.lines()[0].end_date, s.date(230));
    ASSERT_FALSE(s.chart2().calls_of(Op::Cls).empty()) << "chart 2 was drawn again";
    // The pane draws its stored lines exclusive-or too: the one standing is the stored line, not the band.
    ASSERT_EQ(s.standing().size(), 1u);
    EXPECT_NE(s.standing()[0], (Band { 475, 1000, 2475, 2000 })) << "no band stands";
    EXPECT_FALSE(s.chart2().lines_of(DrawStyle::Solid, testing_support::kTrend).empty());
}

} // namespace second_trend_test
