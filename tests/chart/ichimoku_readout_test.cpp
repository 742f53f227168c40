// The Ichimoku pane's pointer: the Alt readout of its five lines through the real chains, the Shift+right
// look-ahead and its end; and the release of every built-in kind's readout, kind by kind and button by button,
// against what its press drew and hid.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "chart/chart2.h"
#include "chart/kinds/equivolume.h"
#include "chart/kinds/ichimoku_pane.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/readout_checks.h"
#include "chart/reference.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/index_codes.h"
#include "config/settings.h"
#include "platform/date.h"
#include "support/bar_table.h"

namespace ichimoku_readout_test {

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
constexpr int kShift = chart::kShiftMask;
constexpr int kCtrl = chart::kCtrlMask;

using testing_support::blanks;
using testing_support::field;

// Bars 1 … n whose closes turn every few days, high 2 above and low 2 below, volumes that differ day by day; the
// bars in `empty` have no data.
std::vector<OhlcRow> turning(int n, std::vector<int> empty = {})
{
    std::vector<OhlcRow> rows;
    for (int i = 1; i <= n; ++i) {
        const double close = 200 - (i % 4) * 7 + i / 3;
        const bool none = std::find(empty.begin(), empty.end(), i) != empty.end();
        rows.push_back({ close, close + 2, close - 2, close, none ? -1.0 : 100.0 * i + (i % 3) * 70 });
    }
    return rows;
}

// A stock of the given bars shown at `pos`, 120 bars per screen fitted to it and a page of 30, both panes 6000 ×
// 3000 units, every built-in kind's settings at their defaults, the Dow index moving on its own closes.
struct Pointer : testing_support::TestApp {
    Pointer(const std::vector<OhlcRow>& bars, int pos, int kind = chart::kind_ichimoku)
    {
        master({ { "IBM", "IBM CORP" }, { "^DJI", "DOW" } });
        store::Database& db = app.db;
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::ohlc_bars(bars));
        db.daily_pos = pos;
        db.cur_slot.code = "IBM     ";
        db.cur_slot.index = 2;
        std::vector<store::Bar> dow = db.chart.daily_bars;
        for (std::size_t i = 1; i < dow.size(); ++i)
            dow[i].close = Currency(300 + static_cast<int>(i % 5) * 11);
        chart::ReferenceSeries& r = app.chart_window.references[std::string(config::kDowCode)];
        r.found = true;
        r.daily_bars = dow;
        // Every built-in kind's settings as a fresh settings folder has them.
        app.folders.Vemoinidir = config::asfolder(dir.path());
        config::loadallini(app.settings, app.folders, prompter);
        prompter.clear();
        app.settings.chartaction.veawday = 120;
        app.settings.chartaction.moveday = 30;
        app.settings.chartcommoncolor.chartmoveline_color = static_cast<int>(platform::rgb(64, 255, 255));
        app.view.chart_kind = kind;
        recordchart2();
        if (kind == chart::kind_equivolume)
            chart::drawequivolume(c(), surface, pos, shown());
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    auto& d() { return app.settings.chartdisplay; }
    const store::Bar& bar(int b) { return app.db.chart.daily_bars[static_cast<std::size_t>(b)]; }
    int shown() { return chart::fittedbars(120, app.db.chart.daily_count, chart::kDailyPane); }
    chart::SlotGeometry slots() { return chart::slotgeometry(6000, shown(), app.db.daily_pos); }
    double in(int s) { return slots().bar_width.to_double() * (s - 1.0 + 0.3); }
    // The x of a point inside the slot that shows bar b.
    double over(int b) { return in(b - app.db.daily_pos + shown()); }

    void press(double x, int button = L, int shift = kAlt) { chart::picture2_mousedown(c(), button, shift, x, 10); }
    void move(double x, int buttons = L) { chart::picture2_mousemove(c(), buttons, kAlt, x, 10); }
    void release(int button = L) { chart::picture2_mouseup(c(), button, kAlt, 0, 10); }

