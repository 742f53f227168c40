// Indicator members evaluated at every bar of a 10,000-bar daily series, as a chart line calls them.
#include <benchmark/benchmark.h>

#include <random>

#include "indicators/indicators.h"

namespace {

constexpr int kBars = 10000;

// A random walk of prices around 50 with realistic daily ranges; the same series on every run.
const store::Database& series()
{
    static const store::Database db = [] {
        store::Database d;
        std::mt19937 rng(20240115);
        std::normal_distribution<double> step(0.0, 0.012);
        std::uniform_real_distribution<double> range(0.002, 0.025);
        std::uniform_int_distribution<long long> volume(100000, 5000000);
        d.daily_bars.resize(kBars + 1);
        double close = 50;
        for (int i = 1; i <= kBars; ++i) {
            double open = close;
            close = std::max(1.0, close * (1 + step(rng)));
            double high = std::max(open, close) * (1 + range(rng));
            double low = std::min(open, close) * (1 - range(rng));
            auto& bar = d.daily_bars[i];
            bar.date = 30000 + i;
            bar.open = platform::Currency::from_double(open);
            bar.high = platform::Currency::from_double(high);
            bar.low = platform::Currency::from_double(low);
            bar.close = platform::Currency::from_double(close);
            bar.volume = platform::Currency::from_units(volume(rng));
        }
        d.daily_count = kBars;
        d.daily_pos = kBars;
        return d;
    }();
    return db;
}

// Runs one member at every bar offset from the oldest to the newest and reports the time per value.
template <class Member> void every_bar(benchmark::State& state, Member member)
{
    const store::Database& db = series();
    for (auto _ : state)
        for (int k = 1 - kBars; k <= 0; ++k)
            benchmark::DoNotOptimize(member(db, k));
    state.counters["per_value"] = benchmark::Counter(
        double(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_madaily_200(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::madaily(db, 200, k, -999); });
}
BENCHMARK(BM_madaily_200)->Unit(benchmark::kMillisecond);

void BM_rsidaily_14(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::rsidaily(db, 14, k, -999); });
}
BENCHMARK(BM_rsidaily_14)->Unit(benchmark::kMillisecond);

void BM_macddaily_12_26(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::macddaily(db, 12, 26, k, -999); });
}
BENCHMARK(BM_macddaily_12_26)->Unit(benchmark::kMillisecond);

// The signal line as the user-formula chart builds it: the mean of the nine MACD values ending at the bar.
void BM_macd_signal_12_26_9(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) {
        float sum = 0;
        for (int j = 0; j < 9 && k - j > -kBars; ++j)
            sum += indicators::macddaily(db, 12, 26, k - j, -999);
        return sum / 9;
    });
}
BENCHMARK(BM_macd_signal_12_26_9)->Unit(benchmark::kMillisecond);

void BM_bollingerdaily_25(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::bollingerdaily(db, 25, 2, k, -999); });
}
BENCHMARK(BM_bollingerdaily_25)->Unit(benchmark::kMillisecond);

void BM_adxdaily_14_14(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::adxdaily(db, 14, 14, k, -999); });
}
BENCHMARK(BM_adxdaily_14_14)->Unit(benchmark::kMillisecond);

// The parabolic chart's line: every call rebuilds up to 300 steps of the recursion.
void BM_sardaily(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) {
        static indicators::State st;
        return indicators::sardaily(db, st, indicators::SarSettings {}, k, -999);
    });
}
BENCHMARK(BM_sardaily)->Unit(benchmark::kMillisecond);

void BM_rcidaily_14(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::rcidaily(db, 14, k, -999); });
}
BENCHMARK(BM_rcidaily_14)->Unit(benchmark::kMillisecond);

} // namespace
