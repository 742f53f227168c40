// The market graph window headless, inside the real main window: opening the graphs from both 市場分析 menus,
// the check of the statistics' date, redrawing on resize, and the keys, stock, history, group and help items.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "analysis/graph_form.h"
#include "analysis/rankselect_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "config/key_table.h"
#include "lists/chart_link_form.h"
#include "lists/group_form.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "platform/date.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/window_registry.h"
#include "shell/main_menu_form.h"
#include "shell/mdi_form.h"
#include "store/market_stats_file.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/pixel_counts.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace graph_form_test {

namespace {

const std::string kRefusal = "市場分析した日付が最新ではありません。\r\n"
                             "株価更新の分析ボタンをクリックして最新状態にして下さい。";
constexpr platform::Color kUpColor = platform::rgb(250, 10, 10);

// The program as main() builds it, started on a data folder of "^DJI" and two stocks over 60 trading days.
struct GraphProgram : testing_support::MainWindowProgram {
    GraphProgram()
    {
        app.folders.program_dir = config::asfolder(dir.path());
        data.days(60);
        for (const char* code : { "^DJI", "AAPL", "IBM" })
            data.stock(code, std::string(code) + " Inc.");
        data.write(dir.path());
        EXPECT_EQ(startmain({ chart::registerchartform, lists::registermnuform, lists::registerpickerforms,
                      analysis::registergraphform }),
            shell::StartupResult::Ready)
            << testing::PrintToString(prompter.texts());
        main->showNormal();
        main->resize(1100, 800);
        QApplication::processEvents();
        app.settings.chartcommoncolor.chartup_color = kUpColor;
    }

    // A market analysis dated `day` of the data, written to the statistics file and read back as the start-up
    // reads it: industry 1 rises in 30 stocks and falls in 10, the NY market trades 5 million shares.
    void analyse(int day, int period = 0)
    {
        store::Database stats;
        stats.ana_state.ana_date = data.date(day);
        stats.ana_state.ana_period = static_cast<std::uint8_t>(period);
        stats.ana_state.rise_by_industry[1] = 30;
        stats.ana_state.fall_by_industry[1] = 10;
        stats.ana_state.rise_by_market[1] = 3;
        stats.ana_state.volume_by_market[1] = platform::Currency(5000000);
        stats.ana_state.turnover_by_market[1] = platform::Currency(400000000);
        store::saveanafile(stats, app.folders.Vemoinidir);
        store::loadanafile(app.db, app.folders.Vemoinidir);
    }

    // A price update that adds trading days: the files are written again and the master read again.
    void update(int days)
    {
        data.days(days);
        data.write(dir.path());
        store::OptionsSource options = [this] { return config::storeoptions(app.settings, app.folders); };
        ASSERT_EQ(store::loadsysfile(app.db, options, prompter, windows), store::LoadOutcome::Loaded);
    }

    graph_Form* graph() const { return qobject_cast<graph_Form*>(windows.existing("graph_Form")); }
    QAction* graphitem(const char* name) const { return graph()->menubar->findChild<QAction*>(name); }
    bool active(QWidget* form) const
    {
        const QMdiSubWindow* frame = main->mdiArea()->activeSubWindow();
        return frame && frame->widget() == form;
    }
    std::string caption(int day, const char* rest) const { return platform::formatdate(data.date(day)) + rest; }
    int uppixels() const { return testing_support::pixelsof(graph()->Picture1->canvas(), kUpColor); }

    testing_support::DbBuilder data;
};

TEST(MarketGraphWindow, TheMainWindowsItemOpensTheGraphInTheMdiArea)
{
    GraphProgram p;
    p.analyse(60, 1);
    ASSERT_EQ(p.graph(), nullptr) << "the window is made on first use";
    QAction* industry = p.mainitem("vemo_marketriseandfall_2");
    ASSERT_NE(industry, nullptr);
    industry->trigger();
    QApplication::processEvents();

    graph_Form* g = p.graph();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
    ASSERT_NE(platform::documentframe(g), nullptr);
    EXPECT_EQ(platform::documentframe(g)->mdiArea(), p.main->mdiArea());
    EXPECT_TRUE(g->isVisible());
    EXPECT_TRUE(p.active(g));
    EXPECT_EQ(g->state.market_graph_kind, 12);
    EXPECT_EQ(g->windowTitle().toStdString(), p.caption(60, "の週間市場分析（騰落銘柄数：業種）"));
    // Laid out on the main window's inner area: the picture takes its size and the unit its height / 36.5.
    const QWidget* inner = p.main->mdiArea()->viewport();
    EXPECT_EQ(g->Picture1->size(), inner->size());
    EXPECT_EQ(g->state.graph_unit, static_cast<int>(std::nearbyint(inner->height() * 15 / 36.5)));
    const int drawn = p.uppixels();
    EXPECT_GT(drawn, 100) << "the rising share of industry 1's pie";

    // A resize of the main window draws the same graph again at the new size.
    p.main->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(g->Picture1->size(), p.main->mdiArea()->viewport()->size());
    EXPECT_EQ(g->state.market_graph_kind, 12);
    EXPECT_EQ(g->windowTitle().toStdString(), p.caption(60, "の週間市場分析（騰落銘柄数：業種）"));
    EXPECT_GT(p.uppixels(), 100);
    EXPECT_NE(p.uppixels(), drawn) << "a smaller pie";
}

// After a price update, statistics of the new index day open the graphs in the same run; statistics of an older
// day are refused with the message and leave the window as it was.
TEST(MarketGraphWindow, OnlyStatisticsOfTheIndexsNewestDayAreDrawn)
{
    GraphProgram p;
    const int second = p.app.db.second_slot.index;
    p.analyse(60);
    p.mainitem("vemo_marketvolume_1")->trigger();
    graph_Form* g = p.graph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle().toStdString(), p.caption(60, "の市場分析（売買高・売買代金：上場区分）"));
    const QImage before = g->Picture1->canvas().image();
    EXPECT_TRUE(p.prompter.shown().empty());

