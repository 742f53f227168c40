// Chart 2's indicator panes on the recording canvas: the pane frame's geometry, the guide steps, the legend
// captions and values, the volume pane beside days without data, the Dow-deviation pane, and the draws that must
// end in an empty or partial frame without failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/chart2_legend.h"
#include "chart/daily_chart.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/pane_steps.h"
#include "chart/label_boxes.h"
#include "chart/reference.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/index_codes.h"
#include "config/settings.h"
#include "indicators/oscillators.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace indicator_panes_test {

namespace {

using chart::Chart2;
using platform::Currency;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;

using testing_support::cy;
using testing_support::kNone;

// One bar a day from 2024/01/01 on, or one a month from `monthly` on.
struct Row {
    double close;
    double volume = 1000;
};

std::vector<store::Bar> bars(const std::vector<Row>& rows, bool monthly = false)
{
    std::vector<store::Bar> out(1);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        store::Bar b;
        const int i = static_cast<int>(n);
        b.date = monthly ? platform::makedate(2000, 1 + i, 3) : platform::makedate(2024, 1, 1) + i;
        b.open = b.high = b.low = b.close = cy(rows[n].close);
        b.volume = cy(rows[n].volume);
        if (rows[n].volume < 0) {
            b = store::Bar {};
            b.date = monthly ? platform::makedate(2000, 1 + i, 3) : platform::makedate(2024, 1, 1) + i;
            b.volume = Currency(-1);
        }
        out.push_back(b);
    }
    return out;
}

std::vector<Row> flat(int count, double close = 100, double volume = 1000)
{
    return std::vector<Row>(static_cast<std::size_t>(count), Row { close, volume });
}

// A chart test App with the settings file's defaults, the chart stock IBM at index 2 of the master, and a
// chart 2 of W × H twips.
struct Pane {
    testing_support::TestApp t;
    testing_support::FakeSurface surface;

    explicit Pane(const std::vector<store::Bar>& daily, double width = 6000, double height = 3000, int unit = 100)
        : surface(width, height)
    {
        t.app.folders.Vemoinidir = config::asfolder(t.dir.path());
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.prompter.clear();
        t.master({ { "IBM", "IBM CORP" }, { "^DJI", "DOW" } });
        store::Database& db = t.app.db;
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, daily);
        db.daily_pos = db.chart.daily_count;
        db.cur_slot.index = 2;
        db.cur_slot.code = "IBM";
        db.cur_slot.name = "IBM CORP";
        t.app.view.pane_unit = unit;
    }
    chart::Context context() { return t.app.chartcontext(); }
    void draw(Chart2 view) { draw(view, t.app.db.daily_pos); }
    void draw(Chart2 view, int position) { chart::drawchart2(context(), surface, view, position); }
    RecordingCanvas& canvas() { return surface.recorded(2); }
    chart::WindowState& window() { return t.app.chart_window; }
    auto& display() { return t.app.settings.chartdisplay; }
    auto& action() { return t.app.settings.chartaction; }
    // The Dow index's bars, as the reference series of the chart stock now loaded.
    void dow(const std::vector<store::Bar>& daily)
    {
        chart::ReferenceSeries& r = t.app.chart_window.references[std::string(config::kDowCode)];
        r.found = true;
        r.daily_bars = daily;
    }

    std::vector<DrawCall> lines(platform::DrawStyle style) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : surface.pictures[1].calls_of(DrawCall::Op::Line))
            if (c.style == style)
                out.push_back(c);
        return out;
    }
    // Dotted horizontal lines across the plot area: the guides, by their height.
    std::vector<double> guideys() const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(platform::DrawStyle::Dot))
            if (c.y1 == c.y2)
                out.push_back(c.y1);
        return out;
    }
    // Dotted vertical lines: the month boundaries, by their x.
    std::vector<double> monthxs() const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(platform::DrawStyle::Dot))
            if (c.x1 == c.x2)
                out.push_back(c.x1);
        return out;
    }
    // Solid lines in a colour: a value line's segments.
    std::vector<DrawCall> segments(platform::Color color) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : lines(platform::DrawStyle::Solid))
            if (c.color == color)
                out.push_back(c);
        return out;
    }
    std::vector<DrawCall> texts() const { return surface.pictures[1].calls_of(DrawCall::Op::Text); }
    // The text printed at (x, y), or "(none)".
    std::string textat(double x, double y) const
    {
        for (const DrawCall& c : surface.pictures[1].calls())
            if (c.op == DrawCall::Op::Text && c.x1 == x && c.y1 == y)
                return c.text;
        return "(none)";
    }
};

