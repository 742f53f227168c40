// The Alt readouts of chart 2 that mark both panes, through the real chains: the equivolume box under the pointer
// (its volume ratio, chart 1's line at the bar's slot and chart 2's at the box's middle), the reverse-watch slot
// (its two averages, both lines at one x) and the point-and-figure column (its box rate and size, marks and
// close, chart 1's line at the day the column last grew); moves, right-button moves and the release with any
// button, which leaves both pictures and both draw modes as they were before the press.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chart/kinds/equivolume.h"
#include "chart/kinds/point_figure_pane.h"
#include "chart/kinds/reverse_watch.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/two_pane_readouts.h"
#include "chart/readout_checks.h"
#include "chart/test_app.h"
#include "indicators/volume_sums.h"
#include "platform/date.h"
#include "support/bar_table.h"

namespace two_pane_readouts_test {

namespace {

using platform::Currency;
using platform::DrawMode;
using testing_support::DrawCall;
using testing_support::OhlcRow;
using Op = testing_support::DrawCall::Op;

constexpr int L = chart::kLeftButton;
constexpr int R = chart::kRightButton;
constexpr int M = chart::kMiddleButton;
constexpr int kAlt = chart::kAltMask;
constexpr platform::Color kMoveLine = platform::rgb(64, 255, 255);

using testing_support::blanks;
using testing_support::field;

// Bars 1 … n with the close and the volume of each (a negative volume: no data), high and low 2 around the close.
std::vector<OhlcRow> rows(int n, const std::function<double(int)>& close, const std::function<double(int)>& volume)
{
    std::vector<OhlcRow> r;
    for (int i = 1; i <= n; ++i)
        r.push_back({ close(i), close(i) + 2, close(i) - 2, close(i), volume(i) });
    return r;
}
std::vector<OhlcRow> closes(const std::vector<double>& values, std::size_t n)
{
    std::vector<double> all = values;
    all.resize(std::max(n, values.size()), values.back());
    return rows(
        static_cast<int>(all.size()), [&](int i) { return all[static_cast<std::size_t>(i - 1)]; },
        [](int) { return 1000; });
}

// A stock of the given bars shown at `pos` with 120 bars per screen fitted to it, both panes `width` × 3000
// units, the move line in its default colour.
struct TwoPane : testing_support::TestApp {
    TwoPane(int kind, const std::vector<OhlcRow>& bars, int pos, double width = 6000)
    {
        master({ { "IBM", "IBM CORP" } });
        store::Database& db = app.db;
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::ohlc_bars(bars));
        db.daily_pos = pos;
        db.cur_slot.code = "IBM     ";
        db.cur_slot.index = 1;
        app.settings.chartaction.veawday = 120;
        auto& d = app.settings.chartdisplay;
        d.reverse_check = 1;
        d.reverse_number = 25;
        d.pointandfigure_check = 1;
        d.pointandfigure_teiritu = 1;
        d.pointandfigure_reversecount = 3;
        app.settings.chartcommoncolor.chartmoveline_color = static_cast<int>(kMoveLine);
        for (int p : { 1, 2 })
            surface.recorded(p).resize(width, 3000);
        app.view.chart_kind = kind;
        recordchart2();
        if (kind == chart::kind_equivolume)
            chart::drawequivolume(c(), surface, pos, shown());
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    const chart::EquivolumeLayout& layout() { return app.chart_window.equivolume_layout; }
    auto& d() { return app.settings.chartdisplay; }
    const store::Bar& bar(int b) { return app.db.chart.daily_bars[static_cast<std::size_t>(b)]; }
    int shown() { return chart::fittedbars(120, app.db.chart.daily_count, chart::kDailyPane); }
    chart::SlotGeometry slots(int p)
    {
        return chart::slotgeometry(surface.recorded(p).width_twips(), shown(), app.db.daily_pos);
    }
    // A point inside slot s, and its centre, on chart 2's slots.
    double in(int s) { return slots(2).bar_width.to_double() * (s - 1.0 + 0.3); }
    double centre(int s) { return slots(2).centre(s); }
    // The middle of the equivolume box of slot s as the chart laid it out.
    double boxmiddle(int s) { return static_cast<float>(layout().left(s).to_double() + layout().width(s) / 2.0); }

