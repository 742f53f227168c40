// The display amounts of an entry and the ledger's totals pass.
#include "ledger/ledger_totals.h"

#include <stdexcept>
#include <string>

#include "ledger/commission.h"
#include "ledger/rounding.h"
#include "ledger/trade_table.h"

namespace ledger {

namespace {

Currency units(std::int64_t whole) { return Currency::from_units(whole); }

// Kinds whose sale is taxed on its gain even without separate declaration, and whose buy price falls back to
// the latest close while the buy side has no price.
bool gainkind(int kind) { return kind == kSaleItem2 || kind == kShortSale; }

Currency buyprice(const store::TradeRec& sale, const store::TradeRec& buy)
{
    if (gainkind(sale.kind) && buy.price == Currency())
        return buy.close;
    return buy.price;
}

// sum += x, refused beyond 64 bits rather than wrapped.
void add(std::int64_t& sum, std::int64_t x)
{
    if (__builtin_add_overflow(sum, x, &sum))
        throw std::overflow_error("ledger sum beyond 64 bits");
}

// The running sums of one pass.
struct Sums {
    std::int64_t fee = 0, tax = 0, buy = 0, sell = 0, realised = 0, profit = 0, realised_profit = 0;
    std::int64_t trade_buy = 0, trade_sell = 0, part_cost = 0;
};

} // namespace

EntryAmounts entryamounts(const Terms& terms, store::Database& db, int k)
{
    if (k < 1 || k > tradecount(db))
        throw std::out_of_range("trade entry " + std::to_string(k) + " is not in the table");
    store::TradeRec& e = db.trade_table[static_cast<std::size_t>(k)];
    EntryAmounts out;
    out.sell_frame = !buyside(e.kind);
    out.open = e.trade_number % 2 == 0 && dateunset(e.trade_date);
    out.price = out.open ? e.close : e.price;
    out.shares = e.shares;
    out.amount = out.price * out.shares;
    std::int16_t& plan = chosenplan(terms, e.fee_plan);
    out.fee = feecalc(terms.fee_header, terms.fee_table, out.amount, plan);
    out.consumption = percent(units(out.fee), terms.tax.syouhi_zeiritu);
    if (!out.sell_frame) {
        out.settlement = out.amount + units(out.fee) + shownvalue(out.consumption);
        return out;
    }
    out.transaction = percent(out.amount, terms.tax.torihiki_zeiritu);
    const bool separate = separatedeclaration(terms, e.tax_mode);
    const int mode = terms.tax_chk_flag == 1 ? e.tax_mode : terms.tax.capitalgain_tax;
    if (!separate && !gainkind(e.kind)) {
        out.transfer = percent(out.amount, terms.tax.jyouto_zeiritu);
    } else if (const int o = torihikipair(db, k); o != 0) {
        const store::TradeRec& other = db.trade_table[static_cast<std::size_t>(o)];
        const Currency bought = buyprice(e, other);
        const std::int64_t shares = roundtoeven(out.shares);
        out.transfer = static_cast<double>(separate ? gaintax(terms, bought, out.price, shares, plan, mode)
                                                    : gainincometax(terms, bought, out.price, shares, plan, mode));
    }
    out.valuation = out.amount - units(out.fee) - shownvalue(out.consumption) - shownvalue(out.transaction)
        - shownvalue(out.transfer);
    return out;
}

std::optional<LedgerTotals> torihikitotal(const Terms& terms, store::Database& db, int s, Currency v)
{
    const int count = tradecount(db);
    if (s < 1 || s > count)
        return std::nullopt;
    const int n = db.trade_table[static_cast<std::size_t>(s)].trade_number;
    const int local = db.trade_table[static_cast<std::size_t>(s)].local_number;
    if (n % 2 != 0)
        return std::nullopt;

    const TradeIndex index(db);
    const auto entry = [&db](int i) -> store::TradeRec& { return db.trade_table[static_cast<std::size_t>(i)]; };
    const auto ontrade = [n](const store::TradeRec& e) { return e.trade_number == n || e.trade_number == n - 1; };
    Sums sum;
    for (int i = 1; i <= count; ++i) {
        store::TradeRec& e = entry(i);
        const Currency price = dateunset(e.trade_date) ? e.close : e.price;
        const Currency amount = price * e.shares;
        const std::int64_t fee = feecalc(terms.fee_header, terms.fee_table, amount, chosenplan(terms, e.fee_plan));
        const std::int64_t consumption = floorpercent(units(fee), terms.tax.syouhi_zeiritu);
        add(sum.fee, fee);
        add(sum.tax, consumption);

        if (buyside(e.kind)) {
            const std::int64_t cost = roundtoeven(amount + units(fee) + units(consumption));
            add(sum.buy, cost);
            if (ontrade(e))
                add(sum.trade_buy, cost);
            continue;
        }

        const int q = index.pair(i);
        const std::int64_t transaction = floorpercent(amount, terms.tax.torihiki_zeiritu);
        const bool separate = separatedeclaration(terms, e.tax_mode);
        const int mode = terms.tax_chk_flag == 1 ? e.tax_mode : terms.tax.capitalgain_tax;
        const std::int64_t shares = roundtoeven(e.shares);
        std::int64_t tax = 0; // the gain tax of the sale, or its withheld transfer tax
        if (!separate && !gainkind(e.kind)) {
            tax = floorpercent(amount, terms.tax.jyouto_zeiritu);
        } else if (q != 0) {
            store::TradeRec& buy = entry(q);
            std::int16_t& plan = chosenplan(terms, buy.fee_plan);
            const Currency bought = buyprice(e, buy);
            if (separate) {
                tax = gaintax(terms, bought, price, shares, plan, mode);
                add(sum.profit, tradeprofit(terms, bought, price, shares, plan, mode));
            } else {
                tax = gainincometax(terms, bought, price, shares, plan, mode);
            }
        }
        const std::int64_t net
            = roundtoeven(amount - units(fee) - units(consumption) - units(transaction) - units(tax));

        const double done_date = e.kind == kShortSale ? (q != 0 ? entry(q).trade_date : 0) : e.trade_date;
        if (!dateunset(done_date)) {
            if (separate) {
                // The realised profit takes the buy's own price, even a 0.
                if (q != 0)
                    add(sum.realised_profit,
                        tradeprofit(terms, entry(q).price, price, shares, chosenplan(terms, entry(q).fee_plan), mode));
                add(sum.realised, net + tax);
            } else {
                add(sum.realised, net);
            }
        }
        add(sum.sell, net);
        add(sum.tax, transaction + tax);
        if (separate) {
            // The per-sale gain tax counts in neither sum: the summed profit is taxed once below.
            add(sum.sell, tax);
            add(sum.tax, -tax);
        }
        if (ontrade(e))
            add(sum.trade_sell, net); // still less its gain tax
        if (q != 0 && e.trade_number == n && e.local_number == local && e.shares != entry(q).shares) {
            // The share of the buy's cost that this part of the sale carries.
            store::TradeRec& buy = entry(q);
            if (buy.shares != Currency()) {
                const Currency bought = buy.price * buy.shares;
                const std::int64_t bf
                    = feecalc(terms.fee_header, terms.fee_table, bought, chosenplan(terms, buy.fee_plan));
                const std::int64_t bc = floorpercent(units(bf), terms.tax.syouhi_zeiritu);
                sum.part_cost = roundtoeven(
                    (bought + units(bf) + units(bc)).to_double() / buy.shares.to_double() * e.shares.to_double());
            }
        }
    }

    LedgerTotals out;
    const int q = index.pair(s);
    if (q != 0 && entry(s).shares == entry(q).shares)
        out.valuation_profit = sum.trade_sell - sum.trade_buy;
    else
        out.valuation_profit = roundtoeven(v) - sum.part_cost;
    if (sum.trade_buy != 0) {
        out.trade_profit = sum.trade_sell - sum.trade_buy;
        const double p = (static_cast<double>(sum.trade_sell) / static_cast<double>(sum.trade_buy) - 1) * 100;
        out.return_rate = roundrate(p);
    }
    const std::int64_t profit_tax = profittax(terms, sum.profit);
    out.holdings = (sum.sell - sum.realised) - (profit_tax - profittax(terms, sum.realised_profit));
    out.holdings_profit = sum.sell - sum.buy - profit_tax;
    out.fees = sum.fee;
    out.taxes = profit_tax + sum.tax;
    return out;
}

} // namespace ledger
