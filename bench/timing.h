// The timing every benchmark shares: each timed run kept in the order it ran, reported as the first run (a fresh
// process, cold caches: what the user meets), the median and the spread, beside a floor timed the same way in the
// same run; and the floor of one day's records written in place that an appended day is measured against.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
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

// The fewest timed runs a benchmark reports: the median and the spread mean little over fewer.
inline constexpr int kRuns = 5;

// Every timed run of one benchmark, in seconds, in the order they ran. The first stands apart: it is the one a
// user meets (the process fresh, the files not yet in the page cache of this process's making).
struct Runs {
    std::vector<double> seconds;

    bool empty() const { return seconds.empty(); }
    double first() const { return seconds.empty() ? 0 : seconds.front(); }
    double median() const
    {
        if (seconds.empty())
            return 0;
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double best() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
    double worst() const { return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()); }
    // The slowest run less the fastest, as a share of the median.
    double spread() const { return median() > 0 ? (worst() - best()) / median() : 0; }
    void add(double s) { seconds.push_back(s); }
};

// Each iteration of `state` timed around `body`. Register the benchmark with Iterations(kRuns) or more.
template <typename Body> Runs timed(benchmark::State& state, Body body)
{
    Runs runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        runs.add(secondssince(start));
    }
    return runs;
}

// The same, with `before` run untimed ahead of each timed `body`.
template <typename Before, typename Body> Runs timed(benchmark::State& state, Before before, Body body)
{
    Runs runs;
    for (auto _ : state) {
        state.PauseTiming();
        before();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        body();
        runs.add(secondssince(start));
    }
    return runs;
}

// `passes` calls of `body` timed outside any benchmark loop (a floor measured inside the benchmark it stands beside).
template <typename Body> Runs timedpasses(int passes, Body body)
{
    Runs runs;
    for (int i = 0; i < passes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        runs.add(secondssince(start));
    }
    return runs;
}

// The same, each pass after `before` run untimed.
template <typename Before, typename Body> Runs timedpasses(int passes, Before before, Body body)
{
    Runs runs;
    for (int i = 0; i < passes; ++i) {
        before();
        const auto start = std::chrono::steady_clock::now();
        body();
        runs.add(secondssince(start));
    }
    return runs;
}

// A benchmark's runs on their own: first, median and spread (percent of the median), over how many runs.
inline void reportruns(benchmark::State& state, const Runs& run, const std::string& prefix = "")
{
    state.counters[prefix + "first_s"] = run.first();
    state.counters[prefix + "median_s"] = run.median();
    state.counters[prefix + "spread_pct"] = run.spread() * 100;
    state.counters[prefix + "runs"] = static_cast<double>(run.seconds.size());
}

// A benchmark's runs beside its floor's runs of the same process: the first run against the floor's first and the
// median against the floor's median (the ratios a benchmark's aim speaks of).
inline void reportagainstfloor(benchmark::State& state, const Runs& run, const Runs& floor)
{
    reportruns(state, run);
    state.counters["floor_first_s"] = floor.first();
    state.counters["floor_median_s"] = floor.median();
    state.counters["first_to_floor"] = floor.first() > 0 ? run.first() / floor.first() : 0;
    state.counters["median_to_floor"] = floor.median() > 0 ? run.median() / floor.median() : 0;
}

// The same beside a floor that was timed once, as a figure (one pass over the same data).
inline void reportagainstfloor(benchmark::State& state, const Runs& run, double floor)
{
    reportruns(state, run);
    state.counters["floor_s"] = floor;
    state.counters["first_to_floor"] = floor > 0 ? run.first() / floor : 0;
    state.counters["median_to_floor"] = floor > 0 ? run.median() / floor : 0;
}

// Drops a file's pages from the page cache (they must be clean: written back, as after a sync), so that the next
// read of it comes from the disk, as in a session that has not read it yet.
inline void dropcached(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The floor of one day written in place: records 2..`records` of `file` (each `record_length` bytes, read before
// the timing) pwritten once and the file synced, then each file of `backup_set` copied once into `backup_dir` and
// synced, with the folder. With `cold`, the files are dropped from the page cache before the timing (after a sync),
// as a first run meets them, and the file's one read is timed too (a record written into pages the cache lacks has
// them read first, one at a time). Returns the seconds it took; throws std::runtime_error when a write fails.
inline double dayrecordsfloor(const std::filesystem::path& file, std::size_t record_length, std::uint64_t records,
    const std::vector<std::filesystem::path>& backup_set, const std::filesystem::path& backup_dir, bool cold = false)
{
    std::string bytes;
    if (cold) {
        ::sync();
        dropcached(file);
        for (const std::filesystem::path& f : backup_set)
            dropcached(f);
    } else {
        bytes = platform::read_file_bytes(file).value_or(std::string());
    }
    const auto start = std::chrono::steady_clock::now();
    if (cold)
        bytes = platform::read_file_bytes(file).value_or(std::string());
    const int fd = ::open(file.c_str(), O_WRONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file.string());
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
