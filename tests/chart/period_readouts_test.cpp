// The weekly and monthly panes' pointer through chart 2's real chains: the readout of the period bar under the
// pointer and its release, and the trend line that a Ctrl+Alt drag draws, stores and removes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "chart/candle_series.h"
#include "chart/conversions.h"
#include "chart/panel_texts.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/pointer/period_readouts.h"
#include "chart/test_app.h"
#include "chart/trend_commands.h"
#include "platform/date.h"
#include "store/trend_lines.h"
#include "support/le_bytes.h"

namespace period_readouts_test {

namespace {

using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using testing_support::blanks;
using testing_support::DrawCall;
using testing_support::field;
using Op = testing_support::DrawCall::Op;

constexpr platform::Color kTrend = platform::rgb(200, 0, 200);
constexpr int L = chart::kLeftButton;
constexpr int R = chart::kRightButton;
constexpr int M = chart::kMiddleButton;
constexpr int kAlt = chart::kAltMask;
constexpr int kCtrlAlt = chart::kCtrlMask | chart::kAltMask;
constexpr int kNewestDay = 3700; // the calendar days' count (candle_series.h)

// The chart stock (data record 1) with about ten years of calendar days, `weeks` weekly and `months` monthly
// candles (candle_series.h: week or month k closes at 100 + k mod 10, opens 1 lower, high 2 above the close, low
// 2 below the open, volume 1000 + k), each shown up to its newest, with 120 bars per screen. Chart 2 is 6000 ×
// 3000 units; both period panes' price scales run from 80 to 120 over a price area 2100 units high that starts
// 900 units above the floor, over the volume sub-pane (Chart2SubchartDefault 1).
struct Period : testing_support::TestApp {
    explicit Period(
        int weeks = 100, int months = 40, std::vector<int> empty_weeks = {}, std::vector<int> empty_months = {})
    {
        master({ { "IBM", "IBM CORP" }, { "KO", "COCA COLA" } });
        store::Database& db = app.db;
        testing_support::putcalendardays(db);
        testing_support::putweekly(db, testing_support::candles(weeks, testing_support::weekdate, empty_weeks));
        testing_support::putmonthly(db, testing_support::candles(months, testing_support::monthdate, empty_months));
        db.cur_slot.code = "IBM     ";
        db.cur_slot.index = 2;
        db.second_slot.index = 3;
        app.settings.bus.system_dir = dir.path().string() + "/";
        app.settings.chartaction.veawday = 120;
        app.settings.chartaction.moveday = 30;
        app.settings.chartcommoncolor.charttrendline_color = kTrend;
        app.view.chart_kind = 20;
        app.registry_values.Chart2SubchartDefault = 1;
        recordchart2();
        for (int pane : { chart::kWeeklyPane, chart::kMonthlyPane })
            chart::setpanescale(app.view, pane, { Currency(120), Currency(80) });
        app.view.lower_price_top = 900;
        app.view.lower_price_height = 2100;
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    testing_support::RecordingCanvas& chart2() { return surface.recorded(2); }
    store::Bar& week(int k) { return app.db.chart.weekly_bars[static_cast<std::size_t>(k)]; }
    // The y of a price in the price area.
    static double yof(double price) { return 900 + (price - 80) * 2100 / 40; }

    void press(int button, int shift, double x, double y = 1950)
    {
        chart::picture2_mousedown(c(), button, shift, x, y);
    }
    void move(int buttons, double x, double y = 1950) { chart::picture2_mousemove(c(), buttons, kAlt, x, y); }
    void release(int button, double x = 0, double y = 1950) { chart::picture2_mouseup(c(), button, kAlt, x, y); }
    // A drag from (x1, y1) through the moves' points, released at the last.
    void drag(double x1, double y1, const std::vector<std::pair<double, double>>& moves)
    {
        press(L, kCtrlAlt, x1, y1);
        for (auto [x, y] : moves)
            chart::picture2_mousemove(c(), L, kCtrlAlt, x, y);
        chart::picture2_mouseup(c(), L, kCtrlAlt, moves.empty() ? x1 : moves.back().first, 0);
    }

    std::string panel(int n) { return surface.panels.count(n) ? surface.panels.at(n) : "(unwritten)"; }
    std::vector<std::string> panels()
    {
        std::vector<std::string> out;
        for (int n = 1; n <= 9; ++n)
            out.push_back(panel(n));
        return out;
    }
    std::vector<DrawCall> xorlines() { return chart2().xor_lines(); }
    // The exclusive-or lines that stand on chart 2: those drawn an odd number of times.
    std::vector<std::tuple<double, double, double, double>> standing()
    {
        std::map<std::tuple<double, double, double, double>, int> times;
        for (const DrawCall& d : xorlines())
            ++times[{ d.x1, d.y1, d.x2, d.y2 }];
        std::vector<std::tuple<double, double, double, double>> out;
        for (const auto& [line, n] : times)
            if (n % 2 != 0)
                out.push_back(line);
        return out;
    }
    std::vector<store::TrendLine> lines() { return store::trendlist(app.db.trend_lines, app.db.trend_line_count); }
};

// Panels 1 … 7 of candle k of the fixture dated `date`.
std::vector<std::string> candlepanels(int k, double date)
{
    const int close = 100 + k % 10;
    return { blanks(21), blanks(21), "日付 " + platform::formatdate(date), field("始値 ", std::to_string(close - 1)),
        field("高値 ", std::to_string(close + 2)), field("安値 ", std::to_string(close - 3)),
        field("終値 ", std::to_string(close)) };
}

} // namespace

// The readout as a table: the slot under x among the pane's fitted slots, the bar it shows, and panels 1 … 9 by
// the sub-chart, whichever button is pressed; a slot without a bar or a bar without data writes nothing and
// begins no readout.
TEST(PeriodReadout, ThePressReadsThePeriodBarUnderThePointer)
{
    using Tweak = void (*)(store::Database&);
    struct Case {
        const char* name;
        int kind, weeks, months, veawday, sub;
        std::vector<int> empty; // weeks (kind 20) or months (30) without data
        Tweak tweak;
        double x;
        int bar; // 0: nothing is read
        std::string panel8, panel9;
        std::string close = ""; // the close's value where a tweak changed it
    };
    const Tweak none = [](store::Database&) {};
    const Case cases[] = {
        { "100 weeks at 120: 60 slots; x -10 reads slot 1", 20, 100, 40, 120, 1, {}, none, -10, 41,
            field("前週比 ", "1"), field("出来高 ", "1041") },
        { "x at the width reads slot 60, the newest", 20, 100, 40, 120, 1, {}, none, 6000, 100, field("前週比 ", "-9"),
            field("出来高 ", "1100") },
        { "x at exactly 3w reads slot 4", 20, 100, 40, 120, 1, {}, none, 300, 44, field("前週比 ", "1"),
            field("出来高 ", "1044") },
        { "just left of 3w reads slot 3", 20, 100, 40, 120, 1, {}, none, 299.99, 43, field("前週比 ", "1"),
            field("出来高 ", "1043") },
        { "40 weeks at 120: 30 slots, as the pane drew", 20, 40, 40, 120, 1, {}, none, 250, 12, field("前週比 ", "1"),
            field("出来高 ", "1012") },
        { "40 months at 60: 30 slots", 30, 100, 40, 60, 1, {}, none, 250, 12, field("前月比 ", "1"),
            field("出来高 ", "1012") },
        { "20 months at 60: slot 1 has no bar", 30, 100, 20, 60, 1, {}, none, 100, 0, "", "" },
        { "20 months at 60: slot 10 has no bar", 30, 100, 20, 60, 1, {}, none, 1999, 0, "", "" },
        { "20 months at 60: slot 11 is bar 1, changed by 0", 30, 100, 20, 60, 1, {}, none, 2000, 1,
            "前月比 " + blanks(9) + "0", field("出来高 ", "1001") },
        { "a bar without data reads nothing", 20, 100, 40, 120, 1, { 50 }, none, 950, 0, "", "" },
        { "after a bar without data the change is 0", 20, 100, 40, 120, 1, { 50 }, none, 1050, 51,
            "前週比 " + blanks(9) + "0", field("出来高 ", "1051") },
        { "a close of 102.5 after 100", 20, 100, 40, 120, 1, {},
            [](store::Database& db) { db.chart.weekly_bars[51].close = Currency::from_double(102.5); }, 1050, 51,
            "前週比 " + blanks(7) + "2.5", field("出来高 ", "1051"), "102.5" },
        { "an eleven-digit volume is written whole", 20, 100, 40, 120, 1, {},
            [](store::Database& db) { db.chart.weekly_bars[50].volume = Currency::from_double(12345678901.0); }, 950,
            50, field("前週比 ", "-9"), "出来高 12345678901" },
        { "sub-chart 2: the margins at the bar", 20, 100, 40, 120, 2, {},
            [](store::Database& db) {
                db.chart.weekly_margin[50] = { 0, Currency(1234567), Currency::from_double(2500.5) };
            },
            950, 50, "売り残 " + blanks(3) + "1234567", field("買い残 ", "2500.5") },
        { "sub-chart 0 reads the margins too", 30, 100, 40, 60, 0, {},
            [](store::Database& db) {
                db.chart.monthly_margin[12] = { 0, Currency(7), Currency(8) };
            },
            250, 12, field("売り残 ", "7"), field("買い残 ", "8") },
        { "sub-chart 4 reads the margins too", 20, 100, 40, 120, 4, {}, none, 950, 50, field("売り残 ", "0"),
            field("買い残 ", "0") },
    };
    for (const Case& k : cases)
        for (int button : { L, R, M }) {
            SCOPED_TRACE(std::string(k.name) + ", button " + std::to_string(button));
            Period t(k.weeks, k.months, k.kind == 20 ? k.empty : std::vector<int> {},
                k.kind == 30 ? k.empty : std::vector<int> {});
            k.tweak(t.app.db);
            t.app.view.chart_kind = k.kind;
            t.app.registry_values.Chart2SubchartDefault = k.sub;
            t.app.settings.chartaction.veawday = k.veawday;
            for (int n = 1; n <= 9; ++n)
                t.surface.panels[n] = "before";
            t.press(button, kAlt, k.x);
            EXPECT_EQ(t.app.settings.chartaction.veawday, k.veawday);
            if (k.bar == 0) {
                EXPECT_EQ(t.panels(), std::vector<std::string>(9, "before"));
                EXPECT_FALSE(t.ps().anymode());
                EXPECT_EQ(t.ps().press.pane, 0);
                continue;
            }
            const store::Bar& bar = (k.kind == 20 ? t.app.db.chart.weekly_bars
                                                  : t.app.db.chart.monthly_bars)[static_cast<std::size_t>(k.bar)];
            std::vector<std::string> expected = candlepanels(k.bar, bar.date);
            if (!k.close.empty())
                expected[6] = field("終値 ", k.close);
            expected.push_back(k.panel8);
            expected.push_back(k.panel9);
            EXPECT_EQ(t.panels(), expected);
            EXPECT_TRUE(t.ps().readout_mode);
        }
}

// The readout draws nothing, sets no Label4, changes neither the pen nor any panel's visibility; its moves follow
// the pointer with any buttons held and skip a bar without data; the release writes the newest shown daily bar's
// panels, shows panels 1 and 4 … 9 and leaves panel 10 as the press found it.
TEST(PeriodReadout, MovesFollowThePointerAndTheReleasePutsTheNewestDayBack)
{
    for (bool panel10 : { false, true }) {
        SCOPED_TRACE(panel10 ? "panel 10 shown" : "panel 10 hidden");
        Period t(100, 40, { 56 });
        t.surface.panel_visible[10] = panel10;
        const auto weekdate = [&](int k) { return "日付 " + platform::formatdate(t.week(k).date); };
        t.press(R, kAlt, 950);
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.panel(3), weekdate(50));
        const std::vector<std::pair<int, double>> moves { { 0, 1050 }, { L, 1150 }, { R, 1250 }, { M, 1350 },
            { L | R, 1450 } };
        for (auto [buttons, x] : moves) {
            t.move(buttons, x);
            EXPECT_EQ(t.panel(3), weekdate(static_cast<int>(x) / 100 + 41)) << "buttons " << buttons;
        }
        t.move(L, 1550); // week 56 has no data
        EXPECT_EQ(t.panel(3), weekdate(55));
        t.move(L, -500);
        EXPECT_EQ(t.panel(3), weekdate(41));
        EXPECT_EQ(t.panel(8), field("前週比 ", "1"));
        EXPECT_TRUE(t.chart2().calls().empty());
        EXPECT_EQ(t.chart2().state().draw_mode, DrawMode::Copy);
        EXPECT_EQ(t.surface.labels.count(4), 0u);
        EXPECT_EQ(t.surface.panel_visible, (std::map<int, bool> { { 10, panel10 } }));

        t.release(L);
        EXPECT_FALSE(t.ps().holding());
        const store::Bar& newest = t.app.db.chart.daily_bars[kNewestDay];
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(newest.date));
        EXPECT_EQ(t.panel(8), "前日比 " + blanks(9) + "0");
        EXPECT_EQ(t.panel(9), field("出来高 ", "1000"));
        EXPECT_EQ(t.surface.panel_visible,
            (std::map<int, bool> { { 1, true }, { 4, true }, { 5, true }, { 6, true }, { 7, true }, { 8, true },
                { 9, true }, { 10, panel10 } }));
        EXPECT_EQ(t.surface.labels.count(4), 0u);
        EXPECT_TRUE(t.chart2().calls().empty());
    }
}

