// One trading day appended to the generated database of 8,000 stocks × 2,500 days: a line for every stock and
// 20 new codes, 5 of which take over the records of stocks delisted long ago; against its floor, one read and
// one write of the price file the day lands in.
//
// The generated database is shared and left untouched: the system files and the newest price and margin files
// are copied into a folder of this benchmark's own, put back before each run.
#include <benchmark/benchmark.h>

#include "generated_market.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "timing.h"
#include "update/day_append.h"
#include "update/update_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNewCodes = 20;
constexpr int kReused = 5;

struct Bench : benchdata::GeneratedMarket {
    fs::path root = fs::temp_directory_path() / "porukana-bench-day-append";
    fs::path pristine = root / "pristine";
    fs::path folder = root / "data";
    fs::path update_file = root / "day.txt";
    store::StoreOptions own;
    store::Database start;
    double last_date = 0;

    Bench()
    {
        fs::remove_all(root);
        fs::create_directories(pristine);
        const store::SysHeader& h = db.sys_header;
        for (const std::string& name : { std::string("vemo.sys"), std::string("vemo.ind"), std::string("vemo.add"),
                 store::pricefilename(h.last_price_file), store::pricefilename(h.last_price_file - 1),
                 store::marginfilename(h.last_margin_file) })
            if (platform::isfile(options.random_dir / name))
                fs::copy_file(options.random_dir / name, pristine / name);
        // Five stocks of the master, spread over it, delisted long ago: their records are reusable.
        std::string del(store::kDelAddRecordLength, '\0');
        store::DelAddHeader header;
        header.count = kReused;
        del = store::encodedeladdheader(header).bytes();
        for (int k = 1; k <= kReused; ++k) {
            store::DelAddRec e;
            e.code = db.stock_table[static_cast<std::size_t>(k * (db.stock_count / (kReused + 1)))].code;
            e.name = "DELISTED";
            e.counter = 11;
            e.mark = -1;
            del += store::encodedeladdrec(e).bytes();
        }
        platform::write_file_atomically(pristine / "vemo.del", del);

        const fs::path headers = options.random_dir / store::pricefilename(h.last_price_file);
        platform::RecordFile days(headers, store::kDayHeaderLength, platform::RecordFile::Mode::Read);
        last_date = days.read(static_cast<std::uint64_t>(h.last_file_days)).f64(0);
        std::vector<std::string> lines { platform::formatdate8(last_date + 1) };
        for (int i = 2; i <= db.stock_count; ++i) {
            const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
            lines.push_back(store::removeblanks(s.code) + "," + std::to_string(s.market) + ",\""
                + store::trimtrailblanks(s.name) + "\",20,21,19,20.5,1500");
        }
        for (int k = 0; k < kNewCodes; ++k)
            lines.push_back(std::string("ZZN") + static_cast<char>('A' + k) + ",1,\"NEW LISTING\",20,21,19,20.5,1500");
        platform::write_text_lines(update_file, lines);

        own = options;
        own.system_dir = own.random_dir = folder;
        start = db;
        store::loaddelfile(start, pristine);
    }
    ~Bench() { fs::remove_all(root); }

    void reset()
    {
        fs::remove_all(folder);
        fs::remove_all(root / "backup");
        fs::copy(pristine, folder);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

double g_floor_seconds = 0;

// The floor: the newest price file read whole and written whole once.
void BM_ReadWriteNewestPriceFileFloor(benchmark::State& state)
{
    benchdata::readwritenewestpricefilefloor(state, bench(), g_floor_seconds);
}
BENCHMARK(BM_ReadWriteNewestPriceFileFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AppendOneDay(benchmark::State& state)
{
    Bench& b = bench();
    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    update::UpdateState run_state;
    update::UpdatePaths paths;
    paths.systemsave_dir = b.root / "backup";
    update::UpdateChoices choices { false, true, false, false };
    store::Database work;
    double last = 0;
    bool applied = true;
    const double best = benchdata::fastest(
        state,
        [&] {
            b.reset();
            work = b.start;
            last = b.last_date;
        },
        [&] {
            update::UpdateContext ctx { work, b.own, paths, choices, run_state, prompter, clock, {}, last, 0 };
            update::UpdateSteps steps;
            steps.randomupdate = update::randomupdate;
            steps.delistedcheck = [](update::UpdateRun&) {};
            steps.loadtradefile = [](update::UpdateRun&) {};
            update::UpdateRun run(ctx, steps);
            applied = applied && run.updatefromfile(b.update_file).outcome == update::Outcome::Applied;
        });
    if (!applied)
        state.SkipWithError("the day was not appended");
    state.counters["stocks"] = work.stock_count - 1;
    state.counters["best_ms"] = best * 1e3;
    if (g_floor_seconds > 0)
        state.counters["ratio_to_floor"] = best / g_floor_seconds;
}
BENCHMARK(BM_AppendOneDay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
