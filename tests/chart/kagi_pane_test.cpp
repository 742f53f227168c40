// The Kagi chart on the recording canvas, on screen and on paper: its grid, legend, line and month grid, the
// breaks at days without data, the empty and flat windows, the fitted bar count, and a print that leaves the
// screen's value alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/kagi_figure_app.h"
#include "chart/kinds.h"
#include "chart/kinds/kagi_pane.h"
#include "platform/date.h"
#include "support/currency_values.h"

namespace kagi_pane_test {

namespace {

using chart::Chart2;
using platform::Currency;
using platform::DrawStyle;
using testing_support::Calls;
using testing_support::DrawCall;
using testing_support::kKeyColour;
using testing_support::kLineColour;
using testing_support::kNoData;
using testing_support::kSheetGap;
using testing_support::kSheetPane;
using testing_support::kSheetWidth;
using testing_support::kTextColour;
using testing_support::kTextUnit;
using testing_support::PrintedPane;
using testing_support::repeat;
using testing_support::operator+;
using testing_support::ScreenPane;

using testing_support::cy;
using testing_support::kNone;

// 60 closes from 10.3 to 15.55 with three reversals of 7 %: up from 12 to a top of 15.55 (bars 10 … 15), down
// to a bottom of 10.3 (bars 20 … 25), up to 13.5 (bars 29 … 35), then 12 to the end. The walk holds 12 on bars
// 1 … 14, 15.55 on 15 … 24, 10.3 on 25 … 34 and 13.5 on 35 … 60.
std::vector<double> threeturns()
{
    return repeat(5, 12) + std::vector<double> { 13, 13.5, 14.5, 15 } + repeat(6, 15.55)
        + std::vector<double> { 14, 13, 12, 11 } + repeat(6, 10.3) + std::vector<double> { 11.5, 12.5, 13 }
    + repeat(7, 13.5) + repeat(25, 12);
}

// The levels the walk gives threeturns() bar by bar.
double threeturnslevel(int j) { return j < 15 ? 12 : j < 25 ? 15.55 : j < 35 ? 10.3 : 13.5; }

// W 6000 and H 3000 with 60 bars: slot j's centre is 100 (j − 1) + 50, and a price stands at
// (v − 10.3) × 3000 / 5.25.
constexpr double kWidth = 6000, kHeight = 3000, kUnit = 100;
double centre(int j) { return 100.0 * (j - 1) + 50; }
double y(double v) { return static_cast<float>((v - 10.3) * kHeight / (15.55 - 10.3)); }
// A printed height, whose products the printer takes in currency: within a hundredth of a twip.
double py(double v) { return (v - 10.3) * kSheetPane / 5.25; }
void expectnear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t n = 0; n < got.size(); ++n)
        EXPECT_NEAR(got[n], want[n], 0.01) << what << " " << n;
}

std::vector<DrawCall> horizontals(const std::vector<DrawCall>& lines)
{
    std::vector<DrawCall> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out), [](const DrawCall& c) { return c.y1 == c.y2; });
    return out;
}
std::vector<DrawCall> verticals(const std::vector<DrawCall>& lines)
{
    std::vector<DrawCall> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
        [](const DrawCall& c) { return c.x1 == c.x2 && c.y1 != c.y2; });
    return out;
}

} // namespace

