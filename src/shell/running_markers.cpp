// Claiming, recovering and releasing the running-instance markers.
#include "shell/running_markers.h"

#include "app/app.h"

namespace shell {

void setactfile(App& app) { app.shell.actfile_owner = app.shell.actfile.claim(app.folders.program_dir / "vemo.act"); }

void setuseractfile(App& app)
{
    app.shell.useractfile_owner = app.shell.useractfile.claim(app.folders.Vemoinidir / "vemouser.act");
}

void killactfile(App& app)
{
    if (app.shell.actfile_owner)
        app.shell.actfile.release();
}

void killuseractfile(App& app)
{
    if (app.shell.useractfile_owner)
        app.shell.useractfile.release();
}

bool recovermarkers(App& app)
{
    ShellState& s = app.shell;
    if (!s.actfile_owner)
        s.actfile_owner = s.actfile.claim(app.folders.program_dir / "vemo.act");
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
