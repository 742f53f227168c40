// shell::ShellState: the state of the program's life — command line, start-up step, login, running markers.
#pragma once

#include <set>
#include <string>

#include "platform/currency.h"
#include "shell/busy_runs.h"
#include "shell/instance_marker.h"
#include "shell/ramdisk.h"

namespace shell {

struct ShellState {
    // The number of the start-up step under way (1 … 3302); written to the start-up error file.
    int startup_step = 0;
    // The stock code of the command line's second piece without blanks, or "".
    std::string commandline_code;
    // The settings folder of the command line's third piece (with its trailing separator), or "" when the
    // piece is missing or the folder holds no "vemo.ini".
    std::string commandline_inidir;
    // The help file beside the executable.
    std::string help_file;

    // The login was passed or skipped; the failed OK presses of the login dialog in this run.
    bool logon_ok = false;
    int logon_count = 0;
    // True while the start-up uses the about box as its progress window.
    bool startup_running = false;

    // Share of the chart window's height outside the two chart panes, and the upper pane's share as the
    // registry held it at start-up.
    platform::Currency chart_gap_ratio;
    platform::Currency saved_chart1hiritu;
    // The date of the newest trading day in the price database (a date value; 0 before start-up step 45).
    double last_data_date = 0;
    // The number after the newest ranking history copy (date_count + 1).
    int rank_file_no = 0;
    // Set once the start-up reached the chart stock; only then does the shut-down save the chart-2 kind.
    bool chart_started = false;

    // The running markers "vemo.act" (program folder, and beside the price database in the system folder)
    // and "vemouser.act" (settings folder) and whether this copy owns them: only an owner changes the
    // price database, deletes a marker at exit, or copies RAM-disk files back to the hard disk.
    // `actfile_owner` needs both "vemo.act" markers.
    InstanceMarker actfile;
    InstanceMarker dataactfile;
    InstanceMarker useractfile;
    bool actfile_owner = false;
    bool useractfile_owner = false;
    // The data folder cannot be written (its marker, or without the program folder's marker any file, could not be
    // made there), so this copy reads the data as it is, creates nothing in it and keeps the data menus off.
    bool data_folder_readonly = false;
    // Why the program or settings folder's marker could not be made there ("" when it could, or another copy
    // holds it): a folder that cannot be written, or a marker's name taken by a folder. This copy then owns nothing
    // there, and the start-up says so once instead of asking about a second copy.
    std::string program_marker_failure;
    std::string settings_marker_failure;
    // Menus that change the price database (株価データ, メンテナンス, 市場分析) and the user's own data
    // (株価チェック, 環境設定, 取引明細, and the chart window's 作成 and 修正); windows built later read these.
    bool data_menus_enabled = true;
    bool user_menus_enabled = true;

    // The screen's size in twips; the main window's size when the registry holds none.
    float screen_width_twips = 28800;
    float screen_height_twips = 16200;

    // The hard-disk folders and the RAM-disk copies' times while the RAM disk is in use.
    RamdiskState ramdisk;
    // The RAM-disk folder that the start-up's copy switched to; "" when the run works on the hard disk.
    std::string ramdisk_in_use;

    // What this run has read, so that the shut-down writes back only values it holds: registry groups by
    // number, and the history of recently shown stocks.
    std::set<int> registry_groups_read;
    bool history_read = false;
    // The registry values ("[section] name=text") that did not convert and were named to the user.
    std::set<std::string> registry_values_replaced;
    // A registry write failed during the start-up and the user was told; later failures are not told again.
    bool registry_unwritable_told = false;
    // The shut-down has run (it runs once, whatever closes the main window).
    bool shutdown_done = false;
    // The main window was closed, or a termination signal came, while the start-up ran: it ends before its next
    // step, and the shut-down follows.
    bool end_asked = false;
    // The long runs that write, under way now; the shut-down waits for them.
    BusyRuns busy_runs;
};

} // namespace shell
