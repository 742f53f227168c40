// The stock list window headless: lists shown from the builders, its menus, the row click, and the key commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>

#include "lists/meigaraselect2_form.h"
#include "lists/stock_menu.h"
#include "lists_fixture.h"

namespace mnu_form_test {

using lists_testing::ListsFixture;
using lists_testing::presscell;

namespace {

// Grid row r maps to table row r − 1; a cell with no item reads as an empty string.
std::string cell(QTableWidget* table, int row, int col)
{
    QTableWidgetItem* item = table->item(row - 1, col);
    return item ? item->text().toStdString() : std::string();
}

// A menu counts as shown when its menu-bar action is visible.
bool shown(QMenu* menu) { return menu->menuAction()->isVisible(); }

TEST(StockListWindow, ShowsTheListBuiltLastWithItsMenus)
{
    ListsFixture f;
    // The code list is built before the window exists; creating the window then shows that list.
    lists::showcodemenu(f.app.db, f.app.settings, f.app.lists, 100); // before the window exists
    mnu_Form* w = f.listwindow();
    w->resize(900, 600);
    w->show();
    EXPECT_EQ(w->windowTitle().toStdString(), "証券コードメニュー（ＮＹ市場：Ａ）");
    EXPECT_EQ(cell(w->MSFlexGrid1, 1, 0), "AA");
    EXPECT_EQ(cell(w->MSFlexGrid1, 1, 5), "ACCENTURE");
    EXPECT_EQ(cell(w->MSFlexGrid1, 2, 0), "AXP");
    EXPECT_EQ(w->MSFlexGrid1->horizontalHeaderItem(1)->text().toStdString(), "銘　柄　名");
    // The vertical scroll bar's maximum is 3 for this list in a 900×600 window.
    EXPECT_EQ(w->VScroll1->maximum(), 3);

    struct Case {
        const char* name;
        std::function<void()> build;
        const char* caption;
        // 1 puts the code menus on the bar, 2 the industry menus and 3 the company-name menus, for
        // each market index 1, 2, 3 and 9.
        int kind; // which menus are on the bar
    } cases[] = {
        { "industry item of another list", [&] { w->gyousyuselect_Click(9080); },
            "業種メニュー（全市場：テクノロジー）", 2 },
        { "company-name item", [&] { w->syameiyomi_Click(326); }, "社名メニュー（他市場：その他）", 3 },
        { "code item", [&] { w->meigaramnu_Click(926); }, "証券コードメニュー（全市場：その他）", 1 },
        { "a builder run from elsewhere", [&] { lists::showgyousyumenu(f.app.db, f.app.settings, f.app.lists, 1500); },
            "業種メニュー（ＮＹ市場：未登録）", 2 },
    };
    for (const auto& c : cases) {
        c.build();
        EXPECT_EQ(w->windowTitle().toStdString(), c.caption) << c.name;
        for (int m : { 1, 2, 3, 9 }) {
            EXPECT_EQ(shown(w->meigaracode_select[m]), c.kind == 1) << c.name << " market " << m;
            EXPECT_EQ(shown(w->gyousyu[m]), c.kind == 2) << c.name << " market " << m;
            EXPECT_EQ(shown(w->syamei[m]), c.kind == 3) << c.name << " market " << m;
        }
        // Building any list resets the scroll position to 1.
        EXPECT_EQ(w->VScroll1->value(), 1) << c.name;
    }
    EXPECT_EQ(cell(w->MSFlexGrid1, 1, 0), "NOIND");
    // Column 2 of row 1 is empty under NOIND, which shows that text from the longer list before
    // was cleared.
    EXPECT_EQ(cell(w->MSFlexGrid1, 1, 2), "") << "the longer list before left no text behind";
    // Kinds outside 1 to 3 leave the menus as they are.
    w->mnucheckset(0);
    w->mnucheckset(4);
    // The industry menus shown by the last case survive mnucheckset with 0 and with 4.
    EXPECT_TRUE(shown(w->gyousyu[1]));
}

// Every row, the header too, has one height and one font, and a page holds the header and 29 whole rows of
// stocks, whatever the window's height.
TEST(StockListWindow, EveryRowHasOneHeightAndFontAndThe29thRowIsWhole)
{
    for (int height : { 590, 600, 613, 777 }) {
        ListsFixture f;
        mnu_Form* w = f.listwindow();
        lists::showcodemenu(f.app.db, f.app.settings, f.app.lists, 900);
        w->resize(900, height);
        w->show();
        // processEvents lets the resize and show finish their layout before the row heights are
        // measured.
        QApplication::processEvents();
        QTableWidget* g = w->MSFlexGrid1;
        ASSERT_GE(g->rowCount(), 29) << height;
        const int row = g->rowHeight(0);
        EXPECT_EQ(g->horizontalHeader()->height(), row) << height;
        for (int r = 1; r < g->rowCount(); ++r)
            ASSERT_EQ(g->rowHeight(r), row) << height << " row " << r;
        EXPECT_GE(g->font().pointSize(), 10) << height;
        EXPECT_EQ(g->horizontalHeader()->font().pointSize(), g->font().pointSize()) << height;
        // Table row 28 is the 29th row of stocks; its bottom edge must fit inside the viewport at
        // every tested height.
        const QRect last = g->visualRect(g->model()->index(28, 0));
        EXPECT_LE(last.bottom() + 1, g->viewport()->height()) << height << ": the 29th row of stocks is whole";
    }
}

TEST(StockListWindow, ARowClickOpensItsStockInTheChartWindow)
{
    struct Case {
        const char* name;
        int button;
        int row, col;
        // Columns come in code and name pairs: column 0 holds AA and column 5 holds ACCENTURE,
        // whose code ACN sits beside it in column 4.
        const char* opens; // the chart stock afterwards; "" when nothing opens
    } cases[] = {
        { "code cell", 1, 1, 2, "ABT" },
        { "name cell opens the code beside it", 1, 1, 5, "ACN" },
        { "second row", 1, 2, 0, "AXP" },
        { "right button", 2, 1, 0, "" },
        { "middle button", 4, 1, 0, "" },
        { "empty pair past the last stock", 1, 2, 2, "" },
    };
    for (const auto& c : cases) {
        ListsFixture f;
        // A placeholder mark date, cleared to 0 only when a stock opens.
        f.app.chart_window.mark_date = 44000;
        mnu_Form* w = f.listwindow();
        w->resize(900, 600);
        lists::showcodemenu(f.app.db, f.app.settings, f.app.lists, 100);
        w->show();
        presscell(w->MSFlexGrid1, c.row, c.col, c.button);
        const bool opens = *c.opens != 0;
        EXPECT_EQ(f.chartstock(), c.opens) << c.name;
        // A fatal check, because the opening branch below dereferences the chart window.
        ASSERT_EQ(f.chartwindow() != nullptr, opens) << c.name << ": the chart window is built only to show a stock";
        if (opens) {
            EXPECT_TRUE(f.chartwindow()->isVisible()) << c.name;
            EXPECT_FALSE(w->isVisible()) << c.name << ": the list window makes way for the chart";
            EXPECT_EQ(f.app.chart_window.mark_date, 0) << c.name;
            EXPECT_GT(f.app.db.daily_pos, 0) << c.name << ": the stock's bars were loaded";
            const config::History& h = f.app.menus.history;
            // The opened code sits in the history slot indexed by memory_count.
            EXPECT_EQ(h.memory_codes.at(static_cast<std::size_t>(h.memory_count)), c.opens) << c.name;
        } else {
            EXPECT_TRUE(w->isVisible()) << c.name;
            EXPECT_EQ(f.app.chart_window.mark_date, 44000) << c.name;
        }
        EXPECT_TRUE(f.prompter.shown().empty()) << c.name;
    }
}

TEST(StockListWindow, AStockGoneFromTheMasterOpensNothing)
{
    ListsFixture f;
    mnu_Form* w = f.listwindow();
    lists::showcodemenu(f.app.db, f.app.settings, f.app.lists, 100);
    w->show();
    // Shrinking stock_count below what the shown list holds makes the lookup of AA fail.
    f.app.db.stock_count = 1; // the master was reloaded without the stocks the list still shows
    w->MSFlexGrid1_MouseDown(1, 0, 1, 0);
    EXPECT_EQ(f.prompter.texts(), std::vector<std::string> { "銘柄コード：AAが見つかりません。" });
    EXPECT_EQ(f.chartwindow(), nullptr);
    EXPECT_EQ(f.chartstock(), "");
    // A failed lookup records nothing in the history.
    EXPECT_EQ(f.app.menus.history.memory_count, 0);
    EXPECT_TRUE(w->isVisible());
}

TEST(StockListWindow, ListItemsOfTheMenuReopenTheLastListOfTheirKind)
{
    ListsFixture f;
    mnu_Form* w = f.listwindow();
    struct Step {
        int index;
        const char* caption;
    } steps[] = {
        { 20, "業種メニュー（ＮＹ市場：原材料）" },
        { 0, nullptr }, // the user chooses 他市場：指数 from the sub-list menu
        { 10, "証券コードメニュー（ＮＹ市場：Ａ）" },
        { 20, "業種メニュー（ＮＹ市場：原材料）" },
        { 0, nullptr },
        { 20, "業種メニュー（他市場：指数）" },
    };
    for (const auto& s : steps) {
        if (s.index == 0) {
            w->gyousyuselect_Click(3100);
            continue;
        }
        // Each menu choice must also leave the list window visible.
        w->meigara_mnuselect_Click(s.index);
        EXPECT_EQ(w->windowTitle().toStdString(), s.caption) << s.index;
        EXPECT_TRUE(w->isVisible()) << s.index;
    }
}

TEST(StockListWindow, KeysRunTheirBoundCommands)
{
    ListsFixture f;
    mnu_Form* w = f.listwindow();
    // Fills one key-table entry with a shift state, key code and command code.
    auto bind = [&](int entry, int shift, int keycode, int command) {
        store::KeyRec& k = f.app.db.key_table.at(static_cast<std::size_t>(entry));
        k.shift = static_cast<std::int16_t>(shift);
        k.keycode = static_cast<std::int16_t>(keycode);
        k.command_code = static_cast<std::int16_t>(command);
    };
    bind(1, 2, 73, 1100); // Ctrl+I: the industry list
    bind(2, 2, 73, 1200); // the same key again: the earlier entry wins
    bind(3, 0, 112, 0); // F1: no command, the key goes on
    bind(4, 0, 113, 2000); // F2: a command this window does not have, swallowed
    bind(5, 1, 16, 1000); // Shift alone is never looked up
    // Only the first five entries are searched.
    f.app.db.key_header.count = 5;
    struct Case {
        const char* name;
        int keycode, shift;
        // True when the handler consumed the key by zeroing both the key code and the shift.
        bool used;
        const char* caption; // the list shown afterwards
    } cases[] = {
        { "Ctrl+I", 73, 2, true, "業種メニュー（ＮＹ市場：原材料）" },
        { "F1 bound to nothing", 112, 0, false, "" },
        { "F2 bound to another window's command", 113, 0, true, "" },
        { "Shift pressed alone", 16, 1, false, "" },
        { "an unbound key", 65, 0, false, "" },
    };
    for (const auto& c : cases) {
        // Caption and title are cleared first, so a non-empty title afterwards can only come from
        // this key.
        f.app.lists.stock_menu.caption.clear();
        w->setWindowTitle("");
        int keycode = c.keycode, shift = c.shift;
        w->Picture1_KeyDown(keycode, shift);
        EXPECT_EQ(keycode == 0 && shift == 0, c.used) << c.name;
        EXPECT_EQ(w->windowTitle().toStdString(), c.caption) << c.name;
    }
    // A count beyond the table's 200 entries is not walked past its end; an empty table looks nothing up.
    f.app.db.key_header.count = 30000;
    int keycode = 73, shift = 2;
    w->Picture1_KeyDown(keycode, shift);
    EXPECT_EQ(keycode, 0);
    f.app.db.key_header.count = 0;
    keycode = 73;
    shift = 2;
    w->Picture1_KeyDown(keycode, shift);
    // With a count of 0 nothing matches, so the key code is left as it was.
    EXPECT_EQ(keycode, 73);
}

TEST(StockListWindow, SearchFromTheMenuOpensThePickedStock)
{
    struct Case {
        const char* name;
        bool pick;
    } cases[] = { { "picked", true }, { "cancelled", false } };
    for (const auto& c : cases) {
        ListsFixture f;
        mnu_Form* w = f.listwindow();
        lists::showcodemenu(f.app.db, f.app.settings, f.app.lists, 100);
        w->show();
        const bool pick = c.pick;
        // The search window picks a stock with Command4_Click, AA here, or cancels with
        // Command2_Click.
        lists_testing::whenopen<meigaraselect2_Form>([pick](meigaraselect2_Form& search) {
            if (pick)
                search.Command4_Click();
            else
                search.Command2_Click();
        });
        // Index 50 of the menu opens the search window.
        w->meigara_mnuselect_Click(50);
        EXPECT_EQ(f.app.lists.search_result_code, c.pick ? "AA" : "") << c.name;
        EXPECT_EQ(f.chartstock(), c.pick ? "AA" : "") << c.name;
        EXPECT_EQ(f.chartwindow() != nullptr, c.pick) << c.name;
        // A pick hides the list window behind the chart; a cancel leaves it open.
        EXPECT_EQ(w->isVisible(), !c.pick) << c.name;
    }
}

} // namespace

namespace {

TEST(StockListWindow, AKeyPressedInTheWindowReachesTheKeyTable)
{
    ListsFixture f;
    store::KeyRec& k = f.app.db.key_table.at(1);
    k.shift = 2;
    k.keycode = 78; // Ctrl+N: the company-name list
    k.command_code = 1200;
    f.app.db.key_header.count = 1;
    mnu_Form* w = f.listwindow();
    // A real Ctrl+N key event sent to Picture1 shows that Qt key events reach the key-table
    // lookup, not only direct calls.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QApplication::sendEvent(w->Picture1, &press);
    EXPECT_EQ(w->windowTitle().toStdString(), "社名メニュー（ＮＹ市場：Ａ）");
}

TEST(StockListWindow, HistoryItemsOpenTheirStockWithTheListLeftOpen)
{
    ListsFixture f;
    config::History& h = f.app.menus.history;
    h.memory_codes[1] = "AAPL";
    h.memory_codes[2] = "KO";
    h.memory_count = 2;
    mnu_Form* w = f.listwindow();
    lists::showcodemenu(f.app.db, f.app.settings, f.app.lists, 100);
    w->show();
    // Emitting aboutToShow fills the history menu from memory_codes before its actions are read.
    emit w->mnu_memory_select->aboutToShow();
    QStringList captions;
    for (QAction* a : w->mnu_memory_select->actions())
        captions << a->objectName();
    // One item per history entry, named with the suffixes 10 and 20.
    EXPECT_EQ(captions, (QStringList { "mnu_memory_select_10", "mnu_memory_select_20" }));
    // Item 20 opens AAPL, the entry stored in slot 1, while KO in slot 2 is the newest.
    w->mnu_memory_select_Click(20);
    EXPECT_EQ(f.chartstock(), "AAPL") << "Index 20: the second newest";
    ASSERT_NE(f.chartwindow(), nullptr);
    EXPECT_TRUE(f.chartwindow()->isVisible());
    // Unlike a row click, a history item leaves the list window visible.
    EXPECT_TRUE(w->isVisible());
}

} // namespace

} // namespace mnu_form_test
