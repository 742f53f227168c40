// The reverse-watch chart on the recording canvas, on screen and on paper: its two grids, the curve and its
// "×", the ranges of large volumes, the fallbacks when nothing is averaged, days without an average, the fitted
// bar count, and a print that writes nothing the screen reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/kagi_figure_app.h"
#include "chart/kinds.h"
#include "chart/kinds/reverse_watch.h"
#include "platform/date.h"
#include "support/currency_values.h"

namespace reverse_watch_test {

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
using testing_support::kTextColour;
using testing_support::kTextUnit;
using testing_support::PrintedPane;
using testing_support::ScreenPane;

using testing_support::cy;
using testing_support::kNone;

constexpr double kWidth = 6000, kHeight = 3000, kUnit = 100;

// Bars with these closes and volumes, one a weekday from 2024/01/01; a close of kNoData is a day without data.
std::vector<store::Bar> watchbars(const std::vector<double>& closes, const std::vector<double>& volumes)
{
    std::vector<store::Bar> bars = testing_support::closebars(closes);
    for (std::size_t i = 0; i < closes.size(); ++i)
        if (closes[i] >= 0)
            bars[i + 1].volume = cy(volumes[i]);
    return bars;
}

// 60 days: the oldest at 12.3 with a volume of 12, the newest at 15.8 with 35, and between them closes of 13.5,
// 14 and 14.5 with volumes of 20 to 23, so the averages over one day span 12.3 … 15.8 and 12 … 35.
struct Window {
    std::vector<double> closes, volumes;
};
Window sixtydays()
{
    Window w;
    for (int j = 1; j <= 60; ++j) {
        w.closes.push_back(14 + 0.5 * (j % 3 - 1));
        w.volumes.push_back(20 + j % 4);
    }
    w.closes.front() = 12.3;
    w.volumes.front() = 12;
    w.closes.back() = 15.8;
    w.volumes.back() = 35;
    return w;
}

// The screen's places for the ranges 12.3 … 15.8 and 12 … 35.
double x(double v, double min = 12, double max = 35) { return static_cast<float>((v - min) * kWidth / (max - min)); }
double y(double v, double min = 12.3, double max = 15.8)
{
    return static_cast<float>((v - min) * kHeight / (max - min));
}

// The reverse-watch settings over one day, the curve in kKeyColour.
template <class Pane> void watch(Pane& p, int period = 1)
{
    auto& d = p.display();
    d.reverse_check = 1;
    d.reverse_number = period;
    d.reverse_color = kKeyColour;
}

// Chart 2 of these days on the recording surface, averaged over one day.
struct WatchScreen : ScreenPane {
    explicit WatchScreen(const Window& w)
        : ScreenPane(watchbars(w.closes, w.volumes), kWidth, kHeight, kUnit)
    {
        watch(*this);
    }
};

} // namespace

