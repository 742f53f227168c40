// Chart 2's volume readout in the real main window, its chart window maximised: an Alt press, moves and the release
// of real mouse events on Picture2 write the status bar's panels and Label4, and leave the picture as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <optional>
#include <string>

#include "chart/main_window_app.h"
#include "chart/pointer/chart2_pointer.h"
#include "platform/date.h"
#include "platform/qt/picture_box.h"

namespace chart2_readouts_form_test {

using testing_support::mouse;
using testing_support::Started;

namespace {

// The daily bar that a pointer at pixel x of Picture2 reads, by chart 2's slots.
int barat(Started& s, platform::PictureBox* chart2, int x)
{
    const chart::Context c = s.app.chartcontext();
    const double at = chart2->canvas().twips_to_x(x * platform::kTwipsPerPixel);
    const chart::SlotGeometry g = chart::chart2slots(c, c.db.chart.daily_count, c.db.daily_pos, chart::kDailyPane);
    std::optional<chart::PointerBar> hit = chart::pointerbar(g, c.db.chart.daily_bars, c.db.chart.daily_count, at);
    return hit ? hit->bar : 0;
}

// The mean volume of the days with data among the `n` bars that end at bar b, to three decimals, as its panel
// shows it ("V25 " and the value right-aligned in ten characters).
std::string averagepanel(const store::Database& db, int n, int b)
{
    platform::Currency sum(0);
    int days = 0;
    for (int i = b - n + 1; i <= b; ++i) {
        const store::Bar& bar = db.chart.daily_bars[static_cast<std::size_t>(i)];
        if (bar.hasdata()) {
            sum += bar.volume;
            ++days;
        }
    }
    const std::string value = platform::roundcy(sum / days, 3).to_string();
    return "V" + std::to_string(n) + " " + std::string(10 - value.size(), ' ') + value;
}

} // namespace

// Alt with the left button on the volume pane reads out the bar under the pointer, the panels and Label4 follow the
// pointer, and the release puts the newest bar back, empties Label4 and leaves Picture2 pixel for pixel as before.
TEST(Chart2ReadoutWindow, TheVolumeReadoutFollowsThePointerAndLeavesThePictureAsBefore)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    ASSERT_EQ(s.app.view.chart_kind, 40);
    ASSERT_EQ(s.app.settings.chartdisplay.dekidakaidou1_number, 25);
    ASSERT_EQ(s.app.settings.chartdisplay.dekidakaidou2_number, 75);
    const store::Database& db = s.app.db;
    platform::PictureBox* chart2 = s.form->Picture2;
    ASSERT_TRUE(chart2->isVisible());
    const QImage before = chart2->canvas().image().copy();
    const auto panel = [&](int n) { return s.main.panel(n - 1)->text().toStdString(); };
    const auto label4 = [&] { return s.form->Label[4]->text().toStdString(); };
    const auto expectreadout = [&](int x) {
        const int b = barat(s, chart2, x);
        ASSERT_GE(b, 75) << "x " << x;
        const store::Bar& bar = db.chart.daily_bars[static_cast<std::size_t>(b)];
        EXPECT_EQ(panel(3), "日付 " + platform::formatdate(bar.date)) << "x " << x;
        EXPECT_EQ(panel(8), averagepanel(db, 25, b)) << "x " << x;
        EXPECT_EQ(panel(9), averagepanel(db, 75, b)) << "x " << x;
        EXPECT_EQ(label4(), platform::formatdateshort(bar.date)) << "x " << x;
    };

    const int x0 = chart2->width() / 2;
    mouse(chart2, QEvent::MouseButtonPress, { x0, 30 }, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(s.app.chart_window.pointer.readout_mode);
    expectreadout(x0);
    EXPECT_FALSE(chart2->canvas().image() == before) << "the line stands on the pane";
    EXPECT_TRUE(s.main.panel(8)->isVisibleTo(&s.main)) << "both lines are shown: panel 9 stays";
    for (int dx : { 7, 40, 40, -150, 200 }) {
        mouse(chart2, QEvent::MouseMove, { x0 + dx, 40 }, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
        expectreadout(x0 + dx);
    }
    EXPECT_FALSE(chart2->canvas().image() == before);

    mouse(chart2, QEvent::MouseButtonRelease, { x0 + 200, 40 }, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    EXPECT_TRUE(chart2->canvas().image() == before) << "the picture is as before";
    EXPECT_EQ(chart2->canvas().state().draw_mode, platform::DrawMode::Copy);
    EXPECT_EQ(label4(), "");
    const store::Bar& newest = db.chart.daily_bars[static_cast<std::size_t>(db.daily_pos)];
    EXPECT_EQ(panel(3), "日付 " + platform::formatdate(newest.date));
    EXPECT_EQ(panel(9).rfind("出来高 ", 0), 0u) << panel(9);
    EXPECT_EQ(panel(8).rfind("前日比 ", 0), 0u) << panel(8);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// With the second average switched off, the press hides panel 9 and the release shows it again.
TEST(Chart2ReadoutWindow, ASingleLineHidesPanel9UntilTheRelease)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.settings.chartdisplay.dekidakaidou2_check = 0;
    platform::PictureBox* chart2 = s.form->Picture2;
    const QImage before = chart2->canvas().image().copy();
    QLabel* panel9 = s.main.panel(8);
    ASSERT_TRUE(panel9->isVisibleTo(&s.main));
    const QPoint at(chart2->width() / 3, 30);
    mouse(chart2, QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton, Qt::AltModifier);
    ASSERT_TRUE(s.app.chart_window.pointer.readout_mode);
    EXPECT_EQ(s.main.panel(7)->text().toStdString(), averagepanel(s.app.db, 25, barat(s, chart2, at.x())));
    EXPECT_FALSE(panel9->isVisibleTo(&s.main));
    mouse(chart2, QEvent::MouseMove, at + QPoint(30, 0), Qt::NoButton, Qt::MiddleButton, Qt::AltModifier);
    EXPECT_FALSE(panel9->isVisibleTo(&s.main)) << "a move shows no panel";
    // Another button comes up: the release is the readout's all the same.
    mouse(chart2, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::MiddleButton, Qt::AltModifier);
    EXPECT_TRUE(panel9->isVisibleTo(&s.main));
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    EXPECT_TRUE(chart2->canvas().image() == before);
}

} // namespace chart2_readouts_form_test
