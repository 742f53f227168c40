// The simulation report on its own: every stock of an 8,000-stock market trading ten times, with the result
// list, the signal file and 8,000 profit files written and committed, into an empty system folder (arg 0) or over
// the files of the run before (arg 1, as the window's next run finds them). It is what a market run of the simulator
// spends on top of the engine; the aim is under 2 s. Five runs or more, reported as the first, the median and the
// spread beside a floor timed in the same iterations: the bytes of every file the run left written once more as
// whole files into a folder of their own (each by a temporary file renamed over it; over the floor's files before
// with arg 1), the folder synced once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/simulation_report.h"
#include "config/settings.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/database.h"
#include "store/fee_file.h"
#include "timing.h"

namespace {

using platform::Currency;

constexpr int kStocks = 8000;
constexpr int kTradesPerStock = 10;

std::string padded(std::string text, std::size_t width)
{
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// The floor of a run: every regular file under `from` (read before the timing) written whole into a flat folder
// `to` (made afresh unless `over`, when it keeps the files of the floor before), without a flush of its own, and the
// folder synced once; its seconds.
double rewritefloor(const std::filesystem::path& from, const std::filesystem::path& to, bool over)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from))
        if (entry.is_regular_file())
            files.emplace_back(entry.path().filename().string(), *platform::read_file_bytes(entry.path()));
    if (!over)
        std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [name, bytes] : files)
        platform::write_file_atomically(to / name, bytes, 0644, platform::Flush::Later);
    platform::sync_folder(to);
    return benchdata::secondssince(start);
}

void BM_SimulationReportMarketRun(benchmark::State& state)
{
    store::Database db;
    db.fee_header.plan_count = 1;
    db.fee_header.fee_default_plan = 1;
    db.fee_table = { store::FeeRec {}, store::defaultfeeplan() };
    config::Settings::Tax tax;
    tax.syouhi_zeiritu = Currency(5);
    tax.capitalgain_tax = 1;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "porukana_simulation_report_bench";

    std::mt19937 rng(20240601);
    std::uniform_real_distribution<double> price(5, 300);
    std::uniform_real_distribution<double> move(0.85, 1.2);
    std::vector<analysis::SimulatedStock> stocks;
    for (int i = 0; i < kStocks; ++i) {
        analysis::SimulatedStock s;
        s.code = padded("S" + std::to_string(i), 8);
        s.short_name = "Name" + std::to_string(i);
        s.name = padded(s.short_name + " Corp", 16);
        s.shares = 100;
        stocks.push_back(s);
    }

    const bool over = state.range(0) != 0;
    const std::filesystem::path floor_folder = folder.string() + "_floor";
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(floor_folder);
    benchdata::Runs runs, floor;
    const auto run = [&] {
        analysis::SimulationReport report(
            { ledger::Terms { db.fee_header, db.fee_table, tax, 0 }, analysis::simresultpath(folder),
                analysis::simsignalpath(folder), folder / "system", platform::makedate(2024, 6, 1) });
        report.runstart(analysis::SimulationSide::BuyFirst);
        for (const auto& s : stocks) {
            double day = platform::makedate(2015, 1, 5);
            for (int t = 0; t < kTradesPerStock; ++t) {
                analysis::SimulatedTradeRecord trade;
                trade.entry_code = s.code;
                trade.entry_name = s.name;
                const double entry = price(rng);
                trade.entry_price = Currency::from_double(entry);
                trade.entry_date = day;
                trade.exit_price = Currency::from_double(entry * move(rng));
                trade.exit_date = day + 20;
                day += 60;
                report.trade(s, trade);
            }
            report.stockend(s, {});
        }
        report.runend(false);
    };
    if (over) {
        // The run before, whose files the timed runs replace.
        std::filesystem::create_directories(folder / "system");
        run();
        rewritefloor(folder, floor_folder, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!over) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder / "system");
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        run();
        runs.add(benchdata::secondssince(start));

        state.PauseTiming();
        floor.add(rewritefloor(folder, floor_folder, over));
        state.ResumeTiming();
    }
    benchdata::reportagainstfloor(state, runs, floor);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(floor_folder);
}

} // namespace

BENCHMARK(BM_SimulationReportMarketRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);
