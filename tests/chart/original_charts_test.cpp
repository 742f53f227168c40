// The user-formula charts on screen, drawn through chart 2's table onto the recording canvas.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/kinds.h"
#include "chart/kinds/formula_lines.h"
#include "chart/test_app.h"
#include "support/bar_table.h"

namespace original_charts_test {

namespace {

using platform::Currency;
using testing_support::DrawCall;
using testing_support::TestApp;

// The pane size and unit: the unit becomes `pane_unit`, and the left-margin labels sit at −4
// units.
constexpr double kWidth = 6000; // the fake Picture2
constexpr double kHeight = 3000;
constexpr double kUnit = 100;

struct OriginalChart : ::testing::Test {
    TestApp t;

    void SetUp() override
    {
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.app.view.pane_unit = static_cast<int>(kUnit);
    }
    void bars(const std::string& closes)
    {
        testing_support::put_bars(
            t.app.db.chart.daily_bars, t.app.db.chart.daily_count, testing_support::bar_closes(closes));
        t.app.db.daily_pos = t.app.db.chart.daily_count;
    }
    // Draws the chosen chart 2 view, ending at the current daily position, onto the recording
    // surface.
    void draw(chart::Chart2 view) { chart::drawchart2(t.app.chartcontext(), t.surface, view, t.app.db.daily_pos); }
    // The canvas recorded for picture 2.
    const testing_support::RecordingCanvas& pane() { return t.surface.recorded(2); }
    // Line calls in a colour, in drawing order.
    std::vector<DrawCall> lines(platform::Color color)
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : pane().calls_of(DrawCall::Op::Line))
            if (c.color == color)
                out.push_back(c);
        return out;
    }
};

// 40 closes between 101 and 107, so that the default chart 1 line has values.
std::string closes(int count)
{
    std::string s;
    for (int i = 1; i <= count; ++i)
        s += std::to_string(100 + (i * 5 % 7) + 1) + " ";
    return s;
}

TEST_F(OriginalChart, ScreenGridOfZeroToHundredHasLinesAtFiftyAndHundredAndLabelsFiftyOnly)
{
    bars(closes(40));
    draw(chart::Chart2::draworiginal1); // scale mode 2 by default: 0 … 100
    EXPECT_EQ(t.app.view.chart_kind, chart::kind_original1);
    std::vector<double> grid;
    for (const DrawCall& c : pane().calls_of(DrawCall::Op::Line))
        if (c.style == platform::DrawStyle::Dot && c.x1 == 0 && c.x2 == kWidth && c.y1 == c.y2)
            grid.push_back(c.y1);
    // Both 50 (half height) and 100 (full height) get a grid line, though only 50 gets a grid
    // label.
    EXPECT_EQ(grid, (std::vector<double> { kHeight / 2, kHeight }));
    std::vector<std::string> labels; // the texts in the left margin, top to bottom as printed
    for (const DrawCall& c : pane().calls_of(DrawCall::Op::Text))
        if (c.x1 == -4 * kUnit)
            labels.push_back(c.text);
    // The grid label of 50; none for 100, which lies within 1.5 units of the top; then the range labels.
    EXPECT_EQ(labels, (std::vector<std::string> { "      50", "     100", "       0" }));
    // Label 7 is the chart title.
    EXPECT_EQ(t.surface.labels[7], "【サイコロジカルライン】");
}

TEST_F(OriginalChart, NoSegmentRunsFromABarIntoOneWhereTheFormulaFails)
{
    // 12 bars; the formula 1 / (close − 100) fails at bar 11 only.
    bars("101 102 103 104 105 106 107 108 109 110 100 111");
    constexpr platform::Color kLine = 0x123456;
    auto& d = t.app.settings.chartdisplay;
    d.original1_analysis = "1/{終値(0)-100}";
    d.original1_color = kLine;
    d.originalmaxminid = chart::kScaleOwn;
    draw(chart::Chart2::draworiginal1);
    // With bw = 500, segment k starts at the centre of bar k + 1: 250, 750 and so on. The ninth
    // segment ends at 9 × 500 + 250 = 4750, the centre of bar 10.
    const double bw = kWidth / 12;
    const std::vector<DrawCall> segments = lines(kLine);
    ASSERT_EQ(segments.size(), 9u) << "bars 1 to 10 joined, nothing into or out of bar 11";
    for (std::size_t k = 0; k < segments.size(); ++k)
        EXPECT_NEAR(segments[k].x1, bw * static_cast<double>(k) + bw / 2, 0.01) << k;
    EXPECT_NEAR(segments.back().x2, bw * 9 + bw / 2, 0.01) << "the last segment ends at bar 10";
}

