// The daily, weekly and monthly composite charts drawn into chart 2's pane and printed on the recording canvas:
// page layout, grid, period boundaries, lines with their gaps, candles over lines, clipping and the colour rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/chart2_print.h"
#include "chart/composite_cycle.h"
#include "chart/kinds.h"
#include "chart/kinds/composite_draw.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/test_app.h"
#include "chart/view.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace composite_draw_test {

namespace {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;
using testing_support::TestApp;
using Display = config::Settings::ChartDisplay;

using testing_support::cy;

constexpr Color kLineColour = 0x00A0B0;
constexpr Color kWhite = 0xFFFFFF;
// The recording canvas of Picture2 is 6000 × 3000 twips; the pane unit of these tests is 60.
constexpr double kPaneWidth = 6000;
constexpr double kPaneHeight = 3000;
constexpr int kUnit = 60;

// The six lines of a period, as member pointers, in line order.
struct PeriodKeys {
    int Display::*check[6];
    std::string Display::*analysis[6];
    int Display::*maxminid[6];
    int Display::*color[6];
    int Display::*candles;
};
const PeriodKeys kDaily {
    { &Display::complex1_check, &Display::complex2_check, &Display::complex3_check, &Display::complex4_check,
        &Display::complex5_check, &Display::complex6_check },
    { &Display::complex1_analysis, &Display::complex2_analysis, &Display::complex3_analysis,
        &Display::complex4_analysis, &Display::complex5_analysis, &Display::complex6_analysis },
    { &Display::complex1_maxminid, &Display::complex2_maxminid, &Display::complex3_maxminid,
        &Display::complex4_maxminid, &Display::complex5_maxminid, &Display::complex6_maxminid },
    { &Display::complex1_color, &Display::complex2_color, &Display::complex3_color, &Display::complex4_color,
        &Display::complex5_color, &Display::complex6_color },
    &Display::complex_daychart_check,
};
const PeriodKeys kWeekly {
    { &Display::complex21_check, &Display::complex22_check, &Display::complex23_check, &Display::complex24_check,
        &Display::complex25_check, &Display::complex26_check },
    { &Display::complex21_analysis, &Display::complex22_analysis, &Display::complex23_analysis,
        &Display::complex24_analysis, &Display::complex25_analysis, &Display::complex26_analysis },
    { &Display::complex21_maxminid, &Display::complex22_maxminid, &Display::complex23_maxminid,
        &Display::complex24_maxminid, &Display::complex25_maxminid, &Display::complex26_maxminid },
    { &Display::complex21_color, &Display::complex22_color, &Display::complex23_color, &Display::complex24_color,
        &Display::complex25_color, &Display::complex26_color },
    &Display::complex_weekchart_check,
};
const PeriodKeys kMonthly {
    { &Display::complex31_check, &Display::complex32_check, &Display::complex33_check, &Display::complex34_check,
        &Display::complex35_check, &Display::complex36_check },
    { &Display::complex31_analysis, &Display::complex32_analysis, &Display::complex33_analysis,
        &Display::complex34_analysis, &Display::complex35_analysis, &Display::complex36_analysis },
    { &Display::complex31_maxminid, &Display::complex32_maxminid, &Display::complex33_maxminid,
        &Display::complex34_maxminid, &Display::complex35_maxminid, &Display::complex36_maxminid },
    { &Display::complex31_color, &Display::complex32_color, &Display::complex33_color, &Display::complex34_color,
        &Display::complex35_color, &Display::complex36_color },
    &Display::complex_monthchart_check,
};

bool drawing(const DrawCall& c)
{
    return c.op == DrawCall::Op::Line || c.op == DrawCall::Op::Box || c.op == DrawCall::Op::FilledBox;
}

// The heights of the dotted horizontal lines: the grid.
std::vector<double> gridheights(const RecordingCanvas& canvas)
{
    std::vector<double> out;
    for (const DrawCall& c : canvas.calls_of(DrawCall::Op::Line))
        if (c.style == DrawStyle::Dot && c.y1 == c.y2)
            out.push_back(c.y1);
    return out;
}

std::vector<double> heightsof(const std::vector<double>& values, double low, double high, double height)
{
    std::vector<double> out;
    for (double v : values)
        out.push_back(static_cast<float>(v * height / (high - low) - low * height / (high - low)));
    return out;
}

// The slots (1-based) that each segment in the line colour joins, over `slots` slots across `width`.
std::vector<std::pair<int, int>> joinedslots(const RecordingCanvas& canvas, double width, int slots)
{
    const double bw = Currency::from_double(width / slots).to_double();
    std::vector<std::pair<int, int>> out;
    for (const DrawCall& d : canvas.calls_of(DrawCall::Op::Line))
        if (d.color == kLineColour)
            out.push_back({ static_cast<int>(std::lround((d.x1 - bw / 2) / bw)) + 1,
                static_cast<int>(std::lround((d.x2 - bw / 2) / bw)) + 1 });
    return out;
}

struct CompositeDraw : ::testing::Test {
    TestApp t;
    RecordingCanvas sheet { 11000, 16000 };

