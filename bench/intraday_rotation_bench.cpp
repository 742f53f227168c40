// The daily rotation of the intraday files (three days) on the generated market's stock count, beside its floor
// measured in the same run: one copy of the newest intraday file, through a temporary file, flushed and renamed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "generated_market.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/intraday_files.h"
#include "timing.h"
#include "update/intraday_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIntradayDays = 3;

// A clock at 10:00 US Eastern time on a trading day.
class BenchClock final : public platform::Clock {
public:
    double now_utc() const override { return platform::makedate(2024, 1, 15) + platform::maketime(15, 0, 0); }
    double now_local() const override { return now_utc() + 9.0 / 24.0; }
};

struct Bench {
    benchdata::GeneratedMarket market;
    fs::path folder = fs::temp_directory_path() / "porukana-bench-intraday";
    std::string day;

    Bench()
    {
        fs::create_directories(folder);
        day = store::gridrecord(platform::makedate(2024, 1, 12)).bytes();
        platform::Record stock = store::emptystockrecord();
        stock.set_cy(0, platform::Currency(100)); // a slot with data: the bytes are a day's, not a blank file's
        stock.set_cy(32, platform::Currency(5));
        for (int r = 2; r <= market.db.stock_count; ++r)
            day += stock.bytes();
        reset();
    }
    // Every day file as it was before a rotation.
    void reset()
    {
        for (int n = 1; n <= kIntradayDays; ++n)
            platform::write_file_atomically(folder / store::intradayfilename(n, ".dat"), day);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void BM_IntradayFileMake(benchmark::State& state)
{
    Bench& b = bench();
    // The floor: one copy of the newest intraday file, through a temporary file, flushed and renamed.
    const fs::path from = b.folder / store::intradayfilename(kIntradayDays, ".dat");
    const fs::path to = b.folder / "copy.dat";
    const benchdata::Runs floor
        = benchdata::timedpasses(benchdata::kRuns, [&] { platform::copy_file_atomically(from, to); });
    fs::remove(to);
    state.counters["bytes"] = static_cast<double>(b.day.size());
    BenchClock clock;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { b.reset(); },
        [&] { update::intradayfilemake(b.market.db.stock_count, b.folder, kIntradayDays, clock); });
    state.counters["stocks"] = b.market.db.stock_count - 1;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_IntradayFileMake)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
