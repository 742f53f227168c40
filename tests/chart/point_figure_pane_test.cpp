// The point-and-figure chart on the recording canvas, on screen and on paper: its scale and labels, the marks by
// kind, column and box, windows far beyond the old level and mark limits, cells narrower than a twip, the scale
// with the build off, the black-and-white breakout, and a print that leaves the screen's build alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/kagi_figure_app.h"
#include "chart/kinds.h"
#include "chart/kinds/point_figure_pane.h"
#include "platform/date.h"
#include "support/currency_values.h"

namespace point_figure_pane_test {

namespace {

using chart::Chart2;
using platform::Color;
using platform::Currency;
using testing_support::Calls;
using testing_support::DrawCall;
using testing_support::kBaseColour;
using testing_support::kDownColour;
using testing_support::kLineColour;
using testing_support::kNoData;
using testing_support::kSheetGap;
using testing_support::kSheetPane;
using testing_support::kSheetWidth;
using testing_support::kTextColour;
using testing_support::kTextUnit;
using testing_support::kUpColour;
using testing_support::PrintedPane;
using testing_support::repeat;
using testing_support::operator+;
using testing_support::ScreenPane;
using Op = DrawCall::Op;

using testing_support::cy;
using testing_support::kNone;
constexpr Color kWhite = platform::rgb(255, 255, 255);

// 60 closes from 48.2 to 55.9 starting at 50: at 1 % the box is 0.5 and the boxes run from 48.7 to 56.2 (16 of
// them). With a reversal of 3 boxes they make five columns of 44 marks: X 50.2 … 53.7, O 53.2 … 50.7, X 51.2 …
// 55.7 with its breakout at 54.2, O 55.2 … 48.7 with its breakout at 50.2, X 49.2 … 51.7.
std::vector<double> fivecolumns()
{
    return std::vector<double> { 50, 51, 52, 53, 54, 53, 52, 51, 52, 53, 54, 55, 55.9, 55, 53, 51, 49, 48.2, 49, 50, 51,
        52 }
    + repeat(38, 52);
}

// The marks as drawn, by their primitives: a breakout X is a box (filled or outlined) and four lines over it, an
// X two lines, an O an ellipse (filled for a breakout).
struct Marks {
    int boxes = 0, filled_boxes = 0, crosses = 0, ellipses = 0, filled_ellipses = 0;

    explicit Marks(const Calls& calls, Color up)
    {
        for (const DrawCall& c : calls.canvas.calls()) {
            if (c.op == Op::Box)
                ++boxes;
            if (c.op == Op::FilledBox)
                ++filled_boxes;
            if (c.op == Op::Line && c.color == up && c.x1 != c.x2)
                ++crosses;
            if (c.op == Op::Ellipse) {
                ++ellipses;
                filled_ellipses += c.fill_style == platform::FillStyle::Solid;
            }
        }
        crosses /= 2;
    }
    int total() const { return boxes + filled_boxes + crosses + ellipses; }
};

// The pane unit of the panes whose cells shrink below a twip.
constexpr double kSmallUnit = 10;

// W 6000, H 8000 and u 100: the 16 boxes of fivecolumns() stand 500 high, its five columns 1200 wide.
constexpr double kWidth = 6000, kHeight = 8000, kUnit = 100;
double y(double v) { return static_cast<float>((v - 48.2) * kHeight / (56.2 - 48.2)); }

} // namespace

// The scale from the lowest close 48.2 to the top of the boxes 56.2 with the labels 50 … 56 and no grid line; the
// legend and the stored count, columns, boxes and box size; the marks by kind, centred in their columns and on
// their boxes.
TEST(PointFigurePane, FiveColumnsDrawTheirScaleLegendAndMarks)
{
    ScreenPane p(testing_support::closebars(fivecolumns()), kWidth, kHeight, kUnit);
    p.draw(Chart2::drawpointandfigure);
    const Calls calls = p.calls();

    EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_pointandfigure);
    EXPECT_EQ(p.surface.labels[7], "【ポイント＆フィギュア】");
    EXPECT_EQ(p.surface.labels[8], "P&F値幅率：1%  総ﾎﾟｲﾝﾄ数：44");
    EXPECT_EQ(p.surface.label_colors[8], kUpColour);
    EXPECT_EQ(p.surface.label_alignments[8], 2);
    const chart::WindowState& w = p.window();
    EXPECT_EQ(w.pf_value, cy(44));
    EXPECT_EQ(w.pointandfigure_columns, 5);
    EXPECT_EQ(w.pointandfigure_boxes, 16);
    EXPECT_EQ(w.pointandfigure_boxsize, cy(0.5));
    const auto& bars = p.db().chart.daily_bars;
    EXPECT_EQ(
        p.surface.labels[10], platform::formatdateshort(bars[1].date) + "-" + platform::formatdateshort(bars[60].date));

