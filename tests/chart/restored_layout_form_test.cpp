// The chart window restored inside the real main window: laid out for its own client area, and as before once
// maximised again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>

#include "chart/chart_form.h"
#include "chart/main_window_app.h"
#include "platform/qt/mdi_documents.h"
#include "platform/qt/picture_box.h"
#include "support/pixel_counts.h"

namespace restored_layout_form_test {

namespace {

using testing_support::Started;

// Every control that the layout places, by name, with its geometry in the chart window.
std::map<std::string, QRect> placed(const chart_Form& form)
{
    std::map<std::string, QRect> out;
    for (const QWidget* w : std::initializer_list<const QWidget*> { form.Picture1, form.Picture2, form.Picture3,
             form.Picture4, form.MSFlexGrid1, form.VScroll1, form.MSFlexGrid_List, form.VScroll_List })
        out[w->objectName().toStdString()] = w->geometry();
    for (const QLabel* label : form.Label)
        out[label->objectName().toStdString()] = label->geometry();
    return out;
}

// The rows at the bottom of chart 2 as the main window shows them, against the pane's own picture: the share of
// those pixels that show the picture.
double bottomshown(MDIForm1& main, const chart_Form& form, int rows)
{
    const QImage shot = main.grab().toImage();
    const QImage& pane = form.Picture2->canvas().image();
    const QPoint origin = form.Picture2->mapTo(&main, QPoint(0, 0));
    int same = 0, all = 0;
    for (int y = std::max(0, pane.height() - rows); y < pane.height(); ++y)
        for (int x = 0; x < pane.width(); ++x) {
            const QPoint at = origin + QPoint(x, y);
            ++all;
            same += shot.rect().contains(at) && (shot.pixel(at) | 0xFF000000u) == (pane.pixel(x, y) | 0xFF000000u);
        }
    return all == 0 ? 0 : static_cast<double>(same) / all;
}

// The distinct colours of the bottom rows of chart 2's picture: more than one when something is drawn there.
int bottomcolours(const chart_Form& form, int rows)
{
    const QImage& pane = form.Picture2->canvas().image();
    const int top = std::max(0, pane.height() - rows);
    return testing_support::colourcount(pane, QRect(0, top, pane.width(), pane.height() - top));
}

} // namespace

TEST(RestoredChartWindow, IsLaidOutForItsOwnClientAreaAndMaximisedAgainAsBefore)
{
    Started s;
    chart_Form* form = s.form;
    ASSERT_NE(form, nullptr);
    QMdiSubWindow* frame = platform::documentframe(form);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isMaximized());
    const QWidget* inner = s.main.mdiArea()->viewport();
    ASSERT_EQ(form->size(), inner->size()) << "maximised, the window fills the inner area";
    const std::map<std::string, QRect> maximised = placed(*form);
    const double status_font = s.main.statusBar()->font().pointSizeF();
    EXPECT_EQ(form->Picture2->geometry().bottom(), inner->height() - 1) << "chart 2 ends at the inner area's foot";

    // Restored, and then sized by the user to less than the area, twice: each size lays the window out again.
    frame->showNormal();
    QApplication::processEvents();
    ASSERT_FALSE(frame->isMaximized());
    const int aw = inner->width(), ah = inner->height();
    const struct Case {
        const char* name;
        QRect frame;
    } cases[] = {
        { "filling the area", inner->rect() },
        { "smaller", QRect(aw / 20, ah / 20, aw * 3 / 4, ah * 2 / 3) },
        { "smaller still", QRect(aw / 10, ah / 10, aw / 2, ah / 2) },
    };
    for (const Case& c : cases) {
        frame->setGeometry(c.frame);
        QApplication::processEvents();
        const QRect client = form->rect();
        ASSERT_LT(client.height(), inner->height()) << c.name << ": the frame's title bar takes room";
        for (const QWidget* w : std::initializer_list<const QWidget*> { form->Picture1, form->Picture2, form->Label[6],
                 form->Label[7], form->Label[8], form->Label[10], form->Label[12], form->Label[0],
                 form->MSFlexGrid_List, form->VScroll_List }) {
            EXPECT_TRUE(w->isVisible()) << c.name << ": " << w->objectName().toStdString();
            EXPECT_TRUE(client.contains(w->geometry()))
                << c.name << ": " << w->objectName().toStdString() << " lies within the window's client area";
        }
        EXPECT_EQ(form->Picture2->geometry().bottom(), client.bottom()) << c.name << ": chart 2 ends at its foot";
        EXPECT_EQ(form->Picture2->geometry().right(), client.right()) << c.name;
        EXPECT_EQ(form->Label[6]->geometry().top(), form->Picture1->geometry().bottom() + 1)
            << c.name << ": chart 2's captions follow chart 1";

        // Chart 2's bottom rows are drawn and shown inside the main window, not under its status bar.
        const QRect pane(form->Picture2->mapTo(&s.main, QPoint(0, 0)), form->Picture2->size());
        const QRect area(inner->mapTo(&s.main, QPoint(0, 0)), inner->size());
        EXPECT_TRUE(area.contains(pane)) << c.name << ": chart 2 lies in the inner area";
        EXPECT_EQ(s.main.statusBar()->font().pointSizeF(), status_font)
            << c.name << ": the status bar spans the main window";
        const int foot = form->Picture2->height() / 4;
        EXPECT_GT(bottomcolours(*form, foot), 1) << c.name << ": something is drawn at chart 2's foot";
        EXPECT_GT(bottomshown(s.main, *form, foot), 0.99) << c.name << ": chart 2's foot is shown";
    }

    frame->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(frame->isMaximized());
    EXPECT_EQ(form->size(), inner->size());
    const std::map<std::string, QRect> again = placed(*form);
    for (const auto& [name, rect] : maximised)
        EXPECT_EQ(again.at(name), rect) << name << " is placed as before";
    EXPECT_GT(bottomshown(s.main, *form, form->Picture2->height() / 4), 0.99) << "maximised, chart 2's foot is shown";
}

} // namespace restored_layout_form_test
