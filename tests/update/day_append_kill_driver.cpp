// The day's append through the update driver, for the kill tests to stop at each of its file changes.
// Usage: day_append_kill_driver ROOT LAST_DAY UPDATE_FILE [csv], where ROOT holds data/ (the system and price files),
// backup/ and program/, and LAST_DAY is the newest stored day as a date value; with "csv" the per-stock CSV step
// runs first, on csv/day and csv/week. Exits 0 when the day was applied,
// 3 when the run failed and said so in exactly one message, and another code otherwise (on stderr).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "store/lists.h"
#include "store/master.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "update/day_steps.h"
#include "update/update_run.h"

namespace {

namespace fs = std::filesystem;
using namespace update;

int run(const fs::path& root, double last_day, const fs::path& file, bool csv)
{
    store::StoreOptions options;
    options.system_dir = options.random_dir = root / "data";
    options.program_dir = root / "program";
    store::Database db;
    testing_support::ScriptedPrompter prompter;
    testing_support::ScriptedWindows windows;
    store::loaddelfile(db, options.system_dir);
    if (store::loadsysfile(
            db, [&] { return options; }, prompter, windows)
        != store::LoadOutcome::Loaded) {
        std::fprintf(stderr, "the master did not load\n");
        return 5;
    }
    UpdatePaths paths;
    paths.systemsave_dir = root / "backup";
    paths.csvday_dir = root / "csv" / "day";
    paths.csvweek_dir = root / "csv" / "week";
    UpdateState state;
    testing_support::FixedClock clock;
    clock.set_local(2025, 6, 2, 12);
    UpdateContext context { db, options, paths, UpdateChoices { csv, true, false, false }, state, prompter, clock, {},
        last_day, 3 };
    UpdateRun update(context, update_testing::daysteps());
    const FileReport report = update.updatefromfile(file);
    if (report.outcome == Outcome::Applied)
        return 0;
    for (const auto& shown : prompter.shown())
        std::fprintf(stderr, "message: %s\n", shown.text.c_str());
    return report.outcome == Outcome::Failed && prompter.shown().size() == 1 ? 3 : 4;
}

} // namespace

int main(int argc, char** argv)
{
    const bool csv = argc == 5 && std::string(argv[4]) == "csv";
    if (argc != 4 && !csv) {
        std::fprintf(stderr, "usage: day_append_kill_driver ROOT LAST_DAY UPDATE_FILE [csv]\n");
        return 2;
    }
    try {
        return run(argv[1], std::stod(argv[2]), argv[3], csv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped: %s\n", e.what());
        return 6;
    }
}
