// The main window's menu bar, the keyed items of the windows, and the main window's menu and mouse handlers.
#include "shell/main_menu.h"

#include <array>

#include "chart/command_table.h"
#include "config/key_table.h"
#include "platform/file_error.h"
#include "platform/prompter.h"
#include "shell/market_graph_open.h"
#include "shell/stock_select_menu.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace shell {

namespace {

// The window's menus after 銘柄選択.
constexpr MenuEntry kMainMenus[] = {
    { 0, "kabuka_updateselect", kNoIndex, "株価データ(&D)" },
    { 1, "kabuka_get_menu", kNoIndex, "株価取得(&G)" },
    { 2, "kabuka_get_yahoo", kNoIndex, "ヤフー(&Y)..." },
    { 1, "kabuka_update", kNoIndex, "株価更新(&U)..." },
    { 1, "kabuka_check", kNoIndex, "株価チェック(&C)" },
    { 2, "kabuka_checkselect", 1, "株価分析(&A)..." },
    { 2, "kabuka_checkselect", 2, "株価検証(&V)..." },
    { 2, "kabuka_checkselect", 3, "売買シミュレーション(&S)..." },
    { 2, "kabuka_checkselect", 4, "株価ランキング分析(&R)...", false },
    { 0, "vemo_iniselect", kNoIndex, "環境設定(&I)" },
    { 1, "vemo_ini", kNoIndex, "環境設定(&I)..." },
    { 1, "vemo_logonshow", kNoIndex, "ユーザ再チェック(&U)" },
    { 0, "vemo_transselect", kNoIndex, "取引明細(&T)" },
    { 1, "vemo_trans", kNoIndex, "取引明細(&T)..." },
    { 0, "vemo_marketanalysisselect", kNoIndex, "市場分析(&A)" },
    { 1, "vemo_marketanalysis", 1, "騰落銘柄数(&R)" },
    { 2, "vemo_marketriseandfall", 1, "上場区分(&M)" },
    { 2, "vemo_marketriseandfall", 2, "業種(&I)" },
    { 2, "vemo_marketriseandfall", 3, "価格帯(&P)" },
    { 1, "vemo_marketanalysis", 2, "売買高・売買代金(&N)" },
    { 2, "vemo_marketvolume", 1, "上場区分(&M)" },
    { 2, "vemo_marketvolume", 2, "業種(&I)" },
    { 2, "vemo_marketvolume", 3, "価格帯(&P)" },
    { 0, "vemo_maintenance", kNoIndex, "メンテナンス(&M)" },
    { 1, "user_maintenance", 1, "ユーザ保守(&U)..." },
    { 1, "system_maintenance", 2, "システム保守(&S)..." },
    { 0, "vemo_help", kNoIndex, "ヘルプ(&H)" },
    { 1, "vemo_helpindex", 1, "ポルカナヘルプ(&H)" },
    { 1, "vemo_helpindex", 2, "バージョン(&V)" },
};
// The stock-selection menus for the main window come first in the bar, then kMainMenus; the join
// is done at compile time, since kMainMenu is constexpr.
constexpr auto kMainMenu = joinmenus(stockselectmenu<StockMenuOf::Main>(), std::to_array(kMainMenus));

// One keyed item per stock-menu command, each under meigara_mnuselect with that command's index,
// then the two group items; the array is sized to exactly that count, so every slot is filled.
constexpr auto kMainKeyed = [] {
    std::array<KeyedItem, config::kStockMenuCommands.size() + 2> items {};
    std::size_t n = 0;
    for (const config::StockMenuCommand& c : config::kStockMenuCommands)
        items[n++] = { "meigara_mnuselect", c.index, c.command };
    items[n++] = { "mnu_serial_select", kNoIndex, config::cmd_serialgroup };
    items[n++] = { "mnu_compare_select", kNoIndex, config::cmd_compgroup };
    return items;
}();

// The chart window's keyed items, from its command table: each code whose handler's item shows a key names
// that item, with the code's Index where the control is an array.
std::vector<KeyedItem> chartkeyed()
{
    // Commands whose handler item shows no key are left out, so the list can be shorter than the
    // command table.
    std::vector<KeyedItem> items;
    for (const chart::ChartCommand& command : chart::chartcommands()) {
        const chart::HandlerItem& item = chart::handleritem(command.handler);
        if (item.showskey())
            items.push_back({ item.control, item.indexed ? command.index : kNoIndex, command.code });
    }
    return items;
}

constexpr std::string_view kChartForm = "chart_Form";
constexpr std::string_view kStockListForm = "mnu_Form";

// Opens a chosen code in the chart window with the whole database loaded.
void showchosen(const MainMenuRoutines& r, std::string code)
{
    // The hourglass stays on the stock list window from before the chart is loaded until after it
    // is shown. The code is taken by value because showchart needs a mutable string and the
    // caller's code is const.
    r.setbusy(kStockListForm, true);
    r.showchart(code, true);
    r.show(kChartForm);
    r.setbusy(kStockListForm, false);
}

void showpersonalchosen(const MainMenuRoutines& r)
{
    // The chart window shows the hourglass and the main window stops redrawing while the
    // selected-stocks list steps; both are released in reverse order.
    r.setbusy(kChartForm, true);
    r.lockupdate(true);
    r.steppersonalchosen();
    r.lockupdate(false);
    r.setbusy(kChartForm, false);
}

} // namespace

