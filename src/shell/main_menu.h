// The main window's menu bar as data, the keyed menu items of every window, and the main window's menu and
// mouse handlers.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/history.h"
#include "config/registry_groups.h"
#include "lists/stock_menu.h"
#include "platform/prompter.h"
#include "platform/routine_slot.h"
#include "platform/window_services.h"
#include "shell/menu_state.h"
#include "store/database.h"
#include "store/lookups.h"
#include "store/store_options.h"

namespace shell {

// Index of a menu control that is not a control array.
inline constexpr int kNoIndex = -1;
// The Index values of meigara_mnuselect, which every window with a 銘柄選択 menu shares.
using lists::kCodeListIndex;
using lists::kGroupMenuIndex;
using lists::kHistoryMenuIndex;
using lists::kIndustryListIndex;
using lists::kNameListIndex;
using lists::kPersonalIndex;
using lists::kRankingIndex;
using lists::kSearchIndex;
using lists::kSpareIndex;

// The name a menu item's widget carries: the control's name, and for an item of a control array its index
// after an underscore ("meigara_mnuselect_10", "mnu_serial_select"). Every window names its menu items so,
// which is how the keyed captions and the menu switches find them.
std::string menuitemname(std::string_view control, int index = kNoIndex);

// One line of the main window's menu bar, top to bottom.
struct MenuEntry {
    int level; // 0 a menu of the bar; 1 an item of it; 2 an item of a sub-menu of level 1
    std::string_view control;
    int index; // control-array index, or kNoIndex
    std::string_view caption; // "-" is a separator line
    bool visible = true;
};

// The main window's menus. An entry followed by deeper entries opens a sub-menu; the history sub-menu
// (meigara_mnuselect 80) is filled from the history when it opens.
std::span<const MenuEntry> mainmenuentries();

// A menu item that shows the key bound to its command.
struct KeyedItem {
    std::string_view control;
    int index; // kNoIndex for a single control
    int command;
};

// The stock-selection items that the main window, the stock list window and the market graph window share.
std::span<const KeyedItem> mainkeyeditems();
// The chart window's 107 keyed items, in the order of its command table, which they are derived from.
std::span<const KeyedItem> chartkeyeditems();

// What the main menu calls in other subsystems and in the window layer, each routine bound to the program's
// state by the window that fills the table. Every slot starts as a routine that logs "not wired: NAME" and does
// nothing (a picker then gives no code, a group choice false, a date 0); the program's table fills them all.
struct MainMenuRoutines {
    using Routine = std::function<void()>;

    // Windows by class name: shows one not modal and brings it to the front; the hourglass pointer on one.
    std::function<void(std::string_view form)> show = platform::notwired<void(std::string_view)>("show");
    std::function<void(std::string_view form, bool busy)> setbusy
        = platform::notwired<void(std::string_view, bool)>("setbusy");
    // Suspends (true) and releases (false) the redrawing of the main window.
    std::function<void(bool locked)> lockupdate = platform::notwired<void(bool)>("lockupdate");
    // Lets pending window events run.
    Routine yield = platform::notwired<void()>("yield");
    // Opens the help file at its contents.
    Routine help = platform::notwired<void()>("help");

    // The stock list window, filled for menu index 10 (`stocklist_kind` 1, showcodemenu with 100), 20
    // (`stocklist_kind` 5, showgyousyumenu with 1010) or 30 (`stocklist_kind` 2, showsyameimenu with 100).
    std::function<void(int index)> fillstocklist = platform::notwired<void(int)>("fillstocklist");
    // The pickers: each sets up and shows its window modally and returns the chosen code, "" for none.
    // meigaraselect2_Form (`search_result_code`); personal_Form after `stocklist_kind` 0,
    // `personal_list_kind` 0, `personal_edit_mode` 2 and an empty `personal_code` (`personal_selected_code`);
    // rankselect_Form after an empty `rank_code` (`rank_code`).
    std::function<std::string()> meigarasearch = platform::notwired<std::string()>("meigarasearch");
    std::function<std::string()> personalselect = platform::notwired<std::string()>("personalselect");
    std::function<std::string()> rankselect = platform::notwired<std::string()>("rankselect");
    // group_Form with `group_list_kind` 0 (consecutive-display files) or 1 (comparison files); true when a
    // file was chosen (`group_selected`).
    std::function<bool(int group_list_kind)> groupselect = platform::notwired<bool(int)>("groupselect");

