// The change-rate correlation chart on the recording canvas, on screen and on paper: the scatter of equal and of
// mixed rates, the grids and labels, the span of the axis stock's days (never past the shown bars), the empty
// frame for what cannot be plotted, equal axis rates, and a print that clips its line and writes nothing that the
// screen reads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/kagi_figure_app.h"
#include "chart/kinds.h"
#include "chart/kinds/correlation_chart.h"
#include "chart/reference.h"
#include "platform/date.h"
#include "store/periods.h"
#include "support/currency_values.h"

namespace correlation_chart_test {

namespace {

using chart::Chart2;
using platform::Currency;
using platform::DrawStyle;
using testing_support::Calls;
using testing_support::DrawCall;
using testing_support::kKeyColour;
using testing_support::kLineColour;
using testing_support::kNoData;
using testing_support::kSheetPane;
using testing_support::kSheetWidth;
using testing_support::kTextUnit;
using testing_support::PrintedPane;
using testing_support::ScreenPane;

using testing_support::cy;
using testing_support::kNone;
constexpr platform::Color kPlotColour = 0x000021;

constexpr double kWidth = 6000, kHeight = 3000, kUnit = 100;

// Closes that grow (or shrink) by a constant ratio, so that their two-day deviation rate is always `rate` %:
// (c − c₋₁) / (c + c₋₁) = rate / 100.
std::vector<double> steady(int days, double rate, double first)
{
    const double ratio = (100 + rate) / (100 - rate);
    std::vector<double> out;
    for (double c = first; static_cast<int>(out.size()) < days; c *= ratio)
        out.push_back(c);
    return out;
}

// Closes of 100, 110, 120, 130 over and over: two-day rates of 4.8, 4.3, 4 and −13.
std::vector<double> saw(int days, int shift = 0)
{
    std::vector<double> out;
    for (int t = 0; t < days; ++t)
        out.push_back(100 + 10 * ((t + shift) % 4));
    return out;
}

// Closes of 100, 110, 121 and 133.1 over and over: rates of about 4.8 on three days of four, then −14.2, so that
// against saw() the points cluster high at the right and one lies low at the left.
std::vector<double> climbs(int days)
{
    const double closes[] = { 100, 110, 121, 133.1 };
    std::vector<double> out;
    for (int t = 0; t < days; ++t)
        out.push_back(closes[t % 4]);
    return out;
}

// The chart stock of `chart` closes against the axis stock ("^DJI") of `axis` closes, over 10 points of two-day
// rates on the daily bars; the line in kKeyColour, the marks in kPlotColour.
template <class Pane> void correlate(Pane& p, const std::vector<double>& axis)
{
    auto& d = p.display();
    d.correlation_check = 1;
    d.correlation_color = kKeyColour;
    d.correlationplot_color = kPlotColour;
    d.correlationplot_number = 10;
    d.correlationplot_idouheikin = 2;
    d.correlationplot_datatype = 1;
    d.correlation_meigaracode = "^DJI";
    chart::ReferenceSeries& r = p.window().references["^DJI"];
    r.found = true;
    r.daily_bars = testing_support::closebars(axis);
}

// Chart 2 of the two stocks on a recording surface `height` twips high.
struct CorrelationScreen : ScreenPane {
    CorrelationScreen(const std::vector<double>& chart, const std::vector<double>& axis, double height = kHeight)
        : ScreenPane(testing_support::closebars(chart), kWidth, height, kUnit)
    {
        correlate(*this, axis);
    }
};

// The axis stock's rates −13 … 4.8 across the screen.
double x(double v) { return static_cast<float>((v + 13) * kWidth / 17.8); }

} // namespace

// Every chart-stock rate 5 against the axis stock's mixed rates: the vertical range opens to 4.5 … 5.5, every mark
// sits at mid-height (those at either end of the x range pulled one bar width inwards), the flat regression line
// crosses the pane, the x grid stands at −10, −5 and 0, and the range labels round half to even (6 and 4).
TEST(CorrelationChart, EqualChartRatesSitAtMidHeight)
{
    CorrelationScreen p(steady(60, 5, 10), saw(60));
    p.draw(Chart2::drawcorrelation);
    const Calls calls = p.calls();

    EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_correlation);
    EXPECT_EQ(p.surface.labels[7], "【変化率相関チャート】");
    EXPECT_EQ(p.surface.caption, "チャート銘柄：IBM CORP(IBM)");
    EXPECT_EQ(p.surface.labels[8], "α値:5");
    EXPECT_EQ(p.surface.labels[11], "β値:0");
    EXPECT_EQ(p.surface.label_colors[8], kKeyColour);
    EXPECT_EQ(p.surface.labels[9], "");
    EXPECT_EQ(p.window().correlation_value1, cy(5));
    EXPECT_EQ(p.window().correlation_value2, cy(0));
    EXPECT_EQ(p.window().correlation_gamma, kNone) << "no spread in y: no correlation";
    const auto& bars = p.db().chart.daily_bars;
    EXPECT_EQ(
        p.surface.labels[10], platform::formatdateshort(bars[1].date) + "-" + platform::formatdateshort(bars[60].date));