// Prices 12.3 … 15.8 give grid lines at 13, 14 and 15, volumes 12 … 35 lines at 15, 20, 25 and 30, each with its
// label; the curve joins the 60 days in order and "×" hangs from the newest point at the top right.
TEST(ReverseWatch, GridsCurveAndMarkOfSixtyDays)
{
    WatchScreen p(sixtydays());
    p.draw(Chart2::drawreversewatch);
    const Calls calls = p.calls();

    EXPECT_EQ(p.t.app.view.chart_kind, chart::kind_reversewatch);
    EXPECT_EQ(p.surface.labels[7], "【逆ウォッチチャート】");
    EXPECT_EQ(p.surface.caption, "チャート銘柄：IBM CORP(IBM)");
    EXPECT_EQ(p.surface.labels[8], "KI1:15.8");
    EXPECT_EQ(p.surface.labels[11], "DI1:35");
    EXPECT_EQ(p.surface.label_colors[8], kKeyColour);
    EXPECT_EQ(p.surface.label_colors[11], kKeyColour);
    EXPECT_EQ(p.surface.label_alignments[8], 0);
    EXPECT_EQ(p.window().reverse_watch_ma_value, cy(15.8));
    EXPECT_EQ(p.window().reverse_watch_volume_ma_value, cy(35));
    const auto& bars = p.db().chart.daily_bars;
    EXPECT_EQ(
        p.surface.labels[10], platform::formatdateshort(bars[1].date) + "-" + platform::formatdateshort(bars[60].date));

    EXPECT_EQ(calls.gridys(), (std::vector<double> { y(13), y(14), y(15) }));
    EXPECT_EQ(calls.text(-4 * kUnit, y(13) + kUnit / 2), "      13");
    EXPECT_EQ(calls.text(-4 * kUnit, y(15) + kUnit / 2), "      15");
    EXPECT_EQ(calls.gridxs(), (std::vector<double> { x(15), x(20), x(25), x(30) }));
    EXPECT_EQ(calls.text(x(15), 0), "15      ");
    EXPECT_EQ(calls.text(x(30), 0), "30      ");
    EXPECT_EQ(calls.text(-4 * kUnit, kHeight), "    15.8");
    EXPECT_EQ(calls.text(-4 * kUnit, kUnit / 2), "    12.3");

    const Window w = sixtydays();
    const std::vector<DrawCall> curve = calls.solid(kKeyColour);
    ASSERT_EQ(curve.size(), 59u);
    for (std::size_t j = 0; j < curve.size(); ++j) {
        EXPECT_EQ(curve[j].x1, x(w.volumes[j])) << j;
        EXPECT_EQ(curve[j].y1, y(w.closes[j])) << j;
        EXPECT_EQ(curve[j].x2, x(w.volumes[j + 1])) << j;
        EXPECT_EQ(curve[j].y2, y(w.closes[j + 1])) << j;
    }
    EXPECT_EQ(calls.text(kWidth, kHeight), "×");
    EXPECT_EQ(calls.solid(kLineColour).size(), 2u);
    EXPECT_TRUE(p.surface.picture_visible[2]);
    EXPECT_FALSE(p.surface.grid_visible);
    EXPECT_EQ(calls.outside(-4 * kUnit, kWidth, 0, kHeight + kUnit / 2), "");
}

// The "×" hangs from a newest point near the top, stands 2u/3 above one near the bottom and u/2 above any other.
TEST(ReverseWatch, MarkOfTheNewestPointAsATable)
{
    const struct {
        const char* name;
        double oldest, next, newest; // closes of days 1, 59 and 60
        double mark_y;
    } cases[] = {
        { "at the top", 12.3, 14, 15.8, kHeight },
        { "at the bottom", 15.8, 14, 12.3, 200.0 / 3 },
        { "in the middle", 12.3, 15.8, 14, y(14) + 50 },
    };
    for (const auto& k : cases) {
        Window w = sixtydays();
        w.closes.front() = k.oldest;
        w.closes[58] = k.next;
        w.closes.back() = k.newest;
        WatchScreen p(w);
        p.draw(Chart2::drawreversewatch);
        const std::vector<DrawCall> marks = p.calls().texts("×");
        ASSERT_EQ(marks.size(), 1u) << k.name;
        EXPECT_EQ(marks[0].x1, kWidth) << k.name;
        EXPECT_NEAR(marks[0].y1, k.mark_y, 1e-3) << k.name;
    }
}

