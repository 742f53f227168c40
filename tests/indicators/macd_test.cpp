// Exponential average and MACD in single precision.
#include <gtest/gtest.h>

#include "indicators/macd.h"
#include "support/bar_table.h"

namespace macd_test {

using indicators::IndicatorError;
using platform::Currency;
using testing_support::bar_closes;
using testing_support::put_bars;

namespace {

// Tests the exponential average (ema) and MACD, each in daily, weekly, monthly and second-stock
// variants. The helper passes a text of closes to testing_support::everywhere, and every case
// expects one value from all four variants. Exact float comparison only works because the results
// are rounded as the cases show. The last argument of each call, −999 or −7, is what comes back
// when the window lacks bars or data.
store::Database everywhere(const char* closes)
{
    return testing_support::everywhere(testing_support::bar_closes(closes));
}

} // namespace

TEST(Ema, SeedStepsAndRounding)
{
    // A case gives the closes, the period n, the offset k (k = −1 ends one bar before the latest)
    // and the result. The 2n-bar window ending at k needs data on its first bar, but that bar's
    // close never enters. For 10 11 12 13 with n = 2, the seed is (11 + 12) / 2 = 11.5, and one
    // step with 13 gives 11.5 + (13 − 11.5) × 2/3 = 12.5.
    struct Case {
        const char* name;
        const char* closes;
        int n, k;
        float expected;
    } cases[] = {
        { "seed 11.5, one step to 12.5", "10 11 12 13", 2, 0, 12.5f },
        { "the first bar is only tested", "99 11 12 13", 2, 0, 12.5f },
        { "first bar without data", "- 11 12 13", 2, 0, -999.0f },
        { "2n bars exactly", "10 11 12 13 14", 2, -1, 12.5f },
        { "one bar short", "10 11 12", 2, 0, -999.0f },
        { "n = 1 is the close to three decimals", "1 12.3456", 1, 0, 12.346f },
        { "rounding up to 1000 from below", "1 999.9996", 1, 0, 1000.0f },
        { "two decimals from 1000 on", "1 1000.0049", 1, 0, 1000.0f },
        { "two decimals above 1000", "1 1234.5678", 1, 0, 1234.57f },
        { "constant close", "12.34 12.34 12.34 12.34 12.34 12.34", 3, 0, 12.34f },
        // Held in single precision the average ends at 20941.7109…, which rounds to 20941.71; in double
        // precision it would round to 20941.72.
        { "single precision shows", "20053.9624 21226.2263 20119.2516 19239.9922 21229.4019 21171.1511", 3, 0,
            20941.71f },
    };
    for (const auto& c : cases) {
        auto db = everywhere(c.closes);
        // Results carry three decimals below 1000 and two from 1000 on, so 999.9996 gives 1000 and
        // 1234.5678 gives 1234.57.
        EXPECT_EQ(indicators::emadaily(db, c.n, c.k, -999), c.expected) << c.name;
        EXPECT_EQ(indicators::emaweekly(db, c.n, c.k, -999), c.expected) << c.name;
        EXPECT_EQ(indicators::emamonthly(db, c.n, c.k, -999), c.expected) << c.name;
        EXPECT_EQ(indicators::emasecond(db, c.n, c.k, -999), c.expected) << c.name;
    }
}

TEST(Macd, DifferenceOfTwoAverages)
{
    auto db = everywhere("10 11 12 13 14 15 16 17");
    // MACD is the ema of the first period minus the ema of the second, at the same offset. If
    // either window needs more bars than exist (period 5 needs 10, with 8 present), the call
    // returns its fallback.
    struct Case {
        const char* name;
        float value;
        float expected;
    } cases[] = {
        { "equal periods", indicators::macddaily(db, 3, 3, 0, -999), 0.0f },
        // ema(1) = 17; ema(2) = 15.5 + (17 − 15.5) × 2 / 3 = 16.5
        { "short minus long", indicators::macdweekly(db, 1, 2, 0, -999), 0.5f },
        { "long minus short", indicators::macdmonthly(db, 2, 1, 0, -999), -0.5f },
        { "longer window does not fit", indicators::macdsecond(db, 1, 5, 0, -999), -999.0f },
        { "shorter window does not fit", indicators::macddaily(db, 5, 1, 0, -7), -7.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;

    db.chart.daily_bars[3].volume = Currency(-1); // the first bar of the 4-bar window at k = −2
    EXPECT_EQ(indicators::macddaily(db, 1, 2, -2, -999), -999.0f) << "longer window starts without data";
    EXPECT_EQ(indicators::emadaily(db, 1, -2, -999), 15.0f) << "while the shorter average exists";
}

TEST(Macd, ArgumentsOutsideTheContractThrow)
{
    auto db = everywhere("10 11 12 13");
    // A period must be at least 1 and an offset at most 0.
    EXPECT_THROW(indicators::emadaily(db, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::emadaily(db, 1, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::macddaily(db, 1, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::macddaily(db, 20000, 1, 0, -999), IndicatorError); // 2n leaves 16 bits
}

} // namespace macd_test
