// A ledger for the arithmetic tests: the commission table with the template plan (and a second, dearer plan),
// the default [Tax] settings, and a trade table built entry by entry.
#pragma once

#include <cstdint>

#include "config/settings.h"
#include "ledger/trade_math.h"
#include "store/database.h"
#include "store/fee_file.h"
#include "support/currency_values.h"

namespace ledger_testing {

using platform::Currency;

using testing_support::cy;

struct LedgerFixture {
    LedgerFixture()
    {
        db.fee_header.plan_count = 2;
        db.fee_header.fee_default_plan = 1;
        store::FeeRec dear = store::defaultfeeplan();
        dear.name = "高い証券";
        for (std::size_t r = 1; r <= 6; ++r)
            dear.feeritu[r] = Currency::from_units(1);
        dear.minmaxfee[1] = Currency::from_units(1000);
        db.fee_table = { store::FeeRec {}, store::defaultfeeplan(), dear };
        db.trade_table.emplace_back();
    }

    ledger::Terms terms(int tax_chk_flag = 1) { return { db.fee_header, db.fee_table, settings.tax, tax_chk_flag }; }

    // Appends an entry; returns its index.
    int add(int number, int local, int kind, double date, double price, double shares, double close,
        int mode = ledger::kDeclaredMode, int plan = 1)
    {
        store::TradeRec e;
        e.trade_number = static_cast<std::int16_t>(number);
        e.local_number = static_cast<std::int16_t>(local);
        e.kind = static_cast<std::int16_t>(kind);
        e.trade_date = date;
        e.code = "AAA";
        e.price = cy(price);
        e.shares = cy(shares);
        e.close = cy(close);
        e.tax_mode = static_cast<std::int16_t>(mode);
        e.fee_plan = static_cast<std::int16_t>(plan);
        db.trade_table.push_back(e);
        db.trade_header.count = static_cast<std::int16_t>(db.trade_table.size() - 1);
        db.trade_header.last_trade_number = std::max<std::int16_t>(db.trade_header.last_trade_number, e.trade_number);
        return db.trade_header.count;
    }

    store::Database db;
    config::Settings settings;
};

} // namespace ledger_testing
