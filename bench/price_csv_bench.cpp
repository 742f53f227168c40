// The daily price CSV export of every stock ("*fnallcode") over the generated 8,000 × 2,500 market: the four-prices
// format, and the full format with the default formula columns (14-day RSI, 25-day VR, 26-day deviation), on the
// default number of threads of the long runs. Reported with its first run, median and spread beside a floor timed in
// the same run: every stock's daily bars read once (the read-ahead floor) and as many bytes written, in files of the
// sizes the export wrote; the aim is the four-prices export within 3× that floor. Then the bulk import
// (ファイルで一括修正 with brandfile.txt naming every stock) of files that change every stock's days, onto a copy of
// the market's price files, reported with its first run, median and spread beside the read-ahead floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "analysis/stock_workers.h"
#include "config/settings.h"
#include "generated_market.h"
#include "maintenance/price_csv.h"
#include "platform/date.h"
#include "platform/files.h"
#include "quiet_services.h"
#include "read_ahead_floor.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

// Answers the four-prices question as the benchmark asks.
class AnswerPrompter final : public platform::Prompter {
public:
    explicit AnswerPrompter(bool four)
        : four_(four)
    {
    }
    platform::Answer message(std::string_view, std::string_view, platform::MessageStyle) override
    {
        return four_ ? platform::Answer::Yes : platform::Answer::No;
    }
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override { return {}; }

private:
    bool four_;
};

// The CPU seconds of every thread of the process so far: beside the wall time, what the export's threads
// used, which the other loads of a shared machine do not lengthen.
double processcpuseconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

benchdata::GeneratedMarket& market()
{
    static benchdata::GeneratedMarket m;
    return m;
}

// The floor of an export: every stock's daily bars read once (the read-ahead floor) and then files of the sizes the
// export wrote written once each, whole, into a fresh folder flushed once at the end, as the export writes them.
// Each pass's read and write are timed apart and added.
struct ExportFloor {
    benchdata::Runs read;
    benchdata::Runs write;
    benchdata::Runs whole;
};

ExportFloor exportfloor(benchdata::GeneratedMarket& m, const std::vector<std::uintmax_t>& sizes, const fs::path& folder)
{
    ExportFloor floor;
    std::uintmax_t largest = 0;
    for (const std::uintmax_t size : sizes)
        largest = std::max(largest, size);
    const std::string bytes(static_cast<std::size_t>(largest), '1');
    for (int pass = 0; pass < benchdata::kRuns; ++pass) {
        const benchdata::Runs read = benchdata::readaheadfloorruns(m, false, 1);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < sizes.size(); ++i)
            platform::write_file_atomically(folder / (std::to_string(i) + ".csv"),
                std::string_view(bytes).substr(0, static_cast<std::size_t>(sizes[i])), 0644, platform::Flush::Later);
        platform::sync_folder(folder);
        const double write = benchdata::secondssince(start);
        floor.read.add(read.first());
        floor.write.add(write);
        floor.whole.add(read.first() + write);
    }
    fs::remove_all(folder);
    return floor;
}

