// The Index values of the 銘柄選択 menu's items (meigara_mnuselect), kept below the windows so that the chart's
// command table and toolbar name them as the menus do.
#pragma once

namespace config {

// The same in the main window, the stock list window, the chart window and the market graph window. A list
// item's Index is also the kind of list it builds (menu_list_kind).
inline constexpr int kCodeListIndex = 10;
inline constexpr int kIndustryListIndex = 20;
inline constexpr int kNameListIndex = 30;
inline constexpr int kSpareIndex = 40; // 予備, never shown
inline constexpr int kSearchIndex = 50; // the stock search window
inline constexpr int kGroupMenuIndex = 57; // the sub-menu of the group files
inline constexpr int kPersonalIndex = 60; // the selected-stocks window
inline constexpr int kRankingIndex = 70; // the ranking window
inline constexpr int kHistoryMenuIndex = 80; // the sub-menu of the recently shown stocks

} // namespace config
