// The price files built from per-stock daily CSV files (the maintenance tool Ｖｅｍｏファイル作成) for a generated
// market of 8,000 stocks × 2,500 days (or the size $PORUKANA_BENCH_SIZE names), beside the floor of the same run: every
// CSV file read once and every price file written once, whole and in order, and synced.
//
// The CSV files are generated once into the temporary folder and reused by later runs of the same size; the price
// files are removed before each pass, as the system file creation leaves the folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "generated_market.h"
#include "maintenance/master_build.h"
#include "maintenance/price_build.h"
#include "platform/date.h"
#include "platform/files.h"
#include "quiet_services.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

struct Bench {
    fs::path root;
    fs::path csvday;
    fs::path calendar;
    store::StoreOptions options;
    store::Database db;

    Bench()
    {
        const benchdata::MarketSize size = benchdata::marketsize();
        const std::string dims = std::to_string(size.stocks) + "x" + std::to_string(size.days);
        root = fs::temp_directory_path() / ("porukana-bench-price-build-" + dims);
        csvday = root / "brand";
        calendar = csvday / "^DJI.csv";
        options.system_dir = options.random_dir = root / "data";
        std::vector<double> dates;
        double d = platform::makedate(2010, 1, 4);
        while (static_cast<int>(dates.size()) < size.days) {
            if (platform::weekday(d) != 1 && platform::weekday(d) != 7)
                dates.push_back(d);
            d += 1;
        }
        db.sys_header = maintenance::newsysheader(size.days);
        db.stock_table.resize(1);
        db.stock_table[0] = {};
        db.stock_table.push_back({});
        for (int i = 1; i <= size.stocks; ++i) {
            store::StockRec s;
            char code[16];
            std::snprintf(code, sizeof code, "S%05d", i);
            s.code = store::padcode(code);
            db.stock_table.push_back(s);
        }
        db.stock_count = size.stocks + 1;

        const fs::path done = root / "generated";
        if (!fs::exists(done)) {
            fs::remove_all(root);
            fs::create_directories(csvday);
            writecsv(calendar, dates, 0);
            for (int i = 1; i <= size.stocks; ++i)
                writecsv(
                    csvday / (store::trimtrailblanks(db.stock_table[static_cast<std::size_t>(i + 1)].code) + ".csv"),
                    dates, i);
            std::ofstream(done).put('\n');
        }
        fs::create_directories(options.random_dir);
    }

    // A stock's ten years as the price update keeps them: a title line, the column line, a row per day.
    static void writecsv(const fs::path& path, const std::vector<double>& dates, int stock)
    {
        std::string text = "S,1\r\n\x94N\x8C\x8E\x93\xFA,\x8En\x92l,\x8D\x82\x92l,\x88\xC0\x92l,\x8FI\x92l,"
                           "\x8Fo\x97\x88\x8D\x82\r\n";
        char row[128];
        for (std::size_t i = 0; i < dates.size(); ++i) {
            const double close = 20 + (stock * 13 + static_cast<int>(i) * 7) % 300 + 0.25 * (i % 4);
            const std::string date = platform::formatdate(dates[i]);
            const int n = std::snprintf(row, sizeof row, "%s,%.2f,%.2f,%.2f,%.2f,%d\r\n", date.c_str(), close - 0.5,
                close + 1.25, close - 1.5, close, 100000 + static_cast<int>(i % 977) * 31);
            text.append(row, static_cast<std::size_t>(n));
        }
        platform::write_file_atomically(path, text);
    }

    // The data records in code order, as a master built from a source in code order (the list texts' order) has
    // them, or `scrambled` over the records as a source in another order leaves them.
    void datarecords(bool scrambled)
    {
        const int stocks = db.stock_count - 1;
        for (int i = 1; i <= stocks; ++i)
            db.stock_table[static_cast<std::size_t>(i + 1)].data_record
                = scrambled ? static_cast<int>((static_cast<long long>(i) * 7919) % stocks) + 2 : i + 1;
    }

    void removeprices() const
    {
        for (int n = 1; n <= db.sys_header.last_price_file + 1; ++n)
            fs::remove(options.random_dir / store::pricefilename(n));
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// Every CSV read once, then each price file written once whole, in 1 MiB blocks, and synced: timed once per process,
// the first time a build asks for it, and shared by both builds.
benchdata::Runs timepricebuildfloor()
{
    Bench& b = bench();
    const int files = b.db.sys_header.last_price_file;
    const std::size_t bytes_per_file = static_cast<std::size_t>(b.db.stock_count) * store::kPriceRecordLength;
    const std::string block(1 << 20, '\x01');
    benchdata::Runs runs;
    for (int pass = 0; pass < benchdata::kRuns; ++pass) {
        b.removeprices();
        const auto start = std::chrono::steady_clock::now();
        std::size_t read = 0;
        for (int i = 1; i < b.db.stock_count; ++i) {
            const std::string code = store::trimtrailblanks(b.db.stock_table[static_cast<std::size_t>(i + 1)].code);
            read += platform::read_file_bytes(b.csvday / (code + ".csv"))->size();
        }
        benchmark::DoNotOptimize(read);
        for (int n = 1; n <= files; ++n) {
            const fs::path path = b.options.random_dir / store::pricefilename(n);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            for (std::size_t at = 0; at < bytes_per_file; at += block.size()) {
                const std::size_t n_bytes = std::min(block.size(), bytes_per_file - at);
                if (::write(fd, block.data(), n_bytes) != static_cast<ssize_t>(n_bytes))
                    std::abort();
            }
            ::fsync(fd);
            ::close(fd);
        }
        runs.add(benchdata::secondssince(start));
    }
    return runs;
}

const benchdata::Runs& pricebuildfloor()
{
    static const benchdata::Runs floor = timepricebuildfloor();
    return floor;
}

// Arg: 1 when the data records are scrambled over the master's order.
void BM_PriceBuild(benchmark::State& state)
{
    Bench& b = bench();
    const benchdata::Runs& floor = pricebuildfloor();
    b.datarecords(state.range(0) != 0);
    benchdata::QuietDisplay display;
    maintenance::PriceBuildReport report;
    const benchdata::Runs runs = benchdata::timed(
        state, [&] { b.removeprices(); },
        [&] {
            maintenance::BuildContext c { b.db, b.options, b.csvday, display };
            report = maintenance::pricefilemake(c, b.calendar);
        });
    if (!report.message().empty())
        state.SkipWithError(report.message().c_str());
    benchdata::reportagainstfloor(state, runs, floor);
    state.counters["stocks"] = b.db.stock_count - 1;
    state.counters["files"] = report.files;
}
BENCHMARK(BM_PriceBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns)->UseRealTime();

} // namespace
