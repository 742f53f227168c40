// Deviation rates and gap, envelopes, Bollinger bands and the price ratio.
#include <gtest/gtest.h>

#include "indicators/deviation.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace deviation_test {

using indicators::IndicatorError;
using platform::Currency;
using testing_support::bar_closes;
using testing_support::put_bars;

namespace {

using testing_support::cy;

store::Database both(const char* chart, const char* second)
{
    // Chart and second stock get their own closes. daily_pos is set to the chart's newest bar,
    // which the price ratio reads as the display position.
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes(chart));
    put_bars(db.second.daily_bars, db.second.daily_count, bar_closes(second));
    db.daily_pos = db.chart.daily_count;
    return db;
}

} // namespace

TEST(Deviation, RatesEnvelopesAndBands)
{
    // member adapts each indicator to one signature, with the lambda fixing the extra parameters.
    // Traces: "95 105" has a mean of 100 and a close of 105, so 5. Envelope p = 10 gives 123.457 ×
    // 1.1 = 135.8027, rounded to 135.803. The band m = 2 on 1 to 5 has mean 3 and deviation √2 =
    // 1.4142, so 3 + 2.8284 = 5.828.
    struct Case {
        const char* name;
        const char* closes;
        Currency (*member)(const store::Database&, int, int);
        int n, k;
        const char* expected;
    } cases[] = {
        { "close 105 against 100", "95 105",
            [](auto& db, int n, int k) { return indicators::madeviationdaily(db, n, k, -999); }, 2, 0, "5" },
        { "-0.05 rounds away from zero", "100.05 99.95",
            [](auto& db, int n, int k) { return indicators::madeviationdaily(db, n, k, -999); }, 2, 0, "-0.1" },
        { "a bar without data holds the close before it", "90 100 -",
            [](auto& db, int n, int k) { return indicators::madeviationdaily(db, n, k, -999); }, 2, 0, "0" },
        // closes 2, 2 (held), 6, 2 about their mean 3: √(12 / 4) = 1.7321
        { "a band over a bar without data", "4 2 - 6 2",
            [](auto& db, int n, int k) { return indicators::bollingerdaily(db, n, 1, k, -999); }, 4, 0, "4.732" },
        { "no average", "- 100", [](auto& db, int n, int k) { return indicators::madeviationdaily(db, n, k, 7); }, 2, 0,
            "7" },
        { "envelope p = 10", "123.457",
            [](auto& db, int n, int k) { return indicators::envelopedaily(db, n, 10, k, -999); }, 1, 0, "135.803" },
        { "envelope p = -10", "123.457",
            [](auto& db, int n, int k) { return indicators::envelopedaily(db, n, -10, k, -999); }, 1, 0, "111.111" },
        { "envelope p = 0", "123.457",
            [](auto& db, int n, int k) { return indicators::envelopedaily(db, n, 0, k, -999); }, 1, 0, "123.457" },
        { "envelope without average", "1 2",
            [](auto& db, int n, int k) { return indicators::envelopedaily(db, n, 10, k, -999); }, 3, 0, "-999" },
        { "band of equal closes", "7 7 7",
            [](auto& db, int n, int k) { return indicators::bollingerdaily(db, n, 3, k, -999); }, 3, 0, "7" },
        { "band m = 2", "1 2 3 4 5",
            [](auto& db, int n, int k) { return indicators::bollingerdaily(db, n, 2, k, -999); }, 5, 0, "5.828" },
        { "band m = -2", "1 2 3 4 5",
            [](auto& db, int n, int k) { return indicators::bollingerdaily(db, n, -2, k, -999); }, 5, 0, "0.172" },
        { "band m = 0", "1 2 3 4 5",
            [](auto& db, int n, int k) { return indicators::bollingerdaily(db, n, 0, k, -999); }, 5, 0, "3" },
        { "band passes its own default", "1 2",
            [](auto& db, int n, int k) { return indicators::bollingerdaily(db, n, 2, k, -5); }, 3, 0, "-5" },
    };
    for (const auto& c : cases) {
        // Both stocks get the same closes, so any member reading either series sees the same bars.
        auto db = both(c.closes, c.closes);
        EXPECT_EQ(c.member(db, c.n, c.k), cy(c.expected)) << c.name;
    }
}

