// The composite charts' readouts through chart 2's real chains: the daily composite chart (840) and the weekly and
// monthly panes with the composite sub-chart show each shown line's value at the bar under the pointer, hide the
// panels left over, and their releases put back the newest daily bar and every panel.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chart/candle_series.h"
#include "chart/kinds/formula_lines.h"
#include "chart/kinds/original_charts.h"
#include "chart/panel_texts.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/test_app.h"
#include "config/settings.h"
#include "formula/builtins.h"
#include "formula/evaluator.h"
#include "platform/date.h"
#include "support/bar_table.h"

namespace composite_readout_test {

namespace {

using platform::Currency;
using platform::DrawMode;
using testing_support::blanks;
using testing_support::field;
using Display = config::Settings::ChartDisplay;

constexpr int L = chart::kLeftButton;
constexpr int R = chart::kRightButton;
constexpr int M = chart::kMiddleButton;
constexpr int kAlt = chart::kAltMask;

// One composite line: its switch, caption and formula.
struct Line {
    int check = 0;
    std::string caption;
    std::string formula;
};

// The six lines of a period's composite chart, as settings.
struct LineKeys {
    int Display::*check[6];
    std::string Display::*caption[6];
    std::string Display::*formula[6];
};
const LineKeys kDailyLines {
    { &Display::complex1_check, &Display::complex2_check, &Display::complex3_check, &Display::complex4_check,
        &Display::complex5_check, &Display::complex6_check },
    { &Display::complex1_koumoku, &Display::complex2_koumoku, &Display::complex3_koumoku, &Display::complex4_koumoku,
        &Display::complex5_koumoku, &Display::complex6_koumoku },
    { &Display::complex1_analysis, &Display::complex2_analysis, &Display::complex3_analysis,
        &Display::complex4_analysis, &Display::complex5_analysis, &Display::complex6_analysis },
};
const LineKeys kWeeklyLines {
    { &Display::complex21_check, &Display::complex22_check, &Display::complex23_check, &Display::complex24_check,
        &Display::complex25_check, &Display::complex26_check },
    { &Display::complex21_koumoku, &Display::complex22_koumoku, &Display::complex23_koumoku,
        &Display::complex24_koumoku, &Display::complex25_koumoku, &Display::complex26_koumoku },
    { &Display::complex21_analysis, &Display::complex22_analysis, &Display::complex23_analysis,
        &Display::complex24_analysis, &Display::complex25_analysis, &Display::complex26_analysis },
};
const LineKeys kMonthlyLines {
    { &Display::complex31_check, &Display::complex32_check, &Display::complex33_check, &Display::complex34_check,
        &Display::complex35_check, &Display::complex36_check },
    { &Display::complex31_koumoku, &Display::complex32_koumoku, &Display::complex33_koumoku,
        &Display::complex34_koumoku, &Display::complex35_koumoku, &Display::complex36_koumoku },
    { &Display::complex31_analysis, &Display::complex32_analysis, &Display::complex33_analysis,
        &Display::complex34_analysis, &Display::complex35_analysis, &Display::complex36_analysis },
};

// Status panels 1 … 10 as the window leaves them at rest: all shown but panel 10.
std::map<int, bool> atrest()
{
    std::map<int, bool> v;
    for (int n = 1; n <= 10; ++n)
        v[n] = n != 10;
    return v;
}
std::map<int, bool> hiding(std::vector<int> hidden)
{
    std::map<int, bool> v = atrest();
    for (int n : hidden)
        v[n] = false;
    return v;
}

// A line's text: its caption, a blank and the value right-aligned in ten characters.
std::string linepanel(const std::string& caption, const std::string& value) { return field(caption + " ", value); }

// The settings as loading leaves them (the default composite lines among them), the chart stock on chart 2 with
// panes of 6000 × 3000 units and 120 bars per screen; every status panel written "before" and shown but panel 10.
struct Composite : testing_support::TestApp {
    Composite()
    {
        config::loadallini(app.settings, app.folders, prompter);
        master({ { "IBM", "IBM CORP" } });
        app.db.cur_slot.code = "IBM     ";
        app.db.cur_slot.index = 2;
        app.settings.bus.system_dir = dir.path().string() + "/";
        app.settings.chartaction.veawday = 120;
        app.settings.chartaction.moveday = 30;
        recordchart2();
        surface.panel_visible = atrest();
        for (int n = 1; n <= 10; ++n)
            surface.panels[n] = "before";
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    testing_support::RecordingCanvas& chart2() { return surface.recorded(2); }

    void lines(const LineKeys& keys, const std::vector<Line>& set)
    {
        Display& d = app.settings.chartdisplay;
        for (std::size_t k = 0; k < 6; ++k) {
            const Line line = k < set.size() ? set[k] : Line {};
            d.*keys.check[k] = line.check;
            d.*keys.caption[k] = line.caption;
            d.*keys.formula[k] = line.formula;
        }
    }
    void press(int button, double x) { chart::picture2_mousedown(c(), button, kAlt, x, 10); }
    void move(int buttons, double x) { chart::picture2_mousemove(c(), buttons, kAlt, x, 10); }
    void release(int button, double x = 0) { chart::picture2_mouseup(c(), button, kAlt, x, 10); }

    std::string panel(int n) { return surface.panels.count(n) ? surface.panels.at(n) : "(unwritten)"; }
    std::vector<std::string> panels(int from, int to)
    {
        std::vector<std::string> out;
        for (int n = from; n <= to; ++n)
            out.push_back(panel(n));
        return out;
    }
};

// The daily composite chart over `count` daily bars closing at 100 + i mod 7 (volume 100; those in `empty`
// without data), shown up to `pos`: a slot is 50 units wide at 120 per screen, slot 60 reads bar pos − 60.
struct Daily : Composite {
    explicit Daily(int count = 550, int pos = 500, std::vector<int> empty = {})
    {
        std::string closes;
        for (int i = 1; i <= count; ++i) {
            const bool none = std::find(empty.begin(), empty.end(), i) != empty.end();
            closes += none ? "- " : std::to_string(100 + i % 7) + " ";
        }
        testing_support::put_bars(
            app.db.chart.daily_bars, app.db.chart.daily_count, testing_support::bar_closes(closes));
        app.db.daily_pos = pos;
        app.view.chart_kind = chart::kind_complex;
        lines(kDailyLines, {});
    }
    static double in(int slot) { return 50.0 * (slot - 1) + 10; }
    std::string date(int b) { return "日付 " + platform::formatdate(app.db.chart.daily_bars[b].date); }
    // Panels 4 … 9 of the plain daily readout at bar b.
    std::vector<std::string> prices(int b)
    {
        const store::Bar& bar = app.db.chart.daily_bars[static_cast<std::size_t>(b)];
        const Currency change = bar.close - app.db.chart.daily_bars[static_cast<std::size_t>(b - 1)].close;
        return { field("始値 ", bar.open.to_string()), field("高値 ", bar.high.to_string()),
            field("安値 ", bar.low.to_string()), field("終値 ", bar.close.to_string()),
            field("前日比 ", change.to_string()), field("出来高 ", bar.volume.to_string()) };
    }
};

// Week or month k (1-based, dated by candle_series.h) closes at 100 + (37k mod 23), opens 1 lower, 2 above and 3
// below; the same bars stand as the daily bars, so that a weekly or monthly term reads its own period at the bar.
std::vector<store::Bar> periodbars(int count, double (*date)(int), const std::vector<int>& empty)
{
    std::vector<store::Bar> out(1);
    for (int k = 1; k <= count; ++k) {
        store::Bar b;
        b.date = date(k);
        if (std::find(empty.begin(), empty.end(), k) != empty.end()) {
            b.volume = Currency(-1);
        } else {
            b.close = Currency(100 + (37 * k) % 23);
            b.open = b.close - Currency(1);
            b.high = b.close + Currency(2);
            b.low = b.close - Currency(3);
            b.volume = Currency(1000 + k);
        }
        out.push_back(b);
    }
    return out;
}

// The weekly (kind 20) or monthly (30) pane with the composite sub-chart over `count` bars shown up to the newest.
struct Period : Composite {
    int kind;
    Period(int kind_, int count, std::vector<int> empty = {})
        : kind(kind_)
    {
        const bool weekly = kind == chart::kind_weekly;
        const std::vector<store::Bar> bars
            = periodbars(count, weekly ? testing_support::weekdate : testing_support::monthdate, empty);
        testing_support::put_bars(app.db.chart.daily_bars, app.db.chart.daily_count, bars);
        app.db.daily_pos = app.db.chart.daily_count;
        if (weekly)
            testing_support::putweekly(app.db, bars);
        else
            testing_support::putmonthly(app.db, bars);
        app.view.chart_kind = kind;
        app.registry_values.Chart2SubchartDefault = 3;
    }
    const LineKeys& keys() const { return kind == chart::kind_weekly ? kWeeklyLines : kMonthlyLines; }
    chart::FormulaPeriod period() const
    {
        return kind == chart::kind_weekly ? chart::FormulaPeriod::weekly : chart::FormulaPeriod::monthly;
    }
    const store::Bar& bar(int k) const
    {
        const auto& bars = kind == chart::kind_weekly ? app.db.chart.weekly_bars : app.db.chart.monthly_bars;
        return bars[static_cast<std::size_t>(k)];
    }
    std::string date(int k) { return "日付 " + platform::formatdate(bar(k).date); }
};

} // namespace

// 840 as a table of line settings → panels 4 … 9 and the panels' visibility at the press and after a move, with the
// left and the middle button: the lines shown fill the panels from 4 in line order, the panels from 9 down to the
// next free one hidden; all six hide panel 1 at the press; no line shown gives the daily prices and hides nothing.
// Panels 1 … 3 are the bar's, Label4 its date, the dash-dot line at the slot's middle.
TEST(CompositeReadout, TheDailyLinesFillThePanelsFrom4AndHideTheRest)
{
    // Bar 440 (slot 60) closes at 106 after 105; bar 441 at 100.
    const std::string kept = "before";
    const std::string rci = "１４日ＲＣＩ" + blanks(6) + "50.25";
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::vector<std::string> panels; // 4 … 9; empty: the daily prices
        std::map<int, bool> pressed, moved;
    };
    const Line off {};
    const std::vector<Line> six { { 1, "Ａ", "終値(0)" }, { 1, "Ｂ", "終値(0)*2" }, { 1, "Ｃ", "12.3456" },
        { 1, "Ｄ", "0-2.0625" }, { 1, "Ｅ", "2.5" }, { 1, "Ｆ", "0" } };
    std::vector<Line> unchecked = six, empty = six;
    for (Line& l : unchecked)
        l.check = 0;
    for (Line& l : empty)
        l.formula = "";
    const Case cases[] = {
        { "only line 4", { off, off, off, { 1, "１４日ＲＣＩ", "50.25" }, off, off },
            { rci, kept, kept, kept, kept, kept }, hiding({ 5, 6, 7, 8, 9 }), hiding({ 5, 6, 7, 8, 9 }) },
        { "lines 2 and 5", { off, { 1, "Ｂ", "終値(0)*2" }, off, off, { 1, "Ｅ", "2.5" }, off },
            { linepanel("Ｂ", "212"), linepanel("Ｅ", "2.5"), kept, kept, kept, kept }, hiding({ 6, 7, 8, 9 }),
            hiding({ 6, 7, 8, 9 }) },
        { "all six: panel 1 hidden at the press", six,
            { linepanel("Ａ", "106"), linepanel("Ｂ", "212"), linepanel("Ｃ", "12.346"), linepanel("Ｄ", "-2.063"),
                linepanel("Ｅ", "2.5"), linepanel("Ｆ", "0") },
            hiding({ 1 }), hiding({ 1 }) },
        { "all checks 0: the daily prices", unchecked, {}, atrest(), atrest() },
        { "every formula empty: the daily prices", empty, {}, atrest(), atrest() },
        { "a failing line 1", { { 1, "２５日移動平均", "1/0" } }, { "２５日移動平均" + blanks(7) + "-999" },
            hiding({ 5, 6, 7, 8, 9 }), hiding({ 5, 6, 7, 8, 9 }) },
    };
    for (const Case& k : cases)
        for (int button : { L, M }) {
            SCOPED_TRACE(std::string(k.name) + ", button " + std::to_string(button));
            Daily t;
            t.lines(kDailyLines, k.lines);
            t.press(button, Daily::in(60));
            ASSERT_TRUE(t.ps().readout_mode);
            EXPECT_EQ(t.panels(1, 3), (std::vector<std::string> { blanks(21), blanks(21), t.date(440) }));
            std::vector<std::string> expected = k.panels.empty() ? t.prices(440) : k.panels;
            expected.resize(6, kept);
            EXPECT_EQ(t.panels(4, 9), expected);
            EXPECT_EQ(t.panel(10), kept);
            EXPECT_EQ(t.surface.panel_visible, k.pressed);
            EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.app.db.chart.daily_bars[440].date));
            const std::vector<testing_support::DrawCall> line = t.chart2().xor_lines();
            ASSERT_EQ(line.size(), 1u);
            EXPECT_EQ(line[0].x1, 50.0 * 59 + 25);

