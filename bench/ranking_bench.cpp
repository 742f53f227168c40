// The ranking run over the generated 8,000 × 2,500 market with seven typical items, loading included, on one core:
// a daily run, a weekly run, and a rankday.txt of the last 250 trading days (each date ranked, written and
// rotated into the history). Each is reported as the first run, the median and the spread of its runs beside the
// read-ahead floor timed the same way in the same process: reading every stock's daily bars (the weekly run: and
// grouping its weeks and months) once.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused; the
// ranking files and the date list go to a temporary settings folder.
#include <benchmark/benchmark.h>

#include <string>

#include "generated_market.h"
#include "platform/date.h"
#include "platform/files.h"
#include "quiet_services.h"
#include "read_ahead_floor.h"
#include "store/series.h"
#include "timing.h"
#include "update/ranking.h"

namespace {

namespace fs = std::filesystem;

struct Market : benchdata::GeneratedMarket {
    fs::path settings = fs::temp_directory_path() / "porukana-bench-ranking-settings";
    update::RankingSetup setup;
    benchdata::QuietDisplay display;
    benchdata::NoPrompter prompter;
    // The market's options with the settings folder as the system folder, where the date list goes: the market's
    // folder is only read.
    store::StoreOptions run_options;

    Market()
    {
        run_options = options;
        run_options.system_dir = settings;
        setup.rankanalysis = { "", "移動平均乖離率(25,0)", "ＲＳＩ(14,0)", "前日比(0)", "出来高比率(25,0)", "出来高(0)",
            "終値(0)", "移動平均(75,0)" };
        setup.rankkoumoku = { "", "乖離率", "ＲＳＩ", "前日比", "出来高比", "出来高", "終値", "平均７５" };
        setup.Vemoinidir = settings;
    }

    // The settings folder emptied, and the newest stored day.
    std::string fresh()
    {
        fs::remove_all(settings);
        fs::create_directories(settings);
        store::SeriesReader reader(options.random_dir);
        db.cur_slot.index = 2;
        store::loaddailybars(db, options, db.stock_table[2].data_record, 1e9, &reader);
        return platform::formatdate(db.chart.daily_bars[static_cast<std::size_t>(db.chart.daily_count)].date);
    }
};

Market& market()
{
    static Market m;
    return m;
}

void BM_RankingRun(benchmark::State& state)
{
    Market& m = market();
    const int period = static_cast<int>(state.range(0));
    state.SetLabel(period == 0 ? "daily, aim 1.5 s" : "weekly, aim 2 s");
    const benchdata::Runs floor
        = benchdata::timedpasses(benchdata::kRuns, [&] { benchdata::readaheadfloor(m, period != 0, 1); });
    std::string day;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { day = m.fresh(); },
        [&] {
            const update::RankingJob job { m.db, m.run_options, m.setup, m.display, m.prompter, period };
            update::rankinganalysis(job, day);
        });
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["stocks_ranked"] = m.db.rank_market_counts[3];
}
BENCHMARK(BM_RankingRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

void BM_RankingRankday250(benchmark::State& state)
{
    Market& m = market();
    state.SetLabel("250 dates, aim 60 s");
    constexpr int kDates = 250;
    const benchdata::Runs floor
        = benchdata::timedpasses(benchdata::kRuns, [&] { benchdata::readaheadfloor(m, false, 1); });
    int dates_run = 0;
    const fs::path list = m.run_options.system_dir / update::kRankDayFileName;
    const benchdata::Runs runs = benchdata::timed(
        state,
        [&] {
            m.fresh();
            std::vector<std::string> lines;
            for (int d = m.db.chart.daily_count - kDates + 1; d <= m.db.chart.daily_count; ++d)
                lines.push_back(platform::formatdate(m.db.chart.daily_bars[static_cast<std::size_t>(d)].date));
            platform::write_text_lines(list, lines);
        },
        [&] {
            const update::RankingJob job { m.db, m.run_options, m.setup, m.display, m.prompter, 0 };
            dates_run = update::rankingdaterun(job, { "", true }).runs;
        });
    fs::remove(list);
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["dates_run"] = dates_run;
    state.counters["seconds_per_date"] = runs.median() / kDates;
}
BENCHMARK(BM_RankingRankday250)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