    EXPECT_EQ(calls.text(-4 * kUnit, kHeight + kUnit / 2), "    56.2");
    EXPECT_EQ(calls.text(-4 * kUnit, kUnit / 2), "    48.2");
    for (double g : { 50, 52, 54, 56 })
        EXPECT_EQ(calls.text(-4 * kUnit, y(g) + kUnit / 2), "      " + std::to_string(static_cast<int>(g))) << g;
    EXPECT_TRUE(calls.lines(platform::DrawStyle::Dot, kLineColour).empty()) << "labels without grid lines";
    EXPECT_TRUE(calls.monthxs().empty());

    const Marks m(calls, kUpColour);
    EXPECT_EQ(m.filled_boxes, 1);
    EXPECT_EQ(m.boxes, 0);
    EXPECT_EQ(m.ellipses, 20);
    EXPECT_EQ(m.filled_ellipses, 1);
    EXPECT_EQ(m.total(), 44);

    // The X breakout of column 3 on the box of 54.2: filled in the rising colour, crossed and edged in the
    // background colour; a = 1200 / 2 × 0.9 and b = 500 / 2 × 0.9.
    const std::vector<DrawCall> filled = calls.of(Op::FilledBox);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].color, kUpColour);
    EXPECT_EQ(filled[0].x1, 3000 - 540);
    EXPECT_EQ(filled[0].x2, 3000 + 540);
    EXPECT_EQ(filled[0].y1, y(54.2) + 225);
    EXPECT_EQ(filled[0].y2, y(54.2) - 225);
    EXPECT_EQ(calls.solid(kBaseColour).size(), 4u);
    // Columns 1 and 5 are centred at 600 and 5400; the O ellipses have the radius a and the aspect bh / cw.
    double left = kWidth, right = 0;
    for (const DrawCall& c : calls.of(Op::Ellipse)) {
        left = std::min(left, c.x1);
        right = std::max(right, c.x1);
        EXPECT_EQ(c.x2, 540);
        EXPECT_DOUBLE_EQ(c.y2, 500.0 / 1200);
        EXPECT_EQ(c.color, kDownColour);
    }
    EXPECT_EQ(left, 1800) << "column 2";
    EXPECT_EQ(right, 4200) << "column 4";
    const std::vector<DrawCall> up = calls.solid(kUpColour);
    ASSERT_FALSE(up.empty());
    EXPECT_EQ(std::min(up.front().x1, up.front().x2), 600 - 540) << "column 1";
    EXPECT_EQ(std::max(up.back().x1, up.back().x2), 5400 + 540) << "column 5";
    EXPECT_EQ(calls.outside(-4 * kUnit, kWidth, 0, kHeight + kUnit / 2), "");
}

