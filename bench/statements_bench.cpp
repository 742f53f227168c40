// The statement run over the generated 8,000-stock master, each stock's three first-source pages served from memory
// through the Http interface, against the floor of the same pages put through the EUC-JP conversion once.
//
// The generated database is shared and only read: vemo.acc and the work file go to a folder of this benchmark's own.
#include <benchmark/benchmark.h>

#include "company/statements.h"
#include "generated_market.h"
#include "store/text_helpers.h"
#include "support/eucjp_text.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSite = "http://memory";

// A statement page of the first source's layout for `labels`, each row 50 lines below the one before, with the
// filler markup of a real page between them.
std::string statementpage(const std::vector<std::string>& labels, const std::vector<int>& offsets)
{
    std::vector<std::string> lines(labels.size() * 50 + 40, "<td class=\"cell\" align=\"right\">&nbsp;</td>");
    for (std::size_t r = 0; r < labels.size(); ++r) {
        const std::size_t at = 20 + r * 50;
        lines[at] = labels[r] + "</th>";
        for (int k = 1; k <= 3; ++k)
            lines[at + static_cast<std::size_t>(offsets[r] * k)] = r == 0
                ? std::to_string(2005 - k) + "年3月期</td>"
                : std::to_string(1000 * k + 7 * r) + ",123百万円</td>";
    }
    std::string page = "<html><head><title>決算</title></head><body>\n";
    for (const std::string& l : lines)
        page += l + "\n";
    return testing_support::eucjp(page + "</body></html>\n");
}

// Answers every page by its kind from three pages held once; any other address fails.
class StatementPagesHttp final : public platform::Http {
public:
    std::array<std::string, 3> pages;
    int requests = 0;

    platform::HttpResult get(std::string_view url, const platform::HttpOptions&) override
    {
        ++requests;
        static constexpr std::array<std::string_view, 3> kPaths { "/biz/independent/", "/biz/consolidate/",
            "/biz/interim/" };
        platform::HttpResult r;
        for (std::size_t k = 0; k < kPaths.size(); ++k) {
            if (url.substr(kSite.size()).starts_with(kPaths[k])) {
                r.ok = true;
                r.status = 200;
                r.body = pages[k];
                return r;
            }
        }
        r.status = 404;
        r.failure = platform::HttpFailure::BadAnswer;
        return r;
    }
};

struct Bench : benchdata::GeneratedMarket {
    fs::path root = fs::temp_directory_path() / "porukana-bench-statements";
    StatementPagesHttp http;
    company::StatementSites sites;
    store::Database own;

    Bench()
    {
        http.pages[0] = statementpage({ "決算年月日", "売上高", "営業利益", "経常利益", "当期利益", "1株当り当期利益",
                                          "1株当り株主資本", "発行済み株式総数", "総資産", "株主資本", "資本金",
                                          "有利子負債", "繰越損益", "株主資本比率(%)", "含み損益", "総資産経常利益率" },
            { 5, 6, 6, 6, 6, 7, 7, 13, 13, 13, 13, 13, 13, 13, 13, 13 });
        http.pages[1] = statementpage(
            { "決算年月日", "売上高", "営業利益", "経常利益", "当期利益", "1株当り当期利益", "1株当り株主資本",
                "総資産", "株主資本", "資本金", "有利子負債", "株主資本比率(%)", "含み損益", "総資産経常利益率" },
            { 5, 6, 6, 6, 6, 5, 5, 11, 11, 11, 11, 11, 11, 11 });
        http.pages[2] = statementpage(
            { "決算更新年月日", "売上高", "営業利益", "経常利益", "当期利益", "1株当り当期利益", "1株当り株主資本",
                "総資産", "株主資本", "資本金", "有利子負債", "含み損益", "株主資本比率" },
            { 5, 6, 6, 6, 6, 4, 4, 8, 8, 8, 8, 8, 8 });
        sites.first = std::string(kSite);
    }
    ~Bench() { fs::remove_all(root); }
    void reset()
    {
        fs::remove_all(root);
        fs::create_directories(root / "system");
        own.stock_table = db.stock_table;
        own.stock_count = db.stock_count;
        own.acc_header = {};
        own.acc_table.clear();
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// The run beside its floor: every stock's three pages copied and put through the EUC-JP conversion once.
void BM_StatementRun(benchmark::State& state)
{
    Bench& b = bench();
    std::size_t bytes = 0;
    const benchdata::Runs floor = benchdata::timedpasses(benchdata::kRuns, [&] {
        bytes = 0;
        for (int i = 2; i <= b.db.stock_count; ++i)
            for (const std::string& page : b.http.pages) {
                const std::string copy = page;
                bytes += store::euctosjislong(copy).size();
            }
    });
    benchmark::DoNotOptimize(bytes);
    state.counters["page_mb"] = static_cast<double>(bytes) / 1e6;
    company::StatementReport report;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { b.reset(); },
        [&] {
            company::StatementJob job { b.own, b.root / "system", b.root / "program", b.http, b.sites, 1 };
            report = company::accountrun(job);
        });
    if (!report.rebuilt || report.written != b.db.stock_count - 1)
        state.SkipWithError("not every stock gave a line, or vemo.acc was not rebuilt");
    state.counters["entries"] = report.entries;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_StatementRun)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
