// The running-instance markers "vemo.act" (program folder) and "vemouser.act" (settings folder).
#pragma once

struct App;

namespace shell {

// Claims "vemo.act" in the program folder; sets `actfile_owner`. Throws std::runtime_error when the
// marker cannot be opened or written.
void setactfile(App& app);
// Claims "vemouser.act" in the settings folder; sets `useractfile_owner`.
void setuseractfile(App& app);
// Delete the marker and give up its lock when this copy owns it; otherwise nothing.
void killactfile(App& app);
void killuseractfile(App& app);

// Recovery chosen by the user: takes each marker this copy does not own yet, but only where its lock is
// free (a live copy keeps its own). Sets the owner flags and the menu switches from what it holds (the
// data menus need "vemo.act", the user's menus either marker). True when this copy now owns both.
bool recovermarkers(App& app);
// Sets the menu switches from the owner flags: without "vemo.act" the data menus are off, and without
// either marker the user's menus too.
void setmenuswitches(App& app);

} // namespace shell