// First argument 0: the four-prices format (aim 3× the floor); 1: the full format with the default formulas. Second
// argument 0: each run into an empty folder; 1: each run over the files of the run before (the first over those of
// an untimed export), as an export made again meets them.
void BM_PriceCsvExport(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = market();
    const bool four = state.range(0) == 0;
    const bool over = state.range(1) == 1;
    state.SetLabel(
        std::string(four ? "every stock, daily, four prices, aim 3x the floor" : "every stock, daily, full format")
        + (over ? ", over the files of an export before" : ", into an empty folder"));
    const fs::path folder = fs::temp_directory_path() / "porukana-bench-price-csv";
    store::StoreOptions options = m.options;
    options.system_dir = folder; // the files go to folder/export
    const config::Settings settings;
    // The program's default: the long runs' thread setting 0 (the machine's hardware threads, at most 8).
    const int threads = analysis::workerthreads(settings.chartaction.worker_threads);
    state.counters["threads"] = threads;
    const auto exportall = [&] {
        AnswerPrompter prompter(four);
        benchdata::QuietDisplay display;
        const maintenance::PriceCsvJob job { m.db, options, prompter, 1e9, maintenance::CsvPeriod::Daily,
            maintenance::csvcolumns(settings.chartdisplay, maintenance::CsvPeriod::Daily), {}, threads };
        if (!maintenance::exportpricecsv(job, display, "*fnallcode"))
            state.SkipWithError("the export did not run to its end");
    };
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (over)
        exportall();
    benchdata::Runs cpu;
    const benchdata::Runs runs = benchdata::timed(
        state,
        [&] {
            if (!over) {
                fs::remove_all(folder);
                fs::create_directories(folder);
            }
        },
        [&] {
            const double cpu_start = processcpuseconds();
            exportall();
            cpu.add(processcpuseconds() - cpu_start);
        });
    std::vector<std::uintmax_t> sizes;
    std::uintmax_t written = 0;
    for (const auto& entry : fs::directory_iterator(folder / maintenance::kExportFolder)) {
        sizes.push_back(entry.file_size());
        written += sizes.back();
    }
    fs::remove_all(folder);
    const ExportFloor floor = exportfloor(m, sizes, fs::temp_directory_path() / "porukana-bench-price-csv-floor");
    benchdata::reportagainstfloor(state, runs, floor.whole);
    state.counters["files"] = static_cast<double>(sizes.size());
    state.counters["written_mb"] = static_cast<double>(written) / 1e6;
    state.counters["read_floor_median_s"] = floor.read.median();
    state.counters["write_floor_median_s"] = floor.write.median();
    // The CPU seconds of the export's threads together against the floor's (one thread: its wall time).
    state.counters["cpu_median_s"] = cpu.median();
    state.counters["cpu_to_floor"] = floor.whole.median() > 0 ? cpu.median() / floor.whole.median() : 0;
    // Against the reading alone, the figure this benchmark once gave.
    state.counters["median_to_read_floor"] = floor.read.median() > 0 ? runs.median() / floor.read.median() : 0;
}
BENCHMARK(BM_PriceCsvExport)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

// The import's folder: vemo.sys, the price files, export/<code>.csv of every stock (the stored days, the volume of each
// day after the first changed, so every record is written) and brandfile.txt; reset() puts the price files back.
struct ImportFolder {
    fs::path folder = fs::temp_directory_path() / "porukana-bench-price-import";
    store::StoreOptions options;

    explicit ImportFolder(benchdata::GeneratedMarket& m)
    {
        options = m.options;
        options.system_dir = options.random_dir = folder;
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(m.options.system_dir / "vemo.sys", folder / "vemo.sys");
        store::StoreOptions raw = options;
        raw.bunkatsu_auto_check = 0; // the days as stored
        AnswerPrompter four(true);
        benchdata::QuietDisplay display;
        const config::Settings settings;
        const maintenance::PriceCsvJob job { m.db, raw, four, 1e9, maintenance::CsvPeriod::Daily,
            maintenance::csvcolumns(settings.chartdisplay, maintenance::CsvPeriod::Daily), {},
            analysis::workerthreads(settings.chartaction.worker_threads) };
        reset(m);
        if (!maintenance::exportpricecsv(job, display, "*fnallcode"))
            std::abort();
        std::vector<std::string> codes;
        for (const auto& entry : fs::directory_iterator(folder / "export")) {
            std::string bytes = *platform::read_file_bytes(entry.path());
            std::string changed;
            std::size_t line = 0;
            for (std::size_t at = 0; at < bytes.size();) {
                const std::size_t end = bytes.find("\r\n", at);
                changed.append(bytes, at, end - at);
                if (++line > 3)
                    changed += '1';
                changed += "\r\n";
                at = end + 2;
            }
            platform::write_file_atomically(entry.path(), changed, 0644, platform::Flush::Later);
            codes.push_back(entry.path().stem().string());
        }
        platform::write_text_lines(folder / "brandfile.txt", codes);
    }
    void reset(benchdata::GeneratedMarket& m)
    {
        for (int n = m.db.sys_header.first_price_file; n <= m.db.sys_header.last_price_file; ++n)
            fs::copy_file(m.options.random_dir / store::pricefilename(n), folder / store::pricefilename(n),
                fs::copy_options::overwrite_existing);
    }
};

void BM_PriceCsvImport(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = market();
    state.SetLabel("every stock from brandfile.txt, every record written, aim 1.5x the run before the transaction");
    ImportFolder folder(m);
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { folder.reset(m); },
        [&] {
            benchdata::NoPrompter prompter;
            benchdata::QuietDisplay display;
            const maintenance::PriceImportContext c { m.db, folder.options, prompter };
            if (!maintenance::importpricecsv(c, display, "brandfile"))
                state.SkipWithError("the import did not run to its end");
        });
    fs::remove_all(folder.folder);
    benchdata::reportagainstfloor(state, runs, benchdata::readaheadfloorruns(m, false, benchdata::kRuns));
}
BENCHMARK(BM_PriceCsvImport)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
