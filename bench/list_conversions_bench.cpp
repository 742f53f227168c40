// The 株勝 conversion's export match: an 8,000-line market list against an 8,000-line export, beside one read of both
// files (the floor; aim: within 2×). The conversion reads the export once and finds each code in its index, where
// reading the export from its start for every list line would take time in the square of the lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/conversions.h"
#include "platform/files.h"
#include "timing.h"

namespace {

constexpr int kListLines = 8000;

struct MatchFiles {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "porukana-bench-kabukatu";
    std::filesystem::path list = folder / "ＮＹ市場銘柄.txt";
    std::filesystem::path exported = folder / "W240105";
    MatchFiles()
    {
        std::filesystem::create_directories(folder);
        std::vector<std::string> list_lines { "20240105" };
        std::vector<std::string> export_lines;
        for (int i = 0; i < kListLines; ++i) {
            // Codes of 6 and of 4 characters; the export's field 10 holds the code and an exchange mark.
            const std::string code = i % 2 == 0
                ? "C" + std::to_string(10000 + i)
                : std::string { 'D', static_cast<char>('A' + i % 26), static_cast<char>('A' + i / 26 % 26),
                      static_cast<char>('A' + i / 676) };
            list_lines.push_back(code + ",1,\"Name " + std::to_string(i) + "\"");
            export_lines.push_back("d,10.5,11,10,10.75,x,12345,a,b," + code + ".N");
        }
        std::shuffle(export_lines.begin(), export_lines.end(), std::mt19937(7));
        platform::write_text_lines(list, list_lines);
        platform::write_text_lines(exported, export_lines);
    }
    ~MatchFiles() { std::filesystem::remove_all(folder); }
};

void BM_KabukatuExportMatch(benchmark::State& state)
{
    MatchFiles files;
    const benchdata::Runs floor = benchdata::timedpasses(benchdata::kRuns, [&] {
        benchmark::DoNotOptimize(platform::read_text_lines(files.list));
        benchmark::DoNotOptimize(platform::read_text_lines(files.exported));
    });
    std::size_t found = 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        const std::vector<std::string> list = platform::read_text_lines(files.list).value();
        const std::vector<std::string> exported = platform::read_text_lines(files.exported).value();
        std::vector<std::string_view> codes;
        codes.reserve(list.size());
        for (const std::string& line : list)
            codes.push_back(std::string_view(line).substr(0, line.find(',')));
        const std::vector<std::size_t> matches = maintenance::kabukatumatches(codes, exported);
        found = static_cast<std::size_t>(
            std::count_if(matches.begin(), matches.end(), [&](std::size_t m) { return m != exported.size(); }));
    });
    state.counters["found"] = static_cast<double>(found);
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_KabukatuExportMatch)->Iterations(benchdata::kRuns)->Unit(benchmark::kMillisecond);

} // namespace
