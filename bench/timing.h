// The timing that the file-writing benchmarks share: the fastest iteration, and the floor of one read and one
// write of the newest price file that an appended or downloaded day is measured against.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/files.h"
#include "store/layouts.h"

namespace benchdata {

// Seconds from `from` to now.
inline double secondssince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The fastest iteration, in seconds, stands for a benchmark in the ratios: the machine may be shared.
template <typename Body> double fastest(benchmark::State& state, Body body)
{
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, secondssince(start));
    }
    return best;
}

// The same, with `before` run untimed ahead of each timed `body`.
template <typename Before, typename Body> double fastest(benchmark::State& state, Before before, Body body)
{
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        state.PauseTiming();
        before();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, secondssince(start));
    }
    return best;
}

// A run's seconds beside the floor measured in the same run, and their ratio.
inline void reportagainstfloor(benchmark::State& state, double run, double floor)
{
    state.counters["seconds"] = run;
    state.counters["floor_seconds"] = floor;
    state.counters["ratio_to_floor"] = run / floor;
}

// The floor of one applied day: the newest price file of the benchmark's own folder read whole and written whole
// once, its folder put back (`bench.reset()`) before each pass. Stores the fastest pass in `floor_seconds`.
template <typename Bench>
void readwritenewestpricefilefloor(benchmark::State& state, Bench& bench, double& floor_seconds)
{
    const std::filesystem::path path = bench.folder / store::pricefilename(bench.db.sys_header.last_price_file);
    std::string bytes;
    const double best = fastest(
        state, [&] { bench.reset(); },
        [&] {
            bytes = *platform::read_file_bytes(path);
            platform::write_file_atomically(path, bytes);
        });
    floor_seconds = best;
    state.counters["best_ms"] = best * 1e3;
}

} // namespace benchdata
