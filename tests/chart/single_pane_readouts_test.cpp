// The Alt press readouts of chart 2's single-pane daily kinds through the real chains: each kind's panels 8 and
// up by its switches, the values the panes draw, the panels hidden or shown for the press and put back by the
// release, and the values that the indicators refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "chart/kinds/bollinger_pane.h"
#include "chart/kinds/deviation_panes.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/kagi_pane.h"
#include "chart/kinds/oscillator_panes.h"
#include "chart/kinds/price_lines.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/chart2_readouts.h"
#include "chart/reference.h"
#include "chart/test_app.h"
#include "config/index_codes.h"
#include "indicators/sar.h"
#include "indicators/state.h"
#include "support/bar_table.h"

namespace single_pane_readouts_test {

namespace {

using platform::Currency;

constexpr int L = chart::kLeftButton;
constexpr int M = chart::kMiddleButton;
constexpr int kAlt = chart::kAltMask;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// A panel's text: the label and the value right-aligned in ten characters.
std::string field(const std::string& label, const std::string& value)
{
    return label + blanks(10 - static_cast<int>(value.size())) + value;
}

// A stock of `count` daily bars a calendar day apart: bar i closes at 100 + i, its high 2 above and its low 2
// below, its volume 100 × i; the bars in `empty` have no data. Chart 2 is 6000 × 3000 units with 120 bars per
// screen, so that the 60 bars up to daily_pos 60 fill slots 1 … 60 (slot s shows bar s), 100 units each.
struct Readout : testing_support::TestApp {
    explicit Readout(int count = 100, int pos = 60, std::vector<int> empty = {})
    {
        master({ { "IBM", "IBM CORP" }, { "^DJI", "DOW" } });
        std::vector<testing_support::OhlcRow> rows;
        for (int i = 1; i <= count; ++i) {
            const bool none = std::find(empty.begin(), empty.end(), i) != empty.end();
            rows.push_back({ 100.0 + i, 100.0 + i + 2, 100.0 + i - 2, 100.0 + i, none ? -1.0 : 100.0 * i });
        }
        store::Database& db = app.db;
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::ohlc_bars(rows));
        db.daily_pos = pos;
        db.cur_slot.code = "IBM     ";
        db.cur_slot.index = 2;
        app.settings.chartaction.veawday = 120;
        auto& d = app.settings.chartdisplay;
        d.kairi1_check = d.kairi2_check = 1;
        d.kairi1_number = d.dayidou1_number = 25;
        d.kairi2_number = d.dayidou2_number = 75;
        d.rsi1_check = d.rsi2_check = 1;
        d.rsi1_number = 14;
        d.rsi2_number = 32;
        d.dekidakavr1_check = d.dekidakavr2_check = 1;
        d.dekidakavr1_number = 14;
        d.dekidakavr2_number = 32;
        d.stochastics_check = 1;
        d.stochasticsk_number = 5;
        d.stochasticsd_number = 3;
        d.key_check = 1;
        d.key_teiritu = 7;
        d.bollinger_check = d.bollinger_check1 = d.bollinger_check2 = d.bollinger_check3 = 1;
        d.bollinger_number = 25;
        d.sarafinitial = Currency::from_double(0.02);
        d.sarafupcount = Currency::from_double(0.01);
        d.sarafmax = Currency::from_double(0.2);
        d.correlation_check = 1;
        app.view.chart_kind = 60;
        recordchart2();
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    store::Bar& bar(int b) { return app.db.chart.daily_bars[static_cast<std::size_t>(b)]; }
    auto& d() { return app.settings.chartdisplay; }
    static double in(int slot) { return 100.0 * (slot - 1) + 30; }
    // The Dow index's bars: the chart stock's own, as the reference series of the chart stock now loaded.
    void dow() { dow(app.db.chart.daily_bars); }
    void dow(const std::vector<store::Bar>& bars)
    {
        chart::ReferenceSeries& r = app.chart_window.references[std::string(config::kDowCode)];
        r.found = true;
        r.daily_bars = bars;
    }
    void press(int kind, int bar, int button = L)
    {
        app.view.chart_kind = kind;
        chart::picture2_mousedown(c(), button, kAlt, in(bar), 10);
    }
    void release(int button = L) { chart::picture2_mouseup(c(), button, kAlt, in(1), 10); }
    std::string panel(int n) { return surface.panels.count(n) ? surface.panels.at(n) : "(unwritten)"; }
    std::optional<bool> visible(int n)
    {
        return surface.panel_visible.count(n) ? std::optional<bool>(surface.panel_visible.at(n)) : std::nullopt;
    }
    // A line's value at bar b straight from the indicator, as the pane's member gives it.
    std::string value(const chart::LineSource& s, int b)
    {
        return platform::roundcy(s.member(b - app.db.chart.daily_count), 3).to_string();
    }
};

} // namespace

// The kinds of two lines of one indicator, by their two switches: both lines; one line in panel 8 with panel 9
// hidden (its text left) until the release; or the change and the volume when neither or a switch other than 0
// and 1 is set. Kinds 60 and 120 read over the pane's own periods, the ones their labels show, whatever the price
// chart's averages are (25 and 75 here); kind 120 reads the Dow index lent for the press.
TEST(SinglePaneReadout, TwoLineKindsFollowTheirSwitches)
{
    const std::string old9 = "panel 9 as it was";
    Readout f;
    f.d().kairi1_number = 10;
    const store::Database& db = f.app.db;
    auto line
        = [&](const std::string& label, const chart::LineSource& s, int b) { return field(label, f.value(s, b)); };
    // The index moves nothing, so the stock's deviation from it is its own deviation.
    std::vector<store::Bar> flatdow = db.chart.daily_bars;
    for (std::size_t i = 1; i < flatdow.size(); ++i)
        flatdow[i].open = flatdow[i].high = flatdow[i].low = flatdow[i].close = Currency(100);
    const std::string change = field("前日比 ", "1");
    const std::string volume = field("出来高 ", "4000");
    struct Case {
        int kind, c1, c2, bar;
        std::string panel8, panel9;
    };
    const std::vector<Case> cases {
        { 60, 1, 1, 60, line("乖離10 ", chart::deviationsource(db, 10), 60),
            line("乖離75 ", chart::deviationsource(db, 75), 60) },
        { 60, 1, 0, 60, line("乖離10 ", chart::deviationsource(db, 10), 60), old9 },
        { 60, 0, 1, 60, line("乖離75 ", chart::deviationsource(db, 75), 60), old9 },
        { 60, 0, 0, 40, change, volume },
        { 60, 2, 1, 40, change, volume },
        { 70, 1, 1, 20, field("RSI14 ", "100"), field("RSI32 ", "-999") },
        { 70, 1, 0, 20, field("RSI14 ", "100"), old9 },
        { 70, 0, 1, 40, field("RSI32 ", "100"), old9 },
        { 70, 1, 2, 40, change, volume },
        { 90, 1, 1, 40, line("VR14 ", chart::vrsource(db, 14), 40), line("VR32 ", chart::vrsource(db, 32), 40) },
        { 90, 1, 0, 40, line("VR14 ", chart::vrsource(db, 14), 40), old9 },
        { 90, 0, 1, 40, line("VR32 ", chart::vrsource(db, 32), 40), old9 },
        { 90, 0, 0, 40, change, volume },
        { 120, 1, 1, 60, line("ダウ乖離10 ", chart::deviationsource(db, 10), 60),
            line("ダウ乖離75 ", chart::deviationsource(db, 75), 60) },
        { 120, 0, 1, 60, line("ダウ乖離75 ", chart::deviationsource(db, 75), 60), old9 },
        { 120, 0, 2, 40, change, volume },
    };
    ASSERT_NE(f.value(chart::deviationsource(db, 25), 60), f.value(chart::deviationsource(db, 10), 60))
        << "the fixture tells the two periods apart";
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", switches " << k.c1 << "/" << k.c2);
        Readout t;
        t.d().kairi1_number = 10;
        t.dow(flatdow);
        auto& d = t.d();
        int* one = k.kind == 70 ? &d.rsi1_check : k.kind == 90 ? &d.dekidakavr1_check : &d.kairi1_check;
        int* two = k.kind == 70 ? &d.rsi2_check : k.kind == 90 ? &d.dekidakavr2_check : &d.kairi2_check;
        *one = k.c1;
        *two = k.c2;
        t.surface.panels[9] = old9;
        t.press(k.kind, k.bar);
        ASSERT_TRUE(t.ps().readout_mode);
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(k.bar).date));
        EXPECT_EQ(t.panel(8), k.panel8);
        EXPECT_EQ(t.panel(9), k.panel9);
        const bool single = k.panel9 == old9;
        EXPECT_EQ(t.visible(9), single ? std::optional<bool>(false) : std::nullopt);
        t.release();
        EXPECT_FALSE(t.ps().readout_mode);
        EXPECT_EQ(t.visible(9), single ? std::optional<bool>(true) : std::nullopt) << "shown again by the release";
        EXPECT_EQ(t.surface.labels[4], "");
    }
}