const std::vector<Chart2> kPanes { Chart2::drawvolume, Chart2::drawrci, Chart2::drawkairi, Chart2::drawrsi,
    Chart2::drawstochastics, Chart2::drawvr, Chart2::drawdowkairi };

} // namespace

// W 720, H 240, u 8 and 60 bars, one a month: the oscillator pane's scale, slots, guides and their labels, and the
// month labels that stop 3u before the right end.
TEST(IndicatorPaneFrame, GeometryOfAnOscillatorPaneAsItsWorkedExample)
{
    std::vector<Row> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({ 100.0 + (i * 7 % 11), 1000 });
    Pane p(bars(rows, true), 720, 240, 8);
    p.action().veawday = 60;
    // A font of 0.2 points keeps a month label (8.4 units and a blank of 2.1) clear of the next one 12 units on.
    p.canvas().state().font_size = 0.2;
    p.draw(Chart2::drawrsi);

    const platform::CanvasState& s = p.canvas().state();
    EXPECT_EQ(s.scale_left, -32);
    EXPECT_EQ(s.scale_top, 244);
    EXPECT_EQ(s.scale_left + s.scale_width, 728);
    EXPECT_EQ(s.scale_top + s.scale_height, -8);
    EXPECT_EQ(p.surface.labels[7], "【ＲＳＩチャート】");
    EXPECT_EQ(p.surface.caption, "チャート銘柄：IBM CORP(IBM)");
    EXPECT_EQ(p.surface.labels[10], "00/01/03-04/12/03");
    EXPECT_EQ(p.t.app.view.chart_kind, 70);

    EXPECT_EQ(p.guideys(), (std::vector<double> { 60, 120, 180, 240 }));
    EXPECT_EQ(p.textat(-32, 124), "     50");
    EXPECT_EQ(p.textat(-32, 64), "     25");
    EXPECT_EQ(p.textat(-32, 184), "     75");
    EXPECT_EQ(p.textat(-32, 244), "    100") << "the range label only: the guide at 100 has none";
    const std::vector<DrawCall> texts = p.texts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const DrawCall& c) { return c.text == "    100"; }), 1);
    EXPECT_EQ(p.textat(-32, 4), "      0");

    std::vector<double> months = p.monthxs();
    ASSERT_EQ(months.size(), 59u);
    for (int j = 1; j <= 59; ++j) {
        EXPECT_EQ(months[static_cast<std::size_t>(j - 1)], 12 * j);
        EXPECT_EQ(p.textat(12 * j, 0) != "(none)", j <= 57) << "month label after bar " << j;
    }
    EXPECT_EQ(p.textat(12, 0), "0002");

    // Segments join slot centres 12 apart, from 6 on, and never reach the last slot's right.
    std::vector<DrawCall> rsi = p.segments(p.display().rsi1_color);
    ASSERT_FALSE(rsi.empty());
    for (const DrawCall& c : rsi) {
        EXPECT_EQ(std::fmod(c.x1 - 6, 12), 0);
        EXPECT_EQ(c.x2 - c.x1, 12);
        EXPECT_LE(c.x2, 714);
    }
    EXPECT_EQ(rsi.back().x2, 714);
    const std::vector<DrawCall> axes = p.segments(p.t.app.settings.chartcommoncolor.chartline_color);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].x2, 720);
    EXPECT_EQ(axes[1].y1, 240);
    EXPECT_TRUE(p.surface.picture_visible[2]);
    EXPECT_FALSE(p.surface.grid_visible);
}

// Two shown bars a year apart in the same month start a month of their own.
TEST(IndicatorPaneFrame, MonthsOfDifferentYearsDoNotMerge)
{
    std::vector<store::Bar> daily = bars(flat(60));
    for (int i = 31; i <= 60; ++i)
        daily[static_cast<std::size_t>(i)].date = platform::makedate(2025, 1, 1) + (i - 31);
    Pane p(daily, 720, 240, 8);
    p.action().veawday = 60;
    p.draw(Chart2::drawvolume);
    // 2024/01/01 to 2024/01/30, then 2025/01/01 to 2025/01/30: one boundary, between the years.
    EXPECT_EQ(p.monthxs(), (std::vector<double> { 12 * 30 }));
    EXPECT_EQ(p.textat(12 * 30, 0), "2501");
}

