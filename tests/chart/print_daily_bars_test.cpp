// Printed chart 1 on a recording canvas: the bar loop, month axis, lines, marks, date range, trend lines and finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chart/kinds/print_daily_bars.h"
#include "chart/label_boxes.h"
#include "chart/navigation.h"
#include "chart/print_chart.h"
#include "chart/test_app.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/expected_calls.h"
#include "support/recording_canvas.h"

namespace print_daily_bars_test {

using platform::Color;
using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using platform::rgb;
using testing_support::DrawCall;
using testing_support::expect_calls;
using Expected = testing_support::ExpectedCall;
using Op = testing_support::DrawCall::Op;

namespace {

using testing_support::cy;

constexpr Color kWhite = rgb(255, 255, 255);
const Color kLine = rgb(1, 1, 1), kUp = rgb(2, 2, 2), kDown = rgb(3, 3, 3), kMove = rgb(4, 4, 4), kTrend = rgb(5, 5, 5),
            kChar = rgb(6, 6, 6), kMa1 = rgb(7, 7, 7), kEnvelope = rgb(8, 8, 8), kVolume = rgb(9, 9, 9);

// Four bars on a page 4000 wide: a slot is 1000 wide and its body inset by 100; the pane is 3000 high and the
// scale runs from 0 to 30, so a price p lies at y = 100 p. The printer font is 10 points: L = 210.
const char* const kPage = R"(
2003/07/02 0 0 0 0 -
2003/07/03 10 12 9 11 100
2003/07/04 14 15 12 13 100
2003/12/15 20 21 19 20 100
)";

struct Print {
    store::Database db;
    config::Settings settings;
    config::RegistryValues registry;
    chart::DailyMarks marks;
    chart::WindowState window;
    testing_support::RecordingCanvas canvas { 4000, 4000 };
    chart::DailyPrint page { chart::PrintJob { canvas, chart::PrintPage {}, true } };
    std::vector<double> split_days; // last days with rights of ordinary splits (ratio above 1)
    std::vector<double> reverse_split_days; // and of reverse splits

    Print(const Print&) = delete; // the marks look into this db
    Print& operator=(const Print&) = delete;
    explicit Print(const char* rows = kPage)
    {
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_rows(rows));
        db.daily_pos = db.chart.daily_count;
        auto& c = settings.chartcommoncolor;
        c.chartline_color = kLine;
        c.chartup_color = kUp;
        c.chartdown_color = kDown;
        c.chartmoveline_color = kMove;
        c.charttrendline_color = kTrend;
        c.chartchar_color = kChar;
        auto& d = settings.chartdisplay;
        d.dayidou1_check = d.dayidou2_check = d.dayidou3_check = d.daykairi_check = 0;
        d.dayidou1_color = kMa1;
        d.daykairi_color = kEnvelope;
        d.dekidakachart_color = kVolume;
        auto& a = settings.chartaction;
        a.entryday_check = 1;
        a.bunkatsu_auto_check = 1;
        a.bunkatsu_line_chart = 1;
        registry.ShowTrendline = true;
        registry.FixKabukaScale = false;
        window.signal_marks_shown = 1;
        window.mark_date = 0;
        window.chart1_extra_view = 0;
        marks = chart::dailymarks(db); // the chart window's own quiet lookups
        marks.splitday = [this](double date, bool& up) {
            up = std::find(split_days.begin(), split_days.end(), date) != split_days.end();
            return up
                || std::find(reverse_split_days.begin(), reverse_split_days.end(), date) != reverse_split_days.end();
        };
        db.trend_lines.resize(11);
        canvas.state().font_size = 10;
        setpage(db.chart.daily_count);
    }

