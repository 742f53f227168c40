// The price panes of chart 2 headless in the real main window: the Ichimoku item of the chart menu paints its
// candles and lines in Picture2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "chart/main_window_app.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/qt_canvas.h"
#include "support/pixel_counts.h"

namespace price_panes_form_test {

using testing_support::Started;

// Chosen from the menu on the generated stock, the Ichimoku pane fills Picture2 with the conversion line, leading
// span 2 and the lagging span in their colours and leaves the values for the legend. The stock's closes repeat
// every 20 days between 100 and 119, so every window of 20 days or more has the mid price (120 + 99) / 2: the
// base line runs level under leading span 2, which is drawn over it.
TEST(PricePanesWindow, IchimokuChosenFromTheMenuIsPaintedInChartTwo)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.trigger("mnu_chart_110");
    QApplication::processEvents();
    EXPECT_EQ(s.app.view.chart_kind, 110);
    EXPECT_EQ(s.form->Label[7]->text().toStdString(), "【一目均衡表チャート】");
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());

    const auto& d = s.app.settings.chartdisplay;
    const platform::QtCanvas& pane = s.form->Picture2->canvas();
    ASSERT_GT(pane.image().width(), 100);
    ASSERT_GT(pane.image().height(), 50);
    for (platform::Color colour : { d.ichimokutenkan_color, d.ichimokusenkou2_color, d.ichimokuchikou_color })
        EXPECT_GT(testing_support::pixelsof(pane, colour), 20) << "colour " << colour;

    const chart::WindowState& w = s.app.chart_window;
    EXPECT_EQ(w.ichimoku_kijun_value, platform::Currency::from_double(109.5));
    EXPECT_EQ(w.ichimoku_span2_value, platform::Currency::from_double(109.5));
    EXPECT_NE(w.ichimoku_tenkan_value, store::kNoValueCurrency);
}

} // namespace price_panes_form_test
