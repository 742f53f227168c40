// The timing that the file-writing benchmarks share: the fastest iteration, and the floor of one read and one
// write of the newest price file that an appended or downloaded day is measured against.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

// The floor of one day written in place: records 2..`records` of `file` (each `record_length` bytes, read before
// the timing) pwritten once and the file synced, then each file of `backup_set` copied once into `backup_dir` and
// synced, with the folder. Returns the seconds it took; throws std::runtime_error when a write fails.
inline double dayrecordsfloor(const std::filesystem::path& file, std::size_t record_length, std::uint64_t records,
    const std::vector<std::filesystem::path>& backup_set, const std::filesystem::path& backup_dir)
{
    const std::string bytes = platform::read_file_bytes(file).value_or(std::string());
    const int fd = ::open(file.c_str(), O_WRONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file.string());
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (std::uint64_t r = 2; r <= records && (r * record_length) <= bytes.size(); ++r) {
        const std::size_t at = static_cast<std::size_t>(r - 1) * record_length;
        ok = ok
            && ::pwrite(fd, bytes.data() + at, record_length, static_cast<off_t>(at))
                == static_cast<ssize_t>(record_length);
    }
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot write " + file.string());
    if (!backup_set.empty()) {
        std::filesystem::create_directories(backup_dir);
        for (const std::filesystem::path& from : backup_set) {
            const std::filesystem::path to = backup_dir / from.filename();
            std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
            platform::sync_file(to);
        }
        platform::sync_folder(backup_dir);
    }
    return secondssince(start);
}

} // namespace benchdata