// A newest shown daily bar without data leaves the readout's texts at the release; the panels are shown all the
// same. Monthly pane, margin sub-chart.
TEST(PeriodReadout, ANewestDayWithoutDataKeepsTheReadoutsPanels)
{
    Period t;
    t.app.view.chart_kind = 30;
    t.app.registry_values.Chart2SubchartDefault = 2;
    t.app.db.chart.daily_bars[kNewestDay].volume = Currency(-1);
    t.press(M, kAlt, 250);
    const std::vector<std::string> readout = t.panels();
    EXPECT_EQ(readout[7], field("売り残 ", "0"));
    t.release(R);
    EXPECT_EQ(t.panels(), readout);
    EXPECT_EQ(t.surface.panel_visible.size(), 7u);
    EXPECT_FALSE(t.ps().holding());
}

// A Ctrl+Alt drag on the weekly and the monthly pane: the press takes the start without drawing, each move the
// rubber band, solid and exclusive-or in the trend colour; the release stores the line in memory and vemo.lin,
// switches the lines on, puts the pen back and redraws both charts.
TEST(PeriodTrendLine, ADragIsStoredAndRedrawn)
{
    for (int kind : { 20, 30 }) {
        SCOPED_TRACE(kind);
        Period t;
        t.app.view.chart_kind = kind;
        t.app.registry_values.ShowTrendline = false;
        // 60 weekly slots of 100 units (week s + 40), 30 monthly ones of 200 (month s + 10).
        const int w = kind == 20 ? 100 : 200;
        const int offset = kind == 20 ? 40 : 10;
        const auto& bars = kind == 20 ? t.app.db.chart.weekly_bars : t.app.db.chart.monthly_bars;
        t.press(L, kCtrlAlt, 9.5 * w, Period::yof(100));
        ASSERT_TRUE(t.ps().trend_drag_mode);
        EXPECT_TRUE(t.chart2().calls().empty()) << "nothing is drawn at the press";
        EXPECT_EQ(t.chart2().state().draw_mode, DrawMode::Xor);
        EXPECT_EQ(t.ps().trend_drag_x[2], store::kNoValue);
        EXPECT_EQ(t.ps().trend_drag_y[2], store::kNoValue);
        chart::picture2_mousemove(t.c(), L, kCtrlAlt, 20.5 * w, Period::yof(90));
        chart::picture2_mousemove(t.c(), L, kCtrlAlt, 25.5 * w, Period::yof(110));
        ASSERT_EQ(t.xorlines().size(), 3u);
        const std::vector<std::tuple<double, double, double, double>> band { { 9.5 * w, Period::yof(100), 25.5 * w,
            Period::yof(110) } };
        EXPECT_EQ(t.standing(), band) << "after two moves one band stands";
        for (const DrawCall& d : t.xorlines()) {
            EXPECT_EQ(d.color, kTrend);
            EXPECT_EQ(d.style, DrawStyle::Solid);
        }
        const int draws = t.chart1draws();
        chart::picture2_mouseup(t.c(), R, 0, 0, 0);
        EXPECT_FALSE(t.ps().holding());
        EXPECT_EQ(t.chart2().state().draw_mode, DrawMode::Copy);
        const store::TrendLine expected { bars[10 + offset].date, Currency(100), bars[26 + offset].date,
            Currency(110) };
        ASSERT_EQ(t.lines().size(), 1u);
        EXPECT_EQ(
            std::tie(t.lines()[0].start_date, t.lines()[0].start_price, t.lines()[0].end_date, t.lines()[0].end_price),
            std::tie(expected.start_date, expected.start_price, expected.end_date, expected.end_price));
        EXPECT_TRUE(t.app.registry_values.ShowTrendline);
        EXPECT_EQ(t.chart1draws(), draws + 1);
        EXPECT_EQ(testing_support::drawnlog().back().kind, kind) << "chart 2 is drawn again";
        store::Database reread;
        store::loadtrendlines(reread, t.dir.path(), 1);
        ASSERT_EQ(reread.trend_line_count, 1);
        EXPECT_EQ(reread.trend_lines[1].end_date, expected.end_date);
        EXPECT_EQ(reread.trend_lines[1].end_price, Currency(110));
        EXPECT_TRUE(t.prompter.texts().empty());
    }
}

