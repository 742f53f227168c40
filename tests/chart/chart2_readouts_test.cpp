// Chart 2's daily readouts through the real chains: the slot under the pointer, panels 1 … 9 by the two-line rule
// of the volume and RCI panes, the plain daily-bar readout of the right button, the line that follows the pointer
// and the release that puts the newest shown bar back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/rci_pane.h"
#include "chart/kinds/volume_pane.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/chart2_readouts.h"
#include "chart/pointer/press_record.h"
#include "chart/test_app.h"
#include "indicators/rci.h"
#include "support/bar_table.h"

namespace chart2_readouts_test {

namespace {

using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using testing_support::DrawCall;
using Op = testing_support::DrawCall::Op;

constexpr platform::Color kMove = platform::rgb(64, 255, 255);
constexpr int L = chart::kLeftButton;
constexpr int R = chart::kRightButton;
constexpr int M = chart::kMiddleButton;
constexpr int kAlt = chart::kAltMask;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// A panel's text: the label and the value right-aligned in ten characters.
std::string field(const std::string& label, const std::string& value)
{
    return label + blanks(10 - static_cast<int>(value.size())) + value;
}

// A stock of `count` daily bars, a calendar day apart from 2024/01/01: bar i opens and closes at 100 + i (so every
// full RCI window reads 100) with the volume 100 × i (so the N-bar average at bar i is 100 × (i − (N − 1) / 2));
// the bars in `empty` have no data. Chart 2 is 6000 × 3000 units, 120 bars per screen, the default settings of
// the volume and RCI panes.
struct Readout : testing_support::TestApp {
    explicit Readout(int count = 100, int pos = 60, std::vector<int> empty = {})
    {
        master({ { "IBM", "IBM CORP" } });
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
        app.settings.chartaction.moveday = 30;
        app.settings.chartcommoncolor.chartmoveline_color = kMove;
        auto& d = app.settings.chartdisplay;
        d.dekidakaidou1_check = d.dekidakaidou2_check = 1;
        d.dekidakaidou1_number = 25;
        d.dekidakaidou2_number = 75;
        d.rci1_check = d.rci2_check = 1;
        d.rci1_number = 14;
        d.rci2_number = 32;
        app.view.chart_kind = 40;
        recordchart2();
    }
    chart::Context c() { return app.chartcontext(); }
    chart::PointerState& ps() { return app.chart_window.pointer; }
    testing_support::RecordingCanvas& pane(int n) { return surface.recorded(n); }
    store::Bar& bar(int b) { return app.db.chart.daily_bars[static_cast<std::size_t>(b)]; }
    // With 60 slots of 100 units (a stock of 100 bars fits 60 of the 120 per screen): x inside and at the middle
    // of slot s.
    static double in(int slot) { return 100.0 * (slot - 1) + 30; }
    static double mid(int slot) { return 100.0 * (slot - 1) + 50; }

    void press(int button, int shift, double x) { chart::picture2_mousedown(c(), button, shift, x, 10); }
    void move(int buttons, double x) { chart::picture2_mousemove(c(), buttons, kAlt, x, 10); }
    void release(int button, double x) { chart::picture2_mouseup(c(), button, kAlt, x, 10); }

