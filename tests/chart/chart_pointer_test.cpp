// The mouse on chart 1 and chart 2: each gesture through press, moves and release, what it draws with the
// exclusive-or pen, the paging and jumps it makes, the status panels, and the trend lines it stores.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "chart/conversions.h"
#include "chart/navigation.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/test_app.h"
#include "chart/trend_commands.h"
#include "platform/date.h"
#include "store/trend_lines.h"
#include "support/bar_table.h"

namespace chart_pointer_test {

namespace {

using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using testing_support::DrawCall;
using testing_support::Drawn;
using Op = testing_support::DrawCall::Op;

constexpr platform::Color kMove = platform::rgb(0, 200, 0);
constexpr platform::Color kTrend = platform::rgb(200, 0, 200);
constexpr int L = chart::kLeftButton;
constexpr int R = chart::kRightButton;
constexpr int M = chart::kMiddleButton;

// A stock of `count` daily bars (closes 100 … 106, bars in `empty` without data) shown at `pos` with 120 bars per
// screen on a chart 1 of 6000 × 3000 units: a slot is 50 units wide, and the price scale runs from 80 at y = 0
// to 120 at y = 3000.
struct Pointer : testing_support::TestApp {
    explicit Pointer(int count = 550, int pos = 500, std::vector<int> empty = {})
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
        db.second_slot.index = 3;
        app.settings.bus.system_dir = dir.path().string() + "/";
        auto& a = app.settings.chartaction;
        a.veawday = 120;
        a.moveday = 30;
        app.settings.chartcommoncolor.chartmoveline_color = kMove;
        app.settings.chartcommoncolor.charttrendline_color = kTrend;
        app.view.chart_kind = 40;
        app.view.chart2_sync = true;
        recordchart2();
        scale(120, 80);
    }
    void scale(double high, double low)
    {
        chart::setpanescale(app.view, chart::kDailyPane, { Currency::from_double(high), Currency::from_double(low) });
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    testing_support::RecordingCanvas& pane() { return surface.recorded(1); }
    static double in(int slot) { return 50.0 * (slot - 1) + 10; } // a point inside the slot
    static double mid(int slot) { return 50.0 * (slot - 1) + 25; }
    static double yof(double price) { return (price - 80) * 3000 / 40; }

    void press(int button, int shift, int slot, double y = 1500)
    {
        chart::picture1_mousedown(c(), button, shift, in(slot), y);
    }
    void move(int slot, double y = 1500) { chart::picture1_mousemove(c(), in(slot), y); }
    void release(int button, int slot) { chart::picture1_mouseup(c(), button, in(slot)); }

    std::vector<DrawCall> xorlines() const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& d : surface.pictures[0].calls())
            if (d.op == Op::Line && d.mode == DrawMode::Xor)
                out.push_back(d);
        return out;
    }
    // The x of each vertical exclusive-or line in drawing order.
    std::vector<double> slotxs() const
    {
        std::vector<double> xs;
        for (const DrawCall& d : xorlines())
            if (d.x1 == d.x2)
                xs.push_back(d.x1);
        return xs;
    }
    std::vector<double> levelys() const
    {
        std::vector<double> ys;
        for (const DrawCall& d : xorlines())
            if (d.y1 == d.y2)
                ys.push_back(d.y1);
        return ys;
    }
    // Every exclusive-or line drawn an even number of times, each time alike: the pane is as it was.
    ::testing::AssertionResult leftasitwas() const
    {
        std::map<std::tuple<double, double, double, double, int, int>, int> times;
        for (const DrawCall& d : xorlines())
            ++times[{ d.x1, d.y1, d.x2, d.y2, d.color, static_cast<int>(d.style) }];
        for (const auto& [line, n] : times)
            if (n % 2 != 0)
                return ::testing::AssertionFailure()
                    << "a line from (" << std::get<0>(line) << ", " << std::get<1>(line) << ") stays drawn";
        return ::testing::AssertionSuccess();
    }
    bool anymode() { return ps().anymode(); }
};

std::vector<double> mids(std::initializer_list<int> slots)
{
    std::vector<double> xs;
    for (int s : slots)
        xs.push_back(Pointer::mid(s));
    return xs;
}

} // namespace

