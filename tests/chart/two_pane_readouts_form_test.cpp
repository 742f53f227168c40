// Chart 2's pointer in the real main window, its chart window maximised: an Alt drag by real mouse events over the
// equivolume and the point-and-figure panes marks both pictures while the button is held, follows the pointer (the
// right button alone too), and the release leaves Picture1 and Picture2 as they were before the press; Shift with
// the right button on the Ichimoku pane shows the look-ahead until the release.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <set>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "chart/serial_form.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"

namespace two_pane_readouts_form_test {

using testing_support::mouse;
using testing_support::Started;

namespace {

// IBM's closes swing between about 100 and 125 every twelve days, with volumes that differ from day to day, so
// that the point-and-figure chart has many columns and the equivolume boxes differ in width.
void swinging(testing_support::StockBuilder& ibm)
{
    for (int day = 1; day <= 400; ++day) {
        const double close = (day / 6) % 2 ? 125.0 - day % 6 : 100.0 + day % 6;
        ibm.bar(day, close, close + 1, close - 1, close, 1000 + (day % 5) * 400);
    }
}

} // namespace

TEST(TwoPaneReadoutWindow, AltDragsLeaveBothPicturesAsBefore)
{
    Started s({}, swinging);
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    s.app.settings.chartdisplay.pointandfigure_check = 1;
    const auto panel = [&](int n) { return s.main.panel(n - 1)->text().toStdString(); };
    const auto shown = [&](int n) { return s.main.panel(n - 1)->isVisibleTo(&s.main); };

    struct Case {
        int kind;
        std::string label; // the start of a panel that only this readout writes
        int panel;
    };
    for (const Case& k :
        { Case { chart::kind_equivolume, "出来高比率 ", 8 }, Case { chart::kind_pointandfigure, "値幅率 ", 4 } }) {
        SCOPED_TRACE(k.kind);
        s.form->mnu_chart_Click(k.kind);
        QApplication::processEvents();
        ASSERT_EQ(s.app.view.chart_kind, k.kind);
        platform::PictureBox* chart1 = s.form->Picture1;
        platform::PictureBox* chart2 = s.form->Picture2;
        ASSERT_TRUE(chart1->isVisible());
        ASSERT_TRUE(chart2->isVisible());
        const QImage before1 = chart1->canvas().image().copy();
        const QImage before2 = chart2->canvas().image().copy();
        ASSERT_TRUE(shown(9));

        const int x0 = chart2->width() / 2;
        mouse(chart2, QEvent::MouseButtonPress, { x0, 30 }, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
        ASSERT_TRUE(s.app.chart_window.pointer.readout_mode);
        EXPECT_EQ(panel(k.panel).rfind(k.label, 0), 0u) << panel(k.panel);
        EXPECT_FALSE(shown(9));
        EXPECT_FALSE(chart1->canvas().image() == before1) << "chart 1's line stands";
        EXPECT_FALSE(chart2->canvas().image() == before2) << "chart 2's line stands";

        std::set<std::string> dates { panel(3) };
        for (int dx : { 37, 180, -260, -500, 420 }) {
            mouse(chart2, QEvent::MouseMove, { x0 + dx, 30 }, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
            dates.insert(panel(3));
        }
        EXPECT_GE(dates.size(), 3u) << "the readout follows the pointer";
        mouse(chart2, QEvent::MouseMove, { x0 + 90, 30 }, Qt::NoButton, Qt::RightButton, Qt::AltModifier);
        EXPECT_EQ(panel(8).rfind("前日比 ", 0), 0u) << "the right button alone reads the plain bar";
        mouse(chart2, QEvent::MouseMove, { x0 - 90, 30 }, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);

        mouse(chart2, QEvent::MouseButtonRelease, { x0 - 90, 30 }, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
        EXPECT_FALSE(s.app.chart_window.pointer.holding());
        EXPECT_TRUE(chart1->canvas().image() == before1) << "chart 1 as before";
        EXPECT_TRUE(chart2->canvas().image() == before2) << "chart 2 as before";
        EXPECT_EQ(chart1->canvas().state().draw_mode, platform::DrawMode::Copy);
        EXPECT_EQ(chart2->canvas().state().draw_mode, platform::DrawMode::Copy);
        EXPECT_TRUE(shown(9));
        EXPECT_EQ(s.form->Label[4]->text().toStdString(), "");
    }
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// Shift with the right button at the newest bar of the Ichimoku pane shows the chart moved ahead while the button
// is held; the release brings back the ordinary picture, and daily_pos stays where it was throughout.
TEST(TwoPaneReadoutWindow, IchimokuLookAheadUntilTheRelease)
{
    Started s({}, swinging);
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    s.app.settings.chartdisplay.ichimoku_check = 1;
    s.form->mnu_chart_Click(chart::kind_ichimoku);
    QApplication::processEvents();
    ASSERT_EQ(s.app.view.chart_kind, chart::kind_ichimoku);
    const int newest = s.app.db.chart.daily_count;
    ASSERT_EQ(s.app.db.daily_pos, newest);
    platform::PictureBox* chart1 = s.form->Picture1;
    platform::PictureBox* chart2 = s.form->Picture2;
    const QImage before1 = chart1->canvas().image().copy();
    const QImage before2 = chart2->canvas().image().copy();

    const QPoint at(chart2->width() / 3, 40);
    mouse(chart2, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(s.app.chart_window.pointer.lookahead);
    EXPECT_EQ(s.app.db.daily_pos, newest);
    EXPECT_FALSE(chart2->canvas().image() == before2) << "the chart moved ahead";
    mouse(chart2, QEvent::MouseMove, { at.x() + 50, 40 }, Qt::NoButton, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(s.app.chart_window.pointer.lookahead);

    mouse(chart2, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    EXPECT_EQ(s.app.db.daily_pos, newest);
    EXPECT_TRUE(chart2->canvas().image() == before2) << "the ordinary picture";
    EXPECT_TRUE(chart1->canvas().image() == before1);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// During the automatic display the look-ahead starts and leaves the display running; the display's next tick shows
// the list's next entry and ends it, daily_pos never past the newest bar; the release that comes later changes nothing.
TEST(TwoPaneReadoutWindow, TheAutomaticDisplaysTickEndsTheLookAhead)
{
    Started s({}, swinging);
    ASSERT_NE(s.form, nullptr);
    platform::write_text_lines(s.dir / "serial.txt", { "T:連続", "D:2020/06/01", "IBM,IBM", "KO,COCA" });
    s.app.settings.bus.serial_file = (s.dir / "serial.txt").string();
    auto* dialog = qobject_cast<serial_Form*>(s.windows.existing("serial_Form"));
    ASSERT_NE(dialog, nullptr);
    s.form->mnu_chart_Click(chart::kind_ichimoku);
    QApplication::processEvents();
    s.trigger("mnu_autodisplaystart");
    ASSERT_TRUE(s.app.chart_window.auto_display_running);
    ASSERT_EQ(s.app.db.daily_pos, s.app.db.chart.daily_count);
    platform::PictureBox* chart2 = s.form->Picture2;

    const QPoint at(chart2->width() / 3, 40);
    mouse(chart2, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    ASSERT_TRUE(s.app.chart_window.pointer.lookahead);
    EXPECT_TRUE(s.app.chart_window.auto_display_running);
    const int before = s.app.chart_window.list.serial_position;
    dialog->Timer1_Timer();
    EXPECT_EQ(s.app.chart_window.list.serial_position, before + 1) << "the next entry of the list";
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    EXPECT_LE(s.app.db.daily_pos, s.app.db.chart.daily_count);
    EXPECT_EQ(s.app.view.chart_kind, chart::kind_ichimoku);
    const QImage shown = chart2->canvas().image().copy();
    mouse(chart2, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(chart2->canvas().image() == shown) << "the release finds nothing to end";
    s.trigger("mnu_autodisplaystop");
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace two_pane_readouts_form_test
