// The main window's menu bar on Qt: its menus and items, keyed captions, the history menu and mouse paging.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "chart/chart_form.h"
#include "config/key_table.h"
#include "lists/mnu_form.h"
#include "menu_fixture.h"
#include "platform/qt/window_registry.h"
#include "shell/logo.h"
#include "shell/logo_form.h"
#include "shell/main_menu_form.h"
#include "shell/mdi_form.h"
#include "store/text_helpers.h"
#include "support/db_builder.h"

namespace main_menu_form_test {

using menu_testing::MenuFixture;
using namespace shell;

namespace {

// Builds a real QMainWindow around the fixture's App and routines, so triggered menu actions land
// in the shared log through the fixture's recording lambdas. The background widget becomes the
// central widget, and the main window takes ownership of it. MainMenu is created last, after the
// window is named and the stock master is filled, so it sees both.
struct MainWindowFixture : MenuFixture {
    MainWindowFixture()
    {
        window.setObjectName("MDIForm1");
        window.setCentralWidget(background);
        // A master of one stock besides its header.
        app.db.stock_table.resize(3);
        // The code is stored padded with spaces to eight characters, the fixed width that other
        // tests later strip with removeblanks.
        app.db.stock_table[2].code = "AAPL    ";
        app.db.stock_table[2].name = "Apple Inc";
        app.db.stock_count = 2;
        menu = new MainMenu(window, app, r, background);
    }
    // Looks the action up by its object name, which has the form control_index. It returns nullptr
    // when no such child exists, which is why callers ASSERT before they dereference.
    QAction* action(const char* name) const { return window.findChild<QAction*>(name); }

    QMainWindow window;
    // It is a raw pointer with no delete, because setCentralWidget hands it to the window, which
    // deletes it when the window is destroyed.
    QWidget* background = new QWidget;
    MainMenu* menu = nullptr;
};

// The Japanese captions are UTF-8 literals, so they must be converted explicitly before comparing
// with QAction::text().
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

// Checks the menu bar titles and their order, then the caption and visibility of sample items and
// the named sub-menus. Finally it checks that triggering three items reaches the expected
// routines.
TEST(MainMenuForm, MenuBarCarriesTheMenusAndItemsInOrder)
{
    MainWindowFixture f;
    QStringList titles;
    for (QAction* a : f.window.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles,
        QStringList({ text("銘柄選択(&F)"), text("株価データ(&D)"), text("環境設定(&I)"), text("取引明細(&T)"),
            text("市場分析(&A)"), text("メンテナンス(&M)"), text("ヘルプ(&H)") }));

    // name is the QAction object name; visible false marks items that exist but are hidden, such
    // as the spare and the ranking analysis.
    struct Case {
        const char* name;
        const char* caption;
        bool visible;
    };
    const Case cases[] = {
        { "meigara_mnuselect_10", "証券コード(&C)", true },
        { "meigara_mnuselect_40", "予備(&R)", false },
        { "meigara_mnuselect_57", "グループ選択(&G)", true },
        { "mnu_compare_select", "比較表示グループ(&C)...", true },
        { "kabuka_get_yahoo", "ヤフー(&Y)...", true },
        { "kabuka_check", "株価チェック(&C)", true },
        { "kabuka_checkselect_4", "株価ランキング分析(&R)...", false },
        { "vemo_marketvolume_3", "価格帯(&P)", true },
        { "vemo_helpindex_1", "ポルカナヘルプ(&H)", true },
    };
    for (const Case& c : cases) {
        QAction* a = f.action(c.name);
        // ASSERT stops this test at the first missing action, because the next two lines
        // dereference it.
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), text(c.caption)) << c.name;
        EXPECT_EQ(a->isVisible(), c.visible) << c.name;
    }
    // The menus that the running-copy check switches off are menus, found by their names.
    for (const char* name : { "kabuka_updateselect", "kabuka_check", "vemo_iniselect", "vemo_transselect",
             "vemo_marketanalysisselect", "vemo_maintenance" })
        EXPECT_NE(f.window.findChild<QMenu*>(name), nullptr) << name;

