// The other writers of a price update on the generated database of 8,000 stocks × 2,500 days: the newest day
// rewritten from a line for every stock, the three index refreshes from a year of rows each, and the per-stock CSV
// files updated for a mid-week day when each stock holds ten years of daily rows.
//
// The generated database is shared and left untouched: the files a benchmark writes are copied into a folder of
// its own; the older price files, only read, are linked.
#include <benchmark/benchmark.h>

#include "generated_market.h"
#include "platform/clock.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "timing.h"
#include "update/csv_files.h"
#include "update/day_rewrite.h"
#include "update/index_prices.h"
#include "update/update_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIndexRows = 250;
constexpr int kCsvDays = 2500;

struct Bench : benchdata::GeneratedMarket {
    fs::path root = fs::temp_directory_path() / "porukana-bench-day-rewrite";
    fs::path pristine = root / "pristine";
    fs::path folder = root / "data";
    fs::path rewrite_file = root / "rewrite.txt";
    store::StoreOptions own;
    std::vector<double> dates; // the stored days, oldest first

    Bench()
    {
        fs::remove_all(root);
        fs::create_directories(pristine);
        const store::SysHeader& h = db.sys_header;
        for (const char* name : { "vemo.sys", "vemo.ind", "vemo.add", "vemo.del" })
            if (platform::isfile(options.random_dir / name))
                fs::copy_file(options.random_dir / name, pristine / name);
        for (int f = h.first_price_file; f <= h.last_price_file; ++f) {
            platform::RecordFile headers(options.random_dir / store::pricefilename(f), store::kDayHeaderLength,
                platform::RecordFile::Mode::Read);
            const int slots = store::daysinfile(h, f);
            for (int s = 1; s <= slots; ++s)
                dates.push_back(headers.read(static_cast<std::uint64_t>(s)).f64(0));
        }
        std::vector<std::string> lines { platform::formatdate8(dates.back()) };
        for (int i = 2; i <= db.stock_count; ++i) {
            const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
            lines.push_back(store::removeblanks(s.code) + "," + std::to_string(s.market) + ",\""
                + store::trimtrailblanks(s.name) + "\",20,21,19,20.5,1500");
        }
        platform::write_text_lines(rewrite_file, lines);
        for (const char* code : { "^DJI", "^GSPC", "^IXIC" }) {
            std::vector<std::string> rows { std::string(code) + ",INDEX", "年月日 , 始値, 高値, 安値, 終値, 出来高" };
            for (std::size_t d = dates.size() - kIndexRows; d < dates.size(); ++d)
                rows.push_back(platform::formatdate(dates[d]) + ",100,110,90,105,300000000");
            platform::write_text_lines(pristine / (std::string(code) + ".csv"), rows);
        }
        own = options;
        own.system_dir = own.random_dir = folder;
    }
    ~Bench() { fs::remove_all(root); }

