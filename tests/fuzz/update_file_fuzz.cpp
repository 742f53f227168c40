// Fuzz target: an update file applied by the update driver with the program's steps to a generated data folder,
// the index history ^DJI.csv beside it for the index step; after any file, applied, refused or failed, the folder
// must still load: the deleted and added lists, the master, the name index and every stock's whole series, with
// no message and no missing or damaged price file. Input: the update file, ^DJI.csv, choices (the CSV step, the
// newest day the program holds).
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/date.h"
#include "platform/window_services.h"
#include "store/lists.h"
#include "store/master.h"
#include "update/update_run.h"

namespace {

// Two price files, the second holding 5 of its 100 days, so that a day is appended to a file already begun.
constexpr int kStocks = 8;
constexpr int kDays = 105;

// Friday 2016/01/15 in New York: every day of the generated folder, and many after it, lie before it.
class FixedClock final : public platform::Clock {
public:
    double now_utc() const override { return platform::makedate(2016, 1, 15) + 0.75; }
    double now_local() const override { return now_utc() + 0.375; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const std::filesystem::path& sample = fuzzing::samplefolder(kStocks, kDays);
    const auto& dir = fuzzing::Scratch::fresh();
    const std::filesystem::path folder = dir / "data";
    fuzzing::copyfolder(sample, folder);
    fuzzing::Scratch::put("in/day.txt", files[0]);
    if (!files[1].empty())
        fuzzing::Scratch::put("data/^DJI.csv", files[1]);
    const unsigned choice = fuzzing::choice(files[2]);

    store::StoreOptions options;
    options.system_dir = options.random_dir = folder;
    options.program_dir = dir / "program";
    std::filesystem::create_directories(options.program_dir);
    store::Database db;
    fuzzing::ClosingPrompter prompter;
    platform::NoWindows windows;
    store::loaddelfile(db, folder);
    if (store::loadsysfile(
            db, [&] { return options; }, prompter, windows)
        != store::LoadOutcome::Loaded)
        fuzzing::require(false, "the generated folder does not load");

    update::UpdatePaths paths;
    paths.systemsave_dir = dir / "backup";
    paths.meisai_file = dir / "settings" / "vemo.trn"; // made empty by the trade step, as at a first update
    std::filesystem::create_directories(paths.meisai_file.parent_path());
    paths.csvday_dir = dir / "csvday";
    paths.csvweek_dir = dir / "csvweek";
    update::UpdateChoices choices;
    choices.csv = choice & 1;
    choices.save_file = false;
    update::UpdateState state;
    FixedClock clock;
    // The day the program holds as the newest: the folder's own, or one that lags behind it.
    const double last_data_date = platform::makedate(2015, 5, 29) - static_cast<double>((choice >> 1) % 8);
    update::UpdateContext context { db, options, paths, choices, state, prompter, clock, {}, last_data_date, 0 };
    {
        update::UpdateRun run(context, update::programsteps());
        run.updatefromfile(dir / "in" / "day.txt");
    }
    fuzzing::requirefolderloads(options, kDays);
    return 0;
}
