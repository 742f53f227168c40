// The amounts of one entry and the totals pass over the ledger: the worked examples, partial sales, the check
// box, damaged tables and sums beyond 32 bits.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ledger/ledger_totals.h"
#include "ledger/rounding.h"
#include "ledger/trade_table.h"
#include "ledger_fixture.h"

namespace ledger_totals_test {

using namespace ledger;
using namespace ledger_testing;

namespace {

constexpr double kSold = 45005;

struct Expected {
    std::int64_t valuation_profit, trade_profit;
    const char* rate;
    std::int64_t holdings, holdings_profit, fees, taxes;
};

// The totals for the entry s on screen, with v the valuation its frame shows.
LedgerTotals totals(LedgerFixture& f, int s, int tax_chk_flag = 1)
{
    const Currency v = entryamounts(f.terms(tax_chk_flag), f.db, s).valuation;
    const auto out = torihikitotal(f.terms(tax_chk_flag), f.db, s, v);
    if (!out)
        throw std::logic_error("no totals for entry " + std::to_string(s));
    return *out;
}

void expecttotals(const LedgerTotals& t, const Expected& e, const std::string& what)
{
    EXPECT_EQ(t.valuation_profit, e.valuation_profit) << what;
    ASSERT_TRUE(t.trade_profit && t.return_rate) << what;
    EXPECT_EQ(*t.trade_profit, e.trade_profit) << what;
    EXPECT_EQ(numbertext(*t.return_rate), e.rate) << what;
    EXPECT_EQ(t.holdings, e.holdings) << what;
    EXPECT_EQ(t.holdings_profit, e.holdings_profit) << what;
    EXPECT_EQ(t.fees, e.fees) << what;
    EXPECT_EQ(t.taxes, e.taxes) << what;
}

void setrates(LedgerFixture& f, double income, double resident, double transfer = 0)
{
    f.settings.tax.syotoku_zeiritu = cy(income);
    f.settings.tax.jyumin_zeiritu = cy(resident);
    f.settings.tax.jyouto_zeiritu = cy(transfer);
}

} // namespace

// 1000 shares bought at 10 (cost 10054), held or sold with a latest close of 12.
TEST(LedgerTotals, OneTradeWorkedExamples)
{
    struct Case {
        const char* what;
        double income, resident, transfer;
        int mode;
        double sale_date;
        Expected expected;
    } cases[] = {
        { "held, no gain tax", 0, 0, 0, kDeclaredMode, 0, { 1892, 1892, "18.8", 11946, 1892, 104, 4 } },
        // The per-sale gain tax 377 lowers the trade's figures; the totals tax the summed profit once.
        { "held, 15 % + 5 %", 15, 5, 0, kDeclaredMode, 0, { 1515, 1515, "15.1", 11569, 1515, 104, 381 } },
        { "sold, 15 % + 5 %", 15, 5, 0, kDeclaredMode, kSold, { 1515, 1515, "15.1", 0, 1515, 104, 381 } },
        // Withheld 126 counts as a tax and lowers every net; no profit tax applies.
        { "held, withheld 1.05 %", 15, 5, 1.05, kWithheldMode, 0, { 1766, 1766, "17.6", 11820, 1766, 104, 130 } },
    };
    for (const auto& c : cases) {
        LedgerFixture f;
        setrates(f, c.income, c.resident, c.transfer);
        f.add(1, 1, kCashBuy, 45000, 10, 1000, 12, c.mode);
        f.add(2, 1, kCashSale, c.sale_date, c.sale_date ? 12 : 0, 1000, 12, c.mode);
        expecttotals(totals(f, 2), c.expected, c.what);
    }
}

// Regression: a sale dated −1, which the trade file reads as not set, was valued at its price of 0.
TEST(LedgerTotals, SaleDatedMinusOneIsValuedAtItsLatestClose)
{
    LedgerFixture f;
    f.add(1, 1, kCashBuy, 45000, 10, 1000, 12);
    f.add(2, 1, kCashSale, -1, 0, 1000, 12);
    const EntryAmounts shown = entryamounts(f.terms(), f.db, 2);
    EXPECT_TRUE(shown.open);
    EXPECT_EQ(shown.price, cy(12));
    expecttotals(totals(f, 2), { 1892, 1892, "18.8", 11946, 1892, 104, 4 }, "dated -1");
}

TEST(LedgerTotals, BuyEntryOrNoEntryChangesNothing)
{
    LedgerFixture f;
    f.add(1, 1, kCashBuy, 45000, 10, 1000, 12);
    f.add(2, 1, kCashSale, 0, 0, 1000, 12);
    for (int s : { 1, 0, 3, -1 })
        EXPECT_FALSE(torihikitotal(f.terms(), f.db, s, cy(100))) << s;
}

TEST(LedgerTotals, LossAndGainAreNettedBeforeTheProfitTax)
{
    LedgerFixture f;
    setrates(f, 15, 5);
    f.add(1, 1, kCashBuy, 45000, 10, 1000, 12);
    f.add(2, 1, kCashSale, 0, 0, 1000, 12); // profit 1892, gain tax 377 of its own
    f.add(3, 1, kCashBuy, 45000, 12, 1000, 10);
    f.add(4, 1, kCashSale, 0, 0, 1000, 10); // loss 2108
    // Profit −216: no profit tax; the sales count at their nets before gain tax (11946 + 9946).
    expecttotals(totals(f, 4), { -2108, -2108, "-17.4", 21892, -216, 208, 8 }, "loss shown");
    expecttotals(totals(f, 2), { 1515, 1515, "15.1", 21892, -216, 208, 8 }, "gain shown");
}

TEST(LedgerTotals, PartialSaleShowsItsValuationLessItsShareOfTheCost)
{
    LedgerFixture f;
    f.add(1, 2, kCashBuy, 45000, 10, 1000, 12);
    f.add(2, 1, kCashSale, kSold, 12, 400, 12); // net 4746, shown at 4745.4 (the consumption tax 2.6 unfloored)
    f.add(2, 2, kCashSale, 0, 0, 600, 12); // net 7146, shown at 7145.4
    struct Case {
        int s;
        std::int64_t valuation_profit;
    } cases[] = {
        { 3, 7145 - 6032 }, // 10054 ÷ 1000 × 600 = 6032.4
        { 2, 4745 - 4022 }, // 10054 ÷ 1000 × 400 = 4021.6
    };
    for (const auto& c : cases) {
        const Expected e { c.valuation_profit, 11892 - 10054, "18.3", 7146, 1838, 156, 6 };
        expecttotals(totals(f, c.s), e, "part " + std::to_string(c.s));
    }
    EXPECT_EQ(entryamounts(f.terms(), f.db, 3).valuation, cy(7145.4));
}

TEST(LedgerTotals, ShortSaleIsRealisedWhenBoughtBack)
{
    LedgerFixture f;
    f.add(1, 1, kShortSale, 45000, 12, 1000, 12);
    f.add(2, 1, kBuyBack, 0, 0, 1000, 10); // not yet bought back: valued at its latest close
    expecttotals(totals(f, 2), { 1892, 1892, "18.8", 11946, 1892, 104, 4 }, "open");
    f.db.trade_table[2].trade_date = kSold;
    f.db.trade_table[2].price = cy(10);
    expecttotals(totals(f, 2), { 1892, 1892, "18.8", 0, 1892, 104, 4 }, "bought back");
}

TEST(LedgerTotals, UncheckedBoxTakesTheDefaultPlanAndMode)
{
    LedgerFixture f;
    setrates(f, 0, 0, 1.05);
    // Recorded with the dear plan 2 (a minimum of 1000) and mode 0.
    f.add(1, 1, kCashBuy, 45000, 10, 1000, 12, kWithheldMode, 2);
    f.add(2, 1, kCashSale, 0, 0, 1000, 12, kWithheldMode, 2);
    // Cost 10000 + 1000 + 50; net 12000 − 1000 − 50 − 126.
    expecttotals(totals(f, 2, 1), { -226, -226, "-1.9", 10824, -226, 2000, 226 }, "own plan and mode");
    expecttotals(totals(f, 2, 0), { 1892, 1892, "18.8", 11946, 1892, 104, 4 }, "defaults");
}

TEST(LedgerTotals, PlanZeroOfAnEntryBecomesOne)
{
    LedgerFixture f;
    f.add(1, 1, kCashBuy, 45000, 10, 1000, 12, kDeclaredMode, 0);
    f.add(2, 1, kCashSale, 0, 0, 1000, 12, kDeclaredMode, 0);
    expecttotals(totals(f, 2), { 1892, 1892, "18.8", 11946, 1892, 104, 4 }, "plan 0");
    EXPECT_EQ(f.db.trade_table[1].fee_plan, 1);
    EXPECT_EQ(f.db.trade_table[2].fee_plan, 1);
}

TEST(LedgerTotals, SaleWithoutItsBuyAddsNoGain)
{
    LedgerFixture f;
    setrates(f, 15, 5);
    f.add(1, 1, kCashBuy, 45000, 10, 1000, 12);
    f.add(2, 1, kCashSale, 0, 0, 1000, 12);
    f.add(4, 1, kCashSale, 0, 0, 1000, 12); // its buy, trade number 3, is missing
    const EntryAmounts orphan = entryamounts(f.terms(), f.db, 3);
    EXPECT_EQ(orphan.transfer, 0);
    EXPECT_EQ(orphan.valuation, cy(11945.4));
    const auto shown = torihikitotal(f.terms(), f.db, 3, orphan.valuation);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->valuation_profit, 11945);
    EXPECT_FALSE(shown->trade_profit); // no buy cost: the boxes keep their text
    EXPECT_FALSE(shown->return_rate);
    // The orphan's commission and consumption tax count; only trade 1's profit is taxed.
    EXPECT_EQ(shown->fees, 156);
    EXPECT_EQ(shown->taxes, 6 + 377);
    EXPECT_EQ(shown->holdings, 11946 + 11946 - 377);
}

