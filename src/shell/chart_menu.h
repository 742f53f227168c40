// The chart window's menu bar as data: its fourteen menus in order, the hidden ones marked, each item under the
// name that menuitemname gives it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/registry_groups.h"
#include "config/settings.h"
#include "shell/main_menu.h"

namespace shell {

// The chart window's menus, top to bottom, in the main menu's shape. A top-level entry with no deeper entries
// after it is an item of the bar itself (前頁, 次頁, 連続（比較）チャート). The history sub-menu
// (meigara_mnuselect 80) is filled from the history when it opens.
std::span<const MenuEntry> chartmenuentries();

// A caption that the chart window's menus take from the settings in place of their layout caption.
struct MenuCaption {
    std::string_view control;
    int index;
    std::string caption;
};

// The user-formula items (mnu_chart 810, 820, 830: the first word of a non-empty title with "(&O)", "(&Q)",
// "(&T)") and the composite items of the current daily, weekly and monthly composite chart (mnu_chart 840,
// mnu_wchartsubchart 3, mnu_mchartsubchart 3: the first word of its title when it has one and its switch is 1,
// else "複合チャート", "週足複合チャート" or "月足複合チャート" with its number as a full-width digit, each with
// "(&U)"). An item left out keeps its layout caption: an empty user-formula title, a composite number outside
// 1 to 6.
std::vector<MenuCaption> chartmenucaptions(const config::Settings& settings, const config::RegistryValues& registry);

// Chart-window items that have no function: they sit in 表示モード選択, which is never shown, so nothing can
// choose them, and choosing one from code does nothing. No handler is to come for them.
inline constexpr std::array<std::string_view, 2> kChartMenuItemsWithoutFunction {
    "mnu_meigaraserialfile",
    "mnu_meigaracompfile",
};

constexpr bool chartmenuitemwithoutfunction(std::string_view control)
{
    for (std::string_view c : kChartMenuItemsWithoutFunction)
        if (c == control)
            return true;
    return false;
}

} // namespace shell