// min 10.3 and max 15.55: grid step 2 with dotted lines at 12 and 14 and their labels, the range labels, the
// legend with the percentage and the three reversals, the line from slot centre to slot centre stepping at the
// bars where its level changes, the month lines and the axes.
TEST(KagiPane, ThreeReversalsDrawTheirGridLegendAndLine)
{
    ScreenPane p(testing_support::closebars(threeturns()), kWidth, kHeight, kUnit);
    p.window().kagi_value = cy(9);
    p.draw(Chart2::drawkagi);
    const Calls calls = p.calls();

    EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_kagi);
    EXPECT_EQ(p.surface.labels[7], "【かぎ足チャート】");
    EXPECT_EQ(p.surface.caption, "チャート銘柄：IBM CORP(IBM)");
    EXPECT_EQ(p.surface.labels[8], "かぎ足：7%  転換数：3");
    EXPECT_EQ(p.surface.label_colors[8], kKeyColour);
    EXPECT_EQ(p.surface.label_alignments[8], 2);
    EXPECT_EQ(p.surface.labels[11], "");
    EXPECT_EQ(p.window().kagi_value, cy(3));
    const auto& bars = p.db().chart.daily_bars;
    EXPECT_EQ(
        p.surface.labels[10], platform::formatdateshort(bars[1].date) + "-" + platform::formatdateshort(bars[60].date));

    EXPECT_EQ(calls.gridys(), (std::vector<double> { y(12), y(14) }));
    EXPECT_EQ(calls.text(-4 * kUnit, y(12) + kUnit / 2), "      12");
    EXPECT_EQ(calls.text(-4 * kUnit, y(14) + kUnit / 2), "      14");
    EXPECT_EQ(calls.text(-4 * kUnit, kHeight + kUnit / 2), "   15.55");
    EXPECT_EQ(calls.text(-4 * kUnit, kUnit / 2), "    10.3");

    // One flat piece from each slot centre to the next, at the level of the slot it starts from, and a step at
    // the three slots where the level changes.
    const std::vector<DrawCall> line = calls.solid(kKeyColour);
    const std::vector<DrawCall> flat = horizontals(line);
    ASSERT_EQ(flat.size(), 59u);
    for (int j = 1; j < 60; ++j) {
        const DrawCall& c = flat[static_cast<std::size_t>(j - 1)];
        EXPECT_EQ(c.x1, centre(j)) << j;
        EXPECT_EQ(c.x2, centre(j + 1)) << j;
        EXPECT_EQ(c.y1, y(threeturnslevel(j))) << j;
    }
    const std::vector<DrawCall> steps = verticals(line);
    ASSERT_EQ(steps.size(), 3u);
    const struct {
        int slot;
        double from, to;
    } expected[] = { { 15, 12, 15.55 }, { 25, 15.55, 10.3 }, { 35, 10.3, 13.5 } };
    for (std::size_t n = 0; n < steps.size(); ++n) {
        EXPECT_EQ(steps[n].x1, centre(expected[n].slot)) << n;
        EXPECT_EQ(steps[n].y1, y(expected[n].from)) << n;
        EXPECT_EQ(steps[n].y2, y(expected[n].to)) << n;
    }
    EXPECT_EQ(line.size(), flat.size() + steps.size());

    // January holds 23 weekdays and February 21: month lines after slots 23 and 44, each with its month below.
    EXPECT_EQ(calls.monthxs(), (std::vector<double> { 2300, 4400 }));
    EXPECT_EQ(calls.text(2300, 0), "2402");
    EXPECT_EQ(calls.text(4400, 0), "2403");
    const std::vector<DrawCall> axes = calls.solid(kLineColour);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].x2, kWidth);
    EXPECT_EQ(axes[1].y1, kHeight);
    EXPECT_TRUE(p.surface.picture_visible[2]);
    EXPECT_FALSE(p.surface.grid_visible);
    EXPECT_EQ(calls.outside(-4 * kUnit, kWidth, 0, kHeight + kUnit / 2), "");
}

// The line's switch and the legend's: the line needs key_check 1, its caption current_check 1 too; a line
// switched off stores no value (−999), whatever was stored before.
TEST(KagiPane, SwitchesOfTheLineAndItsLegendAsATable)
{
    const struct {
        int key_check, current_check;
        std::size_t line_calls;
        const char* legend;
        Currency value;
    } cases[] = {
        { 1, 1, 62, "かぎ足：7%  転換数：3", cy(3) },
        { 1, 0, 62, "", cy(3) },
        { 0, 1, 0, "", kNone },
    };
    for (const auto& k : cases) {
        ScreenPane p(testing_support::closebars(threeturns()), kWidth, kHeight, kUnit);
        p.display().key_check = k.key_check;
        p.action().current_check = k.current_check;
        p.window().kagi_value = cy(9);
        p.draw(Chart2::drawkagi);
        const std::string what = std::to_string(k.key_check) + "/" + std::to_string(k.current_check);
        EXPECT_EQ(p.calls().solid(kKeyColour).size(), k.line_calls) << what;
        EXPECT_EQ(p.surface.labels[8], k.legend) << what;
        EXPECT_EQ(p.surface.label_colors[8], kKeyColour) << what;
        EXPECT_EQ(p.window().kagi_value, k.value) << what;
        EXPECT_EQ(p.calls().gridys().size(), 2u) << what << ": the grid stays";
        EXPECT_EQ(p.calls().monthxs().size(), 2u) << what << ": the month lines stay";
    }
}