TEST(LedgerTotals, SumsBeyondThirtyTwoBitsAreNotWrapped)
{
    LedgerFixture f;
    f.add(1, 1, kCashBuy, 45000, 30000, 100000, 31000); // cost 3011970000
    f.add(2, 1, kCashSale, 0, 0, 100000, 31000); // net 3087631000
    expecttotals(
        totals(f, 2), { 75'661'000, 75'661'000, "2.5", 3'087'631'000, 75'661'000, 23'180'000, 1'159'000 }, "3 billion");
}

TEST(EntryAmounts, BoxesOfBothFrames)
{
    struct Case {
        const char* what;
        double income, resident, transfer;
        int mode, buy_kind, sale_kind;
        double buy_price, close;
        double transfer_shown;
        double valuation;
    } cases[] = {
        { "held", 0, 0, 0, kDeclaredMode, kCashBuy, kCashSale, 10, 12, 0, 11945.4 },
        { "gain tax", 15, 5, 0, kDeclaredMode, kCashBuy, kCashSale, 10, 12, 377, 11568.4 },
        // Withheld on the sale amount, with its fraction.
        { "withheld", 0, 0, 1.05, kWithheldMode, kCashBuy, kCashSale, 10, 12.345, 129.6225, 12160.7775 },
        // Kind 102 takes the buy's latest close while the buy has no price, and is taxed on its gain.
        { "kind 102 declared", 15, 5, 1.05, kDeclaredMode, kBuyItem2, kSaleItem2, 0, 12, 377, 11568.4 },
        { "kind 102 withheld", 15, 5, 1.05, kWithheldMode, kBuyItem2, kSaleItem2, 0, 12, 283, 11662.4 },
    };
    for (const auto& c : cases) {
        LedgerFixture f;
        setrates(f, c.income, c.resident, c.transfer);
        f.add(1, 1, c.buy_kind, c.buy_price ? 45000 : 0, c.buy_price, 1000, 10, c.mode);
        f.add(2, 1, c.sale_kind, 0, 0, 1000, c.close, c.mode);
        const EntryAmounts sale = entryamounts(f.terms(), f.db, 2);
        EXPECT_TRUE(sale.sell_frame) << c.what;
        EXPECT_TRUE(sale.open) << c.what;
        EXPECT_EQ(sale.price, cy(c.close)) << c.what;
        EXPECT_EQ(sale.fee, 52) << c.what;
        EXPECT_EQ(numbertext(sale.consumption), "2.6") << c.what;
        EXPECT_EQ(numbertext(sale.transfer), numbertext(c.transfer_shown)) << c.what;
        EXPECT_EQ(sale.valuation, cy(c.valuation)) << c.what;
    }

    LedgerFixture f;
    f.add(1, 1, kCashBuy, 45000, 10, 1000, 12);
    f.add(2, 1, kCashSale, 0, 0, 1000, 12);
    const EntryAmounts buy = entryamounts(f.terms(), f.db, 1);
    EXPECT_FALSE(buy.sell_frame);
    EXPECT_FALSE(buy.open);
    EXPECT_EQ(buy.price, cy(10));
    EXPECT_EQ(buy.settlement, cy(10054.6));
    for (int k : { 0, 3 })
        EXPECT_THROW(entryamounts(f.terms(), f.db, k), std::out_of_range) << k;
}

} // namespace ledger_totals_test
