// The trade simulator over every bar of every stock of the generated 8,000 × 2,500 market, for two buy/sell
// pairs: each stock loaded with the series its conditions name, the conditions read from the term cache, the
// report's calls counted but nothing written; one core, loading included. Every benchmark times at least five runs
// and reports the first, the median and the spread, beside a floor timed in the same iterations: the read-ahead
// floor (every stock's daily bars read once) ahead of each run. The aim is under 3 s a pair on one core. The same
// pairs on 2, 4 and 8 worker threads and on the processors the process may use, each beside the floor and with the
// one-thread runs of the same iterations (aim: under 1 s for the MACD pair on eight). And the window's own pair with
// its loss cut beside the same pair without it, run by run (aim: at most 1.3 times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "analysis/simulation_run.h"
#include "analysis/stock_workers.h"
#include "condition_pairs.h"
#include "generated_market.h"
#include "indicators/lanes.h"
#include "platform/date.h"
#include "read_ahead_floor.h"
#include "timing.h"

namespace {

benchdata::GeneratedMarket& market()
{
    static benchdata::GeneratedMarket m;
    return m;
}

// Counts what a report would write.
struct Counter final : analysis::SimulationSink {
    int stocks = 0;
    int trades = 0;
    int unclosed = 0;
    void runstart(analysis::SimulationSide) override { }
    void trade(const analysis::SimulatedStock&, const analysis::SimulatedTradeRecord&) override { ++trades; }
    void stockend(const analysis::SimulatedStock&, const std::vector<analysis::UnclosedPosition>& u) override
    {
        ++stocks;
        unclosed += static_cast<int>(u.size());
    }
    void runend(bool) override { }
};

const benchdata::ConditionPair& pair(int which)
{
    static const benchdata::ConditionPair pairs[] = {
        benchdata::averagecross("MA 25 crosses MA 75 and RSI 14 < 30, aim 3 s"),
        benchdata::macdcross("MACD 12/26 crosses its signal, aim 3 s"),
    };
    return pairs[which];
}

// One run of the pair on `threads` worker threads: its seconds, its calls counted in `counted`.
double simulate(benchmark::State& state, const benchdata::ConditionPair& p, Counter& counted, int threads = 1)
{
    benchdata::GeneratedMarket& m = market();
    const config::Settings::VemoSimulation settings = benchdata::marketsettings(p);
    counted = Counter();
    analysis::SimulationState simulation;
    analysis::SimulationJob job(m.db, m.options, settings, counted);
    job.threads = threads;
    const auto start = std::chrono::steady_clock::now();
    const analysis::SimulationResult result = analysis::simulationrun(job, simulation);
    const double seconds = benchdata::secondssince(start);
    if (result.outcome != analysis::SimulationResult::Outcome::Done)
        state.SkipWithError(result.reason.c_str());
    return seconds;
}

bool samecalls(const Counter& a, const Counter& b)
{
    return a.trades == b.trades && a.stocks == b.stocks && a.unclosed == b.unclosed;
}

double cpunow() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_SimulationRun(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = market();
    const benchdata::ConditionPair& p = pair(static_cast<int>(state.range(0)));
    state.SetLabel(p.name);
    benchdata::Runs floor, runs;
    Counter counted, before;
    for (auto _ : state) {
        floor.add(benchdata::readaheadfloor(m, false, 1));
        runs.add(simulate(state, p, counted));
        // Every run of a pair gives the same report.
        if (runs.seconds.size() > 1 && !samecalls(counted, before))
            state.SkipWithError("a run counted other calls than the run before it");
        before = counted;
    }
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["stocks"] = counted.stocks;
    state.counters["trades"] = counted.trades;
    state.counters["unclosed"] = counted.unclosed;
}
BENCHMARK(BM_SimulationRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// The MACD pair with the EMA kernel in its narrow (SSE2) form, beside the run above in the form the machine chooses.
void BM_SimulationRunNarrowLanes(benchmark::State& state)
{
    indicators::lanes::usewide(false);
    BM_SimulationRun(state);
    indicators::lanes::usewide(true);
}
BENCHMARK(BM_SimulationRunNarrowLanes)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// Arguments: the pair and the worker threads (the [ChartAction] worker_threads setting; 0 takes the processors the
// process may use, as analysis::workerthreads gives them). The threaded runs beside
// the read-ahead floor, with the one-thread runs of the same pair (one_thread_*) timed in the same iterations; the
// processor time of the median runs beside them (on a loaded machine the wall time holds the waits for a core). A
// threaded run that counts other calls than the one-thread run is marked as an error.
void BM_SimulationThreads(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = market();
    const benchdata::ConditionPair& p = pair(static_cast<int>(state.range(0)));
    const int threads = analysis::workerthreads(static_cast<int>(state.range(1)));
    state.SetLabel(std::string(p.name) + ", " + std::to_string(threads) + " threads beside one");
    benchdata::Runs floor, one, runs, one_cpu, run_cpu;
    Counter one_counted, counted;
    for (auto _ : state) {
        floor.add(benchdata::readaheadfloor(m, false, 1));
        double start = cpunow();
        one.add(simulate(state, p, one_counted, 1));
        one_cpu.add(cpunow() - start);
        start = cpunow();
        runs.add(simulate(state, p, counted, threads));
        run_cpu.add(cpunow() - start);
        if (!samecalls(counted, one_counted))
            state.SkipWithError("the threaded run counted other calls than the one-thread run");
    }
    benchdata::reportagainstfloor(state, runs, floor);
    benchdata::reportruns(state, one, "one_thread_");
    state.counters["cpu_median_s"] = run_cpu.median();
    state.counters["one_thread_cpu_median_s"] = one_cpu.median();
    state.counters["speedup_median"] = runs.median() > 0 ? one.median() / runs.median() : 0;
    state.counters["one_thread_median_to_floor"] = floor.median() > 0 ? one.median() / floor.median() : 0;
    state.counters["trades"] = counted.trades;
}
BENCHMARK(BM_SimulationThreads)
    ->ArgsProduct({ { 0, 1 }, { 2, 4, 8, 0 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

// The window's own pair with its loss cut on the sell side, beside the same pair without it timed in the same
// iterations as its floor (first_to_floor and median_to_floor are the cut's cost): the buy price that the cut reads
// changes only as positions open, so the cut should cost little beside the averages (aim: at most 1.3 times the
// pair without it). The processor time of each beside its wall time: on a loaded machine the wall time holds the
// waits for a core.
void BM_SimulationLossCut(benchmark::State& state)
{
    const benchdata::ConditionPair plain = benchdata::defaultpair("MA 22/66 cross", false);
    const benchdata::ConditionPair cut = benchdata::defaultpair("MA 22/66 cross or loss cut", true);
    state.SetLabel("MA 22/66 cross, sold also 10 % under the buy price, aim 1.3x the pair without the cut");
    benchdata::Runs plain_runs, cut_runs, plain_cpu, cut_cpu;
    Counter plain_counted, cut_counted;
    for (auto _ : state) {
        double start = cpunow();
        plain_runs.add(simulate(state, plain, plain_counted));
        plain_cpu.add(cpunow() - start);
        start = cpunow();
        cut_runs.add(simulate(state, cut, cut_counted));
        cut_cpu.add(cpunow() - start);
    }
    benchdata::reportagainstfloor(state, cut_runs, plain_runs);
    state.counters["cpu_median_to_without_cut"] = plain_cpu.median() > 0 ? cut_cpu.median() / plain_cpu.median() : 0;
    state.counters["trades"] = cut_counted.trades;
    state.counters["without_cut_trades"] = plain_counted.trades;
}
BENCHMARK(BM_SimulationLossCut)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