// Days without data: at the start of the window they get no level and the date range starts after them; inside
// the window they break the line, which never runs down towards the no-value mark, and the first day with data
// after them starts a new flat run at its own close.
TEST(KagiPane, DaysWithoutDataBreakTheLine)
{
    std::vector<double> closes = threeturns();
    closes[0] = closes[1] = kNoData;
    for (int j = 45; j <= 47; ++j)
        closes[static_cast<std::size_t>(j - 1)] = kNoData;
    ScreenPane p(testing_support::closebars(closes), kWidth, kHeight, kUnit);
    p.draw(Chart2::drawkagi);
    const Calls calls = p.calls();
    const auto& bars = p.db().chart.daily_bars;
    EXPECT_EQ(
        p.surface.labels[10], platform::formatdateshort(bars[3].date) + "-" + platform::formatdateshort(bars[60].date));

    const std::vector<DrawCall> line = calls.solid(kKeyColour);
    ASSERT_FALSE(line.empty());
    for (const DrawCall& c : line) {
        EXPECT_GE(std::min(c.y1, c.y2), 0) << c.x1;
        EXPECT_LE(std::max(c.y1, c.y2), kHeight) << c.x1;
        // Nothing starts before slot 3 or touches the slots 45 … 47.
        EXPECT_GE(std::min(c.x1, c.x2), centre(3)) << c.x1;
        EXPECT_FALSE(std::max(c.x1, c.x2) > centre(44) && std::min(c.x1, c.x2) < centre(48)) << c.x1;
    }
    // The run after the gap starts at slot 48 at its own close, 12, below the 13.5 held before the gap.
    const auto restart = std::find_if(line.begin(), line.end(), [](const DrawCall& c) { return c.x1 == centre(48); });
    ASSERT_NE(restart, line.end());
    EXPECT_EQ(restart->y1, y(12));
    EXPECT_EQ(restart->y2, y(12));
    const auto before = std::find_if(line.begin(), line.end(), [](const DrawCall& c) { return c.x2 == centre(44); });
    ASSERT_NE(before, line.end());
    EXPECT_EQ(before->y1, y(13.5));
}

// A window without a price draws the empty frame: no grid, no line, no range labels at all; a flat
// window draws its range labels but neither grid nor line, and divides by nothing.
TEST(KagiPane, EmptyAndFlatWindowsAsATable)
{
    const struct {
        const char* name;
        std::vector<double> closes;
        const char* top;
        Currency value;
    } cases[] = {
        { "no data", repeat(60, kNoData), "(none)", kNone },
        { "flat", repeat(60, 50), "      50", cy(0) },
    };
    for (const auto& k : cases) {
        ScreenPane p(testing_support::closebars(k.closes), kWidth, kHeight, kUnit);
        p.window().kagi_value = cy(9);
        p.draw(Chart2::drawkagi);
        const Calls calls = p.calls();
        EXPECT_TRUE(calls.solid(kKeyColour).empty()) << k.name;
        EXPECT_TRUE(calls.gridys().empty()) << k.name;
        EXPECT_FALSE(calls.printed("999")) << k.name;
        std::string top = calls.text(-4 * kUnit, kHeight + kUnit / 2);
        top.erase(0, top.find_first_not_of(' ') == std::string::npos ? top.size() : 0);
        EXPECT_EQ(top, k.top) << k.name;
        EXPECT_EQ(p.window().kagi_value, k.value) << k.name;
        EXPECT_EQ(calls.solid(kLineColour).size(), 2u) << k.name << ": the axes";
        EXPECT_EQ(calls.outside(-4 * kUnit, kWidth, 0, kHeight + kUnit / 2), "") << k.name;
    }
}