    void press(double x, int button = L) { chart::picture2_mousedown(c(), button, kAlt, x, 10); }
    void move(double x, int buttons = L) { chart::picture2_mousemove(c(), buttons, kAlt, x, 10); }
    void release(int button = L) { chart::picture2_mouseup(c(), button, kAlt, 0, 10); }

    // The x of every line on pane p that stands in the exclusive-or pen, each a vertical dash-dot move line.
    std::set<double> standing(int p)
    {
        for (const DrawCall& d : surface.recorded(p).calls())
            if (d.op == Op::Line && d.mode == DrawMode::Xor) {
                EXPECT_EQ(d.x1, d.x2) << "a vertical line";
                EXPECT_EQ(d.style, platform::DrawStyle::DashDot);
                EXPECT_EQ(d.color, kMoveLine);
            }
        return testing_support::standinglines(surface.recorded(p));
    }
    std::string panel(int n) { return testing_support::paneltext(surface, n); }
    std::optional<bool> visible(int n) { return testing_support::panelshown(surface, n); }
    // Nothing written or drawn, no readout begun.
    void expectuntouched()
    {
        EXPECT_FALSE(ps().holding());
        EXPECT_TRUE(surface.panels.empty());
        EXPECT_TRUE(surface.panel_visible.empty());
        EXPECT_EQ(surface.labels.count(4), 0u);
        for (int p : { 1, 2 }) {
            EXPECT_TRUE(standing(p).empty()) << "pane " << p;
            EXPECT_EQ(surface.recorded(p).state().draw_mode, DrawMode::Copy) << "pane " << p;
        }
        EXPECT_TRUE(surface.busy_log.empty()) << "no paging";
    }
};

std::set<double> at(double x) { return { x }; }

// 100 bars of closes 100 + i and volumes that differ from day to day, shown at the newest: slots 1 … 60 show
// bars 41 … 100.
std::vector<OhlcRow> tradingdays(int n = 100, std::vector<int> empty = {})
{
    return rows(
        n, [](int i) { return 100.0 + i; },
        [empty](
            int i) { return std::find(empty.begin(), empty.end(), i) != empty.end() ? -1.0 : 1000.0 + (i % 7) * 300; });
}

// Closes that alternate between 100 and 110 `turns` times after the first, then stay: at 1 % and three boxes a
// reversal, each turn begins a column, so the build has turns columns.
std::vector<OhlcRow> columns(int turns, std::size_t n = 60)
{
    std::vector<double> v { 100 };
    for (int t = 1; t <= turns; ++t)
        v.push_back(t % 2 ? 110 : 100);
    return closes(v, n);
}

} // namespace

// The equivolume box under the pointer: its bar's date and prices, its volume ratio over the fitted count of bars
// ending at it, panel 9 hidden until the release; chart 1's line at the bar's slot on chart 1 (a pane of its own
// width) and chart 2's at the middle of the box the chart drew.
TEST(EquivolumeReadout, ReadsTheBoxUnderThePointer)
{
    for (int s : { 1, 2, 17, 59, 60 }) {
        SCOPED_TRACE(s);
        TwoPane t(chart::kind_equivolume, tradingdays(), 100);
        t.surface.recorded(1).resize(9000, 4000);
        ASSERT_EQ(t.shown(), 60);
        t.surface.panels[9] = "panel 9";
        const int b = 40 + s;
        t.press(t.boxmiddle(s));
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.panel(1), blanks(21));
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(b).date));
        EXPECT_EQ(t.panel(7), field("終値 ", std::to_string(100 + b)));
        const Currency ratio
            = platform::roundcy(indicators::volumeratiodaily(t.app.db, 60, b - 100, store::kNoValue), 3);
        EXPECT_EQ(ratio == store::kNoValueCurrency, b < 60) << "60 bars end at bar 60 first";
        EXPECT_EQ(t.panel(8), chart::panelvalue("出来高比率 ", ratio));
        EXPECT_EQ(t.panel(9), "panel 9");
        EXPECT_EQ(t.visible(9), std::optional<bool>(false));
        EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.bar(b).date));
        EXPECT_EQ(t.standing(1), at(t.slots(1).centre(s))) << "chart 1's slot, 150 units a slot";
        EXPECT_EQ(t.standing(2), at(t.boxmiddle(s)));
        EXPECT_EQ(t.ps().cursor_slot, s);
        // The box the chart drew for the bar holds the line in its middle.
        bool inbox = false;
        for (const DrawCall& d : t.surface.recorded(2).calls())
            if ((d.op == Op::Box || d.op == Op::FilledBox) && std::abs((d.x1 + d.x2) / 2 - t.boxmiddle(s)) < 0.01)
                inbox = true;
        EXPECT_TRUE(inbox);
        t.release();
        EXPECT_EQ(t.visible(9), std::optional<bool>(true));
        EXPECT_TRUE(t.standing(1).empty());
        EXPECT_TRUE(t.standing(2).empty());
    }
}

