// A small data folder for the update tests: built with DbBuilder, loaded as the start-up loads it, with a
// byte snapshot of every file, the writer of Stockdat update files, and a fixture that runs them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/folder_files.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"
#include "update/update_run.h"

namespace update_testing {

namespace fs = std::filesystem;

// Every file under a folder (sub-folders included) with its bytes, by path relative to the folder.
inline testing_support::FolderFiles snapshot(const fs::path& folder) { return testing_support::folderfiles(folder); }

using testing_support::differing;

// The entries of a data folder's vemo.ind, in file order.
inline std::vector<store::IndexRec> indexentries(const fs::path& data)
{
    platform::RecordFile f(data / "vemo.ind", store::kIndexRecordLength, platform::RecordFile::Mode::Read);
    std::vector<store::IndexRec> entries;
    for (std::uint64_t r = 1; r <= f.record_count(); ++r)
        entries.push_back(store::decodeindexrec(f.read(r)));
    return entries;
}

// The index without a stock's entry, as the day append leaves a new listing.
inline void dropindexentry(const fs::path& data, const std::string& code)
{
    std::string bytes;
    for (const store::IndexRec& e : indexentries(data))
        if (store::removeblanks(e.code) != code)
            bytes += store::encodeindexrec(e).bytes();
    platform::write_file_atomically(data / "vemo.ind", bytes);
}

// The blank-free codes of a data folder's vemo.add, in file order.
inline std::vector<std::string> addedcodes(const fs::path& data)
{
    store::Database db;
    store::loadaddfile(db, data);
    std::vector<std::string> codes;
    for (int i = 1; i <= db.added_header.count; ++i)
        codes.push_back(store::removeblanks(db.added_table[static_cast<std::size_t>(i)].code));
    return codes;
}

// A Stockdat file: the lines as CP932 with CR LF.
inline void writeupdatefile(const fs::path& path, const std::vector<std::string>& lines)
{
    fs::create_directories(path.parent_path());
    platform::write_text_lines(path, lines);
}

// A date line and `stocks` stock lines, `stocks` + 1 lines in all.
inline std::vector<std::string> updatelines(const std::string& date_line, int stocks)
{
    std::vector<std::string> lines { date_line };
    for (int i = 0; i < stocks; ++i)
        lines.push_back("S" + std::to_string(i) + ",1,\"STOCK " + std::to_string(i) + "\",10,11,9,10.5,1200");
    return lines;
}

// The data folder: `data/` for the system and price files, under a temporary folder that also holds the
// program folder and anything else a test makes.
class Market {
public:
    explicit Market(testing_support::DbBuilder& builder)
    {
        builder.write(data());
        options.system_dir = options.random_dir = data();
        options.program_dir = root.path() / "program";
        fs::create_directories(options.program_dir);
        reload();
    }
    void reload()
    {
        db = store::Database {};
        store::loaddelfile(db, data());
        testing_support::ScriptedPrompter prompter;
        testing_support::ScriptedWindows windows;
        ASSERT_EQ(store::loadsysfile(
                      db, [this] { return options; }, prompter, windows),
            store::LoadOutcome::Loaded);
    }
    fs::path data() const { return root.path() / "data"; }
    fs::path operator/(const std::string& name) const { return root.path() / name; }

    testing_support::TempDir root;
    store::StoreOptions options;
    store::Database db;
};

// A fixture that runs update files on a Market that its `builder` makes: the run's paths, choices (append, no CSV,
// no intraday), state and services, and the newest trading day, which each run moves on as the program's does.
struct DayRun {
    // Runs the update file `file` through `steps`, with `progress` shown each stock (empty: nothing shown, never
    // stopped) and `intraday_files` intraday files blanked for a new listing.
    update::FileReport runfile(
        const fs::path& file, update::UpdateSteps steps, update::ProgressCallback progress = {}, int intraday_files = 0)
    {
        update::UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock,
            std::move(progress), last_data_date, intraday_files };
        update::UpdateRun run(ctx, std::move(steps));
        update::FileReport r = run.updatefromfile(file);
        last_data_date = ctx.last_data_date;
        return r;
    }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    update::UpdatePaths paths;
    update::UpdateChoices choices { false, true, false, false };
    update::UpdateState state;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    double last_data_date = 0;
};

} // namespace update_testing
