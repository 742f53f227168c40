// The program's start-up in numbered steps and its shut-down, driven from the main window's load and unload.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/view.h"
#include "chart/window_state.h"
#include "config/folders.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/routine_slot.h"
#include "platform/window_services.h"
#include "shell/ramdisk.h"
#include "shell/shell_state.h"
#include "store/database.h"
#include "store/store_options.h"

// The program's whole state (app/app.h): the start-up hands it on to its routines and never looks into it.
struct App;

namespace shell {

// What the start-up and shut-down ask of the windows; the main window implements it.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    // Step 4: hides panels 3 to 10 of the status bar.
    virtual void hidestatuspanels() = 0;
    // The main window's placement: read before the registry's placement group is read or written, and
    // applied after it was read.
    virtual config::Placement placement() const = 0;
    virtual void applyplacement(const config::Placement& placement) = 0;
    // Step 15: shows the logo window, not modal.
    virtual void showlogo() = 0;
    // Step 21: puts the picture file into the logo window, or the built-in logo when it cannot be read.
    virtual void setlogopicture(const std::string& picture_file) = 0;
    // Step 16: shows the login dialog modally; it sets `logon_ok` and the settings folder.
    virtual void showlogon() = 0;
    // Steps 17 to 591: the about box as progress window, its message, and its closing.
    virtual void showprogress() = 0;
    virtual void progress(std::string_view text) = 0;
    virtual void closeprogress() = 0;
    // The hourglass pointer on the main window.
    virtual void setbusy(bool busy) = 0;
    // Steps 40 and 41: enables and disables the menus as the menu switches in the shell state say.
    virtual void applymenuswitches() = 0;
    // Step 59.
    virtual void showstatusbar(bool shown) = 0;
    // Step 60: shows the chart window, not modal, and brings it to the front.
    virtual void showchartwindow() = 0;
    // Lets pending window events run, so that what was just shown is painted.
    virtual void yield() = 0;
};

// The routines of subsystems built above this one (windows, stock slots, series loading), each called with the
// program's App, which the start-up hands on without looking into it. Every slot starts as a routine that logs
// "not wired: NAME" and does nothing (a selector then gives −999, as for a code the master lacks); the
// program's table fills them all, and a test's table fills what it watches.
struct StartupRoutines {
    using Routine = std::function<void(App&)>;
    // The index-code check (3302).
    Routine checkindexcodes = platform::notwired<void(App&)>("checkindexcodes");
    // Windows' public load procedures and the menus (steps 36 to 39); the history written at shut-down.
    Routine serial_load = platform::notwired<void(App&)>("serial_load");
    Routine torihiki_load = platform::notwired<void(App&)>("torihiki_load");
    Routine keycode_load = platform::notwired<void(App&)>("keycode_load");
    Routine setmainmenukey = platform::notwired<void(App&)>("setmainmenukey");
    Routine readmemoryfile = platform::notwired<void(App&)>("readmemoryfile");
    Routine clearmemorymenu = platform::notwired<void(App&)>("clearmemorymenu");
    Routine writememoryfile = platform::notwired<void(App&)>("writememoryfile");
    // Stock slots and series (steps 44, 45, 48, 60): the selectors return the data record number or -999.
    using Selector = std::function<int(App&, std::string& code)>;
    Selector selectchartmeigara = platform::notwired<int(App&, std::string&)>("selectchartmeigara", store::kNoValue);
    Selector selectsecondmeigara = platform::notwired<int(App&, std::string&)>("selectsecondmeigara", store::kNoValue);
    using SeriesLoader = std::function<void(App&, int record, double date)>;
    SeriesLoader loadpriceseries = platform::notwired<void(App&, int, double)>("loadpriceseries");
    SeriesLoader loadsecondseries = platform::notwired<void(App&, int, double)>("loadsecondseries");
    // A Yes to the missing master or index question (24, 25): lets the user name the data folder before the
    // load is tried again.
    Routine changesettings = platform::notwired<void(App&)>("changesettings");
    // The chart window (60): its layout, then the stock shown.
    Routine chartlayout = platform::notwired<void(App&)>("chartlayout");
    std::function<void(App&, std::string& code)> showchart = platform::notwired<void(App&, std::string&)>("showchart");
};

