// Chart 2's readouts on the kinds from 810 through the real chains: the user-formula charts' lines at the bar
// under the pointer with the panels they fill and hide, the plain daily readout of the right button there, and
// the releases that put the newest shown bar and every panel back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "chart/panel_texts.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/formula_readout.h"
#include "chart/test_app.h"
#include "formula/builtins.h"
#include "formula/evaluator.h"
#include "platform/date.h"
#include "support/bar_table.h"

namespace formula_readout_test {

namespace {

using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using testing_support::blanks;
using testing_support::DrawCall;
using testing_support::field;
using Op = testing_support::DrawCall::Op;

constexpr platform::Color kMove = platform::rgb(0, 200, 0);
constexpr int L = chart::kLeftButton;
constexpr int R = chart::kRightButton;
constexpr int M = chart::kMiddleButton;
constexpr int kAlt = chart::kAltMask;

// One line of a user-formula chart: its switch, caption and formula.
struct Line {
    int check;
    std::string caption;
    std::string formula;
};

// A stock of `count` daily bars closing at 100 + i mod 7 (volume 100, bars in `empty` without data), shown at `pos`
// with `veawday` bars per screen on panes of 6000 × 3000 units (a slot of 50 units at 120 per screen), chart 2 on
// kind 830 with no line switched on. Panels 1, 9 and 10 stand as the window leaves them at rest.
struct Formula : testing_support::TestApp {
    explicit Formula(int count = 550, int pos = 500, std::vector<int> empty = {}, int veawday = 120)
    {
        master({ { "IBM", "IBM CORP" } });
        store::Database& db = app.db;
        std::string closes;
        for (int i = 1; i <= count; ++i) {
            const bool none = std::find(empty.begin(), empty.end(), i) != empty.end();
            closes += none ? "- " : std::to_string(100 + i % 7) + " ";
        }
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_closes(closes));
        db.daily_pos = pos;
        db.cur_slot.code = "IBM     ";
        db.cur_slot.index = 2;
        app.settings.bus.system_dir = dir.path().string() + "/";
        app.settings.chartaction.veawday = veawday;
        app.settings.chartaction.moveday = 30;
        app.settings.chartcommoncolor.chartmoveline_color = kMove;
        app.view.chart_kind = 830;
        recordchart2();
        surface.panel_visible = { { 1, true }, { 9, true }, { 10, false } };
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    testing_support::RecordingCanvas& chart2() { return surface.recorded(2); }
    static double in(int slot) { return 50.0 * (slot - 1) + 10; }
    static double mid(int slot) { return 50.0 * (slot - 1) + 25; }

    // The lines of chart `kind` (810: lines 1, 2; 830: lines 5, 6, 7), in order.
    void lines(int kind, const std::vector<Line>& set)
    {
        auto& d = app.settings.chartdisplay;
        struct Slot {
            int* check;
            std::string* caption;
            std::string* formula;
        };
        const std::vector<Slot> slots = kind == 810
            ? std::vector<Slot> { { &d.original1_check, &d.original1_koumoku, &d.original1_analysis },
                  { &d.original2_check, &d.original2_koumoku, &d.original2_analysis } }
            : std::vector<Slot> { { &d.original5_check, &d.original5_koumoku, &d.original5_analysis },
                  { &d.original6_check, &d.original6_koumoku, &d.original6_analysis },
                  { &d.original7_check, &d.original7_koumoku, &d.original7_analysis } };
        for (std::size_t k = 0; k < slots.size() && k < set.size(); ++k) {
            *slots[k].check = set[k].check;
            *slots[k].caption = set[k].caption;
            *slots[k].formula = set[k].formula;
        }
        app.view.chart_kind = kind;
    }
    void press(int button, double x) { chart::picture2_mousedown(c(), button, kAlt, x, 10); }
    void move(int buttons, double x) { chart::picture2_mousemove(c(), buttons, kAlt, x, 10); }
    void release(int button) { chart::picture2_mouseup(c(), button, kAlt, in(70), 10); }

