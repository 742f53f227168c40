// The internet download over the generated database of 8,000 stocks × 2,500 days with five missing days, the
// pages served from memory through the Http interface: fetching, parsing and the day files against a floor of
// every page searched once and the five day files written once; each applied day against the floor of the
// day-append benchmark, one read and one write of the newest price file. Each reports its first run, its median and
// its spread; the fetch and the slowest day beside their floors' first runs and medians.
//
// The generated database is shared and left untouched: the system files and the newest price and margin files are
// copied into a folder of this benchmark's own, put back before each run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "generated_market.h"
#include "memory_http.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "timing.h"
#include "update/day_append.h"
#include "update/history_pages.h"
#include "update/internet_update.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMissingDays = 5;
// Rows of each page before the missing days: older days the run reads past.
constexpr int kOlderRows = 20;
constexpr std::string_view kSite = "http://memory";

std::string cellrow(double date, double price, long volume)
{
    std::vector<std::string> cells(28, "<td");
    const std::string p = std::to_string(price).substr(0, 6);
    cells[3] = platform::formatdate(date) + "</span";
    cells[7] = cells[11] = cells[15] = cells[19] = cells[23] = p + "</span";
    cells[27] = std::to_string(volume) + "</span";
    std::string piece = "<tr><td class=\"Py(10px) Ta(start)\"";
    for (std::size_t i = 2; i < cells.size(); ++i)
        piece += ">" + cells[i];
    return piece + "</tr>\n";
}

struct Bench : benchdata::GeneratedMarket {
    fs::path root = fs::temp_directory_path() / "porukana-bench-internet-update";
    fs::path pristine = root / "pristine";
    fs::path folder = root / "data";
    store::StoreOptions own;
    store::Database start;
    double last_date = 0;
    benchdata::MemoryHttp http;
    std::size_t page_bytes = 0;

    Bench()
    {
        fs::remove_all(root);
        fs::create_directories(pristine);
        const store::SysHeader& h = db.sys_header;
        for (const std::string& name : { std::string("vemo.sys"), std::string("vemo.ind"), std::string("vemo.add"),
                 std::string("vemo.del"), store::pricefilename(h.last_price_file),
                 store::pricefilename(h.last_price_file - 1), store::marginfilename(h.last_margin_file) })
            if (platform::isfile(options.random_dir / name))
                fs::copy_file(options.random_dir / name, pristine / name);
        const fs::path headers = options.random_dir / store::pricefilename(h.last_price_file);
        platform::RecordFile days(headers, store::kDayHeaderLength, platform::RecordFile::Mode::Read);
        last_date = days.read(static_cast<std::uint64_t>(h.last_file_days)).f64(0);

        // Five weekdays after the newest stored day, and older rows before them; newest first, as the service lists.
        std::vector<double> dates;
        for (double d = last_date + 1; static_cast<int>(dates.size()) < kMissingDays; ++d)
            if (platform::weekday(d) != 1 && platform::weekday(d) != 7)
                dates.push_back(d);
        for (int k = 0; k < kOlderRows; ++k)
            dates.insert(dates.begin(), last_date - k);
        std::sort(dates.rbegin(), dates.rend());
        for (int i = 2; i <= db.stock_count; ++i) {
            const std::string code = store::removeblanks(db.stock_table[static_cast<std::size_t>(i)].code);
            std::string page = "<html><body><table>\n";
            for (std::size_t k = 0; k < dates.size(); ++k)
                page += cellrow(dates[k], 20 + static_cast<double>((i + static_cast<int>(k)) % 50) / 4, 1000 + i);
            page += "</table></body></html>\n";
            page_bytes += page.size();
            http.pages[update::historyurl(kSite, code)] = std::move(page);
        }
        own = options;
        own.system_dir = own.random_dir = folder;
        own.program_dir = root / "program";
        start = db;
        store::loaddelfile(start, pristine);
    }
    ~Bench() { fs::remove_all(root); }

