// Series forms of the members that recompute each bar's window (Bollinger, EMA and MACD, SAR, RCI, energy sums,
// kagi) over a 10,000-bar daily series, each against a floor measured in the same run (one pass summing the closes
// as raw Currency values) and against the member called bar by bar.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

#include "indicators/bollinger_series.h"
#include "indicators/indicators.h"

namespace {

constexpr int kBars = 10000;

// The machine is shared while these run: time is this thread's processor time, in ns.
double thread_ns()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The random walk of bench/indicators_bench.cpp: prices around 50 with realistic daily ranges, the same every run.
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

// One pass summing the closes of the bar array as raw values: the least any line over the series can cost.
std::int64_t sum_closes(const store::Database& db)
{
    std::int64_t sum = 0;
    for (int i = 1; i <= kBars; ++i)
        sum += db.daily_bars[static_cast<std::size_t>(i)].close.raw();
    return sum;
}

// The floor in ns per bar: the fastest of many passes, measured once per run.
double floor_ns()
{
    static const double ns = [] {
        const store::Database& db = series();
        double best = 1e300;
        for (int r = 0; r < 2000; ++r) {
            const double start = thread_ns();
            benchmark::DoNotOptimize(sum_closes(db));
            best = std::min(best, (thread_ns() - start) / kBars);
        }
        return best;
    }();
    return ns;
}

// Runs `line` (a whole line over the series) and reports ns per value, per `values` values a bar, and the ratio
// of ns per bar to the floor.
template <class Line> void report(benchmark::State& state, Line line, int values = 1)
{
    const double floor = floor_ns();
    double total = 0;
    for (auto _ : state) {
        const double start = thread_ns();
        line();
        benchmark::ClobberMemory();
        total += thread_ns() - start;
    }
    const double per_bar = total / static_cast<double>(state.iterations()) / kBars;
    state.counters["ns_per_value"] = per_bar / values;
    state.counters["x_floor"] = per_bar / floor;
    state.counters["floor_ns"] = floor;
}

// The member called at every bar, as the chart lines call it today.
template <class Member> void every_bar(benchmark::State& state, Member member)
{
    const store::Database& db = series();
    report(state, [&] {
        for (int k = 1 - kBars; k <= 0; ++k)
            benchmark::DoNotOptimize(member(db, k));
    });
}

using indicators::Series;

void BM_floor_sum_closes(benchmark::State& state)
{
    report(state, [] { benchmark::DoNotOptimize(sum_closes(series())); });
}
BENCHMARK(BM_floor_sum_closes);

void BM_series_bollinger_25_one_band(benchmark::State& state)
{
    std::vector<platform::Currency> out(kBars);
    report(state, [&] { indicators::bollingerseries(series(), Series::daily, 25, 2, 1, kBars, out, -999); });
}
BENCHMARK(BM_series_bollinger_25_one_band);

void BM_series_bollinger_25_three_lines(benchmark::State& state)
{
    std::vector<platform::Currency> upper(kBars), middle(kBars), lower(kBars);
    report(
        state,
        [&] { indicators::bollingerbandsseries(series(), Series::daily, 25, 2, 1, kBars, upper, middle, lower, -999); },
        3);
}
BENCHMARK(BM_series_bollinger_25_three_lines);

void BM_series_ema_25(benchmark::State& state)
{
    std::vector<float> out(kBars);
    report(state, [&] { indicators::emaseries(series(), Series::daily, 25, 1, kBars, out, -999); });
}
BENCHMARK(BM_series_ema_25);

void BM_series_macd_12_26(benchmark::State& state)
{
    std::vector<float> out(kBars);
    report(state, [&] { indicators::macdseries(series(), Series::daily, 12, 26, 1, kBars, out, -999); });
}
BENCHMARK(BM_series_macd_12_26);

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
BENCHMARK(BM_series_macd_signal_12_26_9);

void BM_series_sar(benchmark::State& state)
{
    std::vector<platform::Currency> out(kBars);
    indicators::State st;
    report(state, [&] { indicators::sarseries(series(), st, {}, Series::daily, 1, kBars, out, -999); });
}
BENCHMARK(BM_series_sar);

void BM_series_rci_14(benchmark::State& state)
{
    std::vector<platform::Currency> out(kBars);
    report(state, [&] { indicators::rciseries(series(), Series::daily, 14, 1, kBars, out, -999); });
}
BENCHMARK(BM_series_rci_14);

void BM_series_strongenergy_14(benchmark::State& state)
{
    std::vector<float> out(kBars);
    report(state, [&] {
        indicators::energyseries(series(), indicators::EnergyKind::strongenergy, Series::daily, 14, 1, kBars, out, -999);
    });
}
BENCHMARK(BM_series_strongenergy_14);

void BM_series_plusenergy_14(benchmark::State& state)
{
    std::vector<float> out(kBars);
    report(state, [&] {
        indicators::energyseries(series(), indicators::EnergyKind::plusenergy, Series::daily, 14, 1, kBars, out, -999);
    });
}
BENCHMARK(BM_series_plusenergy_14);

void BM_series_closesum_25(benchmark::State& state)
{
    std::vector<float> out(kBars);
    report(state, [&] {
        indicators::energyseries(series(), indicators::EnergyKind::closesum, Series::daily, 25, 1, kBars, out, -999);
    });
}
BENCHMARK(BM_series_closesum_25);

void BM_series_kagi_value_100_3(benchmark::State& state)
{
    std::vector<platform::Currency> out(kBars);
    report(state, [&] { indicators::kagivalueseries(series(), Series::daily, 100, 3, 0, 1, kBars, out, -999); });
}
BENCHMARK(BM_series_kagi_value_100_3);

// Today's per-bar figures in the same run.
void BM_member_bollinger_25_one_band(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::bollingerdaily(db, 25, 2, k, -999); });
}
BENCHMARK(BM_member_bollinger_25_one_band);

void BM_member_ema_25(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::emadaily(db, 25, k, -999); });
}
BENCHMARK(BM_member_ema_25);

void BM_member_macd_12_26(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::macddaily(db, 12, 26, k, -999); });
}
BENCHMARK(BM_member_macd_12_26);

void BM_member_sar(benchmark::State& state)
{
    indicators::State st;
    every_bar(state, [&st](const store::Database& db, int k) { return indicators::sardaily(db, st, {}, k, -999); });
}
BENCHMARK(BM_member_sar);

void BM_member_rci_14(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::rcidaily(db, 14, k, -999); });
}
BENCHMARK(BM_member_rci_14);

void BM_member_strongenergy_14(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) { return indicators::strongenergydaily(db, 14, k, -999); });
}
BENCHMARK(BM_member_strongenergy_14);

void BM_member_kagi_value_100_3(benchmark::State& state)
{
    every_bar(state, [](const store::Database& db, int k) {
        std::vector<platform::Currency> lines;
        return indicators::kagivaluedaily(db, 100, 3, 0, k, lines, -999);
    });
}
BENCHMARK(BM_member_kagi_value_100_3);

} // namespace
