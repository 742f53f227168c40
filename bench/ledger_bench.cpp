// The ledger's totals pass (torihikitotal, with the valuation of the shown sale that comes before it) over a
// generated ledger of 2,000 entries, reported in ms per display; the aim is under 1 ms. Automatic iterations, repeated
// benchdata::kRuns times: every repetition is shown (the first is the first run), then the median and the coefficient
// of variation (cv). Also a command's write and read-back of the trade file (2,000 entries over 500 stocks of the
// generated market), its runs beside the floor timed in the same run of loading those stocks' daily bars; the aim is
// within 1.5 times the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "config/settings.h"
#include "generated_market.h"
#include "ledger/ledger_totals.h"
#include "ledger/new_trade.h"
#include "ledger/trade_table.h"
#include "store/database.h"
#include "store/fee_file.h"
#include "store/series.h"
#include "store/series_reader.h"
#include "store/stock_series.h"
#include "store/trade_file.h"
#include "timing.h"

namespace {

using platform::Currency;

constexpr int kEntries = 2000;

// 1,000 trades: 800 of one sale, 200 sold in three parts (800 × 2 + 200 × 4 = 2,000 entries); about half of
// the last sales still open, modes mixed, the same ledger on every run.
store::Database makeledger(store::Database db = {}, const std::vector<std::string>& codes = { "AAA" })
{
    db.fee_header.plan_count = 1;
    db.fee_header.fee_default_plan = 1;
    db.fee_table = { store::FeeRec {}, store::defaultfeeplan() };
    db.trade_table.emplace_back();
    std::mt19937 rng(20240601);
    std::uniform_real_distribution<double> price(5, 300);
    std::uniform_int_distribution<int> lots(1, 50);
    std::bernoulli_distribution open(0.5), declared(0.7);
    std::size_t code = 0;
    const auto add = [&db, &codes, &code](int number, int local, int kind, double date, Currency p, Currency shares,
                         Currency close, int mode) {
        store::TradeRec e;
        e.trade_number = static_cast<std::int16_t>(number);
        e.local_number = static_cast<std::int16_t>(local);
        e.kind = static_cast<std::int16_t>(kind);
        e.trade_date = date;
        e.code = codes[code % codes.size()];
        e.price = p;
        e.shares = shares;
        e.close = close;
        e.tax_mode = static_cast<std::int16_t>(mode);
        e.fee_plan = 1;
        db.trade_table.push_back(e);
    };
    for (int t = 1; db.trade_table.size() <= kEntries; ++t) {
        const int parts = t % 5 == 0 ? 3 : 1;
        const Currency buy = Currency::from_double(price(rng));
        const Currency close = Currency::from_double(price(rng));
        const Currency shares = Currency::from_units(100 * lots(rng) * parts);
        const int mode = declared(rng) ? ledger::kDeclaredMode : ledger::kWithheldMode;
        ++code;
        add(2 * t - 1, parts, ledger::kCashBuy, 45000 + t, buy, shares, close, mode);
        for (int part = 1; part <= parts; ++part) {
            const bool done = part < parts || !open(rng);
            add(2 * t, part, ledger::kCashSale, done ? 45100 + t : 0, done ? close : Currency(), shares / parts, close,
                mode);
        }
        db.trade_header.last_trade_number = static_cast<std::int16_t>(2 * t);
    }
    db.trade_header.count = static_cast<std::int16_t>(db.trade_table.size() - 1);
    return db;
}

void BM_LedgerTotalsPerDisplay(benchmark::State& state)
{
    store::Database db = makeledger();
    config::Settings settings;
    settings.tax.syotoku_zeiritu = Currency(15);
    settings.tax.jyumin_zeiritu = Currency(5);
    settings.tax.jyouto_zeiritu = Currency::from_double(1.05);
    const ledger::Terms terms { db.fee_header, db.fee_table, settings.tax, 1 };
    // A sale in the middle of the ledger, as the window shows it.
    int shown = ledger::tradecount(db) / 2;
    while (db.trade_table[static_cast<std::size_t>(shown)].trade_number % 2 != 0)
        ++shown;
    if (!ledger::torihikitotal(terms, db, shown, Currency())) {
        state.SkipWithError("the shown entry is not a sale");
        return;
    }
    std::int64_t sink = 0;
    for (auto _ : state) {
        const Currency v = ledger::entryamounts(terms, db, shown).valuation;
        sink += ledger::torihikitotal(terms, db, shown, v)->holdings;
        benchmark::DoNotOptimize(sink);
    }
    state.counters["entries"] = ledger::tradecount(db);
    state.counters["aim_ms"] = 1;
}
BENCHMARK(BM_LedgerTotalsPerDisplay)->Unit(benchmark::kMillisecond)->Repetitions(benchdata::kRuns);

constexpr int kLedgerStocks = 500;

benchdata::GeneratedMarket& market()
{
    static benchdata::GeneratedMarket m;
    return m;
}

// The codes of the market's first 500 stocks.
std::vector<std::string> ledgercodes()
{
    std::vector<std::string> codes;
    const store::Database& db = market().db;
    for (std::size_t i = 2; i < db.stock_table.size() && codes.size() < kLedgerStocks; ++i)
        codes.push_back(db.stock_table[i].code);
    return codes;
}

double today() { return platform::makedate(2100, 1, 1); }

// The floor: the daily bars of the same 500 stocks, read once each as the reload reads them.
void loadledgerstocks(const std::vector<std::string>& codes)
{
    const store::Database& db = market().db;
    store::StockSeries series;
    store::SeriesReader reader(market().options.random_dir);
    for (std::size_t i = 2; i < codes.size() + 2; ++i) {
        store::StockLoad load;
        load.record = db.stock_table[i].data_record;
        load.index = static_cast<int>(i);
        load.span = store::SeriesSpan::Daily;
        store::loadstockseries(db, market().options, load, today(), series, &reader);
        benchmark::DoNotOptimize(series.daily_count);
    }
}

// What every ledger command ends with: the trade file written and read back, names and latest closes refreshed, after
// the snapshot that puts the ledger back when the file cannot be written.
void BM_LedgerCommandSaveAndReload(benchmark::State& state)
{
    const std::vector<std::string> codes = ledgercodes();
    const benchdata::Runs floor = benchdata::timedpasses(benchdata::kRuns, [&] { loadledgerstocks(codes); });
    store::Database db = makeledger(market().db, codes);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "porukana-ledger-bench.trn";
    benchdata::NoPrompter prompter;
    const ledger::LedgerFiles files { market().options, file, today(), prompter };
    const benchdata::Runs runs = benchdata::timed(state, [&] {
        ledger::saveandreload(db, files, ledger::ledgerbefore(db));
        benchmark::DoNotOptimize(db.trade_table.back().close);
    });
    std::filesystem::remove(file);
    state.counters["entries"] = ledger::tradecount(db);
    state.counters["aim_x_floor"] = 1.5;
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_LedgerCommandSaveAndReload)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