std::vector<config::MemoryItem> memorymenu(const config::History& history, const store::Database& db)
{
    return config::memorymenuitems(history, [&db](const std::string& code) -> std::optional<std::string> {
        // A position under 2 or past the end of the stock table gives no name, and memorymenuitems
        // gets std::nullopt for that code.
        const int position = store::findstockrecord(db, code);
        if (position < 2 || position >= static_cast<int>(db.stock_table.size()))
            return std::nullopt;
        return db.stock_table[static_cast<std::size_t>(position)].name;
    });
}

std::string menuitemname(std::string_view control, int index)
{
    std::string name(control);
    // Example: ("kabuka_checkselect", 3) gives "kabuka_checkselect_3"; with kNoIndex the bare
    // control name is returned.
    if (index != kNoIndex) {
        name += '_';
        name += std::to_string(index);
    }
    return name;
}

std::span<const MenuEntry> mainmenuentries() { return kMainMenu; }
std::span<const KeyedItem> mainkeyeditems() { return kMainKeyed; }
std::span<const KeyedItem> chartkeyeditems()
{
    // Built once on the first call; the static vector lives to program end, so the returned span
    // stays valid.
    static const std::vector<KeyedItem> items = chartkeyed();
    return items;
}

void meigara_mnuselect_Click(const MainMenuRoutines& r, int index)
{
    switch (index) {
    // The three list indices fill the stock list window for that index and show it, with no modal
    // choice.
    case kCodeListIndex:
    case kIndustryListIndex:
    case kNameListIndex:
        r.fillstocklist(index);
        r.show(kStockListForm);
        return;
    case kSearchIndex:
    case kRankingIndex: {
        // Both pickers return "" when nothing was chosen, and then no chart is opened.
        const auto& picker = index == kSearchIndex ? r.meigarasearch : r.rankselect;
        const std::string code = picker();
        if (!code.empty())
            showchosen(r, code);
        return;
    }
    case kPersonalIndex: {
        // The picked code is only tested for being non-empty and is not passed on;
        // showpersonalchosen steps the selected-stocks list instead.
        if (!r.personalselect().empty())
            showpersonalchosen(r);
        return;
    }
    // Any other index, such as the group, history or spare entries, does nothing here.
    default:
        return;
    }
}

void mnu_serial_select_Click(platform::WindowServices& windows, const MainMenuRoutines& r, std::string_view front)
{
    // Group list kind 0 is the consecutive-display files. A cancelled choice returns after
    // bringing front forward when it is named; mainmenuclick passes none.
    if (!r.groupselect(0)) {
        if (!front.empty())
            windows.bring_to_front(front);
        return;
    }
    r.startserial();
    windows.bring_to_front(kChartForm);
}

void mnu_compare_select_Click(platform::WindowServices& windows, const MainMenuRoutines& r, std::string_view front)
{
    // Kind 1 is the comparison files; a chosen file starts the comparison and shows the chart
    // window through r.show.
    if (!r.groupselect(1)) {
        if (!front.empty())
            windows.bring_to_front(front);
        return;
    }
    r.startcompare();
    r.show(kChartForm);
}

void kabuka_checkselect_Click(platform::WindowServices& windows, int index)
{
    static constexpr std::array<std::string_view, 3> kForms { "check2_Form", "verify_Form", "simulation_Form" };
    // Index 1 opens check2_Form, 2 verify_Form and 3 simulation_Form; index 4, the hidden ranking
    // item, and any other value open nothing.
    if (index >= 1 && index <= 3)
        windows.show_modal(kForms[static_cast<std::size_t>(index - 1)]);
}