// The ratio's examples: a 40-day stock of equal volumes shown whole reads 2.5 (seven blanks) at its newest bar
// and −999 before it; 120 bars per screen over bars 1 … 120 read −999 on slots 1 … 119 and a ratio on slot 120.
TEST(EquivolumeReadout, TheRatiosWindowIsTheFittedCount)
{
    {
        TwoPane t(chart::kind_equivolume,
            rows(
                40, [](int i) { return 50.0 + i; }, [](int) { return 500; }),
            40);
        ASSERT_EQ(t.shown(), 40);
        t.press(t.boxmiddle(40));
        EXPECT_EQ(t.panel(8), "出来高比率 " + blanks(7) + "2.5");
        t.release();
        t.press(t.boxmiddle(39));
        EXPECT_EQ(t.panel(8), "出来高比率 " + blanks(6) + "-999");
    }
    TwoPane t(chart::kind_equivolume, tradingdays(200), 120);
    ASSERT_EQ(t.shown(), 120);
    for (int s = 1; s <= 120; ++s) {
        t.press(t.boxmiddle(s));
        ASSERT_TRUE(t.ps().readout_mode) << s;
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(s).date)) << s;
        if (s < 120)
            EXPECT_EQ(t.panel(8), field("出来高比率 ", "-999")) << s;
        else
            EXPECT_NE(t.panel(8), field("出来高比率 ", "-999"));
        t.release();
    }
}

// The lookup on the stored layout: right of the last box reads slot n with chart 2's line at its middle; a
// pointer on a box's right edge reads the next box; two empty slots put the boxes two pitches from the left
// wherever they stand; a zero-volume box is found only as slot 1 left of every box.
TEST(EquivolumeReadout, TheLookupOnTheStoredLayout)
{
    {
        TwoPane t(chart::kind_equivolume, tradingdays(), 100);
        for (double x : { t.layout().right(60).to_double(), 5999.0, 7000.0, 1e9 }) {
            t.press(x);
            EXPECT_EQ(t.ps().cursor_slot, 60) << x;
            EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(100).date)) << x;
            EXPECT_EQ(t.standing(2), at(t.boxmiddle(60))) << x;
            t.release();
        }
        for (int s : { 1, 10, 59 }) {
            t.press(t.layout().right(s).to_double());
            EXPECT_EQ(t.ps().cursor_slot, s + 1) << s;
            t.release();
            t.press(t.layout().right(s).to_double() - 0.5);
            EXPECT_EQ(t.ps().cursor_slot, s) << s;
            t.release();
        }
    }
    {
        // Bars 45 and 80 (slots 5 and 40) without data: the gap is 200 units.
        TwoPane t(chart::kind_equivolume, tradingdays(100, { 45, 80 }), 100);
        ASSERT_EQ(t.layout().gap, Currency(200));
        const double first = 200 + t.layout().width(1);
        t.press(first - 0.5);
        EXPECT_EQ(t.ps().cursor_slot, 1);
        EXPECT_EQ(t.standing(2), at(200 + t.layout().width(1) / 2.0));
        t.release();
        t.press(first);
        EXPECT_EQ(t.ps().cursor_slot, 2);
        t.release();
        t.press(50);
        EXPECT_EQ(t.ps().cursor_slot, 1) << "the gap reads slot 1, which has a bar";
        t.release();
        // Never the slots without a bar.
        for (double x = -10; x < 6100; x += 3)
            if (const std::optional<chart::TwoPaneReadout> r = chart::twopanereadout(t.c(), x)) {
                ASSERT_NE(r->slot, 5) << x;
                ASSERT_NE(r->slot, 40) << x;
            }
    }
    {
        // Slot 1's bar and slot 10's traded nothing.
        TwoPane t(chart::kind_equivolume,
            rows(
                100, [](int i) { return 100.0 + i; }, [](int i) { return i == 41 || i == 50 ? 0.0 : 1000.0; }),
            100);
        ASSERT_EQ(t.layout().width(1), 0);
        t.press(-50);
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(41).date));
        EXPECT_EQ(t.standing(2), at(0));
        t.release();
        std::set<int> found;
        for (double x = 0; x < 6100; x += 2)
            if (const std::optional<chart::TwoPaneReadout> r = chart::twopanereadout(t.c(), x))
                found.insert(r->slot);
        EXPECT_EQ(found.count(1), 0u);
        EXPECT_EQ(found.count(10), 0u);
        EXPECT_EQ(found.size(), 58u);
    }
}