// The renderers take the fitted bar count: 250 days at 300 a screen draw 240 slots, 45 days at 60 draw all 45,
// on screen and on paper; veawday is never changed.
TEST(KagiPane, FittedBarCountsAsATable)
{
    const struct {
        int days, veawday, shown;
    } cases[] = { { 250, 300, 240 }, { 45, 60, 45 } };
    for (const auto& k : cases) {
        std::vector<double> closes;
        for (int i = 0; i < k.days; ++i)
            closes.push_back(10 + 0.01 * i);
        ScreenPane p(testing_support::closebars(closes), kWidth, kHeight, kUnit);
        p.action().veawday = k.veawday;
        p.draw(Chart2::drawkagi);
        EXPECT_EQ(p.action().veawday, k.veawday) << k.days;
        // No reversal: one flat run at the first shown close from the first slot's centre to the last one's.
        const Currency bw = cy(kWidth / k.shown);
        const std::vector<DrawCall> line = p.calls().solid(kKeyColour);
        ASSERT_EQ(line.size(), static_cast<std::size_t>(k.shown - 1)) << k.days;
        EXPECT_EQ(line.front().x1, static_cast<float>((bw / 2).to_double())) << k.days;
        EXPECT_EQ(line.back().x2, static_cast<float>((bw * (k.shown - 1) + bw / 2).to_double())) << k.days;
        EXPECT_EQ(line.front().y1, 0) << k.days << ": the first shown close is the window's lowest";

        // The print fits the same count to the sheet's width.
        PrintedPane paper(testing_support::closebars(closes));
        paper.action().veawday = k.veawday;
        ASSERT_TRUE(paper.print(chart::kind_kagi)) << k.days;
        EXPECT_EQ(paper.action().veawday, k.veawday) << k.days;
        const Currency slot = cy(kSheetWidth / k.shown);
        const std::vector<DrawCall> printed = paper.calls().solid(kKeyColour);
        ASSERT_EQ(printed.size(), static_cast<std::size_t>(k.shown - 1)) << k.days;
        EXPECT_EQ(printed.back().x2, static_cast<float>((slot * (k.shown - 1) + slot / 2).to_double())) << k.days;
    }
}

// A grid value equal to the highest high: on screen its line runs along the top without a label; on paper it
// is left out, line and label.
TEST(KagiPane, GridAtTheTopOnScreenNotOnPaper)
{
    const std::vector<double> closes = repeat(30, 10.3) + repeat(30, 14);
    ScreenPane screen(testing_support::closebars(closes), kWidth, kHeight, kUnit);
    screen.draw(Chart2::drawkagi);
    const double yscreen = static_cast<float>((13 - 10.3) * kHeight / (14 - 10.3));
    const std::vector<double> grid = screen.calls().gridys();
    ASSERT_EQ(grid.size(), 4u) << "11, 12, 13 and 14";
    EXPECT_EQ(grid[2], yscreen);
    EXPECT_EQ(grid[3], kHeight);
    int at_top = 0;
    for (const DrawCall& c : screen.canvas().calls_of(DrawCall::Op::Text))
        at_top += c.x1 == -4 * kUnit && c.y1 == kHeight + kUnit / 2;
    EXPECT_EQ(at_top, 1) << "the range label alone";
    EXPECT_EQ(screen.calls().text(-4 * kUnit, kHeight + kUnit / 2), "      14");

    PrintedPane paper(testing_support::closebars(closes));
    ASSERT_TRUE(paper.print(chart::kind_kagi));
    expectnear(paper.calls().gridys(),
        { (11 - 10.3) * kSheetPane / 3.7, (12 - 10.3) * kSheetPane / 3.7, (13 - 10.3) * kSheetPane / 3.7 },
        "11, 12 and 13");
}

