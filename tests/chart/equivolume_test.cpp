// The equivolume chart on the recording canvas: its layout, the boxes, month dividers and captions on screen, the
// bar under the pointer read back from the stored layout, the printed twin on a printer's page, and the windows
// that must end as empty or partial frames (nothing traded, no data, short series, positions outside it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/chart2_print.h"
#include "chart/kinds.h"
#include "chart/kinds/equivolume.h"
#include "chart/pointer/bar_readout.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "platform/date.h"
#include "store/usdate.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/recording_canvas.h"

namespace equivolume_test {

namespace {

using chart::EquivolumeLayout;
using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;
using Op = DrawCall::Op;

using testing_support::cy;
constexpr int kNoBox = store::kNoValue;
constexpr Color kUp = 0x000006, kDown = 0x000007, kGrid = 0x000008, kText = 0x000009;
constexpr Color kBlack = 0;
constexpr Color kWhite = platform::rgb(255, 255, 255);

// One daily bar; a volume of −1 makes a day without data, whose prices are 0. A date of 0 puts the bar a
// calendar day after the one before, from 2024/01/01 on.
struct Row {
    double volume = 100;
    double low = 10, high = 20, open = 12, close = 18;
    double date = 0;
};

std::vector<store::Bar> bars(const std::vector<Row>& rows)
{
    std::vector<store::Bar> out(1);
    double date = platform::makedate(2024, 1, 1);
    for (const Row& r : rows) {
        store::Bar b;
        b.date = r.date != 0 ? r.date : date;
        date = b.date + 1;
        if (r.volume == -1) {
            b.volume = Currency(-1);
        } else {
            b.open = cy(r.open);
            b.high = cy(r.high);
            b.low = cy(r.low);
            b.close = cy(r.close);
            b.volume = cy(r.volume);
        }
        out.push_back(b);
    }
    return out;
}

// `count` bars of varied volume and range, rising and falling in turn; the `empty` oldest ones without data.
std::vector<Row> varied(int count, int empty = 0)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        const double low = 10 + i % 5;
        const bool rising = i % 2 == 0;
        rows.push_back(i < empty
                ? Row { -1 }
                : Row { 100.0 + (i % 7) * 40, low, low + 3, rising ? low + 1 : low + 2, rising ? low + 2 : low + 1 });
    }
    return rows;
}

std::vector<Row> same(int count, Row row) { return std::vector<Row>(static_cast<std::size_t>(count), row); }

std::vector<DrawCall> boxes(const RecordingCanvas& canvas)
{
    std::vector<DrawCall> out;
    for (const DrawCall& c : canvas.calls())
        if (c.op == Op::Box || c.op == Op::FilledBox)
            out.push_back(c);
    return out;
}

// The dotted vertical lines: the month dividers.
std::vector<double> dividers(const RecordingCanvas& canvas)
{
    std::vector<double> out;
    for (const DrawCall& c : canvas.calls_of(Op::Line))
        if (c.style == DrawStyle::Dot && c.x1 == c.x2)
            out.push_back(c.x1);
    return out;
}

std::string textat(const RecordingCanvas& canvas, double x, double y)
{
    for (const DrawCall& c : canvas.calls())
        if (c.op == Op::Text && c.x1 == x && c.y1 == y)
            return c.text;
    return "(none)";
}

// A chart test App with the settings file's defaults and distinct colours, the chart stock IBM, and a chart 2 of
// 720 × 240 twips with a pane unit of 8 and 60 bars a screen: a pitch of 12, the scale (−32, 240)–(728, −8).
struct Pane {
    testing_support::TestApp t;
    testing_support::FakeSurface surface;

    explicit Pane(const std::vector<Row>& rows, double width = 720)
        : surface(width, 240)
    {
        t.app.folders.Vemoinidir = config::asfolder(t.dir.path());
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.prompter.clear();
        t.master({ { "IBM", "IBM CORP" } });
        store::Database& db = t.app.db;
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, bars(rows));
        db.daily_pos = db.chart.daily_count;
        db.cur_slot.index = 1;
        db.cur_slot.code = "IBM ";
        db.cur_slot.name = "IBM CORP";
        t.app.view.pane_unit = 8;
        action().veawday = 60;
        action().current_check = 1;
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartup_color = kUp;
        colors.chartdown_color = kDown;
        colors.chartline_color = kGrid;
    }
    store::Database& db() { return t.app.db; }
    config::Settings::ChartAction& action() { return t.app.settings.chartaction; }
    chart::WindowState& window() { return t.app.chart_window; }
    const EquivolumeLayout& layout() { return window().equivolume_layout; }
    RecordingCanvas& canvas() { return surface.recorded(2); }

    void draw(int position = 0)
    {
        chart::drawchart2(
            t.app.chartcontext(), surface, chart::Chart2::drawequivolume, position ? position : db().chart.daily_count);
    }
    std::optional<int> lookup(double x) { return chart::xtoequivolumebar(layout(), x, window().pointer); }
};

} // namespace

