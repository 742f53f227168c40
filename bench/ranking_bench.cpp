// The ranking run over the generated 8,000 × 2,500 market with seven typical items, loading included, on one core:
// a daily run, a weekly run, and a rankday.txt of the last 250 trading days (each date ranked, written and
// rotated into the history). Each is reported beside the read-ahead floor measured in the same run: reading
// every stock's daily bars (the weekly run: and grouping its weeks and months) once.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused; the
// ranking files go to a temporary settings folder, and the date list is removed again after its run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "generated_market.h"
#include "platform/date.h"
#include "platform/files.h"
#include "read_ahead_floor.h"
#include "store/series.h"
#include "timing.h"
#include "update/ranking.h"

namespace {

namespace fs = std::filesystem;

class QuietDisplay final : public update::RunDisplay {
public:
    void caption(std::string_view) override { }
    void line(std::string_view, int) override { }
};

struct Market : benchdata::GeneratedMarket {
    fs::path settings = fs::temp_directory_path() / "porukana-bench-ranking-settings";
    update::RankingSetup setup;
    QuietDisplay display;
    benchdata::NoPrompter prompter;

    Market()
    {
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
    const double floor = benchdata::readaheadfloor(m, period != 0, 2);
    double run = 0;
    for (auto _ : state) {
        const std::string day = m.fresh();
        const update::RankingJob job { m.db, m.options, m.setup, m.display, m.prompter, period };
        const auto start = std::chrono::steady_clock::now();
        update::rankinganalysis(job, day);
        run = benchdata::secondssince(start);
    }
    benchdata::reportagainstfloor(state, run, floor);
    state.counters["stocks_ranked"] = m.db.rank_market_counts[3];
}
BENCHMARK(BM_RankingRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RankingRankday250(benchmark::State& state)
{
    Market& m = market();
    state.SetLabel("250 dates, aim 60 s");
    constexpr int kDates = 250;
    const double floor = benchdata::readaheadfloor(m, false, 2);
    double run = 0;
    int runs = 0;
    for (auto _ : state) {
        m.fresh();
        std::vector<std::string> lines;
        for (int d = m.db.chart.daily_count - kDates + 1; d <= m.db.chart.daily_count; ++d)
            lines.push_back(platform::formatdate(m.db.chart.daily_bars[static_cast<std::size_t>(d)].date));
        const fs::path list = m.options.system_dir / update::kRankDayFileName;
        platform::write_text_lines(list, lines);
        const update::RankingJob job { m.db, m.options, m.setup, m.display, m.prompter, 0 };
        const auto start = std::chrono::steady_clock::now();
        runs = update::rankingdaterun(job, { "", true }).runs;
        run = benchdata::secondssince(start);
        fs::remove(list);
    }
    benchdata::reportagainstfloor(state, run, floor);
    state.counters["dates_run"] = runs;
    state.counters["seconds_per_date"] = run / kDates;
}
BENCHMARK(BM_RankingRankday250)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
