// One pass of the intraday polling over the generated market's 8,000 stocks in batches of 200 codes, the quotes
// CSV served from memory through the Http interface: every tick's request, parse, work files and the two stores
// of each quote (its five-minute slot in today's intraday file and today's bar in the newest price file). Beside it
// the floor measured in the same run: for each stock, its intraday record and its price record read and written
// once, each file opened for the stock as the store of one quote opens it.
//
// The generated database is shared and left untouched: the newest price file is copied into a folder of this
// benchmark's own, with three intraday day files; today's is put back empty before each pass.
#include <benchmark/benchmark.h>

#include <chrono>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "generated_market.h"
#include "memory_http.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/recordfile.h"
#include "store/intraday_files.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "store/usdate.h"
#include "timing.h"
#include "update/intraday_polling.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIntradayDays = 3;
constexpr std::string_view kSite = "http://memory";

// Monday 2024-01-15 at 10:13 US Eastern time (UTC − 5): inside the polling hours.
class BenchClock final : public platform::Clock {
public:
    double now_utc() const override { return platform::makedate(2024, 1, 15) + platform::maketime(15, 13, 0); }
    double now_local() const override { return now_utc() + 9.0 / 24.0; }
};

struct Bench : benchdata::GeneratedMarket {
    fs::path folder = fs::temp_directory_path() / "porukana-bench-intraday-polling";
    fs::path intraday = folder / "intraday";
    update::QuoteSource source { std::string(kSite) };
    benchdata::MemoryHttp http;
    std::vector<std::string> codes; // 1-based, as the polling lists hold them
    std::vector<int> records; // the data record of each code
    int highest_record = 1;
    std::string empty_day; // today's intraday file before the first quote
    std::size_t answer_bytes = 0;

    Bench()
    {
        fs::remove_all(folder);
        fs::create_directories(intraday);
        fs::copy_file(options.random_dir / store::pricefilename(db.sys_header.last_price_file), pricefile());
        codes.push_back({});
        records.push_back(0);
        for (int i = 1; i <= db.stock_count; ++i) {
            const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(i)];
            if (stock.data_record < 2)
                continue;
            codes.push_back(store::removeblanks(stock.code));
            records.push_back(stock.data_record);
            highest_record = std::max(highest_record, stock.data_record);
        }
        const BenchClock clock;
        empty_day = store::gridrecord(store::ustoday(clock)).bytes();
        for (int r = 2; r <= highest_record; ++r)
            empty_day += store::emptystockrecord().bytes();
        for (int n = 1; n <= kIntradayDays; ++n)
            platform::write_file_atomically(intraday / store::intradayfilename(n, ".dat"), empty_day);

        // The answer of each batch as the quotes CSV gives it: one line per code, today at 10:12am.
        const int count = codecount();
        for (int first = 1; first <= count; first += update::kQuoteBatchSize) {
            const int last = std::min(first + update::kQuoteBatchSize - 1, count);
            std::string list;
            std::string body;
            for (int i = first; i <= last; ++i) {
                const std::string& code = codes[static_cast<std::size_t>(i)];
                list += (i > first ? "," : "") + platform::urlencode(code);
                const int cents = 2000 + i % 500;
                const std::string price
                    = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
                body += "\"" + code + "\"," + price + "," + price + "," + price + "," + price + ","
                    + std::to_string(1000 * (i % 900 + 100)) + ",\"1/15/2024\",\"10:12am\"\r\n";
            }
            answer_bytes += body.size();
            http.pages[source.site + std::string(update::kQuotesPath) + list + std::string(update::kQuotesColumns)]
                = std::move(body);
        }
    }
    ~Bench() { fs::remove_all(folder); }

    int codecount() const { return static_cast<int>(codes.size()) - 1; }
    fs::path pricefile() const { return folder / store::pricefilename(db.sys_header.last_price_file); }
    fs::path todayfile() const { return intraday / store::intradayfilename(kIntradayDays, ".dat"); }
    void reset() { platform::write_file_atomically(todayfile(), empty_day); }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// The floor: each stock's intraday record and price record read and written once, each file opened for the stock.
benchdata::Runs readwriterecordsfloor(Bench& b)
{
    return benchdata::timedpasses(
        benchdata::kRuns, [&] { b.reset(); },
        [&] {
            platform::Record record;
            for (std::size_t i = 1; i < b.records.size(); ++i) {
                const std::uint64_t r = static_cast<std::uint64_t>(b.records[i]);
                platform::RecordFile day(
                    b.todayfile(), store::kIntradayRecordLength, platform::RecordFile::Mode::ReadWrite);
                day.read(r, record);
                day.write(r, record);
                day.close();
                platform::RecordFile prices(
                    b.pricefile(), store::kPriceRecordLength, platform::RecordFile::Mode::ReadWrite);
                prices.read(r, record);
                prices.write(r, record);
            }
        });
}

void BM_IntradayPollingPassIn200CodeBatches(benchmark::State& state)
{
    Bench& b = bench();
    const benchdata::Runs floor = readwriterecordsfloor(b);
    const BenchClock clock;
    update::PollingState polling;
    int ticks = 0;
    bool whole = true;
    const benchdata::Runs runs = benchdata::timed(
        state,
        [&] {
            b.reset();
            polling = {};
            polling.batch_mode = -1;
            polling.lists.get_codes = b.codes;
            polling.lists.get_count = polling.lists.get_max = b.codecount();
            b.http.requests = 0;
        },
        [&] {
            const update::PollingServices services { b.db, b.http, b.source, b.folder, b.folder, b.intraday,
                kIntradayDays, clock, {} };
            ticks = 0;
            update::TickResult r;
            do {
                r = update::pollingtick(polling, services);
                ++ticks;
            } while (r.outcome == update::TickOutcome::Polled && r.interval_ms == update::kChainMilliseconds);
            whole = whole && r.outcome == update::TickOutcome::Polled && polling.lists.get_pos == 0;
        });
    // The last stock's quote reached its slot (9: 10:10 to 10:14) in today's intraday file.
    platform::RecordFile day(b.todayfile(), store::kIntradayRecordLength, platform::RecordFile::Mode::Read);
    const platform::Record last = day.read(static_cast<std::uint64_t>(b.records.back()));
    const bool stored = last.cy(8 * store::kIntradaySlotLength + store::kIntradayClose) != platform::Currency(0);
    const int batches = (b.codecount() + update::kQuoteBatchSize - 1) / update::kQuoteBatchSize;
    if (!whole || !stored || ticks != batches || b.http.requests != batches)
        state.SkipWithError("the pass did not store every batch");
    state.counters["stocks"] = b.codecount();
    state.counters["batches"] = batches;
    state.counters["answer_mb"] = static_cast<double>(b.answer_bytes) / 1e6;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_IntradayPollingPassIn200CodeBatches)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns);

} // namespace
