// Whole-series paths of the sums, averages, oscillators, extremes, Ichimoku, regression and rise-fall families
// over a 10,000-bar daily series: seconds per value (ns_per_value, shown with its unit) beside the floor measured
// in the same run (floor_s: one pass
// summing the closes as Currency raw values); the ratio is their quotient.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <span>

#include "indicators/deviation_series.h"
#include "indicators/indicators.h"

namespace {

constexpr int kBars = 10000;

// The random walk of indicators_bench (same seed), with the second stock a second walk, and one day in fifty
// without data.
const store::Database& series()
{
    static const store::Database db = [] {
        store::Database d;
        std::mt19937 rng(20240115);
        std::normal_distribution<double> step(0.0, 0.012);
        std::uniform_real_distribution<double> range(0.002, 0.025);
        std::uniform_int_distribution<long long> volume(100000, 5000000);
        std::uniform_int_distribution<int> gap(0, 49);
        for (auto* bars : { &d.daily_bars, &d.second_daily_bars }) {
            bars->resize(kBars + 1);
            double close = 50;
            for (int i = 1; i <= kBars; ++i) {
                auto& bar = (*bars)[i];
                bar.date = 30000 + i;
                if (i > 1 && gap(rng) == 0) {
                    bar.volume = platform::Currency(-1);
                    continue;
                }
                double open = close;
                close = std::max(1.0, close * (1 + step(rng)));
                double high = std::max(open, close) * (1 + range(rng));
                double low = std::min(open, close) * (1 - range(rng));
                bar.open = platform::Currency::from_double(open);
                bar.high = platform::Currency::from_double(high);
                bar.low = platform::Currency::from_double(low);
                bar.close = platform::Currency::from_double(close);
                bar.volume = platform::Currency::from_units(volume(rng));
            }
        }
        d.daily_count = kBars;
        d.daily_pos = kBars;
        return d;
    }();
    return db;
}

// One pass summing the closes as raw values, ns per bar: the best of several timed runs.
double floor_ns()
{
    static const double ns = [] {
        const auto& bars = series().daily_bars;
        double best = 1e9;
        for (int run = 0; run < 200; ++run) {
            auto t0 = std::chrono::steady_clock::now();
            std::int64_t sum = 0;
            for (int i = 1; i <= kBars; ++i)
                sum += bars[static_cast<std::size_t>(i)].close.raw();
            benchmark::DoNotOptimize(sum);
            auto t1 = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / kBars);
        }
        return best;
    }();
    return ns;
}

using Fill = std::function<void(const store::Database&, std::span<platform::Currency>)>;

void run(benchmark::State& state, const Fill& fill)
{
    const store::Database& db = series();
    std::vector<platform::Currency> out(kBars);
    for (auto _ : state) {
        fill(db, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_value"] = benchmark::Counter(
        double(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["floor_s"] = floor_ns() * 1e-9;
}

void BM_floor_sum_closes(benchmark::State& state)
{
    const auto& bars = series().daily_bars;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 1; i <= kBars; ++i)
            sum += bars[static_cast<std::size_t>(i)].close.raw();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_value"] = benchmark::Counter(
        double(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["floor_s"] = floor_ns() * 1e-9;
}
BENCHMARK(BM_floor_sum_closes);

using indicators::Series;
using S = std::span<platform::Currency>;
using DB = const store::Database&;

#define SERIES_BENCH(name, call)                                                                                       \
    void BM_##name(benchmark::State& state) { run(state, [](DB db, S out) { call; }); }                                \
    BENCHMARK(BM_##name)->Unit(benchmark::kMicrosecond);

SERIES_BENCH(ma_25, indicators::maseries(db, Series::daily, 25, 1, kBars, out, -999))
SERIES_BENCH(ma_200, indicators::maseries(db, Series::daily, 200, 1, kBars, out, -999))
SERIES_BENCH(volumema_25, indicators::volumemadailyseries(db, 25, 1, kBars, out, -999))
SERIES_BENCH(volumesum_25, indicators::volumesumseries(db, Series::daily, 25, 1, kBars, out, -999))
SERIES_BENCH(madeviation_25, indicators::madeviationseries(db, Series::daily, 25, 1, kBars, out, -999))
SERIES_BENCH(madeviationgap_25, indicators::madeviationgapdailyseries(db, 25, 1, kBars, out, -999))
SERIES_BENCH(envelope_25_5, indicators::envelopeseries(db, Series::daily, 25, 5, 1, kBars, out, -999))
SERIES_BENCH(kabukahiritu_25, indicators::kabukahirituseries(db, Series::daily, 25, 1, kBars, out, -999))
SERIES_BENCH(volumeratio_25, indicators::volumeratioseries(db, Series::daily, 25, 1, kBars, out, -999))
SERIES_BENCH(volumeratiosum_25_5, indicators::volumeratiosumseries(db, Series::daily, 25, 5, 1, kBars, out, -999))
SERIES_BENCH(rsi_14, indicators::rsiseries(db, Series::daily, 14, 1, kBars, out, -999))
SERIES_BENCH(stochk_14, indicators::stochkseries(db, Series::daily, 14, 1, kBars, out, -999))
SERIES_BENCH(stochd_14_3, indicators::stochdseries(db, Series::daily, 14, 3, 1, kBars, out, -999))
SERIES_BENCH(vr_25, indicators::vrseries(db, Series::daily, 25, 1, kBars, out, -999))
SERIES_BENCH(pdi_14, indicators::pdiseries(db, Series::daily, 14, 1, kBars, out, -999))
SERIES_BENCH(adx_14_14, indicators::adxseries(db, Series::daily, 14, 14, 1, kBars, out, -999))
SERIES_BENCH(highmax_26, indicators::highmaxseries(db, Series::daily, 26, 1, kBars, out, -999))
SERIES_BENCH(lowmin_200, indicators::lowminseries(db, Series::daily, 200, 1, kBars, out, -999))
SERIES_BENCH(highelapsed_26, indicators::highelapsedseries(db, Series::daily, 26, 1, kBars, out, -999))
SERIES_BENCH(volumesummax_5_20, indicators::volumesummaxseries(db, Series::daily, 5, 20, 1, kBars, out, -999))
SERIES_BENCH(midprice_26, indicators::midpriceseries(db, Series::daily, 26, 1, kBars, out, -999))
SERIES_BENCH(leadspan1_9_26, indicators::leadspan1series(db, Series::daily, 9, 26, 26, 1, kBars, out, -999))
SERIES_BENCH(lagspan_26, indicators::lagspanseries(db, Series::daily, 26, 1, kBars, out, -999))
SERIES_BENCH(beta_25_20, indicators::betaseries(db, Series::daily, 25, 20, 1, kBars, out, -999))
SERIES_BENCH(gamma_25_20, indicators::gammaseries(db, Series::daily, 25, 20, 1, kBars, out, -999))
SERIES_BENCH(upvolume_25, indicators::upvolumeseries(db, Series::daily, 25, 1, kBars, out, -999))
SERIES_BENCH(updays_25, indicators::updaysseries(db, Series::daily, 25, 1, kBars, out, -999))

} // namespace