// The RCI pane labels every guide from −75 to 100, and −100 once as the range label.
TEST(IndicatorPaneFrame, RciScaleLabelsEveryGuideAndTheBottom)
{
    Pane p(bars(flat(80)), 720, 240, 8);
    p.action().veawday = 60;
    p.draw(Chart2::drawrci);
    EXPECT_EQ(p.guideys(), (std::vector<double> { 30, 60, 90, 120, 150, 180, 210, 240 }));
    std::vector<std::string> labels;
    for (const DrawCall& c : p.texts())
        if (c.x1 == -32)
            labels.push_back(c.text);
    EXPECT_EQ(labels,
        (std::vector<std::string> { "    -75", "    -50", "    -25", "      0", "     25", "     50", "     75",
            "    100", "    100", "   -100" }));
    EXPECT_EQ(p.canvas().state().scale_top, 244);
}

// The volume pane's step from the span, with min 0: the guides stop before max, whose label keeps its decimals
// below 10.
TEST(IndicatorPaneSteps, VolumeStepTable)
{
    struct Case {
        double max;
        double step;
        std::vector<double> guides;
        std::string top;
    };
    const std::vector<Case> cases {
        { 7, 2, { 2, 4, 6 }, "      7" },
        { 12, 5, { 5, 10 }, "     12" },
        { 30, 10, { 10, 20 }, "     30" },
        { 987, 200, { 200, 400, 600, 800 }, "    987" },
        { 0.05, 0.01, { 0.01, 0.02, 0.03, 0.04 }, "   0.05" },
        { 845.6, 200, { 200, 400, 600, 800 }, "    845" },
    };
    for (const Case& k : cases) {
        std::vector<Row> rows;
        for (int i = 0; i < 60; ++i)
            rows.push_back({ 100, i == 10 ? k.max : 0 });
        Pane p(bars(rows), 720, 240, 8);
        p.action().veawday = 60;
        p.display().dekidakaidou1_check = p.display().dekidakaidou2_check = 0;
        p.draw(Chart2::drawvolume);
        EXPECT_EQ(chart::volumeguides({ Currency(0), cy(k.max) }).step, cy(k.step)) << k.max;
        std::vector<double> values;
        for (double y : p.guideys())
            values.push_back(std::round(y * k.max / 240 * 10000) / 10000);
        EXPECT_EQ(values, k.guides) << k.max;
        EXPECT_EQ(p.textat(-32, 240), k.top) << k.max;
        EXPECT_EQ(p.textat(-32, 4), "      0") << k.max;
        // One bar per day with data, the day of max reaching the top; days of 0 lie on the base line.
        std::vector<DrawCall> boxes = p.canvas().calls_of(DrawCall::Op::FilledBox);
        ASSERT_EQ(boxes.size(), 60u) << k.max;
        EXPECT_EQ(boxes[10].y1, 240) << k.max;
        EXPECT_EQ(boxes[10].x1, 123) << k.max; // slot 11 from 120, a quarter of 12 in
        EXPECT_EQ(boxes[10].x2, 129) << k.max;
        EXPECT_EQ(boxes[0].y1, 0) << k.max;
    }
}

