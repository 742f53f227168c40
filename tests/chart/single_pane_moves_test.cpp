// The moves of chart 2's Alt readouts on the single-pane daily kinds through the real chains: every move reads
// the bar under the pointer as a press there would, moves the dash-dot line to the new slot, never shows or hides
// a panel, and leaves everything as it stands over a bar without data.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chart/kinds/bollinger_pane.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/kagi_pane.h"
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

namespace single_pane_moves_test {

namespace {

using platform::Currency;
using platform::DrawMode;
using testing_support::DrawCall;
using Op = testing_support::DrawCall::Op;

constexpr int L = chart::kLeftButton;
constexpr int kAlt = chart::kAltMask;
constexpr int kNoData = 30;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// A panel's text: the label and the value right-aligned in ten characters.
std::string field(const std::string& label, const std::string& value)
{
    return label + blanks(10 - static_cast<int>(value.size())) + value;
}

// Closes that turn every few bars by about a tenth (so every indicator and the 7 % Kagi walk change from slot to
// slot), or that rise by 1 a day (the change 1, the volume 100 × i).
enum class Closes { turning, rising };

// A stock of `count` daily bars a calendar day apart, its high 2 above and its low 2 below the close; bar 30 has
// no data. Chart 2 is 6000 × 3000 units with 120 bars per screen, so that the 60 bars up to daily_pos 60 fill
// slots 1 … 60 (slot s shows bar s), 100 units each. The Dow index moves on its own closes.
struct Moves : testing_support::TestApp {
    explicit Moves(int kind, Closes closes = Closes::turning, int count = 100, int pos = 60)
    {
        master({ { "IBM", "IBM CORP" }, { "^DJI", "DOW" } });
        std::vector<testing_support::OhlcRow> rows;
        for (int i = 1; i <= count; ++i) {
            const double close = closes == Closes::turning ? 200 - (i % 4) * 7 + i / 3 : 100 + i;
            const double volume = closes == Closes::turning ? 100.0 * i + (i % 3) * 70 : 100.0 * i;
            rows.push_back({ close, close + 2, close - 2, close, i == kNoData ? -1.0 : volume });
        }
        store::Database& db = app.db;
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::ohlc_bars(rows));
        db.daily_pos = pos;
        db.cur_slot.code = "IBM     ";
        db.cur_slot.index = 2;
        std::vector<store::Bar> dow = db.chart.daily_bars;
        for (std::size_t i = 1; i < dow.size(); ++i)
            dow[i].close = Currency(300 + static_cast<int>(i % 5) * 11);
        chart::ReferenceSeries& r = app.chart_window.references[std::string(config::kDowCode)];
        r.found = true;
        r.daily_bars = dow;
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
        app.chart_window.correlation_value1 = Currency::from_double(0.4321);
        app.chart_window.correlation_value2 = Currency::from_double(-1.25);
        app.view.chart_kind = kind;
        recordchart2();
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    store::Bar& bar(int b) { return app.db.chart.daily_bars[static_cast<std::size_t>(b)]; }
    auto& d() { return app.settings.chartdisplay; }
    static double in(int slot) { return 100.0 * (slot - 1) + 30; }
    static double mid(int slot) { return 100.0 * (slot - 1) + 50; }

    void press(int slot) { chart::picture2_mousedown(c(), L, kAlt, in(slot), 10); }
    void move(double x) { chart::picture2_mousemove(c(), L, kAlt, x, 10); }
    void release() { chart::picture2_mouseup(c(), L, kAlt, in(1), 10); }

