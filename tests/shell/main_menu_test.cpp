// The main window's menu handlers and mouse paging, and the menu tables they serve.
#include <gtest/gtest.h>

#include <set>

#include "config/key_table.h"
#include "menu_fixture.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "support/db_builder.h"
#include "support/scripted_windows.h"

namespace main_menu_test {

using menu_testing::MenuFixture;
using platform::Answer;
using namespace shell;

namespace {

using Log = std::vector<std::string>;

} // namespace

// Each case runs one 銘柄選択 item on a fresh fixture. The code list, industry list and company-name
// list fill the stock list and show it. The three pickers chart their answer only when it is
// non-empty. Sub-menu headers and the hidden spare item do nothing.
TEST(MainMenu, StockChoicesOpenTheirWindowsAndChartWhatWasChosen)
{
    struct Case {
        const char* name;
        int index;
        std::string answer; // what the picker returns
        Log expected;
    };
    const Case cases[] = {
        { "by code", 10, "", { "fillstocklist 10", "show mnu_Form" } },
        { "by industry", 20, "", { "fillstocklist 20", "show mnu_Form" } },
        { "by company name", 30, "", { "fillstocklist 30", "show mnu_Form" } },
        { "search closed without a choice", 50, "", { "meigarasearch" } },
        { "search", 50, "AAPL",
            { "meigarasearch", "busy mnu_Form on", "showchart AAPL whole", "show chart_Form", "busy mnu_Form off" } },
        { "ranking", 70, "IBM",
            { "rankselect", "busy mnu_Form on", "showchart IBM whole", "show chart_Form", "busy mnu_Form off" } },
        { "ranking closed without a choice", 70, "", { "rankselect" } },
        { "selected stocks", 60, "GE",
            { "personalselect", "busy chart_Form on", "lock", "steppersonalchosen", "unlock", "busy chart_Form off" } },
        { "selected stocks closed without a choice", 60, "", { "personalselect" } },
        { "group sub-menu", 57, "X", {} },
        { "history sub-menu", 80, "X", {} },
        { "the hidden spare item", 40, "X", {} },
    };
    for (const Case& c : cases) {
        MenuFixture f;
        // Each case calls only one picker, so all three get the same answer.
        f.search_answer = f.personal_answer = f.rank_answer = c.answer;
        mainmenuclick(f.app.menucontext(), f.r, "meigara_mnuselect", c.index);
        EXPECT_EQ(f.log, c.expected) << c.name;
    }
}

TEST(MainMenu, GroupListsStartOnlyWhenAFileWasChosen)
{
    // groupselect is called with kind 0 for consecutive display and 1 for comparison. Only a true
    // answer starts the display: serial brings chart_Form to the front, and comparison shows it.
    struct Case {
        const char* name;
        const char* control;
        bool chosen;
        Log expected;
    };
    const Case cases[] = {
        { "consecutive display cancelled", "mnu_serial_select", false, { "groupselect 0" } },
        { "consecutive display", "mnu_serial_select", true, { "groupselect 0", "startserial", "front chart_Form" } },
        { "comparison cancelled", "mnu_compare_select", false, { "groupselect 1" } },
        { "comparison", "mnu_compare_select", true, { "groupselect 1", "startcompare", "show chart_Form" } },
    };
    for (const Case& c : cases) {
        MenuFixture f;
        f.group_answer = c.chosen;
        // kNoIndex is passed for items that are not part of an indexed control array.
        mainmenuclick(f.app.menucontext(), f.r, c.control, kNoIndex);
        EXPECT_EQ(f.log, c.expected) << c.name;
    }
}

// The market graph window runs the same group items and comes back to the front when no file is chosen.
TEST(MainMenu, ACancelledGroupChoiceBringsTheCallingWindowBack)
{
    using Handler = void (*)(platform::WindowServices&, const MainMenuRoutines&, std::string_view);
    struct Case {
        const char* name;
        Handler handler;
        bool chosen;
        Log expected;
    } cases[] = {
        { "consecutive display cancelled", &mnu_serial_select_Click, false, { "groupselect 0", "front graph_Form" } },
        { "consecutive display", &mnu_serial_select_Click, true,
            { "groupselect 0", "startserial", "front chart_Form" } },
        { "comparison cancelled", &mnu_compare_select_Click, false, { "groupselect 1", "front graph_Form" } },
        { "comparison", &mnu_compare_select_Click, true, { "groupselect 1", "startcompare", "show chart_Form" } },
    };
    for (const Case& c : cases) {
        MenuFixture f;
        f.group_answer = c.chosen;
        // Passing graph_Form as the caller adds a front graph_Form entry on cancel. When started
        // from the main menu, a cancel logs nothing after groupselect.
        c.handler(f.windows, f.r, "graph_Form");
        EXPECT_EQ(f.log, c.expected) << c.name;
    }
}

// Each item opens its dialog through show_modal and asks nothing.
TEST(MainMenu, ItemsOpenTheirWindowsModally)
{
    struct Case {
        const char* control;
        int index;
        Log expected;
    };
    const Case cases[] = {
        { "kabuka_get_yahoo", kNoIndex, { "modal kabuget_yahoo_Form" } },
        { "kabuka_update", kNoIndex, { "modal update_Form" } },
        { "kabuka_checkselect", 1, { "modal check2_Form" } },
        { "kabuka_checkselect", 2, { "modal verify_Form" } },
        { "kabuka_checkselect", 3, { "modal simulation_Form" } },
        { "kabuka_checkselect", 4, {} },
        { "vemo_ini", kNoIndex, { "modal ini_Form" } },
        { "vemo_trans", kNoIndex, { "modal torihiki_Form" } },
        { "user_maintenance", 1, { "modal maintenance_Form" } },
        { "system_maintenance", 2, { "modal maintenance2_Form" } },
        { "vemo_helpindex", 1, { "help" } },
        { "vemo_helpindex", 2, { "modal version_Form" } },
        { "meigara_mnu", kNoIndex, {} },
        { "kabuka_check", kNoIndex, {} },
    };
    for (const Case& c : cases) {
        MenuFixture f;
        mainmenuclick(f.app.menucontext(), f.r, c.control, c.index);
        EXPECT_EQ(f.log, c.expected) << c.control << " " << c.index;
        EXPECT_TRUE(f.prompter.shown().empty()) << c.control;
    }
}

TEST(MainMenu, LoginCheckAtTheNextStartIsAskedFirst)
{
    for (Answer answer : { Answer::Yes, Answer::No }) {
        MenuFixture f;
        f.prompter.answer(answer);
        mainmenuclick(f.app.menucontext(), f.r, "vemo_logonshow", kNoIndex);
        ASSERT_EQ(f.prompter.shown().size(), 1u);
        const auto& box = f.prompter.shown()[0];
        EXPECT_EQ(box.text, "次回のポルカナ起動時、ユーザ／パスワードのチェックを行いますか？");
        EXPECT_EQ(box.title, "ポルカナ");
        EXPECT_EQ(box.style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(box.style.icon, platform::Icon::Information);
        // Yes asks for the login dialog at the next start, in the stored registry group at once.
        const bool yes = answer == Answer::Yes;
        EXPECT_EQ(f.app.registry_values.vemoinidirnocheck, !yes);
        // Reopening the registry file from disk shows that the value was written at the click, not
        // at shut-down.
        platform::RegistryStore stored(f.dir / "registry.ini");
        EXPECT_EQ(stored.get("VEMO", "Common", "vemoinidirnocheck", "absent"), yes ? "False" : "absent");
        EXPECT_TRUE(f.log.empty());
    }
}

TEST(MainMenu, MarketGraphsNeedStatisticsOfTheIndexsNewestDay)
{
    // The refusal text, including its CRLF line break, must match exactly what the prompter
    // receives.
    const std::string refusal = "市場分析した日付が最新ではありません。\r\n"
                                "株価更新の分析ボタンをクリックして最新状態にして下さい。";
    struct Case {
        const char* name;
        double dow_date; // the index's newest day
        double ana_date; // the date of the market statistics
        Log expected;
        bool refused;
    };
    // A graph opens only when the analysis date equals the index's newest day. Rise-and-fall index
    // 2 becomes graph 12 and volume index 3 becomes graph 23.
    const Case cases[] = {
        { "statistics of the newest day", 45000, 45000,
            { "lastbardate ^DJI", "showmarketgraph 12", "show graph_Form", "lastbardate ^DJI", "showmarketgraph 23",
                "show graph_Form" },
            false },
        { "statistics of an older day", 45000, 44999, { "lastbardate ^DJI", "lastbardate ^DJI" }, true },
        { "no index prices and no statistics", 0, 0, { "lastbardate ^DJI", "lastbardate ^DJI" }, true },
    };
    for (const Case& c : cases) {
        MenuFixture f;
        f.dow_last_date = c.dow_date;
        f.app.db.ana_state.ana_date = c.ana_date;
        mainmenuclick(f.app.menucontext(), f.r, "vemo_marketriseandfall", 2);
        mainmenuclick(f.app.menucontext(), f.r, "vemo_marketvolume", 3);
        // The index date is read afresh at every click.
        EXPECT_EQ(f.log, c.expected) << c.name;
        // The fixture keeps returning the same index date for both clicks, and the last date read
        // is stored on the menus state.
        EXPECT_EQ(f.app.menus.market_graph_last_date, c.dow_date) << c.name;
        const Log refusals = c.refused ? Log { refusal, refusal } : Log {};
        EXPECT_EQ(f.prompter.texts(), refusals) << c.name;
        for (const auto& box : f.prompter.shown())
            EXPECT_EQ(box.style.icon, platform::Icon::Exclamation) << c.name;
    }
}

// A price update adds an index day and a new market analysis is dated with it: the graphs open in the same
// run, where a date read once per run would refuse them until a restart.
TEST(MainMenu, StatisticsOfANewIndexDayOpenWithoutARestart)
{
    struct Step {
        double dow_date, ana_date;
        bool shown;
    } steps[] = {
        { 45000, 45000, true },
        { 45001, 45000, false }, // updated prices, statistics not yet run again
        { 45001, 45001, true },
    };
    // One fixture is used for all steps, so any date cached across clicks would show up. The log
    // and prompter are cleared at each step.
    MenuFixture f;
    for (const Step& s : steps) {
        f.log.clear();
        f.prompter.clear();
        f.dow_last_date = s.dow_date;
        f.app.db.ana_state.ana_date = s.ana_date;
        mainmenuclick(f.app.menucontext(), f.r, "vemo_marketvolume", 1);
        EXPECT_EQ(f.app.menus.market_graph_last_date, s.dow_date) << s.dow_date << " " << s.ana_date;
        // Volume index 1 maps to graph 21.
        const Log expected = s.shown ? Log { "lastbardate ^DJI", "showmarketgraph 21", "show graph_Form" }
                                     : Log { "lastbardate ^DJI" };
        EXPECT_EQ(f.log, expected) << s.dow_date << " " << s.ana_date;
        EXPECT_EQ(f.prompter.shown().size(), s.shown ? 0u : 1u) << s.dow_date << " " << s.ana_date;
    }
}

TEST(MainMenu, HistoryItemsShowTheirStockInTheChartWindow)
{
    MenuFixture f;
    // AAPL, IBM and GE are added, so GE is at index 10, IBM at 20 and AAPL at 30.
    for (std::string code : { "AAPL", "IBM", "GE" })
        config::addmemory(f.app.menus.history, code, f.app.settings.chartaction.meigaramemory_number);
    mainmenuclick(f.app.menucontext(), f.r, "mnu_memory_select", 20);
    // The chart call is wrapped in a busy chart_Form and a locked update. The busy flag is cleared
    // before the lock is released.
    EXPECT_EQ(f.log,
        (Log { "busy chart_Form on", "lock", "front chart_Form", "showchart IBM", "show chart_Form",
            "busy chart_Form off", "unlock" }));
    f.log.clear();
    // Index 40 lies past the three entries and index 1 names no entry, so neither logs anything.
    mainmenuclick(f.app.menucontext(), f.r, "mnu_memory_select", 40);
    mainmenuclick(f.app.menucontext(), f.r, "mnu_memory_select", 1);
    EXPECT_TRUE(f.log.empty());
}

TEST(MainMenu, MouseButtonsOnTheBackgroundPageTheChart)
{
    struct Case {
        const char* name;
        // The button is a bit value: 1 left, 2 right, 4 middle.
        int button;
        Log expected; // press, then release
    };
    const Case cases[] = {
        { "left: a page back and one bar more", 1, { "pageback", "stepback" } },
        { "right: a page forward and one bar more", 2, { "pageforward", "stepforward" } },
        { "middle", 4, {} },
    };
    for (const Case& c : cases) {
        MenuFixture f;
        MDIForm_MouseDown(f.r, c.button);
        MDIForm_MouseUp(f.r, c.button);
        EXPECT_EQ(f.log, c.expected) << c.name;
    }
}

TEST(MainMenu, KeyedItemsExistAndNamesAreUnique)
{
    std::set<std::string> names;
    for (const MenuEntry& e : mainmenuentries()) {
        // Separator entries have "-" as their caption and are left out of the uniqueness check.
        if (e.caption != "-") {
            EXPECT_TRUE(names.insert(menuitemname(e.control, e.index)).second) << e.control << " " << e.index;
        }
    }
    // Every keyed main-menu item must name an entry that really exists in the menu table.
    for (const KeyedItem& k : mainkeyeditems())
        EXPECT_TRUE(names.count(menuitemname(k.control, k.index))) << k.control;

    ASSERT_EQ(chartkeyeditems().size(), 107u);
    std::set<std::string> chart;
    for (const KeyedItem& k : chartkeyeditems()) {
        EXPECT_TRUE(chart.insert(menuitemname(k.control, k.index)).second) << k.control << " " << k.index;
        // Every chart key item must map to a command row above zero, so each one can be bound in
        // the key table.
        EXPECT_GT(config::commandrow(k.command), 0) << k.control << " " << k.index;
    }
    EXPECT_EQ(menuitemname("meigara_mnuselect", 10), "meigara_mnuselect_10");
    // Without an index the name is the control alone, with no suffix.
    EXPECT_EQ(menuitemname("mnu_serial_select"), "mnu_serial_select");
}

TEST(MainMenu, TheIndexsNewestDateIsReadWithoutTouchingTheLoadedStocks)
{
    testing_support::TempDir dir;
    testing_support::DbBuilder b;
    b.days(150);
    b.stock("^DJI", "Dow");
    b.stock("AAPL", "Apple");
    b.write(dir.path());
    store::StoreOptions options;
    options.system_dir = options.random_dir = dir.path();
    store::Database db;
    testing_support::ScriptedPrompter prompter;
    testing_support::ScriptedWindows windows;
    store::loaddelfile(db, dir.path());
    ASSERT_EQ(store::loadsysfile(
                  db, [&] { return options; }, prompter, windows),
        store::LoadOutcome::Loaded);
    // The user's second stock and the loaded bars as they stand before the click.
    db.second_slot.index = store::findstockrecord(db, "AAPL");
    db.chart.daily_count = db.daily_pos = 7;
    const store::Database before = db;

    struct Case {
        const char* name;
        const char* code;
        double end_date;
        double expected;
    };
    const Case cases[] = {
        { "every day", "^DJI", 99999, b.date(150) },
        { "cut at an earlier day", "^DJI", b.date(120), b.date(120) },
        { "a code the master lacks", "^GSPC", 99999, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lastdailydate(db, options, c.code, c.end_date), c.expected) << c.name;
        EXPECT_EQ(db.second_slot.index, before.second_slot.index) << c.name;
        EXPECT_EQ(db.cur_slot.index, before.cur_slot.index) << c.name;
        EXPECT_EQ(db.chart.daily_count, 7) << c.name;
        EXPECT_EQ(db.chart.daily_bars.size(), before.chart.daily_bars.size()) << c.name;
    }
}

} // namespace main_menu_test
