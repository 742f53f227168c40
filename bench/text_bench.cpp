// The two most-called helpers and the CP932 conversion on realistic lines, each beside its floor: a copy of the same
// bytes. Automatic iterations, each benchmark repeated benchdata::kRuns times: every repetition is shown (the first is
// the first run), then the median and the coefficient of variation (cv) of the repetitions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "store/text_helpers.h"
#include "timing.h"

namespace {

const std::string kListLine = "IBM     ,INTL BUSINESS MACHINES,1,2024/01/15,185.92,186.50,184.10,185.00,5123400";
const std::string kCode = "IBM     ";
const std::string kText = "ポルカナ（株価更新）：ＮＹ市場 IBM";

void BM_splittext_list_line(benchmark::State& state)
{
    std::vector<std::string> parts;
    for (auto _ : state)
        benchmark::DoNotOptimize(store::splittext(kListLine, ",", parts));
}

void BM_removeblanks_code(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(store::removeblanks(kCode));
}

void BM_cp932_roundtrip(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::cp932_to_utf8(platform::utf8_to_cp932(kText)));
}

// The floors: the line, the code and the text copied once (argument 0, 1, 2 in that order).
void BM_copy_floor(benchmark::State& state)
{
    const std::string& bytes = state.range(0) == 0 ? kListLine : state.range(0) == 1 ? kCode : kText;
    for (auto _ : state) {
        std::string copy = bytes;
        benchmark::DoNotOptimize(copy.data());
    }
}

BENCHMARK(BM_splittext_list_line)->Repetitions(benchdata::kRuns);
BENCHMARK(BM_removeblanks_code)->Repetitions(benchdata::kRuns);
BENCHMARK(BM_cp932_roundtrip)->Repetitions(benchdata::kRuns);
BENCHMARK(BM_copy_floor)->DenseRange(0, 2)->Repetitions(benchdata::kRuns);

} // namespace