// Each press by its keys and button: the mode it leaves, the pane's pen, and where the charts stand; every
// release then leaves no mode, the pane's own pen and the pane as it was.
TEST(ChartPointer, EachPressByKeysAndButton)
{
    enum class Mode { None, DateCursor, Readout, FiboTime, FiboPrice, TrendDrag };
    struct Case {
        const char* name;
        int shift;
        int button;
        Mode mode;
        int daily_pos; // after the press
        int busy_switches; // hourglass on and off
    };
    const Case cases[] = {
        { "Shift left: date cursor", 1, L, Mode::DateCursor, 500, 0 },
        { "Shift right: date cursor", 1, R, Mode::DateCursor, 500, 0 },
        { "Shift middle: nothing", 1, M, Mode::None, 500, 0 },
        { "Alt left: readout", 4, L, Mode::Readout, 500, 0 },
        { "Alt right: readout", 4, R, Mode::Readout, 500, 0 },
        { "Alt middle: nothing", 4, M, Mode::None, 500, 0 },
        { "Shift+Ctrl left: time lines", 3, L, Mode::FiboTime, 500, 0 },
        { "Shift+Ctrl right: price levels", 3, R, Mode::FiboPrice, 500, 0 },
        { "Shift+Ctrl middle: nothing", 3, M, Mode::None, 500, 0 },
        { "Ctrl+Alt left: trend line", 6, L, Mode::TrendDrag, 500, 0 },
        { "Ctrl+Alt middle: nothing", 6, M, Mode::None, 500, 0 },
        { "plain left: a page back", 0, L, Mode::None, 470, 2 },
        { "plain right: a page forward", 0, R, Mode::None, 530, 2 },
        { "Shift+Alt left pages", 5, L, Mode::None, 470, 2 },
        { "all three keys right page", 7, R, Mode::None, 530, 2 },
        { "plain middle: the hourglass only", 0, M, Mode::None, 500, 2 },
        { "Ctrl left: a bar back", 2, L, Mode::None, 499, 2 },
        { "Ctrl right: a bar forward", 2, R, Mode::None, 501, 2 },
        { "Ctrl middle: the hourglass only", 2, M, Mode::None, 500, 2 },
    };
    for (const Case& k : cases) {
        Pointer t;
        t.press(k.button, k.shift, 60);
        chart::PointerState& ps = t.ps();
        Mode got = ps.date_cursor_mode ? Mode::DateCursor
            : ps.readout_mode          ? Mode::Readout
            : ps.fibo_time_mode        ? Mode::FiboTime
            : ps.fibo_price_mode       ? Mode::FiboPrice
            : ps.trend_drag_mode       ? Mode::TrendDrag
                                       : Mode::None;
        EXPECT_EQ(got, k.mode) << k.name;
        EXPECT_EQ(t.app.db.daily_pos, k.daily_pos) << k.name;
        EXPECT_EQ(static_cast<int>(t.surface.busy_log.size()), k.busy_switches) << k.name;
        if (!t.surface.busy_log.empty()) {
            EXPECT_FALSE(t.surface.busy_log.back()) << k.name << ": the default pointer comes back";
        }
        EXPECT_EQ(t.app.chart_window.move_base, 1) << k.name;
        bool xor_pen = k.mode != Mode::None && k.mode != Mode::Readout;
        EXPECT_EQ(t.pane().state().draw_mode, xor_pen ? DrawMode::Xor : DrawMode::Copy) << k.name;
        EXPECT_EQ(t.pane().state().draw_style, DrawStyle::Solid) << k.name;

        t.move(70, 1800);
        t.release(k.button == M ? L : k.button, 70);
        EXPECT_FALSE(t.anymode()) << k.name;
        EXPECT_EQ(t.ps().press.pane, 0) << k.name;
        EXPECT_EQ(t.pane().state().draw_mode, DrawMode::Copy) << k.name;
        EXPECT_EQ(t.app.settings.chartaction.veawday, 120) << k.name;
        if (k.mode != Mode::TrendDrag && k.mode != Mode::DateCursor) {
            EXPECT_TRUE(t.leftasitwas()) << k.name;
        }
    }
}

