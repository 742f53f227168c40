// Loading price series on a generated database of 8,000 stocks × 2,500 days (25 price files): one stock's
// daily, weekly and monthly series, and every stock in turn as screening and ranking do.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused.
#include <benchmark/benchmark.h>

#include "generated_market.h"
#include "store/series.h"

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

// One stock, each load opening its files afresh (as the chart does).
void BM_LoadOneStock(benchmark::State& state)
{
    Bench& b = bench();
    int r = b.select(b.db.stock_count / 2);
    for (auto _ : state) {
        store::loadpriceseries(b.db, b.options, r, 99999);
        benchmark::DoNotOptimize(b.db.monthly_count);
    }
    state.counters["daily"] = b.db.daily_count;
    state.counters["weekly"] = b.db.weekly_count;
    state.counters["monthly"] = b.db.monthly_count;
}
BENCHMARK(BM_LoadOneStock)->Unit(benchmark::kMicrosecond);

// Every stock in turn, the files held open across the run (or each load opening its own files); reports the
// time per stock.
void BM_LoadEveryStock(benchmark::State& state)
{
    Bench& b = bench();
    const bool shared = state.range(0) != 0;
    for (auto _ : state) {
        store::SeriesReader reader(b.options.random_dir);
        for (int p = 2; p <= b.db.stock_count; ++p) {
            int r = b.select(p);
            store::loadpriceseries(b.db, b.options, r, 99999, shared ? &reader : nullptr);
            benchmark::DoNotOptimize(b.db.monthly_count);
        }
    }
    const double stocks = b.db.stock_count - 1;
    state.counters["stocks"] = stocks;
    state.counters["per_stock"]
        = benchmark::Counter(stocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadEveryStock)->Arg(1)->Arg(0)->ArgName("files_kept_open")->Unit(benchmark::kMillisecond)->Iterations(3);

// Every stock in a scrambled order: no run in record order, so one read per file and stock.
void BM_LoadEveryStockScrambled(benchmark::State& state)
{
    Bench& b = bench();
    std::vector<int> order;
    for (int p = 2; p <= b.db.stock_count; ++p)
        order.push_back(p);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (auto _ : state) {
        store::SeriesReader reader(b.options.random_dir);
        for (int p : order) {
            int r = b.select(p);
            store::loadpriceseries(b.db, b.options, r, 99999, &reader);
            benchmark::DoNotOptimize(b.db.monthly_count);
        }
    }
    state.counters["per_stock"] = benchmark::Counter(
        static_cast<double>(order.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadEveryStockScrambled)->Unit(benchmark::kMillisecond)->Iterations(3);

// Daily bars only, every stock, the files held open (the update and the exports).
void BM_LoadEveryStockDailyOnly(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        store::SeriesReader reader(b.options.random_dir);
        for (int p = 2; p <= b.db.stock_count; ++p) {
            int r = b.select(p);
            store::loaddailybars(b.db, b.options, r, 99999, &reader);
            benchmark::DoNotOptimize(b.db.daily_count);
        }
    }
    const double stocks = b.db.stock_count - 1;
    state.counters["per_stock"]
        = benchmark::Counter(stocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadEveryStockDailyOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
