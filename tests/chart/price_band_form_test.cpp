// Chart 2's price-band pane through the real main window: Shift and the left button on chart 2's title show it
// in Picture4 until the release, the weekly pane shortened while held and given its height back after.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>

#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "chart/tooltip_form.h"
#include "platform/qt/picture_box.h"
#include "support/mouse_events.h"
#include "support/pixel_counts.h"

namespace price_band_form_test {

using testing_support::Started;

namespace {

void shiftpress(QWidget* w) { testing_support::press(w, { 4, 3 }, Qt::LeftButton, Qt::ShiftModifier); }
void release(QWidget* w) { testing_support::release(w, { 4, 3 }, Qt::LeftButton); }

} // namespace

// Over the second stock's daily chart the press draws the bands of KO's shown bars, with no legend; the release
// hides the pane.
TEST(ChartTwoPriceBand, ShiftPressOverTheSecondStockShowsItsBandsUntilTheRelease)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.settings.chartdisplay.dekidakachart_color = platform::rgb(0, 200, 0);
    s.app.chart_window.second_code_input = "KO";
    s.form->mnu_chart_Click(chart::kind_seconddaily);
    ASSERT_EQ(s.app.view.chart_kind, chart::kind_seconddaily);
    ASSERT_EQ(s.app.db.second_slot.code.substr(0, 2), "KO");

    QLabel* title = s.form->Label[7];
    shiftpress(title);
    EXPECT_TRUE(s.form->Picture4->isVisible());
    EXPECT_GT(testing_support::pixelsof(s.form->Picture4->canvas(), platform::rgb(0, 200, 0)), 0);
    auto* tip = s.main.findChild<Tooltip_Form*>("Tooltip_Form");
    EXPECT_TRUE(tip == nullptr || !tip->isVisible());
    release(title);
    EXPECT_FALSE(s.form->Picture4->isVisible());
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// Over the weekly chart with its volume sub-chart the held pane is 70 % of its laid-out height; the release gives
// it back. A press whose release was lost still shortens from the layout's height, and a new layout of the window
// puts the height back as well.
TEST(ChartTwoPriceBand, WeeklyPaneShortenedWhileHeldGetsItsLaidOutHeightBack)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    ASSERT_GT(s.app.db.chart.weekly_count, 0);
    s.app.view.chart_kind = chart::kind_weekly;
    s.app.registry_values.Chart2SubchartDefault = 1;
    platform::PictureBox* pane = s.form->Picture4;
    const int laid_out = pane->height();
    ASSERT_GT(laid_out, 100);
    const int shortened = chart::nearest(laid_out * 0.7);

    QLabel* title = s.form->Label[7];
    shiftpress(title);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->height(), shortened);
    EXPECT_EQ(pane->canvas().height_twips(), shortened * platform::kTwipsPerPixel) << "the boxes fit the short pane";
    release(title);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(pane->height(), laid_out);

    shiftpress(title);
    shiftpress(title); // the first press's release never came
    EXPECT_EQ(pane->height(), shortened);
    s.form->chartlayout();
    EXPECT_EQ(pane->height(), laid_out);
    release(title);
    EXPECT_EQ(pane->height(), laid_out);
}

} // namespace price_band_form_test
