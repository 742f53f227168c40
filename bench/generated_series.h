// The generated 10,000-bar daily series that the indicator benchmarks share, and the floor they report against.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <random>

#include "store/database.h"
#include "timing.h"

namespace benchdata {

constexpr int kSeriesBars = 10000;

// Whether the walk has days without data (one day in fifty, at random) or none.
enum class Gaps { none, one_in_fifty };

// A random walk of prices around 50 with realistic daily ranges and volumes, the same on every run: the chart
// stock's daily bars, and a second walk as the second stock's. Days without data keep zero prices, as the store
// leaves them.
inline store::Database make_series(Gaps gaps)
{
    store::Database d;
    std::mt19937 rng(20240115);
    std::normal_distribution<double> step(0.0, 0.012);
    std::uniform_real_distribution<double> range(0.002, 0.025);
    std::uniform_int_distribution<long long> volume(100000, 5000000);
    std::uniform_int_distribution<int> gap(0, 49);
    for (auto* bars : { &d.chart.daily_bars, &d.second.daily_bars }) {
        bars->resize(kSeriesBars + 1);
        double close = 50;
        for (int i = 1; i <= kSeriesBars; ++i) {
            auto& bar = (*bars)[static_cast<std::size_t>(i)];
            bar.date = 30000 + i;
            if (gaps == Gaps::one_in_fifty && i > 1 && gap(rng) == 0) {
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
    d.chart.daily_count = kSeriesBars;
    d.second.daily_count = kSeriesBars;
    d.daily_pos = kSeriesBars;
    return d;
}

// The two walks, each made once per run.
inline const store::Database& generated_series(Gaps gaps)
{
    static const store::Database plain = make_series(Gaps::none);
    static const store::Database gapped = make_series(Gaps::one_in_fifty);
    return gaps == Gaps::none ? plain : gapped;
}

// The machine is shared while benchmarks run: time is this thread's processor time, in ns.
inline double thread_ns()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// One pass summing the closes of the bar array as raw values: the least any line over the series can cost.
inline std::int64_t sum_closes(const store::Database& db)
{
    std::int64_t sum = 0;
    for (int i = 1; i <= db.chart.daily_count; ++i)
        sum += db.chart.daily_bars[static_cast<std::size_t>(i)].close.raw();
    return sum;
}

// How many times a line over the series is timed: its first run, and enough after it for a steady median.
constexpr int kSeriesRuns = 25;

// The seconds of this thread's processor time that `pass` takes.
template <class Pass> double thread_seconds(Pass pass)
{
    const double start = thread_ns();
    pass();
    benchmark::ClobberMemory();
    return (thread_ns() - start) * 1e-9;
}

// One floor pass, in seconds.
inline double floor_pass()
{
    const store::Database& db = generated_series(Gaps::none);
    return thread_seconds([&] { benchmark::DoNotOptimize(sum_closes(db)); });
}

// Runs `line` (a whole line over the series) once an iteration, each pass followed by one pass of the floor, so that
// both see the same load on a shared machine. Reports the line's first run, median and spread beside the floor's
// (benchdata::reportagainstfloor, thread processor time), and the medians in ns per value (per `values` values a
// bar). Register with Iterations(kSeriesRuns), or kRuns for the slow ones.
template <class Line> void report(benchmark::State& state, Line line, int values = 1)
{
    generated_series(Gaps::none); // both walks made before any timed pass
    Runs runs, floor;
    for (auto _ : state) {
        runs.add(thread_seconds(line));
        floor.add(floor_pass());
    }
    reportagainstfloor(state, runs, floor);
    state.counters["ns_per_value"] = runs.median() * 1e9 / kSeriesBars / values;
    state.counters["floor_ns_per_value"] = floor.median() * 1e9 / kSeriesBars;
}

// A member called at every bar offset from the oldest to the newest, as chart lines called them before the series
// paths.
template <class Member> void every_bar(benchmark::State& state, const store::Database& db, Member member)
{
    report(state, [&] {
        for (int k = 1 - kSeriesBars; k <= 0; ++k)
            benchmark::DoNotOptimize(member(db, k));
    });
}

// The floor itself, as a benchmark of its own.
inline void floor_benchmark(benchmark::State& state)
{
    report(state, [] { benchmark::DoNotOptimize(sum_closes(generated_series(Gaps::none))); });
}

} // namespace benchdata