    void SetUp() override
    {
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.app.view.pane_unit = kUnit;
        t.app.registry_values.ComplexchartDefault = 1;
        t.app.registry_values.Complex2chartDefault = 1;
        t.app.registry_values.Complex3chartDefault = 1;
        sheet = RecordingCanvas { 11000, 16000 };
        sheet.state().font_size = 10;
    }
    Display& display() { return t.app.settings.chartdisplay; }
    // Every line and the candles of a period switched off.
    void alloff(const PeriodKeys& keys = kDaily)
    {
        for (int n = 0; n < 6; ++n)
            display().*keys.check[n] = 0;
        display().*keys.candles = 0;
    }
    // Line n (1 … 6) switched on with its formula, scale mode and colour.
    void line(int n, const std::string& formula, int mode, Color colour = kLineColour, const PeriodKeys& keys = kDaily)
    {
        const auto k = static_cast<std::size_t>(n - 1);
        display().*keys.check[k] = 1;
        display().*keys.analysis[k] = formula;
        display().*keys.maxminid[k] = mode;
        display().*keys.color[k] = static_cast<int>(colour);
    }
    void daily(std::vector<store::Bar> bars)
    {
        testing_support::put_bars(t.app.db.chart.daily_bars, t.app.db.chart.daily_count, std::move(bars));
        t.app.db.daily_pos = t.app.db.chart.daily_count;
    }
    void monthly(std::vector<store::Bar> bars)
    {
        testing_support::put_bars(t.app.db.chart.monthly_bars, t.app.db.chart.monthly_count, std::move(bars));
        t.app.db.monthly_pos = t.app.db.chart.monthly_count;
    }
    // The weekly bars, also as the daily bars: a weekly line's formula reads the daily bar at the week's offset.
    void weekly(std::vector<store::Bar> bars)
    {
        daily(bars);
        testing_support::put_bars(t.app.db.chart.weekly_bars, t.app.db.chart.weekly_count, std::move(bars));
        t.app.db.weekly_pos = t.app.db.chart.weekly_count;
    }
    RecordingCanvas& pane() { return t.surface.recorded(2); }
    void draw(int shown)
    {
        pane().clear();
        chart::drawcomplex(t.app.chartcontext(), t.surface, t.app.db.daily_pos, shown);
    }
    void drawmonthly(int shown)
    {
        pane().clear();
        chart::drawmonthlycomplex(t.app.chartcontext(), t.surface, t.app.db.monthly_pos, shown);
    }
    void drawweekly(int shown)
    {
        pane().clear();
        chart::drawweeklycomplex(t.app.chartcontext(), t.surface, t.app.db.weekly_pos, shown);
    }
    void printweekly(int shown, bool colour = true, double ratio = 0.6)
    {
        sheet.clear();
        chart::printweeklycomplex(t.app.chartcontext(), job(colour, ratio), t.app.db.weekly_pos, shown);
    }
    chart::PrintJob job(bool colour, double ratio = 0.6)
    {
        return { sheet, chart::printpage(sheet, cy(ratio), cy(0.05)), colour };
    }
    void print(int shown, bool colour = true)
    {
        sheet.clear();
        chart::printcomplex(t.app.chartcontext(), job(colour), t.app.db.daily_pos, shown);
    }
    void printmonthly(int shown, bool colour = true)
    {
        sheet.clear();
        chart::printmonthlycomplex(t.app.chartcontext(), job(colour), t.app.db.monthly_pos, shown);
    }
    static const DrawCall* textat(const RecordingCanvas& canvas, const std::string& text)
    {
        for (const DrawCall& c : canvas.calls())
            if (c.op == DrawCall::Op::Text && c.text == text)
                return &c;
        return nullptr;
    }
};

TEST_F(CompositeDraw, WorkedExampleOfThePrintedPage)
{
    std::string closes;
    for (int i = 1; i <= 300; ++i)
        closes += std::to_string(100 + i % 9) + " ";
    daily(testing_support::bar_closes(closes));
    t.app.settings.chartaction.chartgappercent = 20;
    t.app.settings.chartaction.current_check = 1;
    alloff();
    line(1, "終値(0)", 1);
    display().complex1_koumoku = "終値";
    display().complex_daychart_check = 1;
    print(240);

    // u = 210, s = 800, Ht = 5600, Hu = 8800: corners (−840, 16800) and (11000, −1010).
    const platform::CanvasState& s = sheet.state();
    EXPECT_DOUBLE_EQ(s.scale_left, -840);
    EXPECT_DOUBLE_EQ(s.scale_top, 16800);
    EXPECT_DOUBLE_EQ(s.scale_left + s.scale_width, 11000);
    EXPECT_DOUBLE_EQ(s.scale_top + s.scale_height, -1010);
    const DrawCall* title = textat(sheet, "【２５日移動平均チャート】");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->x1, 210);
    EXPECT_DOUBLE_EQ(title->y1, 6400);
    EXPECT_DOUBLE_EQ(title->font_size, 14);
    const DrawCall* legend = nullptr;
    const DrawCall* period = nullptr;
    for (const DrawCall& c : sheet.calls()) {
        if (c.op != DrawCall::Op::Text)
            continue;
        if (c.text.rfind("終値:", 0) == 0)
            legend = &c;
        if (c.text.size() == 17 && c.text[8] == '-')
            period = &c;
    }
    ASSERT_NE(legend, nullptr);
    EXPECT_DOUBLE_EQ(legend->x1, 4240);
    EXPECT_DOUBLE_EQ(legend->y1, 6400);
    EXPECT_DOUBLE_EQ(legend->font_size, 14);
    ASSERT_NE(period, nullptr);
    EXPECT_DOUBLE_EQ(period->x1, 8270);
    EXPECT_DOUBLE_EQ(period->y1, 6400);
    EXPECT_DOUBLE_EQ(period->font_size, 10);

    // w = 45.8333, b = 9.1667: the first two bodies span 9.1667 … 36.6666 and 55 … 82.4999.
    const std::vector<DrawCall> bodies = sheet.calls_of(DrawCall::Op::Box);
    ASSERT_EQ(bodies.size(), 240u);
    EXPECT_NEAR(bodies[0].x1, 9.1667, 1e-3);
    EXPECT_NEAR(bodies[0].x2, 36.6666, 1e-3);
    EXPECT_NEAR(bodies[1].x1, 55.0, 1e-3);
    // Everything drawn stays in the pane, 0 … 11000 by 0 … 5600; the axes run along its bottom and left edges.
    for (const DrawCall& c : sheet.calls())
        if (drawing(c)) {
            EXPECT_GE(std::min(c.y1, c.y2), 0);
            EXPECT_LE(std::max(c.y1, c.y2), 5600);
        }
    const std::vector<DrawCall> lines = sheet.calls_of(DrawCall::Op::Line);
    ASSERT_GE(lines.size(), 2u);
    const DrawCall& left_axis = lines.back();
    const DrawCall& bottom_axis = lines[lines.size() - 2];
    EXPECT_EQ((std::vector<double> { bottom_axis.x1, bottom_axis.y1, bottom_axis.x2, bottom_axis.y2 }),
        (std::vector<double> { 0, 0, 11000, 0 }));
    EXPECT_EQ((std::vector<double> { left_axis.x1, left_axis.y1, left_axis.x2, left_axis.y2 }),
        (std::vector<double> { 0, 5600, 0, 0 }));
    EXPECT_DOUBLE_EQ(s.font_size, 10) << "the font size comes back";

    // Chart 2 alone on the page: Hu = 0, Ht = 0.95 P, the top at 3s + Ht.
    sheet.clear();
    chart::printcomplex(t.app.chartcontext(), job(true, 0), t.app.db.daily_pos, 240);
    EXPECT_DOUBLE_EQ(sheet.state().scale_top, 17600);
    ASSERT_NE(textat(sheet, "【２５日移動平均チャート】"), nullptr);
    EXPECT_DOUBLE_EQ(textat(sheet, "【２５日移動平均チャート】")->y1, 16000);

    // A sheet tall enough that 3s leaves 16 bits: s = 12500, Ht = 87500, Hu = 137500.
    sheet = RecordingCanvas { 11000, 250000 };
    sheet.state().font_size = 10;
    print(240);
    EXPECT_DOUBLE_EQ(sheet.state().scale_top, 262500);
    EXPECT_DOUBLE_EQ(sheet.state().scale_top + sheet.state().scale_height, -12710);
    const DrawCall* tall_title = textat(sheet, "【２５日移動平均チャート】");
    ASSERT_NE(tall_title, nullptr);
    EXPECT_DOUBLE_EQ(tall_title->y1, 100000);
}