TEST(Deviation, BollingerRoundsTheMeanEachSquareAndTheDeviation)
{
    // Closes 10.29, 10.33, 10.30, 10.39: the mean 10.3275 is held as 10.328; the squares 0.001444, 0.000004,
    // 0.000784 and 0.003844 as 0.0014, 0, 0.0008 and 0.0038; √(0.006 / 4) = 0.038730 as 0.0387. An unrounded
    // mean would give 10.406 and 10.249 for m = ±2, unrounded squares 10.406 and 10.25.
    auto db = testing_support::everywhere(bar_closes("10.29 10.33 10.3 10.39"));
    // All four series hold the same closes, so each member is checked against the same worked
    // rounding.
    struct Case {
        const char* name;
        Currency value;
        const char* expected;
    } cases[] = {
        { "m = 2: 10.4054", indicators::bollingerdaily(db, 4, 2, 0, -999), "10.405" },
        { "m = -2: 10.2506 rounds away from zero", indicators::bollingerweekly(db, 4, -2, 0, -999), "10.251" },
        { "m = 1: 10.3667", indicators::bollingermonthly(db, 4, 1, 0, -999), "10.367" },
        { "m = 0: the rounded mean", indicators::bollingersecond(db, 4, 0, 0, -999), "10.328" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, cy(c.expected)) << c.name;
}

TEST(Deviation, EachMemberReadsItsOwnSeries)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes("95 105"));
    put_bars(db.second.daily_bars, db.second.daily_count, bar_closes("90 110"));
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bar_closes("100 90"));
    put_bars(db.second.weekly_bars, db.second.weekly_count, bar_closes("100 80"));
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bar_closes("10 30"));
    put_bars(db.second.monthly_bars, db.second.monthly_count, bar_closes("30 10"));
    // Weekly 100, 90 has a mean of 95 and gives (90 − 95) / 95 = −5.26, so −5.3. Second weekly
    // 100, 80 gives −10 / 90, so −11.1. Monthly 10, 30 has a mean of 20, so +50. The gap is the
    // chart's 5 minus the second's 10.
    struct Case {
        const char* name;
        Currency value;
        const char* expected;
    } cases[] = {
        { "daily", indicators::madeviationdaily(db, 2, 0, -999), "5" },
        { "second", indicators::madeviationsecond(db, 2, 0, -999), "10" },
        { "weekly", indicators::madeviationweekly(db, 2, 0, -999), "-5.3" },
        { "second weekly", indicators::madeviationsecondweekly(db, 2, 0, -999), "-11.1" },
        { "monthly", indicators::madeviationmonthly(db, 2, 0, -999), "50" },
        { "second monthly", indicators::madeviationsecondmonthly(db, 2, 0, -999), "-50" },
        { "gap", indicators::madeviationgapdaily(db, 2, 0, -999), "-5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, cy(c.expected)) << c.name;
}

TEST(Deviation, GapIsFormedFromUnroundedRates)
{
    // Rates 0.04 and −0.04 round to 0.0 each, but their difference 0.08 rounds to 0.1.
    auto db = both("99.96 100.04", "100.04 99.96");
    EXPECT_EQ(indicators::madeviationdaily(db, 2, 0, -999), cy("0"));
    EXPECT_EQ(indicators::madeviationgapdaily(db, 2, 0, -999), cy("0.1"));
    // The second stock's first bar lacks data, so its 3-bar average fails and the gap takes the
    // default.
    auto missing = both("1 2 3", "- 2 3");
    EXPECT_EQ(indicators::madeviationgapdaily(missing, 3, 0, -999), cy("-999"));
}

TEST(PriceRatio, ReferenceBarComesFromTheChartsDisplayPosition)
{
    // With daily_pos 4 and N = 3, the reference is bar 2, close 20. Bar 4 (25) gives 125 and bar 5
    // (30) gives 150. On the second stock bar 2 is 50, so bar 4's 75 gives 150. With N = 2 the
    // reference is bar 3 (22), and bar 2's 20 gives 90.9. N = 1 takes bar 4 (25), so bar 5 gives
    // 120.
    auto db = both("10 20 22 25 30", "40 50 60 75 -");
    db.daily_pos = 4; // the chart shows bars up to 25; the reference bar is daily_pos − N + 1
    struct Case {
        const char* name;
        Currency value;
        const char* expected;
    } cases[] = {
        { "newest bar against bar 2", indicators::kabukahiritudaily(db, 3, -1, -999), "125" },
        { "the reference bar itself", indicators::kabukahiritudaily(db, 3, -3, -999), "100" },
        { "a bar after the display position", indicators::kabukahiritudaily(db, 3, 0, -999), "150" },
        { "second stock, same reference bar", indicators::kabukahiritusecond(db, 3, -1, -999), "150" },
        { "second stock bar without data", indicators::kabukahiritusecond(db, 3, 0, -999), "-999" },
        { "bar before bar 1", indicators::kabukahiritudaily(db, 3, -5, -999), "-999" },
        { "one decimal", indicators::kabukahiritudaily(db, 2, -3, -999), "90.9" },
        { "reference at the display position", indicators::kabukahiritudaily(db, 1, 0, -999), "120" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, cy(c.expected)) << c.name;
    // Bar 2 is the reference bar for N = 3, so marking it without data fails every offset.
    db.chart.daily_bars[2].volume = Currency(-1);
    EXPECT_EQ(indicators::kabukahiritudaily(db, 3, -1, -999), cy("-999")) << "reference bar without data";
}

TEST(Deviation, ArgumentsOutsideTheContractThrow)
{
    // The closes 0 0 5 make the two-bar average ending at bar 2 equal 0 and bar 2's close 0, so
    // both divisions would be by zero. With daily_pos 3 and N = 4 the reference falls on bar 0.
    auto db = both("0 0 5", "1 2 3");
    EXPECT_THROW(indicators::madeviationdaily(db, 2, -1, -999), IndicatorError); // moving average of 0
    EXPECT_THROW(indicators::madeviationdaily(db, 0, 0, -999), IndicatorError);
    // An offset of 1 reaches past the newest bar.
    EXPECT_THROW(indicators::bollingerdaily(db, 2, 1, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::kabukahiritudaily(db, 2, 0, -999), IndicatorError); // reference close of 0
    EXPECT_THROW(indicators::kabukahiritudaily(db, 4, 0, -999), IndicatorError); // reference before bar 1
    EXPECT_THROW(indicators::kabukahiritudaily(db, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::kabukahiritudaily(db, 1, 1, -999), IndicatorError);
}

} // namespace deviation_test