// The date cursor: a dash-dot line in the middle of the slot and the bar's date in Label4, following the
// pointer; the release removes it and moves both charts.
TEST(ChartPointer, DateCursorFollowsThePointerAndIsRemovedAtTheRelease)
{
    Pointer t;
    t.press(L, 1, 60);
    EXPECT_EQ(t.slotxs(), mids({ 60 }));
    EXPECT_EQ(t.xorlines().at(0).style, DrawStyle::DashDot);
    EXPECT_EQ(t.xorlines().at(0).color, kMove);
    EXPECT_EQ(t.xorlines().at(0).y1, 3000);
    EXPECT_EQ(t.xorlines().at(0).y2, 0);
    EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.app.db.chart.daily_bars[440].date));
    t.move(61);
    t.move(61);
    EXPECT_EQ(t.slotxs(), mids({ 60, 61, 60, 61, 61 })) << "the new line first, then the old one away";
    EXPECT_EQ(t.ps().cursor_slot, 61);
    EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.app.db.chart.daily_bars[441].date));
    t.pane().clear();
    t.release(M, 61);
    EXPECT_EQ(t.slotxs(), mids({ 61 })) << "the middle button only removes the cursor";
    EXPECT_EQ(t.surface.labels[4], "");
    EXPECT_EQ(t.app.db.daily_pos, 500);
    EXPECT_EQ(t.chart1draws(), 0);
}

// Where the date cursor's release puts the newest shown bar: the released bar newest (left), or oldest (right,
// held to the last bar); a bar without data, or one less than a screen from the start, moves nothing. Both
// charts are drawn again whenever a bar is chosen, even at the same position.
TEST(ChartPointer, DateCursorReleaseMovesBothCharts)
{
    struct Case {
        const char* name;
        int pos;
        int button;
        int slot;
        int daily_pos; // after the release
        bool drawn;
    };
    const Case cases[] = {
        { "left in slot 60", 500, L, 60, 440, true },
        { "right in slot 60, held to the last bar", 500, R, 60, 550, true },
        { "right in slot 1", 500, R, 1, 500, true },
        { "left in slot 120", 500, L, 120, 500, true },
        { "left on bar 15 of a screen of 120", 130, L, 5, 130, false },
        { "right on bar 15", 130, R, 5, 134, true },
        { "left on a bar without data", 500, L, 30, 500, false },
    };
    for (const Case& k : cases) {
        Pointer t(550, k.pos, { k.pos - 120 + 30 });
        t.press(k.button, 1, k.slot == 30 ? 31 : k.slot);
        t.release(k.button, k.slot);
        EXPECT_EQ(t.app.db.daily_pos, k.daily_pos) << k.name;
        EXPECT_EQ(t.chart1draws(), k.drawn ? 1 : 0) << k.name;
        std::vector<Drawn> expected;
        if (k.drawn)
            expected.push_back({ 40, k.daily_pos, 120 });
        EXPECT_EQ(testing_support::drawnlog(), expected) << k.name;
        EXPECT_FALSE(t.anymode()) << k.name;
    }
}

// Fibonacci time lines: from the pressed slot, lines at 8, 13, 21 … bars counting it as the first, as far as
// the screen goes; they follow the pointer and go at the release.
TEST(ChartPointer, FibonacciTimeLinesStandAtTheFibonacciBars)
{
    Pointer t;
    t.press(L, 3, 100);
    EXPECT_EQ(t.slotxs(), mids({ 100, 107, 112, 120 }));
    for (const DrawCall& d : t.xorlines())
        EXPECT_EQ(d.style, DrawStyle::DashDot);
    chart::PointerState& ps = t.ps();
    EXPECT_EQ(ps.fibo_numbers[15], 987);
    for (int i = 1; i <= 15; ++i) {
        int expected = i == 5 ? 107 : i == 6 ? 112 : i == 7 ? 120 : store::kNoValue;
        EXPECT_EQ(ps.fibo_time_slots[static_cast<std::size_t>(i)], expected) << i;
    }
    EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.app.db.chart.daily_bars[480].date));
    t.pane().clear();
    t.move(113);
    EXPECT_EQ(t.slotxs(), mids({ 113, 120, 100, 107, 112, 120 }));
    t.pane().clear();
    t.move(114);
    EXPECT_EQ(t.slotxs(), mids({ 114, 113, 120 }));
    t.pane().clear();
    t.release(R, 114);
    EXPECT_EQ(t.slotxs(), mids({ 114 }));
    EXPECT_EQ(t.surface.labels[4], "");
}