// The grid of the lead line's range: on screen up to and including the maximum, on paper below it; range labels
// eight characters wide on screen and seven on paper.
TEST_F(CompositeDraw, GridFollowsTheLeadLinesRange)
{
    struct Case {
        const char* name;
        const char* closes;
        int mode;
        double low, high;
        std::vector<double> screen, paper;
        const char *top, *bottom; // the screen's range labels; paper's are one character shorter
    } cases[] = {
        { "20 … 27", "20 21 22 23 24 25 26 27", 0, 20, 27, { 22, 24, 26 }, { 22, 24, 26 }, "      27", "      20" },
        { "0 … 100", "20 21 22 23", 2, 0, 100, { 50, 100 }, { 50 }, "     100", "       0" },
        { "20 … 40", "20 30 40", 0, 20, 40, { 25, 30, 35, 40 }, { 25, 30, 35 }, "      40", "      20" },
        { "0 … 0.0003", "0 0.0001 0.0002 0.0003", 0, 0, 0.0003, {}, {}, "  0.0003", "       0" },
    };
    for (const Case& c : cases) {
        SetUp();
        alloff();
        line(1, "終値(0)", c.mode);
        daily(testing_support::bar_closes(c.closes));
        const int n = t.app.db.chart.daily_count;
        draw(n);
        EXPECT_EQ(gridheights(pane()), heightsof(c.screen, c.low, c.high, kPaneHeight)) << c.name;
        EXPECT_NE(textat(pane(), c.top), nullptr) << c.name;
        EXPECT_NE(textat(pane(), c.bottom), nullptr) << c.name;
        print(n);
        EXPECT_EQ(gridheights(sheet), heightsof(c.paper, c.low, c.high, 5600)) << c.name;
        EXPECT_NE(textat(sheet, std::string(c.top).substr(1)), nullptr) << c.name;
        EXPECT_NE(textat(sheet, std::string(c.bottom).substr(1)), nullptr) << c.name;
    }
}

// A grid line keeps its label only where it clears the base line by 1.5 units and the top by one.
TEST_F(CompositeDraw, GridLabelsStandOnlyClearOfTheEdges)
{
    alloff();
    line(1, "終値(0)", 3); // −100 … 100: lines at −50, 0, 50 and 100
    daily(testing_support::bar_closes("1 2 3"));
    draw(3);
    EXPECT_EQ(gridheights(pane()), heightsof({ -50, 0, 50, 100 }, -100, 100, kPaneHeight));
    for (const char* label : { "     -50", "       0", "      50" })
        EXPECT_NE(textat(pane(), label), nullptr) << label;
    int hundreds = 0;
    for (const DrawCall& c : pane().calls_of(DrawCall::Op::Text))
        hundreds += c.text == "     100";
    EXPECT_EQ(hundreds, 1) << "100 gets the top range label only";

    // A pane of 4 units: −50's label at 1.5u is not above 1.5u, 50's at 3.5u not below Ht − u.
    pane().resize(kPaneWidth, 4 * kUnit);
    draw(3);
    EXPECT_EQ(textat(pane(), "     -50"), nullptr);
    EXPECT_EQ(textat(pane(), "      50"), nullptr);
    EXPECT_NE(textat(pane(), "       0"), nullptr);
}

// With nothing switched on the screen keeps a grid of −100 … 100; a current chart outside 1 … 6 has none and both
// range labels 0.
TEST_F(CompositeDraw, GridOfNothingSwitchedOnAndOfNoCurrentChart)
{
    daily(testing_support::bar_closes("10 11 12"));
    alloff();
    draw(3);
    EXPECT_EQ(gridheights(pane()), heightsof({ -50, 0, 50, 100 }, -100, 100, kPaneHeight));
    EXPECT_NE(textat(pane(), "    -100"), nullptr);

    line(2, "終値(0)", 0);
    t.app.registry_values.ComplexchartDefault = 7;
    t.surface.labels[7] = "前の題";
    draw(3);
    EXPECT_TRUE(gridheights(pane()).empty());
    int zeros = 0;
    for (const DrawCall& c : pane().calls_of(DrawCall::Op::Text))
        zeros += c.text == "       0";
    EXPECT_EQ(zeros, 2);
    EXPECT_EQ(t.surface.labels[7], "前の題") << "no title: Label7 keeps its text";
    print(3);
    EXPECT_TRUE(gridheights(sheet).empty());
    for (const DrawCall& c : sheet.calls_of(DrawCall::Op::Text))
        EXPECT_DOUBLE_EQ(c.font_size, 10) << c.text << ": neither title nor legend";
}

// Segments join two neighbouring bars only where both have a value: a failed bar ends the line there, without a
// drop to 0, and the line starts again at the next bar with a value.
TEST_F(CompositeDraw, SegmentsJoinOnlyBarsThatBothHaveAValue)
{
    struct Case {
        const char* name;
        const char* closes; // the formula fails where the close is 0
        std::vector<std::pair<int, int>> joined; // slots joined by a segment
    } cases[] = {
        { "every bar", "1 2 3 4", { { 1, 2 }, { 2, 3 }, { 3, 4 } } },
        { "a failed bar in the middle", "1 2 0 3 4", { { 1, 2 }, { 4, 5 } } },
        { "the first bars failed", "0 0 1 2", { { 3, 4 } } },
        { "the rightmost bar failed", "1 2 3 0", { { 1, 2 }, { 2, 3 } } },
        { "one bar shown", "1", {} },
    };
    for (const Case& c : cases) {
        SetUp();
        alloff();
        line(1, "100/終値(0)", 0);
        daily(testing_support::bar_closes(c.closes));
        const int n = t.app.db.chart.daily_count;
        const double w = Currency::from_double(kPaneWidth / n).to_double();
        auto joined = [&](const RecordingCanvas& canvas, double width) { return joinedslots(canvas, width, n); };
        draw(n);
        EXPECT_EQ(joined(pane(), kPaneWidth), c.joined) << c.name;
        for (const DrawCall& d : pane().calls_of(DrawCall::Op::Line))
            if (d.color == kLineColour) {
                EXPECT_GE(std::min(d.y1, d.y2), 0) << c.name << ": no drop below its range";
                EXPECT_NEAR(d.x2 - d.x1, w, 1e-3) << c.name;
            }
        print(n);
        EXPECT_EQ(joined(sheet, 11000), c.joined) << c.name;
    }
}

// Each bar's candle lies over the segments that meet at its centre; falling bodies are filled, rising and
// unchanged ones outlined, and the wicks run from the extremes to the body in the bar's colour.
TEST_F(CompositeDraw, CandlesLieOverTheSegmentsThatMeetThem)
{
    alloff();
    line(1, "終値(0)", 1);
    display().complex_daychart_check = 1;
    const auto& colors = t.app.settings.chartcommoncolor;
    daily(testing_support::bar_rows(R"(
        2024/03/04 10 14 9 12 100
        2024/03/05 12 13 8 9 100
        2024/03/06 11 12 10 11 100
    )"));
    draw(3);
    const std::vector<DrawCall>& calls = pane().calls();
    struct Candle {
        DrawCall::Op body;
        Color colour;
        double open, high, low, close;
    } expected[] = {
        { DrawCall::Op::Box, colors.chartup_color, 10, 14, 9, 12 },
        { DrawCall::Op::FilledBox, colors.chartdown_color, 12, 13, 8, 9 },
        { DrawCall::Op::Box, colors.chartup_color, 11, 12, 10, 11 },
    };
    // Candles and the line share 8 … 14.
    auto y = [](double v) { return static_cast<double>(static_cast<float>((v - 8) * kPaneHeight / 6)); };
    const double w = 2000;
    std::size_t k = 0;
    int last_segment = -1;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const DrawCall& c = calls[i];
        if (c.op == DrawCall::Op::Line && c.color == kLineColour)
            last_segment = static_cast<int>(i);
        if (c.op != DrawCall::Op::Box && c.op != DrawCall::Op::FilledBox)
            continue;
        ASSERT_LT(k, std::size(expected));
        const Candle& e = expected[k];
        const double mid = w * static_cast<double>(k) + w / 2;
        EXPECT_EQ(c.op, e.body) << k;
        EXPECT_EQ(c.color, e.colour) << k;
        EXPECT_DOUBLE_EQ(c.y1, y(e.open)) << k;
        EXPECT_DOUBLE_EQ(c.y2, y(e.close)) << k;
        const bool falling = e.open > e.close;
        ASSERT_LT(i + 2, calls.size());
        const DrawCall& upper = calls[i + 1];
        const DrawCall& lower = calls[i + 2];
        EXPECT_EQ((std::vector<double> { upper.x1, upper.y1, upper.y2 }),
            (std::vector<double> { mid, y(e.high), y(falling ? e.open : e.close) }))
            << k;
        EXPECT_EQ((std::vector<double> { lower.x1, lower.y1, lower.y2 }),
            (std::vector<double> { mid, y(e.low), y(falling ? e.close : e.open) }))
            << k;
        EXPECT_EQ(upper.color, e.colour);
        EXPECT_EQ(lower.color, e.colour);
        // Both segments that meet at this bar's centre are already drawn: the one leaving it is the last before it.
        if (k + 1 < std::size(expected)) {
            ASSERT_GE(last_segment, 0);
            EXPECT_DOUBLE_EQ(calls[static_cast<std::size_t>(last_segment)].x1, mid) << k;
        }
        ++k;
    }
    EXPECT_EQ(k, 3u);
}

