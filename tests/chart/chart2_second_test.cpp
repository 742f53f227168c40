// Chart 2's readouts of the intraday chart, the second stock's daily chart, the spread chart and the price-ratio
// chart through the real chains: the slot or bar under the pointer, the panels they write and hide, what they
// leave alone, and the releases.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chart/kinds/intraday_chart.h"
#include "chart/kinds/kit/formats.h"
#include "chart/panel_texts.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/second_stock_app.h"
#include "chart/test_app.h"
#include "platform/date.h"
#include "store/intraday_files.h"
#include "support/currency_values.h"

namespace chart2_second_test {

namespace {

using platform::Currency;
using platform::DrawMode;
using testing_support::blanks;
using testing_support::cy;
using testing_support::field;
using testing_support::Ohlc;

constexpr int L = chart::kLeftButton;
constexpr int R = chart::kRightButton;
constexpr int M = chart::kMiddleButton;
constexpr int kAlt = chart::kAltMask;

std::map<int, bool> atrest()
{
    std::map<int, bool> v;
    for (int n = 1; n <= 10; ++n)
        v[n] = n != 10;
    return v;
}

// Every status panel written "before" and shown but panel 10, Label4 holding a date.
void rest(testing_support::FakeSurface& surface)
{
    surface.panel_visible = atrest();
    for (int n = 1; n <= 10; ++n)
        surface.panels[n] = "before";
    surface.labels[4] = "24/09/02";
}

std::vector<std::string> panelsof(testing_support::FakeSurface& surface, int from, int to)
{
    std::vector<std::string> out;
    for (int n = from; n <= to; ++n)
        out.push_back(surface.panels.count(n) ? surface.panels.at(n) : "(unwritten)");
    return out;
}

// A five-minute slot; a negative volume has no data.
struct Slot {
    double open, high, low, close, volume;
};
using Slots = std::function<Slot(int day, int slot)>;
// Slot k of day d closes at 100 + d + k / 100, one below and above for the other prices.
Slot rising(int day, int slot)
{
    const double close = 100 + day + slot / 100.0;
    return { close - 0.5, close + 1, close - 1, close, 1000.0 + slot };
}

// Three kept days (2024/05/15 … 17) showing day 2 on chart 2 of kind 860, 400 units wide (a slot of 5).
struct Intraday : testing_support::TestApp {
    explicit Intraday(const Slots& slots = rising)
    {
        std::vector<store::Bar> bars(1);
        for (int d = 1; d <= 3; ++d)
            for (int k = 1; k <= store::kIntradaySlots; ++k) {
                const Slot s = slots(d, k);
                store::Bar b;
                b.date = store::intradayslottime(platform::makedate(2024, 5, 14 + d), k);
                b.open = cy(s.open);
                b.high = cy(s.high);
                b.low = cy(s.low);
                b.close = cy(s.close);
                b.volume = s.volume < 0 ? Currency(-1) : cy(s.volume);
                bars.push_back(b);
            }
        app.db.intraday_bars = bars;
        app.db.intraday_pos = 2;
        app.view.chart_kind = chart::kind_intraday;
        surface.recorded(2).resize(400, 1000);
        rest(surface);
    }
    chart::Context c() { return app.chartcontext(); }
    void press(int button, double x) { chart::picture2_mousedown(c(), button, kAlt, x, 10); }
    void move(int buttons, double x) { chart::picture2_mousemove(c(), buttons, kAlt, x, 10); }
    std::vector<std::string> panels() { return panelsof(surface, 1, 9); }
    // The panels of element i.
    std::vector<std::string> expected(int i, const std::string& change)
    {
        const store::Bar& b = app.db.intraday_bars[static_cast<std::size_t>(i)];
        return { blanks(21), blanks(21), "取引時刻　　" + chart::formathhmm(b.date), field("始値 ", b.open.to_string()),
            field("高値 ", b.high.to_string()), field("安値 ", b.low.to_string()), field("終値 ", b.close.to_string()),
            field("時刻比 ", change), field("出来高 ", b.volume.to_string()) };
    }
};

// The chart stock IBM and the second stock DOW (^DJI) over 550 days, 120 a screen on chart 2's 6000 units (a slot
// of 50), daily_pos 500 and second_pos 300.
struct Second : testing_support::SecondStockApp {
    explicit Second(const std::function<Ohlc(int)>& second_rows =
                        [](int i) {
                            return Ohlc { 100, 110, 90, 100.0 + i % 7, 2000.0 + i };
                        })
        : SecondStockApp(550, second_rows)
    {
        t.app.settings.chartaction.veawday = 120;
        t.app.db.daily_pos = 500;
        t.app.view.second_pos = 300;
        t.app.view.chart_kind = chart::kind_seconddaily;
        rest(t.surface);
    }
    chart::Context c() { return t.app.chartcontext(); }
    static double in(int slot) { return 50.0 * (slot - 1) + 10; }
    void press(int button, double x) { chart::picture2_mousedown(c(), button, kAlt, x, 10); }
    void move(int buttons, double x) { chart::picture2_mousemove(c(), buttons, kAlt, x, 10); }
    void release(int button) { chart::picture2_mouseup(c(), button, kAlt, 0, 10); }
    std::string panel(int n) { return panelsof(t.surface, n, n)[0]; }
    std::string date(int b) { return "日付 " + platform::formatdate(testing_support::day(b)); }
    chart::PointerState& ps() { return t.app.chart_window.pointer; }
    testing_support::RecordingCanvas& chart2() { return t.surface.recorded(2); }
};

} // namespace

// The slot under x among 80 across the pane (W / 80 to four decimals), the element of the day shown and its change
// against the element before; a slot without data or a damaged one changes nothing; any button; no line, Label4
// unchanged.
TEST(IntradayReadout, TheSlotUnderThePointerAndItsChange)
{
    struct Case {
        double x;
        int element;
    };
    for (const Case& k : { Case { 12, 83 }, Case { -5, 81 }, Case { 0, 81 }, Case { 400, 160 }, Case { 9000, 160 },
             Case { 397, 160 }, Case { 394.99, 159 } }) {
        SCOPED_TRACE(k.x);
        Intraday t;
        t.press(L, k.x);
        const store::Bar& b = t.app.db.intraday_bars[static_cast<std::size_t>(k.element)];
        const Currency change = b.close - t.app.db.intraday_bars[static_cast<std::size_t>(k.element - 1)].close;
        EXPECT_EQ(t.panels(), t.expected(k.element, change.to_string()));
    }

    // Slot 1 of day 2 (element 81) against slot 80 of day 1: 102.01 − 101.8.
    for (int button : { L, R, M }) {
        Intraday t;
        t.press(button, 1);
        ASSERT_TRUE(t.app.chart_window.pointer.readout_mode) << button;
        EXPECT_EQ(t.panels(), t.expected(81, "0.21")) << button;
        EXPECT_EQ(t.surface.panels[3], "取引時刻　　09:30");
        EXPECT_TRUE(t.surface.recorded(2).calls().empty()) << "no line";
        EXPECT_EQ(t.surface.labels[4], "24/09/02");
        EXPECT_EQ(t.surface.panel_visible, atrest());
        t.move(button, 12);
        EXPECT_EQ(t.panels(), t.expected(83, "0.01")) << button;
    }

    // Day 1, slot 1: nothing before it.
    Intraday first;
    first.app.db.intraday_pos = 1;
    first.press(L, 1);
    EXPECT_EQ(first.panels(), first.expected(1, "0"));

    // A close of 123.45 shows as stored; the slot before without data, or damaged, gives a change of 0.
    Intraday t([](int day, int slot) {
        if (day == 2 && slot == 10)
            return Slot { 123, 124, 122, 123.45, 500 };
        if (day == 2 && slot == 9)
            return Slot { 0, 0, 0, 0, -1 };
        if (day == 2 && slot == 20)
            return Slot { 0, 0, 0, 0, 700 }; // a record cut short
        return rising(day, slot);
    });
    t.press(L, 5 * 9 + 1);
    EXPECT_EQ(t.panels(), t.expected(90, "0"));
    EXPECT_EQ(t.surface.panels[7], field("終値 ", "123.45"));
    t.move(L, 5 * 20 + 1);
    EXPECT_EQ(t.panels(), t.expected(101, "0")) << "after the damaged slot 20";

    // A slot without data and a damaged slot change nothing, at the press and on a move.
    for (double x : { 5.0 * 8 + 1, 5.0 * 19 + 1 }) {
        Intraday d([](int day, int slot) {
            if (day == 2 && slot == 9)
                return Slot { 0, 0, 0, 0, -1 };
            if (day == 2 && slot == 20)
                return Slot { 0, 0, 0, 0, 700 };
            return rising(day, slot);
        });
        d.press(L, x);
        EXPECT_FALSE(d.app.chart_window.pointer.anymode()) << x;
        EXPECT_EQ(d.panels(), std::vector<std::string>(9, "before")) << x;
        d.press(L, 1);
        const std::vector<std::string> at = d.panels();
        d.move(L, x);
        EXPECT_EQ(d.panels(), at) << x;
    }

    // Without intraday days nothing happens.
    Intraday none;
    none.app.db.intraday_bars.clear();
    none.press(L, 12);
    EXPECT_FALSE(none.app.chart_window.pointer.anymode());
    EXPECT_EQ(none.panels(), std::vector<std::string>(9, "before"));
}

// 910: the second stock's bar under the pointer, ending at second_pos while chart 2 is unlinked and at daily_pos
// otherwise; the first bar's change is 0; nothing else changes; no second stock, nothing at all.
TEST(SecondDailyReadout, TheSecondStocksBarUnderThePointer)
{
    struct Case {
        bool unlinked;
        int slot, bar;
    };
    for (const Case& k :
        { Case { true, 120, 300 }, Case { false, 120, 500 }, Case { true, 1, 181 }, Case { false, 1, 381 } })
        for (int button : { L, R, M }) {
            SCOPED_TRACE(
                std::to_string(k.unlinked) + ", slot " + std::to_string(k.slot) + ", button " + std::to_string(button));
            Second s;
            s.t.app.chart_window.second_unlinked = k.unlinked;
            s.ps().cursor_slot = 7;
            s.press(button, Second::in(k.slot));
            ASSERT_TRUE(s.ps().readout_mode);
            const auto close = [](int b) { return 100 + b % 7; };
            EXPECT_EQ(panelsof(s.t.surface, 1, 9),
                (std::vector<std::string> { blanks(21), blanks(21), s.date(k.bar), field("始値 ", "100"),
                    field("高値 ", "110"), field("安値 ", "90"), field("終値 ", std::to_string(close(k.bar))),
                    field("前日比 ", std::to_string(close(k.bar) - close(k.bar - 1))),
                    field("出来高 ", std::to_string(2000 + k.bar)) }));
            EXPECT_TRUE(s.chart2().calls().empty());
            EXPECT_EQ(s.chart2().state().draw_mode, DrawMode::Copy);
            EXPECT_EQ(s.t.surface.labels[4], "24/09/02");
            EXPECT_EQ(s.ps().cursor_slot, 7);
            EXPECT_EQ(s.t.surface.panel_visible, atrest());
            s.move(button, Second::in(k.slot - 1 < 1 ? 2 : k.slot - 1));
            EXPECT_EQ(s.panel(3), s.date(k.slot == 1 ? k.bar + 1 : k.bar - 1));
        }

    // The first bar of the data: a change of 0.
    Second first;
    first.t.app.chart_window.second_unlinked = true;
    first.t.app.view.second_pos = 120;
    first.press(L, Second::in(1));
    EXPECT_EQ(first.panel(8), "前日比 " + blanks(9) + "0");

    // No second stock: nothing.
    Second none;
    none.t.app.db.second_slot.index = 0;
    none.press(L, Second::in(60));
    EXPECT_FALSE(none.ps().anymode());
    EXPECT_EQ(panelsof(none.t.surface, 1, 10), std::vector<std::string>(10, "before"));
}

// 920 as a table of closes on bar 440 (slot 60) → panel 4: both stocks named with their codes (blanks removed)
// and the spread unrounded, right-aligned in ten characters; panels 5 … 9 hidden, shown again at any release;
// either stock without data changes nothing.
TEST(SpreadReadout, BothStocksAndTheSpreadOfTheirCloses)
{
    struct Case {
        double first, second;
        std::string ending;
    };
    const std::string names = "IBM CORP(IBM)－DOW(^DJI) ";
    for (const Case& k : { Case { 25.5, 12.25, blanks(5) + "13.25" }, Case { 10, 12.5, blanks(6) + "-2.5" },
             Case { 30, 30, blanks(9) + "0" }, Case { 123456789, 0.5, "123456788.5" } })
        for (int button : { L, M }) {
            SCOPED_TRACE(k.ending);
            Second s([&](int i) { return Ohlc { 1, 1, 1, i == 440 ? k.second : 40, 100 }; });
            s.t.app.db.cur_slot.code = "IBM     ";
            s.chartbars([&](int i) { return Ohlc { 1, 1, 1, i == 440 ? k.first : 50, 100 }; });
            s.t.app.view.chart_kind = chart::kind_spread;
            s.press(button, Second::in(60));
            ASSERT_TRUE(s.ps().readout_mode);
            EXPECT_EQ(s.panel(3), s.date(440));
            EXPECT_EQ(s.panel(4), names + k.ending);
            EXPECT_EQ(s.t.surface.labels[4], platform::formatdateshort(testing_support::day(440)));
            std::map<int, bool> hidden = atrest();
            for (int n = 5; n <= 9; ++n)
                hidden[n] = false;
            EXPECT_EQ(s.t.surface.panel_visible, hidden);
            EXPECT_EQ(s.chart2().xor_lines().size(), 1u);
            s.move(button, Second::in(61));
            EXPECT_EQ(s.panel(4), names + blanks(8) + "10");
            s.release(button == L ? R : L);
            EXPECT_EQ(s.t.surface.panel_visible, atrest());
            EXPECT_EQ(s.panel(3), s.date(500));
            EXPECT_EQ(s.chart2().state().draw_mode, DrawMode::Copy);
        }

    // Either stock without data under the pointer: nothing at the press, nothing on a move.
    for (bool second : { true, false }) {
        Second s([&](int i) { return second && i == 450 ? testing_support::kNoDataOhlc : Ohlc {}; });
        if (!second)
            s.chartbars([](int i) { return i == 450 ? testing_support::kNoDataOhlc : Ohlc { 50, 50, 50, 50, 500 }; });
        s.t.app.view.chart_kind = chart::kind_spread;
        s.press(L, Second::in(70));
        EXPECT_FALSE(s.ps().anymode()) << second;
        EXPECT_TRUE(s.chart2().calls().empty()) << second;
        EXPECT_EQ(panelsof(s.t.surface, 1, 10), std::vector<std::string>(10, "before"));
        s.press(L, Second::in(69));
        const std::vector<std::string> at = panelsof(s.t.surface, 1, 10);
        const std::size_t drawn = s.chart2().calls().size();
        s.move(L, Second::in(70));
        EXPECT_EQ(panelsof(s.t.surface, 1, 10), at) << second;
        EXPECT_EQ(s.chart2().calls().size(), drawn) << second;
    }
}

// 930: each stock's close in percent of its close on the base day, the leftmost shown day with data for both;
// panel 5 the second stock, panels 6 … 9 hidden; rounding to one decimal half away from zero; a base close of 0
// shows −999 in both and the drag goes on; Alt with the right button is the plain daily readout.
TEST(RatioReadout, EachStockInPercentOfTheBaseDay)
{
    const std::string first = "IBM CORP(IBM) ", second = "DOW(^DJI) ";
    // 20/50 on the first shown bar (381), 25/45 on bar 440.
    Second s([](int i) { return Ohlc { 1, 1, 1, i == 381 ? 50.0 : i == 440 ? 45.0 : 40.0, 100 }; });
    s.chartbars([](int i) { return Ohlc { 1, 1, 1, i == 381 ? 20.0 : i == 440 ? 25.0 : 30.0, 100 }; });
    s.t.app.view.chart_kind = chart::kind_ratio;
    s.press(L, Second::in(60));
    ASSERT_TRUE(s.ps().readout_mode);
    EXPECT_EQ(s.panel(4), first + blanks(7) + "125");
    EXPECT_EQ(s.panel(5), second + blanks(8) + "90");
    std::map<int, bool> hidden = atrest();
    for (int n = 6; n <= 9; ++n)
        hidden[n] = false;
    EXPECT_EQ(s.t.surface.panel_visible, hidden);
    s.release(M);
    EXPECT_EQ(s.t.surface.panel_visible, atrest());

    // The second stock without data on the first ten shown bars: the base is the eleventh (bar 391).
    Second late([](int i) { return i >= 381 && i <= 390 ? testing_support::kNoDataOhlc : Ohlc { 1, 1, 1, 40, 100 }; });
    late.chartbars([](int i) { return Ohlc { 1, 1, 1, i == 391 ? 20.0 : 30.0, 100 }; });
    late.t.app.view.chart_kind = chart::kind_ratio;
    late.press(L, Second::in(10));
    EXPECT_FALSE(late.ps().anymode()) << "left of the base: nothing";
    late.press(M, Second::in(11));
    EXPECT_EQ(late.panel(4), first + blanks(7) + "100");
    EXPECT_EQ(late.panel(5), second + blanks(7) + "100");
    late.move(M, Second::in(12));
    EXPECT_EQ(late.panel(4), first + blanks(7) + "150");

    // 33.349 % → 33.3, 33.35 % → 33.4.
    Second round([](int i) { return Ohlc { 1, 1, 1, i == 440 ? 33.35 : 100.0, 100 }; });
    round.chartbars([](int i) { return Ohlc { 1, 1, 1, i == 440 ? 33.349 : 100.0, 100 }; });
    round.t.app.view.chart_kind = chart::kind_ratio;
    round.press(L, Second::in(60));
    EXPECT_EQ(round.panel(4), first + blanks(6) + "33.3");
    EXPECT_EQ(round.panel(5), second + blanks(6) + "33.4");

    // A base close of 0: −999 in both panels, and the drag goes on.
    Second zero([](int) { return Ohlc { 1, 1, 1, 40, 100 }; });
    zero.chartbars([](int i) { return Ohlc { 1, 1, 1, i == 381 ? 0.0 : 30.0, 100 }; });
    zero.t.app.view.chart_kind = chart::kind_ratio;
    zero.press(L, Second::in(60));
    ASSERT_TRUE(zero.ps().readout_mode);
    EXPECT_EQ(zero.panel(4), first + blanks(6) + "-999");
    EXPECT_EQ(zero.panel(5), second + blanks(6) + "-999");
    zero.move(L, Second::in(61));
    EXPECT_EQ(zero.panel(3), zero.date(441));

    // Alt with the right button: the chart stock's plain daily readout.
    Second right;
    right.t.app.view.chart_kind = chart::kind_ratio;
    right.press(R, Second::in(60));
    EXPECT_TRUE(right.ps().press.bar_readout);
    EXPECT_EQ(right.panel(4), field("始値 ", "50"));
    EXPECT_EQ(right.t.surface.panel_visible, atrest());
}

} // namespace chart2_second_test