// The layout from the shown bars: the gap that the slots without a box leave at the left, whole widths in
// proportion to the volume (halves to even), computed from the pane width rather than the rounded pitch.
TEST(EquivolumeLayout, WidthsAndGapAsATable)
{
    struct Case {
        std::string name;
        double width;
        std::vector<double> volumes; // −1: no data
        int with_data;
        double gap;
        std::vector<int> widths;
        std::vector<double> lefts;
    };
    const std::vector<Case> cases {
        { "a bar of twice the average volume gets twice the pitch", 300, { 1, 2, 1 }, 3, 0, { 75, 150, 75 },
            { 0, 75, 225 } },
        { "bars without data take the gap at the left, wherever they stand", 400, { 100, -1, 100, -1 }, 2, 200,
            { 100, kNoBox, 100, kNoBox }, { 0, 100, 100, 200 } },
        { "a volume of 0 counts and gets no width", 300, { 0, 100, 200 }, 3, 0, { 0, 100, 200 }, { 0, 0, 100 } },
        { "halves down to the even width", 10, { 1, 1, 1, 1 }, 4, 0, { 2, 2, 2, 2 }, { 0, 2, 4, 6 } },
        { "halves up to the even width", 14, { 1, 1, 1, 1 }, 4, 0, { 4, 4, 4, 4 }, { 0, 4, 8, 12 } },
        { "the pitch keeps four decimals in the gap", 100, { -1, 1, 1 }, 2, 33.3333, { kNoBox, 33, 33 }, { 0, 0, 33 } },
        { "a window that traded nothing has no box", 300, { 0, 0, 0 }, 3, 0, { kNoBox, kNoBox, kNoBox }, { 0, 0, 0 } },
        { "a window without data is all gap", 300, { -1, -1 }, 0, 300, { kNoBox, kNoBox }, { 0, 0 } },
        { "a negative volume of a damaged file takes no room", 300, { -5, 100, 100 }, 3, 0, { 0, 154, 154 },
            { 0, 0, 154 } },
    };
    for (const Case& k : cases) {
        std::vector<Row> rows;
        for (double v : k.volumes)
            rows.push_back(Row { v });
        const std::vector<store::Bar> b = bars(rows);
        const EquivolumeLayout l = chart::equivolumelayout(std::span(b).subspan(1), k.width);
        const int n = static_cast<int>(k.volumes.size());
        EXPECT_EQ(l.shown, n) << k.name;
        EXPECT_EQ(l.with_data, k.with_data) << k.name;
        EXPECT_EQ(l.pitch, cy(k.width / n)) << k.name;
        EXPECT_EQ(l.gap, cy(k.gap)) << k.name;
        EXPECT_EQ(std::vector<int>(l.widths.begin() + 1, l.widths.end()), k.widths) << k.name;
        std::vector<Currency> lefts;
        for (double v : k.lefts)
            lefts.push_back(cy(v));
        EXPECT_EQ(std::vector<Currency>(l.lefts.begin() + 1, l.lefts.end()), lefts) << k.name;
        EXPECT_EQ(l.width(0), kNoBox) << k.name;
        EXPECT_EQ(l.width(n + 1), kNoBox) << k.name;
    }
    const EquivolumeLayout none = chart::equivolumelayout({}, 720);
    EXPECT_EQ(none.shown, 0);
    EXPECT_FALSE(none.hasbox(1));
}

