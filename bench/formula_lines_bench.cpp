// The formula-line chart engine's formula pass on stocks of the generated 8,000 × 2,500 market: the default
// formulas of the user-formula charts 810, 820 and 830 and the six default daily composite formulas, 300 bars
// shown, for a stock's first draw (at its newest bar) and for the next page (60 bars back), per stock.
// Reports the milliseconds of one stock's pass beside the floor measured in the same run: the formulas' daily
// series loaded and the shown closes summed, per stock. A second benchmark times one move of the user-formula
// readout on chart 830 (its three default formulas switched on, read at one bar) beside the same run's 300-bar
// pass of that chart, and a third one move of the daily and of the weekly composite readout (the six default
// formulas of each) beside the same run's 300-bar pass of those lines. A fourth times the 300-bar pass of the six
// default composite formulas of the daily, the weekly and the monthly view (as many months as the market holds),
// beside the same run's daily pass and floor. Each reports its first run, median and spread over benchdata::kRuns
// runs beside its floor's runs.
//
// The database is generated once into $PORUKANA_BENCH_DATA, or into the temporary folder, and reused.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/formula_lines.h"
#include "chart/pointer/formula_readout.h"
#include "config/settings.h"
#include "config/settings_tables.h"
#include "formula/builtins.h"
#include "formula/series_needs.h"
#include "generated_market.h"
#include "platform/clock.h"
#include "store/series.h"
#include "timing.h"

namespace {

constexpr int kShown = 300;
constexpr int kPage = 60;
constexpr int kSampledStocks = 200; // every 40th stock of the market

struct Market : benchdata::GeneratedMarket {
    config::Settings settings;
    std::vector<chart::FormulaChartSetting> charts;
    store::SeriesNeeds needs;

    Market()
    {
        config::Folders folders;
        folders.Vemoinidir = options.system_dir / "bench-settings-none"; // no vemo.ini: every key its default
        benchdata::NoPrompter prompter;
        config::loadallini(settings, folders, prompter);
        for (int kind : { chart::kind_original1, chart::kind_original2, chart::kind_original3 })
            charts.push_back(chart::originalchart(settings, kind));
        chart::FormulaChartSetting composite;
        composite.lines = chart::compositelines(settings, chart::FormulaPeriod::daily);
        composite.candles = 1;
        charts.push_back(composite);
        for (const chart::FormulaChartSetting& c : charts)
            for (const chart::FormulaLineSetting& l : c.lines)
                if (l.inuse())
                    needs = store::combinedneeds(needs, formula::seriesneeds(formula::Formula(l.analysis)));
    }

    // The stock's series that the charts' formulas need, and those of `more` where given.
    void load(int position, store::SeriesReader& reader, const store::SeriesNeeds* more = nullptr)
    {
        db.cur_slot.index = position;
        const int r = db.stock_table[static_cast<std::size_t>(position)].data_record;
        store::loadneeded(db, options, r, r, 99999, &reader, more ? *more : needs);
    }
};

Market& market()
{
    static Market m;
    return m;
}

int sampledstock(int n, const Market& m) { return 2 + n * ((m.db.stock_count - 1) / kSampledStocks); }

// Per stock: its series loaded and the shown closes summed; seconds per stock of one pass over the sampled stocks.
double floorperstock(Market& m)
{
    store::SeriesReader reader(m.options.random_dir);
    std::int64_t sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kSampledStocks; ++n) {
        m.load(sampledstock(n, m), reader);
        for (int d = m.db.chart.daily_count - kShown + 1; d <= m.db.chart.daily_count; ++d)
            sum += m.db.chart.daily_bars[static_cast<std::size_t>(d)].close.raw();
    }
    benchmark::DoNotOptimize(sum);
    return benchdata::secondssince(start) / kSampledStocks;
}

// benchdata::kRuns passes of the floor, each in seconds per stock.
benchdata::Runs floorruns(Market& m)
{
    benchdata::Runs runs;
    for (int pass = 0; pass < benchdata::kRuns; ++pass)
        runs.add(floorperstock(m));
    return runs;
}

