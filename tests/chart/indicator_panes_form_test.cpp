// Chart 2's indicator panes through the real main window: the chart window opened on a generated stock paints
// the volume pane, its default view, and the chart-kind menu switches to the oscillator panes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>

#include "chart/chart_window_checks.h"
#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "platform/qt/picture_box.h"

namespace indicator_panes_form_test {

using testing_support::pane2pixels;
using testing_support::Started;

TEST(IndicatorPanesWindow, ChartWindowOpenedOnAStockPaintsTheVolumePaneByDefault)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.form->Form_Resize();
    QApplication::processEvents();
    EXPECT_EQ(s.app.view.chart_kind, chart::kind_volume);
    EXPECT_EQ(s.form->Label[7]->text().toStdString(), "【出来高チャート】");
    EXPECT_TRUE(s.form->Picture2->isVisible());
    const auto& d = s.app.settings.chartdisplay;
    // Every day has a volume: the bars stand in their own colour.
    EXPECT_GT(pane2pixels(*s.form, d.dekidakachart_color), 1000);
    EXPECT_NE(s.app.chart_window.volume_ma1_value, store::kNoValueCurrency);
    EXPECT_FALSE(s.form->Label[10]->text().isEmpty()) << "the date range of the shown bars";

    s.form->mnu_chart_Click(chart::kind_rsi);
    QApplication::processEvents();
    EXPECT_EQ(s.form->Label[7]->text().toStdString(), "【ＲＳＩチャート】");
    EXPECT_EQ(pane2pixels(*s.form, d.dekidakachart_color), 0) << "the pane was painted anew";
    EXPECT_GT(pane2pixels(*s.form, d.rsi1_color), 50);
}

} // namespace indicator_panes_form_test
