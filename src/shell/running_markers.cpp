// Claiming, recovering and releasing the running-instance markers.
#include "shell/running_markers.h"

#include <optional>
#include <stdexcept>
#include <system_error>

#include "app/app.h"

namespace shell {

namespace {

namespace fs = std::filesystem;

constexpr const char* kActFile = "vemo.act";

// The marker beside the price database, or nothing when there is none to hold: no folder set or
// there yet, or the folder is the program folder, whose marker is already "vemo.act".
std::optional<fs::path> datamarker(const App& app)
{
    fs::path folder = harddisksystemdir(app);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return std::nullopt;
    fs::path marker = folder / kActFile;
    if (fs::equivalent(marker, app.folders.program_dir / kActFile, ec)
        || fs::equivalent(folder, app.folders.program_dir, ec))
        return std::nullopt;
    return marker;
}

// True when this copy holds the data folder's marker, or there is none to hold.
bool claimdatamarker(App& app)
{
    ShellState& s = app.shell;
    if (s.dataactfile.held())
        return true;
    auto marker = datamarker(app);
    if (!marker)
        return true;
    try {
        return s.dataactfile.claim(*marker);
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace

fs::path harddisksystemdir(const App& app)
{
    const ShellState& s = app.shell;
    if (!s.ramdisk_in_use.empty() && !s.ramdisk.saved_system_dir.empty())
        return s.ramdisk.saved_system_dir;
    return app.settings.bus.system_dir;
}

void setactfile(App& app) { app.shell.actfile_owner = app.shell.actfile.claim(app.folders.program_dir / kActFile); }

void setdataactfile(App& app)
{
    ShellState& s = app.shell;
    if (s.actfile_owner)
        s.actfile_owner = claimdatamarker(app);
}

void setuseractfile(App& app)
{
    app.shell.useractfile_owner = app.shell.useractfile.claim(app.folders.Vemoinidir / "vemouser.act");
}

void killactfile(App& app)
{
    // A marker held is a marker this copy claimed, whatever the owner flag says now.
    ShellState& s = app.shell;
    std::exception_ptr failed;
    for (InstanceMarker* marker : { &s.dataactfile, &s.actfile }) {
        try {
            marker->release();
        } catch (...) {
            failed = std::current_exception();
        }
    }
    if (failed)
        std::rethrow_exception(failed);
}

void killuseractfile(App& app) { app.shell.useractfile.release(); }

bool recovermarkers(App& app)
{
    ShellState& s = app.shell;
    if (!s.actfile_owner) {
        const bool program = s.actfile.claim(app.folders.program_dir / kActFile);
        s.actfile_owner = program && claimdatamarker(app);
    }
    if (!s.useractfile_owner)
        s.useractfile_owner = s.useractfile.claim(app.folders.Vemoinidir / "vemouser.act");
    setmenuswitches(app);
    return s.actfile_owner && s.useractfile_owner;
}

void setmenuswitches(App& app)
{
    ShellState& s = app.shell;
    s.data_menus_enabled = s.actfile_owner;
    s.user_menus_enabled = s.actfile_owner || s.useractfile_owner;
}

} // namespace shell