// Volume averages above 10⁸ shares still set the volume range: the curve spans the plot from its left to its
// right edge. The averages start from their own minimum, not from a cap below them.
TEST(ReverseWatch, VolumesAboveAHundredMillionScaleInsideThePane)
{
    Window w = sixtydays();
    for (double& v : w.volumes)
        v *= 1e7; // 1.2 × 10⁸ … 3.5 × 10⁸
    WatchScreen p(w);
    p.draw(Chart2::drawreversewatch);
    const Calls calls = p.calls();
    const std::vector<DrawCall> curve = calls.solid(kKeyColour);
    ASSERT_EQ(curve.size(), 59u);
    EXPECT_EQ(curve.front().x1, 0);
    EXPECT_EQ(curve.back().x2, kWidth);
    EXPECT_EQ(calls.outside(-4 * kUnit, kWidth, 0, kHeight + kUnit / 2), "");
    EXPECT_EQ(calls.gridxs(),
        (std::vector<double> {
            x(1.5e8, 1.2e8, 3.5e8), x(2e8, 1.2e8, 3.5e8), x(2.5e8, 1.2e8, 3.5e8), x(3e8, 1.2e8, 3.5e8) }));
    EXPECT_EQ(p.window().reverse_watch_volume_ma_value, cy(3.5e8));
}

// Nothing averaged: switched off, or every averaging window reaching before the first day (25 days over 20
// stored days, which all show), both ranges are 0 … 100 with one grid line each at 50; there is no curve and no
// "×". A period below 1 draws the empty frame: no grid and no range labels.
TEST(ReverseWatch, NothingAveragedAsATable)
{
    const struct {
        const char* name;
        int check, period, days;
        bool grid;
        const char* ki;
        Currency legend;
    } cases[] = {
        { "switched off", 0, 1, 60, true, "", kNone },
        { "too few days for the period", 1, 25, 20, true, "KI25:-999", kNone },
        { "a period of 0", 1, 0, 60, false, "", kNone },
        { "a negative period", 1, -3, 60, false, "", kNone },
    };
    for (const auto& k : cases) {
        Window w = sixtydays();
        w.closes.resize(static_cast<std::size_t>(k.days));
        w.volumes.resize(static_cast<std::size_t>(k.days));
        ScreenPane p(watchbars(w.closes, w.volumes), kWidth, kHeight, kUnit);
        watch(p, k.period);
        p.display().reverse_check = k.check;
        p.window().reverse_watch_ma_value = cy(7);
        p.draw(Chart2::drawreversewatch);
        const Calls calls = p.calls();
        EXPECT_TRUE(calls.solid(kKeyColour).empty()) << k.name;
        EXPECT_FALSE(calls.printed("×")) << k.name;
        EXPECT_EQ(p.surface.labels[8], k.ki) << k.name;
        EXPECT_EQ(p.window().reverse_watch_ma_value, k.legend) << k.name;
        EXPECT_FALSE(p.surface.labels[10].empty()) << k.name << ": the date range";
        EXPECT_EQ(calls.solid(kLineColour).size(), 2u) << k.name << ": the axes";
        if (k.grid) {
            EXPECT_EQ(calls.gridys(), (std::vector<double> { kHeight / 2 })) << k.name;
            EXPECT_EQ(calls.gridxs(), (std::vector<double> { kWidth / 2 })) << k.name;
            EXPECT_EQ(calls.text(-4 * kUnit, kHeight / 2 + kUnit / 2), "      50") << k.name;
            EXPECT_EQ(calls.text(kWidth / 2, 0), "50      ") << k.name;
            EXPECT_EQ(calls.text(-4 * kUnit, kHeight), "     100") << k.name;
            EXPECT_EQ(calls.text(-4 * kUnit, kUnit / 2), "       0") << k.name;
        } else {
            EXPECT_TRUE(calls.lines(DrawStyle::Dot, kLineColour).empty()) << k.name;
            EXPECT_FALSE(calls.printed("0")) << k.name;
        }
    }
}

