// The CSV text sort of an 8,000-row Stockdat text made from the generated market's master, in reverse code order,
// beside one read of the same file (the floor). Aim: within 3×. The sort's own work and its write are reported
// apart as well. The text and the sort's files go to a temporary folder of their own, removed afterwards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "generated_market.h"
#include "maintenance/csv_sort.h"
#include "platform/files.h"
#include "quiet_services.h"
#include "store/text_helpers.h"
#include "timing.h"

namespace {

void BM_CsvTextSort(benchmark::State& state)
{
    namespace fs = std::filesystem;
    static benchdata::GeneratedMarket m;
    const fs::path work = fs::temp_directory_path() / "porukana-bench-csv-sort";
    fs::remove_all(work);
    fs::create_directories(work);
    std::vector<std::string> lines { "20240116" };
    for (int i = std::min(m.db.stock_count, static_cast<int>(m.db.stock_table.size()) - 1); i >= 2; --i)
        lines.push_back(store::removeblanks(m.db.stock_table[static_cast<std::size_t>(i)].code)
            + ",1,NAME OF STOCK,100.5,110.25,99.75,105,123456,80");
    const fs::path input = work / "stockdat.csv";
    platform::write_text_lines(input, lines);

    const benchdata::Runs floor
        = benchdata::timedpasses(benchdata::kRuns, [&] { benchmark::DoNotOptimize(platform::read_text_lines(input)); });
    benchdata::QuietDisplay display;
    // The run is csvtextsort's two steps, each also timed apart: its own work in memory (read, rows, order, output
    // bytes) and the all-or-none write (journal, temporary files, flushes, renames).
    benchdata::Runs own;
    benchdata::Runs write;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        const auto start = std::chrono::steady_clock::now();
        const maintenance::CsvSortTexts texts
            = maintenance::csvsorttexts(m.db, input, maintenance::kStockdatSort, display);
        const auto made = std::chrono::steady_clock::now();
        maintenance::writecsvsorttexts(work, maintenance::kStockdatSort, texts);
        own.add(std::chrono::duration<double>(made - start).count());
        write.add(benchdata::secondssince(made));
    });
    fs::remove_all(work);
    state.counters["rows"] = static_cast<double>(lines.size() - 1);
    benchdata::reportagainstfloor(state, runs, floor);
    benchdata::reportruns(state, own, "own_");
    state.counters["own_median_to_floor"] = floor.median() > 0 ? own.median() / floor.median() : 0;
    benchdata::reportruns(state, write, "write_");
}
BENCHMARK(BM_CsvTextSort)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