void vemo_logonshow_Click(const config::RegistryAccess& registry)
{
    const platform::Answer answer
        = registry.prompter.message("次回のポルカナ起動時、ユーザ／パスワードのチェックを行いますか？",
            platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 1 });
    // Any answer but Yes leaves the setting unchanged.
    if (answer != platform::Answer::Yes)
        return;
    // When saving throws a FileError, the message shows its text, and the cleared flag still stays
    // in memory.
    registry.values.vemoinidirnocheck = false;
    try {
        config::saveregistry(registry, config::kFolderGroup);
    } catch (const platform::FileError& e) {
        registry.prompter.message(std::string("設定を保存できませんでした。\r\n") + e.what(), platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
    }
}

void vemo_marketriseandfall_Click(const MenuContext& m, const MainMenuRoutines& r, int index)
{
    // Menu indices 1 to 3 become graph codes 11 to 13.
    openmarketgraph(m, r, 10 + index);
}

void vemo_marketvolume_Click(const MenuContext& m, const MainMenuRoutines& r, int index)
{
    // Indices 1 to 3 become graph codes 21 to 23.
    openmarketgraph(m, r, 20 + index);
}

void vemo_helpindex_Click(platform::WindowServices& windows, const MainMenuRoutines& r, int index)
{
    // Index 1 opens the help file; any other index shows the version window.
    if (index == 1)
        r.help();
    else
        windows.show_modal("version_Form");
}

void mnu_memory_select_Click(
    const config::History& history, platform::WindowServices& windows, const MainMenuRoutines& r, int index)
{
    std::optional<std::string> code = config::memorycode(history, index);
    // An index with no stored code leaves everything as it is.
    if (!code)
        return;
    // The chart window is brought forward before loading, and the stock is shown with whole false;
    // the hourglass and the redraw lock wrap the whole sequence.
    r.setbusy(kChartForm, true);
    r.lockupdate(true);
    windows.bring_to_front(kChartForm);
    r.showchart(*code, false);
    r.show(kChartForm);
    r.setbusy(kChartForm, false);
    r.lockupdate(false);
}

void mainmenuclick(const MenuContext& m, const MainMenuRoutines& r, std::string_view control, int index)
{
    // Names are matched in turn as plain strings; a name that matches none, such as a menu title
    // or a separator, runs nothing. The group items pass no front window.
    if (control == "meigara_mnuselect")
        meigara_mnuselect_Click(r, index);
    else if (control == "mnu_serial_select")
        mnu_serial_select_Click(m.windows, r);
    else if (control == "mnu_compare_select")
        mnu_compare_select_Click(m.windows, r);
    else if (control == "mnu_memory_select")
        mnu_memory_select_Click(m.menus.history, m.windows, r, index);
    else if (control == "kabuka_get_yahoo")
        m.windows.show_modal("kabuget_yahoo_Form");
    else if (control == "kabuka_update")
        m.windows.show_modal("update_Form");
    else if (control == "kabuka_checkselect")
        kabuka_checkselect_Click(m.windows, index);
    else if (control == "vemo_ini")
        store::showiniform(m.windows);
    else if (control == "vemo_logonshow")
        vemo_logonshow_Click(m.registry);
    else if (control == "vemo_trans")
        m.windows.show_modal("torihiki_Form");
    else if (control == "vemo_marketriseandfall")
        vemo_marketriseandfall_Click(m, r, index);
    else if (control == "vemo_marketvolume")
        vemo_marketvolume_Click(m, r, index);
    else if (control == "user_maintenance")
        m.windows.show_modal("maintenance_Form");
    else if (control == "system_maintenance")
        m.windows.show_modal("maintenance2_Form");
    else if (control == "vemo_helpindex")
        vemo_helpindex_Click(m.windows, r, index);
}

void MDIForm_MouseDown(const MainMenuRoutines& r, int button)
{
    if (button == 1)
        r.chartpageback();
    else if (button == 2)
        r.chartpageforward();
}

void MDIForm_MouseUp(const MainMenuRoutines& r, int button)
{
    if (button == 1)
        r.chartstepback();
    else if (button == 2)
        r.chartstepforward();
}

} // namespace shell