// Fibonacci price levels at the pointer's price P and at P × 1.618^i up to the scale's top, placed as chart 1
// places prices, upside down too; a pointer below the floor or a scale without range draws nothing.
TEST(ChartPointer, FibonacciPriceLevelsFollowTheChartsOrientation)
{
    struct Case {
        const char* name;
        double high, low;
        bool flip;
        double pointer_price;
        std::vector<double> prices; // the levels drawn after the pointer's own line
    };
    const Case cases[] = {
        { "scale 8 to 20 at 10", 20, 8, false, 10, { 16.18 } },
        { "upside down", 20, 8, true, 10, { 16.18 } },
        { "scale below 10 to 50", 50, 9, false, 10, { 16.18, 26.1792, 42.358 } },
    };
    for (const Case& k : cases) {
        Pointer t;
        t.scale(k.high, k.low);
        t.app.view.chart_flip = k.flip;
        auto y = [&](double price) {
            double v = (price - k.low) * 3000 / (k.high - k.low);
            return static_cast<double>(static_cast<float>(
                Currency::from_double(k.flip ? 3000 - Currency::from_double(v).to_double() : v).to_double()));
        };
        double pointer = y(k.pointer_price);
        t.press(R, 3, 60, pointer);
        ASSERT_TRUE(t.ps().fibo_price_mode) << k.name;
        std::vector<double> expected { pointer };
        for (double p : k.prices)
            expected.push_back(y(p));
        std::vector<double> got = t.levelys();
        ASSERT_EQ(got.size(), expected.size()) << k.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 0.01) << k.name << " line " << i;
        t.move(61, y(k.pointer_price + 1));
        t.move(61, -10); // below the floor: the lines go
        t.release(R, 61);
        EXPECT_TRUE(t.leftasitwas()) << k.name;
        EXPECT_FALSE(t.anymode()) << k.name;
    }
    for (auto [name, high, low, y] :
        { std::tuple { "empty range", 20.0, 20.0, 1500.0 }, std::tuple { "below the floor", 20.0, 8.0, -30.0 } }) {
        Pointer t;
        t.scale(high, low);
        t.press(R, 3, 60, y);
        EXPECT_FALSE(t.anymode()) << name;
        EXPECT_TRUE(t.xorlines().empty()) << name;
        EXPECT_EQ(t.pane().state().draw_mode, DrawMode::Copy) << name;
    }
}

// The readout: panels 1 to 9 of the bar under the pointer, panel 10 hidden while it runs; the release shows the
// newest shown bar again and panel 10. Nothing is drawn.
TEST(ChartPointer, ReadoutShowsTheBarUnderThePointerAndTheReleaseTheNewest)
{
    Pointer t;
    t.press(L, 4, 60);
    auto panels = [&](int b) { return *chart::dailybarpanels(t.app.db, b); };
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(t.surface.panels[n], panels(440)[static_cast<std::size_t>(n - 1)]) << n;
    EXPECT_EQ(t.surface.panel_visible[10], false);
    t.move(61);
    EXPECT_EQ(t.surface.panels[3], panels(441)[2]);
    t.release(L, 61);
    EXPECT_EQ(t.surface.panels[3], panels(500)[2]);
    EXPECT_EQ(t.surface.panel_visible[10], true);
    EXPECT_TRUE(t.xorlines().empty());
    EXPECT_EQ(t.surface.labels.count(4), 0u);
}

