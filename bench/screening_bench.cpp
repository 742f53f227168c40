// The screening run over the generated 8,000 × 2,500 market at the newest bar with a daily-only condition (close
// above its 25-day average, volume above twice the average of the five days before, RSI below 70), the same with a
// weekly term, and a condition every stock with a trade on the day meets (the result lists as long as the market):
// the analysis file read, every stock loaded and evaluated, both result files written, then one analysis-date cache
// slot filled from the extra result file. On one thread and on the machine's threads, each reported as the first run,
// the median and the spread of its runs beside the read-ahead floor timed the same way in the same process (every
// stock's daily bars read once, on one thread), with the run's processor time beside its wall time; the aim is
// under 0.2 s on the machine's threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "analysis/analysis_cache.h"
#include "analysis/screening_run.h"
#include "analysis/stock_workers.h"
#include "chart/slots.h"
#include "generated_market.h"
#include "platform/date.h"
#include "platform/files.h"
#include "read_ahead_floor.h"
#include "store/series.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCondition = "終値(0)>移動平均(25,0)and出来高(0)>出来高合計(5,-1)/5*2andＲＳＩ(14,0)<70";
// The same with one weekly term: this week's change on the week before.
constexpr const char* kWeeklyCondition
    = "終値(0)>移動平均(25,0)and出来高(0)>出来高合計(5,-1)/5*2andＲＳＩ(14,0)<70and前週比(0)>0";
// Met by every stock that traded on the day: its cost beside the few-hit condition's is what the hits cost.
constexpr const char* kEveryStockCondition = "終値(0)>0";

// The conditions by the benchmark's first argument, with the words its label gives each.
struct BenchCondition {
    const char* text;
    const char* label;
};
constexpr BenchCondition kConditions[] = {
    { kCondition, "whole market, newest bar, " },
    { kWeeklyCondition, "whole market, newest bar, a weekly term, " },
    { kEveryStockCondition, "whole market, newest bar, every stock a hit, " },
};

struct Market : benchdata::GeneratedMarket {
    fs::path folder = fs::temp_directory_path() / "porukana-bench-screening";
    store::Database index; // the index's full series, which the cache is filled against

    Market()
        : index(db)
    {
        std::string code = "^DJI";
        if (chart::findworkmeigara(index, code) == store::kNoValue)
            std::abort();
        index.cur_slot = index.work_slot;
        store::loadpriceseries(index, options, index.cur_slot.record, 1e9);
    }

    // An empty result folder and the analysis file of the newest day.
    fs::path fresh(const std::string& condition)
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "res");
        const std::string date
            = platform::formatdate(index.chart.daily_bars[static_cast<std::size_t>(index.chart.daily_count)].date);
        const fs::path file = folder / "bench.chk";
        platform::write_text_lines(file,
            { "タイトル：bench", "分析結果格納場所：" + (folder / "res").string() + "\\extra.txt", "分析日付：" + date,
                "分析上場市場：全銘柄", "分析項目：" + condition, "第二銘柄コード：", "個別分析銘柄コード：",
                "分析結果最新日情報：1" });
        return file;
    }
};

Market& market()
{
    static Market m;
    return m;
}

double cpunow() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Arguments: the condition (0 daily, 1 with the weekly term, 2 every stock a hit) and the run's threads (0: the
// machine's, as analysis::workerthreads gives them).
void BM_ScreeningRun(benchmark::State& state)
{
    Market& m = market();
    const BenchCondition& condition = kConditions[static_cast<std::size_t>(state.range(0))];
    const int threads = analysis::workerthreads(static_cast<int>(state.range(1)));
    state.SetLabel(
        std::string(condition.label) + std::to_string(threads) + " thread(s), aim 0.2 s on the machine's threads");
    const benchdata::Runs floor
        = benchdata::timedpasses(benchdata::kRuns, [&] { benchdata::readaheadfloor(m, false, 1); });
    fs::path file;
    int hits = 0;
    benchdata::Runs cpu;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { file = m.fresh(condition.text); },
        [&] {
            const double cpu_start = cpunow();
            analysis::AnalysisCache cache;
            analysis::ScreeningState screening;
            analysis::ScreeningJob job(m.db, m.options, cache);
            job.threads = threads;
            const analysis::ScreeningResult result = analysis::analysisrun(job, screening, file, "");
            analysis::analysiscachereset(cache, m.db, m.folder);
            analysis::analysiscachefill(cache, m.index, m.folder, m.folder / "res" / "extra.txt", 1);
            cpu.add(cpunow() - cpu_start);
            if (result.outcome != analysis::ScreeningResult::Outcome::Done)
                state.SkipWithError(result.reason.c_str());
            hits = result.hits;
        });
    benchdata::reportagainstfloor(state, runs, floor);
    benchdata::reportruns(state, cpu, "cpu_");
    state.counters["threads"] = threads;
    state.counters["hits"] = hits;
}
BENCHMARK(BM_ScreeningRun)
    ->ArgsProduct({ { 0, 1, 2 }, { 1, 2, 4, 0 } })
    ->ArgNames({ "condition", "threads" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

} // namespace