// The deviation panes' step, as the frame draws it between a fitted min and max: guides strictly inside the
// range, labels of the whole parts taken downwards.
TEST(IndicatorPaneSteps, DeviationStepTable)
{
    struct Case {
        double max, min, step;
        std::vector<double> guides;
        std::string top, bottom;
    };
    const std::vector<Case> cases {
        { 10, -10, 5, { -5, 0, 5 }, "10", "-10" },
        { 100, 0, 50, { 50 }, "100", "0" },
        { 12.3, -4.5, 5, { 0, 5, 10 }, "12", "-5" },
        { 3.2, -1.5, 1, { -1, 0, 1, 2, 3 }, "3", "-2" },
        { 48.6, -30.2, 20, { -20, 0, 20, 40 }, "48", "-31" },
        { 7.5, 2.5, 2, { 4, 6 }, "7", "2" },
        { 0.4, 0.1, 0.1, { 0.2, 0.3 }, "0", "0" },
    };
    for (const Case& k : cases) {
        Pane p(bars(flat(60)), 720, 240, 8);
        chart::PaneFrame f(p.context(), p.surface, 60, 60, "title", 0);
        const chart::PaneRange r { cy(k.min), cy(k.max) };
        f.setrange(r);
        const chart::PaneGuides g = chart::deviationguides(r);
        EXPECT_EQ(g.step, cy(k.step)) << k.max;
        f.guides(g);
        f.finish(chart::wholepart(r.max).to_string(), chart::wholepart(r.min).to_string());
        std::vector<double> values;
        for (double y : p.guideys())
            values.push_back(std::round((k.min + y * (k.max - k.min) / 240) * 10000) / 10000);
        EXPECT_EQ(values, k.guides) << k.max;
        EXPECT_EQ(p.textat(-32, 240), chart::formatright(k.top, 7)) << k.max;
        EXPECT_EQ(p.textat(-32, 4), chart::formatright(k.bottom, 7)) << k.max;
    }
}

// Each kind's legend caption at the newest bar, with current_check on: its word, period and value, −999 where
// the line has none; the legend value stored for the pop-up; Label8 left-aligned.
TEST(IndicatorPaneLegends, CaptionsAndStoredValuesAsATable)
{
    // RSI 14 at 55.3: one rise of 55.3 and one fall of 44.7 among the last 14 changes.
    std::vector<Row> rsi = flat(30);
    rsi[28].close = 155.3;
    rsi[29].close = 110.6;
    // The volume average of 25 days: 24 of 845 and one of 852.6 make 845.304.
    std::vector<Row> volume = flat(40, 100, 845);
    volume[30].volume = 852.6;
    // The deviation from 24 closes of 100: 96.36 against its average 99.8544 is −3.4995 %.
    std::vector<Row> kairi = flat(40);
    kairi[39].close = 96.36;
    // 14 closes whose ranks against time sum to Σd² = 607.5.
    std::vector<Row> rci = flat(10);
    for (double c : { 109, 113, 101, 111, 103, 110, 108, 106, 109, 112, 104, 100, 105, 107 })
        rci.push_back({ c });

    struct Case {
        Chart2 view;
        std::vector<Row> rows;
        int label;
        std::string caption;
        Currency chart::WindowState::*value;
        Currency stored;
    };
    const std::vector<Case> cases {
        { Chart2::drawrsi, rsi, 8, "RSI14:55.3", &chart::WindowState::rsi1_value, cy(55.3) },
        { Chart2::drawrsi, rsi, 11, "RSI32:-999", &chart::WindowState::rsi2_value, kNone },
        { Chart2::drawvolume, volume, 8, "V25:845.3", &chart::WindowState::volume_ma1_value, cy(845.304) },
        { Chart2::drawvolume, volume, 11, "V75:-999", &chart::WindowState::volume_ma2_value, kNone },
        { Chart2::drawkairi, kairi, 8, "乖離25:-3.5", &chart::WindowState::kairi1_value, cy(-3.5) },
        { Chart2::drawrci, rci, 8, "RCI14:-33.5", &chart::WindowState::rci1_value, cy(-33.5) },
        { Chart2::drawrci, rci, 11, "RCI32:-999", &chart::WindowState::rci2_value, kNone },
        { Chart2::drawstochastics, flat(40), 8, "%K5:-999", &chart::WindowState::stochastic_k_value, kNone },
        { Chart2::drawstochastics, flat(40), 11, "%D3:-999", &chart::WindowState::stochastic_d_value, kNone },
        { Chart2::drawvr, flat(40), 8, "VR14:50", &chart::WindowState::vr1_value, cy(50) },
    };
    for (const Case& k : cases) {
        Pane p(bars(k.rows));
        p.action().current_check = 1;
        p.draw(k.view);
        EXPECT_EQ(p.surface.labels[k.label], k.caption) << k.caption;
        EXPECT_EQ(p.window().*k.value, k.stored) << k.caption;
        EXPECT_EQ(p.surface.label_alignments[8], 0) << k.caption;
    }
}