            // A move writes the bar now under the pointer and hides the same panels, never panel 1.
            t.surface.panel_visible[1] = true;
            t.move(button, Daily::in(61));
            EXPECT_EQ(t.panel(3), t.date(441));
            if (k.panels.empty()) {
                EXPECT_EQ(t.panels(4, 9), t.prices(441));
            }
            std::map<int, bool> moved = k.moved;
            moved[1] = true;
            EXPECT_EQ(t.surface.panel_visible, moved);
        }
}

// The values are the formula language's at the bar's offset (the bar under the pointer, not the rightmost shown),
// rounded half away from zero to three decimals; ComplexchartDefault changes nothing.
TEST(CompositeReadout, TheDailyValuesAreTheFormulasAtTheBarUnderThePointer)
{
    struct Case {
        std::string formula, text;
    };
    for (const Case& k : { Case { "12.3456", "12.346" }, Case { "2.0625", "2.063" }, Case { "0-2.0625", "-2.063" },
             Case { "2.5", "2.5" }, Case { "0", "0" } }) {
        SCOPED_TRACE(k.formula);
        Daily t;
        t.lines(kDailyLines, { { 1, "Ｘ", k.formula } });
        t.press(L, Daily::in(60));
        EXPECT_EQ(t.panel(4), linepanel("Ｘ", k.text));
    }

    // Slot 1 with veawday 120 and daily_pos 500 reads bar 381, at its offset from the newest daily bar.
    const std::string formula = "終値(0)-終値(-1)+終値(-3)/7";
    for (int chosen : { 1, 3 }) {
        Daily t;
        t.app.registry_values.ComplexchartDefault = chosen;
        t.lines(kDailyLines, { {}, { 1, "Ｄ", formula } });
        formula::Context ctx(t.app.db, formula::builtintable());
        bool status = false;
        const Currency v = platform::roundcy(formula::formulavalue(ctx, formula, 381 - 550, status), 3);
        ASSERT_TRUE(status);
        t.press(L, 0);
        EXPECT_EQ(t.panel(3), t.date(381)) << chosen;
        EXPECT_EQ(t.panel(4), linepanel("Ｄ", v.to_string())) << chosen;
        EXPECT_EQ(t.surface.panel_visible, hiding({ 5, 6, 7, 8, 9 })) << chosen;
    }
}