// Sixty bars with the ten oldest without data: the first box stands at 10 × P, the boxes follow without gaps to
// about the right edge, and the pointer finds the box drawn under it, on its left edge too, with the gap and
// the left end that place a cursor line in its middle.
TEST(Equivolume, EachPointerFindsTheBoxDrawnUnderIt)
{
    Pane p(varied(60, 10));
    p.draw();
    const EquivolumeLayout& l = p.layout();
    ASSERT_EQ(l.shown, 60);
    EXPECT_EQ(l.with_data, 50);
    EXPECT_EQ(l.gap, cy(120));
    const std::vector<DrawCall> drawn = boxes(p.canvas());
    ASSERT_EQ(drawn.size(), 50u);
    EXPECT_EQ(drawn.front().x1, 120);
    EXPECT_NEAR(drawn.back().x2, 720, 25) << "fifty widths, each within half a unit";
    for (std::size_t n = 1; n < drawn.size(); ++n)
        EXPECT_EQ(drawn[n].x1, drawn[n - 1].x2) << "box " << n;

    for (std::size_t n = 0; n < drawn.size(); ++n) {
        const int slot = static_cast<int>(n) + 11;
        for (double x : { drawn[n].x1, (drawn[n].x1 + drawn[n].x2) / 2 }) {
            EXPECT_EQ(p.lookup(x), slot) << "x " << x;
            const auto& pointer = p.window().pointer;
            EXPECT_EQ((pointer.equivolume_gap_width + pointer.equivolume_bar_left).to_double(), drawn[n].x1)
                << "x " << x;
        }
    }

    struct Case {
        std::string name;
        double x;
        std::optional<int> slot;
        double bar_left;
    };
    const double end = drawn.back().x2;
    const std::vector<Case> cases {
        { "left edge of the pane, where slot 1 holds no box", 0, std::nullopt, 0 },
        { "just left of the first box", 119.99, std::nullopt, 0 },
        { "left of the pane", -30, std::nullopt, 0 },
        { "at the right end of the last box", end, 61, drawn.back().x1 - 120 },
        { "far beyond the pane", 1e30, 61, drawn.back().x1 - 120 },
    };
    for (const Case& k : cases) {
        EXPECT_EQ(p.lookup(k.x), k.slot) << k.name;
        EXPECT_EQ(p.window().pointer.equivolume_gap_width, cy(120)) << k.name;
        EXPECT_EQ(p.window().pointer.equivolume_bar_left, cy(k.bar_left)) << k.name;
    }
    EXPECT_EQ(p.lookup(std::nan("")), std::nullopt);
}

// 120 bars on a pane 900 wide, slots 1 to 10 without data: the boxes start at 10 × 7.5 = 75, and the lookup takes
// its gap from the layout, so a pointer at 75 is on the first box and one at 74 on none; summing 7.5 slot by slot
// with rounding would have put the gap at 80.
TEST(Equivolume, GapIsWhereTheBoxesStart)
{
    std::vector<Row> rows = same(120, Row { 100 });
    std::fill(rows.begin(), rows.begin() + 10, Row { -1 });
    Pane p(rows, 900);
    p.action().veawday = 120;
    p.draw();
    ASSERT_FALSE(boxes(p.canvas()).empty());
    EXPECT_EQ(boxes(p.canvas()).front().x1, 75);
    EXPECT_EQ(p.layout().gap, cy(75));
    EXPECT_EQ(p.lookup(75), 11);
    EXPECT_EQ(p.window().pointer.equivolume_bar_left, cy(0));
    EXPECT_EQ(p.lookup(74), std::nullopt);
    EXPECT_EQ(p.lookup(80), 11) << "the first box is 8 wide (7.5 to the even width)";
    EXPECT_EQ(p.lookup(83), 12);
}

