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

// How the user reaches a writer: a menu or item of the window's menu bar (or a key bound to it), or a writer
// without a menu: a gesture on the chart, a window that writes as it opens and saves, the shut-down.
enum class WriterReach { Menu, Other };

// One command: the window's class, the menu or item as its menu bar names it (menuitemname without an index) or the
// name of a writer without a menu, what it writes and how it is reached. A row whose control is an item under a
// switched menu keeps the command off when it is reached without its menu, by a key.
struct WritingCommand {
    std::string_view window;
    std::string_view control;
    WrittenData writes;
    WriterReach reach;
};

// The writers without a menu: Ctrl+Alt and a drag or a right click on a chart pane add and remove trend lines
// ("vemo.lin"); the note window creates and saves a stock's note (note/<code>.txt in the program folder); the
// shut-down writes the history of shown stocks ("vemo.mem").
inline constexpr std::string_view kTrendLineGesture = "trendline_gesture";
inline constexpr std::string_view kNoteText = "note_text";
inline constexpr std::string_view kMemoryFile = "memory_file";

inline constexpr WritingCommand kWritingCommands[] = {
    { "MDIForm1", "kabuka_updateselect", WrittenData::Database, WriterReach::Menu },
    { "MDIForm1", "vemo_maintenance", WrittenData::Database, WriterReach::Menu },
    { "MDIForm1", "vemo_marketanalysisselect", WrittenData::Database, WriterReach::Menu },
    { "MDIForm1", "kabuka_check", WrittenData::UserFiles, WriterReach::Menu },
    { "MDIForm1", "vemo_iniselect", WrittenData::UserFiles, WriterReach::Menu },
    { "MDIForm1", "vemo_transselect", WrittenData::UserFiles, WriterReach::Menu },
    { "chart_Form", "mnu_filemake", WrittenData::UserFiles, WriterReach::Menu },
    { "chart_Form", "mnu_meigarafilemake", WrittenData::UserFiles, WriterReach::Menu },
    { "chart_Form", "mnu_filerevision", WrittenData::UserFiles, WriterReach::Menu },
    { "chart_Form", "mnu_meigarafilerevision", WrittenData::UserFiles, WriterReach::Menu },
    { "chart_Form", "mnu_trendDelete", WrittenData::Database, WriterReach::Menu },
    { "chart_Form", "mnu_key_select", WrittenData::UserFiles, WriterReach::Menu },
    { "chart_Form", "mnu_daily_select", WrittenData::Database, WriterReach::Menu },
    { "chart_Form", "mnu_real_select", WrittenData::Database, WriterReach::Menu },
    { "chart_Form", kTrendLineGesture, WrittenData::Database, WriterReach::Other },
    { "note_Form", kNoteText, WrittenData::Database, WriterReach::Other },
    { "MDIForm1", kMemoryFile, WrittenData::Database, WriterReach::Other },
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
