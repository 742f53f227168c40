// The daily price CSV export of every stock ("*fnallcode") over the generated 8,000 × 2,500 market: the four-prices
// format, and the full format with the default formula columns (14-day RSI, 25-day VR, 26-day deviation). Reported
// beside the read-ahead floor of the same run (every stock's daily bars read once); the aim is the four-prices
// export within 3× the floor. The export runs on the default number of threads of the long runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "analysis/stock_workers.h"
#include "config/settings.h"
#include "generated_market.h"
#include "maintenance/price_csv.h"
#include "platform/date.h"
#include "read_ahead_floor.h"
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

} // namespace
