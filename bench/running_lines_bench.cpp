// The running-form indicator lines over a 10,000-bar daily series with one day in fifty without data: each
// whole-series path beside a plain double loop of the same line as TA-Lib forms it (running sums, its extreme
// rescans and mid-price scans, no rounding), the two alternating in the same run: the line's first run, median and
// spread, the reference's first run and median, the ratios of the first runs and of the medians, and the medians in
// ns per value. The rows "…_from_bars" give their references the forms' own first step as well: reading the closes
// from the bar records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <malloc.h>

#include "generated_series.h"
#include "indicators/deviation_series.h"
#include "indicators/indicators.h"
#include "indicators/lanes.h"

namespace {

constexpr int kBars = benchdata::kSeriesBars;

// The series as TA-Lib takes it: plain arrays of doubles, a day without data holding the prices before it.
struct Arrays {
    std::vector<double> high, low, close;
};

const Arrays& arrays()
{
    static const Arrays a = [] {
        const store::Database& db = benchdata::generated_series(benchdata::Gaps::one_in_fifty);
        Arrays r;
        const store::Bar* held = &db.chart.daily_bars[1];
        for (int i = 1; i <= kBars; ++i) {
            const store::Bar& b = db.chart.daily_bars[static_cast<std::size_t>(i)];
            if (b.volume.raw() != -platform::Currency::kScale)
                held = &b;
            r.high.push_back(held->high.to_double());
            r.low.push_back(held->low.to_double());
            r.close.push_back(held->close.to_double());
        }
        return r;
    }();
    return a;
}

// The line and its reference alternately, once each an iteration, so that both see the same load on a shared
// machine; each pass in this thread's processor time. Reports the line's first run, median and spread beside the
// reference's (benchdata::reportagainstfloor: first_to_floor and median_to_floor are the ratios to the reference),
// and both medians in ns per value.
// `before` runs untimed ahead of each pass of the line.
template <class Line, class Reference, class Before = void (*)()>
void compare(
    benchmark::State& state, Line line, Reference reference, Before before = [] {})
{
    benchdata::Runs runs, references;
    for (auto _ : state) {
        before();
        runs.add(benchdata::thread_seconds(line));
        references.add(benchdata::thread_seconds(reference));
    }
    benchdata::reportagainstfloor(state, runs, references);
    state.counters["ns_per_value"] = runs.median() * 1e9 / kBars;
    state.counters["reference_ns_per_value"] = references.median() * 1e9 / kBars;
}

using indicators::Series;
using S = std::span<platform::Currency>;
using DB = const store::Database&;

void run(benchmark::State& state, void (*fill)(DB, S), void (*reference)(const Arrays&, std::vector<double>&))
{
    const store::Database& db = benchdata::generated_series(benchdata::Gaps::one_in_fifty);
    std::vector<platform::Currency> out(kBars);
    std::vector<double> ref(kBars);
    arrays(); // made once, before any timed pass
    compare(
        state,
        [&] {
            fill(db, out);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            reference(arrays(), ref);
            benchmark::DoNotOptimize(ref.data());
        });
}

// TA-Lib's SMA: one running total, the trailing value leaving as the new one enters.
void sma(const std::vector<double>& in, int n, std::vector<double>& out)
{
    double total = 0;
    for (int i = 0; i < n - 1; ++i)
        total += in[static_cast<std::size_t>(i)];
    for (std::size_t i = static_cast<std::size_t>(n - 1), trailing = 0; i < in.size(); ++i, ++trailing) {
        total += in[i];
        const double value = total;
        total -= in[trailing];
        out[i] = value / n;
    }
}

// The highest or lowest over n values ending at each index, as TA-Lib's STOCH keeps them: the extreme and its
// index, rescanned only when it leaves the window.
template <bool Highest> void extremes(const std::vector<double>& in, int n, std::vector<double>& out)
{
    int at = -1;
    double extreme = 0;
    for (int i = n - 1, trailing = 0; i < static_cast<int>(in.size()); ++i, ++trailing) {
        const double v = in[static_cast<std::size_t>(i)];
        if (at < trailing) {
            at = trailing;
            extreme = in[static_cast<std::size_t>(at)];
            for (int j = trailing + 1; j <= i; ++j) {
                const double w = in[static_cast<std::size_t>(j)];
                if (Highest ? w >= extreme : w <= extreme) {
                    extreme = w;
                    at = j;
                }
            }
        } else if (Highest ? v >= extreme : v <= extreme) {
            extreme = v;
            at = i;
        }
        out[static_cast<std::size_t>(i)] = extreme;
    }
}

// TA-Lib's MIDPRICE: every value scans its window.
void midprice(const Arrays& a, int n, std::vector<double>& out)
{
    for (std::size_t i = static_cast<std::size_t>(n - 1); i < a.high.size(); ++i) {
        double high = a.high[i], low = a.low[i];
        for (std::size_t j = i + 1 - static_cast<std::size_t>(n); j < i; ++j) {
            high = std::max(high, a.high[j]);
            low = std::min(low, a.low[j]);
        }
        out[i] = (high + low) / 2;
    }
}

void ref_sma_25(const Arrays& a, std::vector<double>& out) { sma(a.close, 25, out); }
void ref_sma_200(const Arrays& a, std::vector<double>& out) { sma(a.close, 200, out); }

void ref_deviation_25(const Arrays& a, std::vector<double>& out)
{
    sma(a.close, 25, out);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (a.close[i] - out[i]) / out[i] * 100;
}

void ref_envelope_25_5(const Arrays& a, std::vector<double>& out)
{
    sma(a.close, 25, out);
    for (double& v : out)
        v += v * 5 / 100;
}

// The RSI of running sums of the rises and falls over the window.
void rsi_of(const std::vector<double>& c, std::vector<double>& out)
{
    constexpr int n = 14;
    double up = 0, down = 0;
    for (std::size_t i = 1; i < c.size(); ++i) {
        const double d = c[i] - c[i - 1];
        up += d > 0 ? d : 0;
        down -= d < 0 ? d : 0;
        if (i > n) {
            const double old = c[i - n] - c[i - n - 1];
            up -= old > 0 ? old : 0;
            down += old < 0 ? old : 0;
        }
        out[i] = up + down == 0 ? 0 : up / (up + down) * 100;
    }
}

void ref_rsi_14(const Arrays& a, std::vector<double>& out) { rsi_of(a.close, out); }

// The references' scratch, made before any timed pass, as a caller of TA-Lib hands it its buffers.
struct Scratch {
    std::vector<double> high, low, up, down, range, dx, longer, closes;
};
Scratch scratch { std::vector<double>(kBars), std::vector<double>(kBars), std::vector<double>(kBars),
    std::vector<double>(kBars), std::vector<double>(kBars), std::vector<double>(kBars), std::vector<double>(kBars),
    std::vector<double>(kBars) };

void ref_stochk_14(const Arrays& a, std::vector<double>& out)
{
    std::vector<double>&high = scratch.high, &low = scratch.low;
    extremes<true>(a.high, 14, high);
    extremes<false>(a.low, 14, low);
    for (std::size_t i = 13; i < out.size(); ++i) {
        const double range = high[i] - low[i];
        out[i] = range == 0 ? 0 : (a.close[i] - low[i]) / range * 100;
    }
}

void ref_stochd_14_3(const Arrays& a, std::vector<double>& out)
{
    std::vector<double>&high = scratch.high, &low = scratch.low;
    extremes<true>(a.high, 14, high);
    extremes<false>(a.low, 14, low);
    double above = 0, range = 0;
    for (std::size_t i = 13; i < out.size(); ++i) {
        above += a.close[i] - low[i];
        range += high[i] - low[i];
        if (i >= 16) {
            above -= a.close[i - 3] - low[i - 3];
            range -= high[i - 3] - low[i - 3];
        }
        out[i] = range == 0 ? 0 : above / range * 100;
    }
}

// %K and %D together, as TA_STOCH gives both lines from one pass over the extremes.
void ref_stoch_14_3(const Arrays& a, std::vector<double>& k, std::vector<double>& d)
{
    std::vector<double>&high = scratch.high, &low = scratch.low;
    extremes<true>(a.high, 14, high);
    extremes<false>(a.low, 14, low);
    double above = 0, span = 0;
    for (std::size_t i = 13; i < k.size(); ++i) {
        const double today_above = a.close[i] - low[i], today_range = high[i] - low[i];
        k[i] = today_range == 0 ? 0 : today_above / today_range * 100;
        above += today_above;
        span += today_range;
        if (i >= 16) {
            above -= a.close[i - 3] - low[i - 3];
            span -= high[i - 3] - low[i - 3];
        }
        d[i] = span == 0 ? 0 : above / span * 100;
    }
}

// TA-Lib's directional terms with running sums over the DI window and over the ADX window.
void ref_adx_14_14(const Arrays& a, std::vector<double>& out)
{
    constexpr int n = 14, m = 14;
    std::vector<double>&up = scratch.up, &down = scratch.down, &range = scratch.range, &dx = scratch.dx;
    double up_sum = 0, down_sum = 0, range_sum = 0, dx_sum = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        const double diff_plus = a.high[i] - a.high[i - 1], diff_minus = a.low[i - 1] - a.low[i];
        up[i] = diff_plus > 0 && diff_plus > diff_minus ? diff_plus : 0;
        down[i] = diff_minus > 0 && diff_minus > diff_plus ? diff_minus : 0;
        range[i] = std::max(
            { a.high[i] - a.low[i], std::fabs(a.high[i] - a.close[i - 1]), std::fabs(a.low[i] - a.close[i - 1]) });
        up_sum += up[i];
        down_sum += down[i];
        range_sum += range[i];
        if (i > n) {
            up_sum -= up[i - n];
            down_sum -= down[i - n];
            range_sum -= range[i - n];
        }
        const double p = range_sum == 0 ? 0 : up_sum / range_sum * 100;
        const double q = range_sum == 0 ? 0 : down_sum / range_sum * 100;
        dx[i] = p + q == 0 ? 0 : std::fabs(p - q) / (p + q);
        dx_sum += dx[i];
        if (i > m)
            dx_sum -= dx[i - m];
        out[i] = dx_sum / m * 100;
    }
}