// The panel table: the date, the four prices, the change against the bar before (0 for the first bar and after
// a bar without data) and the volume, right-aligned in ten characters.
TEST(ChartPointer, BarPanelsTakeTheChangeFromTheBarBefore)
{
    store::Database db;
    testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_rows(R"(
        2024/01/02 10 12.5 9.75 11 12345
        2024/01/03 11 13 10 12.25 2000
        2024/01/04 0 0 0 0 -
        2024/01/05 12 12 9 -3.5 7
    )"));
    struct Case {
        int bar;
        const char* change;
    };
    for (Case k : { Case { 1, "         0" }, Case { 2, "      1.25" }, Case { 4, "         0" } }) {
        auto p = chart::dailybarpanels(db, k.bar);
        ASSERT_TRUE(p.has_value()) << k.bar;
        EXPECT_EQ((*p)[7], std::string("前日比 ") + k.change) << k.bar;
    }
    auto p = *chart::dailybarpanels(db, 1);
    EXPECT_EQ(p[0], std::string(21, ' '));
    EXPECT_EQ(p[1], std::string(21, ' '));
    EXPECT_EQ(p[2], "日付 2024/01/02");
    EXPECT_EQ(p[3], "始値         10");
    EXPECT_EQ(p[4], "高値       12.5");
    EXPECT_EQ(p[5], "安値       9.75");
    EXPECT_EQ(p[6], "終値         11");
    EXPECT_EQ(p[8], "出来高      12345");
    EXPECT_EQ((*chart::dailybarpanels(db, 4))[6], "終値       -3.5");
    // A day without data shows its date and no price: its stored zeros and volume −1 are no values.
    EXPECT_EQ(*chart::dailybarpanels(db, 3),
        (std::array<std::string, 9> { std::string(21, ' '), std::string(21, ' '), "日付 2024/01/04", "始値 ", "高値 ",
            "安値 ", "終値 ", "前日比 ", "出来高 " }));
    EXPECT_FALSE(chart::dailybarpanels(db, 0).has_value());
    EXPECT_FALSE(chart::dailybarpanels(db, 5).has_value());
}

// A stock shorter than a screen: the gestures work on all its bars and never read outside them; a slot before
// the first bar starts nothing.
TEST(ChartPointer, AShortStockReadsNothingOutsideItsBars)
{
    Pointer t(50, 50);
    ASSERT_EQ(t.app.db.chart.daily_bars.size(), 51u);
    // 50 bars across the pane: a slot is 120 units wide.
    t.press(L, 1, 1);
    EXPECT_TRUE(t.ps().date_cursor_mode);
    EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.app.db.chart.daily_bars[1].date));
    for (double x : { -500.0, 0.0, 5999.0, 9000.0 })
        chart::picture1_mousemove(t.c(), x, 100);
    chart::picture1_mouseup(t.c(), L, 9000);
    EXPECT_EQ(t.app.db.daily_pos, 50);
    EXPECT_EQ(t.app.settings.chartaction.veawday, 120);

    // 80 bars shown at bar 70 with 120 per screen (after lowering, 60): slot 1 shows bar 11.
    Pointer u(80, 70);
    for (int shift : { 1, 3, 4 }) {
        chart::picture1_mousedown(u.c(), L, shift, -1000, 1500);
        EXPECT_TRUE(u.anymode()) << shift << ": the slot is held to 1, bar 11";
        chart::picture1_mouseup(u.c(), L, -1000);
    }
    Pointer v(80, 50); // daily_pos below a screen of 60: slot 1 would show bar -9
    for (int shift : { 1, 3, 4, 6 }) {
        chart::picture1_mousedown(v.c(), L, shift, 10, 1500);
        EXPECT_FALSE(v.anymode()) << shift;
    }
}

// A redraw of chart 1 while a gesture runs ends it: its pen comes back before the drawing, and the later moves
// and the release draw nothing on the new picture.
TEST(ChartPointer, ARedrawDuringAGestureEndsIt)
{
    for (int shift : { 1, 3, 6 }) {
        Pointer t;
        t.press(L, shift, 60);
        ASSERT_TRUE(t.anymode()) << shift;
        chart::chartredraw(t.c());
        EXPECT_FALSE(t.anymode()) << shift;
        for (const DrawCall& d : t.pane().calls_of(Op::Line)) {
            if (d.color != kMove && d.color != kTrend) {
                EXPECT_NE(d.mode, DrawMode::Xor) << shift << ": the chart drawn with the gesture's pen";
            }
        }
        t.pane().clear();
        t.move(70);
        t.release(L, 70);
        EXPECT_TRUE(t.xorlines().empty()) << shift;
        EXPECT_EQ(t.app.db.daily_pos, 500) << shift;
    }
}

