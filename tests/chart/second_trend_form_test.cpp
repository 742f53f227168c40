// The second stock's trend line in the real main window, its chart window maximised and KO chosen as the second
// stock on its daily chart: a Ctrl+Alt drag of real mouse events stores the line in vemo.lin, the redrawn chart 2
// shows it and the menu's 表示 is checked; Ctrl+Alt with the right button removes it again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>

#include "chart/conversions.h"
#include "chart/kinds.h"
#include "chart/kinds/second_daily.h"
#include "chart/layout.h"
#include "chart/main_window_app.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/qt_canvas.h"
#include "store/trend_lines.h"
#include "support/pixel_counts.h"

namespace second_trend_form_test {

using testing_support::mouse;
using testing_support::pixelsof;
using testing_support::Started;

TEST(SecondTrendLineWindow, ACtrlAltDragStoresAndShowsTheLineAndTheRightButtonRemovesIt)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    // Hiding the trend lines first leaves ShowTrendline false and 表示 unchecked, so the later
    // checks can show that the stored drag itself switched the lines on.
    s.trigger("mnu_trendHide");
    s.app.chart_window.second_code_input = "KO";
    s.form->mnu_chart_Click(chart::kind_seconddaily);
    QApplication::processEvents();
    ASSERT_EQ(s.app.view.chart_kind, chart::kind_seconddaily);
    const store::Database& db = s.app.db;
    ASSERT_TRUE(chart::hassecondstock(db));
    ASSERT_FALSE(s.checked("mnu_trendView"));
    ASSERT_EQ(db.second_trend_line_count, 0);
    platform::PictureBox* chart2 = s.form->Picture2;
    const platform::QtCanvas& pane = chart2->canvas();
    const platform::Color trend = s.app.settings.chartcommoncolor.charttrendline_color;
    // Trend-colour pixels on chart 2 before any drag; both the rubber-band check and the
    // stored-line check compare against this count.
    const int before = pixelsof(pane, trend);

    // Two points: the middles of bars a quarter and three quarters across, at 30 % and 70 % of the price scale,
    // as pixels of the widget.
    const chart::Context c = s.app.chartcontext();
    // The slot geometry of chart 2 places the pointer over a bar's centre, and later maps the same
    // slots back to bar indexes through barof.
    const chart::SlotGeometry days = chart::chart2slots(c, db.chart.daily_count, db.daily_pos, chart::kDailyPane);
    ASSERT_TRUE(days.valid());
    const std::optional<chart::PriceScale> scale = chart::panescale(s.app.view, chart::kSecondPane);
    ASSERT_TRUE(scale);
    const double low = scale->low.to_double();
    const double range = scale->high.to_double() - low;
    ASSERT_GT(range, 0);
    // share × height is a y in the pane's own units; y_to_twips turns it into widget twips, and
    // dividing by kTwipsPerPixel and rounding gives the pixel the mouse event carries. Share 0.3
    // is expected to land at low + 0.3 × range.
    const double height = chart::nearest(pane.height_twips());
    const auto at = [&](int slot, double share) {
        return QPoint(static_cast<int>(std::lround(pane.x_to_twips(days.centre(slot)) / platform::kTwipsPerPixel)),
            static_cast<int>(std::lround(pane.y_to_twips(share * height) / platform::kTwipsPerPixel)));
    };
    // Integer division: with 120 bars shown these are slots 30 and 90.
    const int slot1 = days.shown / 4;
    const int slot2 = days.shown * 3 / 4;
    const QPoint start = at(slot1, 0.3);
    const QPoint end = at(slot2, 0.7);
    const Qt::KeyboardModifiers keys = Qt::ControlModifier | Qt::AltModifier;

    // The press alone, with Ctrl+Alt and the left button, must already put the pointer into
    // trend-drag mode.
    mouse(chart2, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, keys);
    ASSERT_TRUE(s.app.chart_window.pointer.trend_drag_mode);
    // Moves report LeftButton as held, so the handler treats them as part of the drag; the band
    // follows through the midpoint to the end.
    mouse(chart2, QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton, keys);
    mouse(chart2, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, keys);
    EXPECT_GT(pixelsof(pane, trend), before) << "the rubber band stands";
    mouse(chart2, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, keys);
    QApplication::processEvents();

    // After the release the pointer holds nothing, and the pane's pen is back in Copy mode.
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    EXPECT_EQ(pane.state().draw_mode, platform::DrawMode::Copy);
    ASSERT_EQ(db.second_trend_line_count, 1);
    const store::TrendLine& line = db.second_trend_lines[1];
    EXPECT_EQ(line.start_date, db.second.daily_bars[static_cast<std::size_t>(days.barof(slot1))].date);
    EXPECT_EQ(line.end_date, db.second.daily_bars[static_cast<std::size_t>(days.barof(slot2))].date);
    // The tolerance of a fiftieth of the range absorbs the rounding of the pointer to whole
    // pixels.
    EXPECT_NEAR(line.start_price.to_double(), low + 0.3 * range, range / 50);
    EXPECT_NEAR(line.end_price.to_double(), low + 0.7 * range, range / 50);
    EXPECT_EQ(db.trend_line_count, 0) << "the chart stock's lines are its own";
    // Reading the second stock's record back into a fresh Database shows the line reached the data
    // folder, not just memory.
    const int record = db.stock_table[static_cast<std::size_t>(db.second_slot.index)].data_record;
    store::Database reread;
    store::loadtrendlinessecond(reread, s.dir.path() / "data", record);
    ASSERT_EQ(reread.second_trend_line_count, 1);
    EXPECT_EQ(reread.second_trend_lines[1].start_date, line.start_date);
    EXPECT_EQ(reread.second_trend_lines[1].end_price, line.end_price);

    // Storing a line turns the trend lines on and moves the menu check from 非表示 to 表示, while the
    // chart kind stays.
    EXPECT_TRUE(s.app.registry_values.ShowTrendline);
    EXPECT_TRUE(s.checked("mnu_trendView"));
    EXPECT_FALSE(s.checked("mnu_trendHide"));
    EXPECT_EQ(s.app.view.chart_kind, chart::kind_seconddaily);
    const int shown = pixelsof(pane, trend);
    EXPECT_GT(shown, before + 20) << "the redrawn chart 2 shows the stored line";

    // A Ctrl+Alt right press and release removes the newest line, in memory and in the stored
    // record.
    mouse(chart2, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton, keys);
    mouse(chart2, QEvent::MouseButtonRelease, start, Qt::RightButton, Qt::NoButton, keys);
    QApplication::processEvents();
    EXPECT_EQ(db.second_trend_line_count, 0);
    store::Database after;
    store::loadtrendlinessecond(after, s.dir.path() / "data", record);
    EXPECT_EQ(after.second_trend_line_count, 0);
    // The redraw without the line leaves fewer trend-colour pixels than with it; nothing was asked
    // during the whole gesture.
    EXPECT_LT(pixelsof(pane, trend), shown) << "the line is gone from chart 2";
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace second_trend_form_test
