// The generated database of 8,000 stocks × 2,500 days that the store and screening benchmarks share, made once.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tools/sampledb.h"
#include "platform/prompter.h"
#include "platform/window_services.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/split_list.h"

namespace benchdata {

constexpr int kStocks = 8000;
constexpr int kDays = 2500;

// The market's size: kStocks × kDays, or "STOCKSxDAYS" from $PORUKANA_BENCH_SIZE for a quick run (say "800x500");
// a value that does not read as two whole numbers above 0 gives the full size.
struct MarketSize {
    int stocks = kStocks;
    int days = kDays;
};
inline MarketSize marketsize()
{
    MarketSize size;
    const char* env = std::getenv("PORUKANA_BENCH_SIZE");
    int stocks = 0;
    int days = 0;
    if (env && std::sscanf(env, "%dx%d", &stocks, &days) == 2 && stocks > 0 && days > 0)
        size = { stocks, days };
    return size;
}

// Answers every question No: a benchmark shows no window.
class NoPrompter final : public platform::Prompter {
public:
    platform::Answer message(std::string_view, std::string_view, platform::MessageStyle) override
    {
        return platform::Answer::No;
    }
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override { return {}; }
};

// The database is generated into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused by later runs of
// the same size (another size is generated anew); the master, deleted list and split list are loaded as the
// start-up loads them.
struct GeneratedMarket {
    store::StoreOptions options;
    store::Database db;

    GeneratedMarket()
    {
        const MarketSize size = marketsize();
        const std::string dims = std::to_string(size.stocks) + "x" + std::to_string(size.days);
        const char* env = std::getenv("PORUKANA_BENCH_DATA");
        std::filesystem::path folder = env && *env
            ? std::filesystem::path(env)
            : std::filesystem::temp_directory_path() / ("porukana-bench-" + dims);
        const std::filesystem::path done = folder / ("generated-" + dims + "-seed1");
        if (!std::filesystem::exists(done)) {
            std::filesystem::remove_all(folder);
            sampledb::writesampledb(folder, size.stocks, size.days, 1);
            std::ofstream(done).put('\n');
        }
        options.system_dir = options.random_dir = folder;
        options.veawday = 240;
        NoPrompter prompter;
        platform::NoWindows windows;
        store::loaddelfile(db, folder);
        if (store::loadsysfile(
                db, [this] { return options; }, prompter, windows)
            != store::LoadOutcome::Loaded)
            std::abort();
        store::loadsplitlist(db, folder);
    }
};

} // namespace benchdata