    void setpage(int shown)
    {
        page.shown = shown;
        page.position = db.daily_pos;
        page.bars.assign(static_cast<std::size_t>(shown) + 1, store::Bar {});
        for (int j = 1; j <= shown; ++j)
            page.bars[static_cast<std::size_t>(j)]
                = db.chart.daily_bars[static_cast<std::size_t>(page.position - shown + j)];
        for (auto& line : page.ma)
            line.assign(static_cast<std::size_t>(shown) + 1, store::kNoValueCurrency);
        page.envelope_upper.assign(static_cast<std::size_t>(shown) + 1, store::kNoValueCurrency);
        page.envelope_lower.assign(static_cast<std::size_t>(shown) + 1, store::kNoValueCurrency);
        page.signal_marks.assign(static_cast<std::size_t>(shown) + 1, chart::PrintSignal {});
        setscale(30, 0);
        page.job.page.width = 4000;
        page.job.page.chart1_height = Currency(3000);
        page.job.page.gap = 150;
        page.bar_width = Currency(4000) / shown;
        page.body_gap = page.bar_width / 10;
    }

    void setscale(double high, double low)
    {
        page.scale = chart::PriceScale { cy(high), cy(low) };
        page.drawable = page.scale.high > page.scale.low;
    }
    void setsignals(const std::vector<int>& kinds)
    {
        for (std::size_t j = 0; j < kinds.size() && j < page.signal_marks.size(); ++j)
            page.signal_marks[j].kind = Currency(kinds[j]);
    }
    chart::DailyChartInput input() const { return { db, settings, registry, marks, 0 }; }
    void bars() { chart::printdailybars(input(), window, page); }
    void trends() { chart::printtrendlines(input(), page); }
    void finish() { chart::printdailychartfinish(input(), window, page); }
    void all()
    {
        bars();
        trends();
        finish();
    }
    std::vector<DrawCall> lines() const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : canvas.calls())
            if (c.op != Op::Text)
                out.push_back(c);
        return out;
    }
};

} // namespace

// A rising outline, a falling filled body, open = close as a flat outline, no candle for the bar without
// data; the date range from the first bar with data; December's boundary labelled "0312".
TEST(PrintedDailyBars, PageCallByCall)
{
    Print p;
    p.bars();
    expect_calls(p.canvas.calls(),
        {
            { Op::Box, 1100, 1000, 1900, 1100, kUp },
            { Op::Line, 1500, 1200, 1500, 1100, kUp },
            { Op::Line, 1500, 900, 1500, 1000, kUp },
            { Op::Text, 4000 - 13 * 210, 3150, 0, 0, kChar, DrawStyle::Solid, DrawMode::Copy, "03/07/03-03/12/15" },
            { Op::Line, 3000, 3000, 3000, 0, kLine, DrawStyle::Dot },
            { Op::Text, 3000, 0, 0, 0, kChar, DrawStyle::Solid, DrawMode::Copy, "0312" },
            { Op::FilledBox, 2100, 1400, 2900, 1300, kDown },
            { Op::Line, 2500, 1500, 2500, 1400, kDown },
            { Op::Line, 2500, 1200, 2500, 1300, kDown },
            { Op::Box, 3100, 2000, 3900, 2000, kUp },
            { Op::Line, 3500, 2100, 3500, 2000, kUp },
            { Op::Line, 3500, 1900, 3500, 2000, kUp },
        });
    EXPECT_EQ(p.canvas.state().draw_style, DrawStyle::Solid);
}

TEST(PrintedDailyBars, DateRangeEndsWithTheLastBarEvenWithoutData)
{
    Print p(R"(
2003/07/03 10 12 9 11 100
2003/12/15 0 0 0 0 -
)");
    p.bars();
    EXPECT_EQ(p.canvas.texts(), std::vector<std::string>({ "0312", "03/07/03-03/12/15" }));
    Print none(R"(
2003/07/03 0 0 0 0 -
2003/07/07 0 0 0 0 -
)");
    none.bars();
    EXPECT_TRUE(none.canvas.texts().empty());
}

