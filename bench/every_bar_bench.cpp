// A buy and a sell condition evaluated at every bar of every stock of the generated 8,000 × 2,500 market, each
// stock loaded with the series the two conditions name (daily bars only for these); one core, loading included.
// Reports the first run, the median and the spread of its passes over the market beside the floor timed the same way
// in the same process: loading the same series and summing their closes once.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "condition_pairs.h"
#include "formula/builtins.h"
#include "formula/series_evaluator.h"
#include "formula/series_needs.h"
#include "generated_market.h"
#include "store/series.h"
#include "timing.h"

namespace {

struct Market : benchdata::GeneratedMarket {
    formula::FunctionTable table;

    Market() { formula::registerbuiltins(table); }

    int select(int position)
    {
        db.cur_slot.index = position;
        return db.stock_table[static_cast<std::size_t>(position)].data_record;
    }
};

Market& market()
{
    static Market m;
    return m;
}

const benchdata::ConditionPair& pair(int which)
{
    static const benchdata::ConditionPair pairs[] = {
        benchdata::averagecross("MA 25 crosses MA 75 and RSI 14"),
        benchdata::macdcross("MACD 12/26 crosses its signal"),
        // Terms that only read a bar: what loading, the term cache and reading it per bar cost by themselves.
        { "bar terms only", "終値(-1)<=始値(-1)and終値(0)>始値(0)", "終値(-1)>=始値(-1)and終値(0)<始値(0)" },
        // Both stochastics lines of one period on either side, as a crossing names them.
        { "%K 14 crosses %D 14/3", "％Ｋ(14,-1)<=％Ｄ(14,3,-1)and％Ｋ(14,0)>％Ｄ(14,3,0)",
            "％Ｋ(14,-1)>=％Ｄ(14,3,-1)and％Ｋ(14,0)<％Ｄ(14,3,0)" },
    };
    return pairs[which];
}

// Every stock loaded as the run loads it, then one pass summing the daily closes.
double floorpass(Market& m, const store::SeriesNeeds& needs)
{
    const auto start = std::chrono::steady_clock::now();
    store::SeriesReader reader(m.options.random_dir);
    std::int64_t sum = 0;
    for (int p = 2; p <= m.db.stock_count; ++p) {
        const int r = m.select(p);
        store::loadneeded(m.db, m.options, r, r, 99999, &reader, needs);
        for (int d = 1; d <= m.db.chart.daily_count; ++d)
            sum += m.db.chart.daily_bars[static_cast<std::size_t>(d)].close.raw();
    }
    benchmark::DoNotOptimize(sum);
    return benchdata::secondssince(start);
}

void BM_ConditionPairAtEveryBar(benchmark::State& state)
{
    Market& m = market();
    const benchdata::ConditionPair& p = pair(static_cast<int>(state.range(0)));
    state.SetLabel(p.name);
    const formula::Condition buy(p.buy);
    const formula::Condition sell(p.sell);
    formula::Context ctx(m.db, m.table);
    const store::SeriesNeeds needs = store::combinedneeds(formula::seriesneeds(buy), formula::seriesneeds(sell));
    benchdata::Runs floor;
    for (int i = 0; i < benchdata::kRuns; ++i)
        floor.add(floorpass(m, needs));
    long long evaluations = 0;
    int buys = 0;
    int sells = 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        store::SeriesReader reader(m.options.random_dir);
        evaluations = buys = sells = 0;
        for (int s = 2; s <= m.db.stock_count; ++s) {
            const int r = m.select(s);
            store::loadneeded(m.db, m.options, r, r, 99999, &reader, needs);
            formula::TermCache cache(ctx, 1, m.db.chart.daily_count);
            formula::ConditionSeries buying(cache, buy);
            formula::ConditionSeries selling(cache, sell);
            for (int d = 1; d <= m.db.chart.daily_count; ++d) {
                buys += buying.holds(d) ? 1 : 0;
                sells += selling.holds(d) ? 1 : 0;
            }
            evaluations += m.db.chart.daily_count;
        }
    });
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["bars"] = static_cast<double>(evaluations);
    state.counters["ns_per_bar"] = runs.median() * 1e9 / static_cast<double>(evaluations);
    state.counters["buys"] = buys;
    state.counters["sells"] = sells;
    state.counters["weekly_loaded"] = needs.chart.weekly;
}
BENCHMARK(BM_ConditionPairAtEveryBar)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

} // namespace
