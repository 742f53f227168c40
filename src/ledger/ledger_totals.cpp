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

// One totals pass over the ledger for the entry on screen: each entry adds its costs and nets to the running
// sums (add), and the totals are read from them at the end (totals).
class TotalsPass {
public:
    TotalsPass(const Terms& terms, store::Database& db, int s)
        : terms_(terms)
        , db_(db)
        , index_(db)
        , n_(entry(s).trade_number)
        , local_(entry(s).local_number)
    {
    }

    void add(int i)
    {
        store::TradeRec& e = entry(i);
        const Cost c = cost(e);
        sum(sum_.fee, c.fee);
        sum(sum_.tax, c.consumption);
        if (buyside(e.kind))
            addbuy(e, c);
        else
            addsale(i, e, c);
    }

    // v: the valuation the frame of entry s shows.
    LedgerTotals totals(int s, Currency v) const;

private:
    // An entry's price (the latest close while unsold), amount, commission and its consumption tax.
    struct Cost {
        Currency price;
        Currency amount;
        std::int64_t fee = 0;
        std::int64_t consumption = 0;
    };
    // What a sale brings: its taxes and its net, rounded where sellproceeds rounds it.
    struct Sale {
        int buy = 0; // the entry of its buy, 0 when the table lacks it
        bool separate = false; // taxed under separate declaration
        int mode = 0;
        std::int64_t shares = 0;
        std::int64_t transaction = 0;
        std::int64_t tax = 0; // the gain tax of the sale, or its withheld transfer tax
        std::int64_t net = 0;
    };
    struct Sums {
        std::int64_t fee = 0, tax = 0, buy = 0, sell = 0, realised = 0, profit = 0, realised_profit = 0;
        std::int64_t trade_buy = 0, trade_sell = 0, part_cost = 0;
    };

    store::TradeRec& entry(int i) const { return db_.trade_table[static_cast<std::size_t>(i)]; }
    // An entry of the trade on screen: its sale or its buy.
    bool ontrade(const store::TradeRec& e) const { return e.trade_number == n_ || e.trade_number == n_ - 1; }

    Cost cost(store::TradeRec& e) const
    {
        Cost c;
        c.price = dateunset(e.trade_date) ? e.close : e.price;
        c.amount = c.price * e.shares;
        c.fee = feecalc(terms_.fee_header, terms_.fee_table, c.amount, chosenplan(terms_, e.fee_plan));
        c.consumption = floorpercent(units(c.fee), terms_.tax.syouhi_zeiritu);
        return c;
    }

    void addbuy(const store::TradeRec& e, const Cost& c)
    {
        const std::int64_t cost = roundtoeven(c.amount + units(c.fee) + units(c.consumption));
        sum(sum_.buy, cost);
        if (ontrade(e))
            sum(sum_.trade_buy, cost);
    }

    void addsale(int i, store::TradeRec& e, const Cost& c)
    {
        const Sale sale = saleof(i, e, c);
        addrealised(e, c, sale);
        sum(sum_.sell, sale.net);
        sum(sum_.tax, sale.transaction + sale.tax);
        if (sale.separate) {
            // The per-sale gain tax counts in neither sum: the summed profit is taxed once in totals().
            sum(sum_.sell, sale.tax);
            sum(sum_.tax, -sale.tax);
        }
        if (ontrade(e))
            sum(sum_.trade_sell, sale.net); // still less its gain tax
        if (sale.buy != 0 && e.trade_number == n_ && e.local_number == local_ && e.shares != entry(sale.buy).shares)
            notepartcost(e, entry(sale.buy));
    }