// A bar without data begins nothing, and a move over one changes nothing; Alt with the right button on 840 is the
// plain daily readout, lines or not.
TEST(CompositeReadout, ABarWithoutDataAndTheRightButton)
{
    Daily t(550, 500, { 450 });
    t.lines(kDailyLines, { { 1, "Ａ", "終値(0)" } });
    t.press(L, Daily::in(70));
    EXPECT_FALSE(t.ps().anymode());
    EXPECT_TRUE(t.chart2().calls().empty());
    EXPECT_EQ(t.panels(1, 10), std::vector<std::string>(10, "before"));
    EXPECT_EQ(t.surface.panel_visible, atrest());
    t.press(L, Daily::in(69));
    const std::vector<std::string> at449 = t.panels(1, 10);
    const std::size_t drawn = t.chart2().calls().size();
    t.move(L, Daily::in(70));
    EXPECT_EQ(t.panels(1, 10), at449);
    EXPECT_EQ(t.chart2().calls().size(), drawn);

    Daily r;
    r.lines(kDailyLines, { { 1, "Ａ", "終値(0)" }, { 1, "Ｂ", "終値(0)" } });
    r.press(R, Daily::in(60));
    EXPECT_TRUE(r.ps().press.bar_readout);
    EXPECT_EQ(r.panels(4, 9), r.prices(440));
    EXPECT_EQ(r.surface.panel_visible, atrest());
    r.move(R, Daily::in(61));
    EXPECT_EQ(r.panels(4, 9), r.prices(441));
}

