// Fuzz target: the margin files built anew from a week-date file and the stocks' margin CSV files (credit/<code>.csv)
// over a generated data folder, then the last line cut off the margin CSV files of a stock list. A refused build
// leaves the margin files and the master as they were; a build that ran leaves a folder that loads, whose master
// names the files it wrote and whose chart stock's margin walk ends. Input: the week-date file, credit/A.csv,
// credit/B.csv, the stock list of the cut.
#include <vector>

#include "fuzz_support.h"
#include "maintenance/db_build.h"
#include "maintenance/margin_build.h"
#include "store/file_support.h"
#include "store/lookups.h"
#include "store/margin_files.h"
#include "store/series.h"

namespace {

constexpr int kStocks = 8;
constexpr int kDays = 106;

std::vector<std::string> marginstate(const store::StoreOptions& options, const store::Database& db)
{
    std::vector<std::string> state { fuzzing::filebytes(options.system_dir / "vemo.sys") };
    for (int n = store::firstmarginfile(db.sys_header); n <= db.sys_header.last_margin_file; ++n)
        state.push_back(fuzzing::filebytes(options.random_dir / store::marginfilename(n)));
    return state;
}

// The chart stock A loaded with its margins, and the newest margin slot looked up on its weekly bars.
void loadmargins(const store::StoreOptions& options, int files)
{
    store::Database db;
    fuzzing::loadfolder(db, options);
    fuzzing::require(db.sys_header.last_margin_file == files, "the master does not name the margin files built");
    const int position = store::findstockrecord(db, "A");
    fuzzing::require(position >= 2, "the generated master lost stock A");
    db.cur_slot.index = position;
    store::loadpriceseries(db, options, db.stock_table[static_cast<std::size_t>(position)].data_record, 99999);
    store::findlastmarginslot(db, options, store::kNoValue);
    if (db.chart.daily_count >= 1 && db.chart.daily_count < static_cast<int>(db.chart.daily_bars.size()))
        store::findmarginslot(
            db, options, db.chart.daily_bars[static_cast<std::size_t>(db.chart.daily_count)].date, store::kNoValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 4);
    const std::filesystem::path& sample = fuzzing::samplefolder(kStocks, kDays);
    const auto& dir = fuzzing::Scratch::fresh();
    const std::filesystem::path folder = dir / "data";
    fuzzing::copyfolder(sample, folder);
    fuzzing::Scratch::put("in/weeks.txt", files[0]);
    fuzzing::Scratch::put("data/credit/A.csv", files[1]);
    if (!files[2].empty())
        fuzzing::Scratch::put("data/credit/B.csv", files[2]);
    fuzzing::Scratch::put("in/list.txt", files[3]);

    store::StoreOptions options;
    options.system_dir = options.random_dir = folder;
    options.program_dir = dir / "program";
    store::Database db;
    fuzzing::loadfolder(db, options);
    const std::vector<std::string> before = marginstate(options, db);
    fuzzing::QuietDisplay display;
    maintenance::BuildContext context { db, options, dir / "csvday", display };
    try {
        const maintenance::MarginBuildReport report = maintenance::marginfilemake(context, dir / "in" / "weeks.txt");
        report.message();
        loadmargins(options, report.files);
        fuzzing::requirefolderloads(options, kDays);
    } catch (const maintenance::BuildRefused&) {
        store::Database unchanged;
        fuzzing::loadfolder(unchanged, options);
        fuzzing::require(marginstate(options, unchanged) == before, "a refused margin build changed a file");
    }

    try {
        const maintenance::LastLineReport cut
            = maintenance::marginlastlinecut(folder, dir / "in" / "list.txt", display);
        cut.message();
    } catch (const maintenance::BuildRefused&) {
        // A list that reads as neither CP932 nor UTF-8 is refused by its line.
    }
    return 0;
}