// Presses that start nothing: over a bar without data, below the price area, beyond the slots, or with the
// middle button; then no move draws a band, and the pen is the pane's own.
TEST(PeriodTrendLine, APressOffTheBarsOrThePricesStartsNothing)
{
    struct Case {
        const char* name;
        int button;
        double x, y;
    };
    const Case cases[] = {
        { "a bar without data", L, 950, Period::yof(100) },
        { "below the price area, over the volume", L, 1050, 600 },
        { "above the price scale", L, 1050, Period::yof(121) },
        { "right of the slots", L, 6001, Period::yof(100) },
        { "the middle button", M, 1050, Period::yof(100) },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Period t(100, 40, { 50 });
        t.press(k.button, kCtrlAlt, k.x, k.y);
        EXPECT_FALSE(t.ps().anymode());
        EXPECT_EQ(t.ps().press.pane, 0);
        EXPECT_EQ(t.chart2().state().draw_mode, DrawMode::Copy);
        chart::picture2_mousemove(t.c(), L, kCtrlAlt, 3050, Period::yof(105));
        EXPECT_TRUE(t.chart2().calls().empty());
        EXPECT_TRUE(t.surface.busy_log.empty()) << "the trend row takes the press: no page";
        EXPECT_EQ(t.app.db.weekly_pos, 100);
    }
}

