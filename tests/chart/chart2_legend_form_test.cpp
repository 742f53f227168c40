// Chart 2's title through the real main window: the composite step drawn and named on release, the legend at the
// pointer while the button is held, and the チャート２ menu on the right button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>

#include "chart/chart2.h"
#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "chart/tooltip_form.h"
#include "shell/main_menu.h"
#include "support/mouse_events.h"

namespace chart2_legend_form_test {

using testing_support::press;
using testing_support::release;
using testing_support::Started;

namespace {

Tooltip_Form* tooltip(Started& s) { return s.main.findChild<Tooltip_Form*>("Tooltip_Form"); }

int composite_draws = 0;
void countcomposite(const chart::Context&, chart::ChartSurface&, int, int) { ++composite_draws; }

} // namespace

// Shift with the left button on the daily composite chart's title makes the next defined chart current; the
// release draws chart 2 once with it and names the menu item after its title, keeping the key name after the Tab.
TEST(ChartTwoTitle, ShiftPressStepsTheCompositeChartAndTheReleaseRedrawsItOnceAndRenamesItsItem)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    auto& d = s.app.settings.chartdisplay;
    for (int* check : { &d.complex1_check, &d.complex2_check, &d.complex3_check, &d.complex4_check, &d.complex5_check,
             &d.complex6_check })
        *check = 0;
    d.complex1_analysis = d.complex3_analysis = "終値";
    d.complex1_check = d.complex3_check = 1;
    d.complex_title3 = "Trend follow";
    s.app.registry_values.ComplexchartDefault = 1;
    s.app.chart_window.renderers[chart::Chart2::drawcomplex] = &countcomposite;
    s.form->mnu_chart_Click(chart::kind_complex);
    ASSERT_EQ(s.app.view.chart_kind, chart::kind_complex);
    QAction* item = s.item(shell::menuitemname("mnu_chart", chart::kind_complex).c_str());
    ASSERT_NE(item, nullptr);
    item->setText(QString::fromUtf8("複合チャート１(&U)\tCtrl+U"));
    composite_draws = 0;

    QLabel* title = s.form->Label[7];
    press(title, { 4, 3 }, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(s.app.registry_values.ComplexchartDefault, 3);
    EXPECT_EQ(composite_draws, 0) << "the old chart stays until the release";
    Tooltip_Form* tip = tooltip(s);
    EXPECT_TRUE(tip == nullptr || !tip->isVisible());

    release(title, { 4, 3 }, Qt::LeftButton);
    EXPECT_EQ(composite_draws, 1);
    EXPECT_EQ(s.app.view.chart_kind, chart::kind_complex);
    EXPECT_EQ(item->text().toStdString(), "Trend(&U)\tCtrl+U");

    // The next step wraps to slot 1, named after its title, which has no half-width blank.
    press(title, { 4, 3 }, Qt::LeftButton, Qt::ShiftModifier);
    release(title, { 4, 3 }, Qt::LeftButton);
    EXPECT_EQ(s.app.registry_values.ComplexchartDefault, 1);
    EXPECT_EQ(composite_draws, 2);
    EXPECT_EQ(item->text().toStdString(), "２５日移動平均チャート(&U)\tCtrl+U");
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// A press shows chart 2's legend below and right of the pointer inside the main window, every line's text fits
// its line, and the release takes it away.
TEST(ChartTwoTitle, PressShowsTheLegendAtThePointerUntilTheRelease)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    auto& d = s.app.settings.chartdisplay;
    d.rci1_check = d.rci2_check = 1;
    d.rci1_number = 9;
    d.rci2_number = 1000;
    s.form->mnu_chart_Click(chart::kind_rci);
    ASSERT_EQ(s.app.view.chart_kind, chart::kind_rci);
    s.app.chart_window.rci1_value = platform::Currency::from_double(-45.5);
    s.app.chart_window.rci2_value = store::kNoValueCurrency;

    QLabel* title = s.form->Label[7];
    ASSERT_TRUE(title->isVisible());
    const QPoint pointer(6, 4);
    press(title, pointer, Qt::LeftButton);
    Tooltip_Form* tip = tooltip(s);
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible());
    QWidget* inner = s.main.mdiArea()->viewport();
    EXPECT_EQ(tip->parentWidget(), inner);
    const QPoint corner = title->mapTo(inner, pointer);
    EXPECT_NEAR(tip->x(), corner.x() + 7, 1);
    EXPECT_NEAR(tip->y(), corner.y() + 14, 1);
    EXPECT_EQ(tip->Label[1]->text().toStdString(), "  9日ＲＣＩ　（-45.5）　　");
    EXPECT_EQ(tip->Label[2]->text().toStdString(), "1000日ＲＣＩ　（）　　");
    for (int n : { 1, 2 }) {
        QLabel* line = tip->Label[static_cast<std::size_t>(n)];
        EXPECT_GE(line->width(), QFontMetrics(line->font()).horizontalAdvance(line->text())) << "line " << n;
        EXPECT_GT(line->height(), 0) << "line " << n;
    }
    EXPECT_EQ(tip->Label[3]->height(), 0);

    release(title, pointer, Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());
}

// With every line of the kind switched off the press shows nothing; the right button still opens チャート２(&C).
TEST(ChartTwoTitle, AllChecksOffShowNoPopUpButTheRightButtonOpensTheMenu)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    auto& d = s.app.settings.chartdisplay;
    d.rci1_check = d.rci2_check = 0;
    s.form->mnu_chart_Click(chart::kind_rci);
    QLabel* title = s.form->Label[7];
    press(title, { 4, 3 }, Qt::LeftButton);
    Tooltip_Form* tip = tooltip(s);
    EXPECT_TRUE(tip == nullptr || !tip->isVisible());
    release(title, { 4, 3 }, Qt::LeftButton);

    auto* menu = s.form->findChild<QMenu*>("mnu_chartselect");
    ASSERT_NE(menu, nullptr);
    press(title, { 4, 3 }, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    release(title, { 4, 3 }, Qt::RightButton);
    tip = tooltip(s);
    EXPECT_TRUE(tip == nullptr || !tip->isVisible());
}

} // namespace chart2_legend_form_test