// Where the lookup finds no box nothing changes: left of the boxes while slot 1 has none, and a window that
// traded nothing (every width −999); a middle press does nothing either.
TEST(EquivolumeReadout, NoBoxChangesNothing)
{
    {
        TwoPane t(chart::kind_equivolume, tradingdays(100, { 41, 42 }), 100);
        ASSERT_FALSE(t.layout().hasbox(1));
        t.press(150);
        t.expectuntouched();
    }
    {
        TwoPane t(chart::kind_equivolume,
            rows(
                100, [](int i) { return 100.0 + i; }, [](int) { return 0.0; }),
            100);
        for (double x : { -5.0, 0.0, 3000.0, 5999.0, 8000.0 }) {
            t.press(x);
            t.expectuntouched();
        }
    }
    {
        TwoPane t(chart::kind_equivolume, tradingdays(), 100);
        t.press(3000, M);
        t.expectuntouched();
    }
}

// KI and DI are the pane's averages at the slot's bar: 24 closes of 45 and one of 48.075 average 45.123; the
// newest slot reads the pane's legend values; a period of 100 gives KI100 and DI100 with −999 before bar 100.
TEST(ReverseWatchReadout, ReadsTheAveragesThePaneDrew)
{
    {
        TwoPane t(chart::kind_reversewatch,
            rows(
                100, [](int i) { return i == 50 ? 48.075 : 45.0; }, [](int i) { return 1000.0 + (i % 2) * 50; }),
            100);
        t.press(t.in(10), M);
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(50).date));
        EXPECT_EQ(t.panel(8), "KI25 " + blanks(4) + "45.123");
        EXPECT_EQ(t.panel(9), field("DI25 ", "1024"));
        EXPECT_EQ(t.visible(8), std::nullopt);
        EXPECT_EQ(t.visible(9), std::nullopt);
        EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.bar(50).date));
        t.release();
    }
    {
        TwoPane t(chart::kind_reversewatch, tradingdays(), 100);
        chart::drawreversewatch(t.c(), t.surface, 100, t.shown());
        const chart::WindowState& w = t.app.chart_window;
        ASSERT_NE(w.reverse_watch_ma_value, store::kNoValueCurrency);
        t.press(t.in(60));
        EXPECT_EQ(t.panel(8), chart::panelvalue("KI25 ", platform::roundcy(w.reverse_watch_ma_value, 3)));
        EXPECT_EQ(t.panel(9), chart::panelvalue("DI25 ", platform::roundcy(w.reverse_watch_volume_ma_value, 3)));
        const chart::ReverseWatch drawn = chart::reversewatch(t.app.db, true, 25, 100, 60);
        for (int s : { 1, 33 }) {
            t.release();
            t.press(t.in(s));
            EXPECT_EQ(t.panel(8), chart::panelvalue("KI25 ", platform::roundcy(drawn.prices[s], 3))) << s;
        }
    }
    {
        TwoPane t(chart::kind_reversewatch, tradingdays(200), 200);
        t.d().reverse_number = 100;
        // Slot s shows bar 80 + s.
        t.press(t.in(19));
        EXPECT_EQ(t.panel(8), field("KI100 ", "-999"));
        EXPECT_EQ(t.panel(9), field("DI100 ", "-999"));
        t.release();
        t.press(t.in(20));
        EXPECT_EQ(t.panel(8), field("KI100 ", "150.5"));
        EXPECT_EQ(t.panel(9).substr(0, 6), "DI100 ");
        EXPECT_EQ(t.panel(9).size(), 16u);
        EXPECT_NE(t.panel(9), field("DI100 ", "-999"));
    }
}

