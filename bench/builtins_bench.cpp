// Screening a generated database of 8,000 stocks × 2,500 days with a condition over built-in names at the
// newest bar, each stock loaded as the screening run loads it; reports stocks per second.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused (the
// store benchmark makes and reads the same folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../tools/sampledb.h"
#include "formula/builtins.h"
#include "formula/condition.h"
#include "platform/window_services.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/series.h"
#include "store/split_list.h"

namespace {

constexpr int kStocks = 8000;
constexpr int kDays = 2500;
constexpr const char* kCondition = "終値(0)>移動平均(25,0)and出来高(0)>出来高合計(5,-1)/5*2andＲＳＩ(14,0)<70";

// Answers every question No: a benchmark shows no window.
class NoPrompter final : public platform::Prompter {
public:
    platform::Answer message(std::string_view, std::string_view, platform::MessageStyle) override
    {
        return platform::Answer::No;
    }
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override { return {}; }
};

struct Market {
    store::StoreOptions options;
    store::Database db;
    formula::FunctionTable table;

    Market()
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
        formula::registerbuiltins(table);
    }
};

Market& market()
{
    static Market m;
    return m;
}

// Every stock of the master in turn: its daily, weekly and monthly series loaded through one reader that keeps
// the price files open, then the condition, prepared once, at the newest bar.
void BM_ScreenTheMarket(benchmark::State& state)
{
    Market& m = market();
    const formula::Condition condition(kCondition);
    formula::Context ctx(m.db, m.table);
    int held = 0;
    for (auto _ : state) {
        store::SeriesReader reader(m.options.random_dir);
        held = 0;
        for (int p = 2; p <= m.db.stock_count; ++p) {
            m.db.cur_slot.index = p;
            const int r = m.db.stock_table[static_cast<std::size_t>(p)].data_record;
            store::loadpriceseries(m.db, m.options, r, 99999, &reader);
            held += condition.holds(ctx) ? 1 : 0;
        }
    }
    const double stocks = m.db.stock_count - 1;
    state.counters["stocks"] = stocks;
    state.counters["held"] = held;
    state.counters["stocks_per_second"] = benchmark::Counter(stocks, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScreenTheMarket)->Unit(benchmark::kMillisecond)->Iterations(3);

// The condition alone on the stock loaded last, to tell the evaluation's share from the loading's.
void BM_ConditionAtTheNewestBar(benchmark::State& state)
{
    Market& m = market();
    m.db.cur_slot.index = m.db.stock_count;
    store::loadpriceseries(
        m.db, m.options, m.db.stock_table[static_cast<std::size_t>(m.db.stock_count)].data_record, 99999);
    const formula::Condition condition(kCondition);
    formula::Context ctx(m.db, m.table);
    for (auto _ : state)
        benchmark::DoNotOptimize(condition.holds(ctx));
}
BENCHMARK(BM_ConditionAtTheNewestBar);

} // namespace
