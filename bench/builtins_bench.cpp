// Screening a generated database of 8,000 stocks × 2,500 days with a condition over built-in names at the
// newest bar, each stock loaded as the screening run loads it; reports stocks per second.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused (the
// store benchmark makes and reads the same folder).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "formula/builtins.h"
#include "formula/condition.h"
#include "formula/series_needs.h"
#include "generated_market.h"
#include "read_ahead_floor.h"
#include "store/series.h"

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
// run loads it: its terms are daily ones, so daily bars only; series_parts:0 loads every series and margins. Each
// reports its ratio to the floor of reading the daily records ahead (read_ahead_floor.h), measured in the same run.
void BM_ScreenTheMarket(benchmark::State& state)
{
    Market& m = market();
    const formula::Condition condition(kCondition);
    formula::Context ctx(m.db, m.table);
    const store::SeriesNeeds needs = state.range(0) != 0 ? formula::seriesneeds(condition)
                                                         : store::SeriesNeeds { store::SeriesParts {}, false, {} };
    const double floor = benchdata::readaheadfloor(m, false, 3);
    int held = 0;
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store::SeriesReader reader(m.options.random_dir);
        held = 0;
        for (int p = 2; p <= m.db.stock_count; ++p) {
            m.db.cur_slot.index = p;
            const int r = m.db.stock_table[static_cast<std::size_t>(p)].data_record;
            store::loadneeded(m.db, m.options, r, r, 99999, &reader, needs);
            held += condition.holds(ctx) ? 1 : 0;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double stocks = m.db.stock_count - 1;
    state.counters["stocks"] = stocks;
    state.counters["held"] = held;
    state.counters["best_ms"] = best * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ratio_to_floor"] = best / floor;
    state.counters["weekly_loaded"] = m.db.chart.weekly_count != 0;
    state.counters["stocks_per_second"] = benchmark::Counter(stocks, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScreenTheMarket)->Arg(0)->Arg(1)->ArgName("series_parts")->Unit(benchmark::kMillisecond)->Iterations(3);

// The condition alone on the stock loaded last, to tell the evaluation's share from the loading's.
void BM_ConditionAtTheNewestBar(benchmark::State& state)
{
    Market& m = market();
    m.db.cur_slot.index = m.db.stock_count;
    store::loadpriceseries(
        m.db, m.options, m.db.stock_table[static_cast<std::size_t>(m.db.stock_count)].data_record, 99999);
    const formula::Condition condition(kCondition);
    formula::Context ctx(m.db, m.table);
    for (auto _ : state)
        benchmark::DoNotOptimize(condition.holds(ctx));
}
BENCHMARK(BM_ConditionAtTheNewestBar);

} // namespace