// The newest slot reads what the pane drew there: its legend values, with closes that turn and days without data
// inside the windows.
TEST(SinglePaneReadout, TheNewestSlotReadsThePanesValues)
{
    using W = chart::WindowState;
    using Draw = void (*)(const chart::Context&, chart::ChartSurface&, int, int);
    struct Case {
        int kind;
        Draw draw;
        int panel;
        std::string label1, label2;
        Currency W::*one;
        Currency W::*two;
    };
    const Case cases[] = {
        { 60, &chart::drawkairi, 8, "乖離10 ", "乖離30 ", &W::kairi1_value, &W::kairi2_value },
        { 70, &chart::drawrsi, 8, "RSI14 ", "RSI32 ", &W::rsi1_value, &W::rsi2_value },
        { 80, &chart::drawstochastics, 8, "%K5 ", "%D3 ", &W::stochastic_k_value, &W::stochastic_d_value },
        { 90, &chart::drawvr, 8, "VR14 ", "VR32 ", &W::vr1_value, &W::vr2_value },
        { 120, &chart::drawdowkairi, 8, "ダウ乖離10 ", "ダウ乖離30 ", &W::index_kairi1_value, &W::index_kairi2_value },
        { 150, &chart::drawbollinger, 4, "移動平均 ", "+1 ", &W::bollinger_ma_value, &W::bollinger_plus1_value },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        Readout t(100, 100, { 30, 60 });
        for (int b = 20; b <= 100; ++b)
            t.bar(b).close = Currency(200 - (b % 4) * 7 + b / 3);
        std::vector<store::Bar> dow = t.app.db.chart.daily_bars;
        for (std::size_t i = 1; i < dow.size(); ++i)
            dow[i].close = Currency(300 + static_cast<int>(i % 5) * 11);
        t.dow(dow);
        // The deviation pane's periods apart from the price chart's averages: the readout reads the line drawn.
        t.d().kairi1_number = 10;
        t.d().kairi2_number = 30;
        t.d().dayidou1_number = 13;
        t.d().dayidou2_number = 40;
        t.app.view.chart_kind = k.kind;
        k.draw(t.c(), t.surface, 100, 60);
        const Currency one = t.app.chart_window.*k.one;
        const Currency two = t.app.chart_window.*k.two;
        ASSERT_NE(one, store::kNoValueCurrency);
        ASSERT_NE(two, store::kNoValueCurrency);
        chart::picture2_mousedown(t.c(), L, kAlt, Readout::in(60), 10);
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(100).date));
        EXPECT_EQ(t.panel(k.panel), chart::panelvalue(k.label1, one));
        EXPECT_EQ(t.panel(k.panel + 1), chart::panelvalue(k.label2, two));
    }
}