// A bar whose low is 0 or below lies under the candles' range: its lower wick stops at the base line, on screen
// and on paper; everything else of the candle is drawn.
TEST_F(CompositeDraw, ALowOfZeroOrBelowStopsAtTheBaseLine)
{
    alloff();
    display().complex_daychart_check = 1;
    daily(testing_support::bar_rows(R"(
        2024/03/04 10 14 9 12 100
        2024/03/05 12 13 0 11 100
        2024/03/06 11 12 10 11 100
    )"));
    auto wicks = [](const RecordingCanvas& canvas) {
        std::vector<DrawCall> out;
        for (const DrawCall& c : canvas.calls_of(DrawCall::Op::Line))
            if (c.style == DrawStyle::Solid && c.x1 == c.x2 && c.x1 > 0)
                out.push_back(c);
        return out;
    };
    draw(3);
    std::vector<DrawCall> screen = wicks(pane());
    ASSERT_EQ(screen.size(), 6u);
    EXPECT_DOUBLE_EQ(screen[3].y1, 0) << "bar 2's lower wick starts on the base line";
    EXPECT_GT(screen[3].y2, 0);
    for (const DrawCall& c : screen)
        EXPECT_GE(std::min(c.y1, c.y2), 0);
    print(3);
    std::vector<DrawCall> paper = wicks(sheet);
    ASSERT_EQ(paper.size(), 6u);
    EXPECT_NEAR(paper[3].y1, 0, 1e-6);
    EXPECT_GT(paper[3].y2, 0);
}

// On paper a line beyond its range is cut at the plot, so nothing lands on the caption line or chart 1; the
// screen hands it on and the picture box cuts it at its own edge.
TEST_F(CompositeDraw, PaperCutsLinesAtThePlotAndTheScreenLeavesThemToThePane)
{
    alloff();
    line(1, "終値(0)", 2); // 0 … 100
    daily(testing_support::bar_closes("50 250 60 -40 70"));
    draw(5);
    double screen_top = 0, screen_bottom = 0;
    for (const DrawCall& c : pane().calls_of(DrawCall::Op::Line))
        if (c.color == kLineColour) {
            screen_top = std::max({ screen_top, c.y1, c.y2 });
            screen_bottom = std::min({ screen_bottom, c.y1, c.y2 });
        }
    EXPECT_DOUBLE_EQ(screen_top, static_cast<float>(2.5 * kPaneHeight));
    EXPECT_DOUBLE_EQ(screen_bottom, static_cast<float>(-0.4 * kPaneHeight));

    print(5);
    int segments = 0;
    for (const DrawCall& c : sheet.calls_of(DrawCall::Op::Line))
        if (c.color == kLineColour) {
            ++segments;
            EXPECT_GE(std::min(c.y1, c.y2), -1e-3);
            EXPECT_LE(std::max(c.y1, c.y2), 5600 + 1e-3);
        }
    EXPECT_EQ(segments, 4) << "the segments are cut, not dropped";
}

// Paper's colour rule: the configured colour when printing in colour and the colour is not white, else black.
TEST_F(CompositeDraw, PrintedColoursFollowTheColourRule)
{
    struct Case {
        const char* name;
        bool print_color;
        Color line, up;
        Color expected_line, expected_up;
    } cases[] = {
        { "colour", true, kLineColour, 0x0000FF, kLineColour, 0x0000FF },
        { "white prints black", true, kWhite, kWhite, 0, 0 },
        { "near-white stays", true, 0xFEFFFF, 0xFEFFFF, 0xFEFFFF, 0xFEFFFF },
        { "black and white", false, kLineColour, 0x0000FF, 0, 0 },
    };
    for (const Case& c : cases) {
        SetUp();
        alloff();
        line(1, "終値(0)", 1, c.line);
        display().complex_daychart_check = 1;
        t.app.settings.chartcommoncolor.chartup_color = static_cast<int>(c.up);
        t.app.settings.chartcommoncolor.chartdown_color = static_cast<int>(c.up);
        t.app.settings.chartcommoncolor.chartline_color = static_cast<int>(c.up);
        t.app.settings.chartcommoncolor.chartchar_color = static_cast<int>(c.up);
        daily(testing_support::bar_closes("10 12 11 13"));
        print(4, c.print_color);
        std::vector<Color> seen;
        for (const DrawCall& d : sheet.calls())
            if (drawing(d) || d.op == DrawCall::Op::Text)
                seen.push_back(d.color);
        ASSERT_FALSE(seen.empty()) << c.name;
        for (Color colour : seen)
            EXPECT_TRUE(colour == c.expected_line || colour == c.expected_up) << c.name << ": " << colour;
        const bool lines = std::any_of(seen.begin(), seen.end(), [&](Color k) { return k == c.expected_line; });
        EXPECT_TRUE(lines) << c.name;
    }
}

// The screen stores the legend values; a print evaluates the same lines but leaves them, and gives back the
// printer's font size and text colour as they were.
TEST_F(CompositeDraw, PrintingLeavesTheLegendValuesFontAndColour)
{
    alloff();
    line(1, "終値(0)", 0);
    line(2, "終値(0)*2", 0);
    daily(testing_support::bar_closes("10 12 11 13.456"));
    draw(4);
    chart::WindowState& w = t.app.chart_window;
    EXPECT_EQ(w.complex_value1, cy(13.46));
    EXPECT_EQ(w.complex_value2, cy(26.91));
    EXPECT_EQ(w.complex_value3, store::kNoValueCurrency);

    w.complex_value1 = cy(1);
    w.complex_value2 = cy(2);
    w.complex_value4 = cy(4);
    sheet.state().font_size = 10.5;
    sheet.state().fore_color = 0x010203;
    print(4);
    EXPECT_EQ(w.complex_value1, cy(1));
    EXPECT_EQ(w.complex_value2, cy(2));
    EXPECT_EQ(w.complex_value4, cy(4));
    EXPECT_DOUBLE_EQ(sheet.state().font_size, 10.5);
    EXPECT_EQ(sheet.state().fore_color, 0x010203);
}

// Daily boundaries where the month changes, also between the same month of two years; monthly ones where the
// year changes; no label within three units of the right edge.
TEST_F(CompositeDraw, PeriodBoundariesAndTheirLabels)
{
    struct Case {
        const char* name;
        bool monthly;
        const char* rows;
        std::vector<int> boundaries; // after these slots
        std::vector<std::string> labels;
    } cases[] = {
        { "January to February", false, R"(
            2024/01/30 1 1 1 1 1
            2024/01/31 1 1 1 1 1
            2024/02/01 1 1 1 1 1
            2024/02/02 1 1 1 1 1)",
            { 2 }, { "2402" } },
        { "the same month a year later", false, R"(
            2023/05/30 1 1 1 1 1
            2023/05/31 1 1 1 1 1
            2024/05/01 1 1 1 1 1
            2024/05/02 1 1 1 1 1)",
            { 2 }, { "2405" } },
        { "December to January", true, R"(
            2022/11/30 1 1 1 1 1
            2022/12/30 1 1 1 1 1
            2023/01/31 1 1 1 1 1
            2023/02/28 1 1 1 1 1)",
            { 2 }, { "2023" } },
        { "near the right edge", false, R"(
            2024/01/29 1 1 1 1 1
            2024/01/30 1 1 1 1 1
            2024/01/31 1 1 1 1 1
            2024/02/01 1 1 1 1 1)",
            { 3 }, {} }, // 525 ≥ W − 3u for a pane of 700
    };
    for (const Case& c : cases) {
        SetUp();
        alloff(c.monthly ? kMonthly : kDaily);
        if (c.monthly)
            monthly(testing_support::bar_rows(c.rows));
        else
            daily(testing_support::bar_rows(c.rows));
        const bool edge = std::string(c.name) == "near the right edge";
        const double width = edge ? 700 : kPaneWidth;
        pane().resize(width, kPaneHeight);
        const double w = width / 4;
        c.monthly ? drawmonthly(4) : draw(4);
        std::vector<int> after;
        for (const DrawCall& d : pane().calls_of(DrawCall::Op::Line))
            if (d.style == DrawStyle::Dot && d.x1 == d.x2)
                after.push_back(static_cast<int>(std::lround(d.x1 / w)));
        EXPECT_EQ(after, c.boundaries) << c.name;
        std::vector<std::string> labels;
        for (const DrawCall& d : pane().calls_of(DrawCall::Op::Text))
            if (d.y1 == 0)
                labels.push_back(d.text);
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

// The screen's captions: the window caption, Label6 and Label12 emptied, the title, and the period shown from the
// first bar with data to the rightmost bar; the monthly chart reads its own settings and bars.
TEST_F(CompositeDraw, ScreenCaptionsAndThePeriodShown)
{
    t.app.db.cur_slot.name = "ABC";
    t.app.db.cur_slot.code = "ABC     ";
    t.surface.labels[6] = t.surface.labels[12] = "old";
    alloff();
    line(1, "終値(0)", 0);
    daily(testing_support::bar_rows(R"(
        2024/03/01 1 1 1 1 -
        2024/03/04 1 1 1 2 1
        2024/03/05 1 1 1 3 1
        2024/03/06 1 1 1 4 -)"));
    draw(4);
    EXPECT_EQ(t.surface.caption, "チャート銘柄：ABC(ABC)");
    EXPECT_EQ(t.surface.labels[6], "");
    EXPECT_EQ(t.surface.labels[12], "");
    EXPECT_EQ(t.surface.labels[7], "【２５日移動平均チャート】");
    EXPECT_EQ(t.surface.labels[10], "24/03/04-24/03/06");
    EXPECT_EQ(t.app.view.chart_kind, chart::kind_complex);
    EXPECT_EQ(pane().calls_of(DrawCall::Op::Box).size(), 0u);
    EXPECT_TRUE(t.surface.picture_visible[2]);

    alloff(kMonthly);
    line(4, "月間終値(0)", 0, 0x123456, kMonthly);
    display().complex_monthchart_check = 1;
    t.app.registry_values.Complex3chartDefault = 4;
    // One day a month, so that the monthly bars are the ones the daily bars make.
    const char* months = R"(
        2023/11/30 5 9 4 8 1
        2023/12/29 8 9 6 7 1)";
    daily(testing_support::bar_rows(months));
    monthly(testing_support::bar_rows(months));
    drawmonthly(30);
    EXPECT_EQ(t.surface.labels[7], "【６月移動平均乖離率】");
    EXPECT_EQ(t.surface.labels[10], "23/11/30-23/12/29");
    EXPECT_EQ(t.app.view.chart_kind, chart::kind_monthly);
    EXPECT_EQ(pane().calls_of(DrawCall::Op::Box).size(), 1u);
    EXPECT_EQ(pane().calls_of(DrawCall::Op::FilledBox).size(), 1u);
    int segments = 0;
    for (const DrawCall& d : pane().calls_of(DrawCall::Op::Line))
        segments += d.color == 0x123456;
    EXPECT_EQ(segments, 1) << "a short series fills the newest slots only";
    // The monthly terms come from the daily bars, so only which lines store a value is asked here.
    const chart::WindowState& w = t.app.chart_window;
    EXPECT_NE(w.complex_value4, store::kNoValueCurrency);
    EXPECT_EQ(w.complex_value1, store::kNoValueCurrency);
}

// Chart 2's table draws both composite charts with their fitted bars and the print dispatch prints them, neither
// changing veawday.
TEST_F(CompositeDraw, ChartTwoDrawsAndPrintsBothCompositeCharts)
{
    alloff();
    alloff(kMonthly);
    line(1, "終値(0)", 0);
    line(1, "月間終値(0)", 0, kLineColour, kMonthly);
    std::string closes;
    for (int i = 0; i < 70; ++i)
        closes += std::to_string(10 + i % 5) + " ";
    daily(testing_support::bar_closes(closes));
    monthly(testing_support::bar_closes("1 2 3 4 5"));
    t.app.settings.chartaction.veawday = 120;
    const chart::Context c = t.app.chartcontext();
    auto segments = [&](const RecordingCanvas& canvas) {
        int n = 0;
        for (const DrawCall& d : canvas.calls_of(DrawCall::Op::Line))
            n += d.color == kLineColour;
        return n;
    };

    pane().clear();
    chart::drawchart2(c, t.surface, chart::Chart2::drawcomplex, t.app.db.daily_pos);
    EXPECT_EQ(t.app.view.chart_kind, chart::kind_complex);
    EXPECT_EQ(segments(pane()), 59) << "60 of 70 bars fitted";
    sheet.clear();
    EXPECT_TRUE(chart::printchart2(c, job(true), chart::chart2printers()));
    EXPECT_EQ(segments(sheet), 59);

    t.app.registry_values.Chart2SubchartDefault = 3;
    pane().clear();
    chart::drawchart2(c, t.surface, chart::Chart2::drawmonthlycomplex, t.app.db.monthly_pos);
    EXPECT_EQ(t.app.view.chart_kind, chart::kind_monthly);
    EXPECT_EQ(segments(pane()), 4) << "5 months in 30 slots";
    sheet.clear();
    EXPECT_TRUE(chart::printchart2(c, job(true), chart::chart2printers()));
    EXPECT_EQ(segments(sheet), 4);
    EXPECT_EQ(t.app.settings.chartaction.veawday, 120);
}

// A range far beyond what the grid can count in units of 0.0001 draws no grid and still draws its line, from the
// bottom to the top of the plot although v × Ht lies beyond the fixed point.
TEST_F(CompositeDraw, AHugeRangeDrawsNoGridAndItsLineInFull)
{
    alloff();
    line(1, "終値(0)", 0);
    daily(testing_support::bar_rows(R"(
        2024/03/04 1 1 1 -900000000000 1
        2024/03/05 1 1 1 900000000000 1)"));
    draw(2);
    EXPECT_TRUE(gridheights(pane()).empty());
    print(2);
    EXPECT_TRUE(gridheights(sheet).empty());
    std::vector<DrawCall> segments;
    for (const DrawCall& d : sheet.calls_of(DrawCall::Op::Line))
        if (d.color == kLineColour)
            segments.push_back(d);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_NEAR(segments[0].y1, 0, 1e-3);
    EXPECT_NEAR(segments[0].y2, 5600, 1e-3);
}

// A stock without bars draws and prints the bare frame: grid, range labels and axes, no line, candle or period.
TEST_F(CompositeDraw, AStockWithoutBarsDrawsTheBareFrame)
{
    display().complex_daychart_check = 1;
    daily(std::vector<store::Bar>(1));
    t.surface.labels[10] = "前の期間";
    draw(240);
    EXPECT_TRUE(pane().calls_of(DrawCall::Op::Box).empty());
    EXPECT_TRUE(pane().calls_of(DrawCall::Op::FilledBox).empty());
    EXPECT_EQ(t.surface.labels[10], "前の期間");
    const std::vector<DrawCall> lines = pane().calls_of(DrawCall::Op::Line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back().y1, kPaneHeight) << "the left axis closes the frame";
    EXPECT_EQ(t.app.chart_window.complex_value1, store::kNoValueCurrency);
    print(240);
    EXPECT_TRUE(sheet.calls_of(DrawCall::Op::Box).empty());
    EXPECT_TRUE(sheet.calls_of(DrawCall::Op::FilledBox).empty());
    EXPECT_FALSE(sheet.calls_of(DrawCall::Op::Line).empty());

    // A monthly position never set (0) beside bars that exist: no bar is shown either.
    display().complex_monthchart_check = 1;
    monthly(testing_support::bar_closes("5 6 7"));
    pane().clear();
    chart::drawmonthlycomplex(t.app.chartcontext(), t.surface, 0, 30);
    EXPECT_TRUE(pane().calls_of(DrawCall::Op::Box).empty());
    EXPECT_EQ(t.surface.labels[10], "前の期間");
}

// The candle gap is used from 1 to 30 percent of the bar slot; any other value leaves the bodies the whole slot.
TEST_F(CompositeDraw, CandleGapsFollowTheirSetting)
{
    alloff();
    display().complex_daychart_check = 1;
    daily(testing_support::bar_closes("10 11 12"));
    struct Case {
        int percent;
        double left, right; // the first body's edges, as shares of the 2000-twip slot
    } cases[] = { { 0, 0, 1 }, { 31, 0, 1 }, { 30, 0.3, 0.7 }, { 1, 0.01, 0.99 }, { -1, 0, 1 } };
    for (const Case& c : cases) {
        t.app.settings.chartaction.chartgappercent = c.percent;
        draw(3);
        const std::vector<DrawCall> bodies = pane().calls_of(DrawCall::Op::Box);
        ASSERT_EQ(bodies.size(), 3u) << c.percent;
        EXPECT_NEAR(bodies[0].x1, c.left * 2000, 1e-3) << c.percent;
        EXPECT_NEAR(bodies[0].x2, c.right * 2000, 1e-3) << c.percent;
    }
}

// Weekly bars every seven days from a date on, each with open = high = low = close and a volume of 100.
std::vector<store::Bar> weeksfrom(int year, int month, int day, const std::vector<double>& closes)
{
    std::vector<store::Bar> bars(1);
    const double first = platform::makedate(year, month, day);
    for (std::size_t i = 0; i < closes.size(); ++i) {
        const Currency v = cy(closes[i]);
        bars.push_back({ first + 7.0 * static_cast<double>(i), v, v, v, v, Currency(100) });
    }
    return bars;
}

std::vector<store::Bar> weekscount(int count, double close = 10)
{
    return weeksfrom(2020, 1, 3, std::vector<double>(static_cast<std::size_t>(count), close));
}

int candlesof(const RecordingCanvas& canvas)
{
    return static_cast<int>(
        canvas.calls_of(DrawCall::Op::Box).size() + canvas.calls_of(DrawCall::Op::FilledBox).size());
}

// The weekly chart fits its weeks to veawday as chart 2's table and the print dispatch give them, with a floor of
// 30 slots: a short series fills the newest slots only. veawday itself never changes, and a position beyond the
// series shows its newest weeks.
TEST_F(CompositeDraw, WeeklyChartShowsItsFittedWeeksAndLeavesVeawday)
{
    struct Case {
        const char* name;
        int weeks, veawday;
        int position; // 0: weekly_pos, the newest week
        int candles, slots;
    } cases[] = {
        { "130 weeks of 300: 120 shown", 130, 300, 0, 120, 120 },
        { "20 weeks fill 20 of 30 slots", 20, 300, 0, 20, 30 },
        { "240 weeks of 240", 240, 240, 0, 240, 240 },
        { "a position beyond the series", 130, 300, 500, 120, 120 },
    };
    for (const Case& k : cases) {
        SetUp();
        alloff(kWeekly);
        display().complex_weekchart_check = 1;
        weekly(weekscount(k.weeks));
        t.app.settings.chartaction.veawday = k.veawday;
        t.app.registry_values.Chart2SubchartDefault = chart::kCompositeSubchart;
        if (k.position != 0)
            t.app.db.weekly_pos = k.position;
        const chart::Context c = t.app.chartcontext();
        pane().clear();
        t.app.view.chart_kind = 0;
        chart::drawchart2(c, t.surface, chart::Chart2::drawweeklycomplex, t.app.db.weekly_pos);
        EXPECT_EQ(t.app.view.chart_kind, chart::kind_weekly) << k.name;
        EXPECT_EQ(candlesof(pane()), k.candles) << k.name;
        const std::vector<DrawCall> bodies = pane().calls_of(DrawCall::Op::Box);
        ASSERT_FALSE(bodies.empty()) << k.name;
        const double w = Currency::from_double(kPaneWidth / k.slots).to_double();
        EXPECT_NEAR(bodies.front().x1, w * (k.slots - k.candles), 1e-3) << k.name << ": the oldest week's slot";
        EXPECT_NEAR(bodies.back().x2, w * k.slots, 1e-3) << k.name;
        sheet.clear();
        ASSERT_TRUE(chart::printchart2(c, job(true), chart::chart2printers())) << k.name;
        EXPECT_EQ(candlesof(sheet), k.candles) << k.name;
        EXPECT_EQ(t.app.settings.chartaction.veawday, k.veawday) << k.name;
    }
}

// The weekly grid: on screen up to and including the lead line's maximum, on paper below it.
TEST_F(CompositeDraw, WeeklyGridSteps)
{
    struct Case {
        std::vector<double> closes;
        double low, high;
        std::vector<double> screen, paper;
    } cases[] = {
        { { 97, 103, 100 }, 97, 103, { 98, 100, 102 }, { 98, 100, 102 } },
        { { 123.5, 150.25, 140 }, 123.5, 150.25, { 130, 140, 150 }, { 130, 140, 150 } },
        { { 0.9, 1.1, 1 }, 0.9, 1.1, { 0.95, 1, 1.05, 1.1 }, { 0.95, 1, 1.05 } },
    };
    for (const Case& c : cases) {
        SetUp();
        alloff(kWeekly);
        line(1, "終値(0)", 0, kLineColour, kWeekly);
        weekly(weeksfrom(2024, 1, 5, c.closes));
        drawweekly(3);
        EXPECT_EQ(gridheights(pane()), heightsof(c.screen, c.low, c.high, kPaneHeight)) << c.low;
        printweekly(3);
        EXPECT_EQ(gridheights(sheet), heightsof(c.paper, c.low, c.high, 5600)) << c.low;
    }
}

// A weekly boundary is marked at the first change of month and then at the change into the third month after the
// last marked one, across a year end too; a gap that skips that month leaves every boundary unmarked until the
// same month comes round again. Unmarked boundaries get no dotted line either.
TEST_F(CompositeDraw, WeeklyBoundariesFallEveryThirdMonth)
{
    struct Case {
        const char* name;
        std::vector<store::Bar> weeks;
        std::vector<std::string> labels;
    };
    std::vector<Case> cases;
    cases.push_back({ "January to the next March", weeksfrom(2023, 1, 6, std::vector<double>(61, 10)),
        { "2302", "2305", "2308", "2311", "2402" } });
    // Roughly one bar a month, with no bar from June to August.
    std::vector<store::Bar> gap(1);
    for (const auto& [y, m, d] : std::vector<std::tuple<int, int, int>> { { 2023, 1, 27 }, { 2023, 2, 3 },
             { 2023, 3, 3 }, { 2023, 4, 7 }, { 2023, 5, 5 }, { 2023, 9, 1 }, { 2023, 10, 6 }, { 2023, 11, 3 },
             { 2023, 12, 1 }, { 2024, 1, 5 }, { 2024, 2, 2 }, { 2024, 3, 1 }, { 2024, 4, 5 }, { 2024, 5, 3 },
             { 2024, 6, 7 }, { 2024, 7, 5 }, { 2024, 8, 2 }, { 2024, 8, 9 } })
        gap.push_back({ platform::makedate(y, m, d), cy(10), cy(10), cy(10), cy(10), Currency(100) });
    cases.push_back({ "after a gap from May to September", gap, { "2302", "2305", "2408" } });
    for (const Case& c : cases) {
        SetUp();
        alloff(kWeekly);
        weekly(c.weeks);
        const int n = t.app.db.chart.weekly_count;
        auto marked = [&](const RecordingCanvas& canvas) {
            std::vector<std::string> labels;
            for (const DrawCall& d : canvas.calls_of(DrawCall::Op::Text))
                if (d.y1 == 0)
                    labels.push_back(d.text);
            return labels;
        };
        auto dotted = [&](const RecordingCanvas& canvas) {
            std::size_t lines = 0;
            for (const DrawCall& d : canvas.calls_of(DrawCall::Op::Line))
                lines += d.style == DrawStyle::Dot && d.x1 == d.x2;
            return lines;
        };
        drawweekly(n);
        EXPECT_EQ(marked(pane()), c.labels) << c.name;
        EXPECT_EQ(dotted(pane()), c.labels.size()) << c.name;
        printweekly(n);
        EXPECT_EQ(marked(sheet), c.labels) << c.name;
        EXPECT_EQ(dotted(sheet), c.labels.size()) << c.name;
    }
}

// The printed weekly chart on the page frame: the corners, the title and the legend on the caption line, the
// period from the first week with data at W − 13 units, the range labels seven characters wide, and a month label
// only where its boundary lies before W − 3 units (here W − 630 = 10370).
TEST_F(CompositeDraw, WorkedExampleOfThePrintedWeeklyPage)
{
    alloff(kWeekly);
    line(1, "終値(0)", 0, kLineColour, kWeekly);
    display().complex21_koumoku = "週終値";
    display().complex_weekchart_check = 1;
    t.app.settings.chartaction.current_check = 1;
    t.app.registry_values.Complex2chartDefault = 1;
    // 20 bars of 550 twips, dated a day apart in January but for the last two: the month changes after bar 18
    // (x = 9900). The two oldest have no data.
    std::vector<store::Bar> weeks = weeksfrom(2024, 1, 5, std::vector<double>(20, 10));
    for (int i = 1; i <= 20; ++i) {
        store::Bar& b = weeks[static_cast<std::size_t>(i)];
        b.date = platform::makedate(2024, 1, i);
        b.close = b.high = cy(10 + i);
    }
    weeks[1].close = weeks[2].close = cy(20);
    weeks[1].volume = weeks[2].volume = Currency(-1);
    weeks[19].date = platform::makedate(2024, 2, 5);
    weeks[20].date = platform::makedate(2024, 2, 12);
    weekly(weeks);
    t.app.chart_window.complex_value1 = cy(1);
    sheet.state().font_size = 10.5;
    sheet.state().fore_color = 0x010203;
    printweekly(20);
    const platform::CanvasState& s = sheet.state();
    EXPECT_EQ(t.app.chart_window.complex_value1, cy(1)) << "printing stores no legend value";
    EXPECT_DOUBLE_EQ(s.font_size, 10.5);
    EXPECT_EQ(s.fore_color, 0x010203);
    EXPECT_DOUBLE_EQ(s.scale_left, -84 * 10.5);
    EXPECT_DOUBLE_EQ(s.scale_left + s.scale_width, 11000);

    sheet.state().font_size = 10;
    printweekly(20);
    EXPECT_DOUBLE_EQ(s.scale_left, -840);
    EXPECT_DOUBLE_EQ(s.scale_top, 16800);
    EXPECT_DOUBLE_EQ(s.scale_top + s.scale_height, -1010);
    struct Text {
        std::string text;
        double x, y, size;
    } expected[] = {
        { "【６週移動平均チャート】", 210, 6400, 14 },
        { "週終値:30", 4240, 6400, 14 },
        { "24/01/03-24/02/12", 8270, 6400, 10 },
        { "2402", 9900, 0, 10 },
        { "     30", -840, 5705, 10 },
        { "     13", -840, 105, 10 },
    };
    for (const Text& e : expected) {
        const DrawCall* d = textat(sheet, e.text);
        ASSERT_NE(d, nullptr) << e.text;
        EXPECT_DOUBLE_EQ(d->x1, e.x) << e.text;
        EXPECT_DOUBLE_EQ(d->y1, e.y) << e.text;
        EXPECT_DOUBLE_EQ(d->font_size, e.size) << e.text;
    }
    EXPECT_EQ(candlesof(sheet), 18) << "the weeks without data have no candle";

    // One bar later the change lies after bar 19, at 10450: its line stays, its text goes.
    weeks[19].date = platform::makedate(2024, 1, 19);
    weekly(weeks);
    printweekly(20);
    EXPECT_EQ(textat(sheet, "2402"), nullptr);
    std::vector<double> boundaries;
    for (const DrawCall& d : sheet.calls_of(DrawCall::Op::Line))
        if (d.style == DrawStyle::Dot && d.x1 == d.x2)
            boundaries.push_back(d.x1);
    EXPECT_EQ(boundaries, std::vector<double> { 10450 });
}

// A current weekly chart outside 1 … 6 still draws the lines that are on, with no title, legend or grid.
TEST_F(CompositeDraw, WeeklyChartWithoutACurrentChart)
{
    alloff(kWeekly);
    line(1, "終値(0)", 0, kLineColour, kWeekly);
    weekly(weeksfrom(2024, 1, 5, { 10, 11, 12, 13 }));
    t.app.settings.chartaction.current_check = 1;
    for (int current : { 0, 7 }) {
        t.app.registry_values.Complex2chartDefault = current;
        t.surface.labels[7] = "前の題";
        t.surface.labels[8] = "前の凡例";
        drawweekly(4);
        int segments = 0;
        for (const DrawCall& d : pane().calls_of(DrawCall::Op::Line))
            segments += d.color == kLineColour;
        EXPECT_EQ(segments, 3) << current;
        EXPECT_TRUE(gridheights(pane()).empty()) << current;
        EXPECT_EQ(t.surface.labels[7], "前の題") << current;
        EXPECT_EQ(t.surface.labels[8], "") << current;
        printweekly(4);
        segments = 0;
        for (const DrawCall& d : sheet.calls_of(DrawCall::Op::Line))
            segments += d.color == kLineColour;
        EXPECT_EQ(segments, 3) << current;
        EXPECT_TRUE(gridheights(sheet).empty()) << current;
        for (const DrawCall& d : sheet.calls_of(DrawCall::Op::Text))
            EXPECT_DOUBLE_EQ(d.font_size, 10) << d.text << ": neither title nor legend";
    }
}

// The weekly ranges keep the repairs of the shared scaling: candles without a low above 0 add nothing to the
// range they share, a flat range too small for a tenth still gets two bounds, and a flat negative one is widened
// from bottom to top.
TEST_F(CompositeDraw, WeeklyRangesKeepTheirRepairs)
{
    struct Case {
        const char* name;
        const char* rows;
        const char* formula;
        int mode;
        bool candles;
        const char *top, *bottom; // the screen's range labels; paper's are one character shorter
    } cases[] = {
        { "candles with lows of 0 share nothing", R"(
            2024/01/05 50 50 0 5 100
            2024/01/12 50 50 0 10 100)",
            "終値(0)", 1, true, "      10", "       5" },
        { "a tiny flat line", R"(
            2024/01/05 1 1 1 1 100
            2024/01/12 1 1 1 1 100)",
            "0.0003", 0, false, "  0.0004", "  0.0002" },
        { "a flat negative line", R"(
            2024/01/05 1 1 1 1 100
            2024/01/12 1 1 1 1 100)",
            "終値(0)-21", 0, false, "     -18", "     -22" },
    };
    for (const Case& c : cases) {
        SetUp();
        alloff(kWeekly);
        line(1, c.formula, c.mode, kLineColour, kWeekly);
        display().complex_weekchart_check = c.candles ? 1 : 0;
        weekly(testing_support::bar_rows(c.rows));
        drawweekly(2);
        EXPECT_NE(textat(pane(), c.top), nullptr) << c.name;
        EXPECT_NE(textat(pane(), c.bottom), nullptr) << c.name;
        printweekly(2);
        EXPECT_NE(textat(sheet, std::string(c.top).substr(1)), nullptr) << c.name;
        EXPECT_NE(textat(sheet, std::string(c.bottom).substr(1)), nullptr) << c.name;
    }
}

