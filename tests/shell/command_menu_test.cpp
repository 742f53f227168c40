// The chart window's command codes against its menus: each code's one handler and one item, the keyed captions
// that the command table gives, and the 銘柄選択 menu that the windows share.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/command_table.h"
#include "chart/kinds.h"
#include "config/key_table.h"
#include "shell/chart_menu.h"
#include "shell/main_menu.h"
#include "shell/stock_select_menu.h"

namespace command_menu_test {

using chart::ChartHandler;
using chart::MenuRole;
using shell::MenuEntry;

namespace {

// The chart window's menu items by name, each with the visibility of the menu of the bar that holds it.
struct Item {
    const MenuEntry* entry;
    bool leaf; // chosen, not opened: no deeper entry follows it
    bool in_shown_menu;
};

std::map<std::string, Item> chartitems()
{
    std::map<std::string, Item> items;
    const auto entries = shell::chartmenuentries();
    bool shown = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& e = entries[i];
        if (e.level == 0)
            shown = e.visible;
        const bool leaf = i + 1 == entries.size() || entries[i + 1].level <= e.level;
        items[shell::menuitemname(e.control, e.index)] = { &e, leaf, shown };
    }
    return items;
}

// The item that a code's handler goes with, by name; "" when none does.
std::string itemof(const chart::ChartCommand& command)
{
    const chart::HandlerItem& h = chart::handleritem(command.handler);
    if (h.role == MenuRole::None)
        return {};
    return shell::menuitemname(h.control, h.indexed ? command.index : shell::kNoIndex);
}

} // namespace

TEST(ChartCommandMenu, EveryHandlerHasItsOwnRowAndAControlWhenItHasARole)
{
    const auto rows = chart::handleritems();
    ASSERT_EQ(rows.size(), chart::kChartHandlerCount);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(rows[i].handler), i);
        EXPECT_EQ(rows[i].control.empty(), rows[i].role == MenuRole::None) << i;
        EXPECT_EQ(chart::chartmenucontrol(rows[i].handler).empty(), !rows[i].runs()) << i;
    }
}

// Both ways: a code runs one handler and goes with at most one menu item, and an item goes with at most one code,
// which is the code whose key its caption shows.
TEST(ChartCommandMenu, EachCodeMapsToOneHandlerAndOneItemAndBack)
{
    const std::map<std::string, Item> items = chartitems();
    std::map<std::string, int> code_of_item;
    std::set<int> codes;
    for (const chart::ChartCommand& command : chart::chartcommands()) {
        EXPECT_NE(command.code, config::cmd_none);
        EXPECT_TRUE(codes.insert(command.code).second) << "twice: " << command.code;
        const auto found = chart::findchartcommand(command.code);
        ASSERT_TRUE(found.has_value()) << command.code;
        EXPECT_EQ(found->handler, command.handler) << command.code;
        EXPECT_EQ(found->index, command.index) << command.code;

        const chart::HandlerItem& h = chart::handleritem(command.handler);
        const std::string name = itemof(command);
        if (name.empty())
            continue;
        if (!h.indexed) {
            EXPECT_EQ(command.index, 0) << command.code << " runs a single item";
        }
        const auto item = items.find(name);
        ASSERT_NE(item, items.end()) << command.code << " names " << name;
        EXPECT_TRUE(item->second.leaf) << name;
        EXPECT_NE(item->second.entry->caption, "-") << name;
        EXPECT_TRUE(code_of_item.emplace(name, command.code).second)
            << name << " goes with " << code_of_item[name] << " and " << command.code;
    }
    EXPECT_EQ(codes.size(), 128U);
}

// A key's name goes onto the captions that the user sees: the items a code runs in a shown menu, and the items a
// code names; the steps in the never-shown menus run from keys alone.
TEST(ChartCommandMenu, OnlyItemsOfShownMenusTakeAKeyName)
{
    const std::map<std::string, Item> items = chartitems();
    for (const chart::ChartCommand& command : chart::chartcommands()) {
        const chart::HandlerItem& h = chart::handleritem(command.handler);
        if (h.role != MenuRole::Runs && h.role != MenuRole::RunsUnseen)
            continue;
        const Item& item = items.at(itemof(command));
        EXPECT_EQ(item.in_shown_menu, h.role == MenuRole::Runs) << command.code << " " << itemof(command);
    }
}

// The keyed items are derived from the command table: each is the item of exactly one code, the code a key bound
// to it runs, and every code whose item shows a key has one.
TEST(ChartCommandMenu, KeyedItemsAreTheItemsOfTheCodesThatShowAKey)
{
    std::map<std::string, int> keyed;
    for (const shell::KeyedItem& k : shell::chartkeyeditems()) {
        const std::string name = shell::menuitemname(k.control, k.index);
        EXPECT_TRUE(keyed.emplace(name, k.command).second) << "twice: " << name;
        const auto command = chart::findchartcommand(k.command);
        ASSERT_TRUE(command.has_value()) << name;
        EXPECT_EQ(itemof(*command), name) << k.command;
    }
    int showing = 0;
    for (const chart::ChartCommand& command : chart::chartcommands()) {
        const bool shows = chart::handleritem(command.handler).showskey();
        showing += shows ? 1 : 0;
        EXPECT_EQ(keyed.count(itemof(command)) == 1, shows) << command.code;
    }
    EXPECT_EQ(showing, 107);
    EXPECT_EQ(keyed.size(), 107U);

    struct Case {
        const char* item;
        int command; // cmd_none: the item shows no key
    };
    const Case cases[] = {
        { "meigara_mnuselect_50", config::cmd_meigarasearch },
        { "mnu_serial_select", config::cmd_serialgroup },
        { "mnu_chart_40", config::cmd_volumechart },
        { "mnu_chart_910", config::cmd_seconddailychart }, // a second-stock kind: the dispatcher's own logic
        { "mnu_secondchart_4", config::cmd_spreaddata },
        { "mnu_meigarafilemake_2", config::cmd_complistadd },
        { "view_chart_15", config::cmd_fixscale },
        { "pandfnehaba_10", config::cmd_pandf10 },
        { "mnu_help_select", config::cmd_help },
        { "mnu_beforemeigaranormal", config::cmd_none }, // in the never-shown 銘柄選択 menu
        { "mnu_simulation_nextday", config::cmd_none },
        { "mnu_aftermeigaracomp", config::cmd_none },
        { "mnu_chart_10", config::cmd_none }, // opens the price-table sub-menu
        { "view_chart_1", config::cmd_none },
    };
    for (const Case& c : cases) {
        const auto found = keyed.find(c.item);
        EXPECT_EQ(found == keyed.end() ? config::cmd_none : found->second, c.command) << c.item;
    }
}

