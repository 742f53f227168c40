// feecalc: the worked plans, the plan number's rules, and commissions beyond 32 bits.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ledger/commission.h"
#include "store/fee_file.h"
#include "support/currency_values.h"

namespace commission_test {

using namespace ledger;
using store::FeeHeader;
using store::FeeRec;

namespace {

using testing_support::cy;

// Limits 1000000 … 5000000, rates 1 … 0.5 %, add-ons 0 … 5000, minimum 2000, a surcharge of 100 per whole
// 1000000 above 10000000.
FeeRec steppedplan(int maximum)
{
    FeeRec p;
    p.name = "段階";
    const double limits[] = { 1000000, 2000000, 3000000, 4000000, 5000000, 5000000 };
    const double rates[] = { 1, 0.9, 0.8, 0.7, 0.6, 0.5 };
    for (std::size_t r = 1; r <= 6; ++r) {
        p.daikin[r] = cy(limits[r - 1]);
        p.feeritu[r] = cy(rates[r - 1]);
        p.addryoukin[r] = Currency::from_units(1000 * static_cast<std::int64_t>(r - 1));
    }
    p.minmaxfee[1] = Currency::from_units(2000);
    p.minmaxfee[2] = Currency::from_units(maximum);
    p.addryoukin2[1] = Currency::from_units(10000000);
    p.addryoukin2[2] = Currency::from_units(1000000);
    p.addryoukin2[3] = Currency::from_units(100);
    return p;
}

} // namespace

TEST(FeeCalc, WorkedPlans)
{
    const FeeRec xx = store::defaultfeeplan();
    const FeeRec stepped = steppedplan(0);
    const FeeRec capped = steppedplan(30000);
    FeeRec gap = store::defaultfeeplan(); // rows 1..5 end at 5000, row 6 starts above 8000
    gap.minmaxfee[1] = Currency();
    const double gaplimits[] = { 1000, 2000, 3000, 4000, 5000, 8000 };
    for (std::size_t r = 1; r <= 6; ++r)
        gap.daikin[r] = cy(gaplimits[r - 1]);
    FeeRec gapsurcharge = gap;
    gapsurcharge.addryoukin2[1] = Currency::from_units(5000);
    gapsurcharge.addryoukin2[2] = Currency::from_units(400);
    gapsurcharge.addryoukin2[3] = Currency::from_units(7);

    struct Case {
        const char* plan;
        const FeeRec& p;
        double amount;
        std::int64_t fee;
    } cases[] = {
        { "XX", xx, 0, 0 }, { "XX", xx, 1, 52 }, // the minimum 52.5, halves to even
        { "XX", xx, 10000, 52 }, { "XX", xx, 13816, 52 }, // the threshold 52.5 ÷ 0.0038 = 13815.79… rounds to 13816
        { "XX", xx, 13817, 53 }, // row 6: 52.5046
        { "XX", xx, 20000, 76 }, { "XX", xx, 1000000, 3800 },
        { "stepped", stepped, 200000, 2000 }, // at the threshold 2000 ÷ 0.01
        { "stepped", stepped, 1000000, 10000 }, // row 1, its limit included
        { "stepped", stepped, 1500000, 14500 }, // row 2
        { "stepped", stepped, 6000000, 35000 }, // row 6
        { "stepped", stepped, 10500000, 57500 }, // half a step above the threshold adds nothing
        { "stepped", stepped, 12500000, 67700 }, // 62500 + 5000 + 2 × 100
        { "capped", capped, 200000, 2000 }, { "capped", capped, 6000000, 30000 },
        { "capped", capped, 12500000, 30000 }, // the maximum comes after the surcharge
        { "gap", gap, 6000, 0 }, // above row 5's limit, not above row 6's: no row
        { "gap", gap, 9000, 34 }, // row 6: 34.2
        { "gap+surcharge", gapsurcharge, 6000, 14 }, // the surcharge alone: 2 whole steps of 7
    };
    for (const auto& c : cases)
        EXPECT_EQ(feecalc(c.p, cy(c.amount)), c.fee) << c.plan << " " << c.amount;
}

TEST(FeeCalc, CommissionsBeyondThirtyTwoBitsAreNotWrapped)
{
    // 0.38 % of a trillion is 3.8 billion, more than a 32-bit whole number holds.
    EXPECT_EQ(feecalc(store::defaultfeeplan(), Currency::from_units(1'000'000'000'000)), 3'800'000'000);
    // A product past the fixed-point range is refused, never wrapped.
    FeeRec steep = store::defaultfeeplan();
    steep.feeritu[6] = Currency::from_units(50);
    EXPECT_THROW(feecalc(steep, Currency::from_units(900'000'000'000'000)), std::overflow_error);
}

TEST(FeeCalc, PlanNumbersOutsideTheTableUsePlanOne)
{
    FeeHeader header;
    header.plan_count = 2;
    header.fee_default_plan = 1;
    std::vector<FeeRec> table { FeeRec {}, store::defaultfeeplan(), steppedplan(0) };
    const Currency amount = Currency::from_units(1000000);
    struct Case {
        std::int16_t plan;
        std::int64_t fee;
        std::int16_t after; // the caller's variable afterwards
    } cases[] = {
        { 2, 10000, 2 },
        { 1, 3800, 1 },
        { 0, 3800, 1 }, // 0 stands for plan 1 and becomes 1
        { 3, 3800, 3 }, // above the count: plan 1, the number left as it is
        { -1, 3800, -1 },
        { INT16_MIN, 3800, INT16_MIN },
    };
    for (const auto& c : cases) {
        std::int16_t plan = c.plan;
        EXPECT_EQ(feecalc(header, table, amount, plan), c.fee) << c.plan;
        EXPECT_EQ(plan, c.after) << c.plan;
    }

    // A header that counts more plans than the table holds is bounded by the table.
    header.plan_count = 5;
    std::int16_t plan = 4;
    EXPECT_EQ(feecalc(header, table, amount, plan), 3800);
    // Before any plan is loaded the template plan serves.
    header.plan_count = 0;
    plan = 1;
    EXPECT_EQ(feecalc(header, {}, amount, plan), 3800);
}

} // namespace commission_test
