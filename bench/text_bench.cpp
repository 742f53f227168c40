// The two most-called helpers and the CP932 conversion on realistic lines.
#include <benchmark/benchmark.h>

#include "platform/text.h"
#include "store/text_helpers.h"

static void BM_splittext_list_line(benchmark::State& state)
{
    std::vector<std::string> parts;
    const std::string line = "IBM     ,INTL BUSINESS MACHINES,1,2024/01/15,185.92,186.50,184.10,185.00,5123400";
    for (auto _ : state)
        benchmark::DoNotOptimize(store::splittext(line, ",", parts));
}
BENCHMARK(BM_splittext_list_line);

static void BM_removeblanks_code(benchmark::State& state)
{
    const std::string code = "IBM     ";
    for (auto _ : state)
        benchmark::DoNotOptimize(store::removeblanks(code));
}
BENCHMARK(BM_removeblanks_code);

static void BM_cp932_roundtrip(benchmark::State& state)
{
    const std::string text = "ポルカナ（株価更新）：ＮＹ市場 IBM";
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::cp932_to_utf8(platform::utf8_to_cp932(text)));
}
BENCHMARK(BM_cp932_roundtrip);