    EXPECT_TRUE(calls.gridys().empty()) << "a range of 1 takes the step 10";
    const std::vector<double> xs = calls.gridxs();
    EXPECT_EQ(xs, (std::vector<double> { x(-10), x(-5), x(0) }));
    EXPECT_EQ(calls.text(x(-10), 0), "-10     ");
    EXPECT_EQ(calls.text(-4 * kUnit, kHeight), "       6");
    EXPECT_EQ(calls.text(-4 * kUnit, kUnit / 2), "       4");

    const std::vector<DrawCall> marks = calls.solid(kPlotColour);
    ASSERT_EQ(marks.size(), 20u);
    for (std::size_t n = 0; n < marks.size(); n += 2) {
        const double cx = (marks[n].x1 + marks[n].x2) / 2, cy_ = (marks[n].y1 + marks[n].y2) / 2;
        EXPECT_NEAR(cy_, kHeight / 2, 0.01) << n;
        EXPECT_NEAR(marks[n].x2 - marks[n].x1, 200, 0.01) << n << ": one bar width each side";
        EXPECT_GE(cx, 100 - 0.01) << n << ": the leftmost pulled inwards";
        EXPECT_LE(cx, kWidth - 100 + 0.01) << n << ": the rightmost pulled inwards";
    }
    const std::vector<DrawCall> line = calls.solid(kKeyColour);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].x1, 0);
    EXPECT_EQ(line[0].x2, kWidth);
    EXPECT_EQ(line[0].y1, kHeight / 2);
    EXPECT_EQ(line[0].y2, kHeight / 2);
    EXPECT_EQ(calls.solid(kLineColour).size(), 2u);
    EXPECT_TRUE(p.surface.picture_visible[2]);
}

// The switches: the line and the α and β captions need correlation_check 1, the captions current_check 1 too;
// the legend values are kept either way.
TEST(CorrelationChart, SwitchesOfTheLineAndCaptionsAsATable)
{
    const struct {
        int check, current;
        std::size_t line;
        const char* alpha;
    } cases[] = { { 1, 1, 1, "α値:5" }, { 1, 0, 1, "" }, { 0, 1, 0, "" } };
    for (const auto& k : cases) {
        CorrelationScreen p(steady(60, 5, 10), saw(60));
        p.display().correlation_check = k.check;
        p.action().current_check = k.current;
        p.draw(Chart2::drawcorrelation);
        const std::string what = std::to_string(k.check) + "/" + std::to_string(k.current);
        EXPECT_EQ(p.calls().solid(kKeyColour).size(), k.line) << what;
        EXPECT_EQ(p.surface.labels[8], k.alpha) << what;
        EXPECT_EQ(p.window().correlation_value1, cy(5)) << what;
        EXPECT_EQ(p.calls().solid(kPlotColour).size(), 20u) << what;
    }
}

// N = 100 points over 60 shown bars: all 100 marks, and the span looks at no more than the 60 shown days of the
// axis stock: with data only on the newest of them it starts there; with none it leaves the caption alone.
TEST(CorrelationChart, MorePointsThanShownBarsReadNoFurther)
{
    const struct {
        const char* name;
        int first_data; // the axis stock's first shown day with data (0: none of the shown days)
        std::size_t marks;
        const char* span;
    } cases[] = {
        { "data on every day", 1, 200, "" },
        { "data on the newest shown day only", 60, 0, "" },
        { "no data on any shown day", 0, 0, "before" },
    };
    for (const auto& k : cases) {
        std::vector<double> axis = saw(200);
        const int blank = k.first_data == 0 ? 60 : k.first_data - 1;
        for (int j = 1; j <= blank; ++j)
            axis[static_cast<std::size_t>(140 + j - 1)] = kNoData;
        CorrelationScreen p(steady(200, 5, 10), axis);
        p.display().correlationplot_number = 100;
        p.surface.labels[10] = "before";
        p.draw(Chart2::drawcorrelation);
        EXPECT_EQ(p.calls().solid(kPlotColour).size(), k.marks) << k.name;
        const auto& bars = p.db().chart.daily_bars;
        const std::string span = k.first_data == 0
            ? std::string(k.span)
            : platform::formatdateshort(bars[static_cast<std::size_t>(140 + k.first_data)].date) + "-"
                + platform::formatdateshort(bars[200].date);
        EXPECT_EQ(p.surface.labels[10], span) << k.name;
    }
}