// The first values of the two-line kinds: the RSI needs one bar more than its period, closes that do not move
// give no RSI, and a period or an average that the indicator refuses reads −999 without failing the press.
TEST(SinglePaneReadout, TwoLineLimitsAndRefusedValues)
{
    struct Case {
        std::string name;
        int kind, bar;
        std::string panel8;
    };
    const Case cases[] = {
        { "RSI at bar 14", 70, 14, field("RSI14 ", "-999") },
        { "RSI at bar 15", 70, 15, field("RSI14 ", "100") },
        { "deviation at bar 24", 60, 24, field("乖離25 ", "-999") },
    };
    for (const Case& k : cases) {
        Readout t;
        t.press(k.kind, k.bar);
        EXPECT_EQ(t.panel(8), k.panel8) << k.name;
    }
    {
        // Closes that do not move for 15 bars.
        Readout t;
        for (int b = 30; b <= 45; ++b)
            t.bar(b).close = Currency(130);
        t.press(70, 45);
        EXPECT_EQ(t.panel(8), field("RSI14 ", "-999"));
    }
    {
        // An average of 0: every close of the window at 0.
        Readout t;
        for (int b = 1; b <= 40; ++b)
            t.bar(b).close = Currency(0);
        t.dow();
        for (int kind : { 60, 120 }) {
            EXPECT_NO_THROW(t.press(kind, 40)) << kind;
            EXPECT_EQ(t.panel(8), field(kind == 60 ? "乖離25 " : "ダウ乖離25 ", "-999")) << kind;
            t.release();
        }
    }
    {
        Readout t;
        t.d().dekidakavr1_number = 0;
        t.d().dekidakavr2_number = -3;
        EXPECT_NO_THROW(t.press(90, 40));
        EXPECT_EQ(t.panel(8), field("VR0 ", "-999"));
        EXPECT_EQ(t.panel(9), field("VR-3 ", "-999"));
    }
    {
        Readout t;
        t.d().rsi1_number = 0;
        t.d().kairi1_number = t.d().dayidou1_number = 0;
        EXPECT_NO_THROW(t.press(70, 40));
        EXPECT_EQ(t.panel(8), field("RSI0 ", "-999"));
        t.release();
        EXPECT_NO_THROW(t.press(60, 40));
        EXPECT_EQ(t.panel(8), field("乖離0 ", "-999"));
    }
}

