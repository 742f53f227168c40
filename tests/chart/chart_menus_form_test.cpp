// The chart window's chart-2 and view menus headless in the real main window: the items act on the chart, the
// check marks follow, and the price table's scroll bar moves chart 1.
#include <gtest/gtest.h>

#include <QDialog>
#include <QScrollBar>

#include "chart/main_window_app.h"
#include "lists/input_brand_form.h"

namespace chart_menus_form_test {

using testing_support::Started;

// The chart-kind items switch chart 2 and carry the mark; a second-stock kind whose search is closed without a
// choice leaves kind and mark; the daily table's item marks itself alone.
TEST(ChartWindowMenus, ChartKindItemsSwitchChartTwoAndMoveTheMark)
{
    Started s(lists::registerpickerforms);
    ASSERT_NE(s.form, nullptr);
    s.trigger("mnu_chart_50");
    EXPECT_EQ(s.app.view.chart_kind, 50);
    EXPECT_TRUE(s.checked("mnu_chart_50"));
    EXPECT_FALSE(s.checked("mnu_chart_40"));

    // The stock search window closed without a choice: the pick comes back empty.
    testing_support::whenopen<QDialog>([](QDialog& search) { search.reject(); });
    s.trigger("mnu_chart_910");
    EXPECT_EQ(s.app.view.chart_kind, 50);
    EXPECT_TRUE(s.checked("mnu_chart_50"));
    EXPECT_FALSE(s.checked("mnu_chart_910"));
    EXPECT_FALSE(s.app.lists.selecting_second);

    s.trigger("mnu_chartdata_1");
    EXPECT_EQ(s.app.view.chart_kind, 10);
    EXPECT_TRUE(s.checked("mnu_chartdata_1"));
    EXPECT_FALSE(s.checked("mnu_chart_50"));
    EXPECT_EQ(s.form->VScroll1->maximum(), s.app.db.chart.daily_count);
    EXPECT_EQ(s.form->VScroll1->value(), s.app.db.daily_pos);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// Moving the daily table's scroll bar moves chart 1 with it; values set by the program raise nothing.
TEST(ChartWindowMenus, TheTablesScrollBarMovesChartOne)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.trigger("mnu_chartdata_1");
    ASSERT_EQ(s.app.db.daily_pos, 400);
    s.form->setvscroll1(400, 350);
    EXPECT_EQ(s.app.db.daily_pos, 400) << "a value set from code is no move of the user";
    s.form->VScroll1->setValue(300);
    EXPECT_EQ(s.app.db.daily_pos, 300);
    EXPECT_EQ(s.app.db.daily_table_pos, 300);
    s.form->VScroll1->setValue(2);
    EXPECT_EQ(s.app.db.daily_table_pos, 9) << "one screen of the ten rows that a shared chart area shows";
    EXPECT_EQ(s.form->VScroll1->value(), 9);
}

// The enlarge and ratio items: the share, the marks (never an enlarged view and a ratio together) and the
// days-shown item with its width.
TEST(ChartWindowMenus, ViewItemsSetTheShareAndTheWidthAndMoveTheirMarks)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.trigger("view_full_2");
    EXPECT_EQ(s.app.registry_values.Chart1Hiritu, platform::Currency(0));
    EXPECT_TRUE(s.checked("view_full_2"));
    s.trigger("view_ratio_2");
    EXPECT_EQ(s.app.registry_values.Chart1Hiritu, platform::Currency::from_raw(6000));
    EXPECT_EQ(s.app.shell.saved_chart1hiritu, platform::Currency::from_raw(6000));
    EXPECT_TRUE(s.checked("view_ratio_2"));
    EXPECT_FALSE(s.checked("view_full_2"));

    s.trigger("view_day_3");
    EXPECT_EQ(s.app.settings.chartaction.veawday, 180);
    EXPECT_TRUE(s.checked("view_day_3"));
    EXPECT_FALSE(s.checked("view_day_2"));
    EXPECT_TRUE(s.item("view_day_3")->text().startsWith(QStringLiteral("１８０日(&3)")));
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace chart_menus_form_test
