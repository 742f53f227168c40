// Series forms of the members that recompute each bar's window (Bollinger, EMA and MACD, SAR, RCI, energy sums,
// kagi) over a 10,000-bar daily series, each against the floor measured in the same run (bench/generated_series.h)
// and against the member called bar by bar.
#include <benchmark/benchmark.h>

#include <vector>

#include "generated_series.h"
#include "indicators/bollinger_series.h"
#include "indicators/indicators.h"
#include "indicators/lanes.h"

namespace {

constexpr int kBars = benchdata::kSeriesBars;
using benchdata::report;

const store::Database& series() { return benchdata::generated_series(benchdata::Gaps::none); }

// The member called at every bar, as the chart lines called it before the series paths.
template <class Member> void every_bar(benchmark::State& state, Member member)
{
    benchdata::every_bar(state, series(), member);
}

using indicators::Series;

BENCHMARK(benchdata::floor_benchmark)->Name("BM_floor_sum_closes")->Iterations(benchdata::kSeriesRuns);

// The kernels with two forms (EMA and MACD, Bollinger, RCI) in the narrow (SSE2) one, wide:0, and in the wide one
// (AVX2) where the machine has it, wide:1; the EMA and MACD also in their widest (AVX-512), wide:2. The label says
// which ran.
void lanes_of(benchmark::State& state)
{
    indicators::lanes::usewide(state.range(0) != 0);
    indicators::lanes::usewidest(state.range(0) == 2);
    state.SetLabel(indicators::lanes::widest() ? "widest" : indicators::lanes::wide() ? "wide" : "narrow");
}

// The forms as the machine chooses them.
void machine_lanes()
{
    indicators::lanes::usewide(true);
    indicators::lanes::usewidest(true);
}

void BM_series_bollinger_25_one_band(benchmark::State& state)
{
    std::vector<platform::Currency> out(kBars);
    lanes_of(state);
    report(state, [&] { indicators::bollingerseries(series(), Series::daily, 25, 2, 1, kBars, out, -999); });
    machine_lanes();
}
BENCHMARK(BM_series_bollinger_25_one_band)->ArgName("wide")->Arg(0)->Arg(1)->Iterations(benchdata::kSeriesRuns);

void BM_series_bollinger_25_three_lines(benchmark::State& state)
{
    std::vector<platform::Currency> upper(kBars), middle(kBars), lower(kBars);
    lanes_of(state);
    report(
        state,
        [&] { indicators::bollingerbandsseries(series(), Series::daily, 25, 2, 1, kBars, upper, middle, lower, -999); },
        3);
    machine_lanes();
}
BENCHMARK(BM_series_bollinger_25_three_lines)->ArgName("wide")->Arg(0)->Arg(1)->Iterations(benchdata::kSeriesRuns);

void BM_series_ema_25(benchmark::State& state)
{
    std::vector<float> out(kBars);
    lanes_of(state);
    report(state, [&] { indicators::emaseries(series(), Series::daily, 25, 1, kBars, out, -999); });
    machine_lanes();
}
BENCHMARK(BM_series_ema_25)->ArgName("wide")->Arg(0)->Arg(1)->Arg(2)->Iterations(benchdata::kSeriesRuns);

// The same over the series with one day in fifty without data, whose windows break the groups of bars.
void BM_series_ema_25_gaps(benchmark::State& state)
{
    std::vector<float> out(kBars);
    lanes_of(state);
    const store::Database& gaps = benchdata::generated_series(benchdata::Gaps::one_in_fifty);
    report(state, [&] { indicators::emaseries(gaps, Series::daily, 25, 1, kBars, out, -999); });
    machine_lanes();
}
BENCHMARK(BM_series_ema_25_gaps)->ArgName("wide")->Arg(0)->Arg(1)->Arg(2)->Iterations(benchdata::kSeriesRuns);

void BM_series_macd_12_26(benchmark::State& state)
{
    std::vector<float> out(kBars);
    lanes_of(state);
    report(state, [&] { indicators::macdseries(series(), Series::daily, 12, 26, 1, kBars, out, -999); });
    machine_lanes();
}
BENCHMARK(BM_series_macd_12_26)->ArgName("wide")->Arg(0)->Arg(1)->Arg(2)->Iterations(benchdata::kSeriesRuns);

// The signal line as the per-bar loop of indicators_bench forms it: the mean of the nine MACD values ending at the
// bar, from one MACD line.
void BM_series_macd_signal_12_26_9(benchmark::State& state)
{
    std::vector<float> line(kBars), signal(kBars);
    report(state, [&] {
        indicators::macdseries(series(), Series::daily, 12, 26, 1, kBars, line, -999);
        for (int i = 0; i < kBars; ++i) {
            float sum = 0;
            for (int j = 0; j < 9 && i - j >= 0; ++j)
                sum += line[static_cast<std::size_t>(i - j)];
            signal[static_cast<std::size_t>(i)] = sum / 9;
        }
        benchmark::DoNotOptimize(signal.data());
    });
}
BENCHMARK(BM_series_macd_signal_12_26_9)->Iterations(benchdata::kSeriesRuns);

void BM_series_sar(benchmark::State& state)
{
    std::vector<platform::Currency> out(kBars);
    indicators::State st;
    report(state, [&] { indicators::sarseries(series(), st, {}, Series::daily, 1, kBars, out, -999); });
}
BENCHMARK(BM_series_sar)->Iterations(benchdata::kSeriesRuns);

void BM_series_rci_14(benchmark::State& state)
{
    std::vector<platform::Currency> out(kBars);
    lanes_of(state);
    report(state, [&] { indicators::rciseries(series(), Series::daily, 14, 1, kBars, out, -999); });
    machine_lanes();
}
BENCHMARK(BM_series_rci_14)->ArgName("wide")->Arg(0)->Arg(1)->Iterations(benchdata::kSeriesRuns);

// A long window, where the slide of each window is most of the work.
void BM_series_rci_100(benchmark::State& state)
{
    std::vector<platform::Currency> out(kBars);
    lanes_of(state);
    report(state, [&] { indicators::rciseries(series(), Series::daily, 100, 1, kBars, out, -999); });
    machine_lanes();
}
BENCHMARK(BM_series_rci_100)->ArgName("wide")->Arg(0)->Arg(1)->Iterations(benchdata::kSeriesRuns);

void BM_series_strongenergy_14(benchmark::State& state)
{
    std::vector<float> out(kBars);
    report(state, [&] {
        indicators::energyseries(
            series(), indicators::EnergyKind::strongenergy, Series::daily, 14, 1, kBars, out, -999);
    });
}
BENCHMARK(BM_series_strongenergy_14)->Iterations(benchdata::kSeriesRuns);

void BM_series_plusenergy_14(benchmark::State& state)
{
    std::vector<float> out(kBars);
    report(state, [&] {
        indicators::energyseries(series(), indicators::EnergyKind::plusenergy, Series::daily, 14, 1, kBars, out, -999);
    });
}
BENCHMARK(BM_series_plusenergy_14)->Iterations(benchdata::kSeriesRuns);

void BM_series_closesum_25(benchmark::State& state)
{
    std::vector<float> out(kBars);
    report(state, [&] {
        indicators::energyseries(series(), indicators::EnergyKind::closesum, Series::daily, 25, 1, kBars, out, -999);
    });
}
BENCHMARK(BM_series_closesum_25)->Iterations(benchdata::kSeriesRuns);

void BM_series_kagi_value_100_3(benchmark::State& state)
{
    std::vector<platform::Currency> out(kBars);
    report(state, [&] { indicators::kagivalueseries(series(), Series::daily, 100, 3, 0, 1, kBars, out, -999); });
}
BENCHMARK(BM_series_kagi_value_100_3)->Iterations(benchdata::kSeriesRuns);

// Today's per-bar figures in the same run.
void BM_member_bollinger_25_one_band(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::bollingerdaily(db, 25, 2, k, -999); });
}
BENCHMARK(BM_member_bollinger_25_one_band)->Iterations(benchdata::kRuns);