// Off the bars the band goes, and it comes back without an erase; x and y are rounded halves to even, and entry
// 2's date and price keep the last end found while no band stands.
TEST(PeriodTrendLine, TheBandLeavesTheBarsAndComesBack)
{
    Period t(100, 40, { 70 });
    t.press(L, kCtrlAlt, 12.5, Period::yof(100));
    ASSERT_TRUE(t.ps().trend_drag_mode);
    EXPECT_EQ(t.ps().trend_drag_x[1], 12);
    EXPECT_EQ(t.ps().trend_drag_y[1], 1950);
    chart::picture2_mousemove(t.c(), L, kCtrlAlt, 13.5, 2000.5);
    EXPECT_EQ(t.ps().trend_drag_x[2], 14);
    EXPECT_EQ(t.ps().trend_drag_y[2], 2000);
    chart::picture2_mousemove(t.c(), L, kCtrlAlt, 1550, Period::yof(104));
    const double end_date = t.week(56).date;
    EXPECT_EQ(t.ps().trend_drag_dates[2], end_date);
    ASSERT_EQ(t.xorlines().size(), 3u);
    struct Step {
        const char* name;
        double x, y;
    };
    for (const Step& off :
        { Step { "a week without data", 2950, Period::yof(104) }, Step { "over the volume sub-pane", 1550, 800 },
            Step { "right of the pane", 6100, Period::yof(104) }, Step { "left of the pane", -1, Period::yof(104) } }) {
        SCOPED_TRACE(off.name);
        const std::size_t drawn = t.xorlines().size();
        chart::picture2_mousemove(t.c(), L, kCtrlAlt, off.x, off.y);
        EXPECT_TRUE(t.standing().empty()) << "the band is gone";
        EXPECT_EQ(t.ps().trend_drag_x[2], store::kNoValue);
        EXPECT_EQ(t.ps().trend_drag_y[2], store::kNoValue);
        EXPECT_EQ(t.ps().trend_drag_dates[2], end_date);
        chart::picture2_mousemove(t.c(), L, kCtrlAlt, off.x - 10, off.y);
        EXPECT_EQ(t.xorlines().size(), drawn + 1) << "nothing more is drawn off the bars";
        chart::picture2_mousemove(t.c(), L, kCtrlAlt, 1550, Period::yof(104));
        EXPECT_EQ(t.xorlines().size(), drawn + 2) << "the band comes back without an erase";
        EXPECT_EQ(t.standing().size(), 1u);
    }
}

