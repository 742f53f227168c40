// The printed price charts from the real chart window headless: with the Ichimoku, Bollinger or parabolic chart
// shown, 印刷 writes one PDF page that holds chart 2 below chart 1, and leaves the window's state as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_window_checks.h"
#include "chart/main_window_app.h"
#include "chart/print_form.h"
#include "platform/files.h"
#include "platform/qt/printer_canvas.h"

namespace print_price_panes_form_test {

using testing_support::pdfpages;
using testing_support::printtopdf;
using testing_support::Started;

namespace {

// Shows the chart of `item`.
void show(Started& s, const char* item)
{
    s.trigger(item);
    QApplication::processEvents();
}

} // namespace

// A chart without a print twin (the reverse watch) prints chart 1 alone; each price chart adds its own lines and
// candles to the same single page. The print changes neither veawday, daily_pos nor the legend values that the screen
// left.
TEST(PrintPriceChartsWindow, PriceChartsAddChartTwoToTheOnePage)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    show(s, "mnu_chart_140");
    const std::string alone = printtopdf(s, s.dir.path() / "alone.pdf");
    ASSERT_EQ(pdfpages(alone), 1);
    struct Case {
        const char* item;
        int kind;
    };
    for (const Case& k :
        { Case { "mnu_chart_110", 110 }, Case { "mnu_chart_150", 150 }, Case { "mnu_chart_160", 160 } }) {
        show(s, k.item);
        ASSERT_EQ(s.app.view.chart_kind, k.kind);
        const chart::WindowState& w = s.app.chart_window;
        const std::vector<platform::Currency> drawn { w.ichimoku_kijun_value, w.bollinger_ma_value,
            w.bollinger_plus2_value, w.sar_buy_value, w.sar_sell_value };
        const int veawday = s.app.settings.chartaction.veawday;
        const int pos = s.app.db.daily_pos;
        const std::string pdf = printtopdf(s, s.dir.path() / (std::to_string(k.kind) + ".pdf"));
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion }) << k.kind;
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << k.kind;
        EXPECT_EQ(pdfpages(pdf), 1) << k.kind;
        EXPECT_GT(pdf.size(), alone.size() + 1000) << k.kind << ": chart 2 is on the page";
        EXPECT_EQ(s.app.settings.chartaction.veawday, veawday) << k.kind;
        EXPECT_EQ(s.app.db.daily_pos, pos) << k.kind;
        EXPECT_EQ((std::vector<platform::Currency> { w.ichimoku_kijun_value, w.bollinger_ma_value,
                      w.bollinger_plus2_value, w.sar_buy_value, w.sar_sell_value }),
            drawn)
            << k.kind << ": the legend values stay the screen's";
    }
}

} // namespace print_price_panes_form_test
