// The chart window layout put on real widgets: pixel geometry, fonts, colours, visibility and the list selection.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <memory>

#include "chart/layout_form.h"
#include "platform/qt/picture_box.h"

namespace layout_form_test {

using platform::rgb;

namespace {

// A stand-in chart window with every control that the layout places.
struct Window {
    QWidget form;
    QWidget status;
    chart::ChartWidgets w;
    Window()
    {
        w.form = &form;
        w.toolbar = new QToolBar(&form);
        // At 15 twips per pixel, the 30-pixel toolbar is 450 twips. The expected unit of 267 fits
        // (9000 − 450) / 32 = 267.19, rounded.
        w.toolbar->setFixedHeight(30);
        for (auto& l : w.labels)
            l = new QLabel(&form);
        for (auto& p : w.pictures)
            p = new platform::PictureBox(&form);
        w.grid1 = new QTableWidget(10, 4, &form);
        w.vscroll1 = new QScrollBar(&form);
        w.list_grid = new QTableWidget(&form);
        w.vscroll_list = new QScrollBar(&form);
        w.status_bar = &status;
        for (auto& p : w.status_panels)
            p = new QLabel(&status);
        // The window is shown so that isVisible reports what chartlayout set, because a child only
        // reports visible while its parent window is shown.
        form.resize(960, 600);
        form.show();
    }
};

// 960 × 600 pixels inside the main window, the toolbar 30 pixels high, the split at 0.5, the comparison list
// at pair 2 of 3.
chart::LayoutInput input()
{
    chart::LayoutInput in;
    // These are twips at 15 per pixel: 960 × 15 = 14400 and 600 × 15 = 9000, matching the resize
    // in Window.
    in.inner_width = 14400;
    in.inner_height = 9000;
    in.chart1_hiritu = platform::Currency::from_double(0.5);
    in.chart_gap_ratio = platform::Currency::from_double(0.05);
    // A comparison list of 3 pairs with pair 2 current. The test expects this as the highlighted
    // rows 2 to 3.
    in.list = { 0, 1, 0, 0, 3, 0, 0, 2 };
    return in;
}

} // namespace

TEST(ChartLayoutForm, PlacesEveryControlInPixels)
{
    Window win;
    chart::View view;
    chart::LayoutColors colours;
    colours.chartfixbase_color = rgb(10, 20, 30);
    // This overload also fills the view and applies the result to the widgets. The test then reads
    // the widgets back in pixels.
    chart::ChartLayout l = chart::chartlayout(view, input(), colours, win.w);
    ASSERT_TRUE(l.placed);
    EXPECT_EQ(view.pane_unit, 267);
    // 10.5 × 267 = 2803.5, which rounds to the even neighbour, 2804. 2804 / 15 ≈ 187 pixels, the
    // left edge of both pictures below.
    EXPECT_EQ(view.list_pane_width, 2804);

    struct Case {
        const char* name;
        QWidget* widget;
        QRect expected;
    };
    const Case cases[] = {
        { "Picture1", win.w.pictures[0], QRect(187, 59, 773, 256) },
        { "Picture2", win.w.pictures[1], QRect(187, 344, 773, 256) },
        { "Label2", win.w.labels[2], QRect(258, 30, 211, 29) },
        { "Label0", win.w.labels[0], QRect(0, 30, 187, 14) },
        { "MSFlexGrid_List", win.w.list_grid, QRect(0, 44, 160, 556) },
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.widget->geometry(), k.expected) << k.name;

    // 773 pixels × 15 = 11595 twips, so the picture's canvas is resized together with the picture.
    EXPECT_DOUBLE_EQ(win.w.pictures[0]->canvas().width_twips(), 773 * 15) << "the canvas follows its picture";
    EXPECT_EQ(win.w.pictures[0]->canvas().state().font_size, 9);
    EXPECT_EQ(win.w.labels[2]->font().pointSizeF(), 14);
    EXPECT_EQ(win.w.labels[0]->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(win.w.status_panels[2]->text().toStdString(), "日付           ");

    QTableWidget* list = win.w.list_grid;
    // The comparison cases in layout_test give 46 + 2 × pairs rows, here 46 + 2 × 3 = 52.
    EXPECT_EQ(list->rowCount(), 52);
    EXPECT_EQ(list->columnCount(), 3);
    // Column 0 is 3 units wide: 3 × 267 = 801 twips, about 53 pixels. Column 2 is given no width.
    EXPECT_EQ(list->columnWidth(0), 53);
    EXPECT_EQ(list->columnWidth(2), 0);
    auto ranges = list->selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    // Pair 2 covers rows 2 and 3, across both visible columns.
    EXPECT_EQ(ranges[0].topRow(), 2);
    EXPECT_EQ(ranges[0].bottomRow(), 3);
    EXPECT_EQ(ranges[0].leftColumn(), 0);
    EXPECT_EQ(ranges[0].rightColumn(), 1);
    EXPECT_TRUE(list->isVisible());
}

TEST(ChartLayoutForm, HidesWhatTheSplitLeavesOutAndKeepsTheUnitWhenMinimised)
{
    Window win;
    chart::View view;
    chart::LayoutInput in = input();
    // With the split at 1 only chart 1 shows. Picture2 and Label7, which sits in the second row,
    // are hidden.
    in.chart1_hiritu = platform::Currency(1);
    // With the list pane off, the list grid and Label0 are hidden and the pane takes no width.
    in.chart_list = false;
    chart::chartlayout(view, in, {}, win.w);
    EXPECT_TRUE(win.w.pictures[0]->isVisible());
    EXPECT_FALSE(win.w.pictures[1]->isVisible());
    EXPECT_FALSE(win.w.labels[7]->isVisible());
    EXPECT_TRUE(win.w.labels[2]->isVisible());
    EXPECT_FALSE(win.w.list_grid->isVisible());
    EXPECT_FALSE(win.w.labels[0]->isVisible());
    EXPECT_EQ(view.list_pane_width, 0);

    const QRect before = win.w.pictures[0]->geometry();
    // The window is minimised, and its width and split are changed. The unit, set by hand to 77,
    // and the geometry stay as they were. Visibility is still recomputed, so the split at 0 hides
    // Picture1.
    in.minimized = true;
    in.inner_width = 3000;
    in.chart1_hiritu = platform::Currency(0);
    view.pane_unit = 77;
    chart::chartlayout(view, in, {}, win.w);
    EXPECT_EQ(view.pane_unit, 77) << "a minimised window keeps the unit";
    EXPECT_EQ(win.w.pictures[0]->geometry(), before);
    EXPECT_FALSE(win.w.pictures[0]->isVisible()) << "visibility still follows the split";
}

} // namespace layout_form_test