    // The x of every exclusive-or line drawn on pane n, in order.
    std::vector<double> xorxs(int n)
    {
        std::vector<double> xs;
        for (const DrawCall& d : pane(n).calls())
            if (d.op == Op::Line && d.mode == DrawMode::Xor)
                xs.push_back(d.x1);
        return xs;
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
    std::string panel(int n) { return surface.panels.count(n) ? surface.panels.at(n) : "(unwritten)"; }
    std::optional<bool> visible(int n)
    {
        return surface.panel_visible.count(n) ? std::optional<bool>(surface.panel_visible.at(n)) : std::nullopt;
    }
};

// Panels 1 … 7 of bar b of the fixture.
std::vector<std::string> pricepanels(const std::string& date, int b)
{
    const std::string p = std::to_string(100 + b);
    return { blanks(21), blanks(21), "日付 " + date, field("始値 ", p), field("高値 ", std::to_string(102 + b)),
        field("安値 ", std::to_string(98 + b)), field("終値 ", p) };
}

} // namespace

// The slot under x and the bar it shows, with chart 2's width and the bars per screen fitted to the series; the
// edges clamp, and the readout's slot centre lies in the slot the volume pane drew there, for every width and
// every bars-per-screen setting.
TEST(Chart2ReadoutSlots, ThePointerReadsTheSlotThePaneDrew)
{
    struct Case {
        double width;
        int veawday, pos;
        double x;
        int slot;
    };
    const Case cases[] = {
        { 9000, 300, 1000, 0, 1 },
        { 9000, 300, 1000, 29.5, 1 },
        { 9000, 300, 1000, 30, 2 },
        { 9000, 300, 1000, 8999, 300 },
        { 9000, 300, 1000, 12000, 300 },
        { 9000, 300, 1000, -50, 1 },
        { 6000, 60, 1000, 5950, 60 },
        { 6000, 60, 1000, 6050, 60 },
        { 6000, 60, 1000, -30, 1 },
    };
    for (const Case& k : cases) {
        Readout t(1000, k.pos);
        t.app.settings.chartaction.veawday = k.veawday;
        t.pane(2).resize(k.width, 3000);
        const chart::SlotGeometry g = chart::chart2slots(t.c(), 1000, k.pos, chart::kDailyPane);
        EXPECT_EQ(g.slotat(k.x), k.slot) << "width " << k.width << ", x " << k.x;
        EXPECT_EQ(g.barof(k.slot), k.pos - k.veawday + k.slot);
    }
    {
        Readout t(1000, 1000);
        t.app.settings.chartaction.veawday = 300;
        t.pane(2).resize(9000, 3000);
        EXPECT_EQ(chart::chart2slots(t.c(), 1000, 1000, chart::kDailyPane).barof(1), 701);
    }

    for (double width : { 6000.0, 9000.0, 14985.0 }) {
        for (int veawday : { 60, 120, 180, 240, 300 }) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", " << veawday << " bars");
            Readout t(400, 400);
            t.app.settings.chartaction.veawday = veawday;
            t.pane(2).resize(width, 3000);
            chart::drawvolume(t.c(), t.surface, 400, veawday);
            std::vector<DrawCall> boxes = t.pane(2).calls_of(Op::FilledBox);
            ASSERT_EQ(static_cast<int>(boxes.size()), veawday);
            const chart::SlotGeometry g = chart::chart2slots(t.c(), 400, 400, chart::kDailyPane);
            ASSERT_EQ(g.shown, veawday);
            for (int j = 1; j <= veawday; ++j) {
                const DrawCall& box = boxes[static_cast<std::size_t>(j - 1)];
                EXPECT_EQ(g.slotat((box.x1 + box.x2) / 2), j);
                EXPECT_GE(g.centre(j), box.x1) << j;
                EXPECT_LE(g.centre(j), box.x2) << j;
            }
        }
    }
}