// Every kind of the chart-kind menu that a user chooses has exactly one code, whose Index is the kind; the
// period kinds open sub-menus of their own.
TEST(ChartCommandMenu, EveryChosenKindHasOneCodeByItsKind)
{
    std::map<int, int> codes_of_kind;
    for (const chart::ChartCommand& command : chart::chartcommands())
        if (command.handler == ChartHandler::ChartKind || command.handler == ChartHandler::SecondStockKind) {
            EXPECT_TRUE(chart::menukind(command.index)) << command.code;
            EXPECT_EQ(command.handler == ChartHandler::SecondStockKind, chart::twostockkind(command.index))
                << command.code;
            ++codes_of_kind[command.index];
        }
    int kinds = 0;
    for (const MenuEntry& e : shell::chartmenuentries()) {
        if (e.control != "mnu_chart" || e.caption == "-")
            continue;
        ++kinds;
        EXPECT_EQ(codes_of_kind[e.index], chart::periodkind(e.index) ? 0 : 1) << e.index;
    }
    EXPECT_EQ(kinds, 27);
}

// The 銘柄選択 menu is laid out once; the windows' layouts differ only where each window has always differed.
TEST(StockSelectMenu, TheWindowsShareOneLayoutButForTheirOwnDifferences)
{
    using shell::StockMenuOf;
    const auto main = shell::stockselectmenu<StockMenuOf::Main>();
    const auto list = shell::stockselectmenu<StockMenuOf::StockList>();
    const auto chart = shell::stockselectmenu<StockMenuOf::Chart>();
    const auto graph = shell::stockselectmenu<StockMenuOf::MarketGraph>();
    auto names = [](const auto& menu) {
        std::vector<std::string> out;
        for (const MenuEntry& e : menu)
            out.push_back(shell::menuitemname(e.control, e.index) + " " + std::string(e.caption));
        return out;
    };
    const std::vector<std::string> expected_main = { "meigara_mnu 銘柄選択(&F)", "meigara_mnuselect_10 証券コード(&C)",
        "meigara_mnuselect_20 業種(&I)", "meigara_mnuselect_30 社名(&N)", "meigara_mnuselect_40 予備(&R)",
        "meigara_mnuselect_45 -", "meigara_mnuselect_50 銘柄検索(&F)...", "meigara_mnuselect_55 -",
        "meigara_mnuselect_57 グループ選択(&G)", "mnu_serial_select 連続表示グループ(&S)...",
        "mnu_compare_select 比較表示グループ(&C)...", "meigara_mnuselect_60 選択銘柄(&P)...", "meigara_mnuselect_66 -",
        "meigara_mnuselect_70 ランキング銘柄(&R)...", "meigara_mnuselect_75 -", "meigara_mnuselect_80 履歴(&M)",
        "mnu_memory_select_1 なし" };
    EXPECT_EQ(names(main), expected_main);

    std::vector<std::string> expected_list = expected_main;
    expected_list[12] = "meigara_mnuselect_65 -";
    EXPECT_EQ(names(list), expected_list);

    std::vector<std::string> expected_chart = expected_list;
    expected_chart[6] = "meigara_mnuselect_50 銘柄検索(&F)... ";
    expected_chart[11] = "meigara_mnuselect_60 選択銘柄(&P)... ";
    EXPECT_EQ(names(chart), expected_chart);

    std::vector<std::string> expected_graph = expected_main;
    expected_graph[8] = "meigara_mnuselect_57 グループ選択(&G)...";
    expected_graph.erase(expected_graph.begin() + 12);
    EXPECT_EQ(names(graph), expected_graph);

    for (const MenuEntry& e : main)
        EXPECT_EQ(e.visible, e.index != shell::kSpareIndex) << shell::menuitemname(e.control, e.index);
}

// The windows' bars begin with the shared menu.
TEST(StockSelectMenu, TheMainAndChartBarsBeginWithIt)
{
    const auto main = shell::stockselectmenu<shell::StockMenuOf::Main>();
    const auto chart = shell::stockselectmenu<shell::StockMenuOf::Chart>();
    ASSERT_GT(shell::mainmenuentries().size(), main.size());
    ASSERT_GT(shell::chartmenuentries().size(), chart.size());
    for (std::size_t i = 0; i < main.size(); ++i)
        EXPECT_EQ(shell::mainmenuentries()[i].caption, main[i].caption) << i;
    for (std::size_t i = 0; i < chart.size(); ++i)
        EXPECT_EQ(shell::chartmenuentries()[i].caption, chart[i].caption) << i;
    EXPECT_EQ(shell::mainmenuentries()[main.size()].control, "kabuka_updateselect");
    EXPECT_EQ(shell::chartmenuentries()[chart.size()].control, "mnu_chartselect");
}

} // namespace command_menu_test
