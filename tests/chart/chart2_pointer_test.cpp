// Chart 2's pointer frame: the press, move and release chains and what each walks to, the plain press that rows
// without an action make, the press record that every release undoes, the slot mapping and the arrow keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/pointer/press_record.h"
#include "chart/test_app.h"
#include "config/chart_kinds.h"
#include "config/key_table.h"
#include "support/bar_table.h"

namespace chart2_pointer_test {

namespace {

using chart::Chart2Move;
using chart::Chart2Press;
using chart::Chart2Release;
using platform::DrawMode;
using platform::DrawStyle;
using testing_support::DrawCall;
using Op = testing_support::DrawCall::Op;

constexpr platform::Color kMove = platform::rgb(0, 200, 0);
constexpr int L = chart::kLeftButton;
constexpr int R = chart::kRightButton;
constexpr int M = chart::kMiddleButton;

// What the recording actions were called with, in order.
struct Called {
    std::string action;
    chart::PointerEvent e;
};
std::vector<Called>& calls()
{
    static std::vector<Called> log;
    return log;
}
std::vector<std::string> callednames()
{
    std::vector<std::string> out;
    for (const Called& c : calls())
        out.emplace_back(c.action);
    return out;
}

void recordpress(const chart::Context&, const chart::PointerEvent& e, Chart2Press a)
{
    calls().push_back({ std::string(chart::chart2actionname(a)), e });
}
void recordmove(const chart::Context&, const chart::PointerEvent& e, Chart2Move a)
{
    calls().push_back({ std::string(chart::chart2actionname(a)), e });
}
void recordrelease(const chart::Context&, const chart::PointerEvent& e, Chart2Release a)
{
    calls().push_back({ std::string(chart::chart2actionname(a)), e });
}

// A readout as the readouts to come begin one: the bar under the pointer, the move line on chart 2 (and on chart 1
// for the kinds that mark both panes), panel 9 hidden and panel 10 shown; nothing over a bar without data.
void readoutpress(const chart::Context& c, const chart::PointerEvent& e, Chart2Press a)
{
    recordpress(c, e, a);
    const chart::SlotGeometry slots = chart::chart2slots(c, c.db.chart.daily_count, c.db.daily_pos, chart::kDailyPane);
    const std::optional<chart::PointerBar> at
        = chart::pointerbar(slots, c.db.chart.daily_bars, c.db.chart.daily_count, e.x);
    if (!at)
        return;
    chart::PointerState& ps = c.chart_window.pointer;
    chart::ChartSurface& surface = c.chart_window.surface();
    const platform::Color color = c.settings.chartcommoncolor.chartmoveline_color;
    chart::movelinestart(ps, surface, 2, slots.centre(at->slot), color);
    if (a == Chart2Press::reversewatchreadout)
        chart::movelinestart(ps, surface, 1, slots.centre(at->slot), color);
    chart::setgesturepanel(ps, surface, 9, false);
    chart::setgesturepanel(ps, surface, 10, true);
    ps.press.bar_readout = a == Chart2Press::barmarker;
    ps.readout_mode = true;
}
// Its move: the line follows the bar under the pointer.
void readoutmove(const chart::Context& c, const chart::PointerEvent& e, Chart2Move a)
{
    recordmove(c, e, a);
    const chart::SlotGeometry slots = chart::chart2slots(c, c.db.chart.daily_count, c.db.daily_pos, chart::kDailyPane);
    const std::optional<chart::PointerBar> at
        = chart::pointerbar(slots, c.db.chart.daily_bars, c.db.chart.daily_count, e.x);
    if (!at)
        return;
    chart::PointerState& ps = c.chart_window.pointer;
    for (int p : { 1, 2 })
        if (!ps.press.panes[static_cast<std::size_t>(p)].lines.empty())
            chart::movelinestep(ps, c.chart_window.surface(), p, 0, slots.centre(at->slot));
}

// A stock of `count` daily bars (closes 100 … 106, bars in `empty` without data) shown at `pos` with 120 bars per
// screen and a page of 30 on panes of 6000 × 3000 units: a slot is 50 units wide.
struct Chart2 : testing_support::TestApp {
    explicit Chart2(int count = 550, int pos = 500, std::vector<int> empty = {}, int veawday = 120)
    {
        master({ { "IBM", "IBM CORP" }, { "KO", "COCA COLA" } });
        store::Database& db = app.db;
        std::string closes;
        for (int i = 1; i <= count; ++i) {
            bool none = std::find(empty.begin(), empty.end(), i) != empty.end();
            closes += none ? "- " : std::to_string(100 + i % 7) + " ";
        }
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_closes(closes));
        db.chart.daily_bars.shrink_to_fit();
        db.daily_pos = pos;
        db.cur_slot.code = "IBM     ";
        db.cur_slot.index = 2;
        app.settings.bus.system_dir = dir.path().string() + "/";
        app.settings.chartaction.veawday = veawday;
        app.settings.chartaction.moveday = 30;
        app.settings.chartcommoncolor.chartmoveline_color = kMove;
        app.view.chart_kind = 40;
        app.view.chart2_sync = true;
        recordchart2();
        calls().clear();
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    testing_support::RecordingCanvas& pane(int n) { return surface.recorded(n); }
    static double in(int slot) { return 50.0 * (slot - 1) + 10; }
    static double mid(int slot) { return 50.0 * (slot - 1) + 25; }

