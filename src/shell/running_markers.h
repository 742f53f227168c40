// The running-instance markers "vemo.act" (program folder and beside the price database) and "vemouser.act"
// (settings folder).
#pragma once

#include <filesystem>
#include <string_view>

#include "config/folders.h"
#include "config/settings.h"
#include "shell/shell_state.h"

namespace shell {

// What the user is told when a recovery finds a marker that a live copy still holds.
inline constexpr std::string_view kCannotRecoverText
    = "他のポルカナが起動中のため、異常状態を回復できません。\r\nそのままポルカナを使用します。";

// Claims "vemo.act" in the program folder; sets `actfile_owner`. A marker that cannot be made there (the folder
// cannot be written, or a folder has its name) leaves it false and its reason in `program_marker_failure`.
void setactfile(ShellState& shell, const config::Folders& folders);
// The price database lies in the system folder, which several program folders (one per user) may share:
// a copy owns the data only when it also holds "vemo.act" there. Claims it once the settings name the
// folder; `actfile_owner` then stays true only when this copy holds it too. Nothing to claim while the
// folder is not set or does not exist (the master's question follows), or when it is the program folder.
// A folder where the marker cannot be made (read only) leaves the data to no copy and sets `data_folder_readonly`;
// a copy without the program folder's marker claims nothing there and learns the folder's state by making a file.
void setdataactfile(ShellState& shell, const config::Folders& folders, const config::Settings& settings);
// Claims "vemouser.act" in the settings folder; sets `useractfile_owner`. A marker that cannot be made there
// leaves it false and its reason in `settings_marker_failure`.
void setuseractfile(ShellState& shell, const config::Folders& folders);
// Delete the markers this copy holds and give up their locks; otherwise nothing.
void killactfile(ShellState& shell);
void killuseractfile(ShellState& shell);

// The system folder on the hard disk (the one the settings name, also while the RAM disk is in use).
std::filesystem::path harddisksystemdir(const ShellState& shell, const config::Settings& settings);

// Recovery chosen by the user: takes each marker this copy does not own yet, but only where its lock is
// free (a live copy keeps its own). Sets the owner flags and the menu switches from what it holds (the
// data menus need "vemo.act", the user's menus either marker). True when this copy now owns both.
bool recovermarkers(ShellState& shell, const config::Folders& folders, const config::Settings& settings);
// True when a marker this copy lacks is held by another copy, not merely impossible to make here.
bool anothercopyholds(const ShellState& shell);
// Sets the menu switches from the owner flags: without "vemo.act" the data menus are off, and without
// either marker the user's menus too.
void setmenuswitches(ShellState& shell);

} // namespace shell
