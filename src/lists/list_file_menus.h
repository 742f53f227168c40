// The chart window's 管理ファイル menu without its windows: choosing the consecutive-display or comparison file to
// step through, revising a list file in the list editor, and the one-key add of the chart stock to a work list.
#pragma once

#include <functional>

#include "chart/context.h"
#include "chart/list_stepping.h"
#include "lists/watch_list.h"

namespace lists {

// The modal windows that the commands show, and the chart window brought to the front after each (with the main
// window's redrawing suspended meanwhile). The consecutive-display dialog answers in WindowState's
// serial_dialog_ok and list_file_in_use; the list editor in WatchState's personal_modified.
struct ListFileWindows {
    std::function<void()> serialdialog;
    std::function<void()> listeditor;
    std::function<void()> tofront;
};

// 選択 > 連続表示ファイル (kind kWatchSerial) or 比較表示ファイル (kWatchCompare): the dialog for that file; once
// confirmed the list is stepped afresh from its first entry, else comp_mode is as it was.
void choosedisplayfile(const chart::Context& c, const chart::ListServices& services, WatchState& watch,
    const ListFileWindows& windows, int kind);

// 修正 of the consecutive-display or comparison file (through the dialog's 選択, then the file read without moving
// any stock slot) or of the selected stocks (kWatchSelected), in the list editor. An empty file setting asks
// whether to end; a file that cannot be read is reported and ends the revision with the lists as they were.
// The revised file that the chart window is stepping through is stepped afresh when the editor changed it.
// Ends with personal_edit_mode 0 and comp_mode as it was.
void reviselistfile(const chart::Context& c, const chart::ListServices& services, WatchContext& watch_context,
    const ListFileWindows& windows, int kind);

} // namespace lists
