// The weekly pane's trend line in the real main window, its chart window maximised: a Ctrl+Alt drag of real mouse
// events on Picture2 stores the line in vemo.lin, the redrawn pane shows it and the menu's 表示 is checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <string>

#include "chart/conversions.h"
#include "chart/main_window_app.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/qt_canvas.h"
#include "store/trend_lines.h"
#include "support/pixel_counts.h"

namespace period_readouts_form_test {

using testing_support::mouse;
using testing_support::pixelsof;
using testing_support::Started;

TEST(PeriodTrendLineWindow, ACtrlAltDragOnTheWeeklyPaneStoresAndShowsTheLine)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    // Hiding the lines first lets the checks after the release show that the drag itself switches
    // them on and checks 表示.
    s.trigger("mnu_trendHide");
    s.trigger("mnu_wchartsubchart_1");
    QApplication::processEvents();
    ASSERT_EQ(s.app.view.chart_kind, 20);
    ASSERT_FALSE(s.app.registry_values.ShowTrendline);
    ASSERT_FALSE(s.checked("mnu_trendView"));
    const chart::Context c = s.app.chartcontext();
    const store::Database& db = s.app.db;
    platform::PictureBox* chart2 = s.form->Picture2;
    const platform::QtCanvas& pane = chart2->canvas();
    const platform::Color trend = s.app.settings.chartcommoncolor.charttrendline_color;
    // Pixels already in the trend colour are counted here, so the band and the stored line are
    // judged only by what they add.
    const int before = pixelsof(pane, trend);

    // Two points in the price area: the middles of weeks a quarter and three quarters across, at 30 % and 70 % of
    // the price scale, as pixels of the widget.
    const chart::SlotGeometry weeks = chart::chart2slots(c, db.chart.weekly_count, db.weekly_pos, chart::kWeeklyPane);
    // The slot geometry must be valid before slots are turned into x positions and back into bars.
    ASSERT_TRUE(weeks.valid());
    const double low = s.app.view.weekly_scale_low.to_double();
    const double range = s.app.view.weekly_scale_high.to_double() - low;
    ASSERT_GT(range, 0);
    // Shares count from lower_price_top; a share of 0.3 with a top of 900 and a height of 2100
    // gives y 1530. That y and the slot's centre go through the pane's scale to twips, then to
    // whole widget pixels.
    const auto at = [&](int slot, double share) {
        const double y = s.app.view.lower_price_top + share * s.app.view.lower_price_height;
        return QPoint(static_cast<int>(std::lround(pane.x_to_twips(weeks.centre(slot)) / platform::kTwipsPerPixel)),
            static_cast<int>(std::lround(pane.y_to_twips(y) / platform::kTwipsPerPixel)));
    };
    // Integer division: 60 shown weeks give slots 15 and 45.
    const int slot1 = weeks.shown / 4;
    const int slot2 = weeks.shown * 3 / 4;
    const QPoint start = at(slot1, 0.3);
    const QPoint end = at(slot2, 0.7);
    const Qt::KeyboardModifiers keys = Qt::ControlModifier | Qt::AltModifier;

    // The press must put the pointer in trend-drag mode; otherwise the moves below would page or
    // read out instead.
    mouse(chart2, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, keys);
    ASSERT_TRUE(s.app.chart_window.pointer.trend_drag_mode);
    // A move halfway and one at the end mean the band is drawn, erased and drawn again before the
    // count is taken.
    mouse(chart2, QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton, keys);
    mouse(chart2, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, keys);
    EXPECT_GT(pixelsof(pane, trend), before) << "the rubber band stands";
    mouse(chart2, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, keys);
    // The redraw that the release asks for runs only once pending events are processed.
    QApplication::processEvents();

    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    // After the release the pen is back in copy mode.
    EXPECT_EQ(pane.state().draw_mode, platform::DrawMode::Copy);
    ASSERT_EQ(db.trend_line_count, 1);
    const store::TrendLine& line = db.trend_lines[1];
    EXPECT_EQ(line.start_date, db.chart.weekly_bars[static_cast<std::size_t>(weeks.barof(slot1))].date);
    EXPECT_EQ(line.end_date, db.chart.weekly_bars[static_cast<std::size_t>(weeks.barof(slot2))].date);
    // Rounding to whole pixels moves the price a little; range / 50 allows 0.8 on a range of 40.
    EXPECT_NEAR(line.start_price.to_double(), low + 0.3 * range, range / 50);
    EXPECT_NEAR(line.end_price.to_double(), low + 0.7 * range, range / 50);
    // A fresh database read from the stock's data record shows that the line reached the file, not
    // just memory.
    store::Database reread;
    const int record = db.stock_table[static_cast<std::size_t>(db.cur_slot.index)].data_record;
    store::loadtrendlines(reread, s.dir.path() / "data", record);
    ASSERT_EQ(reread.trend_line_count, 1);
    EXPECT_EQ(reread.trend_lines[1].start_date, line.start_date);
    EXPECT_EQ(reread.trend_lines[1].end_price, line.end_price);

    EXPECT_TRUE(s.app.registry_values.ShowTrendline);
    EXPECT_TRUE(s.checked("mnu_trendView"));
    EXPECT_FALSE(s.checked("mnu_trendHide"));
    EXPECT_EQ(s.app.view.chart_kind, 20);
    EXPECT_GT(pixelsof(pane, trend), before + 20) << "the redrawn weekly pane shows the stored line";
    // The drag must finish without any message to the user.
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace period_readouts_form_test