// Three bars filling the pane in proportion 1 : 2 : 1 between 10 and 20: each box spans its low to its high, an
// outline in the rising colour, a filled box in the falling one; the one grid line at 15 with its label, the
// range labels, the axes and the captions.
TEST(Equivolume, BoxesGridAndCaptions)
{
    Pane p({ Row { 100, 10, 20, 12, 18 }, Row { 200, 11, 19, 18, 12 }, Row { 100, 14, 16, 15, 15 } });
    p.surface.setlabel(6, "x");
    p.surface.setlabel(11, "x");
    p.surface.setlabel(12, "x");
    p.draw();
    struct Box {
        Op op;
        double x1, y1, x2, y2;
        Color color;
    };
    const std::vector<Box> expected { { Op::Box, 0, 0, 180, 240, kUp }, { Op::FilledBox, 180, 24, 540, 216, kDown },
        { Op::Box, 540, 96, 720, 144, kUp } };
    const std::vector<DrawCall> drawn = boxes(p.canvas());
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t n = 0; n < drawn.size(); ++n) {
        EXPECT_EQ(drawn[n].op, expected[n].op) << n;
        EXPECT_EQ(drawn[n].x1, expected[n].x1) << n;
        EXPECT_EQ(drawn[n].y1, expected[n].y1) << n;
        EXPECT_EQ(drawn[n].x2, expected[n].x2) << n;
        EXPECT_EQ(drawn[n].y2, expected[n].y2) << n;
        EXPECT_EQ(drawn[n].color, expected[n].color) << n;
    }
    std::vector<std::vector<double>> grid;
    std::vector<std::vector<double>> axes;
    for (const DrawCall& c : p.canvas().calls_of(Op::Line))
        (c.style == DrawStyle::Dot ? grid : axes).push_back({ c.x1, c.y1, c.x2, c.y2 });
    EXPECT_EQ(grid, (std::vector<std::vector<double>> { { 0, 120, 720, 120 } }));
    EXPECT_EQ(axes, (std::vector<std::vector<double>> { { 0, 0, 720, 0 }, { 0, 240, 0, 0 } }));
    EXPECT_EQ(textat(p.canvas(), -32, 124), "      15");
    EXPECT_EQ(textat(p.canvas(), -32, 240), "      20");
    EXPECT_EQ(textat(p.canvas(), -32, 4), "      10");
    const auto& s = p.canvas().state();
    EXPECT_EQ(s.scale_left, -32);
    EXPECT_EQ(s.scale_top, 240);
    EXPECT_EQ(s.scale_width, 760);
    EXPECT_EQ(s.scale_height, -248);

    EXPECT_EQ(p.surface.caption, "チャート銘柄：IBM CORP(IBM)");
    EXPECT_EQ(p.surface.labels[7], "【出来高対応チャート】");
    EXPECT_EQ(p.surface.labels[10], "24/01/01-24/01/03");
    for (int label : { 6, 11, 12 })
        EXPECT_EQ(p.surface.labels[label], "") << label;
    EXPECT_FALSE(p.surface.grid_visible);
    EXPECT_TRUE(p.surface.picture_visible[2]);
    EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_equivolume);
}

// The month dividers stand at the right end of a box where the next bar starts a month, also when that bar has no
// data (labelled with its month); none follows a slot without a box. A label stands only more than 3u right of
// the last one printed and short of W − 3u. Six bars: pitch 120, gap 120, widths 198, 2, 198, −, 198, 4.
TEST(Equivolume, MonthDividersAndTheirLabels)
{
    auto day = [](int m, int d) { return platform::makedate(2024, m, d); };
    Pane p({ Row { 100, 10, 20, 12, 18, day(1, 31) }, Row { 1, 10, 20, 12, 18, day(2, 1) },
        Row { 100, 10, 20, 12, 18, day(3, 1) }, Row { -1, 0, 0, 0, 0, day(4, 1) },
        Row { 100, 10, 20, 12, 18, day(5, 1) }, Row { 2, 10, 20, 12, 18, day(6, 1) } });
    p.draw();
    ASSERT_EQ(p.layout().shown, 6);
    EXPECT_EQ(std::vector<int>(p.layout().widths.begin() + 1, p.layout().widths.end()),
        (std::vector<int> { 198, 2, 198, kNoBox, 198, 4 }));
    struct Divider {
        double x;
        std::string label;
    };
    const std::vector<Divider> expected {
        { 318, "2402" }, // the first label
        { 320, "(none)" }, // within 3u of the one before
        { 518, "2404" }, // the next bar has no data
        { 716, "(none)" }, // within 3u of the right edge
    };
    std::vector<double> xs;
    for (const Divider& d : expected) {
        xs.push_back(d.x);
        EXPECT_EQ(textat(p.canvas(), d.x, 0), d.label) << d.x;
    }
    EXPECT_EQ(dividers(p.canvas()), xs);
    for (const DrawCall& c : p.canvas().calls_of(Op::Line))
        if (c.x1 == c.x2 && c.style == DrawStyle::Dot) {
            EXPECT_EQ(c.y1, 240);
            EXPECT_EQ(c.y2, 0);
            EXPECT_EQ(c.color, kGrid);
        }
    EXPECT_EQ(p.surface.labels[10], "24/01/31-24/06/01");
}