// A press while the automatic display runs only stops it, and one while continuous paging holds a toolbar
// button only lets it up (the linked scrolling's buttons stop that too); on chart 2 as on chart 1.
TEST(ChartPointer, APressStopsTheAutomaticDisplayOrTheHeldPaging)
{
    for (int pane : { 1, 2 }) {
        Pointer t;
        t.app.chart_window.auto_display_running = true;
        if (pane == 1)
            t.press(L, 0, 60);
        else
            chart::picture2_mousedown(t.c(), L, 0, 10, 10);
        EXPECT_FALSE(t.app.chart_window.auto_display_running) << pane;
        EXPECT_EQ(t.app.db.daily_pos, 500) << pane;
        EXPECT_EQ(t.app.chart_window.move_base, pane == 1 ? 1 : 0) << pane;
    }
    for (int button : { 4, 15 }) {
        Pointer t;
        t.app.chart_window.held_paging_button = button;
        t.app.chart_window.sync_scroll = true;
        t.press(L, 1, 60);
        EXPECT_EQ(t.app.chart_window.held_paging_button, 0) << button;
        EXPECT_EQ(t.app.chart_window.sync_scroll, button != 15) << button;
        EXPECT_FALSE(t.anymode()) << button;
    }
}

// A click on chart 2 pages chart 2's own series, chart 2 leading: the daily position for the daily kinds, the
// weekly position on the weekly chart.
TEST(ChartPointer, ClicksOnChart2PageIt)
{
    Pointer t;
    chart::picture2_mousedown(t.c(), L, 0, 10, 10);
    EXPECT_EQ(t.app.chart_window.move_base, 0);
    EXPECT_EQ(t.app.db.daily_pos, 470);
    chart::picture2_mousedown(t.c(), R, 6, 10, 10);
    EXPECT_EQ(t.app.db.daily_pos, 500) << "Ctrl+Alt, which no row of the volume pane takes, pages too";
    chart::picture2_mousedown(t.c(), M, 0, 10, 10);
    EXPECT_EQ(t.app.db.daily_pos, 500);
    EXPECT_EQ(t.surface.busy_log, (std::vector<bool> { true, false, true, false, true, false }));
}

// A trend line: the press takes the start, each move draws the rubber band from it, and the release stores the
// line in memory and in vemo.lin, switches trend lines on and draws both charts again.
TEST(ChartPointer, ATrendLineIsDraggedAndStored)
{
    Pointer t;
    t.press(L, 6, 10, Pointer::yof(100));
    EXPECT_TRUE(t.xorlines().empty()) << "nothing is drawn at the press";
    EXPECT_EQ(t.ps().trend_drag_x[2], store::kNoValue);
    EXPECT_EQ(t.ps().trend_drag_y[2], store::kNoValue);
    t.move(50, Pointer::yof(110));
    t.move(300, Pointer::yof(110)); // beyond the pane: the band goes
    EXPECT_EQ(t.ps().trend_drag_x[2], store::kNoValue);
    t.move(60, Pointer::yof(104));
    ASSERT_EQ(t.xorlines().size(), 3u);
    const DrawCall band = t.xorlines()[2];
    EXPECT_EQ(std::tie(band.x1, band.y1, band.x2, band.y2), std::make_tuple(460.0, 1500.0, 2960.0, 1800.0));
    EXPECT_EQ(band.color, kTrend);
    EXPECT_EQ(band.style, DrawStyle::Solid);
    t.app.registry_values.ShowTrendline = false;
    t.release(R, 60);
    store::Database& db = t.app.db;
    ASSERT_EQ(db.trend_line_count, 1);
    EXPECT_EQ(db.trend_lines[1].start_date, db.chart.daily_bars[390].date);
    EXPECT_EQ(db.trend_lines[1].start_price, Currency(100));
    EXPECT_EQ(db.trend_lines[1].end_date, db.chart.daily_bars[440].date);
    EXPECT_EQ(db.trend_lines[1].end_price, Currency(104));
    EXPECT_TRUE(t.app.registry_values.ShowTrendline);
    EXPECT_EQ(t.chart1draws(), 1);
    store::Database reread;
    store::loadtrendlines(reread, t.dir.path(), 1);
    EXPECT_EQ(reread.trend_line_count, 1);
    EXPECT_EQ(reread.trend_lines[1].end_price, Currency(104));

    // A press without a move stores nothing and still redraws.
    t.press(L, 6, 20, Pointer::yof(100));
    t.release(L, 20);
    EXPECT_EQ(db.trend_line_count, 1);
    EXPECT_EQ(t.chart1draws(), 2);
}

