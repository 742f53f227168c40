// Claiming, recovering and releasing the running-instance markers.
#include "shell/running_markers.h"

#include <optional>
#include <stdexcept>
#include <system_error>

namespace shell {

namespace {

namespace fs = std::filesystem;

constexpr const char* kActFile = "vemo.act";

// The marker beside the price database, or nothing when there is none to hold: no folder set or
// there yet, or the folder is the program folder, whose marker is already "vemo.act".
std::optional<fs::path> datamarker(
    const ShellState& shell, const config::Folders& folders, const config::Settings& settings)
{
    fs::path folder = harddisksystemdir(shell, settings);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return std::nullopt;
    fs::path marker = folder / kActFile;
    if (fs::equivalent(marker, folders.program_dir / kActFile, ec) || fs::equivalent(folder, folders.program_dir, ec))
        return std::nullopt;
    return marker;
}

// True when this copy holds the data folder's marker, or there is none to hold.
bool claimdatamarker(ShellState& s, const config::Folders& folders, const config::Settings& settings)
{
    if (s.dataactfile.held())
        return true;
    auto marker = datamarker(s, folders, settings);
    if (!marker)
        return true;
    try {
        const bool held = s.dataactfile.claim(*marker);
        s.data_folder_readonly = false;
        return held;
    } catch (const std::runtime_error&) {
        s.data_folder_readonly = true;
        return false;
    }
}

} // namespace

fs::path harddisksystemdir(const ShellState& s, const config::Settings& settings)
{
    if (!s.ramdisk_in_use.empty() && !s.ramdisk.saved_system_dir.empty())
        return s.ramdisk.saved_system_dir;
    return settings.bus.system_dir;
}

void setactfile(ShellState& s, const config::Folders& folders)
{
    s.actfile_owner = s.actfile.claim(folders.program_dir / kActFile);
}

void setdataactfile(ShellState& s, const config::Folders& folders, const config::Settings& settings)
{
    if (s.actfile_owner)
        s.actfile_owner = claimdatamarker(s, folders, settings);
}

void setuseractfile(ShellState& s, const config::Folders& folders)
{
    s.useractfile_owner = s.useractfile.claim(folders.Vemoinidir / "vemouser.act");
}

void killactfile(ShellState& s)
{
    // A marker held is a marker this copy claimed, whatever the owner flag says now.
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

void killuseractfile(ShellState& s) { s.useractfile.release(); }

bool recovermarkers(ShellState& s, const config::Folders& folders, const config::Settings& settings)
{
    if (!s.actfile_owner) {
        const bool program = s.actfile.claim(folders.program_dir / kActFile);
        s.actfile_owner = program && claimdatamarker(s, folders, settings);
    }
    if (!s.useractfile_owner)
        s.useractfile_owner = s.useractfile.claim(folders.Vemoinidir / "vemouser.act");
    setmenuswitches(s);
    return s.actfile_owner && s.useractfile_owner;
}

void setmenuswitches(ShellState& s)
{
    s.data_menus_enabled = s.actfile_owner;
    s.user_menus_enabled = s.actfile_owner || s.useractfile_owner;
}

} // namespace shell
