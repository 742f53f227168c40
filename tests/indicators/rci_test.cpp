// Rank correlation index: ranks with ties, bars without data, fit rules, the period contract.
#include <gtest/gtest.h>

#include "indicators/rci.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace rci_test {

using indicators::IndicatorError;
using platform::Currency;
using testing_support::bar_closes;
using testing_support::put_bars;

namespace {

using testing_support::cy;

} // namespace

// Tests the rank correlation index, RCI, on every series: ties, bars without data, the fit of the
// window, and the period contract.
TEST(Rci, RanksOfClosesAgainstRanksOfDates)
{
    // RCI is 100 × (1 − 6Σd² / (n(n² − 1))). Here d is a bar's close rank (highest = 1, tied
    // closes share the mean rank) minus its date rank (latest = 1). For 7 7 7 7, the ranks 2.5
    // each against 4, 3, 2, 1 give Σd² = 5 and 100 × (1 − 30/60) = 50. For 3 1 2, Σd² = 6 gives
    // −50.
    struct Case {
        const char* name;
        const char* closes;
        int n, k;
        const char* expected;
    } cases[] = {
        { "strictly rising", "1 2 3 4 5", 5, 0, "100" },
        { "strictly falling", "5 4 3 2 1", 5, 0, "-100" },
        { "all equal", "7 7 7 7", 4, 0, "50" },
        { "two equal highest closes share 1.5", "10 12 12 11", 4, 0, "35" },
        // closes 10, 10 (held), 12, 11: close ranks 3.5, 3.5, 1, 2 against date ranks 4, 3, 2, 1
        { "a bar without data holds the close before it", "10 - 12 11", 4, 0, "75" },
        { "two bars without data share the held rank", "10 - - 11", 4, 0, "80" },
        { "window exactly fits", "1 2 3 4 5", 4, -1, "100" },
        { "one bar short", "1 2 3 4 5", 5, -1, "-999" },
        { "first bar without data", "- 2 3 4 5", 4, 0, "100" },
        { "first bar of the window without data", "1 - 3 4 5", 4, 0, "-999" },
        { "one decimal", "3 1 2", 3, 0, "-50" },
    };
    // Each series is filled separately from the same closes, so daily, weekly and monthly must
    // agree. The second stock is tested on its own below.
    for (const auto& c : cases) {
        store::Database db;
        put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes(c.closes));
        put_bars(db.chart.weekly_bars, db.chart.weekly_count, bar_closes(c.closes));
        put_bars(db.chart.monthly_bars, db.chart.monthly_count, bar_closes(c.closes));
        EXPECT_EQ(indicators::rcidaily(db, c.n, c.k, -999), cy(c.expected)) << c.name;
        EXPECT_EQ(indicators::rciweekly(db, c.n, c.k, -999), cy(c.expected)) << c.name;
        EXPECT_EQ(indicators::rcimonthly(db, c.n, c.k, -999), cy(c.expected)) << c.name;
    }
}

TEST(Rci, SecondStockAndContract)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes("1 2 3"));
    // The second stock's falling closes give −100, while the chart's own daily bars rise.
    put_bars(db.second.daily_bars, db.second.daily_count, bar_closes("3 2 1"));
    EXPECT_EQ(indicators::rcisecond(db, 3, 0, -999), cy("-100"));
    // Periods below 2 and positive offsets throw.
    EXPECT_THROW(indicators::rcidaily(db, 1, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::rcidaily(db, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::rcidaily(db, 2, 1, -999), IndicatorError);
}

} // namespace rci_test