    std::string panel(int n) { return surface.panels.count(n) ? surface.panels.at(n) : "(unwritten)"; }
    std::vector<std::string> panels(int from, int to)
    {
        std::vector<std::string> out;
        for (int n = from; n <= to; ++n)
            out.push_back(panel(n));
        return out;
    }
    std::string date(int b) { return "日付 " + platform::formatdate(app.db.chart.daily_bars[b].date); }
    std::vector<DrawCall> xorlines() { return chart2().xor_lines(); }
    std::vector<double> xorxs()
    {
        std::vector<double> xs;
        for (const DrawCall& d : xorlines())
            xs.push_back(d.x1);
        return xs;
    }
    // Every exclusive-or line drawn an even number of times: chart 2 is as it was.
    bool leftasitwas()
    {
        std::map<double, int> times;
        for (const DrawCall& d : xorlines())
            ++times[d.x1];
        return std::all_of(times.begin(), times.end(), [](const auto& t) { return t.second % 2 == 0; });
    }
};

// A line's text: its caption, a blank and the value right-aligned in ten characters.
std::string linepanel(const std::string& caption, const std::string& value) { return field(caption + " ", value); }

} // namespace

// The filler as a table (member, switches, formulas) → panels 8 … 10 and their visibility: the lines in use fill
// the panels from 8 in order; one hides panel 9, three show panel 10 and hide panel 1; none gives the change and
// the volume; a line switched on without a formula is not shown. Panels 1 … 7 are the bar's, Label4 its date.
TEST(FormulaReadout, TheLinesInUseFillThePanelsFrom8)
{
    // Bar 440 (slot 60) closes at 106 after 105.
    const std::string a = "終値(0)", b = "終値(0)*2", k = "12.3456";
    const std::string kept = "before";
    struct Case {
        const char* name;
        int kind;
        std::vector<Line> lines;
        std::vector<std::string> panels; // 8, 9, 10
        std::map<int, bool> visible;
    };
    const std::map<int, bool> rest { { 1, true }, { 9, true }, { 10, false } };
    const std::map<int, bool> nine_hidden { { 1, true }, { 9, false }, { 10, false } };
    const std::string la = linepanel("Ａ", "106"), lb = linepanel("Ｂ", "212"), lc = linepanel("Ｃ", "12.346");
    const std::string change = field("前日比 ", "1"), volume = field("出来高 ", "100");
    const Case cases[] = {
        { "810 1/0: line 1, panel 9 hidden", 810, { { 1, "Ａ", a }, { 0, "Ｂ", b } }, { la, kept, kept }, nine_hidden },
        { "810 0/1: line 2 under its own caption", 810, { { 0, "Ａ", a }, { 1, "Ｂ", b } }, { lb, kept, kept },
            nine_hidden },
        { "810 0/0: the change and the volume", 810, { { 0, "Ａ", a }, { 0, "Ｂ", b } }, { change, volume, kept },
            rest },
        { "810 1/1", 810, { { 1, "Ａ", a }, { 1, "Ｂ", b } }, { la, lb, kept }, rest },
        { "830 1/1/1: panel 10 shown, panel 1 hidden", 830, { { 1, "Ａ", a }, { 1, "Ｂ", b }, { 1, "Ｃ", k } },
            { la, lb, lc }, { { 1, false }, { 9, true }, { 10, true } } },
        { "830 1/1/0", 830, { { 1, "Ａ", a }, { 1, "Ｂ", b }, { 0, "Ｃ", k } }, { la, lb, kept }, rest },
        { "830 1/0/1", 830, { { 1, "Ａ", a }, { 0, "Ｂ", b }, { 1, "Ｃ", k } }, { la, lc, kept }, rest },
        { "830 1/0/0", 830, { { 1, "Ａ", a }, { 0, "Ｂ", b }, { 0, "Ｃ", k } }, { la, kept, kept }, nine_hidden },
        { "830 0/1/1", 830, { { 0, "Ａ", a }, { 1, "Ｂ", b }, { 1, "Ｃ", k } }, { lb, lc, kept }, rest },
        { "830 0/1/0", 830, { { 0, "Ａ", a }, { 1, "Ｂ", b }, { 0, "Ｃ", k } }, { lb, kept, kept }, nine_hidden },
        { "830 0/0/1", 830, { { 0, "Ａ", a }, { 0, "Ｂ", b }, { 1, "Ｃ", k } }, { lc, kept, kept }, nine_hidden },
        { "830 0/0/0", 830, { { 0, "Ａ", a }, { 0, "Ｂ", b }, { 0, "Ｃ", k } }, { change, volume, kept }, rest },
        { "830: switched on without a formula is not shown", 830, { { 1, "Ａ", "" }, { 1, "Ｂ", b }, { 0, "Ｃ", k } },
            { lb, kept, kept }, nine_hidden },
    };
    for (const Case& t : cases)
        for (int button : { L, M }) {
            SCOPED_TRACE(std::string(t.name) + ", button " + std::to_string(button));
            Formula f;
            f.lines(t.kind, t.lines);
            for (int n = 8; n <= 10; ++n)
                f.surface.panels[n] = kept;
            f.press(button, Formula::in(60));
            ASSERT_TRUE(f.ps().readout_mode);
            EXPECT_EQ(f.panels(3, 7),
                (std::vector<std::string> { f.date(440), field("始値 ", "106"), field("高値 ", "106"),
                    field("安値 ", "106"), field("終値 ", "106") }));
            EXPECT_EQ(f.panels(8, 10), t.panels);
            EXPECT_EQ(f.surface.panel_visible, t.visible);
            EXPECT_EQ(f.surface.labels[4], platform::formatdateshort(f.app.db.chart.daily_bars[440].date));
            EXPECT_EQ(f.xorxs(), std::vector<double> { Formula::mid(60) });
            EXPECT_EQ(f.xorlines()[0].style, DrawStyle::DashDot);
            EXPECT_EQ(f.xorlines()[0].color, kMove);
            // A move writes the texts alone, at the bar now under the pointer.
            f.move(button, Formula::in(61));
            EXPECT_EQ(f.panel(3), f.date(441));
            EXPECT_EQ(f.surface.panel_visible, t.visible);
        }
}

// The values are the formula language's at the bar's offset, rounded half away from zero to three decimals and
// right-aligned in ten characters after the caption and one blank; a formula without a value shows −999; an empty
// caption leaves the blank in front.
TEST(FormulaReadout, ValuesAreTheFormulasAtTheBarRoundedToThreeDecimals)
{
    struct Case {
        std::string caption, formula, text;
    };
    const Case cases[] = {
        { "Ｘ", "12.3456", "Ｘ " + blanks(4) + "12.346" },
        { "Ｘ", "0-0.0005", "Ｘ " + blanks(4) + "-0.001" },
        { "Ｘ", "0.0004", "Ｘ " + blanks(9) + "0" },
        { "Ｘ", "99.9995", "Ｘ " + blanks(7) + "100" },
        { "Ｘ", "1/0", "Ｘ " + blanks(6) + "-999" },
        { "", "2.5", " " + blanks(7) + "2.5" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.formula);
        Formula f;
        f.lines(810, { { 1, k.caption, k.formula }, { 0, "", "" } });
        f.press(L, Formula::in(60));
        EXPECT_EQ(f.panel(8), k.text);
    }

    // At each bar the line shows what the formula gives at that bar's offset from the newest daily bar.
    Formula f;
    const std::string formula = "終値(0)-終値(-1)+終値(-3)/7";
    f.lines(810, { { 1, "Ｄ", formula }, { 0, "", "" } });
    formula::Context ctx(f.app.db, formula::builtintable());
    for (int slot : { 1, 60, 120 }) {
        const int b = slot - 120 + 500;
        f.press(L, Formula::in(slot));
        bool status = false;
        const Currency expected = platform::roundcy(formula::formulavalue(ctx, formula, b - 550, status), 3);
        EXPECT_TRUE(status) << slot;
        EXPECT_EQ(f.panel(8), linepanel("Ｄ", expected.to_string())) << "slot " << slot;
        f.release(L);
    }
}

// The bar under the pointer with the daily bars fitted to chart 2: slot 120 shows daily_pos and slot 1 the bar
// 119 before it; X at or left of 0 reads slot 1, X = k × w slot k + 1; the line stands at the slot's middle. A
// bar without data begins nothing and is jumped over by the moves. 150 bars at 300 per screen read 120 slots, and
// the setting stays 300. The right button reads the plain daily bar on these kinds.
TEST(FormulaReadout, TheBarUnderThePointerAndItsLine)
{
    struct Case {
        double x;
        int bar;
        double line;
    };
    for (const Case& k :
        { Case { 5999, 500, Formula::mid(120) }, Case { 0, 381, Formula::mid(1) }, Case { -40, 381, Formula::mid(1) },
            Case { 150, 384, Formula::mid(4) }, Case { 9000, 500, Formula::mid(120) } }) {
        SCOPED_TRACE(k.x);
        Formula f;
        f.lines(810, { { 1, "Ａ", "終値(0)" }, { 0, "", "" } });
        f.press(L, k.x);
        EXPECT_EQ(f.panel(3), f.date(k.bar));
        EXPECT_EQ(f.xorxs(), std::vector<double> { k.line });
        EXPECT_EQ(f.ps().cursor_slot, static_cast<int>((k.line - 25) / 50) + 1);
    }

    Formula f(550, 500, { 450 });
    f.lines(830, { { 1, "Ａ", "終値(0)" }, { 0, "", "" }, { 0, "", "" } });
    f.press(L, Formula::in(70)); // bar 450 has no data
    EXPECT_FALSE(f.ps().anymode());
    EXPECT_TRUE(f.chart2().calls().empty());
    EXPECT_EQ(f.surface.panels.size(), 0u);
    f.press(L, Formula::in(69));
    f.move(L, Formula::in(70));
    EXPECT_EQ(f.panel(3), f.date(449));
    EXPECT_EQ(f.xorxs(), std::vector<double> { Formula::mid(69) }) << "the line stays";
    f.move(L, Formula::in(71));
    EXPECT_EQ(f.panel(3), f.date(451));
    EXPECT_EQ(f.xorxs(), (std::vector<double> { Formula::mid(69), Formula::mid(71), Formula::mid(69) }));
    f.release(L);
    EXPECT_TRUE(f.leftasitwas());

    Formula few(150, 150, {}, 300);
    few.app.view.chart_kind = 810;
    few.press(R, 10);
    EXPECT_EQ(few.panel(3), few.date(31)) << "120 slots of 50 units";
    EXPECT_EQ(few.panel(8), field("前日比 ", "1"));
    EXPECT_TRUE(few.ps().press.bar_readout);
    EXPECT_EQ(few.app.settings.chartaction.veawday, 300);
    few.move(R, 5999);
    EXPECT_EQ(few.panel(3), few.date(150));
    EXPECT_EQ(few.app.settings.chartaction.veawday, 300);
}

// The release as a table (kind, readout, button up): panels 1 … 9 of the newest shown bar (the readout's texts when
// it has no data), every panel shown or hidden as before the press, Label4 emptied, the line erased and the pen
// back, whatever the button that comes up.
TEST(FormulaReadout, EveryReleaseUndoesThePress)
{
    struct Case {
        const char* name;
        int kind;
        int lines; // switched on, from the member's first
        int press, up;
        bool newest_data;
    };
    const Case cases[] = {
        { "830, three lines, right up", 830, 3, L, R, true },
        { "830, three lines, left up", 830, 3, M, L, true },
        { "810, one line, middle up", 810, 1, L, M, true },
        { "830, no line", 830, 0, L, L, true },
        { "810, the plain bar readout, left up", 810, 1, R, L, true },
        { "920, the plain bar readout", 920, 0, R, R, true },
        { "830, three lines, newest bar without data", 830, 3, L, R, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Formula f;
        std::vector<Line> lines;
        for (int n = 0; n < 3; ++n)
            lines.push_back({ n < k.lines ? 1 : 0, "Ｌ" + std::to_string(n), "終値(0)+" + std::to_string(n) });
        f.lines(k.kind == 920 ? 830 : k.kind, lines);
        f.app.view.chart_kind = k.kind;
        if (!k.newest_data)
            f.app.db.chart.daily_bars[500].volume = Currency(-1);
        const std::map<int, bool> before = f.surface.panel_visible;
        f.press(k.press, Formula::in(60));
        ASSERT_TRUE(f.ps().readout_mode);
        f.move(k.press, Formula::in(62));
        const std::vector<std::string> readout = f.panels(1, 9);
        f.release(k.up);
        EXPECT_FALSE(f.ps().holding());
        EXPECT_EQ(f.surface.panel_visible, before);
        EXPECT_EQ(f.surface.labels[4], "");
        EXPECT_TRUE(f.leftasitwas());
        EXPECT_EQ(f.chart2().state().draw_mode, DrawMode::Copy);
        EXPECT_EQ(f.chart2().state().draw_style, DrawStyle::Solid);
        if (k.newest_data) {
            EXPECT_EQ(f.panel(3), f.date(500));
            EXPECT_EQ(f.panel(8), field("前日比 ", "1"));
            EXPECT_EQ(f.panel(9), field("出来高 ", "100"));
        } else {
            EXPECT_EQ(f.panels(1, 9), readout);
        }
    }
}

// The intraday and second-stock readouts' releases write the newest daily bar's texts and nothing else: Label4,
// the panels' visibility and chart 2's pen stay.
TEST(FormulaReadout, TheIntradayAndSecondStockReleasesWriteTheTextsAlone)
{
    for (int kind : { 860, 910 }) {
        SCOPED_TRACE(kind);
        Formula f;
        f.app.view.chart_kind = kind;
        f.ps().press.pane = 2;
        f.ps().readout_mode = true;
        f.surface.labels[4] = "24/09/02";
        const std::map<int, bool> before = f.surface.panel_visible;
        f.release(L);
        EXPECT_FALSE(f.ps().holding());
        EXPECT_EQ(f.panel(3), f.date(500));
        EXPECT_EQ(f.surface.labels[4], "24/09/02");
        EXPECT_EQ(f.surface.panel_visible, before);
        EXPECT_TRUE(f.chart2().calls().empty());
    }
}

} // namespace formula_readout_test