// With reverse_check other than 1 the change and the volume, and both lines still drawn; a period below 1
// reads −999 without failing; over a bar without data nothing changes.
TEST(ReverseWatchReadout, SwitchedOffOrRefused)
{
    for (int check : { 0, 2 }) {
        TwoPane t(chart::kind_reversewatch, tradingdays(), 100);
        t.d().reverse_check = check;
        t.press(t.in(30));
        EXPECT_EQ(t.panel(8), field("前日比 ", "1")) << check;
        EXPECT_EQ(t.panel(9), field("出来高 ", std::to_string(1000 + (70 % 7) * 300))) << check;
        EXPECT_EQ(t.standing(1), at(t.centre(30))) << check;
        EXPECT_EQ(t.standing(2), at(t.centre(30))) << check;
    }
    {
        TwoPane t(chart::kind_reversewatch, tradingdays(), 100);
        t.d().reverse_number = 0;
        EXPECT_NO_THROW(t.press(t.in(30)));
        EXPECT_EQ(t.panel(8), field("KI0 ", "-999"));
        EXPECT_EQ(t.panel(9), field("DI0 ", "-999"));
    }
    {
        TwoPane t(chart::kind_reversewatch, tradingdays(100, { 70 }), 100);
        t.press(t.in(30));
        t.expectuntouched();
    }
}

// The two lines share one x, the frame's slot centre, for every slot from the first to the last; a press in the
// right margin reads the newest bar.
TEST(ReverseWatchReadout, BothLinesShareOneX)
{
    TwoPane t(chart::kind_reversewatch, tradingdays(), 100);
    for (int s = 1; s <= 60; ++s) {
        t.press(t.in(s));
        ASSERT_EQ(t.standing(1), at(t.centre(s))) << s;
        ASSERT_EQ(t.standing(2), at(t.centre(s))) << s;
        t.release();
    }
    t.press(6100);
    EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(100).date));
    EXPECT_EQ(t.standing(1), at(t.centre(60)));
}

// The column under the pointer from the pane's own column width: 600 wide and 7 columns make 86 (X 85.9 → 1, 86 →
// 2, 700 → 7, −10 → 1); 8 columns make 75; 602.5 over 5 make 120. Chart 2's line at the column's middle.
TEST(PointFigureReadout, TheColumnUnderThePointer)
{
    struct Case {
        int columns;
        double width;
        double x;
        int column;
    };
    const Case cases[] = {
        { 7, 600, 0, 1 },
        { 7, 600, 85.9, 1 },
        { 7, 600, 86, 2 },
        { 7, 600, 700, 7 },
        { 7, 600, -10, 1 },
        { 8, 600, 74.9, 1 },
        { 8, 600, 75, 2 },
        { 8, 600, 599, 8 },
        { 5, 602.5, 119.9, 1 },
        { 5, 602.5, 120, 2 },
        { 5, 602.5, 480, 5 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.columns << " columns, width " << k.width << ", x " << k.x);
        TwoPane t(chart::kind_pointandfigure, columns(k.columns), 60, k.width);
        const double cw = chart::cellsize(k.width, k.columns);
        EXPECT_EQ(cw, k.columns == 7 ? 86 : k.columns == 8 ? 75 : 120);
        t.press(k.x);
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.ps().cursor_slot, k.column);
        EXPECT_EQ(t.standing(2), at((k.column - 1) * cw + cw / 2));
        t.release();
    }
}