    // The sale's taxes and net; under separate declaration its profit joins the summed profit.
    Sale saleof(int i, const store::TradeRec& e, const Cost& c)
    {
        Sale sale;
        sale.buy = index_.pair(i);
        sale.transaction = floorpercent(c.amount, terms_.tax.torihiki_zeiritu);
        sale.separate = separatedeclaration(terms_, e.tax_mode);
        sale.mode = terms_.tax_chk_flag == 1 ? e.tax_mode : terms_.tax.capitalgain_tax;
        sale.shares = roundtoeven(e.shares);
        if (!sale.separate && !gainkind(e.kind)) {
            sale.tax = floorpercent(c.amount, terms_.tax.jyouto_zeiritu);
        } else if (sale.buy != 0) {
            store::TradeRec& buy = entry(sale.buy);
            std::int16_t& plan = chosenplan(terms_, buy.fee_plan);
            const Currency bought = buyprice(e, buy);
            if (sale.separate) {
                sale.tax = gaintax(terms_, bought, c.price, sale.shares, plan, sale.mode);
                sum(sum_.profit, tradeprofit(terms_, bought, c.price, sale.shares, plan, sale.mode));
            } else {
                sale.tax = gainincometax(terms_, bought, c.price, sale.shares, plan, sale.mode);
            }
        }
        sale.net
            = roundtoeven(c.amount - units(c.fee) - units(c.consumption) - units(sale.transaction) - units(sale.tax));
        return sale;
    }

    // A sale already done (a short sale: its buy-back done) adds to the realised sums.
    void addrealised(const store::TradeRec& e, const Cost& c, const Sale& sale)
    {
        const double done_date = e.kind == kShortSale ? (sale.buy != 0 ? entry(sale.buy).trade_date : 0) : e.trade_date;
        if (dateunset(done_date))
            return;
        if (!sale.separate) {
            sum(sum_.realised, sale.net);
            return;
        }
        // The realised profit takes the buy's own price, even a 0.
        if (sale.buy != 0) {
            store::TradeRec& buy = entry(sale.buy);
            sum(sum_.realised_profit,
                tradeprofit(terms_, buy.price, c.price, sale.shares, chosenplan(terms_, buy.fee_plan), sale.mode));
        }
        sum(sum_.realised, sale.net + sale.tax);
    }

    // The share of the buy's cost that this part of the sale on screen carries.
    void notepartcost(const store::TradeRec& e, store::TradeRec& buy)
    {
        if (buy.shares == Currency())
            return;
        const Currency bought = buy.price * buy.shares;
        const std::int64_t bf = feecalc(terms_.fee_header, terms_.fee_table, bought, chosenplan(terms_, buy.fee_plan));
        const std::int64_t bc = floorpercent(units(bf), terms_.tax.syouhi_zeiritu);
        sum_.part_cost
            = roundtoeven((bought + units(bf) + units(bc)).to_double() / buy.shares.to_double() * e.shares.to_double());
    }

    // sum += x, refused beyond 64 bits rather than wrapped.
    static void sum(std::int64_t& total, std::int64_t x)
    {
        if (__builtin_add_overflow(total, x, &total))
            throw std::overflow_error("ledger sum beyond 64 bits");
    }

    const Terms& terms_;
    store::Database& db_;
    const TradeIndex index_;
    const int n_; // the trade number of the entry on screen (even: a sale)
    const int local_;
    Sums sum_;
};

LedgerTotals TotalsPass::totals(int s, Currency v) const
{
    LedgerTotals out;
    const int q = index_.pair(s);
    if (q != 0 && entry(s).shares == entry(q).shares)
        out.valuation_profit = sum_.trade_sell - sum_.trade_buy;
    else
        out.valuation_profit = roundtoeven(v) - sum_.part_cost;
    if (sum_.trade_buy != 0) {
        out.trade_profit = sum_.trade_sell - sum_.trade_buy;
        const double p = (static_cast<double>(sum_.trade_sell) / static_cast<double>(sum_.trade_buy) - 1) * 100;
        out.return_rate = roundrate(p);
    }
    const std::int64_t profit_tax = profittax(terms_, sum_.profit);
    out.holdings = (sum_.sell - sum_.realised) - (profit_tax - profittax(terms_, sum_.realised_profit));
    out.holdings_profit = sum_.sell - sum_.buy - profit_tax;
    out.fees = sum_.fee;
    out.taxes = profit_tax + sum_.tax;
    return out;
}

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
    if (s < 1 || s > count || db.trade_table[static_cast<std::size_t>(s)].trade_number % 2 != 0)
        return std::nullopt;
    TotalsPass pass(terms, db, s);
    for (int i = 1; i <= count; ++i)
        pass.add(i);
    return pass.totals(s, v);
}

} // namespace ledger
