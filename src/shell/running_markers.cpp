// Claiming, recovering and releasing the running-instance markers.
#include "shell/running_markers.h"

#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/files.h"

namespace shell {

namespace {

namespace fs = std::filesystem;

constexpr const char* kActFile = "vemo.act";
constexpr const char* kUserActFile = "vemouser.act";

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

// Claims a marker. One that cannot be made leaves it unowned, and the reason is kept for the start-up's message.
bool claimormiss(InstanceMarker& marker, const fs::path& file, std::string& failure)
{
    try {
        const bool held = marker.claim(file);
        failure.clear();
        return held;
    } catch (const std::runtime_error& e) {
        failure = e.what();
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
    s.actfile_owner = claimormiss(s.actfile, folders.program_dir / kActFile, s.program_marker_failure);
}

void setdataactfile(ShellState& s, const config::Folders& folders, const config::Settings& settings)
{
    if (s.actfile_owner) {
        s.actfile_owner = claimdatamarker(s, folders, settings);
        return;
    }
    // Without the program folder's marker nothing is claimed beside the data, but whether the folder can be written
    // is learnt all the same: no later step may open a file there for writing.
    const fs::path folder = harddisksystemdir(s, settings);
    std::error_code ec;
    s.data_folder_readonly = !folder.empty() && fs::is_directory(folder, ec) && !platform::can_create_in(folder);
}

void setuseractfile(ShellState& s, const config::Folders& folders)
{
    s.useractfile_owner = claimormiss(s.useractfile, folders.Vemoinidir / kUserActFile, s.settings_marker_failure);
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
        const bool program = claimormiss(s.actfile, folders.program_dir / kActFile, s.program_marker_failure);
        s.actfile_owner = program && claimdatamarker(s, folders, settings);
    }
    if (!s.useractfile_owner)
        s.useractfile_owner = claimormiss(s.useractfile, folders.Vemoinidir / kUserActFile, s.settings_marker_failure);
    setmenuswitches(s);
    return s.actfile_owner && s.useractfile_owner;
}

bool anothercopyholds(const ShellState& s)
{
    const bool data = !s.actfile_owner && s.program_marker_failure.empty() && !s.data_folder_readonly;
    const bool user = !s.useractfile_owner && s.settings_marker_failure.empty();
    return data || user;
}

void setmenuswitches(ShellState& s)
{
    s.data_menus_enabled = s.actfile_owner;
    s.user_menus_enabled = s.actfile_owner || s.useractfile_owner;
}

} // namespace shell