    // Shows a stock in the chart window: `move_base` 1; when `whole`, `daily_count` and `daily_pos` both
    // at the whole database's newest day; chartlayout; showchart with the code (which adds it to the history).
    std::function<void(std::string& code, bool whole)> showchart
        = platform::notwired<void(std::string&, bool)>("showchart");
    // After a choice in personal_Form: the comparison, consecutive and selected-stock positions to 0, one
    // step of the selected-stocks list, `personal_position` = `personal_last_position`, pending events run,
    // and one more step.
    Routine steppersonalchosen = platform::notwired<void()>("steppersonalchosen");
    // A chosen group file: `personal_mode` 0 and `comp_mode` 0, `serial_position` 0 and one step of the
    // consecutive-display list; or `personal_mode` 0, `comp_mode` 1, `compare_position` 0 and one step of the
    // comparison list.
    Routine startserial = platform::notwired<void()>("startserial");
    Routine startcompare = platform::notwired<void()>("startcompare");
    // Chart paging by one page (`moveday` bars) or one bar.
    Routine chartpageback = platform::notwired<void()>("chartpageback");
    Routine chartpageforward = platform::notwired<void()>("chartpageforward");
    Routine chartstepback = platform::notwired<void()>("chartstepback");
    Routine chartstepforward = platform::notwired<void()>("chartstepforward");

    // The date of a stock's newest daily bar, read without making it the chart or second stock; 0 when
    // the stock or its prices cannot be read.
    std::function<double(const std::string& code)> lastbardate
        = platform::notwired<double(const std::string&)>("lastbardate");
    // Draws the market graph of a graph code (11 to 13 advance and decline, 21 to 23 volume and turnover).
    std::function<void(int graph_code)> showmarketgraph = platform::notwired<void(int)>("showmarketgraph");
    // The chart window's own stock choices, which the background window's keys run: its
    // meigara_mnuselect_Click with a menu index (10, 20, 30, 50, 60, 70), its mnu_serial_select_Click and its
    // mnu_compare_select_Click. The chart window is created when it does not exist yet.
    std::function<void(int index)> chartmeigaraselect = platform::notwired<void(int)>("chartmeigaraselect");
    Routine chartserialselect = platform::notwired<void()>("chartserialselect");
    Routine chartcompareselect = platform::notwired<void()>("chartcompareselect");
};

// What the main menu's handlers read and change besides their routines; the App builds it for each call
// (App::menucontext).
struct MenuContext {
    MenuState& menus;
    const store::Database& db; // the market statistics' date
    platform::WindowServices& windows;
    platform::Prompter& prompter;
    config::RegistryAccess registry; // the registry group of the settings folder, which 「ユーザ再チェック」 saves
};

// The handlers of the main window's menu items, under their controls' names.
void meigara_mnuselect_Click(const MainMenuRoutines& r, int index);
// The group items, which the market graph window runs too: a cancelled group choice brings `front` (when
// named) back to the front.
void mnu_serial_select_Click(platform::WindowServices& windows, const MainMenuRoutines& r, std::string_view front = {});
void mnu_compare_select_Click(
    platform::WindowServices& windows, const MainMenuRoutines& r, std::string_view front = {});
void kabuka_checkselect_Click(platform::WindowServices& windows, int index);
// Messages go to the registry access's prompter.
void vemo_logonshow_Click(const config::RegistryAccess& registry);
void vemo_marketriseandfall_Click(const MenuContext& m, const MainMenuRoutines& r, int index);
void vemo_marketvolume_Click(const MenuContext& m, const MainMenuRoutines& r, int index);
void vemo_helpindex_Click(platform::WindowServices& windows, const MainMenuRoutines& r, int index);
void mnu_memory_select_Click(
    const config::History& history, platform::WindowServices& windows, const MainMenuRoutines& r, int index);

// The market graphs check their statistics against the index's date with the store's lookup.
using store::lastdailydate;

// The items of a history menu, with the names the stock master holds (looked up without changing any stock
// slot).
std::vector<config::MemoryItem> memorymenu(const config::History& history, const store::Database& db);

// Runs the handler of a main-menu item by its control's name and index; items without an action (the
// menus themselves, separators, sub-menu items) do nothing.
void mainmenuclick(const MenuContext& m, const MainMenuRoutines& r, std::string_view control, int index);

// Mouse buttons on the main window's background: 1 left, 2 right. A press pages the chart (left back,
// right forward) and a release moves it one bar more the same way; other buttons do nothing.
void MDIForm_MouseDown(const MainMenuRoutines& r, int button);
void MDIForm_MouseUp(const MainMenuRoutines& r, int button);

} // namespace shell