void ref_midprice_9(const Arrays& a, std::vector<double>& out) { midprice(a, 9, out); }
void ref_midprice_26(const Arrays& a, std::vector<double>& out) { midprice(a, 26, out); }

void ref_leadspan1_9_26(const Arrays& a, std::vector<double>& out)
{
    std::vector<double>& longer = scratch.longer;
    midprice(a, 9, out);
    midprice(a, 26, longer);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (out[i] + longer[i]) / 2;
}

// The same references over closes they first read from the bar records and hold across days without data, as the
// forms must: the rows "…_from_bars" say how much of a ratio is that reading.
const std::vector<double>& closes_from_bars()
{
    const store::Database& db = benchdata::generated_series(benchdata::Gaps::one_in_fifty);
    const store::Bar* bars = db.chart.daily_bars.data();
    std::vector<double>& closes = scratch.closes;
    // Raw values, without the division by 10⁴ that to_double makes: the references' arithmetic does not depend on the
    // unit.
    double held = static_cast<double>(bars[1].close.raw());
    for (int i = 1; i <= kBars; ++i) {
        const store::Bar& b = bars[i];
        held = b.volume.raw() != -platform::Currency::kScale ? static_cast<double>(b.close.raw()) : held;
        closes[static_cast<std::size_t>(i - 1)] = held;
    }
    return closes;
}