    void reset()
    {
        fs::remove_all(folder);
        fs::remove_all(root / "backup");
        fs::remove_all(own.program_dir);
        fs::copy(pristine, folder);
        fs::create_directories(own.program_dir);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

benchdata::Runs g_page_floor;
benchdata::Runs g_day_floor;

// A part's runs against its floor's: its first run against the floor's first, its median against the floor's median.
void reportpart(
    benchmark::State& state, const std::string& prefix, const benchdata::Runs& part, const benchdata::Runs& floor)
{
    benchdata::reportruns(state, part, prefix);
    state.counters[prefix + "first_to_floor"] = floor.first() > 0 ? part.first() / floor.first() : 0;
    state.counters[prefix + "median_to_floor"] = floor.median() > 0 ? part.median() / floor.median() : 0;
}

// The floor of the fetch: every page copied out of the store and searched once for its row marker, and five files
// of the day files' size written once.
void BM_PagesSearchedAndDayFilesWrittenFloor(benchmark::State& state)
{
    Bench& b = bench();
    std::size_t markers = 0;
    const std::string day_file(static_cast<std::size_t>(b.db.stock_count) * 40, 'x');
    g_page_floor = benchdata::timed(
        state, [&] { b.reset(); },
        [&] {
            markers = 0;
            for (const auto& [url, page] : b.http.pages) {
                const std::string copy = page;
                for (std::size_t at = copy.find(update::kRowMarker); at != std::string::npos;
                     at = copy.find(update::kRowMarker, at + 1))
                    ++markers;
            }
            for (int k = 0; k < kMissingDays; ++k)
                platform::write_file_atomically(b.own.program_dir / ("floor" + std::to_string(k) + ".txt"), day_file);
        });
    benchmark::DoNotOptimize(markers);
    benchdata::reportruns(state, g_page_floor);
    state.counters["page_mb"] = static_cast<double>(b.page_bytes) / 1e6;
}
BENCHMARK(BM_PagesSearchedAndDayFilesWrittenFloor)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// The floor of one applied day: the newest price file read whole and written whole once, the folder put back
// before each.
void BM_ReadWriteNewestPriceFileFloor(benchmark::State& state)
{
    Bench& b = bench();
    const fs::path path = b.folder / store::pricefilename(b.db.sys_header.last_price_file);
    std::string bytes;
    g_day_floor = benchdata::timed(
        state, [&] { b.reset(); },
        [&] {
            bytes = *platform::read_file_bytes(path);
            platform::write_file_atomically(path, bytes);
        });
    benchdata::reportruns(state, g_day_floor);
}
BENCHMARK(BM_ReadWriteNewestPriceFileFloor)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

void BM_InternetUpdateFiveMissingDays(benchmark::State& state)
{
    Bench& b = bench();
    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    update::UpdateWindowState window;
    window.update_mode = update::kInternetMode;
    update::UpdatePaths paths;
    paths.systemsave_dir = b.root / "backup";
    update::UpdateChoices choices { false, true, false, false };
    store::Database work;
    benchdata::Runs fetch_runs; // fetching, parsing and the day files, up to the first applied day
    benchdata::Runs day_runs; // the slowest applied day of each run
    bool applied = true;
    std::size_t days = 0;
    const benchdata::Runs runs = benchdata::timed(
        state,
        [&] {
            b.reset();
            work = b.start;
        },
        [&] {
            update::UpdateContext ctx { work, b.own, paths, choices, window.run, prompter, clock, {}, b.last_date, 0 };
            const auto begun = std::chrono::steady_clock::now();
            std::chrono::steady_clock::time_point first_day {};
            double slowest = 0;
            update::UpdateSteps steps;
            auto none = [](update::UpdateRun&) {};
            steps.csvupdate = steps.randomrewrite = steps.delistedcheck = steps.loadtradefile = none;
            steps.rankinganalysis = none;
            steps.indexcsvupdate = [](update::UpdateRun&, std::string_view) {};
            steps.randomupdate = [&](update::UpdateRun& run) {
                const auto t = std::chrono::steady_clock::now();
                if (first_day == std::chrono::steady_clock::time_point {})
                    first_day = t;
                update::randomupdate(run);
                slowest
                    = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
            };
            update::DownloadJob job { ctx, steps, b.http, update::QuoteSource { std::string(kSite) }, window, {} };
            const update::DownloadReport r = update::internetupdate(job);
            days = r.days.size();
            applied = applied && r.end == update::DownloadEnd::Applied
                && std::all_of(r.days.begin(), r.days.end(),
                    [](const update::FileReport& f) { return f.outcome == update::Outcome::Applied; });
            fetch_runs.add(std::chrono::duration<double>(first_day - begun).count());
            day_runs.add(slowest);
        });
    if (!applied || days != static_cast<std::size_t>(kMissingDays))
        state.SkipWithError("the five days were not applied");
    benchdata::reportruns(state, runs);
    reportpart(state, "fetch_", fetch_runs, g_page_floor);
    reportpart(state, "day_", day_runs, g_day_floor);
}
BENCHMARK(BM_InternetUpdateFiveMissingDays)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
