// A day through the update driver with every one of the program's follow-ups (the delisted check, the trade-file
// reload, the ranking and its history rotation) and the index prices of the history files data/ holds, for the kill
// tests to stop at each of its file changes. A day after the stored ones is appended; a day already stored is
// rewritten.
// Usage: day_follow_ups_kill_driver ROOT LAST_DAY UPDATE_FILE RANK_DAY, where ROOT holds data/ (the system and price
// files), settings/ (the ranking, its history and vemo.trn), backup/ and program/, LAST_DAY is the newest day the
// program holds and RANK_DAY the ranking's analysis day (the update file's day), both as date values. Says the route
// the day took on stdout ("route: append"). Exits 0 when the day was applied, 3 when the run failed and said so in
// exactly one message, and another code otherwise (on stderr).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/date.h"
#include "store/lists.h"
#include "store/master.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "update/ranking.h"
#include "update/update_run.h"

namespace {

namespace fs = std::filesystem;
using namespace update;

int run(const fs::path& root, double last_day, const fs::path& file, double rank_day)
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
    paths.meisai_file = root / "settings" / "vemo.trn";
    RankingSetup setup;
    setup.Vemoinidir = root / "settings";
    setup.rankanalysis[2] = "終値(0)";
    setup.rankkoumoku[2] = "終値";
    setup.rankmaxfilecount = 3;
    UpdateState state;
    testing_support::FixedClock clock;
    clock.set_local(2024, 3, 1, 12);
    UpdateContext context { db, options, paths, UpdateChoices { false, true, true, false }, state, prompter, clock, {},
        last_day };
    context.ranking = &setup;
    context.analysis_day = platform::formatdate(rank_day);
    // Every step of the program: the index prices when data/ holds an index's history file.
    UpdateRun update(context, programsteps());
    const FileReport report = update.updatefromfile(file);
    std::printf("route: %s\n",
        report.route == Route::Append        ? "append"
            : report.route == Route::Rewrite ? "rewrite"
                                             : "none");
    if (report.outcome == Outcome::Applied)
        return 0;
    for (const auto& shown : prompter.shown())
        std::fprintf(stderr, "message: %s\n", shown.text.c_str());
    return report.outcome == Outcome::Failed && prompter.shown().size() == 1 ? 3 : 4;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: day_follow_ups_kill_driver ROOT LAST_DAY UPDATE_FILE RANK_DAY\n");
        return 2;
    }
    try {
        return run(argv[1], std::stod(argv[2]), argv[3], std::stod(argv[4]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped: %s\n", e.what());
        return 6;
    }
}