// A press of the volume or RCI readout by the two switches: both lines, one line with panel 9 hidden (its text
// left as it was), or the change and the volume when neither or a switch other than 0 and 1 is set. Panels 1 … 7,
// Label4, the line and the flag are the frame's.
TEST(Chart2Readout, ThePanelsFollowTheTwoLineRule)
{
    const std::string old9 = "panel 9 as it was";
    struct Case {
        int kind, c1, c2, bar;
        std::string panel8;
        std::string panel9; // old9: not written and hidden
    };
    const std::string change = field("前日比 ", "1");
    const std::string volume20 = field("出来高 ", "2000");
    const Case cases[] = {
        // Bar 30: V25 = 100 × (30 − 12) = 1800; V75 has too few bars.
        { 40, 1, 1, 30, field("V25 ", "1800"), field("V75 ", "-999") },
        // Bar 60: V25 = 4800, V75 = -999.
        { 40, 1, 0, 60, field("V25 ", "4800"), old9 },
        { 40, 0, 1, 60, field("V75 ", "-999"), old9 },
        { 40, 0, 0, 20, change, volume20 },
        { 40, 2, 1, 20, change, volume20 },
        { 40, 1, 2, 20, change, volume20 },
        // Bar 20: RCI14 = 100 (the closes rise), RCI32 has too few bars.
        { 50, 1, 1, 20, field("RCI14 ", "100"), field("RCI32 ", "-999") },
        { 50, 1, 0, 20, field("RCI14 ", "100"), old9 },
        { 50, 0, 1, 40, field("RCI32 ", "100"), old9 },
        { 50, 0, 0, 20, change, volume20 },
        { 50, 2, 1, 20, change, volume20 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", switches " << k.c1 << "/" << k.c2);
        Readout t;
        t.app.view.chart_kind = k.kind;
        auto& d = t.app.settings.chartdisplay;
        (k.kind == 40 ? d.dekidakaidou1_check : d.rci1_check) = k.c1;
        (k.kind == 40 ? d.dekidakaidou2_check : d.rci2_check) = k.c2;
        t.surface.panels[9] = old9;
        t.press(L, kAlt, Readout::in(k.bar));
        ASSERT_TRUE(t.ps().readout_mode);
        std::vector<std::string> panels;
        for (int n = 1; n <= 9; ++n)
            panels.push_back(t.panel(n));
        std::vector<std::string> expected = pricepanels(platform::formatdate(t.bar(k.bar).date), k.bar);
        expected.push_back(k.panel8);
        expected.push_back(k.panel9);
        EXPECT_EQ(panels, expected);
        EXPECT_EQ(t.visible(9), k.panel9 == old9 ? std::optional<bool>(false) : std::nullopt)
            << "panel 9 hidden only for a single line";
        EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.bar(k.bar).date));
        EXPECT_EQ(t.xorxs(2), std::vector<double> { Readout::mid(k.bar) });
        EXPECT_EQ(t.ps().cursor_slot, k.bar);
        EXPECT_EQ(t.pane(2).state().draw_mode, DrawMode::Xor);
        EXPECT_EQ(t.pane(2).state().draw_style, DrawStyle::Solid);
        for (const DrawCall& line : t.pane(2).calls_of(Op::Line)) {
            EXPECT_EQ(line.style, DrawStyle::DashDot);
            EXPECT_EQ(line.color, kMove);
            EXPECT_EQ(std::tie(line.y1, line.y2), std::make_tuple(3000.0, 0.0)) << "over the pane's height";
        }
    }
}

// The values: the 25-bar average is −999 at bar 24 and the average at bar 25; a period that the indicator refuses
// (an RCI over 1 bar, an average over 0 bars) reads −999; a bar without data inside the window is left out of the
// average, as the pane leaves it out; and the newest slot reads the value the pane shows for it.
TEST(Chart2Readout, TheValuesAreThePanes)
{
    {
        Readout t;
        t.press(L, kAlt, Readout::in(24));
        EXPECT_EQ(t.panel(8), field("V25 ", "-999"));
        t.move(L, Readout::in(25));
        EXPECT_EQ(t.panel(8), field("V25 ", "1300"));
    }
    for (int kind : { 40, 50 }) {
        Readout t;
        t.app.view.chart_kind = kind;
        auto& d = t.app.settings.chartdisplay;
        d.rci1_number = 1;
        d.dekidakaidou1_number = 0;
        t.press(M, kAlt, Readout::in(50));
        EXPECT_EQ(t.panel(8), kind == 40 ? field("V0 ", "-999") : field("RCI1 ", "-999")) << kind;
        EXPECT_EQ(t.panel(9), kind == 40 ? field("V75 ", "-999") : field("RCI32 ", "100")) << kind;
    }
    {
        // Bars 42 … 66 without bar 61: the average of the 24 with data, 100 × (42 + … + 66 − 61) / 24.
        Readout t(100, 66, { 61 });
        t.press(L, kAlt, Readout::in(60));
        EXPECT_EQ(t.panel(8), field("V25 ", "5370.833"));
    }
    for (int kind : { 40, 50 }) {
        SCOPED_TRACE(kind);
        Readout t(100, 100, { 90, 97 });
        t.app.view.chart_kind = kind;
        auto& d = t.app.settings.chartdisplay;
        d.rci1_number = 5;
        // Closes that turn, so that the RCI is neither 100 nor −100.
        for (int b = 80; b <= 100; ++b)
            t.bar(b).close = Currency(200 - (b % 4) * 7 + b / 3);
        if (kind == 40)
            chart::drawvolume(t.c(), t.surface, 100, 60);
        else
            chart::drawrci(t.c(), t.surface, 100, 60);
        const Currency one = kind == 40 ? t.app.chart_window.volume_ma1_value : t.app.chart_window.rci1_value;
        const Currency two = kind == 40 ? t.app.chart_window.volume_ma2_value : t.app.chart_window.rci2_value;
        ASSERT_NE(one, store::kNoValueCurrency);
        t.press(L, kAlt, Readout::in(60));
        const std::string prefix = kind == 40 ? "V" : "RCI";
        EXPECT_EQ(t.panel(8), chart::panelvalue(prefix + (kind == 40 ? "25 " : "5 "), one));
        EXPECT_EQ(t.panel(9), chart::panelvalue(prefix + (kind == 40 ? "75 " : "32 "), two));
        EXPECT_EQ(chart::lineatbar(t.app.db, chart::rcisource(t.app.db, 5), 100),
            platform::roundcy(indicators::rcidaily(t.app.db, 5, 0, store::kNoValue), 3));
    }
}

