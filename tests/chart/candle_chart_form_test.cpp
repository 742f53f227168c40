// The weekly and monthly candle charts headless in the real main window: the sub-chart items of the chart menu
// paint the candles and the volume bars in Picture2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "chart/main_window_app.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/qt_canvas.h"
#include "support/pixel_counts.h"

namespace candle_chart_form_test {

using testing_support::Started;

// Each item draws its chart over the volume sub-pane: the candles in the up colour above the volume bars,
// the title in Label7, the price area above a sub-pane of 30 %, and the setting of bars per screen unchanged.
TEST(CandleChartWindow, WeeklyAndMonthlyVolumeItemsPaintCandlesAndVolume)
{
    struct Case {
        const char* item;
        int kind;
        const char* title;
    };
    for (const Case& k : { Case { "mnu_wchartsubchart_1", 20, "【週足チャート】" },
             Case { "mnu_mchartsubchart_1", 30, "【月足チャート】" } }) {
        SCOPED_TRACE(k.item);
        Started s;
        ASSERT_NE(s.form, nullptr);
        const int veawday = s.app.settings.chartaction.veawday;
        s.trigger(k.item);
        QApplication::processEvents();
        EXPECT_EQ(s.app.view.chart_kind, k.kind);
        EXPECT_EQ(s.form->Label[7]->text().toStdString(), k.title);
        EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
        EXPECT_EQ(s.app.settings.chartaction.veawday, veawday);
        EXPECT_GT(s.app.view.lower_price_top, 0);
        EXPECT_GT(s.app.view.lower_price_height, s.app.view.lower_price_top);
        EXPECT_EQ(s.app.chart_window.margin_pane_shown, 0);

        const auto& colors = s.app.settings.chartcommoncolor;
        const platform::QtCanvas& pane = s.form->Picture2->canvas();
        ASSERT_GT(pane.image().width(), 100);
        ASSERT_GT(pane.image().height(), 50);
        for (platform::Color colour : { colors.chartup_color, s.app.settings.chartdisplay.dekidakachart_color })
            EXPECT_GT(testing_support::pixelsof(pane, colour), 20) << "colour " << colour;
    }
}

} // namespace candle_chart_form_test
