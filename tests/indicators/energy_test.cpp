// Energy, popularity and price sums: window rules A, B and C, and the single-precision running sum.
#include <gtest/gtest.h>

#include "indicators/energy.h"
#include "support/bar_table.h"

namespace energy_test {

using indicators::IndicatorError;
using platform::Currency;
using testing_support::bar_rows;
using testing_support::put_bars;

namespace {

// The same bars are placed in every series, so members of different series can be checked against
// one sum.
store::Database everywhere(const char* rows) { return testing_support::everywhere(testing_support::bar_rows(rows)); }

} // namespace

TEST(Energy, TermsAndWindowRules)
{
    // Columns are date, open, high, low, close and volume. Every expected value below is a sum of
    // halves and quarters, exact in a float, so the cases compare with plain equality.
    const char* bars = R"(
        2024/03/04 10 12   9    11 100
        2024/03/05 11 11.5 10.5 11 100
        2024/03/06 12 12   10.75 11.5 100
    )";
    auto db = everywhere(bars);
    // Traces: strong energy is (12 − 10) + (11.5 − 11) + (12 − 12) = 2.5. Plus energy uses the
    // previous mid prices 10.5 and 11, giving 1 + 1 = 2. Rule A needs only the window's bars,
    // while rule B also needs the bar before the window.
    struct Case {
        const char* name;
        float value;
        float expected;
    } cases[] = {
        { "strong energy: highs over opens", indicators::strongenergydaily(db, 3, 0, -999), 2.5f },
        { "weak energy: opens over lows", indicators::weakenergyweekly(db, 3, 0, -999), 2.75f },
        { "strong popularity: highs over the previous close", indicators::strongpopularitymonthly(db, 2, 0, -999),
            1.5f },
        { "weak popularity: the previous close over lows", indicators::weakpopularitysecond(db, 2, 0, -999), 0.75f },
        { "plus energy: highs over the previous mid price", indicators::plusenergydaily(db, 2, 0, -999), 2.0f },
        { "minus energy: the previous mid price over lows", indicators::minusenergyweekly(db, 2, 0, -999), 0.25f },
        { "sum of highs", indicators::highsummonthly(db, 3, 0, -999), 35.5f },
        { "sum of lows", indicators::lowsumsecond(db, 2, -1, -999), 19.5f },
        { "sum of closes", indicators::closesumdaily(db, 3, 0, -999), 33.5f },
        { "sum of opens", indicators::opensumweekly(db, 1, 0, -999), 12.0f },
        { "rule A fits exactly", indicators::strongenergydaily(db, 2, -1, -999), 2.5f },
        { "rule A one bar short", indicators::strongenergydaily(db, 3, -1, -999), -999.0f },
        { "rule B needs the bar before the window", indicators::strongpopularitydaily(db, 3, 0, -999), -999.0f },
        { "rule B with the bar before at bar 1", indicators::strongpopularitydaily(db, 2, 0, -999), 1.5f },
        { "rule C one bar short", indicators::closesumdaily(db, 3, -1, -999), -999.0f },
        { "empty window", indicators::closesumdaily(db, 0, 0, -999), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}

TEST(Energy, BarsWithoutData)
{
    // Bar 2 lacks data and bar 4 has a close of 0.
    auto db = everywhere(R"(
        2024/03/04 10 12 9 11 100
        2024/03/05  0  0 0  0 -
        2024/03/06 12 13 11 12 100
        2024/03/07 12 14 11  0 100
    )");
    struct Case {
        const char* name;
        float value;
        float expected;
    } cases[] = {
        { "rule A: first bar without data", indicators::strongenergydaily(db, 3, 0, -999), -999.0f },
        // bar 2 holds bar 1's prices: (12 − 10) + (12 − 10) + (13 − 12)
        { "rule A: bar without data later holds the bar before it", indicators::strongenergydaily(db, 3, -1, -999),
            5.0f },
        { "rule B: bar before the window without data", indicators::strongpopularitydaily(db, 2, 0, -999), -999.0f },
        // bar 2 holds bar 1's prices: (12 − 11) + (13 − 11)
        { "rule B: first bar of the window without data", indicators::strongpopularitydaily(db, 2, -1, -999), 3.0f },
        { "rule C: bars without data and closes of 0 are left out", indicators::closesumdaily(db, 4, 0, -999), 23.0f },
        { "rule C: nothing left", indicators::closesumdaily(db, 1, -2, -999), 0.0f },
    };
    // The closes sum over 4 bars to 11 + 12 = 23: bar 2 and bar 4's 0 add nothing. With n = 1 and
    // k = −2 the window is bar 2 alone, leaving 0 rather than the default.
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}

TEST(Energy, SumIsHeldInSinglePrecision)
{
    struct Case {
        const char* name;
        const char* rows;
        int n;
        const char* expected;
    } cases[] = {
        { "below 1024 a close comes back exact", "2024/03/04 0 0 0 1023.9997 100", 1, "1023.9997" },
        { "from 1024 on the fourth decimal can move", "2024/03/04 0 0 0 1024.0003 100", 1, "1024.0002" },
        { "from 2^24 on 1 is lost", "2024/03/04 0 0 0 16777216 100\n2024/03/05 0 0 0 1 100", 2, "16777216" },
    };
    // A float near 1024 has steps of 2^−13, about 0.000122, so 1024.0003 becomes 1024.000244 and
    // reads 1024.0002. At 2^24 the step is 1, so 16777216 + 1 rounds back to 16777216.
    for (const auto& c : cases) {
        auto db = everywhere(c.rows);
        // The float sum is turned back into a currency value so that the float's rounding shows in
        // four decimals.
        Currency result = Currency::from_double(indicators::closesumdaily(db, c.n, 0, -999));
        Currency expected;
        ASSERT_TRUE(Currency::parse(c.expected, expected));
        EXPECT_EQ(result, expected) << c.name;
    }
}

TEST(Energy, MidPriceTiesGoToEven)
{
    auto db = everywhere(R"(
        2024/03/04 0 10.0001 10 10 100
        2024/03/05 0 11       9 10 100
    )");
    EXPECT_EQ(indicators::plusenergydaily(db, 1, 0, -999), 1.0f); // mid 10.00005 is held as 10.0000
    // The previous mid of 10 also gives 10 − 9 = 1 for minus energy; a mid of 10.0001 would give
    // 1.0001.
    EXPECT_EQ(indicators::minusenergydaily(db, 1, 0, -999), 1.0f);
}

TEST(Energy, OffsetPastTheNewestBarThrows)
{
    auto db = everywhere("2024/03/04 10 12 9 11 100\n2024/03/05 10 12 9 11 100");
    EXPECT_THROW(indicators::strongenergydaily(db, 1, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::closesumdaily(db, 1, 1, -999), IndicatorError);
    // A window of 0 at offset 0 still reads the bar after the window's end, which lies past the
    // newest bar.
    EXPECT_THROW(indicators::strongenergydaily(db, 0, 0, -999), IndicatorError) << "tests a bar past the newest";
}

} // namespace energy_test
