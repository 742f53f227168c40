// buycost, sellproceeds, the profit and the gain taxes: the worked examples, the check box's effect, and
// amounts beyond 32 bits.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ledger/trade_math.h"
#include "ledger_fixture.h"

namespace trade_math_test {

using namespace ledger;
using namespace ledger_testing;

namespace {

// Rates are in percent, and each is passed through cy into one of the fixture's four tax settings;
// a member left out stays 0, so `{}` sets no rate at all.
struct Rates {
    double income = 0, resident = 0, transfer = 0, transaction = 0;
};

} // namespace

// Under plan 1 a buy of 10 × 1000 costs 10000 + fee 52 + tax 2 = 10054, and a sale of 12 × 1000
// nets 12000 − 52 − 2 = 11946. The withheld 1.05 % adds 126, which is 1.05 % of 12000, so the
// taxes are 128 and the net is 11820; the declared mode leaves that same rate unwithheld. A 0.1 %
// transaction rate adds 12, for 14 and 11934.
TEST(TradeMath, PurchaseAndSaleUnderTheDefaultPlan)
{
    LedgerFixture f;
    struct Case {
        const char* what;
        Rates rates;
        int mode;
        double price, shares;
        bool sale;
        std::int64_t fee, taxes, amount; // amount: total of a purchase, net of a sale
    } cases[] = {
        { "buy 10 × 1000", {}, kDeclaredMode, 10, 1000, false, 52, 2, 10054 },
        { "buy 10.257 × 100", {}, kDeclaredMode, 10.257, 100, false, 52, 2, 1079 }, // floor(1079.7)
        { "sell 12 × 1000", {}, kDeclaredMode, 12, 1000, true, 52, 2, 11946 },
        { "withheld 1.05 %", { 0, 0, 1.05, 0 }, kWithheldMode, 12, 1000, true, 52, 128, 11820 },
        { "declared: nothing withheld", { 0, 0, 1.05, 0 }, kDeclaredMode, 12, 1000, true, 52, 2, 11946 },
        { "mode 2 acts as 0", { 0, 0, 1.05, 0 }, 2, 12, 1000, true, 52, 128, 11820 },
        { "transaction 0.1 %", { 0, 0, 0, 0.1 }, kDeclaredMode, 12, 1000, true, 52, 14, 11934 },
        { "nothing sold", {}, kDeclaredMode, 0, 1000, true, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        f.settings.tax.syotoku_zeiritu = cy(c.rates.income);
        f.settings.tax.jyumin_zeiritu = cy(c.rates.resident);
        f.settings.tax.jyouto_zeiritu = cy(c.rates.transfer);
        f.settings.tax.torihiki_zeiritu = cy(c.rates.transaction);
        // plan is a variable because the functions may rewrite it, as the plan-zero test below
        // shows.
        std::int16_t plan = 1;
        // Every case holds a whole number of shares, so the cast loses nothing.
        const auto shares = static_cast<std::int64_t>(c.shares);
        if (c.sale) {
            const SaleProceeds s = sellproceeds(f.terms(), cy(c.price), shares, plan, c.mode);
            EXPECT_EQ(s.fee, c.fee) << c.what;
            EXPECT_EQ(s.taxes, c.taxes) << c.what;
            EXPECT_EQ(s.net, c.amount) << c.what;
        } else {
            const BuyCost b = buycost(f.terms(), cy(c.price), shares, plan);
            EXPECT_EQ(b.fee, c.fee) << c.what;
            EXPECT_EQ(b.tax, c.taxes) << c.what;
            EXPECT_EQ(b.total, c.amount) << c.what;
        }
    }
}

// With income 15 % and resident 5 %, the profit 1892 is the sale's net 11946 minus the buy's total
// 10054, and profittax of 1892 gives the same 377 as gaintax.
TEST(TradeMath, ProfitAndGainTaxes)
{
    LedgerFixture f;
    f.settings.tax.syotoku_zeiritu = cy(15);
    f.settings.tax.jyumin_zeiritu = cy(5);
    // t is taken once, before the transfer rate is set further down; the withheld expectations
    // below rely on t seeing that later setting.
    const Terms t = f.terms();
    std::int16_t plan = 1;
    EXPECT_EQ(tradeprofit(t, cy(10), cy(12), 1000, plan, kDeclaredMode), 1892);
    EXPECT_EQ(gaintax(t, cy(10), cy(12), 1000, plan, kDeclaredMode), 377); // floor(94.6) + floor(283.8)
    EXPECT_EQ(gainincometax(t, cy(10), cy(12), 1000, plan, kDeclaredMode), 283);
    EXPECT_EQ(profittax(t, 1892), 377);

    // A loss: no tax, and the negative difference.
    EXPECT_EQ(tradeprofit(t, cy(12), cy(10), 1000, plan, kDeclaredMode), 9946 - 12054);
    EXPECT_EQ(gaintax(t, cy(12), cy(10), 1000, plan, kDeclaredMode), 0);
    EXPECT_EQ(gainincometax(t, cy(12), cy(10), 1000, plan, kDeclaredMode), 0);
    for (std::int64_t none : { 0, -1, -100000 })
        EXPECT_EQ(profittax(t, none), 0) << none;

    // The withheld transfer tax lowers the gain of tradeprofit and gaintax, never that of gainincometax.
    f.settings.tax.jyouto_zeiritu = cy(1.05);
    // The withheld 126 lowers the gain to 1766, taxed floor(88.3) = 88 plus floor(264.9) = 264.
    EXPECT_EQ(tradeprofit(t, cy(10), cy(12), 1000, plan, kWithheldMode), 1892 - 126);
    EXPECT_EQ(gaintax(t, cy(10), cy(12), 1000, plan, kWithheldMode), 88 + 264);
    EXPECT_EQ(gainincometax(t, cy(10), cy(12), 1000, plan, kWithheldMode), 283);
    // sellproceedsnojyouto leaves the 1.05 % transfer rate out, so only the fee's 2 remains.
    const SaleProceeds kept = sellproceedsnojyouto(t, cy(12), 1000, plan);
    EXPECT_EQ(kept.taxes, 2);
    EXPECT_EQ(kept.net, 11946);
}

// The consumption tax is 5 % of the fee, floored: 50 on the dear plan's 1000 and 2 on 52.
TEST(TradeMath, UncheckedBoxTakesTheDefaultPlanAndMode)
{
    LedgerFixture f;
    f.settings.tax.jyouto_zeiritu = cy(1.05);
    // A trade recorded with the dear plan 2 and mode 0.
    std::int16_t plan = 2;
    const SaleProceeds own = sellproceeds(f.terms(1), cy(12), 1000, plan, kWithheldMode);
    EXPECT_EQ(own.fee, 1000); // the dear plan's minimum
    EXPECT_EQ(own.taxes, 50 + 126);
    const SaleProceeds defaults = sellproceeds(f.terms(0), cy(12), 1000, plan, kWithheldMode);
    EXPECT_EQ(defaults.fee, 52);
    EXPECT_EQ(defaults.taxes, 2); // capitalgain_tax 1: nothing withheld
    EXPECT_EQ(defaults.net, 11946);
    EXPECT_EQ(buycost(f.terms(0), cy(10), 1000, plan).total, 10054);
}

// A plan of 0 becomes 1 where it was read: the caller's variable when the trade's own plan is
// used, and the fee header's default when terms(0) takes the defaults.
TEST(TradeMath, PlanZeroBecomesOneWhereItWasTaken)
{
    LedgerFixture f;
    std::int16_t plan = 0;
    EXPECT_EQ(buycost(f.terms(1), cy(10), 1000, plan).fee, 52);
    EXPECT_EQ(plan, 1);

    f.db.fee_header.fee_default_plan = 0;
    plan = 0;
    EXPECT_EQ(sellproceeds(f.terms(0), cy(12), 1000, plan, kDeclaredMode).fee, 52);
    EXPECT_EQ(f.db.fee_header.fee_default_plan, 1);
    EXPECT_EQ(plan, 0); // replaced, so untouched
}

TEST(TradeMath, AmountsBeyondThirtyTwoBitsAreNotWrapped)
{
    LedgerFixture f;
    std::int16_t plan = 1;
    // 100000 shares at 30000: 3 billion, fee 11400000 (0.38 %), consumption tax 570000.
    const BuyCost b = buycost(f.terms(), cy(30000), 100000, plan);
    EXPECT_EQ(b.fee, 11'400'000);
    // 3,000,000,000 + 11,400,000 + 570,000.
    EXPECT_EQ(b.total, 3'011'970'000);
    // The sale of 3,100,000,000 pays a fee of 11,780,000 (0.38 %) and a tax of 589,000.
    const SaleProceeds s = sellproceeds(f.terms(), cy(31000), 100000, plan, kDeclaredMode);
    EXPECT_EQ(s.net, 3'087'631'000);
    // The net 3,087,631,000 minus the total 3,011,970,000.
    EXPECT_EQ(tradeprofit(f.terms(), cy(30000), cy(31000), 100000, plan, kDeclaredMode), 75'661'000);
    // A contract beyond the fixed-point range is refused.
    EXPECT_THROW(buycost(f.terms(), cy(1e9), 1'000'000'000, plan), std::overflow_error);
}

} // namespace trade_math_test