// Kind 120 without the Dow index in the master shows −999 on its lines and says nothing (the pane said it once
// already); the user's second stock is the same before and after a press with the index.
TEST(SinglePaneReadout, DowDeviationReadsTheIndexApart)
{
    {
        Readout t;
        t.master({ { "IBM", "IBM CORP" } });
        t.app.chart_window.references[std::string(config::kDowCode)].found = false;
        t.press(120, 40);
        EXPECT_EQ(t.panel(8), field("ダウ乖離25 ", "-999"));
        EXPECT_EQ(t.panel(9), field("ダウ乖離75 ", "-999"));
        EXPECT_TRUE(t.prompter.texts().empty());
    }
    {
        Readout t;
        t.dow();
        store::StockSeries& second = t.app.db.second;
        testing_support::put_bars(second.daily_bars, second.daily_count,
            testing_support::ohlc_bars({ { 5, 6, 4, 5, 10 }, { 6, 7, 5, 6, 20 } }));
        const std::vector<store::Bar> before = second.daily_bars;
        const int count = second.daily_count;
        t.press(120, 40);
        EXPECT_EQ(t.panel(8), field("ダウ乖離25 ", "0")) << "the stock against itself";
        EXPECT_EQ(second.daily_count, count);
        ASSERT_EQ(second.daily_bars.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(second.daily_bars[i].close, before[i].close) << i;
    }
}
// %K and %D under one switch: %K from bar 5 and %D from bar 8 with the default periods (fourteen characters a
// panel), panel 9 never hidden; with the switch off or at another value, the change and the volume.
TEST(SinglePaneReadout, StochasticsUnderOneSwitch)
{
    Readout f;
    indicators::State scratch;
    const std::string k10 = f.value(chart::stochksource(f.app.db, 5, scratch), 10);
    const std::string d10 = f.value(chart::stochdsource(f.app.db, 5, 3, scratch), 10);
    ASSERT_NE(k10, "-999");
    struct Case {
        int check, bar;
        std::string panel8, panel9;
    };
    const Case cases[] = {
        { 1, 4, field("%K5 ", "-999"), field("%D3 ", "-999") },
        { 1, 5, field("%K5 ", k10), field("%D3 ", "-999") },
        { 1, 7, field("%K5 ", k10), field("%D3 ", "-999") },
        { 1, 8, field("%K5 ", k10), field("%D3 ", d10) },
        { 1, 10, field("%K5 ", k10), field("%D3 ", d10) },
        { 0, 10, field("前日比 ", "1"), field("出来高 ", "1000") },
        { 2, 10, field("前日比 ", "1"), field("出来高 ", "1000") },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "switch " << k.check << ", bar " << k.bar);
        Readout t;
        t.d().stochastics_check = k.check;
        t.press(80, k.bar, M);
        EXPECT_EQ(t.panel(8), k.panel8);
        EXPECT_EQ(t.panel(9), k.panel9);
        if (k.check == 1) {
            EXPECT_EQ(t.panel(8).size(), 14u);
        }
        EXPECT_EQ(t.visible(9), std::nullopt);
    }
}