// A release without a move stores nothing but redraws; a drag back to its own start stores a line of zero
// length; a release off the bars stores nothing.
TEST(PeriodTrendLine, WhatTheReleaseStores)
{
    Period t;
    const int draws = t.chart1draws();
    t.drag(950, Period::yof(100), {});
    EXPECT_TRUE(t.lines().empty());
    EXPECT_EQ(t.chart1draws(), draws + 1);
    EXPECT_FALSE(t.ps().holding());

    t.drag(950, Period::yof(100), { { 2050, Period::yof(101) }, { 6100, Period::yof(101) } });
    EXPECT_TRUE(t.lines().empty());
    EXPECT_EQ(t.chart1draws(), draws + 2);

    t.drag(950, Period::yof(100), { { 2050, Period::yof(101) }, { 960, Period::yof(100) } });
    ASSERT_EQ(t.lines().size(), 1u);
    EXPECT_EQ(t.lines()[0].start_date, t.lines()[0].end_date);
    EXPECT_EQ(t.lines()[0].start_price, t.lines()[0].end_price);
    EXPECT_TRUE(t.prompter.texts().empty());
}

// Ten lines and Ctrl+Alt with the right button: nine remain, and the record holds those nine and zeros, byte for
// byte; chart 1 and chart 2 are drawn again. With no line the press does nothing.
TEST(PeriodTrendLine, CtrlAltRightRemovesTheNewestLine)
{
    Period t;
    t.app.view.chart_kind = 30;
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(chart::addtrendline(t.c(), { 45000.0 + i, Currency(i), 45100.0 + i, Currency(100 + i) }));
    const int draws = t.chart1draws();
    t.press(R, kCtrlAlt, 3000);
    EXPECT_FALSE(t.ps().holding());
    EXPECT_EQ(t.ps().press.pane, 0);
    ASSERT_EQ(t.lines().size(), 9u);
    EXPECT_EQ(t.lines().back().start_date, 45009.0);
    EXPECT_EQ(t.chart1draws(), draws + 1);
    testing_support::LeBytes record;
    for (int i = 1; i <= 9; ++i)
        record.f64(45000.0 + i).cy(i).f64(45100.0 + i).cy(100 + i);
    record.zeros(32);
    EXPECT_EQ(testing_support::read_bytes(t.dir.path() / "vemo.lin"), record.str());

    Period empty;
    empty.press(R, kCtrlAlt, 3000);
    EXPECT_FALSE(std::filesystem::exists(empty.dir.path() / "vemo.lin"));
    EXPECT_EQ(empty.chart1draws(), 0);
}

