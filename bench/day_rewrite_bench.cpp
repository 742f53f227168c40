// The other writers of a price update on the whole generated market (8,000 stocks × 2,500 days, or the size that
// $PORUKANA_BENCH_SIZE names): the newest day rewritten from a line for every stock and 20 new codes (5 of which
// take over the records of stocks delisted long ago in the reused case) against the floor of the same run (the
// day's records pwritten and synced), the three index refreshes from a year of rows each, and the per-stock CSV
// files updated for a mid-week day when each stock holds ten years of daily rows.
//
// The generated market is shared and left untouched: every file a benchmark may write is copied into a folder of
// its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include "day_market.h"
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

struct Bench : benchdata::DayMarket {
    fs::path index_files = root / "index";
    fs::path rewrite_file = root / "rewrite.txt";
    store::StoreOptions own;
    store::Database start; // as the start-up loads it, with no record to reuse
    store::Database start_reused;
    std::vector<double> dates; // the stored days, oldest first

    Bench()
        : DayMarket("porukana-bench-day-rewrite")
    {
        const store::SysHeader& h = db.sys_header;
        for (int f = h.first_price_file; f <= h.last_price_file; ++f) {
            platform::RecordFile headers(options.random_dir / store::pricefilename(f), store::kDayHeaderLength,
                platform::RecordFile::Mode::Read);
            const int slots = store::daysinfile(h, f);
            for (int s = 1; s <= slots; ++s)
                dates.push_back(headers.read(static_cast<std::uint64_t>(s)).f64(0));
        }
        writeupdatefile(rewrite_file, dates.back(), benchdata::kNewCodes);
        fs::create_directories(index_files);
        for (const char* code : { "^DJI", "^GSPC", "^IXIC" }) {
            std::vector<std::string> rows { std::string(code) + ",INDEX", "年月日 , 始値, 高値, 安値, 終値, 出来高" };
            for (std::size_t d = dates.size() - std::min<std::size_t>(kIndexRows, dates.size()); d < dates.size(); ++d)
                rows.push_back(platform::formatdate(dates[d]) + ",100,110,90,105,300000000");
            platform::write_text_lines(index_files / (std::string(code) + ".csv"), rows);
        }
        own = DayMarket::own();
        loadstarts(start, start_reused);
    }

    // The whole market and the index files copied afresh.
    void reset(bool reuse)
    {
        DayMarket::reset(reuse);
        for (const auto& entry : fs::directory_iterator(index_files))
            fs::copy_file(entry.path(), folder / entry.path().filename());
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// Every step of the rewrite route is the program's; the index refresh is timed on its own below.
update::UpdateSteps steps()
{
    update::UpdateSteps s = benchdata::daysteps();
    s.csvupdate = update::csvupdate;
    return s;
}

benchdata::Runs g_floor;

void BM_RewriteDayFloor(benchmark::State& state) { g_floor = benchdata::dayfloorruns(state, bench(), false); }
BENCHMARK(BM_RewriteDayFloor)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns)->UseRealTime();

// Arg: 1 when the deleted list offers records to reuse.
void BM_RewriteNewestDay(benchmark::State& state)
{
    Bench& b = bench();
    const bool reuse = state.range(0) != 0;
    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    update::UpdateState run_state;
    update::UpdatePaths paths;
    paths.meisai_file = b.trade_file;
    update::UpdateChoices choices { false, true, false, false };
    store::Database work;
    bool applied = true;
    const benchdata::Runs runs = benchdata::timed(
        state,
        [&] {
            b.reset(reuse);
            work = reuse ? b.start_reused : b.start;
        },
        [&] {
            update::UpdateContext ctx { work, b.own, paths, choices, run_state, prompter, clock, {}, b.dates.back(),
                0 };
            update::UpdateRun run(ctx, steps());
            applied = applied && run.updatefromfile(b.rewrite_file).outcome == update::Outcome::Applied;
        });
    if (!applied)
        state.SkipWithError("the day was not rewritten");
    state.SetLabel(benchdata::kLeftOut);
    state.counters["reused"] = (b.db.stock_count + benchdata::kNewCodes) - work.stock_count;
    benchdata::reportagainstfloor(state, runs, g_floor);
}
BENCHMARK(BM_RewriteNewestDay)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns)
    ->UseRealTime();

