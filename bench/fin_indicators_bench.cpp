// The indicator run over the generated 8,000-stock master, its 160 detail pages served from memory through the Http
// interface, against the floor of the same pages put through the EUC-JP conversion once; and the rebuild of vemo.fin
// from 8,000 lines against one write of a file of its size.
//
// The generated database is shared and only read: vemo.fin and the work file go to a folder of this benchmark's own.
#include <benchmark/benchmark.h>

#include <chrono>

#include "company/indicators.h"
#include "generated_market.h"
#include "memory_http.h"
#include "platform/files.h"
#include "store/company_files.h"
#include "store/file_records.h"
#include "store/text_helpers.h"
#include "support/eucjp_text.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFinSite = "http://memory";

// One stock's block of a detail page, with the filler markup of a real page around its rows.
std::string finblock(const std::string& page_code, int n)
{
    std::string text = "<tr><td class=\"name\"><b>Company " + std::to_string(n) + "(NYSE:" + page_code
        + ")</b></td><td class=\"price\">123.45</td></tr>\n";
    const std::pair<const char*, std::string> rows[]
        = { { "発行済株式数", std::to_string(1000 + n) + ",000株" }, { "1株配当", "1.50" }, { "1株利益", "-2.25" },
              { "1株株主資本", "300.10" }, { "株主資本比率", "45.25%" }, { "株主資本利益率", "12.5%" },
              { "総資産利益率", "---" }, { "決算年月", "2004年12月" }, { "単元株数", "100株" } };
    for (const auto& [label, value] : rows)
        text += "<tr><td class=\"label\" nowrap>" + std::string(label) + "<td class=\"value\" align=\"right\">" + value
            + "</td></tr>\n<tr><td colspan=\"2\" class=\"rule\"><img src=\"/i/space.gif\" width=\"1\"></td></tr>\n";
    return text;
}

struct FinBench : benchdata::GeneratedMarket {
    fs::path root = fs::temp_directory_path() / "porukana-bench-fin-indicators";
    benchdata::MemoryHttp http;
    company::IndicatorSite site;
    store::Database own;
    std::vector<std::string> lines; // the work file of a whole run

    FinBench()
    {
        site.site = std::string(kFinSite);
        const int last = db.stock_count;
        for (int start = 2; start <= last; start += company::kIndicatorBatch) {
            const int end = std::min(start + company::kIndicatorBatch - 1, last);
            std::string page = "<html><head><title>詳細</title></head><body><table>\n";
            for (int i = start; i <= end; ++i) {
                const std::string code = store::removeblanks(db.stock_table[static_cast<std::size_t>(i)].code);
                page += finblock(code == "1001" ? "998407" : code, i);
            }
            http.pages[company::zaimuurl(kFinSite, company::zaimucodelist(db, start, end))]
                = testing_support::eucjp(page + "</table></body></html>\n");
        }
    }
    ~FinBench() { fs::remove_all(root); }
    void reset()
    {
        fs::remove_all(root);
        fs::create_directories(root / "system");
        own.stock_table = db.stock_table;
        own.stock_count = db.stock_count;
        own.fin_header = {};
        own.fin_table.clear();
    }
};

FinBench& finbench()
{
    static FinBench b;
    return b;
}

// The run beside its floor: every page copied and put through the EUC-JP conversion once.
void BM_FinIndicatorRun(benchmark::State& state)
{
    FinBench& b = finbench();
    const benchdata::Runs floor = benchdata::pagesconversionfloor(state, b.http);
    company::IndicatorReport report;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { b.reset(); },
        [&] {
            company::IndicatorJob job { b.own, b.root / "system", b.root / "program", b.http, b.site };
            report = company::zaimurun(job);
        });
    if (!report.rebuilt || report.written != b.db.stock_count - 1)
        state.SkipWithError("not every stock gave a line, or vemo.fin was not rebuilt");
    state.counters["entries"] = report.entries;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_FinIndicatorRun)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// The rebuild beside its floor: one write of a vemo.fin of as many entries.
void BM_FinFileMake(benchmark::State& state)
{
    FinBench& b = finbench();
    const std::string bytes(static_cast<std::size_t>(b.db.stock_count) * store::kFinRecordLength, 'f');
    const benchdata::Runs floor = benchdata::timedpasses(
        benchdata::kRuns, [&] { b.reset(); },
        [&] { platform::write_file_atomically(b.root / "system" / store::kFinFileName, bytes); });
    std::vector<std::string> work;
    for (int i = 2; i <= b.db.stock_count; ++i)
        work.push_back(store::removeblanks(b.db.stock_table[static_cast<std::size_t>(i)].code) + ","
            + std::to_string(1000 + i) + "000,1.5,-2.25,300.1,45.25,12.5,0,12,100");
    int entries = 0;
    const benchdata::Runs runs = benchdata::timed(
        state,
        [&] {
            b.reset();
            fs::create_directories(b.root / "program" / "yahoo");
            platform::write_text_lines(b.root / "program" / company::kIndicatorWorkFile, work);
        },
        [&] {
            std::vector<std::string> skipped;
            entries = company::finfilemake(b.own, b.root / "system", b.root / "program", skipped);
        });
    if (entries != b.db.stock_count - 1)
        state.SkipWithError("not every line gave an entry");
    state.counters["entries"] = entries;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_FinFileMake)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
