// One trading day appended to the whole generated market (8,000 stocks × 2,500 days, or the size that
// $PORUKANA_BENCH_SIZE names): a line for every stock and 20 new codes, 5 of which take over the records of stocks
// delisted long ago in the reused case; with its follow-ups (the delisted check and the trade-file reload), against
// the floor of the same run: the day's records pwritten and synced, and the backup set copied once. Each reports
// its first run (the one a user meets in a fresh process), its median and its spread over kRuns runs, the day
// beside the floor's first run and median.
//
// The generated market is shared and left untouched: every file is copied into a folder of this benchmark's own,
// put back before each run.
#include <benchmark/benchmark.h>

#include "day_market.h"
#include "platform/clock.h"
#include "update/update_run.h"

namespace {

namespace fs = std::filesystem;

struct Bench : benchdata::DayMarket {
    fs::path update_file = root / "day.txt";
    store::Database start; // as the start-up loads it, with no record to reuse
    store::Database start_reused;
    double last_date = 0;

    Bench()
        : DayMarket("porukana-bench-day-append")
    {
        last_date = lastdate();
        writeupdatefile(update_file, last_date + 1, benchdata::kNewCodes);
        loadstarts(start, start_reused);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

benchdata::Runs g_floor;

void BM_DayFloor(benchmark::State& state) { g_floor = benchdata::dayfloorruns(state, bench(), true); }
BENCHMARK(BM_DayFloor)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns)->UseRealTime();

// Arg: 1 when the deleted list offers records to reuse.
void BM_AppendOneDay(benchmark::State& state)
{
    Bench& b = bench();
    const bool reuse = state.range(0) != 0;
    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    update::UpdateState run_state;
    update::UpdatePaths paths;
    paths.systemsave_dir = b.backup;
    paths.meisai_file = b.trade_file;
    update::UpdateChoices choices { false, true, false, false };
    const store::StoreOptions own = b.own();
    store::Database work;
    bool applied = true;
    std::string error;
    int reused = 0;
    const benchdata::Runs runs = benchdata::timed(
        state,
        [&] {
            b.reset(reuse);
            work = reuse ? b.start_reused : b.start;
        },
        [&] {
            update::UpdateContext ctx { work, own, paths, choices, run_state, prompter, clock, {}, b.last_date, 0 };
            update::UpdateRun run(ctx, benchdata::daysteps());
            const update::FileReport r = run.updatefromfile(b.update_file);
            if (r.outcome != update::Outcome::Applied) {
                applied = false;
                error = r.error;
            }
        });
    if (!applied)
        state.SkipWithError(("the day was not appended: " + error).c_str());
    reused = (b.start.stock_count + benchdata::kNewCodes) - work.stock_count;
    state.SetLabel(benchdata::kLeftOut);
    state.counters["stocks"] = work.stock_count - 1;
    state.counters["reused"] = reused;
    benchdata::reportagainstfloor(state, runs, g_floor);
}
BENCHMARK(BM_AppendOneDay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns)->UseRealTime();

} // namespace
