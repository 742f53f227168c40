// Whole-series paths of the sums, averages, oscillators, extremes, Ichimoku, regression and rise-fall families
// over a 10,000-bar daily series with one day in fifty without data (the second stock's as long): the first run,
// median and spread of each beside the floor's of the same run, and the medians in ns per value
// (bench/generated_series.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "generated_series.h"
#include "indicators/deviation_series.h"
#include "indicators/indicators.h"

namespace {

// The count of bars each fill below is asked for, the length of the generated series, so that one
// buffer of this size holds every value a call writes.
constexpr int kBars = benchdata::kSeriesBars;

// Takes a plain function pointer: each lambda the macro below builds captures nothing, so it
// converts to one. Everything but the fill and the optimisation barrier stays outside the body
// handed to benchdata::report.
void run(benchmark::State& state, void (*fill)(const store::Database&, std::span<platform::Currency>))
{
    // Fetched once, before the timed body, so that getting the gapped series is not part of any
    // measured run.
    const store::Database& db = benchdata::generated_series(benchdata::Gaps::one_in_fifty);
    // Allocated here, outside the timed body, and reused by every run, so the allocation is not
    // timed; each fill writes into it again.
    std::vector<platform::Currency> out(kBars);
    benchdata::report(state, [&] {
        // The only work inside the timed body: one whole-series call writing kBars values into
        // out.
        fill(db, out);
        // Keeps the compiler from treating the filled buffer as unused and dropping the call it
        // times.
        benchmark::DoNotOptimize(out.data());
    });
}

// Registers the floor in this binary too, so that each series benchmark's figures sit beside a
// floor measured in the same process and run.
BENCHMARK(benchdata::floor_benchmark)->Name("BM_floor_sum_closes")->Iterations(benchdata::kSeriesRuns);

using indicators::Series;
using S = std::span<platform::Currency>;
using DB = const store::Database&;

// Defines BM_<name>, whose body runs `call` with db and out in scope, and registers it with the
// series run count. kBars needs no capture because it is a constexpr at namespace scope.
#define SERIES_BENCH(name, call)                                                                                       \
    void BM_##name(benchmark::State& state)                                                                            \
    {                                                                                                                  \
        run(state, [](DB db, S out) { call; });                                                                        \
    }                                                                                                                  \
    BENCHMARK(BM_##name)->Iterations(benchdata::kSeriesRuns);

// Each name gives the function and its window arguments as passed. For example, ma_25 runs
// maseries over the daily series with a window of 25, and leadspan1_9_26 passes 9, 26 and 26.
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
SERIES_BENCH(risesum_25, indicators::risesumseries(db, Series::daily, 25, 1, kBars, out, -999))
SERIES_BENCH(mdi_14, indicators::mdiseries(db, Series::daily, 14, 1, kBars, out, -999))
SERIES_BENCH(leadspan2_52_26, indicators::leadspan2series(db, Series::daily, 52, 26, 1, kBars, out, -999))
SERIES_BENCH(alpha_25_20, indicators::alphaseries(db, Series::daily, 25, 20, 1, kBars, out, -999))

} // namespace