// Ctrl+Alt with the right button removes the newest line, in the file too; with none it does nothing. When the
// second stock is the chart stock its list follows.
TEST(ChartPointer, CtrlAltRightRemovesTheNewestLine)
{
    Pointer t;
    store::Database& db = t.app.db;
    db.second_slot.index = db.cur_slot.index;
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(chart::addtrendline(t.c(), { 45000.0 + i, Currency(i), 45100.0 + i, Currency(i) }));
    EXPECT_EQ(db.second_trend_line_count, 3);
    t.press(R, 6, 60);
    EXPECT_EQ(db.trend_line_count, 2);
    EXPECT_EQ(db.second_trend_line_count, 2);
    EXPECT_EQ(db.trend_lines[2].start_date, 45002.0);
    EXPECT_EQ(t.chart1draws(), 1);
    store::Database reread;
    store::loadtrendlines(reread, t.dir.path(), 1);
    EXPECT_EQ(reread.trend_line_count, 2);
    t.press(R, 6, 60);
    t.press(R, 6, 60);
    EXPECT_EQ(db.trend_line_count, 0);
    int draws = t.chart1draws();
    t.press(R, 6, 60);
    EXPECT_EQ(t.chart1draws(), draws);
    EXPECT_TRUE(t.prompter.texts().empty());
}

// The list keeps the ten lines that the file holds: an eleventh drops the oldest, and the user is told so once.
TEST(ChartPointer, AnEleventhLineDropsTheOldestAndSaysSoOnce)
{
    Pointer t;
    store::Database& db = t.app.db;
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(chart::addtrendline(t.c(), { 45000.0 + i, Currency(i), 45100.0 + i, Currency(i) }));
    EXPECT_EQ(db.trend_line_count, 10);
    EXPECT_EQ(db.trend_lines[1].start_date, 45003.0);
    EXPECT_EQ(db.trend_lines[10].start_date, 45012.0);
    ASSERT_EQ(t.prompter.texts().size(), 1u);
    EXPECT_NE(t.prompter.texts()[0].find("10本"), std::string::npos);
}

// A trend-line file that cannot be written leaves the list and the file as they were, with one message; the
// menu's delete empties the record, and show and hide switch the lines.
TEST(ChartPointer, AFailedWriteChangesNothingAndIsReported)
{
    Pointer t;
    store::Database& db = t.app.db;
    ASSERT_TRUE(chart::addtrendline(t.c(), { 45001, Currency(1), 45002, Currency(2) }));
    const std::filesystem::path file = t.dir.path() / "vemo.lin";
    std::filesystem::rename(file, t.dir.path() / "kept.lin");
    std::filesystem::create_directory(file); // in the file's place, it cannot be opened
    EXPECT_FALSE(chart::addtrendline(t.c(), { 45003, Currency(3), 45004, Currency(4) }));
    EXPECT_EQ(db.trend_line_count, 1);
    EXPECT_FALSE(chart::removenewesttrendline(t.c()));
    EXPECT_EQ(db.trend_line_count, 1);
    chart::mnu_trendDelete_Click(t.c());
    EXPECT_EQ(db.trend_line_count, 1);
    ASSERT_EQ(t.prompter.texts().size(), 3u);
    EXPECT_EQ(t.prompter.texts()[0].rfind("トレンドラインを保存できませんでした。", 0), 0u);

    std::filesystem::remove(file);
    std::filesystem::rename(t.dir.path() / "kept.lin", file);
    chart::mnu_trendDelete_Click(t.c());
    EXPECT_EQ(db.trend_line_count, 0);
    EXPECT_EQ(testing_support::read_bytes(file), std::string(320, '\0'));
    chart::mnu_trendHide_Click(t.c());
    EXPECT_FALSE(t.app.registry_values.ShowTrendline);
    chart::mnu_trendView_Click(t.c());
    EXPECT_TRUE(t.app.registry_values.ShowTrendline);
    EXPECT_EQ(t.chart1draws(), 3);
}

} // namespace chart_pointer_test
