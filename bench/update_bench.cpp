// The delisted-stock check after a new trading day, on the generated database of 8,000 stocks × 2,500 days with
// 500 stocks lacking the newest day, against its floor: one read of the newest price file. Each reports its first
// run, its median and its spread, the check beside the floor's first run and median.
//
// The generated database is shared and left untouched: the newest price file is copied, with exactly 500 stocks
// lacking the day, into a folder of this benchmark's own, where vemo.del is written.
#include <benchmark/benchmark.h>

#include "generated_market.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "timing.h"
#include "update/update_helpers.h"

namespace {

constexpr int kLacking = 500;

class QuietDisplay final : public update::RunDisplay {
public:
    void caption(std::string_view) override { }
    void line(std::string_view code, int percent) override
    {
        benchmark::DoNotOptimize(code.data());
        benchmark::DoNotOptimize(percent);
    }
};

struct Bench : benchdata::GeneratedMarket {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "porukana-bench-delisted";
    store::StoreOptions own;
    store::Database work;

    Bench()
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        own = options;
        own.system_dir = own.random_dir = folder;
        const store::SysHeader& h = db.sys_header;
        const std::string name = store::pricefilename(h.last_price_file);
        std::string bytes = *platform::read_file_bytes(options.random_dir / name);
        // Every 16th stock in master order lacks the newest day, the others have a price on it.
        const std::size_t slot = static_cast<std::size_t>(h.last_file_days - 1) * store::kPriceDayLength;
        int lacking = 0;
        for (int p = 2; p <= db.stock_count; ++p) {
            const auto r = static_cast<std::size_t>(db.stock_table[static_cast<std::size_t>(p)].data_record);
            char* day = bytes.data() + (r - 1) * store::kPriceRecordLength + slot;
            store::Bar bar = store::decodepriceday(day);
            const bool lack = p % 16 == 0 && lacking < kLacking;
            lacking += lack;
            bar.volume = lack ? platform::Currency(-1) : platform::Currency(1000);
            store::encodepriceday(bar, day);
        }
        platform::write_file_atomically(folder / name, bytes);
        work = db;
    }
    ~Bench() { std::filesystem::remove_all(folder); }
};

Bench& bench()
{
    static Bench b;
    return b;
}

benchdata::Runs g_floor;

// The floor: the newest price file read whole, once, into a buffer of a run before (the first run's buffer is new).
void BM_ReadNewestPriceFileFloor(benchmark::State& state)
{
    Bench& b = bench();
    const std::filesystem::path path = b.own.random_dir / store::pricefilename(b.db.sys_header.last_price_file);
    std::string bytes;
    g_floor = benchdata::timed(state, [&] {
        platform::RecordFile file(path, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
        file.read_span(1, static_cast<std::size_t>(file.record_count()), bytes);
        benchmark::DoNotOptimize(bytes.data());
    });
    benchdata::reportruns(state, g_floor);
}
BENCHMARK(BM_ReadNewestPriceFileFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

// Each run raises the 500 counters (the first one adds the entries) and rewrites vemo.del once.
void BM_DelistedCheck(benchmark::State& state)
{
    Bench& b = bench();
    QuietDisplay display;
    const benchdata::Runs runs = benchdata::timed(state, [&] { update::delistedcheck(b.work, b.own, display); });
    state.counters["stocks"] = b.work.stock_count - 1;
    state.counters["lacking"] = b.work.deleted_header.count;
    benchdata::reportagainstfloor(state, runs, g_floor);
}
BENCHMARK(BM_DelistedCheck)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
