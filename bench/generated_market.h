// The generated database of 8,000 stocks × 2,500 days that the store and screening benchmarks share, made once.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../tools/sampledb.h"
#include "platform/prompter.h"
#include "platform/window_services.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/split_list.h"

namespace benchdata {

constexpr int kStocks = 8000;
constexpr int kDays = 2500;

// Answers every question No: a benchmark shows no window.
class NoPrompter final : public platform::Prompter {
public:
    platform::Answer message(std::string_view, std::string_view, platform::MessageStyle) override
    {
        return platform::Answer::No;
    }
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override { return {}; }
};

// The database is generated into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused by later runs;
// the master, deleted list and split list are loaded as the start-up loads them.
struct GeneratedMarket {
    store::StoreOptions options;
    store::Database db;

    GeneratedMarket()
    {
        const char* env = std::getenv("PORUKANA_BENCH_DATA");
        std::filesystem::path folder = env && *env
            ? std::filesystem::path(env)
            : std::filesystem::temp_directory_path() / "porukana-bench-8000x2500";
        const std::filesystem::path done = folder / "generated-8000x2500-seed1";
        if (!std::filesystem::exists(done)) {
            std::filesystem::remove_all(folder);
            sampledb::writesampledb(folder, kStocks, kDays, 1);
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
