// A small chart stock and a few functions registered the way the built-in table registers its names.
#pragma once

#include <stdexcept>
#include <string>

#include "formula/context.h"
#include "formula/function_terms.h"
#include "platform/currency.h"
#include "store/database.h"
#include "support/currency_values.h"

namespace formula_test {

using formula::ArgKind;
using formula::ArgPattern;
using formula::Context;
using formula::Outcome;
using formula::Term;
using platform::Currency;

using testing_support::cy;

// Daily bars 1..10 close at 100 + i (bar 5 has no data), weekly bars 1..3 at 200, 210, 230, monthly bars 1..2
// at 300, 330.
struct FakeMarket {
    // Handlers read db.chart through the captured this at each call, so a test may change bars or
    // counts after construction and the registered functions see the change.
    store::Database db;
    formula::FunctionTable table;
    // Read by the 買い値 handler at each call; a value equal to Currency(0) comes back with a false
    // status, so a test sets it (108 in the evaluation test) before 買い値 yields a price.
    Currency buy_price;
    Currency sell_price;
    // Declared after db and table because members are built in declaration order and ctx binds to
    // both; moving it above them would bind it to members not yet built.
    Context ctx { db, table };

    FakeMarket()
    {
        // Eleven slots so bars are indexed 1 to 10 and slot 0 keeps a default bar; the weekly and
        // monthly series below leave slot 0 the same way.
        db.chart.daily_bars.resize(11);
        for (int i = 1; i <= 10; ++i) {
            store::Bar& b = db.chart.daily_bars[static_cast<std::size_t>(i)];
            b.date = 36520 + i;
            b.close = Currency(100 + i);
            // Volumes are 1000 times the index, 1000 to 10000, except bar 5, which gets -1 instead
            // of 5000.
            b.volume = i == 5 ? Currency(-1) : Currency(1000 * i);
        }
        // The count is the index of the newest bar; with 10, offset 0 reads close 110 and offset
        // -1 reads 109.
        db.chart.daily_count = 10;
        db.chart.weekly_bars.resize(4);
        db.chart.weekly_bars[1].close = Currency(200);
        db.chart.weekly_bars[2].close = Currency(210);
        db.chart.weekly_bars[3].close = Currency(230);
        db.chart.weekly_count = 3;
        db.chart.monthly_bars.resize(3);
        db.chart.monthly_bars[1].close = Currency(300);
        db.chart.monthly_bars[2].close = Currency(330);
        db.chart.monthly_count = 2;

        using Series = std::vector<store::Bar> store::StockSeries::*;
        using Count = int store::StockSeries::*;
        // One factory serves the daily, weekly and monthly closes: it takes member pointers to a
        // series and its count and returns a handler that applies them to db.chart when called,
        // not when registered.
        const auto close = [this](Series bars, Count count) {
            return [this, bars, count](Context&, const Term& t) -> Outcome {
                // barindex turns the term's bar offset k into an index counted back from the
                // count, and barat reads the bar at that index.
                return formula::barat(db.chart.*bars, formula::barindex(db.chart.*count, t.k)).close;
            };
        };
        table.add(
            "終値", { ArgKind::Offset }, close(&store::StockSeries::daily_bars, &store::StockSeries::daily_count));
        table.add("週間終値", { ArgKind::Offset },
            close(&store::StockSeries::weekly_bars, &store::StockSeries::weekly_count));
        table.add("月間終値", { ArgKind::Offset },
            close(&store::StockSeries::monthly_bars, &store::StockSeries::monthly_count));
        // At offset 0 this is 230 - 210 = 20, the newest weekly close less the one before it.
        table.add("前週比", { ArgKind::Offset }, [this](Context&, const Term& t) -> Outcome {
            int i = formula::barindex(db.chart.weekly_count, t.k);
            return formula::barat(db.chart.weekly_bars, i).close - formula::barat(db.chart.weekly_bars, i - 1).close;
        });
        table.add("出来高", { ArgKind::Offset }, [this](Context&, const Term& t) -> Outcome {
            return formula::barat(db.chart.daily_bars, formula::barindex(db.chart.daily_count, t.k)).volume;
        });
        // Average of the n daily closes ending at the offset bar: 移動平均(3,0) sums bars 8 to 10, 108
        // + 109 + 110 = 327, and divides by 3 for 109.
        table.add("移動平均", { ArgKind::Integer, ArgKind::Offset }, [this](Context&, const Term& t) -> Outcome {
            int n = t.integer(0);
            int last = formula::barindex(db.chart.daily_count, t.k);
            // No value when n is below 1, when the window would start before bar 1, or when the
            // end bar lies past the newest bar; 移動平均(40000,0) fails on the second test.
            if (n < 1 || last - n + 1 < 1 || last > db.chart.daily_count)
                return Outcome::novalue();
            Currency sum;
            for (int i = last - n + 1; i <= last; ++i)
                sum += db.chart.daily_bars[static_cast<std::size_t>(i)].close;
            return sum / n;
        });
        // Echoes its integer argument, so a test sees how the first argument was converted:
        // ＲＣＩ(9,0) gives 9.
        table.add("ＲＣＩ", { ArgKind::Integer, ArgKind::Offset },
            [](Context&, const Term& t) -> Outcome { return Currency(t.integer(0)); });
        // Twice the close at the offset bar: 110 * 2 = 220 at offset 0.
        table.add("時価総額", { ArgKind::Offset }, [this](Context&, const Term& t) -> Outcome {
            return formula::barat(db.chart.daily_bars, formula::barindex(db.chart.daily_count, t.k)).close * 2;
        });
        // A constant unlike any result of 時価総額, so a test can tell that this handler was the one
        // chosen.
        table.add("週間時価総額", { ArgKind::Offset }, [](Context&, const Term&) -> Outcome { return Currency(7); });
        table.add("買い値", { ArgKind::Text },
            [this](Context&, const Term&) { return Outcome(buy_price, buy_price != Currency(0)); });
        table.add("売り値", { ArgKind::Text },
            [this](Context&, const Term&) { return Outcome(sell_price, sell_price != Currency(0)); });
        int number = 0;
        for (const char* name : { "Ａｂｓ", "Ａｔｎ", "Ｃｏｓ", "Ｅｘｐ", "Ｆｉｘ", "Ｉｎｔ", "Ｌｏｇ", "Ｓｇｎ",
                 "Ｓｉｎ", "Ｓｑｒ", "Ｔａｎ" }) {
            // Each name gets its own constant, 1 for Ａｂｓ up to 11 for Ｔａｎ; the value is captured
            // by copy, so each handler keeps its number after the loop moves on.
            Currency value(++number);
            table.add(name, { ArgKind::Text }, [value](Context&, const Term&) { return Outcome(value, true); });
        }
        // Probes of the frame: the bar offset, converted arguments, a text argument, a failing handler.
        table.add("オフセット", { ArgKind::Offset }, [](Context&, const Term& t) -> Outcome { return Currency(t.k); });
        table.add("倍", { ArgKind::Double, ArgKind::Offset },
            [](Context&, const Term& t) -> Outcome { return Currency::from_double(t.number[0]); });
        table.add("長", { ArgKind::Long, ArgKind::Offset },
            [](Context&, const Term& t) -> Outcome { return Currency::from_units(t.integer(0)); });
        // The evaluation test shows three or four arguments accepted; the result exposes the
        // argument count and the offset: 順位(3,0,1) gives 3 * 100 + 0 = 300 and 順位(3,0,1,-2) gives
        // 4 * 100 - 2 = 398.
        table.add("順位",
            ArgPattern::optionaltail(3, { ArgKind::Text, ArgKind::Double, ArgKind::Double, ArgKind::Offset }),
            [](Context&, const Term& t) -> Outcome {
                // Compared as text, so "03" does not match and gives no value.
                if (t.text[0] != "3")
                    return Outcome::novalue();
                return Currency(t.count * 100 + t.k);
            });
        // Throws out of the handler so a test can check that evalfunction lets the exception reach
        // its caller.
        table.add("壊れ", { ArgKind::Offset },
            [](Context&, const Term&) -> Outcome { throw std::runtime_error("broken service"); });
    }
    // Handlers capture this, so a copied table would keep reading the original object's db and
    // prices.
    FakeMarket(const FakeMarket&) = delete;
    FakeMarket& operator=(const FakeMarket&) = delete;
};

} // namespace formula_test
