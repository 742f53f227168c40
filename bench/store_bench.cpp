// Loading price series on a generated database of 8,000 stocks × 2,500 days (25 price files): one stock's
// daily, weekly and monthly series, and every stock in turn as screening and ranking do, each whole-market
// load with its ratio to a floor measured in the same run: the same records read ahead in blocks, decoded
// into a plain array and grouped into weeks and months (read_ahead_floor.h); the daily-only loads against the
// daily records' floor.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "generated_market.h"
#include "read_ahead_floor.h"
#include "store/series.h"
#include "timing.h"

namespace {

struct Bench : benchdata::GeneratedMarket {
    int select(int position)
    {
        db.cur_slot.index = position;
        return db.stock_table[static_cast<std::size_t>(position)].data_record;
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// The floors (read_ahead_floor.h): the whole load's records and grouping, and the daily bars' alone; each timed
// benchdata::kRuns times, once per process, the first time a load asks for it.
const benchdata::Runs& readaheadfloor(bool whole)
{
    static const benchdata::Runs whole_floor = benchdata::readaheadfloorruns(bench(), true, benchdata::kRuns);
    static const benchdata::Runs daily_floor = benchdata::readaheadfloorruns(bench(), false, benchdata::kRuns);
    return whole ? whole_floor : daily_floor;
}

void report(benchmark::State& state, const benchdata::Runs& runs, double stocks, bool whole = true)
{
    state.counters["stocks"] = stocks;
    state.counters["median_per_stock_us"] = runs.median() / stocks * 1e6;
    benchdata::reportagainstfloor(state, runs, readaheadfloor(whole));
}

// The floors by themselves.
void BM_ReadAheadFloor(benchmark::State& state)
{
    Bench& b = bench();
    const bool whole = state.range(0) != 0;
    // Each iteration one pass, its files opened untimed before it.
    benchdata::Runs runs;
    for (auto _ : state)
        runs.add(benchdata::readaheadfloorruns(b, whole, 1).first());
    state.counters["stocks"] = b.db.stock_count - 1;
    state.counters["median_per_stock_us"] = runs.median() / (b.db.stock_count - 1) * 1e6;
    benchdata::reportruns(state, runs);
}
BENCHMARK(BM_ReadAheadFloor)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("whole")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

// One stock, each load opening its files afresh (as the chart does). Automatic iterations, repeated
// benchdata::kRuns times: every repetition is shown, then the median and the coefficient of variation.
void BM_LoadOneStock(benchmark::State& state)
{
    Bench& b = bench();
    int r = b.select(b.db.stock_count / 2);
    for (auto _ : state) {
        store::loadpriceseries(b.db, b.options, r, 99999);
        benchmark::DoNotOptimize(b.db.chart.monthly_count);
    }
    state.counters["daily"] = b.db.chart.daily_count;
    state.counters["weekly"] = b.db.chart.weekly_count;
    state.counters["monthly"] = b.db.chart.monthly_count;
}
BENCHMARK(BM_LoadOneStock)->Unit(benchmark::kMicrosecond)->Repetitions(benchdata::kRuns);

// Every stock in turn (daily, weekly and monthly series and margins), the files held open across the run
// (or each load opening its own files).
void BM_LoadEveryStock(benchmark::State& state)
{
    Bench& b = bench();
    const bool shared = state.range(0) != 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        store::SeriesReader reader(b.options.random_dir);
        for (int p = 2; p <= b.db.stock_count; ++p) {
            int r = b.select(p);
            store::loadpriceseries(b.db, b.options, r, 99999, shared ? &reader : nullptr);
            benchmark::DoNotOptimize(b.db.chart.monthly_count);
        }
    });
    report(state, runs, b.db.stock_count - 1);
}
BENCHMARK(BM_LoadEveryStock)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("files_kept_open")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

// Every stock in a scrambled order: no run in record order, so one read per file and stock.
void BM_LoadEveryStockScrambled(benchmark::State& state)
{
    Bench& b = bench();
    std::vector<int> order;
    for (int p = 2; p <= b.db.stock_count; ++p)
        order.push_back(p);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        store::SeriesReader reader(b.options.random_dir);
        for (int p : order) {
            int r = b.select(p);
            store::loadpriceseries(b.db, b.options, r, 99999, &reader);
            benchmark::DoNotOptimize(b.db.chart.monthly_count);
        }
    });
    report(state, runs, static_cast<double>(order.size()));
}
BENCHMARK(BM_LoadEveryStockScrambled)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// Daily bars only, every stock, the files held open: loaddailybars (the update and the exports) and
// loadpriceseries told to leave out the other series (a screening condition of daily terms), beside the daily
// bars' floor.
void BM_LoadEveryStockDailyOnly(benchmark::State& state)
{
    Bench& b = bench();
    const bool parts = state.range(0) != 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        store::SeriesReader reader(b.options.random_dir);
        for (int p = 2; p <= b.db.stock_count; ++p) {
            int r = b.select(p);
            if (parts)
                store::loadpriceseries(b.db, b.options, r, 99999, &reader, store::kDailyOnly);
            else
                store::loaddailybars(b.db, b.options, r, 99999, &reader);
            benchmark::DoNotOptimize(b.db.chart.daily_count);
        }
    });
    report(state, runs, b.db.stock_count - 1, false);
}
BENCHMARK(BM_LoadEveryStockDailyOnly)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("series_parts")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

} // namespace