// The newest bar's volume ratio over the bars shown: in Label8 (rising colour, centred) only with current_check 1,
// and in the legend value either way; −999 when the window traded nothing.
TEST(Equivolume, VolumeRatioCaptionAndLegendValue)
{
    struct Case {
        std::string name;
        int current_check;
        double volume; // of every bar but the newest
        double newest;
        std::string label8;
        Currency legend;
    };
    const std::vector<Case> cases {
        { "shown", 1, 100, 250, "出来高比率：4.1", cy(4.1) }, // 250 / 6150 = 4.07 %
        { "not shown", 0, 100, 250, "", cy(4.1) },
        { "nothing traded", 1, 0, 0, "出来高比率：-999", store::kNoValueCurrency },
    };
    for (const Case& k : cases) {
        std::vector<Row> rows = same(60, Row { k.volume });
        rows.back().volume = k.newest;
        Pane p(rows);
        p.action().current_check = k.current_check;
        p.surface.setlabel(8, "before");
        p.draw();
        EXPECT_EQ(p.surface.labels[8], k.label8) << k.name;
        EXPECT_EQ(p.surface.label_colors[8], kUp) << k.name;
        EXPECT_EQ(p.surface.label_alignments[8], 2) << k.name;
        EXPECT_EQ(p.window().volume_price_value, k.legend) << k.name;
    }
}

// Windows that end as empty or partial frames. Nothing traded: the widths stay −999, no box or divider is drawn
// and no pointer finds a bar. No data: no box and no 99999999 label, the date range kept. A short series or a
// position outside it: the bars that exist, packed against the right edge. veawday never changes.
TEST(Equivolume, EmptyAndPartialWindowsAsATable)
{
    struct Case {
        std::string name;
        std::vector<Row> rows;
        int position; // 0: the newest bar
        int shown;
        std::size_t boxes;
        double first_box; // the left end of the first box, when there is one
        std::string top, bottom; // the range labels
        std::string label10;
    };
    const std::vector<Case> cases {
        { "nothing traded", same(60, Row { 0 }), 0, 60, 0, 0, "      20", "      10", "24/01/01-24/02/29" },
        { "no bar with data", same(60, Row { -1 }), 0, 60, 0, 0, "     100", "       0", "before" },
        { "fewer than 60 days", same(25, Row { 100 }), 0, 25, 25, 0, "      20", "      10", "24/01/01-24/01/25" },
        { "a position before the window fills", same(60, Row { 100 }), 10, 60, 10, 600, "      20", "      10",
            "24/01/01-24/01/10" },
        { "a position beyond the series", same(60, Row { 100 }), 70, 60, 50, 120, "      20", "      10",
            "24/01/11-24/02/29" },
        { "a flat range is widened by a tenth", same(60, Row { 100, 50, 50, 50, 50 }), 0, 60, 60, 0, "      55",
            "      45", "24/01/01-24/02/29" },
    };
    for (const Case& k : cases) {
        Pane p(k.rows);
        p.surface.setlabel(10, "before");
        p.draw(k.position);
        EXPECT_EQ(p.action().veawday, 60) << k.name;
        EXPECT_EQ(p.layout().shown, k.shown) << k.name;
        const std::vector<DrawCall> drawn = boxes(p.canvas());
        ASSERT_EQ(drawn.size(), k.boxes) << k.name;
        if (!drawn.empty()) {
            EXPECT_EQ(drawn.front().x1, k.first_box) << k.name;
            EXPECT_NEAR(drawn.back().x2, 720, 0.5 * static_cast<double>(k.boxes)) << k.name;
        } else {
            EXPECT_TRUE(dividers(p.canvas()).empty()) << k.name;
            for (double x : { -10.0, 0.0, 360.0, 719.0, 2000.0 })
                EXPECT_EQ(p.lookup(x), std::nullopt) << k.name << " x " << x;
        }
        EXPECT_EQ(textat(p.canvas(), -32, 240), k.top) << k.name;
        EXPECT_EQ(textat(p.canvas(), -32, 4), k.bottom) << k.name;
        for (const std::string& text : p.canvas().texts())
            EXPECT_EQ(text.find("99999999"), std::string::npos) << k.name;
        EXPECT_EQ(p.surface.labels[10], k.label10) << k.name;
        for (const DrawCall& c : p.canvas().calls())
            EXPECT_TRUE(std::isfinite(c.x1) && std::isfinite(c.y1) && c.x1 >= -32 && c.x2 <= 728 && c.y1 >= -8
                && c.y1 <= 240 && c.y2 >= -8 && c.y2 <= 240)
                << k.name;
    }
}