    std::set<double> standing(int p) { return testing_support::standinglines(surface.recorded(p)); }
    std::string panel(int n) { return testing_support::paneltext(surface, n); }
    std::optional<bool> visible(int n) { return testing_support::panelshown(surface, n); }
    // Panels 1 … 9 shown and 10 hidden, as the main window starts.
    void panelsasatstart()
    {
        for (int n = 1; n <= 10; ++n)
            surface.panel_visible[n] = n <= 9;
    }
};

// A drawing, call by call, to compare two pictures.
std::vector<std::tuple<int, double, double, double, double, platform::Color, int, std::string>> picture(
    const testing_support::RecordingCanvas& canvas)
{
    std::vector<std::tuple<int, double, double, double, double, platform::Color, int, std::string>> out;
    for (const DrawCall& d : canvas.calls())
        out.emplace_back(static_cast<int>(d.op), d.x1, d.y1, d.x2, d.y2, d.color, static_cast<int>(d.mode), d.text);
    return out;
}

} // namespace

// The five lines at the bar under the pointer in panels 4 … 8 with their full-width labels, panel 9 hidden (its text
// left) until the release: the lagging span −999 on the newest 26 bars and the newest close 26 bars before it.
TEST(IchimokuReadout, TheFiveLinesAndTheLaggingSpan)
{
    Pointer f(turning(100), 100);
    const std::string latest = f.bar(100).close.to_string();
    for (int b : { 100, 75, 74, 60 }) {
        SCOPED_TRACE(b);
        Pointer t(turning(100), 100);
        t.surface.panels[9] = "panel 9";
        t.press(t.over(b), b % 2 ? L : M);
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.panel(1), blanks(21));
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(b).date));
        EXPECT_EQ(t.panel(4).rfind("基準線 ", 0), 0u);
        EXPECT_EQ(t.panel(5).rfind("転換線 ", 0), 0u);
        EXPECT_EQ(t.panel(6).rfind("先行スパン１ ", 0), 0u);
        EXPECT_EQ(t.panel(7).rfind("先行スパン２ ", 0), 0u);
        if (b >= 75)
            EXPECT_EQ(t.panel(8), "遅行スパン " + blanks(6) + "-999");
        else if (b == 74)
            EXPECT_EQ(t.panel(8), field("遅行スパン ", latest));
        else
            EXPECT_EQ(t.panel(8), field("遅行スパン ", t.bar(b + 26).close.to_string()));
        EXPECT_EQ(t.panel(9), "panel 9");
        EXPECT_EQ(t.visible(9), std::optional<bool>(false));
        EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.bar(b).date));
        EXPECT_EQ(t.standing(2), std::set<double> { t.slots().centre(b - 40) });
        t.release();
        EXPECT_EQ(t.visible(9), std::optional<bool>(true));
        EXPECT_TRUE(t.standing(2).empty());
    }
}

// The windows at the start of the series: both leading spans −999 on bars 1 … 26 and from bar 1 alone on bar 27;
// the base line over the bars that exist on the first 25; a high of 10.2556 and a low of 10 make 10.128.
TEST(IchimokuReadout, TheFirstBarsAndTheBaseLine)
{
    {
        // Closes 100 + i, high 2 above and low 2 below: a window's mid-price is the middle of its closes.
        std::vector<OhlcRow> rows;
        for (int i = 1; i <= 60; ++i)
            rows.push_back({ 100.0 + i, 102.0 + i, 98.0 + i, 100.0 + i, 1000 });
        Pointer t(rows, 60);
        for (int b : { 1, 26 }) {
            t.press(t.over(b));
            EXPECT_EQ(t.panel(6), field("先行スパン１ ", "-999")) << b;
            EXPECT_EQ(t.panel(7), field("先行スパン２ ", "-999")) << b;
            t.release();
        }
        t.press(t.over(27));
        EXPECT_EQ(t.panel(6), field("先行スパン１ ", "101")) << "bar 1's high 103 and low 99";
        EXPECT_EQ(t.panel(7), field("先行スパン２ ", "101"));
        t.release();
        t.press(t.over(10));
        EXPECT_EQ(t.panel(4), field("基準線 ", "105.5")) << "bars 1 … 10: 99 … 112";
        EXPECT_EQ(t.panel(5), field("転換線 ", "106")) << "bars 2 … 10: 100 … 112";
        t.release();
    }
    {
        std::vector<OhlcRow> rows(60, OhlcRow { 10.1, 10.2556, 10, 10.1, 1000 });
        Pointer t(rows, 60);
        t.press(t.over(40));
        EXPECT_EQ(t.panel(4), "基準線 " + blanks(4) + "10.128");
    }
}

