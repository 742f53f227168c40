// The chart window's stock choice headless: next and previous stock in the settings' order, its 銘柄選択
// items and its history, each showing the stock in the real chart window.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "analysis/rankselect_form.h"
#include "lists/chart_link_form.h"
#include "lists/chart_stock_menu_form.h"
#include "lists/meigaraselect2_form.h"
#include "lists/stock_menu.h"
#include "lists_fixture.h"

namespace chart_stock_menu_form_test {

using lists_testing::ListsFixture;

namespace {

// Master order of the sample market: AA, AAPL, ABT, ACN, AMZN, AXP, BRK.B, KO, LONGNAME, NOIND, ZZZ, ^DJI.
TEST(ChartStockChoice, NextAndPreviousStockFollowTheListShownLast)
{
    struct Case {
        const char* name;
        int movetype;
        int list; // a list built first (0: none), which sets the automatic order
        const char* from;
        int direction;
        const char* to;
    } cases[] = {
        { "code order", 0, 0, "AA", 1, "AAPL" },
        { "code order backwards", 0, 0, "AAPL", -1, "AA" },
        { "the first stock has none before it", 0, 0, "AA", -1, "AA" },
        { "the last stock has none after it", 0, 0, "^DJI", 1, "^DJI" },
        { "automatic after an NY industry list", 3, 1040, "AXP", 1, "BRK.B" },
        { "automatic after an all-markets code list", 3, 900, "AXP", 1, "BRK.B" },
        { "automatic after an NA code list", 3, 200, "AAPL", 1, "AMZN" },
        { "name order", 2, 0, "ABT", 1, "ACN" },
        { "name order from the last reading", 2, 0, "^DJI", 1, "^DJI" },
    };
    for (const auto& c : cases) {
        ListsFixture f;
        f.app.settings.chartaction.movetype_defalt = c.movetype;
        if (c.list >= 1000)
            lists::showgyousyumenu(f.app.db, f.app.settings, f.app.lists, c.list);
        else if (c.list > 0)
            lists::showcodemenu(f.app.db, f.app.settings, f.app.lists, c.list);
        ASSERT_TRUE(lists::openchart(f.app, c.from)) << c.name;
        const int shown = f.app.menus.history.memory_count;
        f.app.chart_window.mark_date = 44000;
        lists::chartnextstock(f.app, c.direction);
        EXPECT_EQ(f.chartstock(), c.to) << c.name;
        EXPECT_EQ(f.app.chart_window.mark_date, 0) << c.name << ": cleared even when nothing moves";
        EXPECT_EQ(f.app.menus.history.memory_count, shown + (std::string(c.from) != c.to ? 1 : 0)) << c.name;
        EXPECT_TRUE(f.prompter.shown().empty()) << c.name;
    }
}

TEST(ChartStockChoice, MenuItemsSwapTheWindowsOrShowThePickedStock)
{
    ListsFixture f;
    ASSERT_TRUE(lists::openchart(f.app, "KO"));
    QWidget* chart = f.chartwindow();

    lists::chartmeigaraselect(f.app, 20);
    mnu_Form* list = f.listwindow();
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(chart->isVisible()) << "the list window takes the chart window's place";
    EXPECT_EQ(list->windowTitle().toStdString(), "業種メニュー（ＮＹ市場：原材料）");
    EXPECT_EQ(f.app.lists.stocklist_kind, 5);

    lists_testing::whenopen<meigaraselect2_Form>([](meigaraselect2_Form& w) { w.Command2_Click(); });
    lists::chartmeigaraselect(f.app, 50);
    EXPECT_EQ(f.chartstock(), "KO") << "a cancelled search changes nothing";

    lists_testing::whenopen<meigaraselect2_Form>([](meigaraselect2_Form& w) {
        w.Text1->setText("abt");
        w.Command1_Click();
        w.Command4_Click();
    });
    lists::chartmeigaraselect(f.app, 50);
    EXPECT_EQ(f.chartstock(), "ABT");
    EXPECT_TRUE(chart->isVisible());

    // The ranking window (no ranking in this folder) closed without a pick: nothing changes.
    bool ranking_opened = false;
    lists_testing::whenopen<rankselect_Form>([&](rankselect_Form& w) {
        ranking_opened = true;
        EXPECT_EQ(w.page().at(1, 1).text, "");
        w.Command2_Click();
    });
    lists::chartmeigaraselect(f.app, 70);
    EXPECT_TRUE(ranking_opened);
    EXPECT_EQ(f.chartstock(), "ABT");
    EXPECT_TRUE(chart->isVisible());

    // The history: Index 10 is the newest stock, 20 the one before it.
    lists::chartmemoryselect(f.app, 20);
    EXPECT_EQ(f.chartstock(), "KO");
    lists::chartmemoryselect(f.app, 990);
    EXPECT_EQ(f.chartstock(), "KO");
    EXPECT_TRUE(f.prompter.shown().empty());
}

} // namespace

} // namespace chart_stock_menu_form_test
