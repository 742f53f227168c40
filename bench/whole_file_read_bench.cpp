// Reading a whole price-file-sized file (32 MB) with platform::read_file_bytes: the first read, the median and the
// spread, beside its floor timed in the same run: the same bytes read with reads of the file's size into a buffer
// made beforehand.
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

// The floor's read: the file into a buffer of its size, made beforehand.
void readraw(const Bench& b, std::string& buffer)
{
    const int fd = ::open(b.path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t done = 0;
    for (ssize_t n = 1; fd >= 0 && n > 0 && done < buffer.size(); done += static_cast<std::size_t>(n))
        n = std::max<ssize_t>(0, ::read(fd, buffer.data() + done, buffer.size() - done));
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
}

void BM_RawBlockReadFloor(benchmark::State& state)
{
    Bench& b = bench();
    std::string buffer(kBytes, '\0');
    benchdata::reportruns(state, benchdata::timed(state, [&] { readraw(b, buffer); }));
}
BENCHMARK(BM_RawBlockReadFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReadFileBytes(benchmark::State& state)
{
    Bench& b = bench();
    std::size_t size = 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        const std::optional<std::string> bytes = platform::read_file_bytes(b.path);
        size = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytes);
    });
    std::string buffer(kBytes, '\0');
    const benchdata::Runs floor
        = benchdata::timedpasses(static_cast<int>(runs.seconds.size()), [&] { readraw(b, buffer); });
    state.counters["bytes"] = static_cast<double>(size);
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
