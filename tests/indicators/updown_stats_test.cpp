// Rising and falling bar statistics: pending volumes and counts, untraded bars, the fit rule.
#include <gtest/gtest.h>

#include "indicators/updown_stats.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace updown_stats_test {

using indicators::IndicatorError;
using platform::Currency;
using testing_support::bar_rows;
using testing_support::put_bars;

namespace {

using testing_support::cy;

} // namespace

TEST(UpDownStats, SixFamiliesOverOneWindow)
{
    struct Case {
        const char* name;
        const char* rows;
        int n, k;
        const char* updays;
        const char* upvolume;
        const char* risesum;
        const char* downdays;
        const char* downvolume;
        const char* fallsum;
    } cases[] = {
        { "unchanged bars lead up to a rise", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 11 100
            2024/03/07 0 0 0 11 100
            2024/03/08 0 0 0 12 100
            2024/03/11 0 0 0 11 100)",
            5, 0, "4", "400", "2", "1", "100", "1" },
        { "an untraded bar counts but adds no volume", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 11 0
            2024/03/07 0 0 0 12 100)",
            3, 0, "3", "200", "2", "0", "0", "0" },
        // A day without data is no move and leads up to none: the next bar is compared with the close before it.
        { "a bar without data holds the close before it", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 12 -1
            2024/03/06 0 0 0 11 300)",
            2, 0, "1", "300", "1", "0", "0", "0" },
        { "a bar without data with its stored zeros", R"(
            2024/03/04 0 0 0 12 100
            2024/03/05 0 0 0 0 -
            2024/03/06 0 0 0 11 300)",
            2, 0, "0", "0", "0", "1", "300", "1" },
        { "days without data inside the window", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 0 -
            2024/03/07 0 0 0 0 -
            2024/03/08 0 0 0 10 200
            2024/03/11 0 0 0 12 300)",
            5, 0, "2", "400", "3", "1", "200", "1" },
        // The stored zeros before a listing are no close: the listing day rises from nothing.
        { "the listing day alone", R"(
            2024/03/04 0 0 0 0 -
            2024/03/05 0 0 0 0 -
            2024/03/06 0 0 0 10 100)",
            2, 0, "0", "0", "0", "0", "0", "0" },
        { "the day after the listing", R"(
            2024/03/04 0 0 0 0 -
            2024/03/05 0 0 0 0 -
            2024/03/06 0 0 0 0 -
            2024/03/07 0 0 0 10 100
            2024/03/08 0 0 0 11 100)",
            4, 0, "1", "100", "1", "0", "0", "0" },
        { "unchanged bars after the last rise are dropped", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 11 100
            2024/03/07 0 0 0 11 100)",
            3, 0, "1", "100", "1", "0", "0", "0" },
        { "unchanged only", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 10 100
            2024/03/06 0 0 0 10 100)",
            2, 0, "0", "0", "0", "0", "0", "0" },
        { "N + 1 bars exactly", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 10.5 50
            2024/03/06 0 0 0 10.25 70)",
            2, 0, "1", "50", "0.5", "1", "70", "0.25" },
        { "the window alone does not fit", R"(
            2024/03/05 0 0 0 10.5 50
            2024/03/06 0 0 0 10.25 70)",
            2, 0, "-999", "-999", "-999", "-999", "-999", "-999" },
        { "empty window", R"(
            2024/03/05 0 0 0 10.5 50
            2024/03/06 0 0 0 10.25 70)",
            0, 0, "0", "0", "0", "0", "0", "0" },
    };
    for (const auto& c : cases) {
        auto bars = bar_rows(c.rows);
        store::Database db;
        put_bars(db.chart.daily_bars, db.chart.daily_count, bars);
        put_bars(db.chart.weekly_bars, db.chart.weekly_count, bars);
        put_bars(db.chart.monthly_bars, db.chart.monthly_count, bars);
        put_bars(db.second.daily_bars, db.second.daily_count, bars);
        EXPECT_EQ(indicators::updaysdaily(db, c.n, c.k, -999), cy(c.updays)) << c.name;
        EXPECT_EQ(indicators::upvolumeweekly(db, c.n, c.k, -999), cy(c.upvolume)) << c.name;
        EXPECT_EQ(indicators::risesummonthly(db, c.n, c.k, -999), cy(c.risesum)) << c.name;
        EXPECT_EQ(indicators::downdayssecond(db, c.n, c.k, -999), cy(c.downdays)) << c.name;
        EXPECT_EQ(indicators::downvolumedaily(db, c.n, c.k, -999), cy(c.downvolume)) << c.name;
        EXPECT_EQ(indicators::fallsumweekly(db, c.n, c.k, -999), cy(c.fallsum)) << c.name;
    }
}

TEST(UpDownStats, PendingVolumeSurvivesUntradedBarsButNotAFall)
{
    auto bars = bar_rows(R"(
        2024/03/04 0 0 0 10 100
        2024/03/05 0 0 0 10 40
        2024/03/06 0 0 0 11 0
        2024/03/07 0 0 0 11 60
        2024/03/08 0 0 0 10 10
        2024/03/11 0 0 0 10 20
        2024/03/12 0 0 0 12 30)");
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bars);
    // Bar 3 would be a rise but is untraded: never compared. Volumes pend from bars 2 and 4 (unchanged);
    // the fall of bar 5 takes 10 + 100 into the down volume and clears the up side, bar 6 pends 20 and the
    // rise of bar 7 takes 30 + 20 into the up volume.
    EXPECT_EQ(indicators::upvolumedaily(db, 6, 0, -999), Currency(50));
    EXPECT_EQ(indicators::downvolumedaily(db, 6, 0, -999), Currency(110));
    // Counts: bars 2, 3 (untraded) and 4 pend 3 for the fall of bar 5; bar 6 pends 1 for the rise of bar 7.
    EXPECT_EQ(indicators::downdaysdaily(db, 6, 0, -999), Currency(4));
    EXPECT_EQ(indicators::updaysdaily(db, 6, 0, -999), Currency(2));
}

TEST(UpDownStats, OffsetPastTheNewestBarThrows)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows("2024/03/04 0 0 0 10 100\n2024/03/05 0 0 0 11 100"));
    EXPECT_THROW(indicators::updaysdaily(db, 1, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::fallsumdaily(db, 1, 1, -999), IndicatorError);
}

} // namespace updown_stats_test
