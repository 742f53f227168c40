// A verification batch over the generated 8,000 × 2,500 market: a date list of five dates, 2,000 to 1,500 bars
// before the newest, each result file listing every stock, so 40,000 verifications with their loading, scans,
// costs, reports and the summary allverify.ver, written together at the end. On one thread and on the machine's
// threads, each reported as the first run, the median and the spread of its runs beside the read-ahead floor timed
// the same way in the same process (every stock's daily bars read once, on one thread), with the run's processor
// time beside its wall time; the aim is under 3 s.
#include <benchmark/benchmark.h>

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
#include "timing.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDates = 5;
constexpr int kFirstBack = 2000; // bars before the newest
constexpr int kStep = 125;

struct Market : benchdata::GeneratedMarket {
    fs::path folder = fs::temp_directory_path() / "porukana-bench-verify";
    config::Settings::Tax tax;
    fs::path list;
    // The market's options with a system folder of the benchmark's own, where the run's journal goes: the market's
    // folder is only read.
    store::StoreOptions run_options;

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
        run_options = options;
        run_options.system_dir = folder;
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

double cpunow() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Argument: the run's threads; 0 takes the machine's (analysis::workerthreads).
void BM_VerifyBatch(benchmark::State& state)
{
    static Market m;
    const int threads = analysis::workerthreads(static_cast<int>(state.range(0)));
    state.SetLabel("5 dates × every stock, " + std::to_string(threads) + " thread(s), aim 3 s");
    const benchdata::Runs floor
        = benchdata::timedpasses(benchdata::kRuns, [&] { benchdata::readaheadfloor(m, false, 1); });
    benchdata::Runs cpu; // the run's processor time: on a shared machine the wall time also holds the waits
    int stocks = 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        const double cpu_start = cpunow();
        analysis::VerifyJob job(m.db, m.run_options, ledger::Terms { m.db.fee_header, m.db.fee_table, m.tax, 0 });
        job.threads = threads;
        analysis::VerifyState verify;
        const analysis::VerifyRunResult result = analysis::verifyrun(job, verify, m.list);
        cpu.add(cpunow() - cpu_start);
        if (result.outcome != analysis::VerifyRunResult::Outcome::Done || !result.failed_dates.empty())
            state.SkipWithError(result.failed_dates.empty() ? result.reason.c_str() : "a date failed");
        stocks = result.stocks;
    });
    benchdata::reportagainstfloor(state, runs, floor);
    benchdata::reportruns(state, cpu, "cpu_");
    state.counters["threads"] = threads;
    state.counters["verifications"] = stocks;
}
BENCHMARK(BM_VerifyBatch)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchdata::kRuns);

} // namespace