// Windows that the old fixed tables could not hold, and cells that round to nothing: every mark is drawn, with a
// size above 0, inside the pane.
TEST(PointFigurePane, LargeWindowsAndTinyCellsAsATable)
{
    auto swing = [](double from, double to, int count) {
        std::vector<double> out;
        for (int i = 0; i < count; ++i) {
            const double trend = from + (to - from) * i / (count - 1);
            out.push_back(std::round(trend * (i % 4 < 2 ? 1.0 : 0.9) * 100) / 100);
        }
        out.back() = to;
        return out;
    };
    std::vector<double> zigzag;
    for (int i = 0; i < 120; ++i)
        zigzag.push_back(i % 2 ? 11 : 10);
    const struct {
        const char* name;
        std::vector<double> closes;
        double width, height;
        int veawday, reversal;
        int more_boxes_than; // the build's boxes exceed this
        int more_marks_than;
    } cases[] = {
        { "price tripled", swing(10, 30, 60), 6000, 3000, 60, 3, 150, 200 },
        { "price thirtyfold", swing(1, 30, 300), 6000, 3000, 300, 3, 1000, 3000 },
        { "columns narrower than a twip", zigzag, 40, 3000, 120, 1, 8, 100 },
        { "boxes lower than a twip", swing(10, 30, 60), 6000, 40, 60, 3, 150, 200 },
        { "columns past 16 bits", zigzag, 100000, 3000, 120, 1, 8, 100 },
    };
    for (const auto& k : cases) {
        ScreenPane p(testing_support::closebars(k.closes), k.width, k.height, static_cast<int>(kSmallUnit));
        p.action().veawday = k.veawday;
        p.display().pointandfigure_reversecount = k.reversal;
        p.draw(Chart2::drawpointandfigure);
        const chart::WindowState& w = p.window();
        EXPECT_GT(w.pointandfigure_boxes, k.more_boxes_than) << k.name;
        ASSERT_GT(w.pf_value, Currency(k.more_marks_than)) << k.name;
        const Calls calls = p.calls();
        const Marks m(calls, kUpColour);
        EXPECT_EQ(Currency(m.total()), w.pf_value) << k.name;
        for (const DrawCall& c : calls.canvas.calls()) {
            if (c.op == Op::Ellipse) {
                EXPECT_GT(c.x2, 0) << k.name;
                EXPECT_GT(c.y2, 0) << k.name;
            }
            if (c.op == Op::Line && c.color == kUpColour) {
                EXPECT_NE(c.x1, c.x2) << k.name;
                EXPECT_NE(c.y1, c.y2) << k.name;
            }
        }
        // Everything stays on the pane's scale, which reaches u right of the plot area (where columns rounded up
        // end) and u / 2 above it; a mark on the top box reaches half a box above the plot area.
        const double half_box = k.height / w.pointandfigure_boxes / 2;
        EXPECT_EQ(
            calls.outside(-4 * kSmallUnit, k.width + kSmallUnit, 0, k.height + std::max(kSmallUnit / 2, half_box)), "")
            << k.name;
    }
}

// A series shorter than a screen builds from all its bars (the fitted count), and veawday stays as set.
TEST(PointFigurePane, ShortSeriesBuildsFromAllItsBars)
{
    std::vector<double> closes = fivecolumns();
    closes.resize(45);
    ScreenPane p(testing_support::closebars(closes), kWidth, kHeight, kUnit);
    p.draw(Chart2::drawpointandfigure);
    EXPECT_EQ(p.window().pf_value, cy(44));
    EXPECT_EQ(Marks(p.calls(), kUpColour).total(), 44);
    const auto& bars = p.db().chart.daily_bars;
    EXPECT_EQ(
        p.surface.labels[10], platform::formatdateshort(bars[1].date) + "-" + platform::formatdateshort(bars[45].date));
    EXPECT_EQ(p.action().veawday, 60);
}

