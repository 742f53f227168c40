// Currency arithmetic and conversions over the 10,000 closes of a generated daily series: each loop's first run,
// median and spread beside a floor timed in the same run (one pass summing the raw ×10⁴ values of the same array),
// and both medians in ns per value.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

#include "platform/currency.h"
#include "timing.h"

namespace {

using platform::Currency;

constexpr int kValues = 10000;

struct Data {
    std::vector<Currency> closes;
    std::vector<Currency> amounts; // traded values in the billions: their products need 128 bits
    std::vector<double> doubles; // closes scaled by a factor, as an indicator's double results are
    std::vector<float> singles; // closes as a single-precision average holds them
};

// A random walk of closes around 50; the same data on every run.
const Data& data()
{
    static const Data d = [] {
        Data out;
        std::mt19937 rng(20240115);
        std::normal_distribution<double> step(0.0, 0.012);
        std::uniform_real_distribution<double> amount(1e9, 5e9);
        double close = 50;
        for (int i = 0; i < kValues; ++i) {
            close = std::max(1.0, close * (1 + step(rng)));
            out.closes.push_back(Currency::from_double(close));
            out.amounts.push_back(Currency::from_double(amount(rng)));
            out.doubles.push_back(close * 1.0137);
            out.singles.push_back(static_cast<float>(close * 0.9871));
        }
        return out;
    }();
    return d;
}

std::int64_t sum_raw(const std::vector<Currency>& values)
{
    std::int64_t sum = 0;
    for (Currency c : values)
        sum += c.raw();
    return sum;
}

// This thread's processor time in seconds: the machine is shared while benchmarks run.
double thread_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// How many times each loop is timed: its first run, and enough after it for a steady median.
constexpr int kPasses = 25;

// One pass over the values per iteration, then one pass of the floor, so that both see the same load. Reports the
// pass's first run, median and spread beside the floor's (benchdata::reportagainstfloor), and both medians in ns per
// value.
template <class Pass> void per_value(benchmark::State& state, Pass pass)
{
    const Data& d = data();
    benchdata::Runs runs, floor;
    for (auto _ : state) {
        double start = thread_seconds();
        benchmark::DoNotOptimize(d.closes.data());
        benchmark::DoNotOptimize(pass(d));
        benchmark::ClobberMemory();
        runs.add(thread_seconds() - start);
        start = thread_seconds();
        benchmark::DoNotOptimize(d.closes.data());
        benchmark::DoNotOptimize(sum_raw(d.closes));
        benchmark::ClobberMemory();
        floor.add(thread_seconds() - start);
    }
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["ns_per_value"] = runs.median() * 1e9 / kValues;
    state.counters["floor_ns_per_value"] = floor.median() * 1e9 / kValues;
}

void BM_SumCloses(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency sum;
        for (Currency c : d.closes)
            sum += c;
        return sum;
    });
}
BENCHMARK(BM_SumCloses)->Iterations(kPasses);

// Differences and negations, as the up and down moves of a momentum line are formed.
void BM_DifferencesAndNegations(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency up, down;
        for (int i = 1; i < kValues; ++i) {
            Currency move = d.closes[i] - d.closes[i - 1];
            if (move > Currency(0))
                up += move;
            else
                down += -move;
        }
        return up - down;
    });
}
BENCHMARK(BM_DifferencesAndNegations)->Iterations(kPasses);

// Squares of closes summed, as a deviation line squares each bar's distance.
void BM_ProductOfCloses(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency sum;
        for (Currency c : d.closes)
            sum += c * c;
        return sum;
    });
}
BENCHMARK(BM_ProductOfCloses)->Iterations(kPasses);

void BM_ProductByInt(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency sum;
        int weight = 1;
        for (Currency c : d.closes) {
            sum += c * weight;
            weight = weight == 25 ? 1 : weight + 1;
        }
        return sum;
    });
}
BENCHMARK(BM_ProductByInt)->Iterations(kPasses);

// Amounts in the billions times closes: the exact product leaves 64 bits, so every one takes the wide path.
void BM_ProductOfAmounts(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency sum;
        for (int i = 0; i < kValues; ++i)
            sum += d.amounts[i] * d.closes[i] / Currency(1000);
        return sum;
    });
}
BENCHMARK(BM_ProductOfAmounts)->Iterations(kPasses);

// Each close over the one before, as a price ratio is formed.
void BM_QuotientOfCloses(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency sum;
        for (int i = 1; i < kValues; ++i)
            sum += d.closes[i] / d.closes[i - 1];
        return sum;
    });
}
BENCHMARK(BM_QuotientOfCloses)->Iterations(kPasses);

void BM_QuotientByInt(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency sum;
        for (Currency c : d.closes)
            sum += c / 25;
        return sum;
    });
}
BENCHMARK(BM_QuotientByInt)->Iterations(kPasses);

void BM_FromDouble(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency sum;
        for (double v : d.doubles)
            sum += Currency::from_double(v);
        return sum;
    });
}
BENCHMARK(BM_FromDouble)->Iterations(kPasses);

void BM_ToDouble(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        double sum = 0;
        for (Currency c : d.closes)
            sum += c.to_double();
        return sum;
    });
}
BENCHMARK(BM_ToDouble)->Iterations(kPasses);

// One step of a single-precision average: the average as Currency, the close's distance, back to single.
void BM_SingleRoundTrip(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        float sum = 0;
        for (int i = 0; i < kValues; ++i) {
            Currency average = Currency::from_double(static_cast<double>(d.singles[i]));
            sum += static_cast<float>((d.closes[i] - average).to_double());
        }
        return sum;
    });
}
BENCHMARK(BM_SingleRoundTrip)->Iterations(kPasses);

} // namespace
