// The road from the main window's menu to a chart, as a new user takes it: the real main window, its MDI area,
// the stock list window and the chart window, started on a generated data folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <filesystem>
#include <memory>

#include "analysis/graph_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "lists/chart_link_form.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "platform/files.h"
#include "platform/qt/mdi_documents.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/pixel_counts.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace main_road_form_test {

namespace {

// The program on a data folder of `days` trading days: the index, and NY stocks whose code begins with A
// (the first list of 証券コード), each with a falling day every third day among rising ones.
struct Program : testing_support::MainWindowProgram {
    explicit Program(int days = 300)
    {
        const std::filesystem::path data = dir.path() / "data";
        testing_support::DbBuilder b;
        b.days(days);
        for (const char* code : { "AA", "ABT", "IBM" }) {
            testing_support::StockBuilder& s = b.stock(code, std::string(code) + "CORP");
            for (int d = 3; d <= days; d += 3)
                s.bar(d, 112 + d % 7, 113 + d % 7, 104, 105, 1000);
        }
        b.stock("^DJI", "DOW").market(3);
        b.write(data);
        const std::string folder = data.string() + "/";
        platform::write_text_lines(dir.path() / "vemo.ini",
            { "[Bus]", "system_dir=" + folder, "random_dir=" + folder, "daily_random_dir=" + folder });
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(dir.path());
    }

    // The main window as main() builds it, started with the command line.
    void start(const std::string& commandline)
    {
        ASSERT_EQ(startmain({ chart::registerchartform, lists::registermnuform, lists::registerpickerforms,
                                analysis::registergraphform },
                      commandline),
            shell::StartupResult::Ready)
            << testing::PrintToString(prompter.texts());
        // A main window of a known size: the registry's placement maximises it on a first start.
        resize(1100, 800);
    }
    void resize(int width, int height)
    {
        main->showNormal();
        main->resize(width, height);
        QApplication::processEvents();
    }