void ref_sma_25_from_bars(const Arrays&, std::vector<double>& out) { sma(closes_from_bars(), 25, out); }

void ref_deviation_25_from_bars(const Arrays&, std::vector<double>& out)
{
    const std::vector<double>& closes = closes_from_bars();
    sma(closes, 25, out);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (closes[i] - out[i]) / out[i] * 100;
}

void ref_envelope_25_5_from_bars(const Arrays&, std::vector<double>& out)
{
    sma(closes_from_bars(), 25, out);
    for (double& v : out)
        v += v * 5 / 100;
}

void ref_rsi_14_from_bars(const Arrays&, std::vector<double>& out) { rsi_of(closes_from_bars(), out); }

#define RUNNING_BENCH(name, call, reference)                                                                           \
    void BM_##name(benchmark::State& state)                                                                            \
    {                                                                                                                  \
        run(                                                                                                           \
            state, [](DB db, S out) { call; }, reference);                                                             \
    }                                                                                                                  \
    BENCHMARK(BM_##name)->Iterations(benchdata::kSeriesRuns);

RUNNING_BENCH(sma_25, indicators::maseries(db, Series::daily, 25, 1, kBars, out, -999), ref_sma_25)
RUNNING_BENCH(sma_200, indicators::maseries(db, Series::daily, 200, 1, kBars, out, -999), ref_sma_200)
RUNNING_BENCH(
    madeviation_25, indicators::madeviationseries(db, Series::daily, 25, 1, kBars, out, -999), ref_deviation_25)
// The deviation's rate kernel in its narrow (SSE2) form, beside the wide one that the machine runs by default.
RUNNING_BENCH(madeviation_25_narrow, indicators::lanes::usewide(false);
              indicators::madeviationseries(db, Series::daily, 25, 1, kBars, out, -999);
              indicators::lanes::usewide(true), ref_deviation_25)
RUNNING_BENCH(
    envelope_25_5, indicators::envelopeseries(db, Series::daily, 25, 5, 1, kBars, out, -999), ref_envelope_25_5)
RUNNING_BENCH(sma_25_from_bars, indicators::maseries(db, Series::daily, 25, 1, kBars, out, -999), ref_sma_25_from_bars)
RUNNING_BENCH(madeviation_25_from_bars, indicators::madeviationseries(db, Series::daily, 25, 1, kBars, out, -999),
    ref_deviation_25_from_bars)
RUNNING_BENCH(envelope_25_5_from_bars, indicators::envelopeseries(db, Series::daily, 25, 5, 1, kBars, out, -999),
    ref_envelope_25_5_from_bars)
RUNNING_BENCH(rsi_14, indicators::rsiseries(db, Series::daily, 14, 1, kBars, out, -999), ref_rsi_14)
RUNNING_BENCH(rsi_14_from_bars, indicators::rsiseries(db, Series::daily, 14, 1, kBars, out, -999), ref_rsi_14_from_bars)
RUNNING_BENCH(adx_14_14, indicators::adxseries(db, Series::daily, 14, 14, 1, kBars, out, -999), ref_adx_14_14)
RUNNING_BENCH(stochk_14, indicators::stochkseries(db, Series::daily, 14, 1, kBars, out, -999), ref_stochk_14)
RUNNING_BENCH(stochd_14_3, indicators::stochdseries(db, Series::daily, 14, 3, 1, kBars, out, -999), ref_stochd_14_3)
// Both stochastics lines (%K of 14 bars, %D of 3) as `lines` forms them into k and d, against the reference's pair.
template <class Lines> void stochlines(benchmark::State& state, Lines lines)
{
    const store::Database& db = benchdata::generated_series(benchdata::Gaps::one_in_fifty);
    std::vector<platform::Currency> k(kBars), d(kBars);
    std::vector<double> ref_k(kBars), ref_d(kBars);
    arrays();
    compare(
        state,
        [&] {
            lines(db, k, d);
            benchmark::DoNotOptimize(k.data());
            benchmark::DoNotOptimize(d.data());
        },
        [&] {
            ref_stoch_14_3(arrays(), ref_k, ref_d);
            benchmark::DoNotOptimize(ref_k.data());
            benchmark::DoNotOptimize(ref_d.data());
        });
}

// Both stochastics lines, as the chart's pane draws them, beside one pass that gives both.
void BM_stoch_14_3(benchmark::State& state)
{
    stochlines(
        state, [](const store::Database& db, std::vector<platform::Currency>& k, std::vector<platform::Currency>& d) {
            indicators::stochkseries(db, Series::daily, 14, 1, kBars, k, -999);
            indicators::stochdseries(db, Series::daily, 14, 3, 1, kBars, d, -999);
        });
}
BENCHMARK(BM_stoch_14_3)->Iterations(benchdata::kSeriesRuns);

// The same two lines from the one call that forms each bar's window extremes once for both.
void BM_stochkd_14_3(benchmark::State& state)
{
    stochlines(
        state, [](const store::Database& db, std::vector<platform::Currency>& k, std::vector<platform::Currency>& d) {
            indicators::stochkdseries(db, Series::daily, 14, 3, 1, kBars, k, d, -999);
        });
}
BENCHMARK(BM_stochkd_14_3)->Iterations(benchdata::kSeriesRuns);
// The ADX with the allocator made to give its free memory back to the system before each pass, as it does on its own
// when a large free block sits at the top of the heap: a path that takes its arrays afresh on every call then touches
// new pages on every call.
void BM_adx_14_14_after_trim(benchmark::State& state)
{
    const store::Database& db = benchdata::generated_series(benchdata::Gaps::one_in_fifty);
    std::vector<platform::Currency> out(kBars);
    std::vector<double> ref(kBars);
    arrays();
    compare(
        state,
        [&] {
            indicators::adxseries(db, Series::daily, 14, 14, 1, kBars, out, -999);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            ref_adx_14_14(arrays(), ref);
            benchmark::DoNotOptimize(ref.data());
        },
        [] { malloc_trim(0); });
}
BENCHMARK(BM_adx_14_14_after_trim)->Iterations(benchdata::kSeriesRuns);
RUNNING_BENCH(midprice_9, indicators::midpriceseries(db, Series::daily, 9, 1, kBars, out, -999), ref_midprice_9)
RUNNING_BENCH(midprice_26, indicators::midpriceseries(db, Series::daily, 26, 1, kBars, out, -999), ref_midprice_26)
RUNNING_BENCH(
    leadspan1_9_26, indicators::leadspan1series(db, Series::daily, 9, 26, 0, 1, kBars, out, -999), ref_leadspan1_9_26)

} // namespace