// With ichimoku_check other than 1 the price layout in panels 4 … 9 and no panel hidden; a changed period of
// leading span 2 keeps the shift of leading span 1; moves read as a press there.
TEST(IchimokuReadout, SwitchedOffChangedPeriodAndMoves)
{
    for (int check : { 0, 2 }) {
        Pointer t(turning(100), 100);
        t.d().ichimoku_check = check;
        t.press(t.over(80));
        const std::array<std::string, 9> plain = *chart::dailybarpanels(t.app.db, 80);
        for (int n = 1; n <= 9; ++n)
            EXPECT_EQ(t.panel(n), plain[static_cast<std::size_t>(n - 1)]) << check << " panel " << n;
        EXPECT_TRUE(t.surface.panel_visible.empty()) << check;
    }
    {
        // Leading span 2 over 10 bars, shifted by 26: the middle of bars 45 … 54's closes at bar 80.
        std::vector<OhlcRow> rows;
        for (int i = 1; i <= 100; ++i)
            rows.push_back({ 100.0 + i, 102.0 + i, 98.0 + i, 100.0 + i, 1000 });
        Pointer t(rows, 100);
        t.d().ichimokusenkou2_number = 10;
        t.press(t.over(80));
        EXPECT_EQ(t.panel(7), field("先行スパン２ ", "149.5"));
    }
    {
        Pointer t(turning(100, { 70 }), 100);
        t.press(t.over(50));
        t.surface.panel_visible.clear();
        std::set<std::string> values;
        for (int b : { 51, 90, 70, 45, 100, 62, 62 }) {
            SCOPED_TRACE(b);
            const auto before = t.surface.panels;
            const std::set<double> line = t.standing(2);
            t.move(t.over(b));
            if (b == 70) {
                EXPECT_EQ(t.surface.panels, before) << "a bar without data changes nothing";
                EXPECT_EQ(t.standing(2), line);
                continue;
            }
            Pointer there(turning(100, { 70 }), 100);
            there.press(there.over(b));
            EXPECT_EQ(t.surface.panels, there.surface.panels);
            EXPECT_EQ(t.surface.labels[4], there.surface.labels[4]);
            EXPECT_EQ(t.standing(2), there.standing(2));
            EXPECT_TRUE(t.surface.panel_visible.empty());
            values.insert(t.panel(4));
        }
        EXPECT_GE(values.size(), 3u);
    }
}

// Shift with the right button at the newest of 500 bars shows the chart moved ahead by 26 slots, the spans in the
// right-hand slots, daily_pos 500 throughout; the release draws the ordinary chart, as a fresh draw would, and
// daily_pos stays. A press meanwhile (Alt, or Shift+right again) changes nothing.
TEST(IchimokuLookAhead, ShownUntilTheRelease)
{
    Pointer ahead(turning(500), 500);
    chart::drawichimokuahead(ahead.c(), ahead.surface, 500, ahead.shown(), 26);
    Pointer fresh(turning(500), 500);
    chart::drawichimoku(fresh.c(), fresh.surface, 500, fresh.shown());
    ASSERT_NE(picture(ahead.surface.recorded(2)), picture(fresh.surface.recorded(2)));

    for (int up : { R, L, M }) {
        SCOPED_TRACE(up);
        Pointer t(turning(500), 500);
        t.press(100, R, kShift);
        EXPECT_TRUE(t.ps().lookahead);
        EXPECT_EQ(t.app.db.daily_pos, 500);
        EXPECT_EQ(picture(t.surface.recorded(2)), picture(ahead.surface.recorded(2)));
        const std::size_t calls = t.surface.recorded(2).calls().size();
        for (auto [button, shift] : { std::pair { L, kAlt }, std::pair { M, kAlt }, std::pair { R, kShift } }) {
            t.press(t.in(30), button, shift);
            EXPECT_FALSE(t.ps().readout_mode);
            EXPECT_TRUE(t.surface.panels.empty());
        }
        EXPECT_EQ(t.surface.recorded(2).calls().size(), calls) << "nothing drawn, no page";
        EXPECT_TRUE(t.surface.busy_log.empty());
        EXPECT_EQ(t.app.db.daily_pos, 500);
        t.surface.recorded(2).clear();
        t.release(up);
        EXPECT_FALSE(t.ps().holding());
        EXPECT_EQ(t.app.db.daily_pos, 500);
        EXPECT_EQ(picture(t.surface.recorded(2)), picture(fresh.surface.recorded(2)));
        EXPECT_EQ(t.app.chart_window.ichimoku_kijun_value, fresh.app.chart_window.ichimoku_kijun_value);
        EXPECT_TRUE(t.surface.panels.empty()) << "no panel touched";
    }
}