// The Kagi readout reads the walk the pane drew over the shown bars: panel 8 its rate and turns as the pane's
// caption counts them, the same for every bar of the window, and panel 9 the level in the slot, unrounded; a flat
// window has no turn; a stock shorter than the screen reads the slots the pane gave its bars.
TEST(SinglePaneReadout, KagiReadsThePanesWalk)
{
    {
        Readout t;
        // Closes that swing by a fifth every four bars: far past the 7 % reversal.
        for (int b = 1; b <= 100; ++b)
            t.bar(b).close = Currency::from_double((b / 4) % 2 ? 120.0 : 35.25);
        t.app.settings.chartaction.current_check = 1;
        chart::drawkagi(t.c(), t.surface, 60, 60);
        const int turns = std::stoi(t.app.chart_window.kagi_value.to_string());
        ASSERT_GT(turns, 9);
        EXPECT_EQ(t.surface.labels[8], "かぎ足：7%  転換数：" + std::to_string(turns));
        const chart::KagiLine line = chart::kagiline(t.app.db, 7, 60, 60, 1);
        for (int b : { 20, 23, 24, 41 }) {
            SCOPED_TRACE(b);
            t.press(100, b);
            EXPECT_EQ(t.panel(8), "かぎ足 7%  転換数 " + std::to_string(turns));
            EXPECT_EQ(t.panel(9), chart::panelvalue("かぎ足値 ", line.levels[static_cast<std::size_t>(b)]));
            t.release();
        }
        // The level holds until the close turns far enough: 120 still on bar 8, 35.25 from bar 4 on.
        t.press(100, 8);
        EXPECT_EQ(t.panel(9), field("かぎ足値 ", "120"));
        t.release();
        t.press(100, 4);
        EXPECT_EQ(t.panel(9), field("かぎ足値 ", "35.25"));
    }
    {
        Readout t;
        for (int b = 1; b <= 100; ++b)
            t.bar(b).close = Currency::from_double(35.25);
        t.press(100, 30);
        EXPECT_EQ(t.panel(8), "かぎ足 7%  転換数 0");
        EXPECT_EQ(t.panel(9), field("かぎ足値 ", "35.25"));
    }
    {
        // The newest shown bar 30 on a screen of more slots: bar b stands in slot shown − 30 + b, the slots
        // before bar 1 empty, and the walk starts at bar 1.
        Readout t(100, 30);
        for (int b = 1; b <= 100; ++b)
            t.bar(b).close = Currency(b % 2 ? 100 : 50);
        const chart::SlotGeometry g = chart::chart2slots(t.c(), 100, 30, chart::kDailyPane);
        ASSERT_GT(g.shown, 30);
        const int slot = g.shown - 30 + 5;
        const chart::KagiLine line = chart::kagiline(t.app.db, 7, 30, g.shown, g.shown - 30 + 1);
        ASSERT_GT(line.turns, 0);
        t.app.view.chart_kind = 100;
        chart::picture2_mousedown(t.c(), L, kAlt, g.centre(slot), 10);
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(5).date));
        EXPECT_EQ(t.panel(8), "かぎ足 7%  転換数 " + std::to_string(line.turns));
        EXPECT_EQ(t.panel(9), chart::panelvalue("かぎ足値 ", line.levels[static_cast<std::size_t>(slot)]));
        EXPECT_NE(line.levels[static_cast<std::size_t>(slot)], store::kNoValueCurrency);
    }
    for (int check : { 0, 2 }) {
        Readout t;
        t.d().key_check = check;
        t.press(100, 30);
        EXPECT_EQ(t.panel(8), field("前日比 ", "1")) << check;
        EXPECT_EQ(t.panel(9), field("出来高 ", "3000")) << check;
    }
}

