// The daily price CSV export of every stock ("*fnallcode") over the generated 8,000 × 2,500 market: the four-prices
// format, and the full format with the default formula columns (14-day RSI, 25-day VR, 26-day deviation). Reported
// beside the read-ahead floor of the same run (every stock's daily bars read once); the aim is the four-prices
// export within 3× the floor. The export runs on the default number of threads of the long runs. Then the bulk import
// (ファイルで一括修正 with brandfile.txt naming every stock) of files that change every stock's days, onto a copy of
// the market's price files, reported with its first run, median and spread beside the same floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/stock_workers.h"
#include "config/settings.h"
#include "generated_market.h"
#include "maintenance/price_csv.h"
#include "platform/date.h"
#include "platform/files.h"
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

class QuietDisplay final : public update::RunDisplay {
public:
    void caption(std::string_view) override { }
    void line(std::string_view, int) override { }
};

benchdata::GeneratedMarket& market()
{
    static benchdata::GeneratedMarket m;
    return m;
}

// Argument 0: the four-prices format (aim 3× the floor); 1: the full format with the default formulas.
void BM_PriceCsvExport(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = market();
    const bool four = state.range(0) == 0;
    state.SetLabel(four ? "every stock, daily, four prices, aim 3x the floor" : "every stock, daily, full format");
    const double floor = benchdata::readaheadfloor(m, false, 2);
    const fs::path folder = fs::temp_directory_path() / "porukana-bench-price-csv";
    store::StoreOptions options = m.options;
    options.system_dir = folder; // the files go to folder/export
    const config::Settings settings;
    // The program's default: the long runs' thread setting 0 (the machine's hardware threads, at most 8).
    const int threads = analysis::workerthreads(settings.chartaction.worker_threads);
    state.counters["threads"] = threads;
    double run = 0;
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        AnswerPrompter prompter(four);
        QuietDisplay display;
        const maintenance::PriceCsvJob job { m.db, options, prompter, 1e9, maintenance::CsvPeriod::Daily,
            maintenance::csvcolumns(settings.chartdisplay, maintenance::CsvPeriod::Daily), {}, threads };
        const auto start = std::chrono::steady_clock::now();
        if (!maintenance::exportpricecsv(job, display, "*fnallcode"))
            state.SkipWithError("the export did not run to its end");
        run = benchdata::secondssince(start);
    }
    fs::remove_all(folder);
    benchdata::reportagainstfloor(state, run, floor);
}
BENCHMARK(BM_PriceCsvExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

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
        QuietDisplay display;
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
    const double floor = benchdata::readaheadfloor(m, false, 2);
    ImportFolder folder(m);
    std::vector<double> runs;
    for (auto _ : state) {
        state.PauseTiming();
        folder.reset(m);
        state.ResumeTiming();
        benchdata::NoPrompter prompter;
        QuietDisplay display;
        const maintenance::PriceImportContext c { m.db, folder.options, prompter };
        const auto start = std::chrono::steady_clock::now();
        if (!maintenance::importpricecsv(c, display, "brandfile"))
            state.SkipWithError("the import did not run to its end");
        runs.push_back(benchdata::secondssince(start));
    }
    fs::remove_all(folder.folder);
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    state.counters["first_seconds"] = runs.front();
    state.counters["spread_seconds"] = sorted.back() - sorted.front();
    benchdata::reportagainstfloor(state, sorted[sorted.size() / 2], floor);
}
BENCHMARK(BM_PriceCsvImport)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
