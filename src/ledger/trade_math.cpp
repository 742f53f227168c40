// buycost, sellproceeds and the profit and tax routines built on them.
#include "ledger/trade_math.h"

#include "ledger/commission.h"
#include "ledger/rounding.h"

namespace ledger {

namespace {

// Computes a trade's money from Terms: the contract amount as price × shares in Currency, the
// commission through feecalc with the plan chosenplan picks, the consumption tax on that
// commission, and for a sale the transaction tax plus, unless the gain is declared separately, the
// withheld transfer tax. buycost and sale give the two sides; tradeprofit, gaintax, gainincometax
// and profittax build on them. Each tax is floored on its own by floorpercent before the parts are
// added. The plan travels by reference so a write-back by the fee calculation reaches the caller
// or the header.
Currency units(std::int64_t whole) { return Currency::from_units(whole); }

Currency contract(Currency price, std::int64_t shares) { return price * units(shares); }

std::int64_t fee(const Terms& terms, Currency amount, std::int16_t& plan)
{
    // chosenplan hands feecalc a reference to either the caller's plan or the header's default, so
    // a plan of 0 rewritten as 1 lands in whichever one was used.
    return feecalc(terms.fee_header, terms.fee_table, amount, chosenplan(terms, plan));
}

// The consumption, transaction and (when withheld) transfer taxes of a sale, and its net.
SaleProceeds sale(const Terms& terms, Currency price, std::int64_t shares, std::int16_t& plan, bool withhold)
{
    const Currency a = contract(price, shares);
    SaleProceeds out;
    out.fee = fee(terms, a, plan);
    // The transaction tax is taken on the contract amount, not on the commission.
    const std::int64_t transaction = floorpercent(a, terms.tax.torihiki_zeiritu);
    const std::int64_t withheld = withhold ? floorpercent(a, terms.tax.jyouto_zeiritu) : 0;
    // floor(consumption + t + w) with t and w whole: the consumption part floored, then the whole parts added.
    out.taxes = floorpercent(units(out.fee), terms.tax.syouhi_zeiritu) + transaction + withheld;
    // The net is floored once, after the commission and the whole taxes are taken off the exact
    // contract amount.
    out.net = floorwhole(a - units(out.fee) - units(out.taxes));
    return out;
}

std::int64_t gainof(const Terms& terms, std::int64_t gain, bool with_resident_tax)
{
    // A loss or a zero gain carries no tax.
    if (gain <= 0)
        return 0;
    const std::int64_t income = floorpercent(units(gain), terms.tax.syotoku_zeiritu);
    // The resident and income parts are floored separately, so the sum can be lower than one
    // combined rate: a gain of 150 at 15 and 5 percent gives 22 + 7 = 29, not 30.
    return with_resident_tax ? floorpercent(units(gain), terms.tax.jyumin_zeiritu) + income : income;
}

} // namespace

std::int16_t& chosenplan(const Terms& terms, std::int16_t& plan)
{
    // With the flag at any value but 1, the caller's plan is ignored and the header's default is
    // both read and possibly rewritten.
    return terms.tax_chk_flag == 1 ? plan : terms.fee_header.fee_default_plan;
}

bool separatedeclaration(const Terms& terms, int mode)
{
    return terms.tax_chk_flag == 1 ? mode == kDeclaredMode : terms.tax.capitalgain_tax == kDeclaredMode;
}

// The product stays in fixed point, and only the division by 100 is done in double: an amount of
// 12345 at rate 10 gives 1234.5, which floorpercent turns into 1234.
double percent(Currency amount, Currency rate) { return (amount * rate).to_double() / 100; }

std::int64_t floorpercent(Currency amount, Currency rate) { return floorwhole(percent(amount, rate)); }

BuyCost buycost(const Terms& terms, Currency price, std::int64_t shares, std::int16_t& plan)
{
    const Currency a = contract(price, shares);
    BuyCost out;
    out.fee = fee(terms, a, plan);
    out.tax = floorpercent(units(out.fee), terms.tax.syouhi_zeiritu);
    // The fraction of the amount is dropped.
    out.total = floorwhole(a + units(out.fee) + units(out.tax));
    return out;
}

SaleProceeds sellproceeds(const Terms& terms, Currency price, std::int64_t shares, std::int16_t& plan, int mode)
{
    return sale(terms, price, shares, plan, !separatedeclaration(terms, mode));
}

SaleProceeds sellproceedsnojyouto(const Terms& terms, Currency price, std::int64_t shares, std::int16_t& plan)
{
    return sale(terms, price, shares, plan, false);
}

std::int64_t tradeprofit(
    const Terms& terms, Currency buy_price, Currency sell_price, std::int64_t shares, std::int16_t& plan, int mode)
{
    // The purchase is costed first with the same plan reference, so a plan rewritten there is the
    // one the sale uses.
    const std::int64_t total = buycost(terms, buy_price, shares, plan).total;
    return sellproceeds(terms, sell_price, shares, plan, mode).net - total;
}

std::int64_t gaintax(
    const Terms& terms, Currency buy_price, Currency sell_price, std::int64_t shares, std::int16_t& plan, int mode)
{
    return gainof(terms, tradeprofit(terms, buy_price, sell_price, shares, plan, mode), true);
}

std::int64_t gainincometax(
    const Terms& terms, Currency buy_price, Currency sell_price, std::int64_t shares, std::int16_t& plan, int)
{
    const std::int64_t total = buycost(terms, buy_price, shares, plan).total;
    // The net is taken without the transfer tax, and only the income part of the tax is applied to
    // the gain.
    return gainof(terms, sellproceedsnojyouto(terms, sell_price, shares, plan).net - total, false);
}

std::int64_t profittax(const Terms& terms, std::int64_t profit)
{
    // A profit below 1 is the same as no gain, which gainof would also give 0 for.
    if (profit < 1)
        return 0;
    return gainof(terms, profit, true);
}

} // namespace ledger