// The weekly default lines in panels 4 … 9 with the engine's values in that slot (the same pass over the shown
// weeks that the composite chart draws), any button; the press hides panel 1, a move nothing; no line is drawn and
// Label4 stays. The 52-week average has no value on the first 51 weeks.
TEST(CompositeReadout, TheWeeklyDefaultLinesReadTheEnginesValuesInTheSlot)
{
    const std::vector<std::string> captions { "６週移動平均", "２６週移動平均", "５２週移動平均", "１４週＋ＤＩ",
        "１４週－ＤＩ", "１４週ＡＤＸ" };
    for (int button : { L, R, M }) {
        SCOPED_TRACE(button);
        Period t(chart::kind_weekly, 100);
        t.app.db.weekly_pos = 90;
        t.surface.labels[4] = "24/09/02";
        // 100 weeks at 120 per screen: 60 slots of 100 units, slot s reading week s + 30.
        const chart::Context c = t.c();
        const std::vector<chart::FormulaLineSetting> lines = chart::compositelines(t.app.settings, t.period());
        for (std::size_t k = 0; k < 6; ++k)
            ASSERT_EQ(lines[k].koumoku, captions[k]);
        formula::Context ctx(t.app.db, formula::builtintable());
        chart::setupchartformula(ctx, c);
        const chart::FormulaLines pass = chart::formulalines(ctx, lines, t.period(), 90, 60);
        bool pressed = false;
        int novalue = 0;
        for (int slot : { 1, 21, 22, 40, 60 }) {
            const double x = 100.0 * (slot - 1) + 50;
            if (!pressed)
                t.press(button, x);
            else
                t.move(button, x);
            EXPECT_EQ(t.panel(3), t.date(slot + 30)) << slot;
            for (std::size_t k = 0; k < 6; ++k) {
                const auto j = static_cast<std::size_t>(slot - 1);
                const bool ok = pass.lines[k].ok[j] != 0;
                novalue += ok ? 0 : 1;
                const std::string value
                    = ok ? platform::roundcy(pass.lines[k].value[j], 3).to_string() : std::string("-999");
                EXPECT_EQ(t.panel(4 + static_cast<int>(k)), linepanel(captions[k], value)) << slot << ", line " << k;
            }
            if (!pressed) {
                EXPECT_EQ(t.surface.panel_visible, hiding({ 1 }));
                t.surface.panel_visible[1] = true;
            } else {
                EXPECT_EQ(t.surface.panel_visible, atrest()) << slot << ": a move hides nothing";
            }
            pressed = true;
        }
        // Weeks 31, 51 read no 52-week average; weeks 52, 70 and 90 do.
        EXPECT_EQ(t.panel(6), linepanel(captions[2], platform::roundcy(pass.lines[2].value[59], 3).to_string()));
        EXPECT_EQ(novalue, 2);
        EXPECT_TRUE(t.ps().readout_mode);
        EXPECT_TRUE(t.chart2().calls().empty());
        EXPECT_EQ(t.surface.labels[4], "24/09/02");
    }
}

