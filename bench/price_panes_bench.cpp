// Chart 2's Ichimoku, Bollinger, parabolic and stochastics panes drawn at 300 bars on the recording canvas over the
// generated market's longest series, with the settings file's defaults; each reported beside the floor measured in the
// same run: the Bollinger pane with every line switched off, which draws the same frame, grid and candles and computes
// nothing (for the stochastics pane, itself with its lines off). Aim: under 1 ms of computation per pane.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "chart/chart2.h"
#include "chart/context.h"
#include "chart/fake_surface.h"
#include "config/folders.h"
#include "generated_market.h"
#include "platform/clock.h"
#include "store/series.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShown = 300;

struct Market : benchdata::GeneratedMarket {
    config::Settings settings;
    config::Folders folders;
    config::RegistryValues registry;
    chart::View view;
    chart::WindowState window;
    config::History history;
    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    testing_support::FakeSurface surface { 9000, 3000 };

    Market()
    {
        const fs::path ini = fs::temp_directory_path() / "porukana-bench-price-panes";
        fs::create_directories(ini);
        folders.Vemoinidir = config::asfolder(ini);
        config::loadallini(settings, folders, prompter);
        view.pane_unit = 90;
        // The stock with the most days with data, its bars left in the database.
        store::SeriesReader reader(options.random_dir);
        int best = 0, best_days = -1;
        for (int i = 2; i < static_cast<int>(db.stock_table.size()); ++i) {
            store::loaddailybars(db, options, db.stock_table[static_cast<std::size_t>(i)].data_record, 1e9, &reader);
            const int days = static_cast<int>(
                std::count_if(db.chart.daily_bars.begin() + 1, db.chart.daily_bars.begin() + db.chart.daily_count + 1,
                    [](const store::Bar& b) { return b.hasdata(); }));
            if (days > best_days) {
                best = i;
                best_days = days;
            }
        }
        db.cur_slot.index = best;
        store::loaddailybars(db, options, db.stock_table[static_cast<std::size_t>(best)].data_record, 1e9, &reader);
    }
    chart::Context context() { return { db, settings, folders, registry, view, window, history, prompter, clock }; }
};

Market& market()
{
    static Market m;
    return m;
}

using Display = config::Settings::ChartDisplay;

void bollingeroff(Display& d) { d.bollinger_check = d.bollinger_check1 = d.bollinger_check2 = d.bollinger_check3 = 0; }

// The pane and the floor pane in turn, each timed alone with the canvas emptied before it; every run of each kept.
// The floor is the Bollinger pane with its lines off, or the view itself with `off` applied.
void reportpane(benchmark::State& state, chart::Chart2 view, int shown = kShown,
    chart::Chart2 floor_view = chart::Chart2::drawbollinger, void (*off)(Display&) = bollingeroff)
{
    Market& m = market();
    const chart::Chart2Renderer pane = chart::chart2renderers()[view];
    const chart::Chart2Renderer floor = chart::chart2renderers()[floor_view];
    const int position = m.db.chart.daily_count;
    benchdata::Runs runs;
    benchdata::Runs floors;
    for (auto _ : state) {
        m.surface.recorded(2).clear();
        auto start = std::chrono::steady_clock::now();
        pane(m.context(), m.surface, position, shown);
        runs.add(benchdata::secondssince(start));

        auto& d = m.settings.chartdisplay;
        const auto kept = d;
        off(d);
        m.surface.recorded(2).clear();
        start = std::chrono::steady_clock::now();
        floor(m.context(), m.surface, position, shown);
        floors.add(benchdata::secondssince(start));
        d = kept;
    }
    benchdata::reportagainstfloor(state, runs, floors);
    state.counters["pane_median_ms"] = runs.median() * 1e3;
    state.counters["computation_median_ms"] = (runs.median() - floors.median()) * 1e3;
}

void BM_ichimoku_pane_300(benchmark::State& state) { reportpane(state, chart::Chart2::drawichimoku); }
void BM_bollinger_pane_300(benchmark::State& state) { reportpane(state, chart::Chart2::drawbollinger); }
void BM_parabolic_pane_300(benchmark::State& state) { reportpane(state, chart::Chart2::drawparabolic); }
BENCHMARK(BM_ichimoku_pane_300)->Iterations(30);
BENCHMARK(BM_bollinger_pane_300)->Iterations(30);
BENCHMARK(BM_parabolic_pane_300)->Iterations(30);
// The stochastics pane's %K and %D, at 300 bars and over the whole series, beside the same pane with both lines
// off (its frame, guides and month lines).
void stochasticsoff(Display& d) { d.stochastics_check = 0; }
void BM_stochastics_pane_300(benchmark::State& state)
{
    reportpane(state, chart::Chart2::drawstochastics, kShown, chart::Chart2::drawstochastics, stochasticsoff);
}
void BM_stochastics_pane_all(benchmark::State& state)
{
    reportpane(state, chart::Chart2::drawstochastics, market().db.chart.daily_count, chart::Chart2::drawstochastics,
        stochasticsoff);
}
BENCHMARK(BM_stochastics_pane_300)->Iterations(30);
BENCHMARK(BM_stochastics_pane_all)->Iterations(30);

} // namespace