// Panels 3 … 7 of a column: the day of its latest mark, the box rate, the box size and the close with their
// decimals, and its number of marks; panels 8 and 9 hidden until the release. Chart 1's line stands at the day
// the column last grew, however far from the pointer. Closes 35, 37.85, 35.25 at 1 % (box 0.35): a rising column
// of 7 marks ending on bar 2 and a falling one of 7 ending on bar 3.
TEST(PointFigureReadout, PanelsAndTheDayTheColumnLastGrew)
{
    struct Case {
        double x;
        int day;
        std::string close;
    };
    for (const Case& k : { Case { 100, 2, "37.85" }, Case { 5900, 3, "35.25" } }) {
        SCOPED_TRACE(k.x);
        TwoPane t(chart::kind_pointandfigure, closes({ 35, 37.85, 35.25 }, 60), 60);
        t.surface.panels[8] = "panel 8";
        t.surface.panels[9] = "panel 9";
        t.press(k.x, k.day == 2 ? L : M);
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.panel(1), blanks(21));
        EXPECT_EQ(t.panel(2), blanks(21));
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(k.day).date));
        EXPECT_EQ(t.panel(4), "値幅率 " + blanks(9) + "1");
        EXPECT_EQ(t.panel(5), "値幅値 " + blanks(6) + "0.35");
        EXPECT_EQ(t.panel(6), "ポイント数 " + blanks(9) + "7");
        EXPECT_EQ(t.panel(7), field("終値 ", k.close));
        EXPECT_EQ(t.panel(8), "panel 8");
        EXPECT_EQ(t.panel(9), "panel 9");
        EXPECT_EQ(t.visible(8), std::optional<bool>(false));
        EXPECT_EQ(t.visible(9), std::optional<bool>(false));
        EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.bar(k.day).date));
        EXPECT_EQ(t.standing(1), at(t.centre(k.day)));
        EXPECT_EQ(t.standing(2), at(k.day == 2 ? 1500 : 4500));
        t.release();
        EXPECT_EQ(t.visible(8), std::optional<bool>(true));
        EXPECT_EQ(t.visible(9), std::optional<bool>(true));
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(60).date)) << "the newest bar's panels";
    }
}

// Chart 2's line stands on the marks the pane drew for the column, and the readout's build leaves the screen's
// build values (and the legend count) as the screen left them.
TEST(PointFigureReadout, OnTheDrawnMarksWithTheScreensBuildLeftAlone)
{
    TwoPane t(chart::kind_pointandfigure, columns(7), 60);
    chart::drawpointandfigure(t.c(), t.surface, 60, t.shown());
    std::set<double> marks;
    for (const DrawCall& d : t.surface.recorded(2).calls()) {
        if (d.op == Op::Ellipse)
            marks.insert(d.x1);
        if (d.op == Op::Line && d.x1 != d.x2)
            marks.insert(static_cast<float>((d.x1 + d.x2) / 2));
    }
    ASSERT_EQ(t.app.chart_window.pointandfigure_columns, 7);
    chart::WindowState& w = t.app.chart_window;
    w.pointandfigure_columns = 99;
    w.pointandfigure_boxes = 98;
    w.pointandfigure_boxsize = Currency(97);
    w.pf_value = Currency(96);
    for (int column = 1; column <= 7; ++column) {
        const double cw = chart::cellsize(6000, 7);
        t.press((column - 0.5) * cw);
        ASSERT_EQ(t.ps().cursor_slot, column);
        ASSERT_EQ(t.standing(2).size(), 1u);
        EXPECT_EQ(marks.count(static_cast<float>(*t.standing(2).begin())), 1u) << column;
        t.release();
    }
    EXPECT_EQ(w.pointandfigure_columns, 99);
    EXPECT_EQ(w.pointandfigure_boxes, 98);
    EXPECT_EQ(w.pointandfigure_boxsize, Currency(97));
    EXPECT_EQ(w.pf_value, Currency(96));
}