    f.action("kabuka_update")->trigger();
    // The fixture leaves the index date and the analysis date at zero, so the market graph is
    // refused with a message box. It still logs the ^DJI date lookup.
    f.action("vemo_marketvolume_3")->trigger(); // no statistics: refused
    f.action("meigara_mnuselect_10")->trigger();
    EXPECT_EQ(f.log,
        (std::vector<std::string> { "modal update_Form", "lastbardate ^DJI", "fillstocklist 10", "show mnu_Form" }));
    // Exactly one box: the refusal above. The update and the stock list produce no prompts.
    EXPECT_EQ(f.prompter.shown().size(), 1u);
}

TEST(MainMenuForm, StockItemsShowTheirBoundKeysAfterTheKeyTableChanges)
{
    MainWindowFixture f;
    // With the header count zeroed, makekeytable is expected to succeed and build the table that
    // the bindings below edit.
    f.app.db.key_header.count = 0;
    ASSERT_TRUE(config::makekeytable(f.app.db));
    // Maps a command code to its row through commandrow and assigns that command to key row `row`
    // of the table.
    auto bind = [&](int row, int code) { config::assigncommand(f.app.db, row, config::commandrow(code)); };
    bind(38, config::cmd_codemenu); // Ctrl+C
    bind(4, config::cmd_meigarasearch); // F5
    // A second key for the same command as row 4. The caption below still shows only F5, the one
    // from the lower row.
    bind(74, config::cmd_meigarasearch); // Shift+Ctrl+A
    // Captions are only rewritten when setmainmenukey runs; changing the table alone does not
    // touch the actions.
    setmainmenukey(f.app);
    EXPECT_EQ(f.action("meigara_mnuselect_10")->text(), text("証券コード(&C)\tCtrl+C"));
    EXPECT_EQ(f.action("meigara_mnuselect_50")->text(), text("銘柄検索(&F)...\tF5"));
    // An item whose command has no key keeps its bare caption, with no tab.
    EXPECT_EQ(f.action("meigara_mnuselect_20")->text(), text("業種(&I)"));

    // Unbinding row 38 and recaptioning must drop the key text. This shows that setmainmenukey
    // rebuilds each caption from its base rather than appending to it.
    bind(38, config::cmd_none);
    setmainmenukey(f.app);
    EXPECT_EQ(f.action("meigara_mnuselect_10")->text(), text("証券コード(&C)"));
    EXPECT_EQ(f.action("meigara_mnuselect_50")->text(), text("銘柄検索(&F)...\tF5"));
}

TEST(MainMenuForm, HistoryMenuListsTheNewestFirstAndOpensTheChosenStock)
{
    MainWindowFixture f;
    QMenu* history = f.menu->memorymenu();
    ASSERT_NE(history, nullptr);
    // With an empty history the menu holds a single disabled placeholder, so it never opens empty.
    ASSERT_EQ(history->actions().size(), 1);
    EXPECT_EQ(history->actions()[0]->text(), text("なし"));
    EXPECT_FALSE(history->actions()[0]->isEnabled());

    // IBM is added last, so it is the newest entry; 10 is the history limit passed to addmemory.
    for (std::string code : { "AAPL", "IBM" })
        addmemory(f.app.menus.history, code, 10);
    // The menu is rebuilt from app.menus.history when it is about to show, so adding entries alone
    // leaves the old items in place until then.
    emit history->aboutToShow();
    ASSERT_EQ(history->actions().size(), 2);
    // IBM is not in the master, so its caption uses the unregistered label with the code in
    // brackets.
    EXPECT_EQ(history->actions()[0]->text(), text("未登録（IBM）"));
    EXPECT_EQ(history->actions()[1]->text(), text("Apple（AAPL）"));
    // Entries are numbered from the newest at 10 in steps of 10, so the second entry is 20.
    EXPECT_EQ(history->actions()[1]->objectName(), "mnu_memory_select_20");
    history->actions()[1]->trigger();
    // std::find is used because the chart call is surrounded by busy and lock entries in the log.
    EXPECT_NE(std::find(f.log.begin(), f.log.end(), "showchart AAPL"), f.log.end());
}