// Prices of 0.0004 flat: a tenth rounds to nothing, so the kit's flat-range rule gives the scale, and the boxes
// still stand inside the pane.
TEST(Equivolume, TinyFlatRangeTakesTheFlatRangeRule)
{
    Pane p(same(60, Row { 100, 0.0004, 0.0004, 0.0004, 0.0004 }));
    p.draw();
    const std::vector<DrawCall> drawn = boxes(p.canvas());
    ASSERT_EQ(drawn.size(), 60u);
    EXPECT_EQ(textat(p.canvas(), -32, 4), "  0.0004");
    EXPECT_NE(textat(p.canvas(), -32, 240), "  0.0004");
    for (const DrawCall& c : drawn) {
        EXPECT_TRUE(std::isfinite(c.y1) && c.y1 >= 0 && c.y1 <= 240) << c.y1;
        EXPECT_EQ(c.y1, c.y2);
    }
}

namespace {

// A letter sheet on its side (15840 × 12240 twips) with the printer font at 10 points, so u = 210; Chart1Hiritu
// 0.5 and chart_gap_ratio 0.05 give a gap of 612 and a pane 5508 high. 60 bars a page put the pitch at 264.
constexpr double kW = 15840, kH = 12240, kL = 210, kGap = 612, kPaneHeight = 5508, kPitch = 264;

struct Page {
    Pane screen;
    RecordingCanvas printer;
    chart::PrintJob job;

    explicit Page(const std::vector<Row>& rows, double width = kW)
        : screen(rows)
        , printer(width, kH)
        , job { printer, chart::PrintPage {}, true }
    {
        screen.t.app.settings.chartcommoncolor.chartchar_color = kText;
        printer.state().font_size = 10;
        job.page = chart::printpage(printer, cy(0.5), cy(0.05));
    }
    bool print()
    {
        screen.t.app.view.chart_kind = chart::kind_equivolume;
        return chart::printchart2(screen.t.app.chartcontext(), job, chart::chart2printers());
    }
    const DrawCall* textat(double x, double y) const { return printer.textat(x, y); }
};

} // namespace

// On paper: the title, the volume ratio and the date range on the title's line, the boxes from 10 × P to about the
// page's right edge, the range labels and the axes; the screen's stored layout and legend value stay as the
// screen left them, and so does veawday.
TEST(PrintedEquivolume, PageWithTitleRatioBoxesAndLabels)
{
    std::vector<Row> rows = varied(60, 10);
    rows.back().volume = 250;
    Page p(rows);
    p.screen.draw(30); // what the screen drew last, at another position
    const EquivolumeLayout before = p.screen.layout();
    const Currency legend = p.screen.window().volume_price_value;

    ASSERT_TRUE(p.print());
    const DrawCall* title = p.textat(kL, kPaneHeight + kGap);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "【出来高対応チャート】");
    EXPECT_EQ(title->font_size, 14);
    EXPECT_EQ(title->color, kText);
    const DrawCall* ratio = p.textat(kW / 2 - 10 * kL, kPaneHeight + kGap);
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->text.rfind("出来高比率：", 0), 0u) << ratio->text;
    EXPECT_EQ(ratio->color, kUp);
    EXPECT_EQ(ratio->font_size, 14);
    const DrawCall* range = p.textat(kW - 13 * kL, kPaneHeight + kGap);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->text, "24/01/11-24/02/29");
    EXPECT_EQ(p.printer.state().font_size, 10);

    const std::vector<DrawCall> drawn = boxes(p.printer);
    ASSERT_EQ(drawn.size(), 50u);
    EXPECT_EQ(drawn.front().x1, 10 * kPitch);
    EXPECT_NEAR(drawn.back().x2, kW, 25);
    for (const DrawCall& c : drawn)
        EXPECT_TRUE(c.y1 >= 0 && c.y2 <= kPaneHeight && c.color == (c.op == Op::Box ? kUp : kDown));
    ASSERT_NE(p.textat(-4 * kL, kPaneHeight), nullptr);
    ASSERT_NE(p.textat(-4 * kL, kL / 2), nullptr);
    EXPECT_EQ(p.textat(-4 * kL, kPaneHeight)->text, "      17");
    EXPECT_EQ(p.textat(-4 * kL, kL / 2)->text, "      10");

    const EquivolumeLayout& after = p.screen.layout();
    EXPECT_EQ(after.widths, before.widths);
    EXPECT_EQ(after.gap, before.gap);
    EXPECT_EQ(after.shown, before.shown);
    EXPECT_EQ(p.screen.window().volume_price_value, legend);
    EXPECT_EQ(p.screen.action().veawday, 60);
}

