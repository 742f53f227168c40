// The program's start-up in numbered steps and its shut-down, driven from the main window's load and unload.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/registry_groups.h"
#include "store/store_options.h"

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

// The routines of subsystems built above this one (windows, stock slots, series loading). The program's table
// fills every slot (a routine that opens a window still to come does nothing, windows_to_come.h); a test's
// table leaves out what it does not watch, and the step then does nothing.
struct StartupRoutines {
    using Routine = std::function<void(App&)>;
    // The index-code check (3302).
    Routine checkindexcodes;
    // Windows' public load procedures and the menus (steps 36 to 39); the history written at shut-down.
    Routine serial_load, torihiki_load, keycode_load, setmainmenukey, readmemoryfile, clearmemorymenu, writememoryfile;
    // Stock slots and series (steps 44, 45, 48, 60): the selectors return the data record number or -999.
    std::function<int(App&, std::string&code)> selectchartmeigara, selectsecondmeigara;
    std::function<void(App&, int record, double date)> loadpriceseries, loadsecondseries;
    // The chart window (60): its layout, then the stock shown.
    Routine chartlayout;
    std::function<void(App&, std::string& code)> showchart;
};

// The names of the slots left empty; the program's own table has none.
std::vector<std::string_view> emptyslots(const StartupRoutines& r);

// Thrown by a step whose question the user answered by ending the program (a missing stock master, for
// instance): the start-up stops without an error file.
struct StartupEnded { };

enum class StartupResult {
    Ready, // every step ran
    Ended, // the login was not passed, or the user chose to end: close the main window
    Failed, // a step failed; the error file and message are out: close the main window
};

// The start-up from the command line's text to the stock it names. Steps 1 to 591 run under one error
// trap: a failure there writes "vemoerr.txt" in the program folder and tells the user where it is.
StartupResult MDIForm_Load(App& app, StartupHost& host, const StartupRoutines& routines, std::string_view commandline);

// The shut-down: writes the history and the registry groups that this run read, copies changed RAM-disk
// files back, and gives back the markers this copy owns. Runs once; later calls do nothing. A failing
// step does not stop the ones after it.
void MDIForm_Unload(App& app, StartupHost& host, const StartupRoutines& routines);

// Writes the start-up error file "vemoerr.txt" in the program folder (replacing an older one) and returns
// its path. Throws std::runtime_error when it cannot be written.
std::filesystem::path writeerrorfile(App& app, int error_number, std::string_view error_text);

// The RAM-disk copies (ramdisk.h) on the program's own state: the [Bus] folders, the master's file numbers,
// `DaytimeFilecount`, the running marker and the intraday times; the RAM-disk state is kept in the shell state.
// The start-up and the settings dialog call these.
void ramdiskcopy(App& app);
void ramdiskrestore(App& app, const std::string& old_ramdisk_dir);
// Only in the copy that owns the data, and only while the RAM-disk folder exists.
int ramdiskrecover(App& app);
void ramdiskrealtimecopy(App& app);

// Step 801: a settings folder that does not exist falls back to the program folder, and registry group 4
// is saved at once.
void checkinidir(App& app);
// Step 43: creates the download work folder "yahoo" in the program folder when nothing of that name is
// there. Throws std::filesystem::filesystem_error when it cannot.
void makeyahoodir(const config::Folders& folders);
// Steps 52 and 53: the dates of the ranking history copies "vemomNNN.rnk" (numbered from 000 while they
// exist, at most `rankmaxfilecount`) into `date_table`, `date_count` the number of the newest; without any
// copy, "vemo.rnk" is copied to "vemom000.rnk" (when it exists) and `date_count` is 0, or −1 when there is no
// "vemo.rnk" either.
void readrankinghistory(App& app);
// Step 57: creates "vemo.lin" in the system folder, `stock_count` records of 320 zero bytes, when it is
// missing; an existing file is never touched.
void makelinefile(const std::filesystem::path& system_dir, int stock_count);

} // namespace shell