// current_check off empties both captions but the values are stored; a line switched off has an empty caption
// in its own colour, and keeps its value as −999 so the pop-up shows no number of an earlier stock.
TEST(IndicatorPaneLegends, CurrentCheckOffAndLinesSwitchedOff)
{
    Pane p(bars(flat(80)));
    p.window().rsi1_value = cy(12);
    p.display().rsi1_check = 0;
    p.action().current_check = 1;
    p.draw(Chart2::drawrsi);
    EXPECT_EQ(p.surface.labels[8], "");
    EXPECT_EQ(p.surface.label_colors[8], p.display().rsi1_color);
    EXPECT_EQ(p.window().rsi1_value, kNone);
    EXPECT_EQ(p.surface.labels[11], "RSI32:-999");
    EXPECT_TRUE(p.segments(p.display().rsi1_color).empty());

    p.action().current_check = 0;
    p.display().dekidakaidou1_number = 5;
    p.draw(Chart2::drawvolume);
    EXPECT_EQ(p.surface.labels[8], "");
    EXPECT_EQ(p.surface.labels[11], "");
    EXPECT_EQ(p.window().volume_ma1_value, Currency(1000));
}

// The volume averages leave days without data out: beside a listing gap the average is that of the days with
// data, never dragged towards 0 or below it by their −1.
TEST(IndicatorPanes, VolumeAverageBesideAGapOfDaysWithoutDataStaysPositive)
{
    std::vector<Row> rows = flat(120, 100, 500);
    for (int i = 104; i <= 110; ++i)
        rows[static_cast<std::size_t>(i)].volume = -1;
    Pane p(bars(rows), 720, 240, 8);
    p.action().veawday = 60;
    p.draw(Chart2::drawvolume);
    EXPECT_EQ(p.window().volume_ma1_value, Currency(500));
    // The line of average 1 runs level at 500 wherever it has values, gap included.
    std::vector<DrawCall> line = p.segments(p.display().dekidakaidou1_color);
    ASSERT_EQ(line.size(), 59u);
    for (const DrawCall& c : line) {
        EXPECT_EQ(c.y1, line.front().y1);
        EXPECT_EQ(c.y2, line.front().y1);
    }
    // The days without data draw no bar but keep their slots.
    EXPECT_EQ(p.canvas().calls_of(DrawCall::Op::FilledBox).size(), 53u);
}

// With all volumes −1 and both averages off nothing is plotted: max 0, min 99,999,999, as the labels show.
TEST(IndicatorPanes, VolumePaneWithoutAnyVolumeDrawsTheFrameOnly)
{
    Pane p(bars(flat(60, 100, -1)), 720, 240, 8);
    p.action().veawday = 60;
    p.display().dekidakaidou1_check = p.display().dekidakaidou2_check = 0;
    p.surface.labels[10] = "kept";
    p.draw(Chart2::drawvolume);
    EXPECT_EQ(p.textat(-32, 240), "      0");
    EXPECT_EQ(p.textat(-32, 4), "99999999");
    EXPECT_TRUE(p.guideys().empty());
    EXPECT_TRUE(p.canvas().calls_of(DrawCall::Op::FilledBox).empty());
    EXPECT_EQ(p.monthxs(), (std::vector<double> { 12 * 31 })) << "the month grid is drawn";
    EXPECT_EQ(p.surface.labels[10], "kept");
}

// Kind 120 with the Dow index as the chart stock, also in the blind display that hides its code: −10 to 10 and
// no line, the legend still filled; another stock in the blind display gets its lines.
TEST(IndicatorPanes, DowDeviationOfTheDowIndexItselfShowsTheFixedRangeAndNoLine)
{
    struct Case {
        int index;
        bool blind;
        bool lines;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 120; ++i)
        rows.push_back({ 100.0 + i % 9 });
    for (const Case& k : { Case { 3, false, false }, Case { 3, true, false }, Case { 2, true, true } }) {
        Pane p(bars(rows), 720, 240, 8);
        p.dow(bars(rows));
        p.action().veawday = 60;
        p.action().current_check = 1;
        p.t.app.db.cur_slot.index = k.index;
        p.t.app.db.cur_slot.code = k.blind ? "10000" : k.index == 3 ? "^DJI" : "IBM";
        p.t.app.chart_window.blind_mode = k.blind;
        p.display().kairi1_number = 5;
        p.draw(Chart2::drawdowkairi);
        EXPECT_EQ(p.t.app.view.chart_kind, 120);
        EXPECT_EQ(p.surface.labels[7], "【ダウ指数乖離チャート】");
        EXPECT_EQ(p.segments(p.display().kairi1_color).empty(), !k.lines) << k.index << k.blind;
        if (k.lines)
            continue;
        EXPECT_EQ(p.textat(-32, 240), "     10");
        EXPECT_EQ(p.textat(-32, 4), "    -10");
        EXPECT_EQ(p.guideys(), (std::vector<double> { 60, 120, 180 }));
        // The index against itself deviates by 0.
        EXPECT_EQ(p.window().index_kairi1_value, Currency(0));
        EXPECT_EQ(p.surface.labels[8], "乖離5:0");
    }
}