// Weekly segments join two weeks only where both have a value; on paper a value of 10^11 on a tall page, whose
// product with the band's height lies beyond the fixed point, is worked in double and cut at the band.
TEST_F(CompositeDraw, WeeklySegmentsNeedBothEndsAndStayInTheBand)
{
    alloff(kWeekly);
    line(1, "100/終値(0)", 0, kLineColour, kWeekly);
    weekly(weeksfrom(2024, 1, 5, { 1, 2, 0, 4, 5 }));
    const std::vector<std::pair<int, int>> expected { { 1, 2 }, { 4, 5 } };
    drawweekly(5);
    EXPECT_EQ(joinedslots(pane(), kPaneWidth, 5), expected);
    printweekly(5);
    EXPECT_EQ(joinedslots(sheet, 11000, 5), expected);

    struct Case {
        int mode;
        double low_y, high_y; // the segment's ends in the band of 15200
    } cases[] = { { 2, 5 * 15200.0 / 100, 15200 }, { 0, 0, 15200 } };
    line(1, "終値(0)", 0, kLineColour, kWeekly);
    weekly(weeksfrom(2024, 1, 5, { 5, 100000000000.0 }));
    for (const Case& c : cases) {
        display().complex21_maxminid = c.mode;
        printweekly(2, true, 0);
        std::vector<DrawCall> segments;
        for (const DrawCall& d : sheet.calls_of(DrawCall::Op::Line))
            if (d.color == kLineColour)
                segments.push_back(d);
        ASSERT_EQ(segments.size(), 1u) << c.mode;
        EXPECT_NEAR(segments[0].y1, c.low_y, 1e-2) << c.mode;
        EXPECT_NEAR(segments[0].y2, c.high_y, 1e-2) << c.mode;
    }
}

