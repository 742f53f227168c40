// Two tools of the system-maintenance window on the generated market of 8,000 stocks (bench/generated_market.h):
// 信用データファイル作成 with 500 weeks of generated margin CSV files, beside one read of every CSV and one
// record-by-record, synced write of the same margin files; and 今日の日足, beside one read of the newest price file.
//
// The margin CSV files are generated once into the temporary folder and reused by later runs of the same size; the
// build works on a copy of vemo.sys in a folder of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "generated_market.h"
#include "maintenance/margin_build.h"
#include "maintenance/newest_day.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "quiet_services.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBenchWeeks = 500;

struct Bench : benchdata::GeneratedMarket {
    fs::path root;
    fs::path credit;
    fs::path date_file;
    store::StoreOptions own;
    std::vector<double> weeks;

    Bench()
    {
        const std::string dims = std::to_string(db.stock_count - 1) + "x" + std::to_string(kBenchWeeks);
        root = fs::temp_directory_path() / ("porukana-bench-margin-build-" + dims);
        own = options;
        own.system_dir = own.random_dir = root / "data";
        credit = own.system_dir / "credit";
        date_file = root / "dates.txt";
        for (int i = 0; i < kBenchWeeks; ++i)
            weeks.push_back(platform::makedate(2015, 1, 2) + 7.0 * i);
        const fs::path done = root / "generated";
        if (!fs::exists(done)) {
            fs::remove_all(root);
            fs::create_directories(credit);
            std::string dates = "\x93\xfa\x95\x74\r\n";
            for (double w : weeks)
                dates += platform::formatdate(w) + "\r\n";
            platform::write_file_atomically(date_file, dates);
            for (int i = 2; i <= db.stock_count; ++i)
                writecsv(i);
            std::ofstream(done).put('\n');
        }
        fs::copy_file(
            options.system_dir / "vemo.sys", own.system_dir / "vemo.sys", fs::copy_options::overwrite_existing);
    }

    fs::path csvpath(int position) const
    {
        return credit / (store::removeblanks(db.stock_table[static_cast<std::size_t>(position)].code) + ".csv");
    }

    // A stock's weeks as the margin history keeps them: the column line, then a row per week.
    void writecsv(int position) const
    {
        std::string text = "\x94N\x8C\x8E\x93\xFA,\x94\x84\x82\xE8\x8E\x63,\x94\x83\x82\xA2\x8E\x63\r\n";
        char row[96];
        for (std::size_t k = 0; k < weeks.size(); ++k) {
            const std::string date = platform::formatdate(weeks[k]);
            const int n = std::snprintf(row, sizeof row, "%s,%d,%d\r\n", date.c_str(),
                1000 + (position * 37 + static_cast<int>(k) * 11) % 90000,
                2000 + (position * 53 + static_cast<int>(k) * 17) % 90000);
            text.append(row, static_cast<std::size_t>(n));
        }
        platform::write_file_atomically(csvpath(position), text);
    }

    int files() const { return (kBenchWeeks + store::kDaysPerFile - 1) / store::kDaysPerFile; }

    void removemargins() const
    {
        for (int n = 1; n <= files(); ++n)
            fs::remove(own.random_dir / store::marginfilename(n));
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// Every margin CSV read once, then each margin file written record by record and synced: timed once per process.
benchdata::Runs timemarginbuildfloor()
{
    Bench& b = bench();
    const std::string record(store::kMarginRecordLength, '\x01');
    benchdata::Runs runs;
    for (int pass = 0; pass < benchdata::kRuns; ++pass) {
        b.removemargins();
        const auto start = std::chrono::steady_clock::now();
        std::size_t read = 0;
        for (int i = 2; i <= b.db.stock_count; ++i)
            read += platform::read_file_bytes(b.csvpath(i))->size();
        benchmark::DoNotOptimize(read);
        for (int n = 1; n <= b.files(); ++n) {
            const fs::path path = b.own.random_dir / store::marginfilename(n);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            for (int r = 1; r <= b.db.stock_count; ++r)
                if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()))
                    std::abort();
            ::fsync(fd);
            ::close(fd);
        }
        runs.add(benchdata::secondssince(start));
    }
    return runs;
}

void BM_MarginBuild(benchmark::State& state)
{
    Bench& b = bench();
    const benchdata::Runs floor = timemarginbuildfloor();
    benchdata::QuietDisplay display;
    maintenance::MarginBuildReport report;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { b.removemargins(); },
        [&] {
            maintenance::BuildContext c { b.db, b.own, b.root, display };
            report = maintenance::marginfilemake(c, b.date_file);
        });
    if (!report.message().empty())
        state.SkipWithError(report.message().c_str());
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["stocks"] = b.db.stock_count - 1;
    state.counters["files"] = report.files;
}
BENCHMARK(BM_MarginBuild)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns)->UseRealTime();

// The newest-day export beside its floor: the newest price file read whole, once.
void BM_NewestDay(benchmark::State& state)
{
    Bench& b = bench();
    const fs::path path = b.options.random_dir / store::pricefilename(b.db.sys_header.last_price_file);
    std::string bytes;
    const benchdata::Runs floor = benchdata::timedpasses(10, [&] {
        platform::RecordFile file(path, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
        file.read_span(1, static_cast<std::size_t>(file.record_count()), bytes);
        benchmark::DoNotOptimize(bytes.data());
    });
    if (b.db.index_count == 0) {
        benchdata::NoPrompter prompter;
        platform::NoWindows windows;
        store::loadindfile(
            b.db, 0, [&b] { return b.options; }, prompter, windows);
    }
    const benchdata::Runs runs
        = benchdata::timed(state, [&] { maintenance::newestdayexport(b.db, b.options, b.root / "program"); });
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["entries"] = b.db.index_count;
}
BENCHMARK(BM_NewestDay)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