// Kind 120 reads the Dow index beside the chart stock, lent in place of the second stock while it draws: the
// user's second stock is as it was afterwards.
TEST(IndicatorPanes, DowDeviationLeavesTheSecondStockAlone)
{
    std::vector<Row> rows = flat(100);
    rows[99].close = 110;
    Pane p(bars(rows));
    p.dow(bars(flat(100)));
    std::vector<store::Bar> second = bars(flat(100, 7));
    p.t.app.db.second.daily_bars = second;
    p.action().current_check = 1;
    p.display().kairi1_number = 4;
    p.draw(Chart2::drawdowkairi);
    // 110 against the average 102.5 is 7.3 %, the flat index 0 %.
    EXPECT_EQ(p.window().index_kairi1_value, cy(7.3));
    EXPECT_EQ(p.t.app.db.second.daily_bars.size(), second.size());
    EXPECT_EQ(p.t.app.db.second.daily_bars[50].close, Currency(7));
}

// A position outside the bars draws the frame and its captions without any bar or line, and stores no value.
TEST(IndicatorPanes, PositionOutsideTheBarsDrawsAnEmptyFrame)
{
    for (Chart2 view : kPanes)
        for (int position : { 0, 81, -5 }) {
            Pane p(bars(flat(80)), 720, 240, 8);
            p.dow(bars(flat(80)));
            p.action().veawday = 60;
            p.draw(view, position);
            const std::string name = std::to_string(static_cast<int>(view)) + "@" + std::to_string(position);
            EXPECT_TRUE(p.canvas().calls_of(DrawCall::Op::FilledBox).empty()) << name;
            EXPECT_TRUE(p.monthxs().empty()) << name;
            EXPECT_EQ(p.lines(platform::DrawStyle::Solid).size(), 2u) << name << ": the axes only";
            EXPECT_FALSE(p.surface.labels[7].empty()) << name;
            for (chart::LegendValue v : chart::chart2legendvalues(view))
                EXPECT_EQ(p.window().*v, kNone) << name;
        }
}

// A 59-bar stock shows its 59 bars; a one-bar stock its one; a position inside the screen's first bars leaves the
// slots before bar 1 empty.
TEST(IndicatorPanes, AShortSeriesDrawsTheBarsItHas)
{
    for (int count : { 59, 1 }) {
        Pane p(bars(flat(count)), 720, 240, 8);
        p.draw(Chart2::drawvolume);
        EXPECT_EQ(p.canvas().calls_of(DrawCall::Op::FilledBox).size(), static_cast<std::size_t>(count));
    }
    Pane p(bars(flat(100)), 720, 240, 8);
    p.action().veawday = 60;
    p.draw(Chart2::drawvolume, 30);
    std::vector<DrawCall> boxes = p.canvas().calls_of(DrawCall::Op::FilledBox);
    ASSERT_EQ(boxes.size(), 30u);
    EXPECT_EQ(boxes.front().x1, 12 * 30 + 3) << "bar 1 stands in slot 31";
}