// The plain daily-bar panels: an open of 12.5 after six blanks, an eleven-digit volume whole, the change 0 at bar
// 1 and after a bar without data, −1.5 for 98.5 after 100; with the right button on any kind 40 … 180, whatever its
// lines' switches.
TEST(Chart2Readout, TheRightButtonReadsThePlainBar)
{
    Readout t(100, 60, { 9 });
    t.bar(2).open = Currency::from_double(12.5);
    t.bar(2).volume = Currency::from_units(12345678901LL);
    t.bar(4).close = Currency(100);
    t.bar(5).close = Currency::from_double(98.5);
    struct Case {
        int bar;
        std::string panel4, panel8, panel9;
    };
    const Case cases[] = {
        { 1, field("始値 ", "101"), field("前日比 ", "0"), field("出来高 ", "100") },
        { 2, "始値       12.5", field("前日比 ", "1"), "出来高 12345678901" },
        { 5, field("始値 ", "105"), field("前日比 ", "-1.5"), field("出来高 ", "500") },
        { 10, field("始値 ", "110"), field("前日比 ", "0"), field("出来高 ", "1000") },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bar);
        for (int kind : { 40, 70, 130, 180 }) {
            t.app.view.chart_kind = kind;
            t.app.settings.chartdisplay.rsi1_check = t.app.settings.chartdisplay.rsi2_check = 1;
            t.surface.panels.clear();
            t.surface.panel_visible.clear();
            t.press(R, kAlt, Readout::in(k.bar));
            ASSERT_TRUE(t.ps().readout_mode) << kind;
            EXPECT_TRUE(t.ps().press.bar_readout) << kind;
            EXPECT_EQ(t.panel(4), k.panel4) << kind;
            EXPECT_EQ(t.panel(8), k.panel8) << kind;
            EXPECT_EQ(t.panel(9), k.panel9) << kind;
            EXPECT_TRUE(t.surface.panel_visible.empty()) << kind << ": no panel hidden or shown";
            t.release(R, Readout::in(k.bar));
            EXPECT_FALSE(t.ps().holding());
        }
    }
    EXPECT_TRUE(t.leftasitwas(2));
}

