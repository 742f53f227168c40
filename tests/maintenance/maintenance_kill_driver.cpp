// The maintenance tools that change price, margin, master or list files, for the kill tests to stop at each of their
// file changes.
// Usage: maintenance_kill_driver WHAT ROOT, where ROOT holds data/ (the system, price and margin files), daily/ (the
// intraday files), program/ and in/ (the tools' inputs). WHAT is
//   correct: KO's day in/day.txt (its first line, yyyy/mm/dd) corrected to 1 2 0.5 1.5 100;
//   clear: KO's days and margin weeks up to that day cleared (the question answered Yes);
//   margin: the margin update file in/S20200128.txt applied to the margin files;
//   margincsv: the same file applied to the margin CSV files of data/credit/;
//   build: the master built from in/addind.txt with the calendar in/^DJI.csv (old price, margin and intraday files
//          removed);
//   lists: the market and industry list files written into program/patrol/.
// Exits 0 when the tool went through, 3 when it failed and said so (its messages on stderr), another code otherwise.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/day_correction.h"
#include "maintenance/fields.h"
#include "maintenance/list_files.h"
#include "maintenance/margin_csv.h"
#include "maintenance/margin_update.h"
#include "maintenance/margin_week.h"
#include "maintenance/master_build.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/window_services.h"
#include "store/lists.h"
#include "store/master.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/quiet_display.h"
#include "support/scripted_prompter.h"

namespace {

namespace fs = std::filesystem;

int said(const testing_support::ScriptedPrompter& prompter, bool done)
{
    for (const std::string& text : prompter.texts())
        std::fprintf(stderr, "said: %s\n", text.c_str());
    return done ? 0 : 3;
}

int dayedit(store::Database& db, const store::StoreOptions& options, const fs::path& in, bool clear)
{
    const std::vector<std::string> day
        = platform::read_text_lines(in / "day.txt").value_or(std::vector<std::string> {});
    if (day.empty())
        return 2;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    const maintenance::FieldContext context { db, options, prompter, clock };
    maintenance::FieldTexts f;
    maintenance::FieldState state;
    f.Text1 = "KO";
    maintenance::Text1_LostFocus(context, f, state, true);
    f.Text2 = day.front();
    maintenance::Text2_LostFocus(context, f, state);
    if (clear) {
        prompter.answer(platform::Answer::Yes);
        return said(prompter, maintenance::cleardaysupto(context, f, state));
    }
    f.kabudata2 = { "1", "2", "0.5", "1.5", "100" };
    maintenance::PreviousCorrection previous;
    return said(prompter, maintenance::correctday(context, f, state, previous, true));
}

int run(const std::string& what, const fs::path& root)
{
    store::StoreOptions options;
    options.system_dir = options.random_dir = root / "data";
    options.program_dir = root / "program";
    store::Database db;
    if (testing_support::loaddatafolder(db, options) != store::LoadOutcome::Loaded) {
        std::fprintf(stderr, "the master did not load\n");
        return 5;
    }
    store::loadaddfile(db, options.system_dir);
    testing_support::ScriptedPrompter quiet;
    platform::NoWindows windows;
    store::loadindfile(
        db, 0, [&options] { return options; }, quiet, windows);
    const fs::path in = root / "in";
    testing_support::QuietDisplay display;
    testing_support::ScriptedPrompter prompter;
    if (what == "correct" || what == "clear")
        return dayedit(db, options, in, what == "clear");
    const fs::path margin_file = in / "S20200128.txt";
    if (what == "margin") {
        const maintenance::MarginUpdateOutcome out = maintenance::applymarginupdate(
            db, options, prompter, display, margin_file, maintenance::marginweekoffset(margin_file));
        return said(prompter, out.end == maintenance::MarginUpdateEnd::Updated);
    }
    if (what == "margincsv")
        return said(prompter, maintenance::creditcsvupdate(options, prompter, display, margin_file));
    try {
        if (what == "build") {
            maintenance::BuildContext c { db, options, in, display };
            maintenance::systemfilemake(c, in / "addind.txt", root / "daily");
            return 0;
        }
        if (what == "lists") {
            maintenance::writelistfiles(db, options.program_dir, platform::makedate(2020, 2, 3));
            return 0;
        }
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 3;
    }
    std::fprintf(stderr, "no such tool: %s\n", what.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: maintenance_kill_driver correct|clear|margin|margincsv|build|lists ROOT\n");
        return 2;
    }
    try {
        return run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped: %s\n", e.what());
        return 6;
    }
}
