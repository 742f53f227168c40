// One trading day appended to the whole generated market (8,000 stocks × 2,500 days, or the size that
// $PORUKANA_BENCH_SIZE names): a line for every stock and 20 new codes, 5 of which take over the records of stocks
// delisted long ago in the reused case; with its follow-ups (the delisted check and the trade-file reload), against
// the floor of the same run: the day's records pwritten and synced, and the backup set copied once. Each reports
// its first run, its median and its spread over kRuns runs, the day beside the floor's first run and median.
//
// BM_AppendOneDay runs in this process on a folder just copied (its files in the page cache), after the floor's
// runs: its "first" is the process's sixth append, the median its warm runs. BM_AppendOneDayFreshProcess is the
// user's first update of the day: each run a process of its own (this benchmark again, with --append-once) on a
// folder dropped from the page cache, which loads the master as the start-up does and times the update alone,
// beside the floor of the same day from files dropped from the page cache, its read timed too (BM_DayFloorCold).
//
// The generated market is shared and left untouched: every file is copied into a folder of this benchmark's own,
// put back before each run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "child_run.h"
#include "day_market.h"
#include "platform/clock.h"
#include "platform/window_services.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/split_list.h"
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

benchdata::Runs g_cold_floor;

void BM_DayFloorCold(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.reset(false);
        state.ResumeTiming();
        g_cold_floor.add(b.dayfloor(true, true));
    }
    benchdata::reportruns(state, g_cold_floor);
}
BENCHMARK(BM_DayFloorCold)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns)->UseRealTime();

std::string g_program_file; // this benchmark's own executable, started again for each fresh run

// "--append-once ROOT LAST_DATE": the day of ROOT/day.txt appended to ROOT/data in this process, its master loaded
// first as the start-up loads it (untimed); writes one line: 1 when the day was applied (0 when not) and the seconds
// of the update.
int appendonce(const fs::path& root, double last_date)
{
    store::StoreOptions options;
    options.system_dir = options.random_dir = root / "data";
    options.veawday = 240;
    benchdata::NoPrompter prompter;
    platform::NoWindows windows;
    store::Database db;
    store::loaddelfile(db, options.system_dir);
    if (store::loadsysfile(
            db, [&] { return options; }, prompter, windows)
        != store::LoadOutcome::Loaded)
        return 1;
    store::loadsplitlist(db, options.system_dir);
    platform::SystemClock clock;
    update::UpdateState run_state;
    update::UpdatePaths paths;
    paths.systemsave_dir = root / "backup";
    paths.meisai_file = root / "data" / "vemo.trn";
    update::UpdateChoices choices { false, true, false, false };
    update::UpdateContext ctx { db, options, paths, choices, run_state, prompter, clock, {}, last_date, 0 };
    update::UpdateRun run(ctx, benchdata::daysteps());
    const auto at = std::chrono::steady_clock::now();
    const bool applied = run.updatefromfile(root / "day.txt").outcome == update::Outcome::Applied;
    std::printf("%d %.6f\n", applied ? 1 : 0, benchdata::secondssince(at));
    std::fflush(stdout);
    return applied ? 0 : 1;
}

// One fresh run as a process of its own: the seconds of its update, or -1 when it did not apply the day.
double freshrun(const Bench& b)
{
    char date[64];
    std::snprintf(date, sizeof date, "%.17g", b.last_date);
    const benchdata::ChildRun run = benchdata::runchild(g_program_file, { "--append-once", b.root.string(), date });
    int applied = 0;
    double seconds = -1;
    if (!run.ended_well || std::sscanf(run.line.c_str(), "%d %lf", &applied, &seconds) != 2 || applied != 1)
        return -1;
    return seconds;
}

void BM_AppendOneDayFreshProcess(benchmark::State& state)
{
    Bench& b = bench();
    benchdata::Runs runs;
    for (auto _ : state) {
        state.PauseTiming();
        b.reset(false);
        b.dropcache();
        state.ResumeTiming();
        const double seconds = freshrun(b);
        if (seconds < 0)
            state.SkipWithError("the day was not appended");
        runs.add(seconds);
    }
    state.SetLabel(benchdata::kLeftOut);
    benchdata::reportagainstfloor(state, runs, g_cold_floor);
}
BENCHMARK(BM_AppendOneDayFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--append-once")
        return appendonce(argv[2], std::stod(argv[3]));
    g_program_file = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