// A day without an average inside the window (its own bar without data, over one day) leaves out both segments
// that touch it, never one down to −999; a newest day without one takes its segment and the "×" with it.
TEST(ReverseWatch, DaysWithoutAnAverageBreakTheCurve)
{
    const struct {
        const char* name;
        int missing; // the day without data
        std::size_t segments;
        bool mark;
    } cases[] = {
        { "inside the window", 30, 57, true },
        { "the newest day", 60, 58, false },
    };
    for (const auto& k : cases) {
        Window w = sixtydays();
        w.closes[static_cast<std::size_t>(k.missing - 1)] = kNoData;
        w.closes[1] = 12.3; // the range stays 12.3 … 15.8 without day 60
        w.closes[2] = 15.8;
        w.volumes[1] = 12;
        w.volumes[2] = 35;
        WatchScreen p(w);
        p.draw(Chart2::drawreversewatch);
        const Calls calls = p.calls();
        EXPECT_EQ(calls.solid(kKeyColour).size(), k.segments) << k.name;
        EXPECT_EQ(calls.printed("×"), k.mark) << k.name;
        EXPECT_EQ(calls.outside(-4 * kUnit, kWidth, 0, kHeight + kUnit / 2), "") << k.name;
    }
}

// The drawn bars are the fitted count, passed in; veawday stays as set. Fewer than 60 stored days draw them all.
TEST(ReverseWatch, FittedBarCountsAsATable)
{
    const struct {
        int days, veawday, shown;
    } cases[] = { { 250, 300, 240 }, { 45, 60, 45 } };
    for (const auto& k : cases) {
        Window w;
        for (int j = 1; j <= k.days; ++j) {
            w.closes.push_back(10 + j % 7);
            w.volumes.push_back(100 + j % 5);
        }
        WatchScreen p(w);
        p.action().veawday = k.veawday;
        p.draw(Chart2::drawreversewatch);
        const std::string what = std::to_string(k.days) + "@" + std::to_string(k.veawday);
        EXPECT_EQ(p.calls().solid(kKeyColour).size(), static_cast<std::size_t>(k.shown - 1)) << what;
        EXPECT_EQ(p.action().veawday, k.veawday) << what;
        const auto& bars = p.db().chart.daily_bars;
        EXPECT_EQ(p.surface.labels[10],
            platform::formatdateshort(bars[static_cast<std::size_t>(k.days - k.shown + 1)].date) + "-"
                + platform::formatdateshort(bars[static_cast<std::size_t>(k.days)].date))
            << what;
    }
}

namespace {

// The printed places on the letter sheet for the ranges 12.3 … 15.8 and 12 … 35.
double px(double v) { return (v - 12) * kSheetWidth / 23; }
double py(double v) { return (v - 12.3) * kSheetPane / 3.5; }

struct WatchPrint : PrintedPane {
    explicit WatchPrint(const Window& w)
        : PrintedPane(watchbars(w.closes, w.volumes))
    {
        watch(*this);
    }
};

} // namespace

// On paper: the title, the averages on the title's line, both grids with their labels, the curve, the "×" half a
// text unit above the newest point, the period and the range labels; the screen's legend values stay.
TEST(ReverseWatchPrint, SixtyDaysOnThePage)
{
    WatchPrint p(sixtydays());
    p.window().reverse_watch_ma_value = cy(7);
    p.window().reverse_watch_volume_ma_value = cy(8);
    ASSERT_TRUE(p.print(chart::kind_reversewatch));
    const Calls calls = p.calls();
    EXPECT_TRUE(calls.printed("【逆ウォッチチャート】"));
    EXPECT_TRUE(calls.printed("KI1:15.8          DI1:35"));
    EXPECT_EQ(p.window().reverse_watch_ma_value, cy(7));
    EXPECT_EQ(p.window().reverse_watch_volume_ma_value, cy(8));

    const std::vector<double> ys = calls.gridys();
    ASSERT_EQ(ys.size(), 3u);
    for (std::size_t n = 0; n < ys.size(); ++n)
        EXPECT_NEAR(ys[n], py(13 + static_cast<double>(n)), 0.01) << n;
    const std::vector<double> xs = calls.gridxs();
    ASSERT_EQ(xs.size(), 4u);
    for (std::size_t n = 0; n < xs.size(); ++n)
        EXPECT_NEAR(xs[n], px(15 + 5 * static_cast<double>(n)), 0.01) << n;
    const std::vector<DrawCall> curve = calls.solid(kKeyColour);
    ASSERT_EQ(curve.size(), 59u);
    EXPECT_NEAR(curve.back().x2, kSheetWidth, 0.01);
    EXPECT_NEAR(curve.back().y2, kSheetPane, 0.01);
    const std::vector<DrawCall> marks = calls.texts("×");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].y1, kSheetPane, 0.01) << "within a quarter text unit of the top: hanging";
    EXPECT_TRUE(calls.printed("    15.8"));
    EXPECT_TRUE(calls.printed("    12.3"));
    EXPECT_EQ(p.outside(), "");
}