// The printed twin below chart 1: the title and the legend 4 points up on the line above the pane, the date range
// at the right, the grid, the line and the range labels in the page's units; nothing printed outside the page's
// coordinate system; kagi_value and veawday stay the screen's.
TEST(KagiPrint, ThreeReversalsOnThePage)
{
    PrintedPane p(testing_support::closebars(threeturns()));
    p.window().kagi_value = cy(42);
    ASSERT_TRUE(p.print(chart::kind_kagi));
    const Calls calls = p.calls();

    const DrawCall* title = calls.textat(kTextUnit, kSheetPane + kSheetGap);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "【かぎ足チャート】");
    EXPECT_EQ(title->font_size, 14);
    EXPECT_EQ(title->color, kTextColour);
    const DrawCall* legend = calls.textat(kSheetWidth / 2 - 10 * kTextUnit, kSheetPane + kSheetGap);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->text, "かぎ足：7%  転換数：3");
    EXPECT_EQ(legend->font_size, 14);
    EXPECT_EQ(legend->color, kKeyColour);
    EXPECT_EQ(p.printer.state().font_size, 10);
    const auto& bars = p.db().chart.daily_bars;
    EXPECT_EQ(calls.text(kSheetWidth - 13 * kTextUnit, kSheetPane + kSheetGap),
        platform::formatdateshort(bars[1].date) + "-" + platform::formatdateshort(bars[60].date));

    expectnear(calls.gridys(), { py(12), py(14) }, "grid");
    EXPECT_EQ(calls.text(-4 * kTextUnit, kSheetPane), "   15.55");
    EXPECT_EQ(calls.text(-4 * kTextUnit, kTextUnit / 2), "    10.3");
    const std::vector<DrawCall> line = calls.solid(kKeyColour);
    EXPECT_EQ(horizontals(line).size(), 59u);
    ASSERT_EQ(verticals(line).size(), 3u);
    const double slot = kSheetWidth / 60;
    EXPECT_EQ(verticals(line)[0].x1, static_cast<float>(14 * slot + slot / 2));
    EXPECT_NEAR(verticals(line)[0].y1, py(12), 0.01);
    EXPECT_NEAR(verticals(line)[0].y2, kSheetPane, 0.01);
    EXPECT_TRUE(calls.of(DrawCall::Op::FilledBox).empty() && calls.of(DrawCall::Op::Box).empty()) << "no candles";
    EXPECT_EQ(calls.monthxs().size(), 2u);

    EXPECT_EQ(p.window().kagi_value, cy(42));
    EXPECT_EQ(p.action().veawday, 60);
    EXPECT_EQ(p.outside(), "");
}

// In black and white everything prints black; a print of a window with a gap keeps the line inside the pane.
TEST(KagiPrint, BlackAndWhiteAndGapsAsATable)
{
    std::vector<double> gapped = threeturns();
    for (int j = 45; j <= 47; ++j)
        gapped[static_cast<std::size_t>(j - 1)] = kNoData;
    const struct {
        const char* name;
        std::vector<double> closes;
        bool print_color;
        platform::Color line;
        std::size_t pieces;
    } cases[] = {
        { "colour", threeturns(), true, kKeyColour, 62 },
        { "black and white", threeturns(), false, 0, 62 },
        { "gap", gapped, true, kKeyColour, 58 },
    };
    for (const auto& k : cases) {
        PrintedPane p(testing_support::closebars(k.closes));
        p.job.print_color = k.print_color;
        ASSERT_TRUE(p.print(chart::kind_kagi)) << k.name;
        const Calls calls = p.calls();
        std::size_t pieces = 0;
        for (const DrawCall& c : calls.of(DrawCall::Op::Line)) {
            const bool axis = c.x1 == 0 && (c.x2 == 0 || c.x2 == kSheetWidth);
            if (c.style != DrawStyle::Solid || c.color != k.line || axis)
                continue;
            ++pieces;
            EXPECT_GE(std::min(c.y1, c.y2), 0) << k.name;
            EXPECT_LE(std::max(c.y1, c.y2), kSheetPane) << k.name;
        }
        EXPECT_EQ(pieces, k.pieces) << k.name;
        const DrawCall* legend = calls.textat(kSheetWidth / 2 - 10 * kTextUnit, kSheetPane + kSheetGap);
        ASSERT_NE(legend, nullptr) << k.name;
        EXPECT_EQ(legend->color, k.line) << k.name;
        EXPECT_EQ(p.outside(), "") << k.name;
    }
}

} // namespace kagi_pane_test