// pointandfigure_check other than 1 and a window whose bars have no data change nothing, at the press and at a
// move.
TEST(PointFigureReadout, SwitchedOffOrEmptyChangesNothing)
{
    for (int check : { 0, 2 }) {
        TwoPane t(chart::kind_pointandfigure, columns(7), 60);
        t.d().pointandfigure_check = check;
        t.press(300);
        t.expectuntouched();
    }
    {
        TwoPane t(chart::kind_pointandfigure,
            rows(
                60, [](int) { return 0.0; }, [](int) { return -1.0; }),
            60);
        t.press(300);
        t.expectuntouched();
    }
    {
        TwoPane t(chart::kind_pointandfigure, columns(7), 60);
        t.press(300);
        ASSERT_TRUE(t.ps().readout_mode);
        const auto panels = t.surface.panels;
        const auto labels = t.surface.labels;
        const std::set<double> one = t.standing(1), two = t.standing(2);
        for (std::size_t i = 1; i < t.app.db.chart.daily_bars.size(); ++i)
            t.app.db.chart.daily_bars[i].volume = Currency(-1);
        t.move(5000);
        EXPECT_EQ(t.surface.panels, panels);
        EXPECT_EQ(t.surface.labels, labels);
        EXPECT_EQ(t.standing(1), one);
        EXPECT_EQ(t.standing(2), two);
        t.release();
        EXPECT_TRUE(t.standing(1).empty());
        EXPECT_TRUE(t.standing(2).empty());
    }
}

namespace {

// One case per kind: the stock, the buttons its readout takes, and where chart 1's and chart 2's lines stand for
// a pointer at x.
struct KindCase {
    int kind;
    std::vector<OhlcRow> bars;
    int pos;
    std::vector<int> buttons;
};
std::vector<KindCase> kinds()
{
    return { { chart::kind_equivolume, tradingdays(100, { 70 }), 100, { L } },
        { chart::kind_reversewatch, tradingdays(100, { 70 }), 100, { L, M } },
        { chart::kind_pointandfigure, columns(9, 100), 60, { L, M } } };
}

// The lines a press at x draws, from a fresh window.
std::pair<std::set<double>, std::set<double>> linesofapress(const KindCase& k, double x, double width = 6000)
{
    TwoPane t(k.kind, k.bars, k.pos, width);
    t.press(x);
    return { t.standing(1), t.standing(2) };
}

} // namespace

// Every move reads as a press there: the same panels, caption and lines on both panes, no panel shown or hidden;
// a move onto nothing to read leaves all as it stands.
TEST(TwoPaneMoves, EveryMoveReadsAsAPressThere)
{
    for (const KindCase& k : kinds()) {
        SCOPED_TRACE(k.kind);
        TwoPane t(k.kind, k.bars, k.pos);
        t.press(1234);
        ASSERT_TRUE(t.ps().readout_mode);
        t.surface.panel_visible.clear();
        std::set<std::string> dates;
        for (double x : { 1250.0, 4000.0, 200.0, 5990.0, -30.0, 3333.0, 3333.0, 3000.0 }) {
            SCOPED_TRACE(x);
            const auto before = t.surface.panels;
            const auto lines = std::pair { t.standing(1), t.standing(2) };
            t.move(x);
            TwoPane there(k.kind, k.bars, k.pos);
            there.press(x);
            if (!there.ps().readout_mode) {
                EXPECT_EQ(t.surface.panels, before) << "nothing to read here";
                EXPECT_EQ(std::pair(t.standing(1), t.standing(2)), lines);
                continue;
            }
            EXPECT_EQ(t.surface.panels, there.surface.panels);
            EXPECT_EQ(t.surface.labels[4], there.surface.labels[4]);
            EXPECT_EQ(t.standing(1), there.standing(1));
            EXPECT_EQ(t.standing(2), there.standing(2));
            EXPECT_EQ(t.ps().cursor_slot, there.ps().cursor_slot);
            EXPECT_TRUE(t.surface.panel_visible.empty());
            dates.insert(t.panel(3));
        }
        EXPECT_GE(dates.size(), 4u);
    }
}

