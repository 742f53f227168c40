// Volume sums, volume ratios and volume-ratio sums on daily and weekly series.
#include <gtest/gtest.h>

#include "indicators/volume_sums.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace volume_sums_test {

using indicators::IndicatorError;
using indicators::Series;
using platform::Currency;
using testing_support::put_bars;

namespace {

using testing_support::cy;

// The same volumes in every daily and weekly series; volume "-1" is a bar without data.
store::Database volumes(std::initializer_list<long long> list)
{
    // The vector starts with one default bar ahead of the listed volumes, and the cases count
    // windows over the listed volumes alone: with { 10, 20, 30, 40 }, N = 4 and K = -1 end at 30
    // and find three bars, so the fallback comes back.
    std::vector<store::Bar> bars(1);
    for (long long v : list) {
        store::Bar bar;
        bar.close = bar.open = bar.high = bar.low = Currency(10);
        bar.volume = Currency::from_units(v);
        // A volume of -1 also zeroes every price, so the bar looks like a day without data rather
        // than an untraded bar with volume 0.
        if (v == -1)
            bar.close = bar.open = bar.high = bar.low = Currency(0);
        bars.push_back(bar);
    }
    store::Database db;
    // Every series gets the same bars so each variant of a function reads identical data and can
    // share one expected value.
    put_bars(db.chart.daily_bars, db.chart.daily_count, bars);
    put_bars(db.second.daily_bars, db.second.daily_count, bars);
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bars);
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bars);
    return db;
}

} // namespace

// The ratio is the volume at the offset over the window's sum, in percent: { 100, 0, -1, 200 }
// sums to 300, and 200 / 300 gives 66.7 on daily series and 66.667 on weekly ones; -1 / 400 gives
// -0.3 and -0.25.
TEST(VolumeSums, SumsAndRatiosOfOneWindow)
{
    struct Case {
        const char* name;
        std::initializer_list<long long> volumes;
        int n, k;
        const char* sum;
        const char* daily_ratio;
        const char* weekly_ratio;
    } cases[] = {
        { "0 and -1 add nothing", { 100, 0, -1, 200 }, 4, 0, "300", "66.7", "66.667" },
        { "one of three", { 1, 1, 1 }, 3, 0, "3", "33.3", "33.333" },
        { "bar without data at the offset", { 100, 100, 200, -1 }, 4, 0, "400", "-0.3", "-0.25" },
        { "untraded bar at the offset", { 100, 100, 200, 0 }, 4, 0, "400", "0", "0" },
        { "nothing traded", { 0, -1, 0 }, 3, 0, "0", "-999", "0" },
        { "window exactly fits", { 10, 20, 30, 40 }, 3, -1, "60", "50", "50" },
        { "one bar short", { 10, 20, 30, 40 }, 4, -1, "-999", "-999", "-999" },
        { "first bar without data is not tested", { -1, 20, 30 }, 3, 0, "50", "60", "60" },
        { "empty window", { 10, 20 }, 0, 0, "0", "-999", "0" },
    };
    // Daily and second series share one expected ratio, weekly and monthly the other; a zero total
    // gives the fallback -999 on the first pair and 0 on the second.
    for (const auto& c : cases) {
        auto db = volumes(c.volumes);
        EXPECT_EQ(indicators::volumesumdaily(db, c.n, c.k, -999), cy(c.sum)) << c.name;
        EXPECT_EQ(indicators::volumesumweekly(db, c.n, c.k, -999), cy(c.sum)) << c.name;
        EXPECT_EQ(indicators::volumeratiodaily(db, c.n, c.k, -999), cy(c.daily_ratio)) << c.name;
        EXPECT_EQ(indicators::volumeratiosecond(db, c.n, c.k, -999), cy(c.daily_ratio)) << c.name;
        EXPECT_EQ(indicators::volumeratioweekly(db, c.n, c.k, -999), cy(c.weekly_ratio)) << c.name;
        EXPECT_EQ(indicators::volumeratiomonthly(db, c.n, c.k, -999), cy(c.weekly_ratio)) << c.name;
    }
}

// N + M bars are needed though the M windows cover only N + M - 1 of them; on daily series that
// bar before the windows must hold data, so { -1, 20, 30, 40 } falls back there while weekly still
// sums 117.143.
TEST(VolumeSums, RatioSumsAskOneBarMoreAndTestItOnDailySeries)
{
    struct Case {
        const char* name;
        std::initializer_list<long long> volumes;
        int n, m, k;
        const char* daily;
        const char* weekly;
    } cases[] = {
        // ratios of bars 3 and 4 over two-bar windows: 30 / 50 = 60 and 40 / 70 = 57.1 (57.143)
        { "two ratios", { 10, 20, 30, 40 }, 2, 2, 0, "117.1", "117.143" },
        { "N + M bars needed", { 20, 30, 40 }, 2, 2, 0, "-999", "-999" },
        { "bar before the windows without data", { -1, 20, 30, 40 }, 2, 2, 0, "-999", "117.143" },
        { "every ratio meets a zero total", { 5, 0, 0, 0 }, 2, 2, 0, "-999", "0" },
        { "no ratios", { 10, 20 }, 1, 0, 0, "-999", "0" },
        { "a ratio of 0 counts", { 5, 5, 0, 7 }, 2, 2, 0, "100", "100" },
    };
    // In { 5, 5, 0, 7 } bar 3 gives 0 / 5 = 0 and bar 4 gives 7 / 7 = 100; the zero ratio still
    // counts, so daily shows 100 rather than the fallback.
    for (const auto& c : cases) {
        auto db = volumes(c.volumes);
        EXPECT_EQ(indicators::volumeratiosumdaily(db, c.n, c.m, c.k, -999), cy(c.daily)) << c.name;
        EXPECT_EQ(indicators::volumeratiosumsecond(db, c.n, c.m, c.k, -999), cy(c.daily)) << c.name;
        EXPECT_EQ(indicators::volumeratiosumweekly(db, c.n, c.m, c.k, -999), cy(c.weekly)) << c.name;
        EXPECT_EQ(indicators::volumeratiosummonthly(db, c.n, c.m, c.k, -999), cy(c.weekly)) << c.name;
    }
}

// An offset of 1 points past the newest bar; each family throws IndicatorError there instead of
// returning the fallback.
TEST(VolumeSums, OffsetPastTheNewestBarThrows)
{
    auto db = volumes({ 10, 20 });
    EXPECT_THROW(indicators::volumesumdaily(db, 1, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::volumeratioweekly(db, 1, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::volumeratiosumdaily(db, 1, 1, 1, -999), IndicatorError);
}

} // namespace volume_sums_test
