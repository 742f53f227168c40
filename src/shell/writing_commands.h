// shell::kWritingCommands: the menu commands of every window that write data files, and which running marker a copy
// must own for each to be on.
#pragma once

#include <string_view>

#include "shell/shell_state.h"

namespace shell {

// What a command writes: the price database and the files beside it in the program and data folders, which only the
// owner of "vemo.act" changes; or the user's own files in the settings folder, which the owner of either marker
// changes.
enum class WrittenData { Database, UserFiles };

// One command: the window's class, the menu or item as its menu bar names it (menuitemname without an index), and
// what it writes. A row whose control is an item under a switched menu keeps the command off when it is reached
// without its menu, by a key.
struct WritingCommand {
    std::string_view window;
    std::string_view control;
    WrittenData writes;
};

inline constexpr WritingCommand kWritingCommands[] = {
    { "MDIForm1", "kabuka_updateselect", WrittenData::Database },
    { "MDIForm1", "vemo_maintenance", WrittenData::Database },
    { "MDIForm1", "vemo_marketanalysisselect", WrittenData::Database },
    { "MDIForm1", "kabuka_check", WrittenData::UserFiles },
    { "MDIForm1", "vemo_iniselect", WrittenData::UserFiles },
    { "MDIForm1", "vemo_transselect", WrittenData::UserFiles },
    { "chart_Form", "mnu_filemake", WrittenData::UserFiles },
    { "chart_Form", "mnu_meigarafilemake", WrittenData::UserFiles },
    { "chart_Form", "mnu_filerevision", WrittenData::UserFiles },
    { "chart_Form", "mnu_meigarafilerevision", WrittenData::UserFiles },
    { "chart_Form", "mnu_trendDelete", WrittenData::Database },
    { "chart_Form", "mnu_key_select", WrittenData::UserFiles },
    { "chart_Form", "mnu_daily_select", WrittenData::Database },
    { "chart_Form", "mnu_real_select", WrittenData::Database },
};

// Whether the command is on in this copy: a command that writes nothing always is; one that writes follows the
// start-up's second-copy check (data_menus_enabled, user_menus_enabled).
constexpr bool commandenabled(const ShellState& s, std::string_view window, std::string_view control)
{
    for (const WritingCommand& c : kWritingCommands)
        if (c.window == window && c.control == control)
            return c.writes == WrittenData::Database ? s.data_menus_enabled : s.user_menus_enabled;
    return true;
}

} // namespace shell
