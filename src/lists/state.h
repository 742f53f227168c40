// lists::ListsState: what the stock lists and pickers share with the rest of the program: the list shown last,
// the stepping order of next and previous stock, and the values that the modal pickers hand back.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lists/calendar.h"
#include "platform/grid_data.h"
#include "store/file_records.h"

namespace lists {

// The list that the stock list window shows, as the last builder left it.
struct StockMenu {
    std::string caption; // the window's caption; a builder given no list keeps the previous one
    int menu_kind = 0; // which sub-list menus are on the menu bar: 1 code, 2 industry, 3 company name
    platform::GridData grid; // row 0 the header; three stocks to a row as (code, name) column pairs
    int scroll_max = 1; // the scroll bar's range is 1 to scroll_max; its value is the grid's top row
    int scroll_value = 1;
};

// The watch lists that the selected-stocks window shows, beside the three file-backed ones of the database, and
// what its openers hand to it and read back from it.
struct WatchState {
    // Which list is current: 0 the selected stocks for picking, 1 the consecutive-display list, 2 the
    // comparison list, 3 the selected stocks for editing; and 0 make, 1 revise, 2 pick.
    int personal_list_kind = 0;
    int personal_edit_mode = 0;
    std::string personal_code; // put into the code box at opening; "" for none
    std::string personal_selected_code; // the picked code without blanks; "" when nothing was picked
    int personal_last_position = 0; // 1-based list position of the picked entry minus one
    bool personal_modified = false; // the selected-stocks list changed while the window was open
    // The lists of a consecutive-display or comparison file being revised: in memory only, entries 1..count
    // (only the header's count is used); in the comparison list entries 2k − 1 and 2k form pair k.
    store::WatchHeader serial_stock_header, compare_stock_header;
    std::vector<store::WatchRec> serial_stock_list, compare_stock_list;
    // The "T:" and "D:" texts of the file being revised.
    std::string serial_file_title, serial_file_date;
    std::string compare_file_title, compare_file_date;
};

// What the group files window hands back to its openers: group_list_kind 0 the consecutive-display group, any
// other value the comparison group.
struct GroupState {
    int group_list_kind = 0;
    bool group_selected = false; // an entry was chosen
    std::string group_chosen_file; // its path in the native form
};

// What the list-file title dialog hands back: "T:" + title, "D:" + date and the chosen file; the path stays ""
// when the dialog was cancelled.
struct ListFileTitle {
    std::string display_title_line;
    std::string display_date_line;
    std::string display_file_path;
};

// The stock search window's three lists.
enum class SearchMode { Code = 0, Industry = 1, Name = 2 };

struct ListsState {
    // The kind of list built last: 10 code, 20 industry, 30 company name; 0 before any. The Index of that
    // list is Database::menu_list_index, which the master loader also resets.
    int menu_list_kind = 0;
    // The order of the chart window's next and previous stock under the automatic setting: 0 every stock by
    // code, 1 the chart stock's market by code, 2 every stock by name reading, 3 the market by name reading,
    // 4 the chart stock's industry by code, 5 its market and industry by code.
    int stocklist_kind = 0;

    StockMenu stock_menu;
    // Called after every build, so that the stock list window, when it exists, shows the new list.
    std::function<void()> stock_menu_changed;

    // The stock search window. Its mode and industry outlive it and choose the next opening's list.
    std::string search_result_code; // the picked code without blanks; empty: nothing was picked
    SearchMode picker_mode = SearchMode::Code;
    int picker_industry_code = 0; // (combo entry + 1) × 10: 10 to 100, 110 for the stocks without one
    std::vector<std::string> picker_industry_list { std::string() }; // codes as stored, 1-based
    int picker_industry_count = 0;
    bool selecting_second = false; // set by the chart window while the second stock is being chosen

    // The code-entry dialog: the starting text in, the typed text (upper case) out.
    std::string input_brand_code;
    // The calendar picker: the accepted date as "yyyy/mm/dd" (empty: none), and what it keeps between
    // openings.
    std::string calendar_date;
    CalendarState calendar;
    WatchState watch;
    GroupState group;
    ListFileTitle list_file_title;
    // The ranking viewer's picked code.
    std::string rank_code;

    // Chart stocks that name order could not find in the name index and that have been reported once.
    std::set<std::string> unindexed_reported;
};

} // namespace lists
