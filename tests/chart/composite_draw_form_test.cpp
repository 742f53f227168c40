// The daily, weekly and monthly composite charts in the real chart window headless: shown in the lower pane from the
// chart menus and printed on the one page below chart 1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_window_checks.h"
#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "chart/print_form.h"
#include "platform/qt/picture_box.h"
#include "store/bar.h"

namespace composite_draw_form_test {

using testing_support::pdfpages;
using testing_support::pixelsof;
using testing_support::Started;

namespace {

std::vector<platform::Currency> compositevalues(const chart::WindowState& w)
{
    return { w.complex_value1, w.complex_value2, w.complex_value3, w.complex_value4, w.complex_value5,
        w.complex_value6 };
}

} // namespace

// The daily composite chart (840) and the weekly and monthly charts' composite sub-charts draw their titles, lines and
// candles into Picture2; each prints onto the one page with chart 1, leaving veawday, the positions and the
// legend values as the screen left them.
TEST(CompositeChartWindow, EveryCompositeChartShowsInTheLowerPaneAndPrints)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    struct Case {
        const char* name;
        int kind;
        const char* title;
    } cases[] = {
        { "daily", chart::kind_complex, "【２５日移動平均チャート】" },
        { "weekly", chart::kind_weekly, "【６週移動平均チャート】" },
        { "monthly", chart::kind_monthly, "【６月移動平均チャート】" },
    };
    for (const Case& c : cases) {
        s.form->mnu_chart_Click(c.kind);
        if (c.kind == chart::kind_weekly)
            s.form->mnu_wchartsubchart_Click(3);
        else if (c.kind == chart::kind_monthly)
            s.form->mnu_mchartsubchart_Click(3);
        QApplication::processEvents();
        ASSERT_EQ(s.app.view.chart_kind, c.kind) << c.name;
        EXPECT_EQ(s.form->Label[7]->text().toStdString(), c.title) << c.name;
        EXPECT_TRUE(s.form->Picture2->isVisible()) << c.name;
        const QImage& pane = s.form->Picture2->canvas().image();
        ASSERT_GT(pane.width(), 100) << c.name;
        EXPECT_GT(pixelsof(pane, QColor(0, 255, 0)), 20) << c.name << ": line 1 in its green";
        EXPECT_GT(pixelsof(pane, QColor(255, 0, 0)) + pixelsof(pane, QColor(0, 255, 255)), 20)
            << c.name << ": the candles in the rising and falling colours";
        EXPECT_NE(s.app.chart_window.complex_value1, store::kNoValueCurrency) << c.name;

        // Chart 1 alone on the page, for the size of a page without chart 2.
        const std::string alone
            = testing_support::chartonealone(s, s.dir.path() / (std::string(c.name) + "-alone.pdf"));
        ASSERT_EQ(pdfpages(alone), 1) << c.name;

        const std::vector<platform::Currency> values = compositevalues(s.app.chart_window);
        const int veawday = s.app.settings.chartaction.veawday;
        const int daily_pos = s.app.db.daily_pos;
        const int weekly_pos = s.app.db.weekly_pos;
        const int monthly_pos = s.app.db.monthly_pos;
        const std::string pdf = testing_support::printtopdf(s, s.dir.path() / (std::string(c.name) + ".pdf"));
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion }) << c.name;
        EXPECT_EQ(pdfpages(pdf), 1) << c.name;
        EXPECT_GT(pdf.size(), alone.size() + 1000) << c.name << ": chart 2 is on the page";
        EXPECT_EQ(compositevalues(s.app.chart_window), values) << c.name << ": the legend values stay the screen's";
        EXPECT_EQ(s.app.settings.chartaction.veawday, veawday) << c.name;
        EXPECT_EQ(s.app.db.daily_pos, daily_pos) << c.name;
        EXPECT_EQ(s.app.db.weekly_pos, weekly_pos) << c.name;
        EXPECT_EQ(s.app.db.monthly_pos, monthly_pos) << c.name;
        EXPECT_EQ(s.app.view.chart_kind, c.kind) << c.name;
    }
}

} // namespace composite_draw_form_test
