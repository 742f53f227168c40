// The formula engine on a 2,500-bar daily series: a three-clause condition and a formula at every bar, prepared
// once and run afresh, beside the floor of one pass over the bars reading each bar's close and volume. Automatic
// iterations, each benchmark repeated benchdata::kRuns times: every repetition is shown (the first is the first
// run), then the median and the coefficient of variation (cv) of the repetitions.
#include <benchmark/benchmark.h>

#include <cmath>

#include "formula/condition.h"
#include "formula/evaluator.h"
#include "formula/function_terms.h"
#include "timing.h"

namespace {

using formula::ArgKind;
using formula::Context;
using formula::Outcome;
using formula::Term;
using platform::Currency;

constexpr int kBars = 2500;
constexpr const char* kCondition = "終値(0) > 移動平均(25,0) and 出来高(0) > 出来高(-1) * 1.5 and 前日比(0) > 0";
constexpr const char* kFormula = "{終値(0) - 移動平均(25,0)} / 移動平均(25,0) * 100";

// Ten years of a made-up daily series and the four names the condition and formula use.
struct Market {
    store::Database db;
    formula::FunctionTable table;
    Context ctx { db, table };

    Market()
    {
        db.chart.daily_bars.resize(kBars + 1);
        for (int i = 1; i <= kBars; ++i) {
            store::Bar& b = db.chart.daily_bars[static_cast<std::size_t>(i)];
            b.date = 40000 + i;
            b.close = Currency::from_double(100 + 10 * std::sin(i / 20.0) + (i % 7) * 0.25);
            b.volume = Currency(100000 + (i * 7919) % 50000);
        }
        db.chart.daily_count = kBars;
        const auto bar = [this](const Term& t) -> const store::Bar& {
            return formula::barat(db.chart.daily_bars, formula::barindex(db.chart.daily_count, t.k));
        };
        table.add("終値", { ArgKind::Offset }, [bar](Context&, const Term& t) -> Outcome { return bar(t).close; });
        table.add("出来高", { ArgKind::Offset }, [bar](Context&, const Term& t) -> Outcome { return bar(t).volume; });
        table.add("前日比", { ArgKind::Offset }, [this](Context&, const Term& t) -> Outcome {
            int i = formula::barindex(db.chart.daily_count, t.k);
            return formula::barat(db.chart.daily_bars, i).close - formula::barat(db.chart.daily_bars, i - 1).close;
        });
        table.add("移動平均", { ArgKind::Integer, ArgKind::Offset }, [this](Context&, const Term& t) -> Outcome {
            int n = t.integer(0);
            int last = formula::barindex(db.chart.daily_count, t.k);
            if (n < 1 || last - n + 1 < 1)
                return Outcome::novalue();
            Currency sum;
            for (int i = last - n + 1; i <= last; ++i)
                sum += formula::barat(db.chart.daily_bars, i).close;
            return sum / n;
        });
    }
};

// The screening run's way: the series ends at each bar in turn and the condition is evaluated at offset 0.
void BM_condition_prepared_every_bar(benchmark::State& state)
{
    Market m;
    const formula::Condition condition(kCondition);
    int held = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kBars; ++i) {
            m.db.chart.daily_count = i;
            held += condition.holds(m.ctx) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_condition_prepared_every_bar)->Unit(benchmark::kMillisecond)->Repetitions(benchdata::kRuns);

void BM_condition_afresh_every_bar(benchmark::State& state)
{
    Market m;
    int held = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kBars; ++i) {
            m.db.chart.daily_count = i;
            held += formula::conditionholds(m.ctx, kCondition) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_condition_afresh_every_bar)->Unit(benchmark::kMillisecond)->Repetitions(benchdata::kRuns);

// The chart's way: the series stays whole and the formula is evaluated at every call offset.
void BM_formula_prepared_every_bar(benchmark::State& state)
{
    Market m;
    const formula::Formula f(kFormula);
    for (auto _ : state) {
        for (int offset = 1 - kBars; offset <= 0; ++offset) {
            bool status = false;
            benchmark::DoNotOptimize(f.value(m.ctx, offset, status));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_formula_prepared_every_bar)->Unit(benchmark::kMillisecond)->Repetitions(benchdata::kRuns);

void BM_formula_afresh_every_bar(benchmark::State& state)
{
    Market m;
    for (auto _ : state) {
        for (int offset = 1 - kBars; offset <= 0; ++offset) {
            bool status = false;
            benchmark::DoNotOptimize(formula::formulavalue(m.ctx, kFormula, offset, status));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_formula_afresh_every_bar)->Unit(benchmark::kMillisecond)->Repetitions(benchdata::kRuns);

// The floor: one pass over the 2,500 bars, each bar's close and volume read once.
void BM_pass_over_bars_floor(benchmark::State& state)
{
    Market m;
    for (auto _ : state) {
        Currency sum;
        for (int i = 1; i <= kBars; ++i) {
            const store::Bar& b = m.db.chart.daily_bars[static_cast<std::size_t>(i)];
            sum = sum + b.close + b.volume;
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_pass_over_bars_floor)->Unit(benchmark::kMillisecond)->Repetitions(benchdata::kRuns);

} // namespace
