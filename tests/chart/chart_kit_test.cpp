// The chart kit: segment rule, grid steps and grid prices, label formats, and the printed page's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/kinds/kit/axis_labels.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/segment.h"
#include "platform/date.h"
#include "support/currency_values.h"
#include "support/recording_canvas.h"

namespace chart_kit_test {

using platform::Currency;
using platform::rgb;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;

namespace {

using testing_support::cy;

std::vector<double> doubles(const std::vector<Currency>& v)
{
    std::vector<double> d;
    for (Currency c : v)
        d.push_back(c.to_double());
    return d;
}

TEST(ChartKit, SegmentNeedsAValueAtBothEnds)
{
    const Currency none = store::kNoValueCurrency;
    struct Case {
        Currency a, b;
        bool status_a, status_b, drawn;
    };
    const Case cases[] = {
        { cy(1), cy(2), true, true, true },
        { cy(0), cy(0), true, true, true }, // 0 is a value
        { none, cy(2), true, true, false },
        { cy(1), none, true, true, false },
        { none, none, true, true, false },
        { cy(1), cy(2), false, true, false },
        { cy(1), cy(2), true, false, false },
    };
    for (const Case& k : cases) {
        EXPECT_EQ(chart::segmentdrawn(k.a, k.status_a, k.b, k.status_b), k.drawn)
            << k.a.to_string() << "-" << k.b.to_string();
        if (k.status_a && k.status_b) {
            EXPECT_EQ(chart::segmentdrawn(k.a, k.b), k.drawn) << k.a.to_string() << "-" << k.b.to_string();
        }
    }
}

TEST(ChartKit, PriceGridStepsAndLines)
{
    struct Case {
        double high, low, step;
        std::vector<double> lines; // below the ceiling
    };
    const std::vector<Case> cases = {
        { 110, 90, 5, { 95, 100, 105 } }, // a flat page of 100 widened by a tenth
        { 152.3, 98.7, 20, { 100, 120, 140 } },
        { 0.004, 0, 0.001, { 0.001, 0.002, 0.003 } },
        { 110, 100, 5, { 105 } }, // a floor on the step gets no line, nor does the ceiling
        { 30, 0, 10, { 10, 20 } },
        { 9.99, 0, 2, { 2, 4, 6, 8 } },
    };
    for (const Case& k : cases) {
        chart::PriceScale scale { cy(k.high), cy(k.low) };
        chart::GridStep g = chart::gridstep(scale);
        EXPECT_EQ(g.grid_step, cy(k.step)) << k.low << " to " << k.high;
        EXPECT_EQ(doubles(chart::gridprices(scale, g, chart::GridTop::Below)), k.lines) << k.low << " to " << k.high;
    }
}

TEST(ChartKit, VolumeGridStepsFallBackByTheCeiling)
{
    struct Case {
        double high, low, step;
    };
    const Case cases[] = {
        { 7, 0, 2 },
        { 12, 0, 5 },
        { 30, 0, 10 },
        { 987, 0, 200 },
        { 0.05, 0, 0.01 },
        { 0.005, 0, 0.001 },
        { 0.5, 0, 0.1 },
        { 3, 0, 10 }, // a span below 5 with a ceiling of 1 or more takes the next power of ten
        { 5.5, 4.5, 10 },
        { 100, 0, 50 },
    };
    for (const Case& k : cases) {
        chart::GridStep g = chart::volumegridstep({ cy(k.high), cy(k.low) });
        EXPECT_EQ(g.grid_step, cy(k.step)) << k.low << " to " << k.high;
    }
    chart::PriceScale hundred { cy(100), cy(0) };
    chart::GridStep g = chart::volumegridstep(hundred);
    EXPECT_EQ(g.grid_step, cy(50));
    EXPECT_EQ(doubles(chart::gridprices(hundred, g, chart::GridTop::Below)), std::vector<double> { 50 });
    chart::PriceScale small { cy(0.05), cy(0) };
    EXPECT_EQ(doubles(chart::gridprices(small, chart::volumegridstep(small), chart::GridTop::Below)),
        (std::vector<double> { 0.01, 0.02, 0.03, 0.04 }));
}

// Whole-number steps never fall below 2, whatever the ceiling: a span under 5 takes 10 even below 1, and the
// first line is the first multiple strictly above the floor, also below 0.
TEST(ChartKit, WholeGridStepsAsATable)
{
    const struct {
        double high, low, step, first;
    } cases[] = {
        { 3, 0, 10, 10 },
        { 0.5, 0, 10, 10 },
        { 3, -4, 2, -2 },
        { 2.8, -4.2, 2, -4 },
        { 60, 0, 20, 20 },
        { 12, 0, 5, 5 },
        { 30, 0, 10, 10 },
        { 150, 0, 50, 50 },
        { 1200, 0, 500, 500 },
        { 4.8, -13, 5, -10 },
    };
    for (const auto& k : cases) {
        const chart::GridStep g = chart::wholegridstep({ cy(k.high), cy(k.low) });
        EXPECT_EQ(g.grid_step, cy(k.step)) << k.low << " to " << k.high;
        EXPECT_EQ(g.first_grid_price, cy(k.first)) << k.low << " to " << k.high;
    }
}

TEST(ChartKit, GridTopIncludedOrBelowAndDegenerateScales)
{
    chart::PriceScale oscillator { cy(100), cy(0) };
    chart::GridStep quarter { cy(25), cy(25) };
    EXPECT_EQ(doubles(chart::gridprices(oscillator, quarter, chart::GridTop::Included)),
        (std::vector<double> { 25, 50, 75, 100 }));
    EXPECT_EQ(
        doubles(chart::gridprices(oscillator, quarter, chart::GridTop::Below)), (std::vector<double> { 25, 50, 75 }));
    // A floor below 0: the first line is the smallest multiple above it.
    chart::PriceScale deviation { cy(12), cy(-12) };
    chart::GridStep g = chart::gridstep(deviation);
    EXPECT_EQ(g.grid_step, cy(5));
    EXPECT_EQ(
        doubles(chart::gridprices(deviation, g, chart::GridTop::Below)), (std::vector<double> { -10, -5, 0, 5, 10 }));
    // No step, or an empty or inverted scale, gives no line rather than an endless walk.
    EXPECT_TRUE(chart::gridprices(oscillator, { cy(0), cy(25) }, chart::GridTop::Included).empty());
    EXPECT_TRUE(chart::gridprices({ cy(0), cy(0) }, chart::gridstep({ cy(0), cy(0) }), chart::GridTop::Below).empty());
    EXPECT_TRUE(chart::gridprices({ cy(5), cy(10) }, quarter, chart::GridTop::Included).empty());
    // A step far below the range stops at the bound.
    EXPECT_EQ(
        chart::gridprices({ cy(1000000), cy(0) }, { cy(0.0001), cy(0.0001) }, chart::GridTop::Below).size(), 1000u);
}

TEST(ChartKit, LabelFormats)
{
    EXPECT_EQ(chart::formatleft("ACME", 8), "ACME    ");
    EXPECT_EQ(chart::formatleft("123456789", 8), "123456789");
    EXPECT_EQ(chart::formatright("95", 8), "      95");
    EXPECT_EQ(chart::formatright("123456789", 8), "123456789");
    EXPECT_EQ(chart::formatleft("", 3), "   ");
    EXPECT_EQ(chart::formatyymm(platform::makedate(2024, 3, 15)), "2403");
    EXPECT_EQ(chart::formatyymm(platform::makedate(2009, 12, 1)), "0912");
    EXPECT_EQ(chart::formatyyyy(platform::makedate(2024, 3, 15)), "2024");
    EXPECT_EQ(chart::formatyyyy(platform::makedate(1999, 1, 1)), "1999");
}

TEST(ChartKit, PrintPenColourIsBlackUnlessColoursAreAskedAndNotWhite)
{
    const platform::Color red = rgb(255, 0, 0), white = rgb(255, 255, 255);
    EXPECT_EQ(chart::printpencolor(true, red), red);
    EXPECT_EQ(chart::printpencolor(false, red), 0);
    EXPECT_EQ(chart::printpencolor(true, white), 0);
    EXPECT_EQ(chart::printpencolor(false, white), 0);
    EXPECT_EQ(chart::printpencolor(true, rgb(254, 255, 255)), rgb(254, 255, 255));
}

// A letter page 15840 twips high and 12240 wide at 10 points (L = 210): the gap, the panes and chart 1's and
// chart 2's coordinate systems for each pane share; a share outside the four prints as 0.6.
TEST(ChartKit, PrintPageByPaneShare)
{
    struct Case {
        double ratio;
        double printed_ratio;
        double h, y2; // chart 1's pane height and lower edge
        int p, u; // chart 2's pane height and the share above it
    };
    const double l = 210;
    const Case cases[] = {
        { 1, 1, 15048, -(792 + l), -792, 15048 }, { 0.7, 0.7, 10296, -(10296 - 3 * 792 + l), 3960, 10296 },
        { 0.6, 0.6, 8712, -(8712 + 792 + l), 5544, 8712 }, { 0.5, 0.5, 7128, -(7128 + 5 * 792 + l), 7128, 7128 },
        { 0.65, 0.6, 8712, -(8712 + 792 + l), 5544, 8712 },
        { 0, 0, -792, 0, 15048, 0 }, // chart 2 alone: chart 1 is not printed
    };
    for (const Case& k : cases) {
        RecordingCanvas printer(12000, 15000);
        printer.set_page_size(12240, 15840);
        printer.state().font_size = 10;
        chart::PrintPage page = chart::printpage(printer, cy(k.ratio), cy(0.05));
        EXPECT_EQ(page.width, 12240) << k.ratio;
        EXPECT_EQ(page.height, 15840) << k.ratio;
        EXPECT_EQ(page.ratio, cy(k.printed_ratio)) << k.ratio;
        EXPECT_EQ(page.gap, 792) << k.ratio;
        EXPECT_EQ(page.chart1_height, cy(k.h)) << k.ratio;
        EXPECT_EQ(page.chart2_height, k.p) << k.ratio;
        EXPECT_EQ(page.chart2_upper, k.u) << k.ratio;
        EXPECT_DOUBLE_EQ(chart::printtextunit(printer), l);
        if (k.ratio != 0) {
            chart::setchart1scale(printer, page);
            const platform::CanvasState& s = printer.state();
            EXPECT_DOUBLE_EQ(s.scale_left, -4 * l) << k.ratio;
            EXPECT_DOUBLE_EQ(s.scale_top, k.h + 3 * 792) << k.ratio;
            EXPECT_DOUBLE_EQ(s.scale_left + s.scale_width, 12240) << k.ratio;
            EXPECT_DOUBLE_EQ(s.scale_top + s.scale_height, k.y2) << k.ratio;
        }
        if (k.ratio != 1) {
            chart::setchart2scale(printer, page);
            const platform::CanvasState& s = printer.state();
            EXPECT_DOUBLE_EQ(s.scale_left, -4 * l) << k.ratio;
            EXPECT_DOUBLE_EQ(s.scale_top, 3 * 792 + k.u + k.p) << k.ratio;
            EXPECT_DOUBLE_EQ(s.scale_top + s.scale_height, -792 - l) << k.ratio;
        }
    }
}

// The page at ratio 0.5 reaches as far below the pane as the other split shares: 1.30 Ht + L in all.
TEST(ChartKit, SplitSharesSpanTheSameExtent)
{
    for (double ratio : { 0.7, 0.6, 0.5 }) {
        RecordingCanvas printer(12000, 15000);
        printer.set_page_size(12240, 15840);
        printer.state().font_size = 12;
        chart::setchart1scale(printer, chart::printpage(printer, cy(ratio), cy(0.05)));
        EXPECT_DOUBLE_EQ(-printer.state().scale_height, 1.30 * 15840 + 21 * 12) << ratio;
    }
}

TEST(ChartKit, TitlePrintsFourPointsLargerAndTheSavedSizeComesBack)
{
    RecordingCanvas printer;
    printer.state().font_size = 10.5;
    chart::printtitle(printer, 210, 900, rgb(1, 2, 3), "【日足チャート】");
    const std::vector<DrawCall> texts = printer.calls_of(DrawCall::Op::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "【日足チャート】");
    EXPECT_DOUBLE_EQ(texts[0].font_size, 14.5);
    EXPECT_EQ(texts[0].color, rgb(1, 2, 3));
    EXPECT_DOUBLE_EQ(texts[0].x1, 210);
    EXPECT_DOUBLE_EQ(texts[0].y1, 900);
    EXPECT_DOUBLE_EQ(printer.state().font_size, 10.5);
    {
        chart::FontSizeGuard guard(printer);
        printer.state().font_size = 3;
    }
    EXPECT_DOUBLE_EQ(printer.state().font_size, 10.5);
}

TEST(ChartKit, WholeFontSizeRoundsHalvesToEven)
{
    const std::pair<double, double> cases[] = { { 10.5, 10 }, { 11.5, 12 }, { 10, 10 }, { 9.4, 9 }, { 9.6, 10 } };
    for (auto [in, out] : cases)
        EXPECT_DOUBLE_EQ(chart::wholefontsize(in), out) << in;
}

// Period labels along the date axis, left to right, at 10 points: "2401" is 400 twips wide and a blank 100. A label
// is kept when its left edge lies at least a blank right of the last kept label's right edge, on a scale of twips
// and on one of two twips a unit.
TEST(ChartKit, PeriodLabelsThatWouldRunIntoTheLastKeptOneAreLeftOut)
{
    struct Case {
        const char* name;
        double scale_width; // units across the 9000 twips
        std::vector<double> at;
        std::vector<double> kept;
    };
    const std::vector<Case> cases {
        { "a blank apart", 9000, { 0, 500 }, { 0, 500 } },
        { "a twip short of a blank", 9000, { 0, 499 }, { 0 } },
        { "overlapping the first", 9000, { 0, 200, 399 }, { 0 } },
        { "measured from the last kept label", 9000, { 0, 300, 450, 500, 999, 1000 }, { 0, 500, 1000 } },
        { "far apart", 9000, { 100, 2000, 4000 }, { 100, 2000, 4000 } },
        { "two twips a unit", 4500, { 0, 249, 250 }, { 0, 250 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingCanvas canvas;
        canvas.state().font_size = 10;
        canvas.scale(0, 0, k.scale_width, 3000);
        chart::DateAxisLabels labels;
        std::vector<double> kept;
        for (double x : k.at)
            if (labels.keep(canvas, x, "2401"))
                kept.push_back(x);
        EXPECT_EQ(kept, k.kept);
    }
}

// Value labels of the left strip at 10 points are 200 twips high and hang below the y they print at, on an upward
// scale as on a downward one. A label clears the strip when its box covers none added; touching boxes clear.
TEST(ChartKit, StripLabelsClearOnlyWhereTheirBoxesDoNotCover)
{
    struct Case {
        const char* name;
        bool upward;
        double y;
        bool clears;
    };
    // A label added at 1000: from 1000 down to 800 upward, or to 1200 downward.
    const std::vector<Case> cases {
        { "upward, touching above", true, 1200, true },
        { "upward, a twip into it from above", true, 1199, false },
        { "upward, touching below", true, 800, true },
        { "upward, a twip into it from below", true, 801, false },
        { "upward, on it", true, 1000, false },
        { "upward, far above", true, 3000, true },
        { "downward, touching above", false, 800, true },
        { "downward, a twip into it from above", false, 801, false },
        { "downward, touching below", false, 1200, true },
        { "downward, a twip into it from below", false, 1199, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingCanvas canvas;
        canvas.state().font_size = 10;
        if (k.upward)
            canvas.scale(0, 6000, 9000, 0);
        chart::LabelStrip strip;
        EXPECT_TRUE(strip.clears(canvas, k.y, "  100.00")) << "nothing added yet";
        strip.add(canvas, 1000, "   98.35");
        EXPECT_EQ(strip.clears(canvas, k.y, "  100.00"), k.clears);
        strip.add(canvas, 5000, "     120");
        EXPECT_EQ(strip.clears(canvas, k.y, "  100.00"), k.clears) << "a second label far away changes nothing";
    }
}

} // namespace

} // namespace chart_kit_test