// A bar without data under the pointer changes nothing: at the press no panel, caption, line or flag; during a
// readout the move leaves the panels, the caption and the line where they stood. A position outside the series
// and a pane without width read nothing, and a 59-day stock reads its 59 slots.
TEST(Chart2Readout, WithoutABarNothingChanges)
{
    for (int button : { L, R }) {
        Readout t(100, 60, { 30 });
        t.press(button, kAlt, Readout::in(30));
        EXPECT_FALSE(t.ps().holding()) << button;
        EXPECT_TRUE(t.surface.panels.empty()) << button;
        EXPECT_TRUE(t.surface.labels.empty()) << button;
        EXPECT_TRUE(t.pane(2).calls().empty()) << button;
        EXPECT_EQ(t.pane(2).state().draw_mode, DrawMode::Copy) << button;
        EXPECT_EQ(t.app.db.daily_pos, 60) << button << ": no page either";

        t.press(button, kAlt, Readout::in(31));
        const auto panels = t.surface.panels;
        const auto labels = t.surface.labels;
        t.move(button, Readout::in(30));
        EXPECT_EQ(t.surface.panels, panels) << button;
        EXPECT_EQ(t.surface.labels, labels) << button;
        EXPECT_EQ(t.xorxs(2), std::vector<double> { Readout::mid(31) }) << button;
        EXPECT_EQ(t.ps().cursor_slot, 31) << button;
        t.move(button, Readout::in(32));
        EXPECT_EQ(t.xorxs(2), (std::vector<double> { Readout::mid(31), Readout::mid(32), Readout::mid(31) }));
    }
    {
        // The newest shown bar past the series: its slot reads nothing, the slots of existing bars still do.
        Readout t(100, 110);
        t.press(L, kAlt, 5999);
        EXPECT_FALSE(t.ps().holding());
        EXPECT_TRUE(t.surface.panels.empty());
        t.press(L, kAlt, Readout::in(50));
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(100).date));
    }
    {
        // A pane without width has no slots: the press reads nothing and divides by nothing.
        Readout t;
        t.pane(2).resize(0, 3000);
        t.press(L, kAlt, 0);
        EXPECT_FALSE(t.ps().holding());
        EXPECT_TRUE(t.surface.panels.empty());
        EXPECT_TRUE(t.pane(2).calls().empty());
    }
    {
        // 59 bars with 120 per screen: 59 slots of 6000 / 59 units, the right edge bar 59, the left edge bar 1.
        Readout t(59, 59);
        t.press(L, kAlt, 5999);
        EXPECT_EQ(t.ps().cursor_slot, 59);
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(59).date));
        t.move(L, 0);
        EXPECT_EQ(t.ps().cursor_slot, 1);
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(1).date));
        EXPECT_EQ(t.surface.labels[4], platform::formatdateshort(t.bar(1).date));
    }
}

// After a left press on the RCI pane, a move with the right button alone shows the plain bar and one with the left
// button the RCI values again, the line moving on from where it stood; no move shows or hides a panel, so panel 9
// hidden at the press of a single line stays hidden.
TEST(Chart2Readout, TheRightButtonAloneShowsThePricesDuringAnyReadout)
{
    for (bool single : { false, true }) {
        SCOPED_TRACE(single ? "one line" : "two lines");
        Readout t;
        t.app.view.chart_kind = 50;
        t.app.settings.chartdisplay.rci2_check = single ? 0 : 1;
        t.press(L, kAlt, Readout::in(40));
        EXPECT_EQ(t.panel(8), field("RCI14 ", "100"));
        const auto visibility = t.surface.panel_visible;
        t.move(R, Readout::in(45));
        EXPECT_EQ(t.panel(8), field("前日比 ", "1"));
        EXPECT_EQ(t.panel(9), field("出来高 ", "4500"));
        EXPECT_EQ(t.panel(3), "日付 " + platform::formatdate(t.bar(45).date));
        t.move(L, Readout::in(50));
        EXPECT_EQ(t.panel(8), field("RCI14 ", "100"));
        EXPECT_EQ(t.panel(9), single ? field("出来高 ", "4500") : field("RCI32 ", "100"));
        t.move(L | R, Readout::in(52));
        EXPECT_EQ(t.panel(8), field("RCI14 ", "100")) << "the left and right buttons together: the RCI";
        EXPECT_EQ(t.surface.panel_visible, visibility);
        EXPECT_EQ(t.xorxs(2),
            (std::vector<double> { Readout::mid(40), Readout::mid(45), Readout::mid(40), Readout::mid(50),
                Readout::mid(45), Readout::mid(52), Readout::mid(50) }));
        EXPECT_EQ(t.ps().cursor_slot, 52);
        t.release(L, Readout::in(52));
        EXPECT_TRUE(t.leftasitwas(2));
    }
}