// With the build off the scale runs over the shown closes themselves, whatever an earlier build of another stock
// left; without a close above 0 the pane is the empty frame. Neither draws a mark or stores a count.
TEST(PointFigurePane, ScaleWithoutABuildAsATable)
{
    const struct {
        const char* name;
        std::vector<double> closes;
        int check;
        const char* top;
        const char* low;
        const char* legend;
    } cases[] = {
        { "build off", fivecolumns(), 0, "    55.9", "    48.2", "" },
        { "no data, build on", repeat(60, kNoData), 1, "(none)", "(none)", "P&F値幅率：1%  総ﾎﾟｲﾝﾄ数：-999" },
        { "no data, build off", repeat(60, kNoData), 0, "(none)", "(none)", "" },
    };
    for (const auto& k : cases) {
        ScreenPane p(testing_support::closebars(k.closes), kWidth, kHeight, kUnit);
        p.display().pointandfigure_check = k.check;
        chart::WindowState& w = p.window();
        w.pf_value = cy(5);
        w.pointandfigure_columns = 40;
        w.pointandfigure_boxes = 4000;
        w.pointandfigure_boxsize = cy(3);
        p.draw(Chart2::drawpointandfigure);
        const Calls calls = p.calls();
        auto trimmed = [](std::string s) { return s.find_first_not_of(' ') == std::string::npos ? "" : s; };
        EXPECT_EQ(trimmed(calls.text(-4 * kUnit, kHeight + kUnit / 2)), k.top) << k.name;
        EXPECT_EQ(trimmed(calls.text(-4 * kUnit, kUnit / 2)), k.low) << k.name;
        EXPECT_EQ(Marks(calls, kUpColour).total(), 0) << k.name;
        EXPECT_FALSE(calls.printed("999")) << k.name;
        EXPECT_EQ(w.pf_value, kNone) << k.name;
        EXPECT_EQ(p.surface.labels[8], k.legend) << k.name;
        EXPECT_EQ(calls.solid(kLineColour).size(), 2u) << k.name << ": the axes";
        if (k.check == 0) {
            EXPECT_EQ(w.pointandfigure_boxes, 4000) << k.name << ": no build, the last one's values stay";
        }
    }
    // Built off, the labels step by 2 from 50 up to the highest close.
    ScreenPane off(testing_support::closebars(fivecolumns()), kWidth, kHeight, kUnit);
    off.display().pointandfigure_check = 0;
    off.draw(Chart2::drawpointandfigure);
    const double span = 55.9 - 48.2;
    for (double g : { 50, 52, 54 })
        EXPECT_EQ(off.calls().text(-4 * kUnit, static_cast<float>((g - 48.2) * kHeight / span) + kUnit / 2),
            "      " + std::to_string(static_cast<int>(g)))
            << g;
}