TEST(PrintedMonthAxis, BoundariesCompareYearAndMonth)
{
    struct Case {
        const char* name;
        const char* rows;
        std::vector<std::string> texts; // the month label, printed before the date range
    };
    const Case cases[] = {
        { "end of January", "2024/01/31 10 12 9 11 100\n2024/02/01 10 12 9 11 100", { "2402", "24/01/31-24/02/01" } },
        // Mended: a gap of whole years is a month change too.
        { "January of two years", "2023/01/31 10 12 9 11 100\n2024/01/02 10 12 9 11 100",
            { "2401", "23/01/31-24/01/02" } },
        { "same month", "2024/01/30 10 12 9 11 100\n2024/01/31 10 12 9 11 100", { "24/01/30-24/01/31" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Print p(c.rows);
        p.bars();
        EXPECT_EQ(p.canvas.texts(), c.texts);
        int dotted = 0;
        for (const DrawCall& l : p.lines())
            if (l.style == DrawStyle::Dot) {
                ++dotted;
                EXPECT_DOUBLE_EQ(l.x1, 2000);
                EXPECT_DOUBLE_EQ(l.y1, 3000);
                EXPECT_DOUBLE_EQ(l.y2, 0);
            }
        EXPECT_EQ(dotted, static_cast<int>(c.texts.size()) - 1);
    }
}

TEST(PrintedMonthAxis, BoundaryNearTheRightEdgeKeepsItsLineWithoutLabel)
{
    // Eight bars of 500: the boundary after bar 7 lies at 3500, not left of 4000 − 3 × 210.
    Print p(R"(
2024/01/22 10 12 9 11 100
2024/01/23 10 12 9 11 100
2024/01/24 10 12 9 11 100
2024/01/25 10 12 9 11 100
2024/01/26 10 12 9 11 100
2024/01/29 10 12 9 11 100
2024/01/30 10 12 9 11 100
2024/02/01 10 12 9 11 100
)");
    p.bars();
    EXPECT_EQ(p.canvas.texts(), std::vector<std::string>({ "24/01/22-24/02/01" }));
    int dotted = 0;
    for (const DrawCall& l : p.lines())
        dotted += l.style == DrawStyle::Dot && l.x1 == 3500;
    EXPECT_EQ(dotted, 1);
}

// Twenty bars of 200 on the page, at 10 points: a month label "yymm" is 400 wide and a blank 100. Where months
// change a slot or two apart, a label that would run into the last one printed is left out, its line staying;
// every label that clears the last one printed is printed.
TEST(PrintedMonthAxis, MonthLabelsThatWouldOverlapAreLeftOut)
{
    struct Case {
        const char* name;
        std::vector<int> boundaries; // the months change after these bars
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases {
        { "a month one bar long", { 1, 2, 5, 10 }, { "2402", "2404", "2405" } },
        { "three changes in a row", { 3, 4, 5, 15 }, { "2402", "2405" } },
        { "months far apart", { 4, 9, 14 }, { "2402", "2403", "2404" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string rows = testing_support::monthchangerows(20, k.boundaries);
        Print p(rows.c_str());
        p.bars();
        std::vector<double> lines, expected_lines;
        for (const DrawCall& l : p.lines())
            if (l.style == DrawStyle::Dot && l.x1 == l.x2)
                lines.push_back(l.x1);
        for (int b : k.boundaries)
            expected_lines.push_back(200.0 * b);
        EXPECT_EQ(lines, expected_lines) << "every boundary keeps its line";
        const std::vector<DrawCall> axis = testing_support::textsat(p.canvas, 0);
        std::vector<std::string> labels;
        for (const DrawCall& c : axis)
            labels.push_back(c.text);
        EXPECT_EQ(labels, k.labels);
        EXPECT_EQ(testing_support::overlapping(p.canvas, axis), "");
    }
}

TEST(PrintedDailyLines, SegmentsNeedBothEndsAndKeepToTheFixedScale)
{
    Print p(R"(
2024/01/29 10 12 9 11 100
2024/01/30 10 12 9 11 100
2024/01/31 10 12 9 11 100
2024/02/01 0 0 0 0 -
)");
    p.settings.chartdisplay.dayidou1_check = 1;
    p.settings.chartdisplay.daykairi_check = 1;
    // Moving average 1: no value, then values, then no value at the last bar (mended: that segment is skipped).
    p.page.ma[0] = { store::kNoValueCurrency, store::kNoValueCurrency, cy(10), cy(12), store::kNoValueCurrency };
    p.page.envelope_upper = { store::kNoValueCurrency, cy(20), cy(21), cy(22), cy(23) };
    p.page.envelope_lower = { store::kNoValueCurrency, cy(5), cy(6), cy(7), cy(8) };
    p.bars();
    std::vector<Expected> want {
        { Op::Line, 500, 2000, 1500, 2100, kEnvelope },
        { Op::Line, 500, 500, 1500, 600, kEnvelope },
        { Op::Line, 1500, 1000, 2500, 1200, kMa1 },
        { Op::Line, 1500, 2100, 2500, 2200, kEnvelope },
        { Op::Line, 1500, 600, 2500, 700, kEnvelope },
        { Op::Line, 2500, 2200, 3500, 2300, kEnvelope },
        { Op::Line, 2500, 700, 3500, 800, kEnvelope },
    };
    std::vector<DrawCall> segments;
    for (const DrawCall& l : p.lines())
        if (l.op == Op::Line && l.x1 != l.x2)
            segments.push_back(l);
    expect_calls(segments, want);

    // The fixed scale 9 … 21.5 leaves out every segment with an end outside it, and the candles whose high
    // or low lies outside it; an end on a bound stays.
    Print f(R"(
2024/01/29 10 12 9 11 100
2024/01/30 10 22 9 11 100
2024/01/31 10 12 9 11 100
)");
    f.page.fixed_scale = true;
    f.page.fixed_low = cy(9);
    f.page.fixed_high = cy(21.5);
    f.settings.chartdisplay.daykairi_check = 1;
    f.page.envelope_upper = { store::kNoValueCurrency, cy(20), cy(21.5), cy(22) };
    f.page.envelope_lower = { store::kNoValueCurrency, cy(9), cy(8), cy(10) };
    f.bars();
    int boxes = 0;
    std::vector<DrawCall> kept;
    for (const DrawCall& l : f.lines()) {
        boxes += l.op == Op::Box;
        if (l.op == Op::Line && l.color == kEnvelope)
            kept.push_back(l);
    }
    EXPECT_EQ(boxes, 2) << "the bar with a high of 22 is left out whole";
    expect_calls(kept, { { Op::Line, 4000.0 / 6, 2000, 2000, 2150, kEnvelope } });
}

TEST(PrintedDailyMarks, EntryDaySplitAndSignalLines)
{
    Print p;
    p.window.mark_date = platform::makedate(2003, 7, 2); // on the bar without data: still drawn
    p.split_days = { platform::makedate(2003, 7, 3), platform::makedate(2003, 7, 2) };
    p.reverse_split_days = { platform::makedate(2003, 12, 15) };
    p.setsignals({ 0, 0, 1, 2, 0 });
    p.bars();
    std::vector<Expected> want {
        { Op::Line, 500, 3000, 500, 0, kMove, DrawStyle::DashDot },
        { Op::Line, 1100, 3000, 1100, 0, kUp }, // ordinary split: chartup_color
        { Op::Line, 2100, 3000, 2100, 0, kUp }, { Op::Line, 1100, 3000, 1100, 0, kUp, DrawStyle::Dot }, // buy
        { Op::Line, 2100, 3000, 2100, 0, kUp, DrawStyle::Dot },
        { Op::Line, 2100, 3000, 2100, 0, kDown, DrawStyle::Dot }, // sell
        { Op::Line, 3100, 3000, 3100, 0, kDown, DrawStyle::Dot },
        { Op::Line, 3100, 3000, 3100, 0, kDown }, // reverse split: chartdown_color
        { Op::Line, 4100, 3000, 4100, 0, kDown }, // beyond the right edge, as the next slot's body would start
    };
    std::vector<DrawCall> vertical;
    for (const DrawCall& l : p.lines())
        if (l.op == Op::Line && l.y1 == 3000 && l.y2 == 0 && l.color != kLine)
            vertical.push_back(l);
    expect_calls(vertical, want);

    p.canvas.clear();
    p.window.signal_marks_shown = 0;
    p.settings.chartaction.bunkatsu_auto_check = 0;
    p.settings.chartaction.entryday_check = 0;
    p.bars();
    for (const DrawCall& l : p.lines())
        EXPECT_FALSE(l.y1 == 3000 && l.y2 == 0 && l.color != kLine) << l.x1;
}

// Mended: every colour test looks at the colour that is printed, so nothing goes to paper in white.
TEST(PrintedDailyColours, WhiteSettingsAndBlackPrintPrintBlack)
{
    struct Case {
        const char* name;
        bool print_color;
        bool white; // every colour setting white, but the volume colour that the entry-day line once tested
    };
    const Case cases[]
        = { { "colours", true, false }, { "white settings", true, true }, { "no colour", false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Print p;
        p.page.job.print_color = c.print_color;
        if (c.white) {
            auto& col = p.settings.chartcommoncolor;
            col.chartline_color = col.chartup_color = col.chartdown_color = col.chartmoveline_color
                = col.charttrendline_color = col.chartchar_color = kWhite;
            p.settings.chartdisplay.dayidou1_color = kWhite;
        }
        p.settings.chartdisplay.dayidou1_check = 1;
        p.page.ma[0] = { store::kNoValueCurrency, cy(10), cy(11), cy(12), cy(13) };
        p.window.mark_date = platform::makedate(2003, 7, 3);
        p.window.chart1_extra_view = -1;
        p.split_days = { platform::makedate(2003, 7, 4) };
        p.setsignals({ 0, 0, 1, 2, 0 });
        p.db.trend_lines[1] = { platform::makedate(2003, 7, 3), cy(10), platform::makedate(2003, 12, 15), cy(20) };
        p.db.trend_line_count = 1;
        p.all();
        const bool coloured = c.print_color && !c.white;
        int trend = 0, close_line = 0;
        for (const DrawCall& d : p.canvas.calls()) {
            EXPECT_NE(d.color, kWhite) << static_cast<int>(d.op) << " at " << d.x1 << "," << d.y1;
            if (!coloured) {
                EXPECT_EQ(d.color, 0) << static_cast<int>(d.op) << " at " << d.x1 << "," << d.y1;
            }
            trend += d.op == Op::Line && d.x1 == 1500 && d.x2 == 3500;
            close_line += d.op == Op::Line && d.x1 == 0 && d.x2 == 4000 && d.y1 == 2000;
        }
        EXPECT_EQ(trend, 1);
        EXPECT_EQ(close_line, 1);
        if (coloured) {
            std::vector<Color> used;
            for (const DrawCall& d : p.canvas.calls())
                used.push_back(d.color);
            for (Color want : { kLine, kUp, kDown, kMove, kTrend, kChar, kMa1 })
                EXPECT_NE(std::find(used.begin(), used.end(), want), used.end()) << want;
        }
    }
}

TEST(PrintedTrendLines, PlacedWithThePrintsOwnScaleAndMirrored)
{
    Print p;
    // From 2003/07/03 at 10 to 2003/12/15 at 20, stored newest first: two bars apart, 15 at the bar between.
    p.db.trend_lines[1] = { platform::makedate(2003, 12, 15), cy(20), platform::makedate(2003, 7, 3), cy(10) };
    // Dates not among the bars: left out without a word, and the next line is still printed.
    p.db.trend_lines[2] = { platform::makedate(2003, 7, 5), cy(10), platform::makedate(2003, 12, 16), cy(20) };
    p.db.trend_lines[3] = { platform::makedate(2001, 1, 1), cy(10), platform::makedate(2001, 2, 1), cy(20) };
    p.db.trend_lines[4] = { platform::makedate(2003, 7, 4), cy(15), platform::makedate(2003, 12, 15), cy(25) };
    p.db.trend_line_count = 4;
    // The print's range 0 … 30, whatever the screen stored.
    p.trends();
    expect_calls(p.canvas.calls(),
        {
            { Op::Line, 1500, 1000, 3500, 2000, kTrend },
            { Op::Line, 2500, 1500, 3500, 2500, kTrend },
        });

    p.canvas.clear();
    p.page.flip = true;
    p.trends();
    expect_calls(p.canvas.calls(),
        {
            { Op::Line, 1500, 2000, 3500, 1000, kTrend },
            { Op::Line, 2500, 1500, 3500, 500, kTrend },
        });

    // A narrower print range cuts the line where it leaves it (at 20, exactly on the top: not kept).
    p.canvas.clear();
    p.page.flip = false;
    p.setscale(20, 0);
    p.db.trend_line_count = 1;
    p.trends();
    expect_calls(p.canvas.calls(), { { Op::Line, 1500, 1500, 2500, 2250, kTrend } });

    p.canvas.clear();
    p.registry.ShowTrendline = false;
    p.trends();
    EXPECT_TRUE(p.canvas.calls().empty());
}

TEST(PrintedTrendLines, FollowThePrintsWindowNotTheStoredPosition)
{
    Print p;
    p.db.trend_lines[1] = { platform::makedate(2003, 7, 3), cy(10), platform::makedate(2003, 7, 4), cy(12) };
    p.db.trend_line_count = 1;
    // The screen shows an earlier position; the print's window still ends at the newest bar.
    p.db.daily_pos = 2;
    p.trends();
    expect_calls(p.canvas.calls(), { { Op::Line, 1500, 1000, 2500, 1200, kTrend } });
}

TEST(PrintedDailyFinish, EdgeLabelsEdgesAndLastClose)
{
    Print p;
    p.setscale(165, 45);
    p.window.chart1_extra_view = -1;
    p.finish();
    // The last close, 20, lies below the range: no line.
    expect_calls(p.canvas.calls(),
        {
            { Op::Text, -840, 3000, 0, 0, kChar, DrawStyle::Solid, DrawMode::Copy, "     165" },
            { Op::Text, -840, 105, 0, 0, kChar, DrawStyle::Solid, DrawMode::Copy, "      45" },
            { Op::Line, 0, 0, 4000, 0, kLine },
            { Op::Line, 0, 3000, 0, 0, kLine },
        });

    p.canvas.clear();
    p.page.flip = true;
    p.finish();
    expect_calls(p.canvas.calls(),
        {
            { Op::Text, -840, 3000, 0, 0, kChar, DrawStyle::Solid, DrawMode::Copy, "      45" },
            { Op::Text, -840, 105, 0, 0, kChar, DrawStyle::Solid, DrawMode::Copy, "     165" },
            { Op::Line, 0, 0, 4000, 0, kLine },
            { Op::Line, 0, 3000, 0, 0, kLine },
        });

    p.canvas.clear();
    p.setscale(165, 20);
    p.finish();
    // Upside down the low is on top; the close equal to the low lies on the top edge, in the rising colour.
    expect_calls(p.canvas.calls(),
        {
            { Op::Text, -840, 3000, 0, 0, kChar, DrawStyle::Solid, DrawMode::Copy, "      20" },
            { Op::Text, -840, 105, 0, 0, kChar, DrawStyle::Solid, DrawMode::Copy, "     165" },
            { Op::Line, 0, 0, 4000, 0, kLine },
            { Op::Line, 0, 3000, 0, 0, kLine },
            { Op::Line, 0, 3000, 4000, 3000, kUp },
        });

    p.canvas.clear();
    p.window.chart1_extra_view = 0;
    p.finish();
    EXPECT_EQ(p.lines().size(), 2u);
}

TEST(PrintedDailyFinish, LastCloseLineTakesTheCandleColour)
{
    struct Case {
        const char* rows;
        Color want;
    };
    const Case cases[] = {
        { "2024/01/31 10 11 8 9 100", kDown },
        { "2024/01/31 9 11 8 10 100", kUp },
        { "2024/01/31 10 11 8 10 100", kUp },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Print p(c.rows);
        p.window.chart1_extra_view = -1;
        p.settings.chartcommoncolor.chartline_color = kWhite; // no longer the colour tested for this line
        p.finish();
        std::vector<DrawCall> l = p.lines();
        ASSERT_EQ(l.size(), 3u);
        EXPECT_EQ(l[2].color, c.want);
        EXPECT_EQ(l[0].color, 0);
    }
}

// An empty range (a fixed scale 0 … 0) prints the frame alone: no bar, line, label or trend line.
TEST(PrintedDailyFinish, EmptyRangePrintsTheFrameAlone)
{
    Print p;
    p.setscale(0, 0);
    p.window.chart1_extra_view = -1;
    p.db.trend_lines[1] = { platform::makedate(2003, 7, 3), cy(10), platform::makedate(2003, 12, 15), cy(20) };
    p.db.trend_line_count = 1;
    p.all();
    expect_calls(p.canvas.calls(),
        {
            { Op::Line, 0, 0, 4000, 0, kLine },
            { Op::Line, 0, 3000, 0, 0, kLine },
        });
}

TEST(PrintedDailyChart, UpsideDownIsTheMirrorOfTheNormalForm)
{
    auto run = [](bool flip) {
        auto p = std::make_unique<Print>();
        p->settings.chartdisplay.dayidou1_check = 1;
        p->page.ma[0] = { store::kNoValueCurrency, cy(10), cy(11), cy(12), cy(13) };
        p->window.mark_date = platform::makedate(2003, 7, 4);
        p->window.chart1_extra_view = -1;
        p->setsignals({ 0, 0, 1, 0, 2 });
        p->db.trend_lines[1] = { platform::makedate(2003, 7, 3), cy(10), platform::makedate(2003, 12, 15), cy(20) };
        p->db.trend_line_count = 1;
        p->page.flip = flip;
        p->all();
        return p;
    };
    auto normal = run(false);
    auto flipped = run(true);
    const auto& a = normal->canvas.calls();
    const auto& b = flipped->canvas.calls();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 20u);
    int mirrored = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(a[i].op, b[i].op);
        EXPECT_EQ(a[i].color, b[i].color);
        EXPECT_DOUBLE_EQ(a[i].x1, b[i].x1);
        if (a[i].op == Op::Text)
            continue; // texts hang from the same places; the edge labels swap (tested above)
        EXPECT_DOUBLE_EQ(a[i].x2, b[i].x2);
        // Full-height lines and the bottom edge stand where they stood; every price is mirrored in the pane.
        bool frame = (a[i].y1 == 3000 && a[i].y2 == 0) || (a[i].y1 == 0 && a[i].y2 == 0 && a[i].x2 == 4000);
        if (frame) {
            EXPECT_DOUBLE_EQ(b[i].y1, a[i].y1);
            EXPECT_DOUBLE_EQ(b[i].y2, a[i].y2);
            continue;
        }
        ++mirrored;
        EXPECT_NEAR(b[i].y1, 3000 - a[i].y1, 0.01);
        EXPECT_NEAR(b[i].y2, 3000 - a[i].y2, 0.01);
    }
    EXPECT_GT(mirrored, 12);
}

TEST(PrintedDailyFinish, EdgeLabelsArePlainDecimalsInEightCharacters)
{
    struct Case {
        double high, low;
        const char* top;
        const char* bottom;
    };
    const Case cases[] = {
        { 98.70, 0, "    98.7", "       0" },
        { 12345.6789, 0.5, "12345.6789", "     0.5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        Print p;
        p.setscale(c.high, c.low);
        p.finish();
        EXPECT_EQ(p.canvas.texts(), std::vector<std::string>({ c.top, c.bottom }));
    }
}

namespace {

// The window layer stood in for: a letter-size sheet, a colour printer, every step successful.
struct SheetHost : chart::PrintHost {
    testing_support::RecordingCanvas sheet { 12000, 15000 };
    int finished = 0;
    int abandoned = 0;
    SheetHost()
    {
        sheet.set_page_size(12240, 15840);
        sheet.state().font_size = 10;
    }
    Opened open() override { return Opened::Ready; }
    platform::Canvas& printer() override { return sheet; }
    bool colour() const override { return true; }
    void repaint() override { }
    bool finish() override
    {
        ++finished;
        return true;
    }
    void abandon() override { ++abandoned; }
};

} // namespace

// Through the print command: chart 1 alone on the page, its candles, trend line and last-close line in both
// forms; a trend line whose date is not among the bars is left out without any message.
TEST(PrintedDailyChart, PrintCommandPrintsBarsTrendLinesAndFinishQuietly)
{
    auto run = [](bool flip) {
        testing_support::TestApp t;
        store::Database& db = t.app.db;
        testing_support::put_bars(
            db.chart.daily_bars, db.chart.daily_count, testing_support::bar_closes("10 11 12 13 14 15"));
        db.daily_pos = 6;
        t.app.registry_values.Chart1Hiritu = Currency(1);
        t.app.registry_values.ShowTrendline = true;
        t.app.registry_values.FixKabukaScale = false;
        t.app.settings.chartcommoncolor.charttrendline_color = kTrend;
        t.app.settings.chartcommoncolor.chartup_color = kUp;
        t.app.settings.chartdisplay.dayidou1_check = t.app.settings.chartdisplay.dayidou2_check = 0;
        t.app.settings.chartdisplay.dayidou3_check = t.app.settings.chartdisplay.daykairi_check = 0;
        t.app.chart_window.chart1_extra_view = -1;
        t.app.view.chart_flip = flip;
        db.trend_lines.assign(11, store::TrendLine {});
        db.trend_lines[1] = { platform::makedate(2023, 12, 30), cy(9), platform::makedate(2024, 1, 3), cy(12) };
        db.trend_lines[2] = { db.chart.daily_bars[2].date, cy(11), db.chart.daily_bars[5].date, cy(14) };
        db.trend_line_count = 2;
        t.prompter.answer(platform::Answer::Yes);
        SheetHost host;
        chart::mnu_print_select_Click(t.app.chartcontext(), host, cy(0.05), chart::Chart2PrintTable {});
        EXPECT_EQ(t.prompter.shown().size(), 1u) << "only the colour question";
        EXPECT_EQ(host.finished, 1);
        EXPECT_EQ(host.abandoned, 0);
        std::vector<DrawCall> trends, closes;
        int candles = 0;
        for (const DrawCall& d : host.sheet.calls()) {
            candles += d.op == Op::Box && d.color == kUp;
            if (d.op == Op::Line && d.color == kTrend)
                trends.push_back(d);
            if (d.op == Op::Line && d.color == kUp && d.x1 == 0 && d.x2 == 12240)
                closes.push_back(d);
        }
        EXPECT_EQ(candles, 6);
        EXPECT_EQ(closes.size(), 1u);
        EXPECT_EQ(trends.size(), 1u);
        return std::make_pair(trends, closes);
    };
    auto [normal_trends, normal_closes] = run(false);
    auto [flip_trends, flip_closes] = run(true);
    ASSERT_EQ(normal_trends.size(), 1u);
    ASSERT_EQ(flip_trends.size(), 1u);
    ASSERT_EQ(normal_closes.size(), 1u);
    ASSERT_EQ(flip_closes.size(), 1u);
    // H = (1 − 0.05) × 15840; bar slots of 12240 / 6 = 2040, centres at 2040 (j − 1) + 1020.
    const double h = 15048;
    EXPECT_DOUBLE_EQ(normal_trends[0].x1, 3060);
    EXPECT_DOUBLE_EQ(normal_trends[0].x2, 9180);
    EXPECT_LT(normal_trends[0].y1, normal_trends[0].y2);
    EXPECT_DOUBLE_EQ(flip_trends[0].x1, 3060);
    EXPECT_NEAR(flip_trends[0].y1, h - normal_trends[0].y1, 0.01);
    EXPECT_NEAR(flip_trends[0].y2, h - normal_trends[0].y2, 0.01);
    EXPECT_NEAR(flip_closes[0].y1, h - normal_closes[0].y1, 0.05);
}

} // namespace print_daily_bars_test