    // The system files and the three newest price files copied, the others linked.
    void reset()
    {
        fs::remove_all(folder);
        fs::copy(pristine, folder);
        const store::SysHeader& h = db.sys_header;
        for (int f = h.first_price_file; f <= h.last_price_file; ++f) {
            const std::string name = store::pricefilename(f);
            if (f > h.last_price_file - 3)
                fs::copy_file(options.random_dir / name, folder / name);
            else
                fs::create_symlink(options.random_dir / name, folder / name);
        }
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

update::UpdateSteps steps()
{
    update::UpdateSteps s;
    s.csvupdate = update::csvupdate;
    s.randomupdate = [](update::UpdateRun&) {};
    s.randomrewrite = update::randomrewrite;
    s.delistedcheck = [](update::UpdateRun&) {};
    s.loadtradefile = [](update::UpdateRun&) {};
    // Each benchmark times its own step: the index refresh is called on its own.
    s.indexcsvupdate = [](update::UpdateRun&, std::string_view) {};
    return s;
}

void BM_RewriteNewestDay(benchmark::State& state)
{
    Bench& b = bench();
    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    update::UpdateState run_state;
    update::UpdatePaths paths;
    update::UpdateChoices choices { false, true, false, false };
    store::Database work;
    bool applied = true;
    const double best = benchdata::fastest(
        state,
        [&] {
            b.reset();
            work = b.db;
        },
        [&] {
            update::UpdateContext ctx { work, b.own, paths, choices, run_state, prompter, clock, {}, b.dates.back(),
                0 };
            update::UpdateRun run(ctx, steps());
            applied = applied && run.updatefromfile(b.rewrite_file).outcome == update::Outcome::Applied;
        });
    if (!applied)
        state.SkipWithError("the day was not rewritten");
    state.counters["best_ms"] = best * 1e3;
}
BENCHMARK(BM_RewriteNewestDay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThreeIndexRefreshes(benchmark::State& state)
{
    Bench& b = bench();
    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    update::UpdateState run_state;
    update::UpdatePaths paths;
    update::UpdateChoices choices { false, false, false, false };
    store::Database work;
    const double best = benchdata::fastest(
        state,
        [&] {
            b.reset();
            work = b.db;
        },
        [&] {
            update::UpdateContext ctx { work, b.own, paths, choices, run_state, prompter, clock, {}, b.dates.back(),
                0 };
            update::UpdateRun run(ctx, steps());
            for (const char* code : { "^DJI", "^GSPC", "^IXIC" })
                update::indexcsvupdate(run, code);
        });
    state.counters["rows_per_index"] = kIndexRows;
    state.counters["best_ms"] = best * 1e3;
}
BENCHMARK(BM_ThreeIndexRefreshes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten years of daily rows and their weekly rows for every stock, made once; the update is a Wednesday, so
// every weekly file's last row is rewritten.
void BM_CsvUpdateMidWeek(benchmark::State& state)
{
    Bench& b = bench();
    const fs::path csv = b.root / "csv";
    update::UpdatePaths paths;
    paths.csvday_dir = csv / "day";
    paths.csvweek_dir = csv / "week";
    paths.systemsave_dir = csv / "save";
    fs::create_directories(paths.csvday_dir);
    fs::create_directories(paths.csvweek_dir);
    double day = platform::makedate(2014, 1, 6); // a Monday
    std::string daily_rows, weekly_rows;
    for (int d = 0; d < kCsvDays; ++d) {
        while (platform::weekday(day) == 1 || platform::weekday(day) == 7)
            day += 1;
        const std::string row = platform::formatdate(day) + ",20,21,19,20.5,1500\r\n";
        daily_rows += row;
        if (platform::weekday(day) == 2)
            weekly_rows += row;
        day += 1;
    }
    while (platform::weekday(day) != 2)
        day += 1;
    const double monday = day;
    daily_rows += platform::formatdate(monday) + ",20,21,19,20.5,1500\r\n";
    weekly_rows += platform::formatdate(monday) + ",20,21,19,20.5,1500\r\n";
    const double wednesday = monday + 2;
    std::vector<std::string> lines { platform::formatdate8(wednesday) };
    for (int i = 2; i <= b.db.stock_count; ++i) {
        const store::StockRec& s = b.db.stock_table[static_cast<std::size_t>(i)];
        std::string code = store::removeblanks(s.code);
        if (!store::istickercode(code))
            continue;
        const std::string header = code + ",\"" + store::trimtrailblanks(s.name) + "\"\r\n"
            + platform::utf8_to_cp932("年月日,始値,高値,安値,終値,出来高") + "\r\n";
        platform::write_file_atomically(paths.csvday_dir / (code + ".csv"), header + daily_rows);
        platform::write_file_atomically(paths.csvweek_dir / (code + ".csv"), header + weekly_rows);
        lines.push_back(
            code + "," + std::to_string(s.market) + ",\"" + store::trimtrailblanks(s.name) + "\",20,22,18,21,1000");
    }
    const fs::path update_file = b.root / "csvday.txt";
    platform::write_text_lines(update_file, lines);

    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    update::UpdateState run_state;
    update::UpdateChoices choices { true, false, false, false };
    store::Database work = b.db;
    bool applied = true;
    const double best = benchdata::fastest(
        state, [&] {},
        [&] {
            update::UpdateContext ctx { work, b.options, paths, choices, run_state, prompter, clock, {}, 0, 0 };
            update::UpdateRun run(ctx, steps());
            applied = applied && run.updatefromfile(update_file).outcome == update::Outcome::Applied;
        });
    if (!applied)
        state.SkipWithError("the CSV files were not updated");
    state.counters["stocks"] = static_cast<double>(lines.size() - 1);
    state.counters["best_ms"] = best * 1e3;
}
BENCHMARK(BM_CsvUpdateMidWeek)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