    p.update(61);
    p.graphitem("vemo_marketriseandfall_2")->trigger();
    ASSERT_EQ(p.prompter.shown().size(), 1u);
    const auto& box = p.prompter.shown().front();
    EXPECT_EQ(box.text, kRefusal);
    EXPECT_EQ(box.title, "ポルカナ");
    EXPECT_EQ(box.style.icon, platform::Icon::Exclamation);
    EXPECT_EQ(box.style.buttons, platform::Buttons::Ok);
    EXPECT_EQ(p.app.menus.market_graph_last_date, p.data.date(61));
    EXPECT_EQ(g->state.market_graph_kind, 21) << "nothing drawn";
    EXPECT_EQ(g->windowTitle().toStdString(), p.caption(60, "の市場分析（売買高・売買代金：上場区分）"));
    EXPECT_EQ(g->Picture1->canvas().image(), before);

    p.analyse(61);
    p.graphitem("vemo_marketriseandfall_2")->trigger();
    EXPECT_EQ(p.prompter.shown().size(), 1u) << "no further refusal";
    EXPECT_EQ(g->state.market_graph_kind, 12);
    EXPECT_EQ(g->windowTitle().toStdString(), p.caption(61, "の市場分析（騰落銘柄数：業種）"));
    EXPECT_NE(g->Picture1->canvas().image(), before);
    EXPECT_EQ(p.app.db.second_slot.index, second) << "the index's date is read without taking the second stock";
}

TEST(MarketGraphWindow, KeysRunTheBoundStockChoices)
{
    GraphProgram p;
    p.analyse(60);
    p.mainitem("vemo_marketriseandfall_1")->trigger();
    graph_Form* g = p.graph();
    ASSERT_NE(g, nullptr);
    const auto& names = config::keynames();
    const int f5 = static_cast<int>(std::find(names.begin(), names.end(), "F5") - names.begin());
    config::assigncommand(p.app.db, f5, config::commandrow(config::cmd_codemenu));
    shell::setmainmenukey(p.app);
    EXPECT_EQ(p.graphitem("meigara_mnuselect_10")->text().toStdString(), "証券コード(&C)\tF5");

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool consumed;
    } cases[] = {
        { "Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false },
        { "Ctrl alone", Qt::Key_Control, Qt::ControlModifier, false },
        { "a key bound to nothing", Qt::Key_F6, Qt::NoModifier, false },
        { "F5: the code list", Qt::Key_F5, Qt::NoModifier, true },
    };
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(g->Picture1, &press);
        QWidget* list = p.windows.existing("mnu_Form");
        EXPECT_EQ(list != nullptr && list->isVisible(), c.consumed) << c.name;
    }
    EXPECT_EQ(p.app.lists.menu_list_kind, 10);
    QWidget* chart = p.windows.existing("chart_Form");
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(chart->isVisible()) << "the stock list takes the chart window's place";
}

TEST(MarketGraphWindow, StockHistoryGroupAndHelpItems)
{
    GraphProgram p;
    p.analyse(60);
    p.mainitem("vemo_marketvolume_2")->trigger();
    graph_Form* g = p.graph();
    ASSERT_NE(g, nullptr);

    // A history item opens its stock in the chart window: Index 10 the newest, 20 the one before.
    for (std::string code : { "IBM", "AAPL" })
        config::addmemory(p.app.menus.history, code, p.app.settings.chartaction.meigaramemory_number);
    g->mnu_memory_select->aboutToShow();
    QAction* older = g->mnu_memory_select->findChild<QAction*>("mnu_memory_select_20");
    ASSERT_NE(older, nullptr);
    older->trigger();
    EXPECT_EQ(store::removeblanks(p.app.db.cur_slot.code), "IBM");
    QWidget* chart = p.windows.existing("chart_Form");
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(p.active(chart));

    // Pickers and group choices closed without a choice bring the graph window back to the front.
    struct Case {
        const char* name;
        const char* item;
    } cases[] = {
        { "ranking stock", "meigara_mnuselect_70" },
        { "consecutive-display group", "mnu_serial_select" },
        { "comparison group", "mnu_compare_select" },
    };
    for (const Case& c : cases) {
        lists::bringtofront(chart);
        ASSERT_TRUE(p.active(chart)) << c.name;
        // The ranking pick and the group files window are modal windows of their own: close each without a
        // choice once it is open.
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (auto* w = qobject_cast<rankselect_Form*>(QApplication::activeModalWidget())) {
                opened = true;
                w->Command2_Click();
            } else if (auto* group = qobject_cast<group_Form*>(QApplication::activeModalWidget())) {
                opened = true;
                group->end_Command_Click();
            }
        });
        p.graphitem(c.item)->trigger();
        EXPECT_TRUE(opened) << c.name;
        EXPECT_TRUE(p.active(g)) << c.name;
        EXPECT_EQ(store::removeblanks(p.app.db.cur_slot.code), "IBM") << c.name;
    }

    // Help opens the help file (here none is installed, which the box says) only once a graph was drawn.
    p.prompter.clear();
    g->state.market_graph_kind = 0;
    p.graphitem("graph_help_select")->trigger();
    EXPECT_TRUE(p.prompter.shown().empty());
    g->state.market_graph_kind = 22;
    p.graphitem("graph_help_select")->trigger();
    EXPECT_EQ(p.prompter.shown().size(), 1u);
}

} // namespace

} // namespace graph_form_test