    // The x of every exclusive-or line drawn on chart 2, in order.
    std::vector<double> xorxs()
    {
        std::vector<double> xs;
        for (const DrawCall& d : surface.recorded(2).calls())
            if (d.op == Op::Line && d.mode == DrawMode::Xor)
                xs.push_back(d.x1);
        return xs;
    }
    // The x of every line that stands on chart 2: drawn an odd number of times.
    std::set<double> standing()
    {
        std::map<double, int> times;
        for (double x : xorxs())
            ++times[x];
        std::set<double> xs;
        for (const auto& [x, k] : times)
            if (k % 2)
                xs.insert(x);
        return xs;
    }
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

struct KindCase {
    int kind;
    int value_panel; // a panel that the kind's values change from slot to slot
};
const KindCase kKinds[]
    = { { 60, 8 }, { 70, 8 }, { 80, 8 }, { 90, 8 }, { 100, 9 }, { 120, 8 }, { 150, 4 }, { 160, 8 }, { 180, 3 } };

} // namespace

// For each kind, a press on slot 40 and then moves over a table of slots: every move's panels and caption are those
// of a press on that slot, the line stands at the slot's centre alone, no panel is shown or hidden (nor recorded), and
// the page and the bars per screen stay.
TEST(SinglePaneMove, EveryMoveReadsAsAPressThere)
{
    const std::vector<int> path { 41, 45, 20, 58, 1, 60, 33, 33 };
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.kind);
        Moves t(k.kind);
        t.press(40);
        ASSERT_TRUE(t.ps().readout_mode);
        // From here on the surface records only the panels that the moves show or hide.
        const auto record = t.ps().press.panels;
        t.surface.panel_visible.clear();
        std::set<std::string> values { t.panel(k.value_panel) };
        for (int s : path) {
            SCOPED_TRACE(s);
            t.move(Moves::in(s));
            Moves there(k.kind);
            there.press(s);
            EXPECT_EQ(t.surface.panels, there.surface.panels);
            EXPECT_EQ(t.surface.labels[4], there.surface.labels[4]);
            EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.bar(s).date));
            EXPECT_TRUE(t.surface.panel_visible.empty()) << "a move showed or hid a panel";
            EXPECT_TRUE(t.ps().press.panels == record);
            EXPECT_EQ(t.standing(), std::set<double> { Moves::mid(s) });
            EXPECT_EQ(t.ps().cursor_slot, s);
            values.insert(t.panel(k.value_panel));
        }
        // The fixture can tell a move that left the press's values standing.
        EXPECT_GE(values.size(), 5U) << "panel " << k.value_panel << " hardly changes";
        EXPECT_EQ(t.app.settings.chartaction.veawday, 120);
        EXPECT_EQ(t.app.db.daily_pos, 60);
        EXPECT_TRUE(t.ps().readout_mode);
    }
}

// Within one slot the panels and the caption are written again and the line stays; onto a bar without data
// nothing changes (panels, caption, line, slot), and the next move draws its line and erases the one of the slot
// before.
TEST(SinglePaneMove, WithinASlotAndOverABarWithoutData)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.kind);
        Moves t(k.kind);
        t.press(40);
        t.move(Moves::in(29));
        const auto panels = t.surface.panels;
        const auto labels = t.surface.labels;
        const std::size_t lines = t.xorxs().size();

        t.surface.panels.clear();
        t.surface.labels.clear();
        t.move(100.0 * 28 + 85);
        EXPECT_EQ(t.surface.panels, panels);
        EXPECT_EQ(t.surface.labels, labels);
        EXPECT_EQ(t.standing(), std::set<double> { Moves::mid(29) });

        const std::size_t lines2 = t.xorxs().size();
        EXPECT_GE(lines2, lines);
        t.move(Moves::in(kNoData));
        EXPECT_EQ(t.surface.panels, panels);
        EXPECT_EQ(t.surface.labels, labels);
        EXPECT_EQ(t.xorxs().size(), lines2) << "no line drawn or erased";
        EXPECT_EQ(t.ps().cursor_slot, 29);

        t.move(Moves::in(31));
        const std::vector<double> xs = t.xorxs();
        ASSERT_EQ(xs.size(), lines2 + 2);
        EXPECT_EQ(xs[lines2], Moves::mid(31));
        EXPECT_EQ(xs[lines2 + 1], Moves::mid(29));
        EXPECT_EQ(t.standing(), std::set<double> { Moves::mid(31) });
        EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.bar(31).date));

        // The release takes the line away whatever the moves did.
        t.release();
        EXPECT_TRUE(t.standing().empty());
    }
}