// The printed twin below chart 1: the title, the legend in the rising colour and the date range on the line above
// the pane, the labels strictly below the top and clear of the edges, the top label hanging from the pane's top,
// the marks in the page's columns and boxes; pf_value and the screen's build stay as they were.
TEST(PointFigurePrint, FiveColumnsOnThePageLeaveTheScreensBuild)
{
    PrintedPane p(testing_support::closebars(fivecolumns()));
    chart::WindowState& w = p.window();
    w.pf_value = cy(123);
    w.pointandfigure_columns = 77;
    w.pointandfigure_boxes = 88;
    w.pointandfigure_boxsize = cy(9.5);
    ASSERT_TRUE(p.print(chart::kind_pointandfigure));
    const Calls calls = p.calls();

    const DrawCall* title = calls.textat(kTextUnit, kSheetPane + kSheetGap);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "【ポイント＆フィギュア】");
    EXPECT_EQ(title->color, kTextColour);
    const DrawCall* legend = calls.textat(kSheetWidth / 2 - 10 * kTextUnit, kSheetPane + kSheetGap);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->text, "P&F値幅率：1%  総ﾎﾟｲﾝﾄ数：44");
    EXPECT_EQ(legend->color, kUpColour);
    EXPECT_EQ(legend->font_size, 14);
    EXPECT_EQ(p.printer.state().font_size, 10);
    const auto& bars = p.db().chart.daily_bars;
    EXPECT_EQ(calls.text(kSheetWidth - 13 * kTextUnit, kSheetPane + kSheetGap),
        platform::formatdateshort(bars[1].date) + "-" + platform::formatdateshort(bars[60].date));

    EXPECT_EQ(calls.text(-4 * kTextUnit, kSheetPane), "    56.2");
    EXPECT_EQ(calls.text(-4 * kTextUnit, kTextUnit / 2), "    48.2");
    // 56 stands within one text unit of the top: not printed.
    std::vector<std::string> labels;
    for (const DrawCall& c : calls.of(Op::Text))
        if (c.x1 == -4 * kTextUnit && c.y1 != kSheetPane && c.y1 != kTextUnit / 2)
            labels.push_back(c.text);
    EXPECT_EQ(labels, (std::vector<std::string> { "      50", "      52", "      54" }));
    EXPECT_TRUE(calls.lines(platform::DrawStyle::Dot, kLineColour).empty());

    const Marks m(calls, kUpColour);
    EXPECT_EQ(m.total(), 44);
    // Columns round to 3168 and boxes to 344 twips.
    const std::vector<DrawCall> filled = calls.of(Op::FilledBox);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_NEAR(filled[0].x1, 2 * 3168 + 1584 - 1425.6, 0.001);
    EXPECT_NEAR(filled[0].y1 - filled[0].y2, 2 * 154.8, 0.001);

    EXPECT_EQ(w.pf_value, cy(123));
    EXPECT_EQ(w.pointandfigure_columns, 77);
    EXPECT_EQ(w.pointandfigure_boxes, 88);
    EXPECT_EQ(w.pointandfigure_boxsize, cy(9.5));
    EXPECT_EQ(p.action().veawday, 60);
    EXPECT_EQ(p.outside(), "");
}

// The colour rule on the breakout X: in colour it is a filled box crossed in the background colour (black when that
// is white); in black and white an outlined box whose cross still shows.
TEST(PointFigurePrint, BreakoutBoxByColourRuleAsATable)
{
    const struct {
        const char* name;
        bool print_color;
        Color base;
        Op box;
        Color box_colour, cross_colour;
    } cases[] = {
        { "colour", true, kBaseColour, Op::FilledBox, kUpColour, kBaseColour },
        { "white background", true, kWhite, Op::FilledBox, kUpColour, 0 },
        { "black and white", false, kBaseColour, Op::Box, 0, 0 },
    };
    for (const auto& k : cases) {
        PrintedPane p(testing_support::closebars(fivecolumns()));
        p.job.print_color = k.print_color;
        p.t.app.settings.chartcommoncolor.chartbase_color = k.base;
        ASSERT_TRUE(p.print(chart::kind_pointandfigure)) << k.name;
        const Calls calls = p.calls();
        const std::vector<DrawCall> boxes = calls.of(k.box);
        ASSERT_EQ(boxes.size(), 1u) << k.name;
        EXPECT_EQ(boxes[0].color, k.box_colour) << k.name;
        EXPECT_TRUE(calls.of(k.box == Op::Box ? Op::FilledBox : Op::Box).empty()) << k.name;
        // The cross and the sides follow the box, inside its corners.
        const DrawCall& b = boxes[0];
        int cross = 0;
        for (const DrawCall& c : calls.of(Op::Line))
            if (c.color == k.cross_colour && std::min(c.x1, c.x2) >= b.x1 && std::max(c.x1, c.x2) <= b.x2
                && std::min(c.y1, c.y2) >= b.y2 && std::max(c.y1, c.y2) <= b.y1)
                ++cross;
        EXPECT_EQ(cross, 4) << k.name << ": two diagonals and two sides";
    }
}

} // namespace point_figure_pane_test