    chart_Form* chart() const { return qobject_cast<chart_Form*>(windows.existing("chart_Form")); }
    mnu_Form* list() const { return qobject_cast<mnu_Form*>(windows.existing("mnu_Form")); }
    QWidget* inner() const { return main->mdiArea()->viewport(); }
    // Panels 3 to 9 of the status bar: the chart's readout.
    bool readoutshown() const
    {
        for (int i = 2; i < 9; ++i)
            if (main->panel(i)->isHidden())
                return false;
        return true;
    }
    bool readouthidden() const
    {
        for (int i = 2; i < 9; ++i)
            if (!main->panel(i)->isHidden())
                return false;
        return true;
    }
    // The top-level menus that the main window's menu bar shows.
    QStringList menus() const
    {
        QStringList captions;
        for (QAction* action : main->menuWidget()->actions())
            if (action->isVisible())
                captions << action->text();
        return captions;
    }
};

// A document window fills the main window's inner area: its frame is visible and maximised over the whole
// area, and the window itself has the area's size.
void expectfills(const Program& p, QWidget* form, const char* what)
{
    ASSERT_NE(form, nullptr) << what;
    QMdiSubWindow* frame = platform::documentframe(form);
    ASSERT_NE(frame, nullptr) << what;
    EXPECT_TRUE(frame->isVisible()) << what;
    EXPECT_EQ(frame->geometry(), p.inner()->rect()) << what;
    EXPECT_EQ(form->size(), p.inner()->size()) << what;
    EXPECT_GT(form->height(), 300) << what;
}

// Chart 1's picture: rising candles red, falling ones cyan, many pixels of each.
void expectcandles(const chart_Form* chart, const char* what)
{
    const QImage& pane = chart->Picture1->canvas().image();
    ASSERT_GT(pane.width(), 100) << what;
    ASSERT_GT(pane.height(), 100) << what;
    EXPECT_GT(testing_support::pixelsof(pane, QColor(255, 0, 0)), 100) << what;
    EXPECT_GT(testing_support::pixelsof(pane, QColor(0, 255, 255)), 100) << what;
}

// Chart 1 fills the width of the inner area beside the list pane, and reaches its bottom.
void expectlaidoutonthearea(const Program& p, const chart_Form* chart, const char* what)
{
    const QRect pane = chart->Picture1->geometry();
    EXPECT_EQ(pane.right() + 1, p.inner()->width()) << what;
    EXPECT_LE(chart->Picture2->geometry().bottom() + 1, p.inner()->height()) << what;
    EXPECT_GE(chart->Picture2->geometry().bottom() + 1, p.inner()->height() - 1) << what;
}

TEST(MainRoad, MenuListClickChart)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start(""));
    EXPECT_EQ(p.chart(), nullptr) << "no stock on the command line: the background only";
    const QStringList own = p.menus();
    ASSERT_EQ(own.count(QStringLiteral("銘柄選択(&F)")), 1);

    // 銘柄選択 → 証券コード: the list window fills the area, hides the readout and shows its own menus.
    QAction* codes = p.mainitem("meigara_mnuselect_10");
    ASSERT_NE(codes, nullptr);
    codes->trigger();
    QApplication::processEvents();
    mnu_Form* list = p.list();
    ASSERT_NO_FATAL_FAILURE(expectfills(p, list, "list window"));
    EXPECT_EQ(p.main->mdiArea()->activeSubWindow(), platform::documentframe(list));
    EXPECT_TRUE(p.readouthidden());
    EXPECT_TRUE(list->Picture1->hasFocus()) << "the key commands' focus holder";
    EXPECT_EQ(p.menus().count(QStringLiteral("銘柄選択(&F)")), 1) << p.menus().join(' ').toStdString();
    EXPECT_TRUE(p.menus().contains(QStringLiteral("証券コード(ＮＹ市場上場(&1))")));
    EXPECT_FALSE(list->menubar->isVisible()) << "one menu bar: the list window's menus are in the main one";
    EXPECT_EQ(list->MSFlexGrid1->item(0, 0)->text().toStdString(), "AA");

    // A click on a stock: the chart window fills the area with the stock's candles and the readout.
    QTableWidget* grid = list->MSFlexGrid1;
    const QPointF at = grid->visualRect(grid->model()->index(0, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QApplication::processEvents();
    chart_Form* chart = p.chart();
    ASSERT_NO_FATAL_FAILURE(expectfills(p, chart, "chart window"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(platform::documentframe(list)->isVisible()) << "the list window's frame goes with it";
    EXPECT_EQ(p.main->mdiArea()->activeSubWindow(), platform::documentframe(chart));
    EXPECT_TRUE(p.readoutshown()) << "the chart window's activation shows the readout";
    EXPECT_EQ(chart->windowTitle().toStdString(), "チャート銘柄：AACORP(AA)");
    QStringList chart_menus;
    for (QAction* action : chart->documentmenubar()->actions())
        if (action->isVisible())
            chart_menus << action->text();
    EXPECT_EQ(p.menus(), chart_menus) << "the chart window's own menus take the main window's place";
    EXPECT_NE(p.menus(), own);
    EXPECT_EQ(p.menus().count(QStringLiteral("銘柄選択(&F)")), 1) << p.menus().join(' ').toStdString();
    ASSERT_NO_FATAL_FAILURE(expectcandles(chart, "after the click"));
    expectlaidoutonthearea(p, chart, "after the click");

    // The main window resized: the chart window keeps filling it and lays itself out on it.
    p.resize(900, 640);
    ASSERT_NO_FATAL_FAILURE(expectfills(p, chart, "chart window after a resize"));
    expectlaidoutonthearea(p, chart, "after a resize");
    ASSERT_NO_FATAL_FAILURE(expectcandles(chart, "after a resize"));

    // Back to the list, which also follows the new size; then the same stock again.
    codes->trigger();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(expectfills(p, list, "list window after a resize"));
    EXPECT_TRUE(p.readouthidden()) << "the list window's activation hides the readout again";
    list->MSFlexGrid1_MouseDown(1, 0, 1, 2);
    QApplication::processEvents();
    EXPECT_EQ(chart->windowTitle().toStdString(), "チャート銘柄：ABTCORP(ABT)");
    EXPECT_TRUE(p.readoutshown());

    // A chart window restored from maximised still fills the area with its frame, and is laid out for its own
    // client area inside the frame.
    QMdiSubWindow* frame = platform::documentframe(chart);
    frame->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(frame->geometry(), p.inner()->rect());
    EXPECT_LT(chart->width(), p.inner()->width()) << "the frame's border is inside the area now";
    EXPECT_DOUBLE_EQ(p.main->statusBar()->font().pointSizeF(), p.inner()->width() * 15 / 1500.0)
        << "the readout's font follows the main window's inner width, not the restored window's";
    EXPECT_EQ(chart->Picture1->geometry().right() + 1, chart->width()) << "restored";
    EXPECT_EQ(chart->Picture2->geometry().bottom() + 1, chart->height()) << "restored";

    // A minimised main window stops the layout before anything is placed, keeping the unit.
    p.main->showMinimized();
    p.app.view.pane_unit = 77;
    chart->chartlayout();
    EXPECT_EQ(p.app.view.pane_unit, 77);
    p.main->showNormal();
    QApplication::processEvents();
    ASSERT_FALSE(platform::programicon().pixmap(16).isNull()) << "the icon is in the resources";
    EXPECT_EQ(p.main->windowIcon().pixmap(16).toImage(), platform::programicon().pixmap(16).toImage());
    EXPECT_EQ(frame->windowIcon().pixmap(16).toImage(), platform::programicon().pixmap(16).toImage())
        << "the program's own icon, not the toolkit's";

    // Closed and opened again: a new chart window that fills the area once more.
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.chart(), nullptr) << "the closed window is forgotten";
    codes->trigger();
    QApplication::processEvents();
    list->MSFlexGrid1_MouseDown(1, 0, 1, 0);
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(expectfills(p, p.chart(), "chart window opened again"));
    ASSERT_NO_FATAL_FAILURE(expectcandles(p.chart(), "opened again"));
    EXPECT_TRUE(p.readoutshown());
}

// The list window closed, or put away by a search, with no chart window open: the main window's own menus come
// back, and the list window opens again filling the area with its menus in their place.
TEST(MainRoad, TheMainMenusComeBackWhenNoDocumentWindowIsLeft)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start(""));
    const QStringList own = p.menus();
    QAction* codes = p.mainitem("meigara_mnuselect_10");
    ASSERT_NE(codes, nullptr);
    codes->trigger();
    QApplication::processEvents();
    ASSERT_NE(p.menus(), own);
    platform::documentframe(p.list())->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(p.menus(), own) << "after closing";

    codes->trigger();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(expectfills(p, p.list(), "list window opened again"));
    EXPECT_EQ(p.menus().count(QStringLiteral("銘柄選択(&F)")), 1);
    EXPECT_TRUE(p.menus().contains(QStringLiteral("ヘルプ(&H)")));
    lists::hidewindow(p.list());
    QApplication::processEvents();
    EXPECT_FALSE(platform::documentframe(p.list())->isVisible());
    EXPECT_EQ(p.menus(), own) << "after hiding";
}