void BM_ThreeIndexRefreshes(benchmark::State& state)
{
    Bench& b = bench();
    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    update::UpdateState run_state;
    update::UpdatePaths paths;
    update::UpdateChoices choices { false, false, false, false };
    store::Database work;
    const benchdata::Runs runs = benchdata::timed(
        state,
        [&] {
            b.reset(false);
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
    benchdata::reportruns(state, runs);
}
BENCHMARK(BM_ThreeIndexRefreshes)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

// Ten years of daily rows and their weekly rows for every stock; the update is a Wednesday, so every weekly file's
// last row is rewritten. Arg 0: the day's first run, each run on the files as made (put back untimed), beside the
// floor of what it must write: each daily file's row appended, each weekly file made again whole (a temporary file
// renamed over it), the appended files flushed and both folders synced. Arg 1: the same day again with the prices
// each file already holds for it; Arg 2: the same day again with other prices (every daily file's last row and every
// weekly file's last row change, the runs taking turns between two sets of prices); both beside the floor of each
// daily and weekly file read and made again whole and both folders synced.
void BM_CsvUpdateMidWeek(benchmark::State& state)
{
    Bench& b = bench();
    const bool again = state.range(0) != 0;
    const bool other_prices = state.range(0) == 2;
    const fs::path csv = b.root / "csv";
    update::UpdatePaths paths;
    paths.csvday_dir = csv / "day";
    paths.csvweek_dir = csv / "week";
    paths.systemsave_dir = csv / "save";
    fs::remove_all(csv);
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
    std::vector<std::string> other_lines = lines;
    struct Made {
        std::string code;
        std::uintmax_t daily_length = 0;
        std::string weekly;
    };
    std::vector<Made> made;
    for (int i = 2; i <= b.db.stock_count; ++i) {
        const store::StockRec& s = b.db.stock_table[static_cast<std::size_t>(i)];
        std::string code = store::removeblanks(s.code);
        if (!store::istickercode(code))
            continue;
        const std::string header = code + ",\"" + store::trimtrailblanks(s.name) + "\"\r\n"
            + platform::utf8_to_cp932("年月日,始値,高値,安値,終値,出来高") + "\r\n";
        platform::write_file_atomically(paths.csvday_dir / (code + ".csv"), header + daily_rows);
        platform::write_file_atomically(paths.csvweek_dir / (code + ".csv"), header + weekly_rows);
        const std::string named
            = code + "," + std::to_string(s.market) + ",\"" + store::trimtrailblanks(s.name) + "\",";
        lines.push_back(named + "20,22,18,21,1000");
        other_lines.push_back(named + "21.5,23,19,22.25,1100");
        made.push_back({ code, header.size() + daily_rows.size(), header + weekly_rows });
    }
    const fs::path update_file = b.root / "csvday.txt";
    const fs::path other_file = b.root / "csvday-other.txt";
    platform::write_text_lines(update_file, lines);
    platform::write_text_lines(other_file, other_lines);
    // The files as made: each daily file cut back to its rows, each weekly file written again.
    const auto putback = [&] {
        for (const Made& m : made) {
            fs::resize_file(paths.csvday_dir / (m.code + ".csv"), m.daily_length);
            platform::write_file_atomically(
                paths.csvweek_dir / (m.code + ".csv"), m.weekly, 0644, platform::Flush::Later);
        }
        ::sync();
    };
    const std::string row = platform::formatdate(wednesday) + ",20,22,18,21,1000\r\n";
    const fs::path floor_dir = b.root / "csv-floor";
    // A floor folder a stopped run left behind holds other bytes: the floor's files are always copied afresh.
    fs::remove_all(floor_dir);
    const auto floorrun = [&] {
        // Untimed: the files the floor writes, in a folder of its own. The same day again writes every file with the
        // bytes it holds, so that floor's files are copied once: copying 1.6 GB before each run made the benchmark
        // too slow to finish on a busy disk.
        if (!again || !fs::exists(floor_dir)) {
            fs::remove_all(floor_dir);
            fs::create_directories(floor_dir / "day");
            fs::create_directories(floor_dir / "week");
            for (const Made& m : made) {
                fs::copy_file(paths.csvday_dir / (m.code + ".csv"), floor_dir / "day" / (m.code + ".csv"));
                fs::copy_file(paths.csvweek_dir / (m.code + ".csv"), floor_dir / "week" / (m.code + ".csv"));
            }
            ::sync();
        }
        const auto start = std::chrono::steady_clock::now();
        for (const Made& m : made) {
            const fs::path daily = floor_dir / "day" / (m.code + ".csv");
            const fs::path weekly = floor_dir / "week" / (m.code + ".csv");
            if (again) {
                platform::write_file_atomically(
                    daily, platform::read_file_bytes(daily).value_or(""), 0644, platform::Flush::Later);
            } else {
                const int fd = ::open(daily.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (fd >= 0) {
                    [[maybe_unused]] const ssize_t n = ::write(fd, row.data(), row.size());
                    ::close(fd);
                }
            }
            platform::write_file_atomically(
                weekly, platform::read_file_bytes(weekly).value_or(""), 0644, platform::Flush::Later);
        }
        if (!again)
            for (const Made& m : made)
                platform::sync_file(floor_dir / "day" / (m.code + ".csv"));
        platform::sync_folder(floor_dir / "day");
        platform::sync_folder(floor_dir / "week");
        return benchdata::secondssince(start);
    };

    benchdata::NoPrompter prompter;
    platform::SystemClock clock;
    update::UpdateState run_state;
    update::UpdateChoices choices { true, false, false, false };
    store::Database work = b.db;
    bool applied = true;
    int updates = 0;
    const auto update = [&] {
        // The run's journal goes into the benchmark's own folder, never into the shared market.
        update::UpdateContext ctx { work, b.own, paths, choices, run_state, prompter, clock, {}, 0, 0 };
        update::UpdateRun run(ctx, steps());
        const bool other = other_prices && updates++ % 2 == 1;
        applied = applied && run.updatefromfile(other ? other_file : update_file).outcome == update::Outcome::Applied;
    };
    if (again) {
        update();
        ::sync();
    }
    benchdata::Runs floor;
    const benchdata::Runs runs = benchdata::timed(
        state,
        [&] {
            if (!again)
                putback();
            floor.add(floorrun());
        },
        update);
    if (!applied)
        state.SkipWithError("the CSV files were not updated");
    state.counters["stocks"] = static_cast<double>(lines.size() - 1);
    benchdata::reportagainstfloor(state, runs, floor);
    fs::remove_all(floor_dir);
}

BENCHMARK(BM_CsvUpdateMidWeek)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
