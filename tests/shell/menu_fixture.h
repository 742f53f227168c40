// A test App for the main window's menus: scripted prompter, windows that record what was shown, and
// main-menu routines that record every call.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "shell/main_menu.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace menu_testing {

// Records "modal NAME" and "front NAME" in the shared log.
class RecordingWindows final : public platform::WindowServices {
public:
    // The log is held by reference, so the vector must outlive this object; MenuFixture declares
    // log before windows for that reason.
    explicit RecordingWindows(std::vector<std::string>& log)
        : log_(log)
    {
    }
    bool show_modal(std::string_view form) override
    {
        log_.push_back("modal " + std::string(form));
        // Always reports the modal dialog as shown, so handlers continue past it.
        return true;
    }
    void bring_to_front(std::string_view form) override { log_.push_back("front " + std::string(form)); }

private:
    std::vector<std::string>& log_;
};

struct MenuFixture {
    // Members are built in declaration order: log, dir and the services come before windows,
    // registry and app, which need them. r is filled afterwards by record().
    MenuFixture()
        : windows(log)
        , registry(dir / "registry.ini")
        , app(prompter, http, clock, registry, windows)
    {
        // The program and ini folders point at the temp folder, so anything written during a test
        // stays there.
        app.folders.program_dir = dir.path();
        app.folders.Vemoinidir = dir.path();
        record();
    }

    // Every routine records its call; the pickers answer with these.
    std::string search_answer, personal_answer, rank_answer;
    // Read by groupselect when it is called, so tests may set it after construction. The same
    // holds for the three picker answers and dow_last_date.
    bool group_answer = false;
    double dow_last_date = 0;

    void record()
    {
        // The lambdas capture this, so a copied or moved fixture would still write to the
        // original's log.
        auto note = [this](std::string text) { log.push_back(std::move(text)); };
        r.show = [note](std::string_view form) { note("show " + std::string(form)); };
        r.setbusy
            = [note](std::string_view form, bool busy) { note("busy " + std::string(form) + (busy ? " on" : " off")); };
        r.lockupdate = [note](bool locked) { note(locked ? "lock" : "unlock"); };
        r.yield = [note]() { note("yield"); };
        r.help = [note]() { note("help"); };
        r.fillstocklist = [note](int index) { note("fillstocklist " + std::to_string(index)); };
        r.meigarasearch = [this, note]() {
            note("meigarasearch");
            return search_answer;
        };
        r.personalselect = [this, note]() {
            note("personalselect");
            return personal_answer;
        };
        r.rankselect = [this, note]() {
            note("rankselect");
            return rank_answer;
        };
        r.groupselect = [this, note](int kind) {
            note("groupselect " + std::to_string(kind));
            return group_answer;
        };
        // The code arrives by non-const reference and is logged as it stands, with " whole"
        // appended when the whole history is asked for.
        r.showchart = [note](std::string& code, bool whole) { note("showchart " + code + (whole ? " whole" : "")); };
        r.steppersonalchosen = [note]() { note("steppersonalchosen"); };
        r.startserial = [note]() { note("startserial"); };
        r.startcompare = [note]() { note("startcompare"); };
        r.chartpageback = [note]() { note("pageback"); };
        r.chartpageforward = [note]() { note("pageforward"); };
        r.chartstepback = [note]() { note("stepback"); };
        r.chartstepforward = [note]() { note("stepforward"); };
        // Returns dow_last_date at each call, which lets tests check that the date is read afresh
        // on every click.
        r.lastbardate = [this, note](const std::string& code) {
            note("lastbardate " + code);
            return dow_last_date;
        };
        r.showmarketgraph = [note](int code) { note("showmarketgraph " + std::to_string(code)); };
        r.chartmeigaraselect = [note](int index) { note("chart meigara " + std::to_string(index)); };
        r.chartserialselect = [note]() { note("chart serial"); };
        r.chartcompareselect = [note]() { note("chart compare"); };
    }

    std::vector<std::string> log;
    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    RecordingWindows windows;
    platform::RegistryStore registry;
    App app;
    shell::MainMenuRoutines r;
};

} // namespace menu_testing
