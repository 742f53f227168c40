// A StartupHost for tests: keeps every window call in order, with the menu switches it was asked to apply.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "shell/startup.h"

namespace shell_testing {

// Each host call is stored as one text entry in calls, in call order, so a test can check both
// which calls happened and their sequence; saw only tests presence.
class RecordingHost final : public shell::StartupHost {
public:
    explicit RecordingHost(App& app)
        : app_(app)
    {
    }
    // What the login dialog does when it is shown: sets these (a passed login by default).
    bool logon_passes = true;
    // Used only when the logon passes: a non-empty path replaces the app's Vemoinidir, and an
    // empty one leaves the folder as it was.
    std::filesystem::path logon_folder;

    void hidestatuspanels() override { log("hidestatuspanels"); }
    config::Placement placement() const override { return window; }
    // Overwrites window, so a later placement() returns the placement applied; the log entry keeps
    // only the state, as in "applyplacement 2".
    void applyplacement(const config::Placement& p) override
    {
        window = p;
        log("applyplacement " + std::to_string(p.state));
    }
    void showlogo() override { log("showlogo"); }
    void setlogopicture(const std::string& file) override { log("setlogopicture " + file); }
    void showlogon() override
    {
        log("showlogon");
        // Set on every showlogon, so the result of a failed logon is stored as well as a passed
        // one.
        app_.shell.logon_ok = logon_passes;
        if (logon_passes && !logon_folder.empty())
            app_.folders.Vemoinidir = logon_folder;
    }
    void showprogress() override { log("showprogress"); }
    void progress(std::string_view text) override
    {
        log("progress " + std::string(text));
        // The raw text is kept apart from calls, without the "progress " prefix, so tests can
        // compare messages directly.
        progress_texts.emplace_back(text);
    }
    void closeprogress() override { log("closeprogress"); }
    void setbusy(bool busy) override { log(busy ? "busy" : "idle"); }
    void applymenuswitches() override
    {
        // Copies the app's switches as they are at this call; later changes to app_.shell are not
        // seen until it is called again. Data on and user off logs "menus data/-".
        data_menus = app_.shell.data_menus_enabled;
        user_menus = app_.shell.user_menus_enabled;
        log(std::string("menus ") + (data_menus ? "data" : "-") + "/" + (user_menus ? "user" : "-"));
    }
    void showstatusbar(bool shown) override { log(shown ? "statusbar shown" : "statusbar hidden"); }
    void showchartwindow() override { log("showchartwindow"); }
    void yield() override { log("yield"); }

    // Only an exact match counts, so "applyplacement" does not find "applyplacement 2".
    bool saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    std::vector<std::string> calls;
    std::vector<std::string> progress_texts;
    // The starting placement has state 0.
    config::Placement window { 0, 10, 20, 9000, 6000 };
    // Both start enabled, so a test can tell that applymenuswitches turned one off.
    bool data_menus = true;
    bool user_menus = true;

private:
    void log(std::string call) { calls.push_back(std::move(call)); }
    // Held by reference: the App must outlive the host.
    App& app_;
};

} // namespace shell_testing
