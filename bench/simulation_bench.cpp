// The trade simulator over every bar of every stock of the generated 8,000 × 2,500 market, for two buy/sell
// pairs: each stock loaded with the series its conditions name, the conditions read from the term cache, the
// report's calls counted but nothing written; one core, loading included. Reported beside the read-ahead floor
// measured in the same run (every stock's daily bars read once); the aim is under 3 s a pair. The same pairs on
// 2, 4 and 8 worker threads, each beside its one-thread run and the floor of the same pass. And the window's own
// pair with its loss cut beside the same pair without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "analysis/simulation_run.h"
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

// The settings of a run of the pair over every stock of the market, over all its days.
config::Settings::VemoSimulation settingsof(const benchdata::ConditionPair& p)
{
    config::Settings::VemoSimulation settings;
    settings.sim_buy_analysis = p.buy;
    settings.sim_sale_analysis = p.sell;
    settings.sim_start_date = platform::makedate(1900, 1, 1);
    settings.sim_end_date = platform::makedate(2100, 1, 1);
    settings.sim_analysis_option = 0; // the market group of every stock
    settings.sim_jyoujyou = 0;
    return settings;
}

// One run of the pair on `threads` worker threads: its seconds, its calls counted in `counted`.
double simulate(benchmark::State& state, const benchdata::ConditionPair& p, Counter& counted, int threads = 1)
{
    benchdata::GeneratedMarket& m = market();
    const config::Settings::VemoSimulation settings = settingsof(p);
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

void BM_SimulationRun(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = market();
    const benchdata::ConditionPair& p = pair(static_cast<int>(state.range(0)));
    state.SetLabel(p.name);
    const double floor = benchdata::readaheadfloor(m, false, 2);
    double run = 0;
    Counter counted;
    for (auto _ : state)
        run = simulate(state, p, counted);
    benchdata::reportagainstfloor(state, run, floor);
    state.counters["stocks"] = counted.stocks;
    state.counters["trades"] = counted.trades;
    state.counters["unclosed"] = counted.unclosed;
}
BENCHMARK(BM_SimulationRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The MACD pair with the EMA kernel in its narrow (SSE2) form, beside the run above in the form the machine chooses.
void BM_SimulationRunNarrowLanes(benchmark::State& state)
{
    indicators::lanes::usewide(false);
    BM_SimulationRun(state);
    indicators::lanes::usewide(true);
}
BENCHMARK(BM_SimulationRunNarrowLanes)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Arguments: the pair and the worker threads (the [ChartAction] worker_threads setting). The threaded run beside
// the one-thread run of the same pair and the read-ahead floor, all measured in the same pass; the processor time
// of each beside it (on a loaded machine the wall time holds the waits for a core). The counts of both runs are
// reported, and a threaded run that counts other trades than the one-thread run is marked as an error.
void BM_SimulationThreads(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = market();
    const benchdata::ConditionPair& p = pair(static_cast<int>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    state.SetLabel(std::string(p.name) + ", " + std::to_string(threads) + " threads beside one");
    const double floor = benchdata::readaheadfloor(m, false, 2);
    double one = 0, run = 0, one_cpu = 0, run_cpu = 0;
    Counter one_counted, counted;
    const auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
    for (auto _ : state) {
        double start = cpu();
        one = simulate(state, p, one_counted, 1);
        one_cpu = cpu() - start;
        start = cpu();
        run = simulate(state, p, counted, threads);
        run_cpu = cpu() - start;
    }
    if (counted.trades != one_counted.trades || counted.stocks != one_counted.stocks
        || counted.unclosed != one_counted.unclosed)
        state.SkipWithError("the threaded run counted other calls than the one-thread run");
    benchdata::reportagainstfloor(state, run, floor);
    state.counters["cpu_seconds"] = run_cpu;
    state.counters["one_thread_seconds"] = one;
    state.counters["one_thread_cpu_seconds"] = one_cpu;
    state.counters["speedup"] = one / run;
    state.counters["one_thread_ratio_to_floor"] = one / floor;
    state.counters["trades"] = counted.trades;
    state.counters["one_thread_trades"] = one_counted.trades;
}
BENCHMARK(BM_SimulationThreads)->ArgsProduct({ { 0, 1 }, { 2, 4, 8 } })->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's own pair with its loss cut on the sell side, beside the same pair without it measured in the same
// run: the buy price that the cut reads changes only as positions open, so the cut should cost little beside the
// averages (aim: at most 1.3 times the pair without it).
void BM_SimulationLossCut(benchmark::State& state)
{
    const benchdata::ConditionPair plain = benchdata::defaultpair("MA 22/66 cross", false);
    const benchdata::ConditionPair cut = benchdata::defaultpair("MA 22/66 cross or loss cut", true);
    state.SetLabel("MA 22/66 cross, sold also 10 % under the buy price, aim 1.3x the pair without the cut");
    double plain_seconds = 0;
    double cut_seconds = 0;
    double plain_cpu = 0;
    double cut_cpu = 0;
    Counter plain_counted;
    Counter cut_counted;
    // The processor time of each beside its wall time: on a loaded machine the wall time holds the waits for a core.
    const auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
    for (auto _ : state) {
        double start = cpu();
        plain_seconds = simulate(state, plain, plain_counted);
        plain_cpu = cpu() - start;
        start = cpu();
        cut_seconds = simulate(state, cut, cut_counted);
        cut_cpu = cpu() - start;
    }
    state.counters["seconds"] = cut_seconds;
    state.counters["without_cut_seconds"] = plain_seconds;
    state.counters["ratio_to_without_cut"] = cut_seconds / plain_seconds;
    state.counters["cpu_ratio_to_without_cut"] = cut_cpu / plain_cpu;
    state.counters["trades"] = cut_counted.trades;
    state.counters["without_cut_trades"] = plain_counted.trades;
}
BENCHMARK(BM_SimulationLossCut)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
