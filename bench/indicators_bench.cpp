// Indicator members evaluated at every bar of a 10,000-bar daily series, as a chart line called them before the
// series paths: the first run, median and spread of each beside the floor's of the same run
// (bench/generated_series.h).
#include <benchmark/benchmark.h>

#include "generated_series.h"
#include "indicators/indicators.h"

namespace {

using benchdata::Gaps;

template <class Member> void members(benchmark::State& state, Member member)
{
    benchdata::every_bar(state, benchdata::generated_series(Gaps::none), member);
}

BENCHMARK(benchdata::floor_benchmark)->Name("BM_floor_sum_closes")->Iterations(benchdata::kSeriesRuns);

void BM_madaily_200(benchmark::State& state)
{
    members(state, [](const store::Database& db, int k) { return indicators::madaily(db, 200, k, -999); });
}
BENCHMARK(BM_madaily_200)->Iterations(benchdata::kRuns);

void BM_rsidaily_14(benchmark::State& state)
{
    members(state, [](const store::Database& db, int k) { return indicators::rsidaily(db, 14, k, -999); });
}
BENCHMARK(BM_rsidaily_14)->Iterations(benchdata::kRuns);

void BM_macddaily_12_26(benchmark::State& state)
{
    members(state, [](const store::Database& db, int k) { return indicators::macddaily(db, 12, 26, k, -999); });
}
BENCHMARK(BM_macddaily_12_26)->Iterations(benchdata::kRuns);

// The signal line as the user-formula chart builds it: the mean of the nine MACD values ending at the bar.
void BM_macd_signal_12_26_9(benchmark::State& state)
{
    members(state, [](const store::Database& db, int k) {
        float sum = 0;
        for (int j = 0; j < 9 && k - j > -benchdata::kSeriesBars; ++j)
            sum += indicators::macddaily(db, 12, 26, k - j, -999);
        return sum / 9;
    });
}
BENCHMARK(BM_macd_signal_12_26_9)->Iterations(benchdata::kRuns);

void BM_bollingerdaily_25(benchmark::State& state)
{
    members(state, [](const store::Database& db, int k) { return indicators::bollingerdaily(db, 25, 2, k, -999); });
}
BENCHMARK(BM_bollingerdaily_25)->Iterations(benchdata::kRuns);

void BM_adxdaily_14_14(benchmark::State& state)
{
    members(state, [](const store::Database& db, int k) { return indicators::adxdaily(db, 14, 14, k, -999); });
}
BENCHMARK(BM_adxdaily_14_14)->Iterations(benchdata::kRuns);

// The parabolic chart's line: every call rebuilds up to 300 steps of the recursion.
void BM_sardaily(benchmark::State& state)
{
    indicators::State st;
    members(state, [&st](const store::Database& db, int k) {
        return indicators::sardaily(db, st, indicators::SarSettings {}, k, -999);
    });
}
BENCHMARK(BM_sardaily)->Iterations(benchdata::kRuns);

void BM_rcidaily_14(benchmark::State& state)
{
    members(state, [](const store::Database& db, int k) { return indicators::rcidaily(db, 14, k, -999); });
}
BENCHMARK(BM_rcidaily_14)->Iterations(benchdata::kRuns);

} // namespace
