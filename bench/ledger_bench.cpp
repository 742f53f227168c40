// The ledger's totals pass (torihikitotal, with the valuation of the shown sale that comes before it) over a
// generated ledger of 2,000 entries, reported in ms per display; the aim is under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "config/settings.h"
#include "ledger/ledger_totals.h"
#include "ledger/trade_table.h"
#include "store/database.h"
#include "store/fee_file.h"

namespace {

using platform::Currency;

constexpr int kEntries = 2000;

// 1,000 trades: 800 of one sale, 200 sold in three parts (800 × 2 + 200 × 4 = 2,000 entries); about half of
// the last sales still open, modes mixed, the same ledger on every run.
store::Database makeledger()
{
    store::Database db;
    db.fee_header.plan_count = 1;
    db.fee_header.fee_default_plan = 1;
    db.fee_table = { store::FeeRec {}, store::defaultfeeplan() };
    db.trade_table.emplace_back();
    std::mt19937 rng(20240601);
    std::uniform_real_distribution<double> price(5, 300);
    std::uniform_int_distribution<int> lots(1, 50);
    std::bernoulli_distribution open(0.5), declared(0.7);
    const auto add
        = [&db](int number, int local, int kind, double date, Currency p, Currency shares, Currency close, int mode) {
              store::TradeRec e;
              e.trade_number = static_cast<std::int16_t>(number);
              e.local_number = static_cast<std::int16_t>(local);
              e.kind = static_cast<std::int16_t>(kind);
              e.trade_date = date;
              e.code = "AAA";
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
BENCHMARK(BM_LedgerTotalsPerDisplay)->Unit(benchmark::kMillisecond);

} // namespace