// What never starts it: Shift+right at an older bar pages forward; Shift+left, Shift+Ctrl+right and the right button
// alone at the newest bar do what they do elsewhere. During the automatic display it starts and leaves the display
// running; a redraw of chart 1 leaves it, the display's next draw of chart 2 ends it, reading no bar past the
// newest.
TEST(IchimokuLookAhead, WhatStartsItAndWhatEndsIt)
{
    {
        Pointer t(turning(500), 470);
        t.press(100, R, kShift);
        EXPECT_FALSE(t.ps().lookahead);
        EXPECT_EQ(t.app.db.daily_pos, 500) << "a page forward";
    }
    for (auto [button, shift] : { std::pair { L, kShift }, std::pair { R, kShift | kCtrl }, std::pair { R, 0 } }) {
        Pointer t(turning(500), 500);
        t.press(100, button, shift);
        EXPECT_FALSE(t.ps().lookahead) << button << "/" << shift;
        EXPECT_EQ(t.surface.busy_log, (std::vector<bool> { true, false })) << "the plain press";
    }
    {
        Pointer t(turning(500), 500);
        t.app.chart_window.auto_display_running = true;
        t.press(100, R, kShift);
        EXPECT_TRUE(t.ps().lookahead);
        EXPECT_TRUE(t.app.chart_window.auto_display_running);
        chart::endgesture(t.app.chart_window, t.surface, 1);
        EXPECT_TRUE(t.ps().lookahead) << "chart 1 drawn afresh holds no part of it";
        chart::drawchart2(t.c(), t.surface, chart::Chart2::drawichimoku, t.app.db.daily_pos);
        EXPECT_FALSE(t.ps().holding());
        EXPECT_EQ(t.app.db.daily_pos, 500);
        EXPECT_EQ(testing_support::drawnlog().back(), (testing_support::Drawn { 110, 500, 120 }));
        // The button that comes up later finds nothing to end.
        t.surface.recorded(2).clear();
        t.release(R);
        EXPECT_TRUE(t.surface.recorded(2).calls().empty());
    }
}

namespace {

// What a release leaves of a readout of `kind` pressed with `button` and ended with `up`.
struct ReleaseCase {
    int kind;
    int button;
    int up;
};

} // namespace

// Every built-in kind's readout (40 … 180) pressed with each button it takes (the right one: the plain daily bar)
// and released with any button: both pictures as before the press (neither drawn afresh), both draw modes back, the
// panels of the newest bar, Label4 empty, and panels 4 … 10 as the member table has them (130: 9 shown and 8 as it was;
// 150: 4 … 9 shown and 10 hidden; the others: 8 and 9 shown).
TEST(ReadoutRelease, EveryKindEveryButton)
{
    std::vector<ReleaseCase> cases;
    for (int kind = 40; kind <= 180; kind += 10)
        for (int button : { L, M, R })
            for (int up : { L, R, M })
                if (!(kind == chart::kind_equivolume && button == M))
                    cases.push_back({ kind, button, up });
    for (const ReleaseCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", press " << k.button << ", release " << k.up);
        const int pos = k.kind == chart::kind_pointandfigure ? 60 : 100;
        Pointer t(turning(100), pos, k.kind);
        t.panelsasatstart();
        if (k.kind == chart::kind_equivolume)
            t.surface.panel_visible[8] = false;
        t.surface.recorded(1).state().draw_mode = DrawMode::Invert;
        t.surface.recorded(2).state().draw_mode = DrawMode::Blackness;
        const std::size_t drawn = t.surface.recorded(2).calls_of(Op::Cls).size();
        t.press(2030, k.button);
        ASSERT_TRUE(t.ps().readout_mode);
        ASSERT_FALSE(t.standing(2).empty());
        t.move(3530, k.button);
        t.release(k.up);
        EXPECT_FALSE(t.ps().holding());
        EXPECT_TRUE(t.standing(1).empty());
        EXPECT_TRUE(t.standing(2).empty());
        EXPECT_EQ(t.surface.recorded(1).state().draw_mode, DrawMode::Invert);
        EXPECT_EQ(t.surface.recorded(2).state().draw_mode, DrawMode::Blackness);
        const std::array<std::string, 9> newest = *chart::dailybarpanels(t.app.db, pos);
        for (int n = 1; n <= 9; ++n)
            EXPECT_EQ(t.panel(n), newest[static_cast<std::size_t>(n - 1)]) << "panel " << n;
        EXPECT_EQ(t.surface.labels[4], "");
        EXPECT_EQ(t.surface.recorded(2).calls_of(Op::Cls).size(), drawn) << "no pane drawn afresh";
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(t.visible(n), std::optional<bool>(n <= 9 && !(k.kind == chart::kind_equivolume && n == 8)))
                << "panel " << n;
    }
}

