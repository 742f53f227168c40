// The trade simulator with its report over the whole generated 8,000 × 2,500 market, for the MACD pair (about 800,000
// trades): the stocks simulated on the worker threads (the processors the process may use, at most eight) as the
// window runs them, the result list, the signal file and the 8,000 profit files written and committed into an
// empty system folder (arg 0) or over the files of the run before (arg 1, as the window's next run finds them).
// Its floor is the engine alone on the same threads, its report's calls counted but nothing written, timed in the
// same iterations: median_to_floor is what the report costs on top of the engine (aim: within 3 times). Each run is a
// process of its own, so that its peak memory (the child's maximum resident set) is its own: peak_mb beside the
// engine's floor_peak_mb and the difference over_floor_mb (aim: a few hundred MB at most). Five runs or more,
// reported as the first, the median and the spread.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "analysis/simulation_report.h"
#include "analysis/simulation_run.h"
#include "analysis/stock_workers.h"
#include "condition_pairs.h"
#include "config/settings.h"
#include "generated_market.h"
#include "platform/date.h"
#include "store/fee_file.h"
#include "timing.h"

namespace {

using platform::Currency;

benchdata::GeneratedMarket& market()
{
    static benchdata::GeneratedMarket m;
    return m;
}

// Counts what a report would write: the engine's floor.
struct Counter final : analysis::SimulationSink {
    int trades = 0;
    void runstart(analysis::SimulationSide) override { }
    void trade(const analysis::SimulatedStock&, const analysis::SimulatedTradeRecord&) override { ++trades; }
    void stockend(const analysis::SimulatedStock&, const std::vector<analysis::UnclosedPosition>&) override { }
    void runend(bool) override { }
};

// One run of the market: with the report writing into `folder` when `report` is true, else the engine alone. Its
// seconds, and the trades it made.
struct RunOutcome {
    double seconds = -1;
    int trades = 0;
};

RunOutcome runmarket(bool report, const std::filesystem::path& folder)
{
    benchdata::GeneratedMarket& m = market();
    const config::Settings::VemoSimulation settings
        = benchdata::marketsettings(benchdata::macdcross("MACD 12/26 crosses its signal"));
    store::Database fees;
    fees.fee_header.plan_count = 1;
    fees.fee_header.fee_default_plan = 1;
    fees.fee_table = { store::FeeRec {}, store::defaultfeeplan() };
    config::Settings::Tax tax;
    tax.syouhi_zeiritu = Currency(5);
    tax.capitalgain_tax = 1;
    analysis::SimulationReport written(
        { ledger::Terms { fees.fee_header, fees.fee_table, tax, 0 }, analysis::simresultpath(folder),
            analysis::simsignalpath(folder), folder / "system", platform::makedate(2024, 6, 1) });
    Counter counted;
    analysis::SimulationSink& sink = report ? static_cast<analysis::SimulationSink&>(written) : counted;
    analysis::SimulationState state;
    analysis::SimulationJob job(m.db, m.options, settings, sink);
    job.threads = analysis::workerthreads(0);
    const auto start = std::chrono::steady_clock::now();
    const analysis::SimulationResult result = analysis::simulationrun(job, state);
    RunOutcome out;
    if (result.outcome == analysis::SimulationResult::Outcome::Done && (!report || written.written()))
        out = { benchdata::secondssince(start), result.trades };
    return out;
}

// runmarket in a child process: its outcome and its peak resident memory in MB (-1 seconds when it failed).
struct ChildOutcome {
    RunOutcome run;
    double peak_mb = 0;
};

ChildOutcome inchild(bool report, const std::filesystem::path& folder)
{
    ChildOutcome out;
    int pipefd[2];
    if (::pipe(pipefd) != 0)
        return out;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipefd[0]);
        const RunOutcome r = runmarket(report, folder);
        [[maybe_unused]] const ssize_t n = ::write(pipefd[1], &r, sizeof r);
        ::_exit(0);
    }
    ::close(pipefd[1]);
    if (child > 0 && ::read(pipefd[0], &out.run, sizeof out.run) != static_cast<ssize_t>(sizeof out.run))
        out.run.seconds = -1;
    ::close(pipefd[0]);
    int status = 0;
    struct rusage usage { };
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out.run.seconds = -1;
    out.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return out;
}

void BM_SimulationReportMarketRun(benchmark::State& state)
{
    market(); // generated and loaded before the first child, which shares it
    const bool over = state.range(0) != 0;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "porukana_simulation_report_bench";
    const auto fresh = [&] {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "system");
    };
    fresh();
    if (over && inchild(true, folder).run.seconds < 0) // the run before, whose files the timed runs replace
        state.SkipWithError("the run before the timed runs failed");
    benchdata::Runs runs, floor, peak, floor_peak;
    int trades = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!over)
            fresh();
        const ChildOutcome engine = inchild(false, folder);
        const ChildOutcome whole = inchild(true, folder);
        state.ResumeTiming();
        if (engine.run.seconds < 0 || whole.run.seconds < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        if (engine.run.trades != whole.run.trades)
            state.SkipWithError("the run with its report made other trades than the engine alone");
        floor.add(engine.run.seconds);
        runs.add(whole.run.seconds);
        floor_peak.add(engine.peak_mb);
        peak.add(whole.peak_mb);
        trades = whole.run.trades;
    }
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["peak_mb"] = peak.median();
    state.counters["floor_peak_mb"] = floor_peak.median();
    state.counters["over_floor_mb"] = peak.median() - floor_peak.median();
    state.counters["trades"] = trades;
    state.SetLabel("MACD pair, whole market, report beside the engine alone, aim 3x");
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_SimulationReportMarketRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);