// The two-line kinds and the stochastics by their switches during the moves: the deviation over its own period
// while the price chart's averages differ, a single line with panel 9 hidden and unwritten until the release, and the
// change and the volume of the bar under the pointer.
TEST(SinglePaneMove, SwitchesHoldOverTheMoves)
{
    const std::string old9 = "panel 9 as it was";
    struct Case {
        std::string name;
        int kind;
        void (*set)(config::Settings::ChartDisplay& d);
        bool single; // panel 9 hidden since the press
    };
    const Case cases[] = {
        { "乖離20 over its own 20 bars, not the price chart's 25", 60,
            [](config::Settings::ChartDisplay& d) {
                d.kairi1_number = 20;
                d.kairi2_check = 0;
            },
            true },
        { "RSI32 alone", 70, [](config::Settings::ChartDisplay& d) { d.rsi1_check = 0; }, true },
        { "deviation switch 2", 60, [](config::Settings::ChartDisplay& d) { d.kairi1_check = 2; }, false },
        { "stochastics off", 80, [](config::Settings::ChartDisplay& d) { d.stochastics_check = 0; }, false },
        { "VR32 alone", 90, [](config::Settings::ChartDisplay& d) { d.dekidakavr1_check = 0; }, true },
        { "Kagi off", 100, [](config::Settings::ChartDisplay& d) { d.key_check = 0; }, false },
        { "regression off", 180, [](config::Settings::ChartDisplay& d) { d.correlation_check = 0; }, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Moves t(k.kind, Closes::rising);
        k.set(t.d());
        t.surface.panels[9] = old9;
        t.press(40);
        const store::Database& db = t.app.db;
        for (int b : { 45, 26, 59 }) {
            SCOPED_TRACE(b);
            t.move(Moves::in(b));
            EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(b).date));
            std::string panel8, panel9;
            switch (k.kind == 60 && !k.single ? 0 : k.kind) {
            case 60:
                panel8 = field("乖離20 ", t.value(chart::deviationsource(db, 20), b));
                break;
            case 70:
                panel8 = field("RSI32 ", t.value(chart::rsisource(db, 32), b));
                break;
            case 90:
                panel8 = field("VR32 ", t.value(chart::vrsource(db, 32), b));
                break;
            default:
                panel8 = field("前日比 ", "1");
                panel9 = field("出来高 ", std::to_string(100 * b));
            }
            EXPECT_EQ(t.panel(8), panel8);
            EXPECT_EQ(t.panel(9), k.single ? old9 : panel9);
            EXPECT_EQ(t.visible(9), k.single ? std::optional<bool>(false) : std::nullopt);
        }
        t.release();
        EXPECT_EQ(t.visible(9), k.single ? std::optional<bool>(true) : std::nullopt);
    }
}

// The Kagi readout across the screen: panel 8 holds the rate and the turns of the screen's walk, panel 9 the
// level drawn in each slot, unrounded.
TEST(SinglePaneMove, KagiFollowsTheDrawnLevel)
{
    Moves t(100);
    for (int b = 1; b <= 100; ++b)
        t.bar(b).close = Currency::from_double((b / 4) % 2 ? 120.125 : 35.25 + b / 10.0);
    const chart::KagiLine line = chart::kagiline(t.app.db, 7, 60, 60, 1);
    ASSERT_GT(line.turns, 9);
    const std::string rate = "かぎ足 7%  転換数 " + std::to_string(line.turns);
    t.press(60);
    std::set<std::string> levels;
    for (int s = 59; s >= 1; --s) {
        SCOPED_TRACE(s);
        t.move(Moves::in(s));
        if (s == kNoData) {
            EXPECT_EQ(t.ps().cursor_slot, kNoData + 1);
            continue;
        }
        EXPECT_EQ(t.panel(8), rate);
        EXPECT_EQ(t.panel(9), chart::panelvalue("かぎ足値 ", line.levels[static_cast<std::size_t>(s)]));
        levels.insert(t.panel(9));
    }
    EXPECT_GT(levels.size(), 4U);
    EXPECT_TRUE(levels.count(field("かぎ足値 ", "120.125")));
}

// The Dow deviation over the lent index: with an index that does not move it is the stock's own deviation; line
// 2 reads −999 until 75 bars end at the bar while line 1 has its value, and the second stock is never touched.
TEST(SinglePaneMove, DowDeviationNeedsItsPeriodsBars)
{
    // 60 slots show bars 41 … 100: slot s shows bar s + 40.
    Moves t(120, Closes::turning, 100, 100);
    for (store::Bar& b : t.app.chart_window.references[std::string(config::kDowCode)].daily_bars)
        b.close = Currency(100);
    store::StockSeries& second = t.app.db.second;
    testing_support::put_bars(
        second.daily_bars, second.daily_count, testing_support::ohlc_bars({ { 5, 6, 4, 5, 10 }, { 6, 7, 5, 6, 20 } }));
    const std::vector<store::Bar> before = second.daily_bars;
    const store::Database& db = t.app.db;
    t.press(50);
    for (int b : { 74, 75, 99 }) {
        SCOPED_TRACE(b);
        t.move(Moves::in(b - 40));
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(b).date));
        const std::string one = t.value(chart::deviationsource(db, 25), b);
        EXPECT_NE(one, "-999");
        EXPECT_EQ(t.panel(8), field("ダウ乖離25 ", one));
        EXPECT_EQ(t.panel(9), field("ダウ乖離75 ", b < 75 ? "-999" : t.value(chart::deviationsource(db, 75), b)));
    }
    EXPECT_NE(t.panel(9), field("ダウ乖離75 ", "-999"));
    EXPECT_EQ(second.daily_count, 2);
    ASSERT_EQ(second.daily_bars.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(second.daily_bars[i].close, before[i].close) << i;
}

