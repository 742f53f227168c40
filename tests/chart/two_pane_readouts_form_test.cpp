// The two-pane readouts in the real main window, its chart window maximised: an Alt drag by real mouse events over
// the equivolume and the point-and-figure panes marks both pictures while the button is held, follows the pointer
// (the right button alone too), and the release leaves Picture1 and Picture2 as they were before the press.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <set>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "platform/qt/picture_box.h"

namespace two_pane_readouts_form_test {

using testing_support::Started;

namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
    Qt::KeyboardModifiers modifiers)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, modifiers);
    QApplication::sendEvent(w, &e);
}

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

} // namespace two_pane_readouts_form_test
