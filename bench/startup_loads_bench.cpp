// The start-up's loads of the system files on a generated folder of 8,000 stocks: the master (vemo.sys), the name
// index (vemo.ind) and the company URL list, as the start-up calls them one after the other; the first load (into
// a fresh table, as a start-up loads), the median and the spread of all loads, beside the floor timed in the same
// run: the same three files' bytes read once, in one read each.
//
// The folder (8,000 stocks and 100 days: one price file) is generated once into the temporary folder and reused.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "../tools/sampledb.h"
#include "platform/prompter.h"
#include "platform/window_services.h"
#include "store/lists.h"
#include "store/master.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStocks = 8000;
constexpr int kDays = 100;

class NoPrompter final : public platform::Prompter {
public:
    platform::Answer message(std::string_view, std::string_view, platform::MessageStyle) override
    {
        return platform::Answer::No;
    }
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override { return {}; }
};

struct Bench {
    fs::path folder = fs::temp_directory_path() / "porukana-bench-startup-8000";
    store::StoreOptions options;
    store::Database deleted; // the deleted list, loaded before the master as the start-up does

    Bench()
    {
        const fs::path done = folder / "generated-8000x100-seed1";
        if (!fs::exists(done)) {
            fs::remove_all(folder);
            sampledb::writesampledb(folder, kStocks, kDays, 1);
            std::ofstream(done).put('\n');
        }
        options.system_dir = options.random_dir = folder;
        options.veawday = 240;
        store::loaddelfile(deleted, folder);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

std::size_t readonce(const fs::path& path, std::string& buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    buffer.resize(static_cast<std::size_t>(fs::file_size(path)));
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t readfloor(const Bench& b, std::string& sys, std::string& ind, std::string& url)
{
    return readonce(b.folder / "vemo.sys", sys) + readonce(b.folder / "vemo.ind", ind)
        + readonce(b.folder / "企業url.txt", url);
}

void BM_ReadAheadFloor(benchmark::State& state)
{
    Bench& b = bench();
    std::string sys, ind, url;
    std::size_t bytes = 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        bytes = readfloor(b, sys, ind, url);
        benchmark::DoNotOptimize(bytes);
    });
    state.counters["bytes"] = static_cast<double>(bytes);
    benchdata::reportruns(state, runs);
}
BENCHMARK(BM_ReadAheadFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartupLoads(benchmark::State& state)
{
    Bench& b = bench();
    NoPrompter prompter;
    platform::NoWindows windows;
    const store::OptionsSource options = [&b] { return b.options; };
    // Each load into a database of its own, as the start-up's: a reload over loaded tables reuses their strings.
    std::unique_ptr<store::Database> db;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { db = std::make_unique<store::Database>(b.deleted); },
        [&] {
            if (store::loadsysfile(*db, options, prompter, windows) != store::LoadOutcome::Loaded
                || store::loadindfile(*db, 0, options, prompter, windows) != store::LoadOutcome::Loaded)
                state.SkipWithError("the generated folder did not load");
            store::loadurllist(*db, b.folder);
        });
    std::string sys, ind, url;
    const benchdata::Runs floor = benchdata::timedpasses(
        static_cast<int>(runs.seconds.size()), [&] { benchmark::DoNotOptimize(readfloor(b, sys, ind, url)); });
    state.counters["stocks"] = db->stock_count - 1;
    state.counters["index_entries"] = db->index_count;
    state.counters["urls"] = db->url_count;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_StartupLoads)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