// The volume labels print in chartchar_color by the colour rule, also when no price label stood before them and
// the averages on the title's line left reverse_color set: a font so large that no price label fits.
TEST(ReverseWatchPrint, VolumeLabelsInTheTextColourAsATable)
{
    const struct {
        const char* name;
        double font;
        bool price_labels;
    } cases[] = { { "with price labels", 10, true }, { "without any", 110, false } };
    for (const auto& k : cases) {
        WatchPrint p(sixtydays());
        p.printer.state().font_size = k.font;
        ASSERT_TRUE(p.print(chart::kind_reversewatch)) << k.name;
        const Calls calls = p.calls();
        EXPECT_EQ(calls.printed("      14"), k.price_labels) << k.name;
        const std::vector<DrawCall> label = calls.texts("15      ");
        ASSERT_EQ(label.size(), 1u) << k.name;
        EXPECT_EQ(label[0].color, kTextColour) << k.name;
        EXPECT_EQ(calls.texts("×").at(0).color, kTextColour) << k.name;
    }
}

// On paper the "×" moves by the text unit L (210 twips at 10 points), not by the screen's pane unit: L/2 above a
// point in the middle, 2L/3 above one at the bottom; the bars printed are the fitted count, veawday untouched.
TEST(ReverseWatchPrint, MarkInTextUnitsAsATable)
{
    const struct {
        const char* name;
        double oldest, next, newest;
        double mark_y;
    } cases[] = {
        { "in the middle", 12.3, 15.8, 14, py(14) + kTextUnit / 2 },
        { "at the bottom", 15.8, 14, 12.3, 2 * kTextUnit / 3 },
    };
    for (const auto& k : cases) {
        Window w = sixtydays();
        w.closes.front() = k.oldest;
        w.closes[58] = k.next;
        w.closes.back() = k.newest;
        WatchPrint p(w);
        p.action().veawday = 120;
        ASSERT_TRUE(p.print(chart::kind_reversewatch)) << k.name;
        const std::vector<DrawCall> marks = p.calls().texts("×");
        ASSERT_EQ(marks.size(), 1u) << k.name;
        EXPECT_NEAR(marks[0].x1, kSheetWidth, 0.01) << k.name;
        EXPECT_NEAR(marks[0].y1, k.mark_y, 0.01) << k.name;
        EXPECT_EQ(p.calls().solid(kKeyColour).size(), 59u) << k.name << ": 60 days of 60 stored";
        EXPECT_EQ(p.action().veawday, 120) << k.name;
    }
}

// Nothing averaged on paper: both ranges 0 … 100 with their lines at 50, no curve, no "×", no averages.
TEST(ReverseWatchPrint, SwitchedOffPrintsTheEmptyRanges)
{
    WatchPrint p(sixtydays());
    p.display().reverse_check = 0;
    ASSERT_TRUE(p.print(chart::kind_reversewatch));
    const Calls calls = p.calls();
    EXPECT_EQ(calls.gridys().size(), 1u);
    EXPECT_NEAR(calls.gridys().at(0), kSheetPane / 2, 0.01);
    EXPECT_EQ(calls.gridxs().size(), 1u);
    EXPECT_TRUE(calls.solid(kKeyColour).empty());
    EXPECT_FALSE(calls.printed("×"));
    EXPECT_FALSE(calls.printed("KI"));
    EXPECT_TRUE(calls.printed("     100"));
    EXPECT_EQ(p.outside(), "");
}

} // namespace reverse_watch_test