// The draws that find little or nothing to plot end without an exception, draw nothing at an undefined height and
// leave veawday as it was: a zero span draws no heights and never divides by it.
TEST(IndicatorPanes, DrawsWithoutValuesOrWithAZeroSpanNeverFail)
{
    // One deviation value only: max = min = −3.5.
    std::vector<Row> one_value = flat(25);
    one_value[24].close = 96.36;
    struct Case {
        std::string name;
        std::vector<store::Bar> daily;
        int period; // every line's period, 0 to keep the defaults
        bool dow;
    };
    const std::vector<Case> cases {
        { "59 bars", bars(flat(59)), 0, true },
        { "1 bar", bars(flat(1)), 0, true },
        { "all volumes -1", bars(flat(80, 100, -1)), 0, true },
        { "flat deviation", bars(one_value), 25, true },
        { "periods of 0", bars(flat(80)), -3, true },
        { "no ^DJI in the master", bars(flat(80)), 0, false },
    };
    for (const Case& k : cases)
        for (Chart2 view : kPanes) {
            Pane p(k.daily, 720, 240, 8);
            if (k.dow)
                p.dow(k.daily);
            else
                p.t.master({ { "IBM", "IBM CORP" } });
            auto& d = p.display();
            if (k.period != 0)
                for (int* n : { &d.rsi1_number, &d.rsi2_number, &d.rci1_number, &d.rci2_number, &d.kairi1_number,
                         &d.kairi2_number, &d.dekidakaidou1_number, &d.dekidakaidou2_number, &d.dekidakavr1_number,
                         &d.dekidakavr2_number, &d.stochasticsk_number, &d.stochasticsd_number })
                    *n = k.period;
            const int veawday = p.action().veawday;
            const std::string name = k.name + " / view " + std::to_string(static_cast<int>(view));
            EXPECT_NO_THROW(p.draw(view)) << name;
            EXPECT_EQ(p.action().veawday, veawday) << name;
            for (const DrawCall& c : p.canvas().calls())
                EXPECT_TRUE(std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) && std::isfinite(c.y2))
                    << name;
            if (k.period < 0 || (!k.dow && view == Chart2::drawdowkairi)) {
                for (chart::LegendValue v : chart::chart2legendvalues(view))
                    EXPECT_EQ(p.window().*v, kNone) << name;
            }
        }
}

// The stochastics pane's two lines, formed in one pass, give at every slot what their members give bar by bar:
// asked in either order, over frames of different bars one after the other (so that a line kept for one frame is
// never taken for another), with periods that the pair or either line refuses, beside days without data.
TEST(IndicatorPanes, StochasticsLinesFormedTogetherEqualTheirMembersAtEverySlot)
{
    std::vector<store::Bar> daily(1);
    for (int i = 0; i < 90; ++i) {
        store::Bar b;
        b.date = platform::makedate(2024, 1, 1) + i;
        b.volume = Currency(-1);
        if (i % 17 != 5) {
            const double close = 100 + (i * 37) % 23;
            b.open = cy(close - 1);
            b.high = cy(close + i % 5);
            b.low = cy(close - 1 - (i * 3) % 4);
            b.close = cy(close);
            b.volume = cy(1000);
        }
        daily.push_back(b);
    }
    Pane p(daily, 720, 240, 8);
    const store::Database& db = p.t.app.db;
    const int count = db.chart.daily_count;
    const chart::Context c = p.context();
    chart::PaneFrame whole(c, p.surface, count, count, "", 4);
    chart::PaneFrame inside(c, p.surface, 70, 30, "", 4);
    struct Ask {
        bool k_line;
        const chart::PaneFrame* frame;
    };
    const std::vector<std::vector<Ask>> orders {
        { { true, &whole }, { false, &whole }, { true, &inside }, { false, &inside } },
        { { false, &whole }, { true, &whole }, { false, &inside }, { true, &inside } },
        { { true, &whole }, { true, &inside }, { false, &whole }, { false, &inside } },
    };
    const std::vector<std::pair<int, int>> periods { { 5, 3 }, { 14, 3 }, { 9, 1 }, { 1, 1 }, { 95, 2 }, { 5, 0 },
        { 0, 3 } };
    for (const auto& [n, m] : periods)
        for (std::size_t o = 0; o < orders.size(); ++o) {
            indicators::State scratch;
            const chart::StochasticsSources lines(db, n, m, scratch);
            for (const Ask& ask : orders[o]) {
                const chart::LineSource& line = ask.k_line ? lines.k() : lines.d();
                const std::vector<Currency> got = ask.frame->values(line.path, line.member);
                const int shown = ask.frame == &whole ? count : 30;
                const int newest = ask.frame == &whole ? count : 70;
                ASSERT_EQ(got.size(), static_cast<std::size_t>(shown) + 1);
                int with_value = 0;
                for (int j = 1; j <= shown; ++j) {
                    const int k = newest - shown + j - count;
                    indicators::State member_scratch;
                    Currency want = kNone;
                    try {
                        want = ask.k_line ? indicators::stochkdaily(db, member_scratch, n, k, store::kNoValue)
                                          : indicators::stochddaily(db, member_scratch, n, m, k, store::kNoValue);
                    } catch (const indicators::IndicatorError&) {
                    }
                    with_value += want != kNone ? 1 : 0;
                    ASSERT_EQ(got[static_cast<std::size_t>(j)], want)
                        << (ask.k_line ? "%K " : "%D ") << n << "," << m << " order " << o << " slot " << j;
                }
                // Only a refused period, or a window longer than the series, leaves a line without values.
                const bool refused = n < 1 || (!ask.k_line && m < 1) || n > count;
                EXPECT_EQ(with_value > 0, !refused) << n << "," << m << (ask.k_line ? " %K" : " %D");
            }
        }
}