// A stock of 59 days (a database younger than the first 60-bar step) shows its candles across the whole of
// chart 1, each in a slot of its own, not one candle as wide as the pane.
TEST(MainRoad, AFiftyNineDayStockSpreadsItsCandlesOverChartOne)
{
    Program p(59);
    ASSERT_NO_FATAL_FAILURE(p.start("/IBM"));
    const QImage& pane = p.chart()->Picture1->canvas().image();
    ASSERT_GT(pane.width(), 100);
    const QRgb up = QColor(255, 0, 0).rgb(), down = QColor(0, 255, 255).rgb();
    int left = pane.width(), right = -1, widest = 0;
    for (int y = 0; y < pane.height(); ++y)
        for (int x = 0, run = 0; x < pane.width(); ++x) {
            const QRgb c = pane.pixel(x, y) | 0xFF000000u;
            run = c == up || c == down ? run + 1 : 0;
            widest = std::max(widest, run);
            if (run > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    EXPECT_LT(left, pane.width() * 15 / 100) << "the oldest candle stands at the left";
    EXPECT_GT(right, pane.width() * 90 / 100) << "the newest at the right";
    EXPECT_LT(widest, pane.width() / 20) << "a candle is one of 59 slots wide (two side by side at most)";
}

TEST(MainRoad, CommandLineStockOpensItsChartFillingTheArea)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start("/IBM"));
    chart_Form* chart = p.chart();
    ASSERT_NO_FATAL_FAILURE(expectfills(p, chart, "chart window"));
    EXPECT_EQ(chart->windowTitle().toStdString(), "チャート銘柄：IBMCORP(IBM)");
    EXPECT_TRUE(p.readoutshown());
    ASSERT_NO_FATAL_FAILURE(expectcandles(chart, "command-line stock"));
    expectlaidoutonthearea(p, chart, "command-line stock");
    EXPECT_EQ(p.main->panel(2)->text().toStdString().rfind("日付 ", 0), 0u);
}

} // namespace

} // namespace main_road_form_test