// The colour rule on paper and the ratio's switch: black for everything without print_color, black for a colour
// set to white, the configured colours otherwise; no ratio text with current_check 0. A window that traded
// nothing prints no box; a series shorter than a page prints the bars it has.
TEST(PrintedEquivolume, ColoursRatioSwitchAndEmptyWindowsAsATable)
{
    struct Case {
        std::string name;
        bool print_color;
        Color up;
        int current_check;
        double volume;
        int count; // bars in the series
        std::size_t boxes;
        Color box, text;
        bool ratio;
    };
    const std::vector<Case> cases {
        { "colours", true, kUp, 1, 100, 60, 60, kUp, kText, true },
        { "black and white", false, kUp, 1, 100, 60, 60, kBlack, kBlack, true },
        { "white prints black", true, kWhite, 1, 100, 60, 60, kBlack, kText, true },
        { "no ratio text", true, kUp, 0, 100, 60, 60, kUp, kText, false },
        { "nothing traded", true, kUp, 1, 0, 60, 0, kUp, kText, true },
        { "fewer than 60 days", true, kUp, 1, 100, 25, 25, kUp, kText, true },
    };
    for (const Case& k : cases) {
        Page p(same(k.count, Row { k.volume }));
        p.job.print_color = k.print_color;
        p.screen.t.app.settings.chartcommoncolor.chartup_color = k.up;
        p.screen.action().current_check = k.current_check;
        ASSERT_TRUE(p.print()) << k.name;
        const std::vector<DrawCall> drawn = boxes(p.printer);
        ASSERT_EQ(drawn.size(), k.boxes) << k.name;
        for (const DrawCall& c : drawn)
            EXPECT_EQ(c.color, k.box) << k.name;
        if (!drawn.empty()) {
            EXPECT_EQ(drawn.front().x1, 0) << k.name;
            EXPECT_NEAR(drawn.back().x2, kW, 0.5 * static_cast<double>(k.boxes)) << k.name;
        }
        EXPECT_EQ(p.screen.action().veawday, 60) << k.name;
        for (const DrawCall& c : p.printer.calls_of(Op::Line))
            EXPECT_EQ(c.color, k.print_color ? kGrid : kBlack) << k.name;
        const DrawCall* title = p.textat(kL, kPaneHeight + kGap);
        ASSERT_NE(title, nullptr) << k.name;
        EXPECT_EQ(title->color, k.text) << k.name;
        const DrawCall* ratio = p.textat(kW / 2 - 10 * kL, kPaneHeight + kGap);
        EXPECT_EQ(ratio != nullptr, k.ratio) << k.name;
        if (ratio && k.volume == 0) {
            EXPECT_EQ(ratio->text, "出来高比率：-999") << k.name;
        }
    }
}

// A page wider than 32,767 twips: the widths, box ends and month-label positions do not wrap, so the boxes reach
// the right edge and the month label after January stands at its box's end.
TEST(PrintedEquivolume, PageWiderThanSixteenBitsReachesTheRightEdge)
{
    constexpr double kWide = 60000;
    Page p(same(60, Row { 100 }), kWide);
    ASSERT_TRUE(p.print());
    const std::vector<DrawCall> drawn = boxes(p.printer);
    ASSERT_EQ(drawn.size(), 60u);
    EXPECT_EQ(drawn.front().x1, 0);
    EXPECT_EQ(drawn.back().x2, kWide);
    for (std::size_t n = 1; n < drawn.size(); ++n)
        EXPECT_GT(drawn[n].x2, drawn[n - 1].x2) << n;
    // Bars from 2024/01/01: February starts after slot 31, at 31 × 1000.
    EXPECT_EQ(dividers(p.printer), std::vector<double> { 31000 });
    ASSERT_NE(p.textat(31000, 0), nullptr);
    EXPECT_EQ(p.textat(31000, 0)->text, "2402");
}

} // namespace equivolume_test
