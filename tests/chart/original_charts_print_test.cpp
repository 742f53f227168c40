// The user-formula charts on paper, printed onto the recording canvas as a sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart2_print.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/original_charts.h"
#include "chart/test_app.h"
#include "support/bar_table.h"

namespace original_charts_print_test {

namespace {

using platform::Currency;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;
using testing_support::TestApp;

// An A4 sheet in twips, as the worked example gives it.
constexpr double kSheetWidth = 11906;
constexpr double kSheetHeight = 16838;

struct OriginalPrint : ::testing::Test {
    TestApp t;
    RecordingCanvas sheet { kSheetWidth, kSheetHeight };

    void SetUp() override
    {
        // Each test starts from the settings `loadallini` reads, so formulas, colours and scale
        // modes have their loaded values unless a test overrides them.
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        // A font size of 9 gives the unit u = 21 × 9 = 189 used in the worked example. One test
        // checks the printer hands this size back.
        sheet.state().font_size = 9;
    }
    void bars(int count)
    {
        std::string closes;
        for (int i = 1; i <= count; ++i)
            closes += std::to_string(100 + (i * 5 % 7) + 1) + " ";
        testing_support::put_bars(
            t.app.db.chart.daily_bars, t.app.db.chart.daily_count, testing_support::bar_closes(closes));
        // The position is the newest bar, so each print ends at the last bar.
        t.app.db.daily_pos = t.app.db.chart.daily_count;
    }
    void print(int kind, int shown, bool colour = true)
    {
        const chart::PrintJob job { sheet,
            chart::printpage(sheet, Currency::from_double(0.5), Currency::from_double(0.05)), colour };
        // Any kind other than the first two user-formula charts prints as the third.
        const auto twin = kind == chart::kind_original1 ? &chart::printoriginal1
            : kind == chart::kind_original2             ? &chart::printoriginal2
                                                        : &chart::printoriginal3;
        // Prints `shown` bars that end at the current daily position.
        twin(t.app.chartcontext(), job, t.app.db.daily_pos, shown);
    }
    const DrawCall* textat(const std::string& text) const
    {
        // Returns the first text call with exactly this text, or null when none was drawn.
        for (const DrawCall& c : sheet.calls())
            if (c.op == DrawCall::Op::Text && c.text == text)
                return &c;
        return nullptr;
    }
};

TEST_F(OriginalPrint, WorkedExampleOfAnA4SheetAtNinePoints)
{
    bars(300);
    t.app.settings.chartaction.current_check = 1;
    print(chart::kind_original1, 240);
    // u = 21 × 9 = 189, G = 842, H = H1 = 7577: x from −4u to W, y from 3G + H1 + H down to −G − u.
    const platform::CanvasState& s = sheet.state();
    EXPECT_DOUBLE_EQ(s.scale_left, -756);
    EXPECT_DOUBLE_EQ(s.scale_left + s.scale_width, kSheetWidth);
    // The top is 3G + H1 + H = 2526 + 7577 + 7577 = 17680, and the bottom is −G − u = −1031.
    EXPECT_DOUBLE_EQ(s.scale_top, 17680);
    EXPECT_DOUBLE_EQ(s.scale_top + s.scale_height, -842 - 189);
    const DrawCall* title = textat("【サイコロジカルライン】");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->x1, 189);
    // 8419 is half the sheet height of 16838.
    EXPECT_DOUBLE_EQ(title->y1, 8419);
    EXPECT_DOUBLE_EQ(title->font_size, 13);
    // Line 1's caption at W / 2 − 10u, the date range at W − 13u.
    std::vector<double> caption_x, date_x;
    for (const DrawCall& c : sheet.calls_of(DrawCall::Op::Text)) {
        // The caption x is 11906 / 2 − 10 × 189 = 4063. The date range x is 11906 − 13 × 189 =
        // 9449, and its text of 17 characters has the '-' at index 8, between the two dates.
        if (c.text.rfind("サイコロ１２:", 0) == 0)
            caption_x.push_back(c.x1);
        if (c.text.size() == 17 && c.text[8] == '-')
            date_x.push_back(c.x1);
    }
    EXPECT_EQ(caption_x, (std::vector<double> { 4063 }));
    EXPECT_EQ(date_x, (std::vector<double> { 9449 }));
    // bw = 11906 / 240 = 49.6083: the first candle spans slot 1.
    const std::vector<DrawCall> bodies = sheet.calls_of(DrawCall::Op::Box);
    ASSERT_FALSE(bodies.empty());
    EXPECT_NEAR(bodies.front().x1, 0, 1e-3);
    EXPECT_NEAR(bodies.front().x2, 49.6083, 1e-3);
    int months = 0;
    for (const DrawCall& c : sheet.calls_of(DrawCall::Op::Text)) {
        if (c.y1 == 0) { // month labels hang below the zero line, only left of W − 3u
            // W − 3u = 11906 − 567 = 11339.
            EXPECT_LT(c.x1, 11339) << c.text;
            ++months;
        }
    }
    EXPECT_GT(months, 5);
    EXPECT_DOUBLE_EQ(s.font_size, 9) << "the font size comes back";
}

TEST_F(OriginalPrint, GridStopsBelowTheMaximumAndRangeLabelsAreSevenWide)
{
    bars(60);
    print(chart::kind_original1, 60); // 0 … 100
    // The plot height H of the worked example.
    const double h = 7577;
    std::vector<double> grid;
    for (const DrawCall& c : sheet.calls_of(DrawCall::Op::Line))
        if (c.style == platform::DrawStyle::Dot && c.y1 == c.y2)
            grid.push_back(c.y1);
    // Only the line at 50 (h / 2) is expected. The comparison goes through float to match the
    // recorded coordinate.
    EXPECT_EQ(grid, (std::vector<double> { static_cast<float>(h / 2) }));
    EXPECT_NE(textat("      50"), nullptr) << "the grid label, eight wide";
    EXPECT_NE(textat("    100"), nullptr) << "the range labels, seven wide";
    EXPECT_NE(textat("      0"), nullptr);
}

TEST_F(OriginalPrint, PrintingStoresNoLegendValueAndRestoresFontAndColour)
{
    bars(60);
    // A preset legend value shows that printing leaves it as it was.
    t.app.chart_window.original1_value1 = Currency(7);
    // An unusual fore colour shows that the printer restores it and does not just reset it to a
    // default.
    sheet.state().fore_color = 0x010203;
    print(chart::kind_original1, 60);
    EXPECT_EQ(t.app.chart_window.original1_value1, Currency(7));
    EXPECT_DOUBLE_EQ(sheet.state().font_size, 9);
    EXPECT_EQ(sheet.state().fore_color, 0x010203);
}

TEST_F(OriginalPrint, LinesAndCandlesOutsideTheirRangeAreCutAtThePlot)
{
    bars(60);
    auto& d = t.app.settings.chartdisplay;
    // With closes of 101 to 107 the formula gives 101 × 20 − 2000 = 20 up to 107 × 20 − 2000 =
    // 140, so the upper values overrun the fixed range 0 … 100.
    d.original1_analysis = "終値(0)*20-2000"; // 20 … 140 on the fixed range 0 … 100
    d.original1_color = 0x00ABCD;
    print(chart::kind_original1, 60);
    const double h = 7577;
    int segments = 0;
    for (const DrawCall& c : sheet.calls()) {
        if (c.op != DrawCall::Op::Line && c.op != DrawCall::Op::Box && c.op != DrawCall::Op::FilledBox)
            continue;
        // Every line and box must lie within the plot, from 0 to h, allowing for rounding.
        EXPECT_GE(std::min(c.y1, c.y2), -1e-3);
        EXPECT_LE(std::max(c.y1, c.y2), h + 1e-3);
        segments += c.color == 0x00ABCD;
    }
    EXPECT_GT(segments, 0) << "the segments are cut, not dropped";
}

TEST_F(OriginalPrint, BlackPrintingTurnsEveryLineAndBoxBlack)
{
    bars(60);
    auto coloured = [&] {
        int n = 0;
        for (const DrawCall& c : sheet.calls())
            n += c.op != DrawCall::Op::Text && c.color != 0;
        return n;
    };
    print(chart::kind_original2, 60, true);
    EXPECT_GT(coloured(), 0) << "in colour the lines, candles and grid keep their colours";
    // Clears the calls so that the black print is counted on its own.
    sheet.clear();
    print(chart::kind_original2, 60, false);
    EXPECT_EQ(coloured(), 0);
}

} // namespace

} // namespace original_charts_print_test
