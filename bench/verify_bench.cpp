// A verification batch over the generated 8,000 × 2,500 market: a date list of five dates, 2,000 to 1,500 bars
// before the newest, each result file listing every stock, so 40,000 verifications with their loading, scans,
// costs, reports and the summary allverify.ver. Reported beside the read-ahead floor measured in the same run
// (every stock's daily bars read once), on one thread and on the machine's threads; the aims are under 4 s on
// one thread and under 3 s with threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/stock_workers.h"
#include "analysis/verify_run.h"
#include "chart/slots.h"
#include "generated_market.h"
#include "platform/date.h"
#include "platform/files.h"
#include "read_ahead_floor.h"
#include "store/fee_file.h"
#include "store/series.h"
#include "store/text_helpers.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDates = 5;
constexpr int kFirstBack = 2000; // bars before the newest
constexpr int kStep = 125;

struct Market : benchdata::GeneratedMarket {
    fs::path folder = fs::temp_directory_path() / "porukana-bench-verify";
    config::Settings::Tax tax;
    fs::path list;

    Market()
    {
        db.fee_header.plan_count = 1;
        db.fee_header.fee_default_plan = 1;
        db.fee_table = { store::FeeRec {}, store::defaultfeeplan() };
        tax.syouhi_zeiritu = platform::Currency(5);

        store::Database index(db);
        std::string code = "^DJI";
        if (chart::findworkmeigara(index, code) == store::kNoValue)
            std::abort();
        index.cur_slot = index.work_slot;
        store::loaddailybars(index, options, index.cur_slot.record, 1e9);

        fs::remove_all(folder);
        fs::create_directories(folder);
        std::vector<std::string> dates;
        for (int k = 0; k < kDates; ++k) {
            const double date
                = index.chart.daily_bars[static_cast<std::size_t>(index.chart.daily_count - kFirstBack + k * kStep)]
                      .date;
            dates.push_back(platform::formatdate(date));
            std::vector<std::string> lines = { "T:bench", "D:" + dates.back() };
            for (int p = 2; p <= db.stock_count; ++p) {
                const store::StockRec& s = db.stock_table[static_cast<std::size_t>(p)];
                lines.push_back(store::removeblanks(s.code) + "," + store::firstword(s.name) + ",1," + dates.back());
            }
            platform::write_text_lines(folder / ("k" + platform::formatdate8(date) + ".txt"), lines);
        }
        list = folder / "verifyday.txt";
        platform::write_text_lines(list, dates);
    }
};

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Argument: the run's threads; 0 takes the machine's (analysis::workerthreads).
void BM_VerifyBatch(benchmark::State& state)
{
    static Market m;
    const int threads = analysis::workerthreads(static_cast<int>(state.range(0)));
    state.SetLabel("5 dates × every stock, " + std::to_string(threads) + " thread(s), aim 3 s (4 s on one)");
    const double floor = benchdata::readaheadfloor(m, false, 2);
    double run = 0;
    double cpu = 0; // the run's processor time: on a shared machine the wall time also holds the waits
    int stocks = 0;
    for (auto _ : state) {
        analysis::VerifyJob job(m.db, m.options, ledger::Terms { m.db.fee_header, m.db.fee_table, m.tax, 0 });
        job.threads = threads;
        analysis::VerifyState verify;
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu_start = std::clock();
        const analysis::VerifyRunResult result = analysis::verifyrun(job, verify, m.list);
        run = seconds(start);
        cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        if (result.outcome != analysis::VerifyRunResult::Outcome::Done || !result.failed_dates.empty())
            state.SkipWithError(result.failed_dates.empty() ? result.reason.c_str() : "a date failed");
        stocks = result.stocks;
    }
    state.counters["seconds"] = run;
    state.counters["cpu_seconds"] = cpu;
    state.counters["floor_seconds"] = floor;
    state.counters["ratio_to_floor"] = run / floor;
    state.counters["verifications"] = stocks;
}
BENCHMARK(BM_VerifyBatch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
