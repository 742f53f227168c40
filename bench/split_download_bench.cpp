// The split history download over the generated 8,000-stock master, each stock's split page served from memory
// through the Http interface, against the floor of the same pages put through the page-to-text conversion once.
//
// The generated database is shared and only read: the split list goes to a folder of this benchmark's own.
#include <benchmark/benchmark.h>

#include "generated_market.h"
#include "memory_http.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/text_helpers.h"
#include "timing.h"
#include "update/internet_update.h"
#include "update/page_text.h"
#include "update/split_download.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSite = "http://memory";
constexpr std::array<std::string_view, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
    "Oct", "Nov", "Dec" };

std::string pagedate(double date)
{
    const platform::YMD d = platform::dateparts(date);
    return std::string(kMonths[static_cast<std::size_t>(d.month - 1)]) + " " + std::to_string(d.day) + ", "
        + std::to_string(d.year);
}

// A split page as the service lays one out: the page's frame, then newest first a split in the target month for
// one stock in ten, dividends and older splits.
std::string splitpage(int stock, double target)
{
    std::string page = "<!DOCTYPE html>\r\n<html><head><title>History</title><meta charset=\"utf-8\"></head>\r\n"
                       "<body><div id=\"nav\"><a href=\"/\">Home</a> <a href=\"/markets\">Markets</a></div>\r\n"
                       "<table class=\"history\"><thead><tr><th>Date</th><th>Open</th><th>High</th><th>Low</th>"
                       "<th>Close</th><th>Adj Close</th><th>Volume</th></tr></thead><tbody>\n";
    auto row = [&](double date, const std::string& value, const char* kind) {
        page += "<tr class=\"row yf-1\"><td class=\"cell\"><span>" + pagedate(date)
            + "</span></td><td class=\"cell\" colspan=\"6\"><span>" + value + "</span> <span>" + kind
            + "</span></td></tr>\n";
    };
    if (stock % 10 == 0)
        row(target - 2, std::to_string(2 + stock % 3) + ":1", "Stock Split");
    for (int k = 1; k <= 8; ++k)
        row(target - 91.0 * k, "0." + std::to_string(10 + (stock + k) % 80), "Dividend");
    row(target - 1000, "3:2", "Stock Split");
    page += "</tbody></table>\r\n<p class=\"note\">*Close price adjusted for splits.&nbsp;**Adjusted close price "
            "adjusted for splits and dividend and/or capital gain distributions.</p></body></html>\r\n";
    return page;
}

struct Bench : benchdata::GeneratedMarket {
    fs::path root = fs::temp_directory_path() / "porukana-bench-split-download";
    store::StoreOptions own;
    benchdata::MemoryHttp http;
    double target = 0;
    std::size_t page_bytes = 0;

    Bench()
    {
        fs::remove_all(root);
        fs::create_directories(root);
        // The month of the newest stored day: its splits step back over the stored days.
        const std::vector<double> days = update::storeddays(db, options, 1e6);
        target = days.empty() ? platform::makedate(2024, 6, 28) : days.back();
        for (int i = 2; i <= db.stock_count; ++i) {
            const std::string code = store::removeblanks(db.stock_table[static_cast<std::size_t>(i)].code);
            std::string page = splitpage(i, target);
            page_bytes += page.size();
            http.pages[update::splitpageurl(kSite, code, update::SplitMode::Update, {})] = std::move(page);
        }
        own = options;
        own.system_dir = root / "system";
        own.program_dir = root / "program";
    }
    ~Bench() { fs::remove_all(root); }
    void reset()
    {
        fs::remove_all(own.system_dir);
        fs::remove_all(own.program_dir);
        fs::create_directories(own.system_dir);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// The download beside its floor: every page copied out of the store and put through the page-to-text conversion
// once, line by line.
void BM_SplitDownloadOneMonth(benchmark::State& state)
{
    Bench& b = bench();
    std::size_t elements = 0;
    const benchdata::Runs floor = benchdata::timedpasses(benchdata::kRuns, [&] {
        elements = 0;
        for (const auto& [url, page] : b.http.pages) {
            const std::string copy = page;
            std::vector<std::string> texts;
            for (const std::string& line : platform::split_lines(copy))
                update::htmltotext(line, texts);
            elements += texts.size();
        }
    });
    benchmark::DoNotOptimize(elements);
    state.counters["page_mb"] = static_cast<double>(b.page_bytes) / 1e6;
    update::SplitReport report;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { b.reset(); },
        [&] {
            update::SplitJob job { b.db, b.own, b.http, std::string(kSite), {}, 1e6, {} };
            report = update::splitdownload(job, update::SplitMode::Update, b.target);
        });
    if (report.failed != 0 || report.fetched != b.db.stock_count - 1 || report.lines == 0)
        state.SkipWithError("not every page was fetched, or no split was found");
    state.counters["lines"] = report.lines;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_SplitDownloadOneMonth)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