// Bollinger with only ±3 on: the two values in panels 4 and 5 at each bar, panels 6 … 10 neither written nor shown.
TEST(SinglePaneMove, BollingerKeepsThePressLayout)
{
    Moves t(150);
    auto& d = t.d();
    d.bollinger_check = d.bollinger_check1 = d.bollinger_check2 = 0;
    for (int n = 6; n <= 10; ++n)
        t.surface.panels[n] = "panel " + std::to_string(n);
    t.press(40);
    for (int b : { 50, 25, 24 }) {
        SCOPED_TRACE(b);
        t.move(Moves::in(b));
        EXPECT_EQ(t.panel(4), field("+3 ", t.value(chart::bollingersource(t.app.db, 25, 3), b)));
        EXPECT_EQ(t.panel(5), field("-3 ", t.value(chart::bollingersource(t.app.db, 25, -3), b)));
        for (int n = 6; n <= 10; ++n)
            EXPECT_EQ(t.panel(n), "panel " + std::to_string(n));
        for (int n = 6; n <= 9; ++n)
            EXPECT_EQ(t.visible(n), std::optional<bool>(false)) << n;
        EXPECT_EQ(t.visible(10), std::nullopt);
    }
    EXPECT_EQ(t.panel(4), field("+3 ", "-999")) << "bar 24 is short of 25 bars";
}

// The SAR: −999 where its window does not fit before the bar, the pane's value after; panel 9 stays hidden.
TEST(SinglePaneMove, ParabolicWithAndWithoutItsWindow)
{
    Moves t(160, Closes::rising);
    indicators::State scratch;
    const indicators::SarSettings settings { t.d().sarafinitial, t.d().sarafupcount, t.d().sarafmax };
    const chart::LineSource sar = chart::sarsource(t.app.db, settings, scratch);
    t.surface.panels[9] = "panel 9";
    t.press(40);
    for (int b : { 3, 4, 5, 50 }) {
        SCOPED_TRACE(b);
        t.move(Moves::in(b));
        EXPECT_EQ(t.panel(8), field("SAR ", b <= 3 ? "-999" : t.value(sar, b)));
        EXPECT_EQ(t.panel(9), "panel 9");
        EXPECT_EQ(t.visible(9), std::optional<bool>(false));
    }
    EXPECT_NE(t.panel(8), field("SAR ", "-999"));
}

// α and β are the screen's: the moves rewrite the bar's panels and never change panels 8 and 9.
TEST(SinglePaneMove, CorrelationKeepsAlphaAndBeta)
{
    Moves t(180);
    t.press(40);
    for (int b : { 10, 55 }) {
        t.move(Moves::in(b));
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(b).date)) << b;
        EXPECT_EQ(t.panel(8), field("α値：", "0.432")) << b;
        EXPECT_EQ(t.panel(9), field("β値：", "-1.25")) << b;
    }
}

// Averages of 0 and periods below 1 read −999 on every move, and the move goes on.
TEST(SinglePaneMove, RefusedValuesReadMinus999)
{
    struct Case {
        std::string name;
        int kind;
        void (*set)(Moves& t);
        int panel;
        std::string text;
    };
    const Case cases[] = {
        { "deviation over an average of 0", 60,
            [](Moves& t) {
                for (int b = 1; b <= 50; ++b)
                    t.bar(b).close = Currency(0);
            },
            8, field("乖離25 ", "-999") },
        { "Dow deviation over an average of 0", 120,
            [](Moves& t) {
                for (int b = 1; b <= 50; ++b)
                    t.bar(b).close = Currency(0);
            },
            8, field("ダウ乖離25 ", "-999") },
        { "VR period 0", 90, [](Moves& t) { t.d().dekidakavr1_number = 0; }, 8, field("VR0 ", "-999") },
        { "VR period -3", 90, [](Moves& t) { t.d().dekidakavr2_number = -3; }, 9, field("VR-3 ", "-999") },
        { "Bollinger period 0", 150, [](Moves& t) { t.d().bollinger_number = 0; }, 4, field("移動平均 ", "-999") },
        { "Bollinger period -2", 150, [](Moves& t) { t.d().bollinger_number = -2; }, 10, field("-3 ", "-999") },
        { "deviation average period 0", 60, [](Moves& t) { t.d().dayidou2_number = 0; }, 9, field("乖離75 ", "-999") },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Moves t(k.kind);
        k.set(t);
        t.press(55);
        for (int b : { 45, 50 }) {
            EXPECT_NO_THROW(t.move(Moves::in(b))) << b;
            EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(b).date)) << b;
            EXPECT_EQ(t.panel(k.panel), k.text) << b;
            EXPECT_EQ(t.standing(), std::set<double> { Moves::mid(b) });
        }
        EXPECT_EQ(t.app.settings.chartaction.veawday, 120);
    }
}

} // namespace single_pane_moves_test