    // Every action of the chains records its call; the press actions of `readouts` begin a readout.
    void recordall(std::initializer_list<Chart2Press> readouts = {})
    {
        chart::Chart2PointerTable& t = app.chart_window.pointer_actions;
        t.press.fill(&recordpress);
        t.move.fill(&recordmove);
        t.release.fill(&recordrelease);
        for (Chart2Press a : readouts)
            t[a] = &readoutpress;
    }
    void press(int button, int shift, double x = 10, double y = 10)
    {
        chart::picture2_mousedown(c(), button, shift, x, y);
    }

    // Every exclusive-or line of pane n drawn an even number of times, each time alike: the pane is as it was.
    ::testing::AssertionResult leftasitwas(int n)
    {
        std::map<std::tuple<double, double, double, double, int, int>, int> times;
        for (const DrawCall& d : pane(n).calls())
            if (d.op == Op::Line && d.mode == DrawMode::Xor)
                ++times[{ d.x1, d.y1, d.x2, d.y2, d.color, static_cast<int>(d.style) }];
        for (const auto& [line, k] : times)
            if (k % 2 != 0)
                return ::testing::AssertionFailure()
                    << "pane " << n << ": a line at x " << std::get<0>(line) << " stays drawn (" << k << " times)";
        return ::testing::AssertionSuccess();
    }
    std::vector<double> xorxs(int n)
    {
        std::vector<double> xs;
        for (const DrawCall& d : pane(n).calls())
            if (d.op == Op::Line && d.mode == DrawMode::Xor)
                xs.push_back(d.x1);
        return xs;
    }
};

} // namespace

// The press chain by its inputs (shift, button, kind, sub-chart, daily_pos, look-ahead, automatic display): the
// row whose action runs, or chart 2's plain press (a stop, or a page under the hourglass), and move_base.
TEST(Chart2Press, TheChainChoosesOneRowOrThePlainPress)
{
    struct Case {
        const char* name;
        int shift, button, kind, sub, pos;
        bool lookahead, autodisplay;
        const char* row; // "" none
        int daily_pos; // after the press
        bool stopped; // the automatic display stopped
        int busy; // switches of the hourglass
        int move_base;
    };
    const Case cases[] = {
        { "Alt left on 40: the volume readout", 4, L, 40, 1, 500, false, false, "volumereadout", 500, false, 0, 0 },
        { "Alt middle on 40: the volume readout", 4, M, 40, 1, 500, false, false, "volumereadout", 500, false, 0, 0 },
        { "Alt right on 40: row 7, the marker", 4, R, 40, 1, 500, false, false, "barmarker", 500, false, 0, 0 },
        { "Alt right on 180: row 7", 4, R, 180, 1, 500, false, false, "barmarker", 500, false, 0, 0 },
        { "Alt middle on 130: nothing at all", 4, M, 130, 1, 500, false, false, "", 500, false, 0, 0 },
        { "Alt left on 130: the equivolume readout", 4, L, 130, 1, 500, false, false, "equivolumereadout", 500, false,
            0, 0 },
        { "Alt right on 130: row 7", 4, R, 130, 1, 500, false, false, "barmarker", 500, false, 0, 0 },
        { "Alt right on 20: row 1, not the marker", 4, R, 20, 1, 500, false, false, "weeklyreadout", 500, false, 0, 0 },
        { "Alt left on 20, composite", 4, L, 20, 3, 500, false, false, "weeklycomplexreadout", 500, false, 0, 0 },
        { "Ctrl+Alt left on 30, margin", 6, L, 30, 2, 500, false, false, "monthlytrendline", 500, false, 0, 0 },
        { "Ctrl+Alt middle on 20: the trend row", 6, M, 20, 1, 500, false, false, "weeklytrendline", 500, false, 0, 0 },
        { "Ctrl+Alt on 30, composite: a page", 6, L, 30, 3, 500, false, false, "", 500, false, 2, 0 },
        { "Ctrl+Alt left on 60 pages back", 6, L, 60, 1, 500, false, false, "", 470, false, 2, 0 },
        { "Ctrl+Alt right on 60 pages forward", 6, R, 60, 1, 500, false, false, "", 530, false, 2, 0 },
        { "Shift+Alt left pages back", 5, L, 70, 1, 500, false, false, "", 470, false, 2, 0 },
        { "Shift right on 110 at the newest bar: row 16", 1, R, 110, 1, 550, false, false, "ichimokuahead", 550, false,
            0, 0 },
        { "Shift right on 110 at an older bar pages forward", 1, R, 110, 1, 500, false, false, "", 530, false, 2, 0 },
        { "Shift left on 110 at the newest bar pages back", 1, L, 110, 1, 550, false, false, "", 520, false, 2, 0 },
        { "a press during the look-ahead is ignored", 1, R, 110, 1, 550, true, false, "", 550, false, 0, 1 },
        { "plain left during the automatic display: only the stop", 0, L, 40, 1, 500, false, true, "", 500, true, 0,
            0 },
        { "plain right during the automatic display: only the stop", 0, R, 90, 1, 500, false, true, "", 500, true, 0,
            0 },
        { "an Alt readout leaves the automatic display running", 4, L, 40, 1, 500, false, true, "volumereadout", 500,
            false, 0, 0 },
        { "plain middle: the hourglass only", 0, M, 40, 1, 500, false, false, "", 500, false, 2, 0 },
        { "Alt on the price table, which no row names: its plain press", 4, L, 10, 1, 500, false, false, "", 500, false,
            2, 0 },
        { "Ctrl left: a page, not a step", 2, L, 50, 1, 500, false, false, "", 470, false, 2, 0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chart2 t;
        t.recordall();
        t.app.view.chart_kind = k.kind;
        t.app.registry_values.Chart2SubchartDefault = k.sub;
        t.app.db.daily_pos = k.pos;
        t.ps().lookahead = k.lookahead;
        t.app.chart_window.auto_display_running = k.autodisplay;
        t.app.chart_window.move_base = 1;
        t.press(k.button, k.shift, 123, 45);
        std::vector<std::string> expected;
        if (*k.row)
            expected.push_back(k.row);
        EXPECT_EQ(callednames(), expected);
        if (!calls().empty()) {
            EXPECT_EQ(std::tie(calls()[0].e.button, calls()[0].e.shift, calls()[0].e.x, calls()[0].e.y),
                std::make_tuple(k.button, k.shift, 123.0, 45.0));
        }
        EXPECT_EQ(t.app.db.daily_pos, k.daily_pos);
        EXPECT_EQ(t.app.chart_window.auto_display_running, k.autodisplay && !k.stopped);
        EXPECT_EQ(static_cast<int>(t.surface.busy_log.size()), k.busy);
        if (!t.surface.busy_log.empty()) {
            EXPECT_FALSE(t.surface.busy_log.back()) << "the default pointer comes back";
        }
        EXPECT_EQ(t.app.chart_window.move_base, k.move_base);
        EXPECT_EQ(t.app.settings.chartaction.veawday, 120);
        EXPECT_FALSE(t.ps().anymode()) << "a recording action begins no gesture";
        EXPECT_EQ(t.ps().press.pane, 0) << "a press that began nothing leaves no record";
    }
}

// The walker alone: row numbers as the chain orders them, and no row for what it does not name.
TEST(Chart2Press, RowNumbersFollowTheChainsOrder)
{
    struct Case {
        chart::PressKeys keys;
        int row;
    } cases[] = {
        { { 4, L, 20, 1, false }, 1 },
        { { 4, L, 20, 3, false }, 2 },
        { { 6, R, 20, 2, false }, 3 },
        { { 6, L, 20, 3, false }, 0 },
        { { 4, M, 30, 1, false }, 4 },
        { { 4, R, 40, 1, false }, 7 },
        { { 4, L, 40, 1, false }, 8 },
        { { 4, L, 110, 1, false }, 15 },
        { { 1, R, 110, 1, true }, 16 },
        { { 1, R, 110, 1, false }, 0 },
        { { 4, L, 130, 1, false }, 18 },
        { { 4, M, 130, 1, false }, 18 },
        { { 4, L, 180, 1, false }, 23 },
        { { 4, L, 190, 1, false }, 0 },
        { { 4, L, 810, 1, false }, 0 },
        { { 5, L, 40, 1, false }, 0 },
        { { 7, L, 20, 1, false }, 0 },
    };
    for (const Case& k : cases)
        EXPECT_EQ(chart::chart2pressrow(k.keys), k.row)
            << "shift " << k.keys.shift << ", button " << k.keys.button << ", kind " << k.keys.kind;
}

// The program has an action for every row of the chains; a Ctrl+Alt press that no row takes, as on the spread
// chart, pages as the plain press.
TEST(Chart2Press, EveryRowHasItsAction)
{
    const chart::Chart2PointerTable program = chart::chart2pointeractions();
    for (std::size_t i = 0; i < chart::kChart2PressCount; ++i)
        EXPECT_TRUE(program.press[i]) << chart::chart2actionname(static_cast<Chart2Press>(i));
    for (std::size_t i = 1; i < chart::kChart2MoveCount; ++i)
        EXPECT_TRUE(program.move[i]) << chart::chart2actionname(static_cast<Chart2Move>(i));
    for (std::size_t i = 1; i < chart::kChart2ReleaseCount; ++i)
        EXPECT_TRUE(program.release[i]) << chart::chart2actionname(static_cast<Chart2Release>(i));
    EXPECT_FALSE(program.move[0]) << "moving with no row does nothing";
    EXPECT_FALSE(program.release[0]) << "releasing with no row does nothing";

    for (auto [button, daily_pos] : { std::pair { L, 470 }, std::pair { R, 530 } }) {
        Chart2 t;
        t.app.view.chart_kind = 920;
        t.press(button, 6);
        EXPECT_EQ(t.surface.busy_log, (std::vector<bool> { true, false })) << button << ": the plain press";
        EXPECT_EQ(t.app.db.daily_pos, daily_pos) << button;
        EXPECT_FALSE(t.ps().anymode());
    }
    // The equivolume chart's middle button does nothing even so.
    Chart2 t;
    t.app.view.chart_kind = 130;
    t.press(M, 4);
    EXPECT_TRUE(t.surface.busy_log.empty());
    EXPECT_EQ(t.app.db.daily_pos, 500);
}

// Every daily kind from the volume chart to the correlation chart has one row of its own readout, and that row
// gives its pointer everything: the actions' names, its row in the press, move and release chains (Alt with the
// row's button), and the program's routines for both actions. A kind added without its row fails here.
TEST(Chart2Press, EveryDailyKindHasItsReadoutRow)
{
    const chart::Chart2PointerTable program = chart::chart2pointeractions();
    chart::GestureState readout;
    readout.readout = true;
    std::size_t kinds = 0;
    for (const config::ChartKindRow& k : config::kChartKinds) {
        if (k.kind < chart::kind_volume || k.kind > chart::kind_correlation)
            continue;
        ++kinds;
        const chart::ReadoutRow* row = chart::readoutrow(k.kind);
        ASSERT_NE(row, nullptr) << "kind " << k.kind;
        const std::string name(row->name);
        EXPECT_EQ(row->kind, k.kind) << name;
        EXPECT_FALSE(name.empty()) << "kind " << k.kind;
        EXPECT_EQ(chart::chart2actionname(row->press), name);
        EXPECT_EQ(chart::chart2actionname(row->move), name);
        const int at = chart::chart2pressrow({ 4, row->button != 0 ? row->button : L, k.kind, 1, false });
        ASSERT_GT(at, 0) << name;
        EXPECT_EQ(chart::kChart2PressChain[static_cast<std::size_t>(at - 1)].action, row->press) << name;
        EXPECT_EQ(chart::chart2moveaction({ L, k.kind, 1, readout }), row->move) << name;
        EXPECT_EQ(chart::chart2releaseaction({ k.kind, readout }), Chart2Release::readout) << name;
        EXPECT_TRUE(program[row->press]) << name;
        EXPECT_TRUE(program[row->move]) << name;
    }
    EXPECT_EQ(kinds, chart::kReadoutRows.size()) << "a row for a kind that is no daily kind";
}

// The kinds from 810 go whole to chart2mousedownext, which walks its own chain (no row below 810 is tried) and
// makes the plain press with the same button where no row takes the press.
TEST(Chart2Press, ExtendedKindsGoToTheirOwnPress)
{
    const std::map<int, std::string> alt_right { { 810, "dailybarreadout" }, { 840, "dailybarreadout" },
        { 860, "intradayreadout" }, { 910, "seconddailyreadout" } };
    for (const auto& [kind, action] : alt_right) {
        Chart2 t;
        t.recordall();
        t.app.view.chart_kind = kind;
        t.press(R, 4);
        t.press(L, 0);
        t.press(L, 0);
        EXPECT_EQ(callednames(), std::vector<std::string> { action }) << kind;
        EXPECT_EQ(t.surface.busy_log.size(), 4u) << kind << ": two pages under the hourglass";
        if (kind == 810 || kind == 840) {
            EXPECT_EQ(t.app.db.daily_pos, 440) << kind;
        }
        EXPECT_EQ(t.app.chart_window.move_base, 0) << kind;
        EXPECT_EQ(t.app.settings.chartaction.veawday, 120) << kind;
    }
}

// chart2mousedownext's chain as a table (shift, button, kind) → action: Alt with the right button reads the plain
// daily bar on 810 … 840, 920 and 930 and each kind's own values on 860 and 910; Alt with another button each kind's
// own readout; Ctrl+Alt the trend line on 910 alone; any other press is the plain press, which pages.
TEST(Chart2Press, TheExtendedChainByKeysButtonAndKind)
{
    struct Case {
        int shift, button, kind;
        const char* action; // "" the plain press
    };
    const Case cases[] = {
        { 4, R, 810, "dailybarreadout" },
        { 4, R, 820, "dailybarreadout" },
        { 4, R, 830, "dailybarreadout" },
        { 4, R, 840, "dailybarreadout" },
        { 4, R, 920, "dailybarreadout" },
        { 4, R, 930, "dailybarreadout" },
        { 4, R, 860, "intradayreadout" },
        { 4, R, 910, "seconddailyreadout" },
        { 4, L, 810, "originalreadout" },
        { 4, M, 820, "originalreadout" },
        { 4, L, 830, "originalreadout" },
        { 4, M, 840, "complexreadout" },
        { 4, L, 860, "intradayreadout" },
        { 4, L, 910, "seconddailyreadout" },
        { 4, L, 920, "spreadreadout" },
        { 4, M, 930, "ratioreadout" },
        { 6, L, 910, "secondtrendline" },
        { 6, R, 910, "secondtrendline" },
        { 6, M, 910, "secondtrendline" },
        { 5, L, 810, "" },
        { 2, L, 810, "" },
        { 1, L, 810, "" },
        { 6, L, 810, "" },
        { 6, R, 920, "" },
        { 4, L, 940, "" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(
            std::to_string(k.shift) + ", button " + std::to_string(k.button) + ", kind " + std::to_string(k.kind));
        Chart2 t;
        t.recordall();
        t.app.view.chart_kind = k.kind;
        t.press(k.button, k.shift);
        std::vector<std::string> expected;
        if (*k.action)
            expected.push_back(k.action);
        EXPECT_EQ(callednames(), expected);
        EXPECT_EQ(t.surface.busy_log.size(), *k.action ? 0u : 2u);
        EXPECT_EQ(t.app.chart_window.move_base, 0);
    }
}

// With the program's own actions, a press that no row of the extended chain takes pages as the plain press
// (Ctrl+Alt with the middle button on 920 only shows the hourglass); an Alt readout leaves the automatic display
// running, which a plain press stops.
TEST(Chart2Press, ExtendedPressesThatNoRowTakesPage)
{
    struct Case {
        int shift, button, kind;
        int daily_pos;
    };
    for (const Case& k : { Case { 6, L, 920, 470 }, Case { 6, R, 920, 530 }, Case { 6, M, 920, 500 } }) {
        SCOPED_TRACE(
            std::to_string(k.shift) + ", button " + std::to_string(k.button) + ", kind " + std::to_string(k.kind));
        Chart2 t;
        t.app.view.chart_kind = k.kind;
        t.press(k.button, k.shift, Chart2::in(60));
        EXPECT_FALSE(t.ps().anymode());
        EXPECT_EQ(t.surface.busy_log, (std::vector<bool> { true, false }));
        EXPECT_EQ(t.app.db.daily_pos, k.daily_pos);
    }

    Chart2 t;
    t.app.view.chart_kind = 810;
    t.app.chart_window.auto_display_running = true;
    t.press(R, 4, Chart2::in(60));
    EXPECT_TRUE(t.ps().readout_mode);
    EXPECT_TRUE(t.app.chart_window.auto_display_running);
    chart::picture2_mouseup(t.c(), R, 4, Chart2::in(60), 10);
    t.press(L, 0);
    EXPECT_FALSE(t.app.chart_window.auto_display_running);
    EXPECT_TRUE(t.surface.busy_log.empty());
    EXPECT_EQ(t.app.db.daily_pos, 500);
}

// A press while a gesture holds either pane is ignored: a second button or an arrow key during a readout takes no
// pen as the pane's mode and pages nothing, and the release leaves the pane in its own pen.
TEST(Chart2Press, APressDuringAGestureIsIgnored)
{
    Chart2 t;
    t.recordall({ Chart2Press::volumereadout, Chart2Press::barmarker });
    t.press(L, 4, Chart2::in(60));
    ASSERT_TRUE(t.ps().readout_mode);
    ASSERT_EQ(t.pane(2).state().draw_mode, DrawMode::Xor);
    t.press(R, 4, Chart2::in(70));
    chart::picture2_keydown(t.c(), config::kVkLeft, 2, {});
    t.app.chart_window.auto_display_running = true;
    t.press(L, 0);
    EXPECT_TRUE(t.app.chart_window.auto_display_running) << "the stop is a press too";
    EXPECT_EQ(callednames(), std::vector<std::string> { "volumereadout" });
    EXPECT_EQ(t.app.db.daily_pos, 500);
    chart::picture2_mouseup(t.c(), R, 0, Chart2::in(70), 10);
    EXPECT_EQ(t.pane(2).state().draw_mode, DrawMode::Copy);
    EXPECT_TRUE(t.leftasitwas(2));

    // A gesture of chart 1 holds chart 2's press too.
    Chart2 u;
    u.recordall();
    chart::picture1_mousedown(u.c(), L, 1, Chart2::in(60), 1500);
    ASSERT_TRUE(u.ps().date_cursor_mode);
    u.press(L, 4);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(u.app.db.daily_pos, 500);
}

// The move chain with 20.201's cases: the kinds from 810 are handed on whole; kind 10 does nothing; the weekly
// readout comes before the rubber band and takes any buttons; a composite pane stretches no band; the right
// button alone reads the plain bar on the daily kinds; only chart 2's own gesture counts.
TEST(Chart2Move, TheChainChoosesOneRow)
{
    struct Case {
        const char* name;
        int kind, sub;
        bool readout, trend;
        int buttons;
        const char* action; // "" nothing
        int pane = 2; // the pane whose press set the modes
    };
    const Case cases[] = {
        { "810 handed on", 810, 1, true, false, 1, "originalreadout" },
        { "840 handed on", 840, 1, true, false, 3, "complexreadout" },
        { "840, right alone: the plain bar", 840, 1, true, false, 2, "dailybarreadout" },
        { "860 handed on, right alone too", 860, 1, true, false, 2, "intradayreadout" },
        { "910 handed on", 910, 1, true, false, 1, "seconddailyreadout" },
        { "910 rubber band", 910, 1, false, true, 1, "secondrubberband" },
        { "930 ratio", 930, 1, true, false, 1, "ratioreadout" },
        { "kind 10, both flags, left", 10, 1, true, true, 1, "" },
        { "kind 10, both flags, right", 10, 1, true, true, 2, "" },
        { "weekly sub 2, both flags: the readout", 20, 2, true, true, 1, "weeklyreadout" },
        { "weekly sub 3, trend flag: nothing", 20, 3, false, true, 1, "" },
        { "weekly sub 1, trend flag: the band", 20, 1, false, true, 1, "weeklyrubberband" },
        { "monthly composite readout", 30, 3, true, false, 4, "monthlycomplexreadout" },
        { "weekly, no button held", 20, 1, true, false, 0, "weeklyreadout" },
        { "weekly, right alone", 20, 1, true, false, 2, "weeklyreadout" },
        { "50, right alone: the plain bar", 50, 1, true, false, 2, "barcursor" },
        { "50, left and right: RCI", 50, 1, true, false, 3, "rcireadout" },
        { "50, no button: RCI", 50, 1, true, false, 0, "rcireadout" },
        { "50, right alone without a readout", 50, 1, false, false, 2, "" },
        { "50 without a readout", 50, 1, false, false, 1, "" },
        { "180", 180, 1, true, false, 1, "correlationreadout" },
        { "a readout of chart 1 is not chart 2's", 50, 1, true, false, 1, "", 1 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chart2 t;
        t.recordall();
        t.app.view.chart_kind = k.kind;
        t.app.registry_values.Chart2SubchartDefault = k.sub;
        t.ps().readout_mode = k.readout;
        t.ps().trend_drag_mode = k.trend;
        t.ps().press.pane = k.pane;
        chart::picture2_mousemove(t.c(), k.buttons, 5, 321, -12);
        std::vector<std::string> expected;
        if (*k.action)
            expected.push_back(k.action);
        EXPECT_EQ(callednames(), expected);
        if (!calls().empty()) {
            EXPECT_EQ(std::tie(calls()[0].e.button, calls()[0].e.shift, calls()[0].e.x, calls()[0].e.y),
                std::make_tuple(k.buttons, 5, 321.0, -12.0))
                << "the event goes on unchanged";
        }
        EXPECT_EQ(t.app.settings.chartaction.veawday, 120);
    }
}

// Every release, whatever button comes up and whichever chain it walks: what the press recorded is undone (the
// lines erased once on both panes, the pens and the panels back), the row's action runs once, and the modes and
// the look-ahead are cleared.
TEST(Chart2Release, EveryReleaseUndoesThePressOnceAndClearsTheGesture)
{
    enum class Begin { Readout, BarReadout, TwoPanes, Trend, Lookahead, Nothing };
    struct Case {
        const char* name;
        int kind;
        Begin begin;
        int button; // released
        const char* action; // "" nothing
    };
    const Case cases[] = {
        { "volume readout, left up", 40, Begin::Readout, L, "readout" },
        { "volume readout, right up: still its own release", 40, Begin::Readout, R, "readout" },
        { "marker readout, left up: the marker's release", 130, Begin::BarReadout, L, "barreadout" },
        { "equivolume readout, middle up", 130, Begin::Readout, M, "readout" },
        { "reverse watch on both panes, right up", 140, Begin::TwoPanes, R, "readout" },
        { "dow deviation readout", 120, Begin::Readout, L, "readout" },
        { "weekly readout", 20, Begin::Readout, R, "weeklyreadout" },
        { "monthly trend line", 30, Begin::Trend, L, "monthlytrendline" },
        { "the look-ahead", 110, Begin::Lookahead, R, "lookahead" },
        { "a plain click", 40, Begin::Nothing, L, "" },
        { "840 readout", 840, Begin::Readout, L, "complexreadout" },
        { "840 marker readout, middle up", 840, Begin::BarReadout, M, "barreadout" },
        { "930 marker readout", 930, Begin::BarReadout, L, "barreadout" },
        { "910 trend line", 910, Begin::Trend, R, "secondtrendline" },
        { "860 readout", 860, Begin::Readout, L, "intradayreadout" },
        { "810 without a gesture", 810, Begin::Nothing, L, "" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chart2 t;
        t.recordall();
        t.app.view.chart_kind = k.kind;
        chart::PointerState& ps = t.ps();
        chart::ChartSurface& surface = t.surface;
        // What a press of the kind would leave: its line at slot 60 (and chart 1's), panel 9 hidden, 10 shown.
        if (k.begin != Begin::Nothing && k.begin != Begin::Lookahead) {
            ps.press.pane = 2;
            chart::movelinestart(ps, surface, 2, Chart2::mid(60), kMove);
            if (k.begin == Begin::TwoPanes)
                chart::movelinestart(ps, surface, 1, Chart2::mid(60), kMove);
            chart::setgesturepanel(ps, surface, 9, false);
            chart::setgesturepanel(ps, surface, 10, true);
            ps.readout_mode = k.begin != Begin::Trend;
            ps.trend_drag_mode = k.begin == Begin::Trend;
            ps.press.bar_readout = k.begin == Begin::BarReadout;
        }
        if (k.begin == Begin::Lookahead)
            ps.lookahead = true;
        const int drawn = static_cast<int>(t.xorxs(2).size());
        chart::picture2_mouseup(t.c(), k.button, 0, Chart2::in(70), 10);
        std::vector<std::string> expected;
        if (*k.action)
            expected.push_back(k.action);
        EXPECT_EQ(callednames(), expected);
        EXPECT_FALSE(ps.holding());
        EXPECT_EQ(ps.press.pane, 0);
        for (int n : { 1, 2 }) {
            EXPECT_TRUE(t.leftasitwas(n));
            EXPECT_EQ(t.pane(n).state().draw_mode, DrawMode::Copy) << n;
            EXPECT_EQ(t.pane(n).state().draw_style, DrawStyle::Solid) << n;
        }
        if (drawn > 0) {
            EXPECT_EQ(t.xorxs(2), (std::vector<double> { Chart2::mid(60), Chart2::mid(60) }))
                << "erased where it stood, once";
            EXPECT_EQ(t.surface.panel_visible[9], true);
            EXPECT_EQ(t.surface.panel_visible[10], false);
        }
        EXPECT_EQ(t.app.settings.chartaction.veawday, 120);
        // A second release finds nothing more to undo.
        calls().clear();
        chart::picture2_mouseup(t.c(), k.button, 0, Chart2::in(70), 10);
        for (int n : { 1, 2 })
            EXPECT_TRUE(t.leftasitwas(n));
    }
}

// A readout through press, moves and release: the line follows the bar under the pointer (a bar without data
// leaves it), the release erases it wherever it stands, and the pane and panels are as before.
TEST(Chart2Release, AReadoutFollowsThePointerAndGoesAtTheRelease)
{
    Chart2 t(550, 500, { 445 });
    t.recordall({ Chart2Press::volumereadout });
    t.app.chart_window.pointer_actions[Chart2Move::volumereadout] = &readoutmove;
    t.press(L, 4, Chart2::in(60));
    EXPECT_EQ(t.xorxs(2), (std::vector<double> { Chart2::mid(60) }));
    const auto move = [&](int slot) { chart::picture2_mousemove(t.c(), L, 4, Chart2::in(slot), 10); };
    move(60);
    move(61);
    move(65); // bar 445 has no data: the line stays at 61
    move(70);
    EXPECT_EQ(t.xorxs(2),
        (std::vector<double> { Chart2::mid(60), Chart2::mid(60), Chart2::mid(60), Chart2::mid(61), Chart2::mid(60),
            Chart2::mid(70), Chart2::mid(61) }));
    chart::picture2_mouseup(t.c(), R, 4, Chart2::in(75), 10);
    EXPECT_EQ(t.xorxs(2).back(), Chart2::mid(70));
    EXPECT_TRUE(t.leftasitwas(2));
    EXPECT_EQ(t.pane(2).state().draw_mode, DrawMode::Copy);
    EXPECT_FALSE(t.ps().holding());
    for (const DrawCall& d : t.pane(2).calls_of(Op::Line)) {
        EXPECT_EQ(d.style, DrawStyle::DashDot);
        EXPECT_EQ(d.color, kMove);
        EXPECT_EQ(std::tie(d.y1, d.y2), std::make_tuple(3000.0, 0.0)) << "over the pane's height";
    }
}

// A redraw of either pane that a chart-2 gesture holds ends it: the other pane's line is erased, the pane redrawn
// keeps its lines for the redraw to take, both pens come back; a pane the gesture does not hold ends nothing.
TEST(Chart2Release, ARedrawOfAHeldPaneEndsTheGesture)
{
    for (int redrawn : { 1, 2 }) {
        Chart2 t;
        t.app.view.chart_kind = 140;
        t.recordall({ Chart2Press::reversewatchreadout });
        t.press(L, 4, Chart2::in(60));
        ASSERT_TRUE(t.ps().readout_mode);
        ASSERT_EQ(t.pane(1).state().draw_mode, DrawMode::Xor);
        chart::endgesture(t.app.chart_window, t.surface, redrawn);
        EXPECT_FALSE(t.ps().holding()) << redrawn;
        const int other = 3 - redrawn;
        EXPECT_TRUE(t.leftasitwas(other)) << redrawn;
        EXPECT_EQ(t.xorxs(redrawn).size(), 1u) << redrawn << ": left for the redraw";
        for (int n : { 1, 2 })
            EXPECT_EQ(t.pane(n).state().draw_mode, DrawMode::Copy) << redrawn << " pane " << n;
        EXPECT_EQ(t.surface.panel_visible[9], true);
    }
    Chart2 u;
    u.recordall({ Chart2Press::volumereadout });
    u.press(L, 4, Chart2::in(60));
    chart::endgesture(u.app.chart_window, u.surface, 1);
    EXPECT_TRUE(u.ps().readout_mode) << "chart 1 is not held";
    EXPECT_EQ(u.pane(2).state().draw_mode, DrawMode::Xor);
}

// The move line's step: drawn at the new x first, then erased where it stood; a step within the same x leaves it.
TEST(Chart2Mechanics, TheMoveLineStepsOnThePressRecord)
{
    Chart2 t;
    chart::PointerState& ps = t.ps();
    t.pane(2).state().draw_mode = DrawMode::Invert;
    chart::movelinestart(ps, t.surface, 2, 125, kMove);
    chart::movelinestart(ps, t.surface, 2, 300, kMove); // a second line keeps the first mode saved
    EXPECT_EQ(ps.press.panes[2].saved_draw_mode, DrawMode::Invert);
    EXPECT_EQ(ps.saved_drawmode2, DrawMode::Invert);
    chart::movelinestep(ps, t.surface, 2, 0, 125);
    chart::movelinestep(ps, t.surface, 2, 0, 175);
    chart::movelinestep(ps, t.surface, 2, 5, 999); // no such line
    EXPECT_EQ(t.xorxs(2), (std::vector<double> { 125, 300, 125, 125, 175, 125 }));
    EXPECT_EQ(ps.press.panes[2].lines[0].x, 175);
    chart::undopress(ps, t.surface, 0);
    EXPECT_TRUE(t.leftasitwas(2));
    EXPECT_EQ(t.pane(2).state().draw_mode, DrawMode::Invert);
    EXPECT_TRUE(ps.press.panes[2].lines.empty());
}

// Pointer to bar with the fitted bars per screen (veawday is never lowered): the edges clamp, a slot's left edge
// belongs to it, a 59-day stock reads its 59 slots, and a bar outside 1 … count or without data is no bar.
TEST(Chart2Mechanics, ThePointerReadsTheBarOfItsSlot)
{
    struct Case {
        const char* name;
        int count, pos, veawday;
        double x;
        std::optional<std::pair<int, int>> slot_bar;
    };
    const Case cases[] = {
        { "left of the pane", 550, 500, 120, -40, std::pair { 1, 381 } },
        { "right of the pane", 550, 500, 120, 9000, std::pair { 120, 500 } },
        { "a slot's left edge", 550, 500, 120, 150, std::pair { 4, 384 } },
        { "just before it", 550, 500, 120, 149.99, std::pair { 3, 383 } },
        { "240 over 200 bars: 180 slots", 200, 200, 240, 5999, std::pair { 180, 200 } },
        { "a 59-day stock reads its 59 slots", 59, 59, 120, 10, std::pair { 1, 1 } },
        { "the newest of 59", 59, 59, 120, 5999, std::pair { 59, 59 } },
        { "a bar without data", 550, 500, 120, Chart2::in(60), std::nullopt },
        { "a position short of a screen: bar 0", 550, 100, 120, 10, std::nullopt },
        { "a position past the series", 550, 560, 120, 5999, std::nullopt },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chart2 t(k.count, std::min(k.pos, k.count), { 440 }, k.veawday);
        t.app.db.daily_pos = k.pos;
        const chart::SlotGeometry g = chart::chart2slots(t.c(), k.count, k.pos, chart::kDailyPane);
        const std::optional<chart::PointerBar> at = chart::pointerbar(g, t.app.db.chart.daily_bars, k.count, k.x);
        ASSERT_EQ(at.has_value(), k.slot_bar.has_value());
        if (at) {
            EXPECT_EQ(std::make_pair(at->slot, at->bar), *k.slot_bar);
        }
        EXPECT_EQ(t.app.settings.chartaction.veawday, k.veawday);
    }
    EXPECT_EQ(chart::panelvalue("前日比 ", platform::Currency(0)), "前日比 " + std::string(9, ' ') + "0");
    EXPECT_EQ(chart::panelvalue("出来高 ", platform::Currency::from_units(12345678901LL)), "出来高 12345678901");
    EXPECT_EQ(chart::blankpanel(), std::string(21, ' '));
}

// The arrow keys on chart 2: Shift alone hands ← and → to the linked windows; any other shift state is the plain
// click (left for ←, right for →, with shift 0 so Alt reads nothing out); other keys do nothing; during the
// automatic display the click only stops it.
TEST(Chart2Keys, ArrowsClickOrPageTheLinkedWindows)
{
    struct Case {
        const char* name;
        int keycode, shift;
        bool autodisplay;
        int daily_pos;
        std::vector<int> sent;
        bool stopped;
    };
    const Case cases[] = {
        { "Ctrl+← pages back by a page", config::kVkLeft, 2, false, 470, {}, false },
        { "← alone pages back", config::kVkLeft, 0, false, 470, {}, false },
        { "Shift+Ctrl+→ forward", config::kVkRight, 3, false, 530, {}, false },
        { "Alt+→ forward", config::kVkRight, 4, false, 530, {}, false },
        { "Alt+← back, no readout", config::kVkLeft, 4, false, 470, {}, false },
        { "Shift+Alt+← back", config::kVkLeft, 5, false, 470, {}, false },
        { "Shift+← to the linked windows", config::kVkLeft, 1, false, 500, { config::kVkLeft }, false },
        { "Shift+→ to the linked windows", config::kVkRight, 1, false, 500, { config::kVkRight }, false },
        { "↑ nothing", config::kVkUp, 0, false, 500, {}, false },
        { "Ctrl+↓ nothing", config::kVkDown, 2, false, 500, {}, false },
        { "← during the automatic display: the stop", config::kVkLeft, 0, true, 500, {}, true },
        { "Ctrl+→ during the automatic display: the stop", config::kVkRight, 2, true, 500, {}, true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chart2 t;
        t.recordall();
        t.app.chart_window.auto_display_running = k.autodisplay;
        t.app.chart_window.move_base = 1;
        std::vector<int> sent;
        chart::picture2_keydown(t.c(), k.keycode, k.shift, [&](int key) { sent.push_back(key); });
        EXPECT_EQ(t.app.db.daily_pos, k.daily_pos);
        EXPECT_EQ(sent, k.sent);
        EXPECT_TRUE(calls().empty()) << "no readout";
        EXPECT_EQ(t.app.chart_window.auto_display_running, k.autodisplay && !k.stopped);
        if (k.daily_pos != 500) {
            EXPECT_EQ(t.app.chart_window.move_base, 0) << "chart 2 leads";
            EXPECT_EQ(t.surface.busy_log, (std::vector<bool> { true, false }));
        } else {
            EXPECT_TRUE(t.surface.busy_log.empty());
        }
    }
}

} // namespace chart2_pointer_test