void BM_FormulaLinesPerStock(benchmark::State& state)
{
    Market& m = market();
    const bool next_page = state.range(0) == 1;
    state.SetLabel(next_page ? "next page" : "first draw");
    formula::Context ctx(m.db, formula::builtintable());
    const benchdata::Runs floor = floorruns(m);
    benchdata::Runs runs;
    std::int64_t checksum = 0;
    for (auto _ : state) {
        store::SeriesReader reader(m.options.random_dir);
        double engine = 0;
        for (int n = 0; n < kSampledStocks; ++n) {
            m.load(sampledstock(n, m), reader);
            const auto start = std::chrono::steady_clock::now();
            int position = m.db.chart.daily_count;
            if (next_page) {
                for (const chart::FormulaChartSetting& c : m.charts)
                    benchmark::DoNotOptimize(chart::formulachart(ctx, c, position, kShown));
                position -= kPage;
            }
            const auto page = std::chrono::steady_clock::now();
            for (const chart::FormulaChartSetting& c : m.charts) {
                const chart::FormulaChart f = chart::formulachart(ctx, c, position, kShown);
                checksum += f.lines.maximum.raw();
            }
            engine += next_page ? benchdata::secondssince(page) : benchdata::secondssince(start);
        }
        runs.add(engine / kSampledStocks);
    }
    // Seconds per stock; the aim is 5 ms for a first draw and 2 ms for the next page.
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["median_ms_per_stock"] = runs.median() * 1e3;
    state.counters["aim_ms"] = next_page ? 2 : 5;
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_FormulaLinesPerStock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// The chart window's state that a readout's context names, at rest.
struct ReadoutWindow {
    config::Folders folders;
    config::RegistryValues registry;
    chart::View view;
    chart::WindowState window;
    config::History history;
    benchdata::NoPrompter prompter;
    platform::SystemClock clock;

    chart::Context context(store::Database& db, const config::Settings& settings)
    {
        return { db, settings, folders, registry, view, window, history, prompter, clock };
    }
};

// One readout move on chart 830 at the bar under the pointer (a bar 60 back from the newest) against the 300-bar
// pass of the same chart, per stock; the aim is no more than that pass.
void BM_FormulaReadoutMove(benchmark::State& state)
{
    Market& m = market();
    config::Settings settings = m.settings;
    auto& d = settings.chartdisplay;
    d.original5_check = d.original6_check = d.original7_check = 1;
    const chart::FormulaChartSetting chart = chart::originalchart(settings, chart::kind_original3);
    ReadoutWindow window;
    const chart::Context c = window.context(m.db, settings);
    formula::Context ctx(m.db, formula::builtintable());
    benchdata::Runs move;
    benchdata::Runs pass;
    std::int64_t checksum = 0;
    for (auto _ : state) {
        store::SeriesReader reader(m.options.random_dir);
        double moves = 0;
        double passes = 0;
        for (int n = 0; n < kSampledStocks; ++n) {
            m.load(sampledstock(n, m), reader);
            const int position = m.db.chart.daily_count;
            auto start = std::chrono::steady_clock::now();
            const chart::FormulaChart f = chart::formulachart(ctx, chart, position, kShown);
            passes += benchdata::secondssince(start);
            checksum += f.lines.maximum.raw();
            start = std::chrono::steady_clock::now();
            const std::optional<chart::ReadoutPanels> panels
                = chart::formulareadoutpanels(c, chart.lines, chart::FormulaPeriod::daily, position - kPage);
            moves += benchdata::secondssince(start);
            checksum += panels && panels->text[7] ? static_cast<std::int64_t>(panels->text[7]->size()) : 0;
        }
        move.add(moves / kSampledStocks);
        pass.add(passes / kSampledStocks);
    }
    // Seconds per stock, beside the 300-bar pass of the same run as the floor.
    benchdata::reportagainstfloor(state, move, pass);
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_FormulaReadoutMove)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// One readout move on the daily (0) or the weekly (1) composite chart with its six default formulas, at a bar 60
// back from the newest, against the same run's 300-bar pass of those lines, per stock; the aim is no more than
// that pass.
void BM_CompositeReadoutMove(benchmark::State& state)
{
    Market& m = market();
    const bool weekly = state.range(0) == 1;
    state.SetLabel(weekly ? "weekly" : "daily");
    const chart::FormulaPeriod period = weekly ? chart::FormulaPeriod::weekly : chart::FormulaPeriod::daily;
    const std::vector<chart::FormulaLineSetting> lines = chart::compositelines(m.settings, period);
    store::SeriesNeeds needs = m.needs;
    for (const chart::FormulaLineSetting& l : lines)
        if (l.inuse())
            needs = store::combinedneeds(needs, formula::seriesneeds(formula::Formula(l.analysis)));
    ReadoutWindow window;
    const chart::Context c = window.context(m.db, m.settings);
    formula::Context ctx(m.db, formula::builtintable());
    benchdata::Runs move;
    benchdata::Runs pass;
    std::int64_t checksum = 0;
    for (auto _ : state) {
        store::SeriesReader reader(m.options.random_dir);
        double moves = 0;
        double passes = 0;
        for (int n = 0; n < kSampledStocks; ++n) {
            m.load(sampledstock(n, m), reader, &needs);
            int count = 0;
            chart::seriesof(m.db, period, count);
            auto start = std::chrono::steady_clock::now();
            const chart::FormulaLines f = chart::formulalines(ctx, lines, period, count, kShown);
            passes += benchdata::secondssince(start);
            for (const chart::FormulaLines::Line& l : f.lines)
                checksum += l.value.empty() ? 0 : l.value.back().raw();
            start = std::chrono::steady_clock::now();
            const std::optional<chart::ReadoutPanels> panels
                = chart::formulareadoutpanels(c, lines, period, count - kPage, chart::FormulaLayout::composite);
            moves += benchdata::secondssince(start);
            checksum += panels && panels->text[8] ? static_cast<std::int64_t>(panels->text[8]->size()) : 0;
        }
        move.add(moves / kSampledStocks);
        pass.add(passes / kSampledStocks);
    }
    // Seconds per stock, beside the 300-bar pass of the same run as the floor.
    benchdata::reportagainstfloor(state, move, pass);
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_CompositeReadoutMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// The six default composite formulas of a view, 300 bars shown at the newest bar, per stock: each of the runs over
// the sampled stocks times the pass alone (the series are loaded untimed before it). Reports the first run, the
// median and the spread in seconds per stock beside the floor of loading the series and summing the shown closes,
// and the daily view's median measured in the same runs with the ratio to it.
void BM_CompositeLinesPerStock(benchmark::State& state)
{
    Market& m = market();
    constexpr std::array<chart::FormulaPeriod, 3> kPeriods { chart::FormulaPeriod::daily, chart::FormulaPeriod::weekly,
        chart::FormulaPeriod::monthly };
    const chart::FormulaPeriod period = kPeriods[static_cast<std::size_t>(state.range(0))];
    constexpr std::array<const char*, 3> kLabels { "daily", "weekly", "monthly" };
    state.SetLabel(kLabels[static_cast<std::size_t>(state.range(0))]);
    std::array<std::vector<chart::FormulaLineSetting>, 2> lines {
        chart::compositelines(m.settings, chart::FormulaPeriod::daily), chart::compositelines(m.settings, period)
    };
    store::SeriesNeeds needs = m.needs;
    for (const auto& view : lines)
        for (const chart::FormulaLineSetting& l : view)
            if (l.inuse())
                needs = store::combinedneeds(needs, formula::seriesneeds(formula::Formula(l.analysis)));
    formula::Context ctx(m.db, formula::builtintable());
    const benchdata::Runs floor = floorruns(m);
    // {daily, this view}: seconds per stock of each run.
    std::array<benchdata::Runs, 2> runs;
    std::int64_t checksum = 0;
    for (auto _ : state) {
        store::SeriesReader reader(m.options.random_dir);
        std::array<double, 2> seconds {};
        for (int n = 0; n < kSampledStocks; ++n) {
            m.load(sampledstock(n, m), reader, &needs);
            for (std::size_t v = 0; v < 2; ++v) {
                const chart::FormulaPeriod p = v == 0 ? chart::FormulaPeriod::daily : period;
                int count = 0;
                chart::seriesof(m.db, p, count);
                const auto start = std::chrono::steady_clock::now();
                const chart::FormulaLines f = chart::formulalines(ctx, lines[v], p, count, kShown);
                seconds[v] += benchdata::secondssince(start);
                for (const chart::FormulaLines::Line& l : f.lines)
                    checksum += l.value.empty() ? 0 : l.value.back().raw();
            }
        }
        for (std::size_t v = 0; v < 2; ++v)
            runs[v].add(seconds[v] / kSampledStocks);
    }
    benchdata::reportagainstfloor(state, runs[1], floor);
    state.counters["daily_median_s"] = runs[0].median();
    state.counters["ratio_to_daily"] = runs[0].median() > 0 ? runs[1].median() / runs[0].median() : 0;
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_CompositeLinesPerStock)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

} // namespace