// A press with each button the readout takes, moves with the left button, with the right button alone (the plain
// daily bar: chart 2's line goes from where it stands to the slot's centre, chart 1's stays recorded) and with
// both, then a release with any button: both pictures as before the press, both draw modes back, the hidden
// panels shown again.
TEST(TwoPaneRelease, AnyButtonLeavesBothPicturesAsBefore)
{
    for (const KindCase& k : kinds())
        for (int button : k.buttons)
            for (int up : { L, R, M }) {
                SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", press " << button << ", release " << up);
                TwoPane t(k.kind, k.bars, k.pos);
                t.surface.recorded(1).state().draw_mode = DrawMode::Invert;
                t.surface.recorded(2).state().draw_mode = DrawMode::Blackness;
                t.press(2000, button);
                ASSERT_TRUE(t.ps().readout_mode);
                const std::set<double> upper = t.standing(1);
                ASSERT_EQ(upper.size(), 1u);
                ASSERT_EQ(t.standing(2).size(), 1u);
                t.move(2500, button);
                t.move(t.in(42), R);
                EXPECT_EQ(t.standing(2), at(t.centre(42))) << "the frame's slot on chart 2";
                EXPECT_EQ(t.panel(8), (*chart::dailybarpanels(t.app.db, t.slots(2).barof(42)))[7]);
                t.move(t.in(8), R);
                EXPECT_EQ(t.standing(2), at(t.centre(8)));
                const std::set<double> upper_before_right = linesofapress(k, 2500).first;
                EXPECT_EQ(t.standing(1), upper_before_right) << "chart 1's line stays where the last readout left it";
                t.move(5000, L | R);
                EXPECT_EQ(t.standing(1), linesofapress(k, 5000).first);
                EXPECT_EQ(t.standing(2), linesofapress(k, 5000).second);
                t.move(4000, R);
                t.release(up);
                EXPECT_FALSE(t.ps().holding());
                EXPECT_TRUE(t.standing(1).empty());
                EXPECT_TRUE(t.standing(2).empty());
                EXPECT_EQ(t.surface.recorded(1).state().draw_mode, DrawMode::Invert);
                EXPECT_EQ(t.surface.recorded(2).state().draw_mode, DrawMode::Blackness);
                for (int p : { 1, 2 })
                    EXPECT_EQ(t.surface.recorded(p).state().draw_style, platform::DrawStyle::Solid);
                if (k.kind != chart::kind_reversewatch) {
                    EXPECT_EQ(t.visible(9), std::optional<bool>(true));
                }
                EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(k.pos).date));
                EXPECT_EQ(t.surface.labels[4], "");
            }
}

// A pane 40,000 units wide: far past 16 bits, every kind reads the right-hand end and draws both lines there.
TEST(TwoPaneReadout, AWidePane)
{
    constexpr double kWide = 40000;
    for (const KindCase& k : kinds()) {
        SCOPED_TRACE(k.kind);
        TwoPane t(k.kind, k.bars, k.pos, kWide);
        t.press(39990);
        ASSERT_TRUE(t.ps().readout_mode);
        const std::set<double> one = t.standing(1), two = t.standing(2);
        ASSERT_EQ(one.size(), 1u);
        ASSERT_EQ(two.size(), 1u);
        EXPECT_GT(*two.begin(), 32767);
        if (k.kind == chart::kind_equivolume) {
            EXPECT_EQ(t.ps().cursor_slot, 60);
            EXPECT_EQ(*one.begin(), t.centre(60));
            EXPECT_EQ(*two.begin(), t.boxmiddle(60));
            EXPECT_LT(*two.begin(), kWide);
        } else if (k.kind == chart::kind_reversewatch) {
            EXPECT_EQ(*one.begin(), t.centre(60));
            EXPECT_EQ(*two.begin(), t.centre(60));
        } else {
            const double cw = chart::cellsize(kWide, 9);
            EXPECT_EQ(t.ps().cursor_slot, 9);
            EXPECT_EQ(*two.begin(), 8 * cw + cw / 2);
            EXPECT_EQ(*one.begin(), t.centre(10)) << "the ninth column last grew on bar 10";
        }
        t.move(39000);
        t.release();
        EXPECT_TRUE(t.standing(1).empty());
        EXPECT_TRUE(t.standing(2).empty());
    }
}

} // namespace two_pane_readouts_test