// The screen's weekly captions: the window caption, Label6 and Label12 emptied, the title, the legend and the
// weeks shown from the first with data; the legend values stored at the newest week.
TEST_F(CompositeDraw, WeeklyScreenCaptionsAndValues)
{
    t.app.db.cur_slot.name = "ABC";
    t.app.db.cur_slot.code = "ABC     ";
    t.surface.labels[6] = t.surface.labels[12] = "old";
    alloff(kWeekly);
    line(2, "終値(0)", 0, 0x123456, kWeekly);
    display().complex22_koumoku = "終値";
    t.app.registry_values.Complex2chartDefault = 2;
    t.app.settings.chartaction.current_check = 1;
    t.app.chart_window.complex_value1 = cy(1);
    weekly(testing_support::bar_rows(R"(
        2024/03/01 1 1 1 1 -
        2024/03/08 1 1 1 2 1
        2024/03/15 1 1 1 3.456 1)"));
    drawweekly(3);
    EXPECT_EQ(t.surface.caption, "チャート銘柄：ABC(ABC)");
    EXPECT_EQ(t.surface.labels[6], "");
    EXPECT_EQ(t.surface.labels[12], "");
    EXPECT_EQ(t.surface.labels[7], "【２６週移動平均チャート】");
    EXPECT_EQ(t.surface.labels[8], "終値:3.46");
    EXPECT_EQ(t.surface.label_colors[8], 0x123456u);
    EXPECT_EQ(t.surface.labels[10], "24/03/08-24/03/15");
    EXPECT_EQ(t.app.chart_window.complex_value2, cy(3.46));
    EXPECT_EQ(t.app.chart_window.complex_value1, store::kNoValueCurrency);
    EXPECT_TRUE(t.surface.picture_visible[2]);
}

} // namespace

} // namespace composite_draw_test