// The one deviation value of a young stock leaves a zero span: no guide, no height, labels of its whole part.
TEST(IndicatorPanes, DeviationWithEqualMinAndMaxDrawsNoHeights)
{
    std::vector<Row> rows = flat(25);
    rows[24].close = 96.36;
    Pane p(bars(rows), 720, 240, 8);
    p.action().veawday = 60;
    p.display().kairi2_check = 0;
    p.draw(Chart2::drawkairi);
    EXPECT_EQ(p.window().kairi1_value, cy(-3.5));
    EXPECT_TRUE(p.guideys().empty());
    EXPECT_EQ(p.textat(-32, 240), "     -4");
    EXPECT_EQ(p.textat(-32, 4), "     -4");
}

// Without the Dow index in the master, kind 120 leaves chart 2 cleared under its own title (not the previous
// kind's) and says so once for the chart stock.
TEST(IndicatorPanes, MissingDowLeavesChartTwoEmptyWithOneMessage)
{
    Pane p(bars(flat(80)));
    p.t.master({ { "IBM", "IBM CORP" } });
    p.surface.labels[7] = "【ＲＳＩチャート】";
    p.draw(Chart2::drawdowkairi);
    EXPECT_EQ(p.surface.labels[7], "【ダウ指数乖離チャート】");
    p.draw(Chart2::drawdowkairi);
    EXPECT_EQ(p.t.prompter.texts(), (std::vector<std::string> { "銘柄コード：^DJIが見つかりません。" }));
    EXPECT_EQ(p.canvas().calls().size(), 2u) << "cleared twice, nothing drawn";
    EXPECT_TRUE(p.surface.picture_visible[2]);
    EXPECT_EQ(p.t.app.view.chart_kind, 120);
}

// One bar a month in 60 slots, the unit 8, the pane's font at 9 points: a month label is 380 units wide on the
// 720-twip pane and a blank 95, so only the months after bars 1 and 41 are labelled; on a pane ten times as wide
// (a label of 362 and a blank of 90.5 in slots of 120) every fourth month is, up to the last that clears the right
// end by 3u. Every month keeps its line.
TEST(IndicatorPaneFrame, MonthLabelsThatWouldOverlapAreLeftOut)
{
    struct Case {
        double width;
        std::vector<double> labelled; // the slots after which a month label prints
    };
    const std::vector<Case> cases {
        { 720, { 1, 41 } },
        { 7200, { 1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.width);
        std::vector<Row> rows;
        for (int i = 0; i < 60; ++i)
            rows.push_back({ 100.0 + (i * 7 % 11), 1000 });
        Pane p(bars(rows, true), k.width, 240, 8);
        p.action().veawday = 60;
        p.draw(Chart2::drawrsi);
        const double slot = k.width / 60;
        EXPECT_EQ(p.monthxs().size(), 59u);
        const std::vector<DrawCall> axis = testing_support::textsat(p.canvas(), 0);
        std::vector<double> labelled;
        for (const DrawCall& c : axis)
            labelled.push_back(c.x1 / slot);
        EXPECT_EQ(labelled, k.labelled);
        EXPECT_EQ(testing_support::overlapping(p.canvas(), axis), "");
    }
}

} // namespace indicator_panes_test
