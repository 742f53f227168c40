// Currency arithmetic and conversions over the 10,000 closes of a generated daily series, each loop reported in ns
// per value and as a ratio to a floor measured in the same run: one pass summing the raw ×10⁴ values of the same
// array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/currency.h"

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

// Runs one pass over the values per iteration, then as many passes of the floor, and reports ns per value of
// each and their ratio: the two are measured side by side, under the same load.
template <class Pass> void per_value(benchmark::State& state, Pass pass)
{
    using Clock = std::chrono::steady_clock;
    const Data& d = data();
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.closes.data());
        benchmark::DoNotOptimize(pass(d));
        benchmark::ClobberMemory();
    }
    const auto middle = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        benchmark::DoNotOptimize(d.closes.data());
        benchmark::DoNotOptimize(sum_raw(d.closes));
        benchmark::ClobberMemory();
    }
    const auto stop = Clock::now();
    const double values = static_cast<double>(state.iterations()) * kValues;
    const double ns = std::chrono::duration<double, std::nano>(middle - start).count() / values;
    const double floor = std::chrono::duration<double, std::nano>(stop - middle).count() / values;
    state.counters["ns_per_value"] = ns;
    state.counters["floor_ns"] = floor;
    state.counters["ratio_to_floor"] = ns / floor;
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
BENCHMARK(BM_SumCloses);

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
BENCHMARK(BM_DifferencesAndNegations);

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
BENCHMARK(BM_ProductOfCloses);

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
BENCHMARK(BM_ProductByInt);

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
BENCHMARK(BM_ProductOfAmounts);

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
BENCHMARK(BM_QuotientOfCloses);

void BM_QuotientByInt(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency sum;
        for (Currency c : d.closes)
            sum += c / 25;
        return sum;
    });
}
BENCHMARK(BM_QuotientByInt);

void BM_FromDouble(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        Currency sum;
        for (double v : d.doubles)
            sum += Currency::from_double(v);
        return sum;
    });
}
BENCHMARK(BM_FromDouble);

void BM_ToDouble(benchmark::State& state)
{
    per_value(state, [](const Data& d) {
        double sum = 0;
        for (Currency c : d.closes)
            sum += c.to_double();
        return sum;
    });
}
BENCHMARK(BM_ToDouble);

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
BENCHMARK(BM_SingleRoundTrip);

} // namespace
