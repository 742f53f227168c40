// Reading a whole price-file-sized file (32 MB) with platform::read_file_bytes, beside its floor measured in the
// same run: the same bytes read with one read of the file's size into a buffer made beforehand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBytes = 32'000'000;

struct Bench {
    fs::path path = fs::temp_directory_path() / "porukana-bench-whole-file-read.dat";

    Bench()
    {
        std::string bytes(kBytes, '\0');
        std::mt19937_64 random(1);
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const std::uint64_t v = random();
            std::memcpy(bytes.data() + i, &v, sizeof v);
        }
        platform::write_file_atomically(path, bytes);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

double g_floor_seconds = 0;

void BM_RawBlockReadFloor(benchmark::State& state)
{
    Bench& b = bench();
    std::string buffer(kBytes, '\0');
    g_floor_seconds = benchdata::fastest(state, [&] {
        const int fd = ::open(b.path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t done = 0;
        for (ssize_t n = 1; fd >= 0 && n > 0 && done < buffer.size(); done += static_cast<std::size_t>(n))
            n = std::max<ssize_t>(0, ::read(fd, buffer.data() + done, buffer.size() - done));
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    });
    state.counters["best_ms"] = g_floor_seconds * 1e3;
}
BENCHMARK(BM_RawBlockReadFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReadFileBytes(benchmark::State& state)
{
    Bench& b = bench();
    std::size_t size = 0;
    const double best = benchdata::fastest(state, [&] {
        const std::optional<std::string> bytes = platform::read_file_bytes(b.path);
        size = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytes);
    });
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["best_ms"] = best * 1e3;
    benchdata::reportagainstfloor(state, best, g_floor_seconds);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