TEST_F(OriginalChart, ChartThreeDrawsThreeLinesAndCaptionsTwoAndStoresThreeLegendValues)
{
    bars(closes(80));
    auto& d = t.app.settings.chartdisplay;
    t.app.settings.chartaction.current_check = 1;
    d.original5_color = 0x000101;
    d.original6_color = 0x000202;
    d.original7_color = 0x000303;
    draw(chart::Chart2::draworiginal3);
    EXPECT_EQ(t.surface.labels[7], "【ＤＭＩチャート】");
    EXPECT_EQ(t.surface.label_colors[8], 0x000101);
    EXPECT_EQ(t.surface.label_colors[11], 0x000202);
    EXPECT_EQ(t.surface.label_alignments[8], 0);
    const chart::WindowState& w = t.app.chart_window;
    EXPECT_EQ(t.surface.labels[8], "＋ＤＩ:" + w.original3_value1.to_string());
    EXPECT_EQ(t.surface.labels[11], "－ＤＩ:" + w.original3_value2.to_string());
    for (Currency v : { w.original3_value1, w.original3_value2, w.original3_value3 })
        EXPECT_NE(v, store::kNoValueCurrency);
    for (platform::Color c : { 0x000101, 0x000202, 0x000303 })
        EXPECT_FALSE(lines(c).empty()) << c;
    // Line 3 is drawn after lines 1 and 2.
    const auto& calls = pane().calls();
    // `calls.size()` serves as "not found yet", so only the first call in each colour is recorded.
    std::size_t first3 = calls.size(), first2 = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].color == 0x000303 && first3 == calls.size())
            first3 = i;
        if (calls[i].color == 0x000202 && first2 == calls.size())
            first2 = i;
    }
    EXPECT_LT(first2, first3);
}

TEST_F(OriginalChart, LegendValuesMarkALineWithoutValueAndCaptionsShowZero)
{
    // The newest close is 100, so the formula fails at the very bar whose value becomes the
    // legend.
    bars("101 102 100");
    auto& d = t.app.settings.chartdisplay;
    t.app.settings.chartaction.current_check = 1;
    d.original3_analysis = "1/{終値(0)-100}"; // fails at the newest bar
    d.original4_check = 0;
    t.app.chart_window.original2_value2 = Currency(7);
    draw(chart::Chart2::draworiginal2);
    // A failed newest value is captioned as 0, while the stored value is the no-value marker.
    EXPECT_EQ(t.surface.labels[8], "ＭＡＣＤ:0");
    EXPECT_EQ(t.surface.labels[11], "") << "line 2 switched off";
    EXPECT_EQ(t.app.chart_window.original2_value1, store::kNoValueCurrency);
    EXPECT_EQ(t.app.chart_window.original2_value2, store::kNoValueCurrency);
}

TEST_F(OriginalChart, CandlesOnTheirOwnRangeAndBarsWithoutDataLeftOut)
{
    // The second day has zero prices and no volume, so it draws no candle. Only two candles
    // remain, in slots 1 and 3.
    testing_support::put_bars(t.app.db.chart.daily_bars, t.app.db.chart.daily_count, testing_support::bar_rows(R"(
        2024/01/01 30 40 20 35 100
        2024/01/02 0 0 0 0 -
        2024/01/03 35 36 25 30 100
    )"));
    t.app.db.daily_pos = 3;
    auto& colors = t.app.settings.chartcommoncolor;
    draw(chart::Chart2::draworiginal1);
    // Three slots of 2000 each.
    const double bw = kWidth / 3;
    const std::vector<DrawCall> up = pane().calls_of(DrawCall::Op::Box);
    const std::vector<DrawCall> down = pane().calls_of(DrawCall::Op::FilledBox);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(up[0].color, colors.chartup_color);
    EXPECT_EQ(down[0].color, colors.chartdown_color);
    // Candle range 20 … 40: the rising body from 30 to 35 in slot 1, the falling one from 35 to 30 in slot 3.
    EXPECT_NEAR(up[0].x1, 0, 0.01);
    EXPECT_NEAR(up[0].x2, bw, 0.01);
    // On the candle range 20 … 40, 30 maps to (30 − 20) / 20 = 0.5 of the height and 35 to 0.75,
    // with y measured up from the bottom.
    EXPECT_NEAR(up[0].y1, kHeight / 2, 0.01);
    EXPECT_NEAR(up[0].y2, kHeight * 0.75, 0.01);
    EXPECT_NEAR(down[0].x1, 2 * bw, 0.01);
    EXPECT_NEAR(down[0].y1, kHeight * 0.75, 0.01);
    // Label 10 shows the dates of the first and last bar.
    EXPECT_EQ(t.surface.labels[10], "24/01/01-24/01/03");
}

TEST_F(OriginalChart, AStockWithoutBarsDrawsAnEmptyFrame)
{
    // A preset value shows that drawing with no bars resets it to the no-value marker.
    t.app.chart_window.original1_value1 = Currency(5);
    draw(chart::Chart2::draworiginal1);
    EXPECT_EQ(t.app.chart_window.original1_value1, store::kNoValueCurrency);
    EXPECT_TRUE(pane().calls_of(DrawCall::Op::Box).empty());
    // The frame is still drawn, with axes and grid lines but no candles.
    EXPECT_FALSE(pane().calls_of(DrawCall::Op::Line).empty()) << "the axes and the grid of −100 … 100";
}

} // namespace

} // namespace original_charts_test
