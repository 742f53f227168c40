// The margin tools of the user-maintenance window on the generated market of 8,000 stocks × 2,500 days: the margin
// CSV export of every stock beside the whole-load read-ahead floor (aim: within 2×), and the margin update of an
// 8,000-line file beside one read and one write of every record of the margin file it writes (aim: within 3×).
//
// The export writes into a temporary folder of its own, removed afterwards; the update works on a copy of the master
// and the margin files beside links to the price files, so the shared market is never changed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/stock_workers.h"
#include "config/settings.h"
#include "generated_market.h"
#include "maintenance/margin_csv.h"
#include "maintenance/margin_update.h"
#include "maintenance/margin_week.h"
#include "platform/clock.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "quiet_services.h"
#include "read_ahead_floor.h"
#include "store/layouts.h"
#include "store/series_reader.h"
#include "store/text_helpers.h"
#include "timing.h"
#include "update/day_rewrite.h"
#include "update/update_helpers.h"

namespace {

benchdata::GeneratedMarket& margintoolsmarket()
{
    static benchdata::GeneratedMarket m;
    return m;
}

void BM_MarginCsvExport(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = margintoolsmarket();
    const benchdata::Runs floor = benchdata::readaheadfloorruns(m, true, benchdata::kRuns);
    benchdata::NoPrompter prompter;
    benchdata::QuietDisplay display;
    benchdata::FarClock clock;
    // The files go to a folder of their own; the series are read from the market's price and margin files.
    store::StoreOptions options = m.options;
    options.system_dir = std::filesystem::temp_directory_path() / "porukana-bench-margin-export";
    std::filesystem::remove_all(options.system_dir);
    // The program's default: the long runs' thread setting 0 (the machine's hardware threads, at most 8).
    const int threads = analysis::workerthreads(config::Settings {}.chartaction.worker_threads);
    state.counters["threads"] = threads;
    int written = 0;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { written = maintenance::creditcsvout(m.db, options, prompter, display, clock, threads); });
    std::filesystem::remove_all(options.system_dir);
    state.counters["files"] = written;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_MarginCsvExport)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

void BM_MarginUpdateFile(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = margintoolsmarket();
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / "porukana-bench-margin-update";
    fs::remove_all(work);
    fs::create_directories(work);
    const store::SysHeader& h = m.db.sys_header;
    for (int n = h.first_price_file; n <= h.last_price_file; ++n)
        fs::create_symlink(m.options.random_dir / store::pricefilename(n), work / store::pricefilename(n));
    for (int n = h.first_margin_file; n <= h.last_margin_file; ++n)
        fs::copy_file(m.options.random_dir / store::marginfilename(n), work / store::marginfilename(n));
    fs::copy_file(m.options.system_dir / "vemo.sys", work / "vemo.sys");
    store::StoreOptions options = m.options;
    options.system_dir = options.random_dir = work;

    // The newest margin slot, dated in the copy with the week that an X file of its date gives, so that the update
    // finds it (the generated slots are dated on the weeks' last days): an update file of every stock of the master.
    store::SeriesReader reader(work);
    const store::SeriesReader::Dates* slots = reader.margindates(h.last_margin_file);
    std::size_t newest = 1;
    for (std::size_t k = 1; slots && k < slots->size(); ++k)
        if ((*slots)[k] > (*slots)[newest])
            newest = k;
    const double date = slots ? (*slots)[newest] : 0;
    const std::optional<double> week
        = maintenance::marginweekdate(update::storeddays(options), date, maintenance::kMarginOffsetX);
    if (week)
        update::writemarginslotheader(options, h.last_margin_file, static_cast<int>(newest), *week);
    std::vector<std::string> lines { platform::formatdate8(date) };
    for (int i = 2; i <= m.db.stock_count; ++i)
        lines.push_back(store::removeblanks(m.db.stock_table[static_cast<std::size_t>(i)].code) + ",N,"
            + std::to_string(i) + "," + std::to_string(i + 1));
    const fs::path file = work / ("X" + platform::formatdate8(date) + ".txt");
    platform::write_text_lines(file, lines);

    // The floor: every record of the newest margin file read and written once.
    const fs::path margins = work / store::marginfilename(h.last_margin_file);
    const benchdata::Runs floor = benchdata::timedpasses(benchdata::kRuns, [&] {
        platform::RecordFile f(margins, store::kMarginRecordLength, platform::RecordFile::Mode::ReadWrite);
        platform::Record record(store::kMarginRecordLength);
        for (std::uint64_t r = 1; r <= f.record_count(); ++r) {
            f.read(r, record);
            f.write(r, record);
        }
    });

    benchdata::NoPrompter prompter;
    benchdata::QuietDisplay display;
    int written = 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        written = maintenance::applymarginupdate(
            m.db, options, prompter, display, file, maintenance::marginweekoffset(file))
                      .written;
    });
    fs::remove_all(work);
    state.counters["entries"] = written;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_MarginUpdateFile)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
