// The stock search window's three lists (by code, by industry, by name reading), the filling of its nine-row
// page, and the positions its searches move to.
#pragma once

#include <string_view>

#include "lists/paging.h"
#include "lists/state.h"
#include "lists/stock_menu.h"
#include "platform/grid_data.h"
#include "store/database.h"
#include "store/industries.h"

namespace lists {

inline constexpr int kSearchPageRows = 9; // data rows 1 to 9 under the header row 0
inline constexpr int kSearchColumns = 3; // code, registered name, name reading
inline constexpr int kIndustryEntries = static_cast<int>(store::kIndustries.size()); // the combo box
using store::kNoIndustry;

// The list positions of a mode: the master's stock records 2 to stock_count by code, the industry list
// 1 to picker_industry_count, or the name index 1 to index_count by reading.
PageRange searchrange(const store::Database& db, const ListsState& state, SearchMode mode);

// The industry code of a combo-box entry (0 to 10; 500 for the last) and the entry of an industry code.
int industryofentry(int entry);
int entryofindustry(int code);

// Rebuilds picker_industry_list (1-based codes as stored, in master order) and picker_industry_count with
// every master stock of the industry code, whatever its listing code or deletion mark.
void makegyousyu(const store::Database& db, ListsState& state, int industry_code);

// A grid of the header row and nine empty data rows in the [MenuColor] colours, columns centred.
platform::GridData searchgrid(const MenuColors& colors);
// Writes data rows 1 to 9 with list positions first to first + 8 of the mode. A row's stock is looked up
// without touching any stock slot; a code that the master lacks shows "未登録" as its name, in the default
// text colour. Rows past the list's end are emptied (their colours stay).
void fillsearchpage(const store::Database& db, const MenuColors& colors, const ListsState& state, SearchMode mode,
    int first, platform::GridData& grid);

// Where a code search puts the list: the master position of the code (upper-cased, blanks removed), or of
// the last stock whose code sorts before it; 1 when none does (an empty text included).
int codesearchposition(const store::Database& db, std::string_view text);
// The scroll value that the search button moves the list to: the found position in the top row, or the last
// page when the position lies within it. Code mode searches the upper-cased text, company-name mode the text
// as typed (its first entry beginning with it, else where it would stand); `current` when the search does
// nothing (industry mode, an empty text in company-name mode).
int searchvalue(
    const store::Database& db, const ListsState& state, SearchMode mode, std::string_view text, int current);

} // namespace lists