void BM_member_ema_25(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::emadaily(db, 25, k, -999); });
}
BENCHMARK(BM_member_ema_25)->Iterations(benchdata::kRuns);

void BM_member_macd_12_26(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::macddaily(db, 12, 26, k, -999); });
}
BENCHMARK(BM_member_macd_12_26)->Iterations(benchdata::kRuns);

void BM_member_sar(benchmark::State& state)
{
    indicators::State st;
    every_bar(state, [&st](const store::Database& db, int k) { return indicators::sardaily(db, st, {}, k, -999); });
}
BENCHMARK(BM_member_sar)->Iterations(benchdata::kRuns);

void BM_member_rci_14(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::rcidaily(db, 14, k, -999); });
}
BENCHMARK(BM_member_rci_14)->Iterations(benchdata::kRuns);

void BM_member_strongenergy_14(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::strongenergydaily(db, 14, k, -999); });
}
BENCHMARK(BM_member_strongenergy_14)->Iterations(benchdata::kRuns);

void BM_member_kagi_value_100_3(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) {
        std::vector<platform::Currency> lines;
        return indicators::kagivaluedaily(db, 100, 3, 0, k, lines, -999);
    });
}
BENCHMARK(BM_member_kagi_value_100_3)->Iterations(benchdata::kRuns);

} // namespace