// The eleventh line drops the oldest, and the user is told so once.
TEST(PeriodTrendLine, AnEleventhLineDropsTheOldestWithOneMessage)
{
    Period t;
    for (int i = 1; i <= 12; ++i)
        t.drag(950, Period::yof(100), { { 950 + 100.0 * i, Period::yof(100 + i) } });
    ASSERT_EQ(t.lines().size(), 10u);
    EXPECT_EQ(t.lines()[0].end_price, Currency(103));
    EXPECT_EQ(t.lines()[9].end_price, Currency(112));
    ASSERT_EQ(t.prompter.texts().size(), 1u);
    EXPECT_NE(t.prompter.texts()[0].find("10本"), std::string::npos);
}

// A vemo.lin that cannot be written (a folder in its place) leaves the list, the file and ShowTrendline as they
// were, with one message; so does a chart stock without a data record number.
TEST(PeriodTrendLine, AFailedWriteChangesNothingAndIsReported)
{
    for (bool folder : { true, false }) {
        SCOPED_TRACE(folder ? "a folder in the file's place" : "no data record number");
        Period t;
        ASSERT_TRUE(chart::addtrendline(t.c(), { 45001, Currency(1), 45002, Currency(2) }));
        const std::filesystem::path file = t.dir.path() / "vemo.lin";
        const std::string before = testing_support::read_bytes(file);
        if (folder) {
            std::filesystem::remove(file);
            std::filesystem::create_directory(file);
        } else {
            t.app.db.stock_table[2].data_record = 0;
        }
        t.app.registry_values.ShowTrendline = false;
        t.drag(950, Period::yof(100), { { 2050, Period::yof(101) } });
        EXPECT_EQ(t.lines().size(), 1u);
        EXPECT_FALSE(t.app.registry_values.ShowTrendline);
        ASSERT_EQ(t.prompter.texts().size(), 1u);
        EXPECT_EQ(t.prompter.texts()[0].rfind("トレンドラインを保存できませんでした。", 0), 0u);
        EXPECT_FALSE(t.ps().holding());
        if (folder) {
            EXPECT_TRUE(std::filesystem::is_directory(file));
        } else {
            EXPECT_EQ(testing_support::read_bytes(file), before);
        }
    }
}