// What cannot be plotted draws the empty frame: title, captions, axes and no grid, mark, line or grid down to
// −999. Equal axis rates keep the vertical grid and the range labels but draw no mark, no line and no x grid.
TEST(CorrelationChart, EmptyFramesAndEqualAxisRatesAsATable)
{
    const struct {
        const char* name;
        std::vector<double> chart, axis;
        int datatype, points, period;
        double height;
        bool vertical_grid;
        Currency alpha;
    } cases[] = {
        { "unknown data type", steady(60, 5, 10), saw(60), 4, 10, 2, kHeight, false, kNone },
        { "no points", steady(60, 5, 10), saw(60), 1, 0, 2, kHeight, false, kNone },
        { "no period", steady(60, 5, 10), saw(60), 1, 10, 0, kHeight, false, kNone },
        { "a pane without height", steady(60, 5, 10), saw(60), 1, 10, 2, 0, false, cy(5) },
        { "equal axis rates", saw(60), steady(60, 5, 10), 1, 10, 2, kHeight, true, kNone },
    };
    for (const auto& k : cases) {
        CorrelationScreen p(k.chart, k.axis, k.height);
        auto& d = p.display();
        d.correlationplot_datatype = k.datatype;
        d.correlationplot_number = k.points;
        d.correlationplot_idouheikin = k.period;
        p.draw(Chart2::drawcorrelation);
        const Calls calls = p.calls();
        EXPECT_TRUE(calls.solid(kPlotColour).empty()) << k.name;
        EXPECT_TRUE(calls.solid(kKeyColour).empty()) << k.name;
        EXPECT_TRUE(calls.gridxs().empty()) << k.name;
        EXPECT_EQ(calls.gridys().empty(), !k.vertical_grid) << k.name;
        EXPECT_EQ(calls.solid(kLineColour).size(), 2u) << k.name << ": the axes";
        EXPECT_EQ(p.window().correlation_value1, k.alpha) << k.name;
        EXPECT_FALSE(calls.printed("-999")) << k.name;
        EXPECT_TRUE(p.surface.picture_visible[2]) << k.name;
    }
}

// Weekly rates: the newest point is the week that holds the rightmost shown day, with that week's days after it,
// so a Wednesday and the Friday of one week give the same line, and the Friday before another.
TEST(CorrelationChart, WeeklyRatesTakeTheWeekHoldingTheDay)
{
    CorrelationScreen p(climbs(150), saw(150));
    store::Database& db = p.db();
    db.chart.weekly_bars = store::makeweeklybars(db.chart.daily_bars, db.chart.daily_count);
    db.chart.weekly_count = static_cast<int>(db.chart.weekly_bars.size()) - 1;
    chart::ReferenceSeries& axis = p.window().references["^DJI"];
    axis.weekly_bars = store::makeweeklybars(axis.daily_bars, db.chart.daily_count);
    p.display().correlationplot_datatype = 2;
    ASSERT_EQ(platform::dateparts(db.chart.daily_bars[150].date).day, 26) << "Friday 2024/07/26";
    struct Line {
        Currency alpha, beta;
        std::size_t marks;
    };
    auto at = [&](int position) {
        chart::drawchart2(p.context(), p.surface, Chart2::drawcorrelation, position);
        return Line { p.window().correlation_value1, p.window().correlation_value2,
            p.calls().solid(kPlotColour).size() };
    };
    const Line friday = at(150), wednesday = at(148), before = at(145);
    EXPECT_NE(friday.beta, kNone);
    EXPECT_EQ(friday.marks, 20u);
    EXPECT_EQ(wednesday.alpha, friday.alpha);
    EXPECT_EQ(wednesday.beta, friday.beta);
    EXPECT_TRUE(before.alpha != friday.alpha || before.beta != friday.beta);
}