// The Bollinger run: the lines that are on in consecutive panels from 4 (average, +1, −1, +2, −2, +3, −3), the
// panels left over up to 9 hidden, panel 10 shown for all seven; with every line off the prices in 4 … 9 and no
// panel touched. The release shows 4 … 9 again and hides 10.
TEST(SinglePaneReadout, BollingerLayouts)
{
    Readout f;
    auto v = [&](int m, int b) { return f.value(chart::bollingersource(f.app.db, 25, m), b); };
    const int b = 40;
    auto av = field("移動平均 ", v(0, b));
    auto up = [&](int m) { return field("+" + std::to_string(m) + " ", v(m, b)); };
    auto down = [&](int m) { return field("-" + std::to_string(m) + " ", v(-m, b)); };
    struct Case {
        int avg, one, two, three;
        std::vector<std::string> written; // panels 4 …
        int hidden_from; // 10: none hidden
    };
    const Case cases[] = {
        { 1, 0, 0, 0, { av }, 5 },
        { 0, 0, 1, 0, { up(2), down(2) }, 6 },
        { 1, 0, 0, 1, { av, up(3), down(3) }, 7 },
        { 0, 1, 0, 1, { up(1), down(1), up(3), down(3) }, 8 },
        { 1, 1, 1, 0, { av, up(1), down(1), up(2), down(2) }, 9 },
        { 0, 1, 1, 1, { up(1), down(1), up(2), down(2), up(3), down(3) }, 10 },
        { 1, 1, 1, 1, { av, up(1), down(1), up(2), down(2), up(3), down(3) }, 10 },
        { 2, 0, 0, 0,
            { field("始値 ", "140"), field("高値 ", "142"), field("安値 ", "138"), field("終値 ", "140"),
                field("前日比 ", "1"), field("出来高 ", "4000") },
            10 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "switches " << k.avg << k.one << k.two << k.three);
        Readout t;
        auto& d = t.d();
        d.bollinger_check = k.avg;
        d.bollinger_check1 = k.one;
        d.bollinger_check2 = k.two;
        d.bollinger_check3 = k.three;
        t.surface.panels[10] = "panel 10 as it was";
        t.press(150, b);
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(b).date));
        for (std::size_t i = 0; i < k.written.size(); ++i)
            EXPECT_EQ(t.panel(4 + static_cast<int>(i)), k.written[i]) << "panel " << 4 + i;
        const bool seven = k.written.size() == 7;
        if (!seven) {
            EXPECT_EQ(t.panel(10), "panel 10 as it was");
        }
        for (int n = 1; n <= 10; ++n) {
            std::optional<bool> expected;
            if (n >= k.hidden_from && n <= 9)
                expected = false;
            if (n == 10 && seven)
                expected = true;
            EXPECT_EQ(t.visible(n), expected) << "panel " << n;
        }
        t.release();
        for (int n = k.hidden_from; n <= 9; ++n)
            EXPECT_EQ(t.visible(n), std::optional<bool>(true)) << "panel " << n << " after the release";
        EXPECT_EQ(t.visible(10), seven ? std::optional<bool>(false) : std::nullopt);
    }
}