// A line drawn by a drag on chart 1 is the one that Ctrl+Alt with the right button removes on the monthly pane,
// from the file too.
TEST(PeriodTrendLine, ALineDrawnOnChart1IsRemovedFromTheMonthlyPane)
{
    Period t;
    t.app.view.chart_kind = 30;
    chart::setpanescale(t.app.view, chart::kDailyPane, { Currency(120), Currency(80) });
    // Chart 1: 120 slots of 50 units, its price scale from 80 at y 0 to 120 at 3000.
    chart::picture1_mousedown(t.c(), L, kCtrlAlt, 1010, 1500);
    chart::picture1_mousemove(t.c(), 4010, 2250);
    chart::picture1_mouseup(t.c(), L, 4010);
    ASSERT_EQ(t.lines().size(), 1u);
    EXPECT_EQ(t.lines()[0].end_price, Currency(110));
    t.press(R, kCtrlAlt, 3000);
    EXPECT_TRUE(t.lines().empty());
    store::Database reread;
    store::loadtrendlines(reread, t.dir.path(), 1);
    EXPECT_EQ(reread.trend_line_count, 0);
}

// With the composite sub-chart none of this runs: Ctrl+Alt pages chart 2 as a plain press, removes no line and
// starts no band; Alt writes no period panels.
TEST(PeriodTrendLine, TheCompositeSubChartRunsNoneOfThis)
{
    for (int kind : { 20, 30 }) {
        SCOPED_TRACE(kind);
        Period t;
        t.app.view.chart_kind = kind;
        t.app.registry_values.Chart2SubchartDefault = 3;
        ASSERT_TRUE(chart::addtrendline(t.c(), { 45001, Currency(1), 45002, Currency(2) }));
        t.press(R, kCtrlAlt, 950, Period::yof(100));
        EXPECT_EQ(t.lines().size(), 1u);
        t.press(L, kCtrlAlt, 950, Period::yof(100));
        EXPECT_FALSE(t.ps().anymode());
        chart::picture2_mousemove(t.c(), L, kCtrlAlt, 2050, Period::yof(101));
        t.release(L, 2050);
        EXPECT_TRUE(t.chart2().calls_of(Op::Line).empty());
        EXPECT_EQ(t.lines().size(), 1u);
        EXPECT_EQ(t.surface.busy_log.size(), 4u) << "two plain presses";
        t.press(L, kAlt, 950);
        for (const char* label : { "前週比", "前月比", "売り残" })
            EXPECT_EQ(t.panel(8).find(label), std::string::npos) << t.panel(8);
    }
}

} // namespace period_readouts_test
