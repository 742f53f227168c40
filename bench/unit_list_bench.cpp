// The 売買単位 run over the generated 8,000-stock master, each stock's profile page served from memory through the
// Http interface, against the floor of the same pages put through the EUC-JP conversion once.
//
// The generated database is shared and only read: 売買単位.txt goes to a folder of this benchmark's own.
#include <benchmark/benchmark.h>

#include "company/profiles.h"
#include "generated_market.h"
#include "memory_http.h"
#include "store/text_helpers.h"
#include "support/eucjp_text.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUnitSite = "http://memory";

// A profile page of the size and shape of the site's: a head, a table of company facts among them the industry,
// the market and the trading unit, and the filler markup around them.
std::string unitpage(const std::string& code, int n)
{
    std::string text = "<html><head><title>" + code
        + " 会社概要</title>\n<meta http-equiv=\"Content-Type\" "
          "content=\"text/html; charset=EUC-JP\">\n</head><body>\n";
    for (int i = 0; i < 20; ++i)
        text += "<div class=\"nav\"><a href=\"/biz/menu" + std::to_string(i) + ".html\">メニュー" + std::to_string(i)
            + "</a></div>\n";
    text += "<table class=\"profile\">\n<tr><td><b>会社" + std::to_string(n) + "(株)(" + code + ")</b></td></tr>\n";
    const std::pair<const char*, std::string> rows[] = { { "【特色】", "電子部品の大手。海外比率が高い" },
        { "【業種分類】", "電気機器" }, { "【市場名】", "東証1部" }, { "【単元株数】", "100株" }, { "【決算】", "3月" },
        { "【設立】", "1950年" }, { "【上場】", "1961年" }, { "【本社所在地】", "東京都千代田区丸の内一丁目一番一号" },
        { "【従業員数】", std::to_string(1000 + n) + "人" } };
    for (const auto& [label, value] : rows)
        text += "<tr>\n<td class=\"item\">" + std::string(label) + value
            + "</td></tr>\n<tr><td class=\"rule\"><img src=\"/i/space.gif\" width=\"1\" height=\"1\"></td></tr>\n";
    for (int i = 0; i < 30; ++i)
        text += "<tr><td class=\"note\">注記" + std::to_string(i)
            + "：この欄は会社の概要を示すものです。</td><td align=\"right\">" + std::to_string(n * 7 + i)
            + "</td></tr>\n";
    return testing_support::eucjp(text + "</table>\n</body></html>\n");
}

struct UnitBench : benchdata::GeneratedMarket {
    fs::path root = fs::temp_directory_path() / "porukana-bench-unit-list";
    benchdata::MemoryHttp http;
    int stocks = 0; // the stocks asked for: all but 1001

    UnitBench()
    {
        for (int i = 2; i <= db.stock_count; ++i) {
            const std::string code = store::removeblanks(db.stock_table[static_cast<std::size_t>(i)].code);
            http.pages[update::profileurl(kUnitSite, code)] = unitpage(code, i);
            stocks += code == "1001" ? 0 : 1;
        }
        fs::create_directories(root);
    }
    ~UnitBench() { fs::remove_all(root); }
};

UnitBench& unitbench()
{
    static UnitBench b;
    return b;
}

// The run beside its floor: every page copied and put through the EUC-JP conversion once.
void BM_UnitListRun(benchmark::State& state)
{
    UnitBench& b = unitbench();
    const benchdata::Runs floor = benchdata::pagesconversionfloor(state, b.http);
    company::UnitListReport report;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        company::ProfileJob job { b.http, std::string(kUnitSite) };
        report = company::unitlistmake(b.db, b.root, job);
    });
    if (!report.written || report.lines != b.stocks)
        state.SkipWithError("not every stock gave its unit line");
    state.counters["lines"] = report.lines;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_UnitListRun)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
