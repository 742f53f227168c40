// The printed weekly and monthly charts from the real chart window headless: with either candle chart shown, 印刷
// writes one PDF page that holds chart 2 below chart 1, and leaves the window's state as the screen left it.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_window_checks.h"

namespace print_candle_chart_form_test {

using testing_support::pdfpages;
using testing_support::Started;

namespace {

// What the screen's drawing of chart 2 left for the window: the scales, the sub-pane measures, the margin flag,
// the legend values, the bars per screen and the positions.
struct ScreenState {
    std::vector<platform::Currency> values;
    std::vector<int> numbers;
    bool operator==(const ScreenState&) const = default;
};
ScreenState screenstate(const Started& s)
{
    const chart::View& v = s.app.view;
    const chart::WindowState& w = s.app.chart_window;
    return { { v.weekly_scale_high, v.weekly_scale_low, v.monthly_scale_high, v.monthly_scale_low, w.weekly_ma1_value,
                 w.weekly_ma2_value, w.monthly_ma1_value, w.weekly_margin_sell_value, w.monthly_margin_buy_value },
        { v.lower_price_height, v.lower_price_top, w.margin_pane_shown, s.app.settings.chartaction.veawday,
            s.app.db.weekly_pos, s.app.db.monthly_pos, s.app.db.daily_pos, v.chart_kind } };
}

} // namespace

// With the weekly (then the monthly) chart shown, a print whose chart 2 has no position to print at is chart 1
// alone; with the chart's position back, the same single page also holds the candle chart, and the window's state
// is the screen's after both prints.
TEST(PrintCandleChartWindow, WeeklyAndMonthlyChartsPrintBelowChartOne)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    struct Case {
        const char* item;
        int kind;
    };
    for (const Case& k : { Case { "mnu_wchartsubchart_1", 20 }, Case { "mnu_mchartsubchart_1", 30 } }) {
        SCOPED_TRACE(k.item);
        s.trigger(k.item);
        QApplication::processEvents();
        ASSERT_EQ(s.app.view.chart_kind, k.kind);
        const ScreenState drawn = screenstate(s);

        store::Database& db = s.app.db;
        const int weekly_pos = db.weekly_pos, monthly_pos = db.monthly_pos;
        db.weekly_pos = db.monthly_pos = 0;
        const std::string alone
            = testing_support::printtopdf(s, s.dir.path() / (std::to_string(k.kind) + "-alone.pdf"));
        ASSERT_EQ(pdfpages(alone), 1);
        db.weekly_pos = weekly_pos;
        db.monthly_pos = monthly_pos;
        const std::string pdf = testing_support::printtopdf(s, s.dir.path() / (std::to_string(k.kind) + ".pdf"));
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion });
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
        EXPECT_EQ(pdfpages(pdf), 1);
        EXPECT_GT(pdf.size(), alone.size() + 1000) << "chart 2 is on the page";
        EXPECT_TRUE(screenstate(s) == drawn) << "the print leaves the screen's state alone";
    }
}

} // namespace print_candle_chart_form_test