// What the start-up and the shut-down read and change. The App converts to it (app/app.h), so the program and
// the tests call MDIForm_Load and MDIForm_Unload with their App.
struct StartupParts {
    App& app; // handed on to the routines only
    ShellState& shell;
    store::Database& db;
    config::Settings& settings;
    config::Folders& folders;
    config::RegistryValues& registry_values;
    config::RegistryAccess registry;
    chart::View& view; // the chart kind and the chart-2 link, which the start-up sets and the shut-down saves
    chart::WindowState& chart_window; // `move_base`, for the command line's stock
    platform::Prompter& prompter;
    platform::WindowServices& windows; // the settings window that the master's question may open
    const platform::Clock& clock;
};

// Thrown by a step whose question the user answered by ending the program (a missing stock master, for
// instance): the start-up stops without an error file.
struct StartupEnded { };

enum class StartupResult {
    Ready, // every step ran
    Ended, // the login was not passed, the user chose to end, or an end was asked: close the main window
    Failed, // a step failed; the error file and message are out: close the main window
};

// The start-up from the command line's text to the stock it names. Steps 1 to 591 run under one error
// trap: a failure there writes "vemoerr.txt" in the program folder and tells the user where it is. Once
// `end_asked` is set (by a close or a termination signal while a step let window events run) no further step
// starts and the result is Ended.
StartupResult MDIForm_Load(
    const StartupParts& parts, StartupHost& host, const StartupRoutines& routines, std::string_view commandline);

// The shut-down: writes the history and the registry groups that this run read, copies changed RAM-disk
// files back, and gives back the markers this copy owns. Runs once; later calls do nothing. A failing
// step does not stop the ones after it: its failure goes to the program's log (platform/log.h). A copy back
// from the RAM disk that fails is also said, naming the files left there, and the data's running markers are
// then kept, so that the next start that owns the data brings the files back.
void MDIForm_Unload(const StartupParts& parts, StartupHost& host, const StartupRoutines& routines);

// Writes the start-up error file "vemoerr.txt" in the program folder (replacing an older one) and returns
// its path. Throws platform::FileError when it cannot be written.
std::filesystem::path writeerrorfile(const ShellState& shell, const config::Folders& folders,
    const config::Settings::Bus& bus, int error_number, std::string_view error_text);

// The RAM-disk copies (ramdisk.h) on the program's own state: the [Bus] folders, the master's file numbers,
// `DaytimeFilecount`, the running marker and the intraday times; the RAM-disk state is kept in the shell state.
// The start-up and the settings dialog call these.
RamdiskRanges ramdiskranges(const store::SysHeader& header, int DaytimeFilecount);
void ramdiskcopy(config::Settings::Bus& bus, const RamdiskRanges& ranges, ShellState& shell);
void ramdiskrestore(config::Settings::Bus& bus, const std::string& old_ramdisk_dir, const RamdiskRanges& ranges,
    ShellState& shell, const store::Database& db);
// Only in the copy that owns the data, and only while the RAM-disk folder exists.
int ramdiskrecover(config::Settings::Bus& bus, const ShellState& shell);
void ramdiskrealtimecopy(
    const config::Settings::Bus& bus, int DaytimeFilecount, const ShellState& shell, const store::Database& db);

// Step 801: a settings folder that does not exist falls back to the program folder, and registry group 4
// is saved at once.
void checkinidir(const config::RegistryAccess& registry);
// Step 43: creates the download work folder "yahoo" in the program folder when nothing of that name is
// there. Throws std::filesystem::filesystem_error when it cannot.
void makeyahoodir(const config::Folders& folders);
// Step 57: creates "vemo.lin" in the system folder, `stock_count` records of 320 zero bytes, when it is
// missing; an existing file is never touched.
void makelinefile(const std::filesystem::path& system_dir, int stock_count);

} // namespace shell
