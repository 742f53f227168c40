// The master refresh over the generated 8,000-stock master with a 銘柄情報.txt of a line per stock, against the floor
// of one read and one write of vemo.sys and vemo.ind measured in the same run.
//
// The generated database is shared and only read: its master, index and lists are copied into a folder of this
// benchmark's own, put back before each pass. The same refresh in a folder in memory shows its own work apart from
// the waits of its durable write.
#include <benchmark/benchmark.h>

#include <chrono>

#include "generated_market.h"
#include "platform/files.h"
#include "platform/window_services.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "timing.h"
#include "update/master_refresh.h"

namespace {

namespace fs = std::filesystem;

// Counts the lines shown (each pass shows every stock line) and never stops.
class CountingDisplay final : public update::RunDisplay {
public:
    void caption(std::string_view) override { ++passes; }
    void line(std::string_view, int) override { ++lines; }
    int passes = 0;
    int lines = 0;
};

struct RefreshBench : benchdata::GeneratedMarket {
    fs::path folder;
    std::map<std::string, std::string> originals; // the system files as generated
    store::StoreOptions own;
    store::Database refreshed;

    explicit RefreshBench(const fs::path& base)
        : folder(base / "porukana-bench-master-refresh")
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* name : { "vemo.sys", "vemo.ind", "vemo.add", "vemo.del" })
            originals[name] = platform::read_file_bytes(options.system_dir / name).value_or(std::string());
        own = options;
        own.system_dir = folder;
        benchdata::NoPrompter prompter;
        platform::NoWindows windows;
        if (store::loadindfile(
                db, 0, [this] { return options; }, prompter, windows)
            != store::LoadOutcome::Loaded)
            std::abort();
        // A line per stock of the master: every field changed, so that every record and entry is rewritten.
        std::vector<std::string> lines { "20240105" };
        for (int i = 2; i <= db.stock_count; ++i) {
            const std::string code = store::removeblanks(db.stock_table[static_cast<std::size_t>(i)].code);
            lines.push_back(code + ",3,\"" + code + " NEW\",\"" + code + " HOLDINGS\",\"" + code + " ﾖﾐ\","
                + std::to_string(10 * (1 + i % 10)) + "," + std::to_string(1 + i % 4) + "," + std::to_string(i % 7));
        }
        platform::write_text_lines(folder / update::kStockInfoFile, lines);
    }
    ~RefreshBench() { fs::remove_all(folder); }
    void reset()
    {
        for (const auto& [name, bytes] : originals)
            platform::write_file_atomically(folder / name, bytes);
        // The store as a start-up leaves it: the deleted list, the master and the index loaded, each table decoded
        // from its file's bytes as the start-up's loads decode it (a copy of a loaded table would hold its texts in
        // buffers of other sizes).
        refreshed = store::Database {};
        refreshed.deleted_header = db.deleted_header;
        refreshed.deleted_table = db.deleted_table;
        if (!store::loadsysbytes(refreshed, originals["vemo.sys"], options.deleteshow_check)
            || !store::loadindbytes(refreshed, originals["vemo.ind"], options.deleteshow_check))
            std::abort();
    }
};

RefreshBench& refreshbench()
{
    static RefreshBench b(fs::temp_directory_path());
    return b;
}

// The same folder in memory (tmpfs), where a flush waits for no disk: the refresh's own work and its files' system
// calls, without the durable write's waits.
constexpr const char* kMemoryFolder = "/dev/shm";

// The floor: vemo.sys and vemo.ind read whole and written whole once, in the disk folder.
benchdata::Runs masterfilesfloor()
{
    RefreshBench& b = refreshbench();
    return benchdata::timedpasses(
        benchdata::kRuns, [&] { b.reset(); },
        [&] {
            for (const char* name : { "vemo.sys", "vemo.ind" }) {
                const std::string bytes = *platform::read_file_bytes(b.folder / name);
                platform::write_file_atomically(b.folder / name, bytes);
            }
        });
}

void BM_MasterRefresh(benchmark::State& state)
{
    RefreshBench& b = refreshbench();
    const benchdata::Runs floor = masterfilesfloor();
    CountingDisplay display;
    benchdata::NoPrompter prompter;
    update::MasterRefreshReport report;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { b.reset(); },
        [&] {
            display.passes = display.lines = 0;
            update::MasterRefreshContext c { b.refreshed, b.own, display, prompter };
            report = update::kabugetmasterrefresh(c);
        });
    const int lines = b.db.stock_count - 1;
    // Each pass shows every line, the index pass "並び替え中" besides.
    if (!report.bad_lines.empty() || !report.not_in_master.empty() || b.refreshed.index_count < lines
        || display.passes != 2 || display.lines != 2 * lines + 1)
        state.SkipWithError("a line was passed over, not shown, or a stock has no index entry");
    state.counters["lines"] = lines;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_MasterRefresh)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// The refresh in memory beside the disk folder's floor of the same run.
void BM_MasterRefreshInMemory(benchmark::State& state)
{
    if (!fs::is_directory(kMemoryFolder)) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    const benchdata::Runs floor = masterfilesfloor();
    static RefreshBench b { fs::path(kMemoryFolder) };
    CountingDisplay display;
    benchdata::NoPrompter prompter;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { b.reset(); },
        [&] {
            update::MasterRefreshContext c { b.refreshed, b.own, display, prompter };
            update::kabugetmasterrefresh(c);
        });
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_MasterRefreshInMemory)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