// Press, moves and release, whichever button comes up: the pane's lines all go and its pen comes back, the panels
// show the newest shown bar (or keep the readout's when that bar has no data), Label4 is empty and panel 9 is shown
// again; the release of a pane without a readout of its own leaves the status bar alone.
TEST(Chart2Readout, TheReleasePutsTheNewestBarBack)
{
    struct Case {
        const char* name;
        int kind, press, up;
        bool newest_without_data, single;
    };
    const Case cases[] = {
        { "volume, left up", 40, L, L, false, false },
        { "volume, right up", 40, L, R, false, true },
        { "volume, middle press, left up", 40, M, L, false, true },
        { "RCI, newest bar without data", 50, L, L, true, true },
        { "the plain bar, left up", 40, R, L, false, false },
        { "the plain bar on 160, newest without data", 160, R, R, true, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Readout t(100, 60, k.newest_without_data ? std::vector<int> { 60 } : std::vector<int> {});
        t.app.view.chart_kind = k.kind;
        t.app.settings.chartdisplay.dekidakaidou2_check = k.single ? 0 : 1;
        t.app.settings.chartdisplay.rci2_check = k.single ? 0 : 1;
        t.pane(2).state().draw_mode = DrawMode::Invert;
        t.press(k.press, kAlt, Readout::in(20));
        ASSERT_TRUE(t.ps().readout_mode);
        for (int s : { 21, 21, 35, 1, 59 })
            t.move(k.press, Readout::in(s));
        const auto readout = t.surface.panels;
        t.release(k.up, 99999);
        EXPECT_FALSE(t.ps().holding());
        EXPECT_TRUE(t.leftasitwas(2));
        EXPECT_EQ(t.xorxs(2).back(), Readout::mid(59)) << "erased where it stood";
        EXPECT_EQ(t.pane(2).state().draw_mode, DrawMode::Invert);
        EXPECT_EQ(t.pane(2).state().draw_style, DrawStyle::Solid);
        EXPECT_EQ(t.surface.labels[4], "");
        EXPECT_EQ(t.visible(9), k.single && k.press != R ? std::optional<bool>(true) : std::nullopt)
            << "panel 9 shown again where the press hid it";
        if (k.newest_without_data) {
            EXPECT_EQ(t.surface.panels, readout) << "the readout's panels stay";
        } else {
            std::vector<std::string> panels;
            for (int n = 1; n <= 9; ++n)
                panels.push_back(t.panel(n));
            std::vector<std::string> expected = pricepanels(platform::formatdate(t.bar(60).date), 60);
            expected.push_back(field("前日比 ", "1"));
            expected.push_back(field("出来高 ", "6000"));
            EXPECT_EQ(panels, expected);
        }
    }
}

// The move of the right button alone on the kinds that mark both panes, from the record their presses leave: the
// lower line goes from where the press put it (the middle of a box or a column), the upper line stays, and the
// release takes both away and gives both panes their pens back.
TEST(Chart2Readout, TheRightButtonMovesTheLowerLineFromWhereItStands)
{
    struct Case {
        int kind;
        double upper, lower; // where the press drew each line
    };
    const Case cases[] = {
        { 130, Readout::mid(20), 1937.5 }, // the equivolume box's middle
        { 140, Readout::mid(20), Readout::mid(20) },
        { 170, Readout::mid(20), 177.5 }, // the point-and-figure column's middle
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        Readout t;
        t.app.view.chart_kind = k.kind;
        chart::PointerState& ps = t.ps();
        ps.press.pane = 2;
        chart::movelinestart(ps, t.surface, 1, k.upper, kMove);
        chart::movelinestart(ps, t.surface, 2, k.lower, kMove);
        ps.readout_mode = true;
        t.move(R, Readout::in(30));
        t.move(R, Readout::in(31));
        EXPECT_EQ(t.xorxs(2),
            (std::vector<double> { k.lower, Readout::mid(30), k.lower, Readout::mid(31), Readout::mid(30) }));
        EXPECT_EQ(t.xorxs(1), std::vector<double> { k.upper }) << "the upper line stays";
        EXPECT_EQ(t.panel(8), field("前日比 ", "1"));
        t.release(L, Readout::in(31));
        for (int n : { 1, 2 }) {
            EXPECT_TRUE(t.leftasitwas(n)) << n;
            EXPECT_EQ(t.pane(n).state().draw_mode, DrawMode::Copy) << n;
        }
        EXPECT_FALSE(ps.holding());
    }
}

} // namespace chart2_readouts_test