// The release erases each line where its press put it: an equivolume box 9 wide whose left end lies 120 past a
// gap of 16 has its line at 140.5; column 3 of 7 on a pane 500 wide (71 a column) at 177.5.
TEST(ReadoutRelease, LinesGoWhereTheyStand)
{
    {
        Pointer t(turning(100), 100, chart::kind_equivolume);
        chart::EquivolumeLayout& layout = t.app.chart_window.equivolume_layout;
        layout.widths.assign(61, 100);
        layout.widths[1] = 120;
        layout.widths[2] = 9;
        layout.gap = Currency(16);
        layout.lefts.assign(61, Currency(0));
        for (int j = 2; j <= 60; ++j)
            layout.lefts[static_cast<std::size_t>(j)] = layout.lefts[static_cast<std::size_t>(j - 1)]
                + Currency(layout.widths[static_cast<std::size_t>(j - 1)]);
        t.press(138);
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.standing(2), std::set<double> { 140.5 });
        t.release();
        EXPECT_TRUE(t.standing(2).empty());
        std::vector<double> xs;
        for (const DrawCall& d : t.surface.recorded(2).calls())
            if (d.op == Op::Line && d.mode == DrawMode::Xor)
                xs.push_back(d.x1);
        EXPECT_EQ(xs, (std::vector<double> { 140.5, 140.5 }));
    }
    {
        std::vector<OhlcRow> rows;
        for (double close : { 100, 110, 100, 110, 100, 110, 100, 110 })
            rows.push_back({ close, close + 2, close - 2, close, 1000 });
        rows.resize(60, rows.back());
        Pointer t(rows, 60, chart::kind_pointandfigure);
        for (int p : { 1, 2 })
            t.surface.recorded(p).resize(500, 3000);
        t.press(150);
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.ps().cursor_slot, 3);
        EXPECT_EQ(t.standing(2), std::set<double> { 177.5 });
        t.release(M);
        EXPECT_TRUE(t.standing(2).empty());
        EXPECT_TRUE(t.standing(1).empty());
    }
}

// A release whose newest bar has no data keeps the readout's texts, shows the hidden panel and empties Label4; a
// change from 100.5 to 105.25 reads 4.75.
TEST(ReadoutRelease, TheNewestBarsPanels)
{
    {
        Pointer t(turning(100, { 100 }), 100);
        t.panelsasatstart();
        t.press(t.over(80));
        const auto readout = t.surface.panels;
        t.release();
        EXPECT_EQ(t.surface.panels, readout);
        EXPECT_EQ(t.visible(8), std::optional<bool>(true));
        EXPECT_EQ(t.visible(9), std::optional<bool>(true));
        EXPECT_EQ(t.surface.labels[4], "");
    }
    {
        std::vector<OhlcRow> rows = turning(100);
        rows[98].close = 100.5;
        rows[99].close = 105.25;
        Pointer t(rows, 100);
        t.press(t.over(80));
        t.release();
        EXPECT_EQ(t.panel(8), field("前日比 ", "4.75"));
    }
}

} // namespace ichimoku_readout_test