// The weekly and monthly slots: the pane's own count fitted with a floor of 30 (40 months at 60: slots of
// W / 30; 20 months: slots 1 … 10 read nothing; 20 weeks: slot 11 reads week 1); x left or right of the pane
// reads slot 1 or n; a bar without data changes nothing; the values rounded to three decimals; no line shown
// gives the price layout with "前日比 ".
TEST(CompositeReadout, TheWeeklyAndMonthlySlotsAndLayouts)
{
    struct Case {
        const char* name;
        int kind, count, veawday;
        std::vector<int> empty;
        std::vector<Line> lines;
        double x;
        int bar; // 0: nothing is read
        std::vector<std::string> panels; // 4 … 9
    };
    const std::vector<Line> rounding { { 1, "Ｐ", "12.3455" }, { 1, "Ｍ", "0-12.3455" } };
    const std::string p = linepanel("Ｐ", "12.346"), m = linepanel("Ｍ", "-12.346"), kept = "before";
    const std::vector<std::string> rounded { p, m, kept, kept, kept, kept };
    // Month 12 closes at 100 + 444 mod 23 = 107, month 11 at 100 + 407 mod 23 = 116.
    const std::vector<std::string> month12 { field("始値 ", "106"), field("高値 ", "109"), field("安値 ", "104"),
        field("終値 ", "107"), field("前日比 ", "-9"), field("出来高 ", "1012") };
    const std::vector<std::string> week1 { field("始値 ", "113"), field("高値 ", "116"), field("安値 ", "111"),
        field("終値 ", "114"), "前日比 " + blanks(9) + "0", field("出来高 ", "1001") };
    const Case cases[] = {
        { "40 months at 60: slot 2 of W / 30", 30, 40, 60, {}, rounding, 250, 12, rounded },
        { "20 months: slot 1 reads nothing", 30, 20, 60, {}, rounding, 100, 0, {} },
        { "20 months: slot 10 reads nothing", 30, 20, 60, {}, rounding, 1999, 0, {} },
        { "20 months: slot 11 reads month 1", 30, 20, 60, {}, rounding, 2000, 1, rounded },
        { "20 weeks at 120: slot 11 reads week 1", 20, 20, 120, {}, rounding, 2000, 1, rounded },
        { "x right of the pane reads slot n", 20, 100, 120, {}, rounding, 9000, 100, rounded },
        { "x left of the pane reads slot 1", 20, 100, 120, {}, rounding, -40, 41, rounded },
        { "a week without data reads nothing", 20, 100, 120, { 50 }, rounding, 950, 0, {} },
        { "all lines off: the month's prices", 30, 40, 60, {}, {}, 250, 12, month12 },
        { "all lines off, the first week: a change of 0", 20, 20, 120, {}, {}, 2000, 1, week1 },
    };
    for (const Case& k : cases)
        for (int button : { L, R }) {
            SCOPED_TRACE(std::string(k.name) + ", button " + std::to_string(button));
            Period t(k.kind, k.count, k.empty);
            t.app.settings.chartaction.veawday = k.veawday;
            t.lines(t.keys(), k.lines);
            t.press(button, k.x);
            EXPECT_EQ(t.app.settings.chartaction.veawday, k.veawday);
            if (k.bar == 0) {
                EXPECT_EQ(t.panels(1, 10), std::vector<std::string>(10, "before"));
                EXPECT_EQ(t.surface.panel_visible, atrest());
                EXPECT_FALSE(t.ps().anymode());
                continue;
            }
            ASSERT_TRUE(t.ps().readout_mode);
            EXPECT_EQ(t.panels(1, 3), (std::vector<std::string> { blanks(21), blanks(21), t.date(k.bar) }));
            EXPECT_EQ(t.panels(4, 9), k.panels);
            EXPECT_EQ(t.surface.panel_visible, k.lines.empty() ? atrest() : hiding({ 6, 7, 8, 9 }));
        }

    // A move onto a week without data leaves the last readout as it stands.
    Period t(chart::kind_weekly, 100, { 50 });
    t.lines(t.keys(), rounding);
    t.press(M, 1050);
    const std::vector<std::string> at51 = t.panels(1, 10);
    ASSERT_EQ(t.panel(3), t.date(51));
    t.move(M, 950);
    EXPECT_EQ(t.panels(1, 10), at51);
    t.move(M, 850);
    EXPECT_EQ(t.panel(3), t.date(49));
}

