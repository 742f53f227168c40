// The 銘柄選択 menu (meigara_mnu) that the main window, the stock list window, the chart window and the market
// graph window share, as entries of the main menu's shape, and the joining of it to a window's other menus.
#pragma once

#include <array>
#include <cstddef>

#include "shell/main_menu.h"

namespace shell {

// The window a 銘柄選択 menu is laid out for. The windows' layouts differ in small things only, each kept as its
// window has it: the chart window's search and selected-stocks captions end in a blank; the separator between
// 選択銘柄 and ランキング銘柄 is Index 66 in the main window, 65 in the stock list and chart windows, and the market
// graph window has none; its group item reads "グループ選択(&G)...".
enum class StockMenuOf { Main, StockList, Chart, MarketGraph };

// The menu with its items (meigara_mnuselect by their Index), the group sub-menu (mnu_serial_select,
// mnu_compare_select) and the history sub-menu (mnu_memory_select, filled from the history when it opens).
template <StockMenuOf W> constexpr auto stockselectmenu()
{
    constexpr bool chart = W == StockMenuOf::Chart;
    constexpr bool graph = W == StockMenuOf::MarketGraph;
    constexpr std::string_view item = "meigara_mnuselect";
    std::array<MenuEntry, graph ? 16 : 17> m {};
    std::size_t n = 0;
    m[n++] = { 0, "meigara_mnu", kNoIndex, "銘柄選択(&F)" };
    m[n++] = { 1, item, kCodeListIndex, "証券コード(&C)" };
    m[n++] = { 1, item, kIndustryListIndex, "業種(&I)" };
    m[n++] = { 1, item, kNameListIndex, "社名(&N)" };
    m[n++] = { 1, item, kSpareIndex, "予備(&R)", false };
    m[n++] = { 1, item, 45, "-" };
    m[n++] = { 1, item, kSearchIndex, chart ? "銘柄検索(&F)... " : "銘柄検索(&F)..." };
    m[n++] = { 1, item, 55, "-" };
    m[n++] = { 1, item, kGroupMenuIndex, graph ? "グループ選択(&G)..." : "グループ選択(&G)" };
    m[n++] = { 2, "mnu_serial_select", kNoIndex, "連続表示グループ(&S)..." };
    m[n++] = { 2, "mnu_compare_select", kNoIndex, "比較表示グループ(&C)..." };
    m[n++] = { 1, item, kPersonalIndex, chart ? "選択銘柄(&P)... " : "選択銘柄(&P)..." };
    if (!graph)
        m[n++] = { 1, item, W == StockMenuOf::Main ? 66 : 65, "-" };
    m[n++] = { 1, item, kRankingIndex, "ランキング銘柄(&R)..." };
    m[n++] = { 1, item, 75, "-" };
    m[n++] = { 1, item, kHistoryMenuIndex, "履歴(&M)" };
    m[n++] = { 2, "mnu_memory_select", 1, "なし" };
    return m;
}

// A window's menu bar from its parts, in order.
template <std::size_t N, std::size_t M>
constexpr std::array<MenuEntry, N + M> joinmenus(
    const std::array<MenuEntry, N>& first, const std::array<MenuEntry, M>& rest)
{
    std::array<MenuEntry, N + M> joined {};
    for (std::size_t i = 0; i < N; ++i)
        joined[i] = first[i];
    for (std::size_t i = 0; i < M; ++i)
        joined[N + i] = rest[i];
    return joined;
}

} // namespace shell
