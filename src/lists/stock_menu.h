// The stock list window's list builders (by code initial, by name-reading initial, by industry), its grid
// geometry, and the first half of the 銘柄選択 menus that choose which list to build.
#pragma once

#include <string>

#include "config/settings.h"
#include "config/stock_menu_index.h"
#include "lists/state.h"
#include "platform/canvas.h"
#include "store/database.h"

namespace lists {

// The [MenuColor] settings as the grids use them.
struct MenuColors {
    platform::Color base = 0; // grid background
    platform::Color text = 0; // default text; names of a kind code outside 1 to 4
    platform::Color line = 0; // grid lines
    platform::Color fixbase = 0; // header row background (may name a system colour: top bit set)
    platform::Color fixtext = 0; // header row text
    platform::Color nyse = 0; // code of listing code 1
    platform::Color nasdaq = 0; // code of listing code 2
    platform::Color nasdaq_nm = 0; // code of listing code 3 and any other
    platform::Color nyse_other = 0; // name of kind code 1
    platform::Color new_york = 0; // name of kind code 2
    platform::Color nasdaq_sc = 0; // name of kind code 3
    platform::Color new_york_other = 0; // name of kind code 4
};
MenuColors menucolors(const config::Settings& settings);
// A stock's code colour by its listing code, and its name colour by its kind code.
platform::Color codecolor(const MenuColors& colors, int market);
platform::Color namecolor(const MenuColors& colors, int kind);

inline constexpr int kMenuColumns = 10; // three (code, name) pairs in columns 0 to 5; 6 to 9 stay empty
inline constexpr int kMenuSpareRows = 30; // rows beyond the stocks, so the last ones can scroll to the top
inline constexpr int kMenuPageRows = 30; // rows a page shows, the header included

// Builders. `index` is the list's Index: 100 + k (NY), 200 + k (NA), 300 + k (other markets) or 900 + k (all
// markets) with k the letter number (0–25 A–Z, 26 anything else) for the code and company-name lists;
// 1000 × m + industry code (m 1, 2, 3, 9; codes 10 to 100 and 500) for the industry lists. Each records the
// list (menu_list_kind, menu_list_index, stocklist_kind), writes state.stock_menu and calls
// state.stock_menu_changed. index_table is read, never reordered.
//
// An Index within the count table that names no list keeps the caption and gives an empty grid; an Index
// outside the count table gives the first list of the kind (100, or 1010 for the industry lists, whose
// reloaded-master Index 11 would otherwise read before the table). The grid has the rows that the count
// asks for, and more when the scan takes more stocks than the count holds.
void showcodemenu(store::Database& db, const config::Settings& settings, ListsState& state, int index);
void showsyameimenu(store::Database& db, const config::Settings& settings, ListsState& state, int index);
void showgyousyumenu(store::Database& db, const config::Settings& settings, ListsState& state, int index);

// The Index values of the 銘柄選択 menu's items, as the lists name them.
using config::kCodeListIndex;
using config::kGroupMenuIndex;
using config::kHistoryMenuIndex;
using config::kIndustryListIndex;
using config::kNameListIndex;
using config::kPersonalIndex;
using config::kRankingIndex;
using config::kSearchIndex;
using config::kSpareIndex;

// The first half of the 銘柄選択 menus for a list item (Index 10 code, 20 industry, 30 company name): sets
// stocklist_kind and builds the list shown last of that kind when `reopen_last` and that kind was built
// last, else the first list of the kind. False for any other Index (nothing is built).
bool fillstocklist(
    store::Database& db, const config::Settings& settings, ListsState& state, int menu_index, bool reopen_last);

// The stock list window's geometry for the main window's inner size (twips), as mnugridlayout lays it out.
struct MenuGridLayout {
    double grid_width = 0;
    double grid_height = 0;
    bool set_rows = false; // false: the grid is too low to lay out; row heights stay as they were
    double row_height = 0;
    bool set_columns = false; // false: too narrow; column widths stay as they were
    double code_width = 0; // columns 0, 2, 4
    double name_width = 0; // columns 1, 3, 5
    int font_size = 0; // points; 0 when neither rows nor columns were laid out here
    bool place_scroll = false; // false while the main window is minimised: the scroll bar stays put
    double scroll_left = 0;
    double scroll_width = 0;
    double scroll_height = 0;
};
// `code_width_now` and `row_height_now` are the sizes the grid has when a dimension is not laid out.
MenuGridLayout mnugridlayout(
    double inner_width, double inner_height, bool minimized, double code_width_now = 0, double row_height_now = 0);
// Font size in points for a code column w and a row h (twips): follows the row height unless the code column
// is too narrow for about 4.3 half-width characters.
int menufontsize(double code_width, double row_height);

} // namespace lists
