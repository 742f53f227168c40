// Loading price series on a generated database of 8,000 stocks × 2,500 days (25 price files): one stock's
// daily, weekly and monthly series, and every stock in turn as screening and ranking do, each whole-market
// load with its ratio to a floor measured in the same run: the same records read ahead in blocks, decoded
// into a plain array and grouped into weeks and months.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <random>

#include "generated_market.h"
#include "platform/date.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/periods.h"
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

// The fastest iteration stands for a benchmark in the ratios: the machine may be shared.
double g_floor_seconds = 0;

template <typename Body> double fastest(benchmark::State& state, Body body)
{
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void report(benchmark::State& state, double best, double stocks)
{
    state.counters["stocks"] = stocks;
    state.counters["best_ms"] = best * 1e3;
    state.counters["per_stock_us"] = best / stocks * 1e6;
    if (g_floor_seconds > 0)
        state.counters["ratio_to_floor"] = best / g_floor_seconds;
}

// The floor: for every stock, its record of each price and margin file, read 32 records at a time in a run
// in record order (as the series reader reads ahead), its days decoded into one array dated by the day headers, and the
// weeks and months grouped at boundaries worked out once: no split, no days without data, no capping.
void BM_ReadAheadFloor(benchmark::State& state)
{
    Bench& b = bench();
    const store::SysHeader& h = b.db.sys_header;
    struct File {
        platform::RecordFile file;
        std::uint64_t records = 0;
        std::string block;
        std::uint64_t first = 0;
        std::uint64_t count = 0;
        std::uint64_t last = 0;
        std::string_view record(std::uint64_t r)
        {
            if (r < first || r >= first + count) {
                count = r == last + 1 ? std::min<std::uint64_t>(32, records - r + 1) : 1;
                file.read_span(r, static_cast<std::size_t>(count), block);
                first = r;
            }
            last = r;
            return std::string_view(block).substr((r - first) * file.record_length(), file.record_length());
        }
    };
    std::vector<File> prices;
    std::vector<double> dates { 0 };
    for (int n = h.first_price_file; n <= h.last_price_file; ++n) {
        File& f = prices.emplace_back();
        f.file.open(b.options.random_dir / store::pricefilename(n), store::kPriceRecordLength,
            platform::RecordFile::Mode::Read);
        f.records = f.file.record_count();
        const int used = n == h.last_price_file ? h.last_file_days : store::kDaysPerFile;
        std::string header;
        f.file.read_span(1, 1, header);
        for (int i = 0; i < used; ++i) {
            double date;
            std::memcpy(&date, header.data() + static_cast<std::size_t>(i) * store::kDayHeaderLength, sizeof date);
            dates.push_back(date);
        }
    }
    std::vector<File> margins;
    for (int n = h.first_margin_file; n <= h.last_margin_file; ++n) {
        File& f = margins.emplace_back();
        f.file.open(b.options.random_dir / store::marginfilename(n), store::kMarginRecordLength,
            platform::RecordFile::Mode::Read);
        f.records = f.file.record_count();
    }
    const int days = static_cast<int>(dates.size()) - 1;
    std::vector<int> week_firsts, month_firsts;
    for (int d = 1; d <= days; ++d) {
        if (d == 1 || store::weekbegins(dates[d - 1U], dates[d + 0U]))
            week_firsts.push_back(d);
        if (d == 1 || store::monthbegins(dates[d - 1U], dates[d + 0U]))
            month_firsts.push_back(d);
    }
    week_firsts.push_back(days + 1);
    month_firsts.push_back(days + 1);
    std::vector<store::Bar> daily(dates.size()), weekly(week_firsts.size()), monthly(month_firsts.size());
    std::vector<std::int64_t> balances;
    auto group = [&](const std::vector<int>& firsts, std::vector<store::Bar>& out) {
        for (std::size_t k = 0; k + 1 < firsts.size(); ++k) {
            store::Bar bar = daily[static_cast<std::size_t>(firsts[k])];
            for (int d = firsts[k] + 1; d < firsts[k + 1]; ++d) {
                const store::Bar& day = daily[static_cast<std::size_t>(d)];
                bar.high = std::max(bar.high, day.high);
                bar.low = std::min(bar.low, day.low);
                bar.close = day.close;
                bar.volume = platform::Currency::from_raw(bar.volume.raw() + day.volume.raw());
            }
            out[k + 1] = bar;
        }
    };
    const double best = fastest(state, [&] {
        for (File& f : prices)
            f.count = f.last = 0;
        for (File& f : margins)
            f.count = f.last = 0;
        for (int p = 2; p <= b.db.stock_count; ++p) {
            const auto r = static_cast<std::uint64_t>(b.db.stock_table[static_cast<std::size_t>(p)].data_record);
            std::size_t d = 1;
            for (File& f : prices) {
                const std::string_view record = f.record(r);
                const std::size_t used = std::min<std::size_t>(store::kDaysPerFile, dates.size() - d);
                for (std::size_t i = 0; i < used; ++i, ++d) {
                    std::int64_t v[5];
                    std::memcpy(v, record.data() + i * store::kPriceDayLength, sizeof v);
                    store::Bar& bar = daily[d];
                    bar.date = dates[d];
                    bar.open = platform::Currency::from_raw(v[0]);
                    bar.high = platform::Currency::from_raw(v[1]);
                    bar.low = platform::Currency::from_raw(v[2]);
                    bar.close = platform::Currency::from_raw(v[3]);
                    bar.volume = platform::Currency::from_raw(v[4]);
                }
            }
            group(week_firsts, weekly);
            group(month_firsts, monthly);
            balances.clear();
            for (File& f : margins) {
                const std::string_view record = f.record(r);
                for (std::size_t i = 0; i < store::kSlotsPerMarginFile; ++i) {
                    std::int64_t v[2];
                    std::memcpy(v, record.data() + i * store::kMarginEntryLength, sizeof v);
                    balances.push_back(v[0] + v[1]);
                }
            }
            benchmark::DoNotOptimize(weekly.data());
            benchmark::DoNotOptimize(monthly.data());
            benchmark::DoNotOptimize(balances.data());
        }
    });
    g_floor_seconds = best;
    report(state, best, b.db.stock_count - 1);
    state.counters.erase("ratio_to_floor");
}
BENCHMARK(BM_ReadAheadFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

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

// Every stock in turn (daily, weekly and monthly series and margins), the files held open across the run
// (or each load opening its own files).
void BM_LoadEveryStock(benchmark::State& state)
{
    Bench& b = bench();
    const bool shared = state.range(0) != 0;
    const double best = fastest(state, [&] {
        store::SeriesReader reader(b.options.random_dir);
        for (int p = 2; p <= b.db.stock_count; ++p) {
            int r = b.select(p);
            store::loadpriceseries(b.db, b.options, r, 99999, shared ? &reader : nullptr);
            benchmark::DoNotOptimize(b.db.monthly_count);
        }
    });
    report(state, best, b.db.stock_count - 1);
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
    const double best = fastest(state, [&] {
        store::SeriesReader reader(b.options.random_dir);
        for (int p : order) {
            int r = b.select(p);
            store::loadpriceseries(b.db, b.options, r, 99999, &reader);
            benchmark::DoNotOptimize(b.db.monthly_count);
        }
    });
    report(state, best, static_cast<double>(order.size()));
}
BENCHMARK(BM_LoadEveryStockScrambled)->Unit(benchmark::kMillisecond)->Iterations(3);

// Daily bars only, every stock, the files held open: loaddailybars (the update and the exports) and
// loadpriceseries told to leave out the other series (a screening condition of daily terms).
void BM_LoadEveryStockDailyOnly(benchmark::State& state)
{
    Bench& b = bench();
    const bool parts = state.range(0) != 0;
    const double best = fastest(state, [&] {
        store::SeriesReader reader(b.options.random_dir);
        for (int p = 2; p <= b.db.stock_count; ++p) {
            int r = b.select(p);
            if (parts)
                store::loadpriceseries(b.db, b.options, r, 99999, &reader, store::kDailyOnly);
            else
                store::loaddailybars(b.db, b.options, r, 99999, &reader);
            benchmark::DoNotOptimize(b.db.daily_count);
        }
    });
    report(state, best, b.db.stock_count - 1);
}
BENCHMARK(BM_LoadEveryStockDailyOnly)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("series_parts")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