// The Bollinger values: −999 until the period's bars end at the bar, then computed; an average of 100.5 with a
// standard deviation of 2.25 gives 102.75 at +1 and 96 at −2.
TEST(SinglePaneReadout, BollingerValues)
{
    {
        Readout t;
        t.press(150, 24);
        EXPECT_EQ(t.panel(4), field("移動平均 ", "-999"));
        EXPECT_EQ(t.panel(5), field("+1 ", "-999"));
        t.release();
        t.press(150, 25);
        EXPECT_EQ(t.panel(4), field("移動平均 ", "113"));
    }
    {
        Readout t;
        t.d().bollinger_number = 2;
        t.bar(29).close = Currency::from_double(98.25);
        t.bar(30).close = Currency::from_double(102.75);
        t.press(150, 30);
        EXPECT_EQ(t.panel(4), field("移動平均 ", "100.5"));
        EXPECT_EQ(t.panel(5), field("+1 ", "102.75"));
        EXPECT_EQ(t.panel(8), "-2 " + blanks(8) + "96");
    }
}

// The SAR in panel 8, −999 on the first three bars with data and the pane's value after; panel 9 hidden whatever
// it held, and shown again by the release.
TEST(SinglePaneReadout, ParabolicShowsTheSar)
{
    Readout f(100, 60, { 1, 2 });
    indicators::State scratch;
    const indicators::SarSettings settings { f.d().sarafinitial, f.d().sarafupcount, f.d().sarafmax };
    const chart::LineSource sar = chart::sarsource(f.app.db, settings, scratch);
    for (int b : { 3, 4, 5, 6, 7, 30, 60 }) {
        SCOPED_TRACE(b);
        Readout t(100, 60, { 1, 2 });
        t.surface.panels[9] = "panel 9";
        t.press(160, b);
        EXPECT_EQ(t.panel(8), field("SAR ", b <= 5 ? "-999" : f.value(sar, b)));
        if (b > 5) {
            EXPECT_NE(f.value(sar, b), "-999");
        }
        EXPECT_EQ(t.panel(7), field("終値 ", std::to_string(100 + b)));
        EXPECT_EQ(t.panel(9), "panel 9");
        EXPECT_EQ(t.visible(9), std::optional<bool>(false));
        t.release();
        EXPECT_EQ(t.visible(9), std::optional<bool>(true));
    }
}

// The regression's α and β as the screen last drew them, three decimals rounded away from zero on both sides,
// the same on every bar; the change and the volume when the line is off.
TEST(SinglePaneReadout, CorrelationShowsAlphaAndBeta)
{
    Readout t;
    t.app.chart_window.correlation_value1 = Currency::from_double(0.1237);
    t.app.chart_window.correlation_value2 = Currency::from_double(-0.1237);
    for (int b : { 10, 50 }) {
        t.press(180, b);
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(b).date));
        EXPECT_EQ(t.panel(8), field("α値：", "0.124"));
        EXPECT_EQ(t.panel(9), field("β値：", "-0.124"));
        EXPECT_EQ(t.visible(9), std::nullopt);
        t.release();
    }
    t.d().correlation_check = 0;
    t.press(180, 10);
    EXPECT_EQ(t.panel(8), field("前日比 ", "1"));
    EXPECT_EQ(t.panel(9), field("出来高 ", "1000"));
}

} // namespace single_pane_readouts_test
