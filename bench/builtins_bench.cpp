// Screening a generated database of 8,000 stocks × 2,500 days with a condition over built-in names at the
// newest bar, each stock loaded as the screening run loads it; each reported as the first run, the median and the
// spread of its runs beside its floor timed the same way in the same process.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused (the
// store benchmark makes and reads the same folder).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "formula/builtins.h"
#include "formula/condition.h"
#include "formula/series_needs.h"
#include "generated_market.h"
#include "read_ahead_floor.h"
#include "store/series.h"
#include "timing.h"

namespace {

constexpr const char* kCondition = "終値(0)>移動平均(25,0)and出来高(0)>出来高合計(5,-1)/5*2andＲＳＩ(14,0)<70";

struct Market : benchdata::GeneratedMarket {
    formula::FunctionTable table;

    Market() { formula::registerbuiltins(table); }
};

Market& market()
{
    static Market m;
    return m;
}

// Every stock of the master in turn, loaded through one reader that keeps the price files open, then the
// condition, prepared once, at the newest bar. series_parts:1 loads what the condition names, as the screening
// run loads it: its terms are daily ones, so daily bars only; series_parts:0 loads every series and margins. Beside
// the floor of reading the daily records ahead (read_ahead_floor.h; series_parts:0 with the weeks, months and
// margins), each pass of it timed.
void BM_ScreenTheMarket(benchmark::State& state)
{
    Market& m = market();
    const bool named = state.range(0) != 0;
    const formula::Condition condition(kCondition);
    formula::Context ctx(m.db, m.table);
    const store::SeriesNeeds needs
        = named ? formula::seriesneeds(condition) : store::SeriesNeeds { store::SeriesParts {}, false, {} };
    const benchdata::Runs floor
        = benchdata::timedpasses(benchdata::kRuns, [&] { benchdata::readaheadfloor(m, !named, 1); });
    int held = 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        store::SeriesReader reader(m.options.random_dir);
        held = 0;
        for (int p = 2; p <= m.db.stock_count; ++p) {
            m.db.cur_slot.index = p;
            const int r = m.db.stock_table[static_cast<std::size_t>(p)].data_record;
            store::loadneeded(m.db, m.options, r, r, 99999, &reader, needs);
            held += condition.holds(ctx) ? 1 : 0;
        }
    });
    benchdata::reportagainstfloor(state, runs, floor);
    const double stocks = m.db.stock_count - 1;
    state.counters["stocks"] = stocks;
    state.counters["held"] = held;
    state.counters["weekly_loaded"] = m.db.chart.weekly_count != 0;
    state.counters["stocks_per_second"] = runs.median() > 0 ? stocks / runs.median() : 0;
}
BENCHMARK(BM_ScreenTheMarket)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("series_parts")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

// The condition alone on the stock loaded last, to tell the evaluation's share from the loading's: each run
// evaluates it kEvaluations times, beside a floor of as many passes of the same sums written out by hand (25 closes,
// 5 volumes, the ups and downs of 14 closes on the day before).
void BM_ConditionAtTheNewestBar(benchmark::State& state)
{
    constexpr int kEvaluations = 20000;
    Market& m = market();
    m.db.cur_slot.index = m.db.stock_count;
    store::loadpriceseries(
        m.db, m.options, m.db.stock_table[static_cast<std::size_t>(m.db.stock_count)].data_record, 99999);
    const formula::Condition condition(kCondition);
    formula::Context ctx(m.db, m.table);
    const auto bar = [&](int back) -> const store::Bar& {
        return m.db.chart.daily_bars[static_cast<std::size_t>(m.db.chart.daily_count - back)];
    };
    const benchdata::Runs floor = benchdata::timedpasses(benchdata::kRuns, [&] {
        for (int i = 0; i < kEvaluations; ++i) {
            std::int64_t closes = 0, volumes = 0, ups = 0, downs = 0;
            for (int k = 0; k < 25; ++k)
                closes += bar(k).close.raw();
            for (int k = 1; k <= 5; ++k)
                volumes += bar(k).volume.raw();
            for (int k = 0; k < 14; ++k) {
                const std::int64_t change = bar(k).close.raw() - bar(k + 1).close.raw();
                (change > 0 ? ups : downs) += change;
            }
            benchmark::DoNotOptimize(closes);
            benchmark::DoNotOptimize(volumes);
            benchmark::DoNotOptimize(ups);
            benchmark::DoNotOptimize(downs);
        }
    });
    int held = 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        held = 0;
        for (int i = 0; i < kEvaluations; ++i)
            held += condition.holds(ctx) ? 1 : 0;
        benchmark::DoNotOptimize(held);
    });
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["evaluations"] = kEvaluations;
    state.counters["ns_per_evaluation"] = runs.median() * 1e9 / kEvaluations;
}
BENCHMARK(BM_ConditionAtTheNewestBar)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