// A rate without a value (the axis stock without data inside the regression's window) draws the empty frame: no
// grid reaching down to −999, no marks, no line; α, β and γ are −999 and say so.
TEST(CorrelationChart, MissingRatesDrawTheEmptyFrame)
{
    std::vector<double> axis = saw(60);
    axis[54] = kNoData;
    CorrelationScreen p(saw(60, 1), axis);
    p.draw(Chart2::drawcorrelation);
    const Calls calls = p.calls();
    EXPECT_TRUE(calls.lines(DrawStyle::Dot, kLineColour).empty());
    EXPECT_TRUE(calls.solid(kPlotColour).empty());
    EXPECT_TRUE(calls.solid(kKeyColour).empty());
    EXPECT_FALSE(calls.printed("-999"));
    EXPECT_EQ(p.window().correlation_value1, kNone);
    EXPECT_EQ(p.window().correlation_value2, kNone);
    EXPECT_EQ(p.surface.labels[8], "α値:-999");
}

// Where the axis stock is not in the master, chart 2 stays empty: nothing is drawn and no value is stored.
TEST(CorrelationChart, UnknownAxisStockLeavesChartTwoEmpty)
{
    CorrelationScreen p(steady(60, 5, 10), saw(60));
    p.window().references["^DJI"].found = false;
    p.draw(Chart2::drawcorrelation);
    EXPECT_TRUE(p.calls().of(DrawCall::Op::Line).empty());
    EXPECT_EQ(p.window().correlation_value1, kNone);
    EXPECT_TRUE(p.surface.picture_visible[2]);
}

namespace {

struct CorrelationPrinted : PrintedPane {
    CorrelationPrinted(const std::vector<double>& chart, const std::vector<double>& axis)
        : PrintedPane(testing_support::closebars(chart))
    {
        correlate(*this, axis);
    }
};

} // namespace

// On paper, every chart-stock rate −5: the range opens to −5.5 … −4.5 in order, the marks sit at mid-height, the
// floor gives the range labels −5 and −6 in seven characters, α and β print on the title's line, and the legend
// values are the screen's before and after.
TEST(CorrelationPrint, EqualNegativeRatesOpenInOrder)
{
    CorrelationPrinted p(steady(60, -5, 1e5), saw(60));
    p.window().correlation_value1 = cy(1);
    p.window().correlation_value2 = cy(2);
    p.window().correlation_gamma = cy(3);
    ASSERT_TRUE(p.print(chart::kind_correlation));
    const Calls calls = p.calls();
    EXPECT_TRUE(calls.printed("【変化率相関チャート】"));
    EXPECT_TRUE(calls.printed("α値:-5"));
    EXPECT_TRUE(calls.printed("β値:0"));
    EXPECT_TRUE(calls.printed("     -5"));
    EXPECT_TRUE(calls.printed("     -6"));
    EXPECT_EQ(p.window().correlation_value1, cy(1));
    EXPECT_EQ(p.window().correlation_value2, cy(2));
    EXPECT_EQ(p.window().correlation_gamma, cy(3));
    const std::vector<DrawCall> marks = calls.solid(kPlotColour);
    ASSERT_EQ(marks.size(), 20u);
    for (const DrawCall& m : marks)
        EXPECT_NEAR((m.y1 + m.y2) / 2, kSheetPane / 2, 0.01);
    const std::vector<DrawCall> line = calls.solid(kKeyColour);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].y1, kSheetPane / 2, 0.01);
    EXPECT_EQ(p.outside(), "");
}

// The printed line stays inside the plot where the screen's runs past its top: the same points on both, the line
// of a cluster at the right rising past the highest point.
TEST(CorrelationPrint, LineIsClippedToThePlot)
{
    const std::vector<double> chart = climbs(60), axis = saw(60);
    CorrelationScreen s(chart, axis);
    s.draw(Chart2::drawcorrelation);
    const std::vector<DrawCall> drawn = s.calls().solid(kKeyColour);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_GT(std::max(drawn[0].y1, drawn[0].y2), kHeight) << "the screen's top edge cuts it";
    EXPECT_GE(std::min(drawn[0].y1, drawn[0].y2), 0) << "an end below the lowest point moves up to it";

    CorrelationPrinted p(chart, axis);
    ASSERT_TRUE(p.print(chart::kind_correlation));
    const std::vector<DrawCall> line = p.calls().solid(kKeyColour);
    ASSERT_EQ(line.size(), 1u);
    for (double y : { line[0].y1, line[0].y2 }) {
        EXPECT_GE(y, -0.01);
        EXPECT_LE(y, kSheetPane + 0.01);
    }
    for (double x : { line[0].x1, line[0].x2 }) {
        EXPECT_GE(x, -0.01);
        EXPECT_LE(x, kSheetWidth + 0.01);
    }
}

} // namespace correlation_chart_test