TEST(MainMenuForm, ClicksOnTheBackgroundPageTheChart)
{
    MainWindowFixture f;
    struct Case {
        const char* name;
        Qt::MouseButton button;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "left", Qt::LeftButton, { "pageback", "stepback" } },
        { "right", Qt::RightButton, { "pageforward", "stepforward" } },
        { "middle", Qt::MiddleButton, {} },
    };
    for (const Case& c : cases) {
        // One fixture serves all cases, so the log is cleared before each button.
        f.log.clear();
        const QPointF at(5, 5);
        // The press reports the button as held; the release reports no buttons. This follows Qt's
        // convention that buttons() gives the state after the event.
        QMouseEvent press(
            QEvent::MouseButtonPress, at, f.background->mapToGlobal(at), c.button, c.button, Qt::NoModifier);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, f.background->mapToGlobal(at), c.button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.background, &press);
        QApplication::sendEvent(f.background, &release);
        // The log order follows press then release: left pages back then steps back, right goes
        // forward, and the middle button does nothing.
        EXPECT_EQ(f.log, c.expected) << c.name;
    }
}

TEST(MainMenuForm, TheMainWindowKeepsKeysHistoryAndBackgroundThroughItsLife)
{
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    fs::create_directories(dir / "program");
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    platform::RegistryStore registry(dir / "registry.ini");
    platform::WindowRegistry windows;
    // A full App with a real registry file and a real window registry in the temp folder, unlike
    // the recording fixture used by the other tests.
    App app(prompter, http, clock, registry, windows);
    app.folders.program_dir = config::asfolder(dir / "program");
    // The start-up loads the consecutive-display dialog hidden.
    windows.add("serial_Form", [] { return new QWidget; });
    // The settings' folders point at the program folder by default: the start-up needs a master there.
    testing_support::DbBuilder data;
    data.days(120);
    // ^DJI is the index that the market graph dates are read from; AAPL gives the history and
    // chart something to open.
    for (const char* code : { "^DJI", "AAPL" })
        data.stock(code, std::string(code) + " Inc.");
    data.write(dir / "program");
    {
        MDIForm1 window(app);
        window.show();
        // An empty argument string is passed, and the start-up must report Ready before anything
        // else is checked.
        ASSERT_EQ(window.MDIForm_Load(""), shell::StartupResult::Ready);
        // The start-up completed the key table and wrote it before captioning the menus.
        EXPECT_EQ(testing_support::read_bytes(app.folders.Vemoinidir / "vemo.key").size(), 1968u);
        EXPECT_EQ(app.db.key_header.count, 122);

        auto* logo = window.findChild<logo_Form*>();
        ASSERT_NE(logo, nullptr);
        EXPECT_TRUE(logo->isVisible());
        EXPECT_EQ(logo->parentWidget(), window.mdiArea()->viewport());
        EXPECT_EQ(logo->Image1->pixmap().size(), QSize(960, 720)) << "no picture file: the built-in picture";
        // Drawn on a thread of its own while the window was built: the same pixels as the picture asked for now.
        EXPECT_EQ(logo->Image1->pixmap().toImage(), logo_Form::builtinpicture().toImage());

        // A click on the background picture reaches the main window's paging.
        std::vector<std::string> moves;
        // routines() returns a reference, so replacing the two back-paging routines rewires the
        // live handlers. Only these two are replaced because only the left button is sent.
        shell::MainMenuRoutines& r = window.findChild<shell::MainMenu*>()->routines();
        r.chartpageback = [&] { moves.push_back("pageback"); };
        r.chartstepback = [&] { moves.push_back("stepback"); };
        const QPointF at(2, 2);
        QMouseEvent press(
            QEvent::MouseButtonPress, at, logo->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(
            QEvent::MouseButtonRelease, at, logo->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // The events go to the label Image1 rather than to the logo form, so a click on the
        // picture itself must reach the paging.
        QApplication::sendEvent(logo->Image1, &press);
        QApplication::sendEvent(logo->Image1, &up);
        EXPECT_EQ(moves, (std::vector<std::string> { "pageback", "stepback" }));

        // 証券コード fills the stock list window with the first list by code and shows it.
        lists::registermnuform(app, windows, window.mdiArea());
        window.findChild<QAction*>("meigara_mnuselect_10")->trigger();
        QWidget* stocklist = windows.existing("mnu_Form");
        ASSERT_NE(stocklist, nullptr);
        EXPECT_TRUE(stocklist->isVisible());
        EXPECT_EQ(app.lists.menu_list_kind, 10);

        // The recovery gesture on the background switches the menus of a restricted start on again.
        app.shell.data_menus_enabled = app.shell.user_menus_enabled = false;
        QMenu* prices = window.findChild<QMenu*>("kabuka_updateselect");
        ASSERT_NE(prices, nullptr);
        prices->menuAction()->setEnabled(false);
        // The recovery gesture asks a question first; Ok lets it go on and re-enable the menus.
        prompter.answer(platform::Answer::Ok);
        // The gesture is a right-button release with Shift and Ctrl held, sent to the picture.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), logo->mapToGlobal(QPointF(2, 2)),
            Qt::RightButton, Qt::NoButton, Qt::ShiftModifier | Qt::ControlModifier);
        QApplication::sendEvent(logo->Image1, &release);
        EXPECT_TRUE(prices->menuAction()->isEnabled());
        EXPECT_TRUE(app.shell.actfile_owner);

        // The first market-graph click takes the index's newest date, leaving the second stock as it was.
        const int second = app.db.second_slot.index;
        // The analysis date is set to the index's newest day, so the market graph is not refused.
        app.db.ana_state.ana_date = data.date(120);
        window.findChild<QAction*>("vemo_marketriseandfall_1")->trigger();
        EXPECT_EQ(app.menus.market_graph_last_date, data.date(120));
        EXPECT_EQ(app.db.second_slot.index, second);
        // Only the recovery question has been asked, which confirms the market graph was shown
        // without a refusal.
        EXPECT_EQ(prompter.shown().size(), 1u) << "only the recovery question";

        std::string code = "AAPL";
        config::addmemory(app.menus.history, code, app.settings.chartaction.meigaramemory_number);

        // A history item opens its stock in the chart window.
        chart::registerchartform(app, windows, window.mdiArea());
        // Called directly with the window services and routines, as the history menu would call
        // it.
        shell::mnu_memory_select_Click(app.menus.history, app.windows, r, 10); // Index 10: the newest entry
        // The current slot's code is padded, so blanks are removed before comparing.
        EXPECT_EQ(store::removeblanks(app.db.cur_slot.code), "AAPL");
        EXPECT_GT(app.db.chart.daily_count, 0);
        QWidget* chartwindow = windows.existing("chart_Form");
        ASSERT_NE(chartwindow, nullptr);
        EXPECT_TRUE(chartwindow->isVisible());

        // The background's stock-choice keys run the chart window's own 銘柄選択 items: Index 10 the code list.
        stocklist->hide();
        app.lists.menu_list_kind = 20;
        shell::logokeyaction(r, config::cmd_codemenu);
        EXPECT_EQ(app.lists.menu_list_kind, 10);
        EXPECT_TRUE(stocklist->isVisible());
        // Closing runs the shut-down that writes vemo.mem into the system folder.
        window.close();
    }
    // The shut-down wrote the history into the system folder.
    const std::string mem = testing_support::read_bytes(fs::path(app.settings.bus.system_dir) / "vemo.mem");
    ASSERT_EQ(mem.size(), 2050u);
    EXPECT_EQ(mem.substr(0, 2), std::string("\x01\x00", 2));
    // The newest code is written padded to eight bytes, as in the master, at offset 10.
    EXPECT_EQ(mem.substr(10, 8), "AAPL    ");
}

} // namespace main_menu_form_test