// The releases: 840 with two lines, whatever button comes up, puts panels 1 … 10 back as before the press (panel
// 1 too after six lines) and writes the newest daily bar; the weekly and monthly composite readouts' release
// shows panels 1 and 4 … 9 and leaves panel 10 hidden.
TEST(CompositeReadout, EveryReleasePutsThePanelsBack)
{
    struct Case {
        const char* name;
        int lines, press, up;
    };
    for (const Case& k : { Case { "two lines, left up", 2, L, L }, Case { "two lines, right up", 2, M, R },
             Case { "six lines, right up", 6, L, R }, Case { "no line, middle up", 0, L, M } }) {
        SCOPED_TRACE(k.name);
        Daily t;
        std::vector<Line> lines;
        for (int n = 0; n < 6; ++n)
            lines.push_back({ n < k.lines ? 1 : 0, "Ｌ" + std::to_string(n), "終値(0)+" + std::to_string(n) });
        t.lines(kDailyLines, lines);
        t.press(k.press, Daily::in(60));
        ASSERT_TRUE(t.ps().readout_mode);
        t.move(k.press, Daily::in(62));
        t.release(k.up);
        EXPECT_FALSE(t.ps().holding());
        EXPECT_EQ(t.surface.panel_visible, atrest());
        EXPECT_EQ(t.panel(3), t.date(500));
        EXPECT_EQ(t.panels(4, 9), t.prices(500));
        EXPECT_EQ(t.surface.labels[4], "");
        EXPECT_EQ(t.chart2().state().draw_mode, DrawMode::Copy);
    }

    for (int kind : { chart::kind_weekly, chart::kind_monthly })
        for (int lines : { 2, 6 }) {
            SCOPED_TRACE(std::to_string(kind) + ", " + std::to_string(lines) + " lines");
            Period t(kind, 40);
            std::vector<Line> set;
            for (int n = 0; n < lines; ++n)
                set.push_back({ 1, "Ｌ", "終値(0)" });
            t.lines(t.keys(), set);
            t.press(L, 3000);
            ASSERT_TRUE(t.ps().readout_mode);
            EXPECT_NE(t.surface.panel_visible, atrest());
            t.move(L, 3500);
            t.release(R);
            EXPECT_FALSE(t.ps().holding());
            EXPECT_EQ(t.surface.panel_visible, atrest());
            EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.app.db.chart.daily_bars[40].date));
            EXPECT_TRUE(t.chart2().calls().empty());
        }
}

} // namespace composite_readout_test
