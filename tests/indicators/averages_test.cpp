// Moving averages: the window fit rules, the first-bar test, rounding, the six series, the contract.
#include <gtest/gtest.h>

#include "indicators/averages.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace averages_test {

using indicators::IndicatorError;
using indicators::Series;
using platform::Currency;
using testing_support::bar_closes;
using testing_support::put_bars;

namespace {

using testing_support::cy;

store::Database daily(const char* closes, long long volume = 100)
{
    // Each close in the string becomes one chart daily bar with the given volume; the cases use
    // "-" for a bar without data.
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes(closes, volume));
    return db;
}

} // namespace

TEST(MovingAverage, FitsFirstBarAndRounding)
{
    // n is the window length and k the offset from the newest bar, 0 the newest and −1 the one
    // before. With "10 11 12 13", n = 3 and k = −1, the window is bars 1 to 3 with mean 11. With n
    // = 4 the same offset would need a bar 0, so the default is returned.
    struct Case {
        const char* name;
        const char* closes;
        int n, k;
        const char* expected;
    } cases[] = {
        { "window starts at bar 1", "10 11 12 13", 3, -1, "11" },
        { "one bar short", "10 11 12 13", 4, -1, "-999" },
        { "window exactly the series", "10 11 12 13", 4, 0, "11.5" },
        { "first bar without data", "- 11 12 13", 3, 0, "12" },
        { "first bar of the window without data", "10 - 12 13", 3, 0, "-999" },
        { "bar without data inside holds the close before it", "10 12 - 13", 3, 0, "12.333" },
        { "a gap of two holds the close before it", "10 12 - - 13", 4, 0, "12.25" },
        { "tie at four decimals rounds half up to three", "10.001 10.000", 2, 0, "10.001" },
        { "thirds", "10 10 11", 3, 0, "10.333" },
        { "mean held to four decimals before rounding (2.000467 to 2.0005)", "2 2 2.0014", 3, 0, "2.001" },
        { "mean below the half rounds down", "2 2 2.0013", 3, 0, "2" },
    };
    for (const auto& c : cases) {
        auto db = daily(c.closes);
        // Each case gets a fresh database; −999 is returned whenever the window cannot be formed.
        EXPECT_EQ(indicators::madaily(db, c.n, c.k, -999), cy(c.expected)) << c.name;
    }
}

TEST(MovingAverage, EachSeriesReadsItsOwnArrayAndCount)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes("1 2 3 4 5 6"));
    put_bars(db.second.daily_bars, db.second.daily_count, bar_closes("10 20 30 40 50 60"));
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bar_closes("100 200 300"));
    put_bars(db.second.weekly_bars, db.second.weekly_count, bar_closes("1000 2000 3000"));
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bar_closes("7 8"));
    put_bars(db.second.monthly_bars, db.second.monthly_count, bar_closes("70 80"));
    // The second stock's arrays are longer than their counts: only the counts say where the newest bar is.
    db.second.daily_bars.push_back(db.second.daily_bars.back());
    db.second.weekly_bars.push_back(db.second.weekly_bars.back());
    struct Case {
        const char* name;
        Currency value;
        const char* expected;
    } cases[] = {
        { "daily", indicators::madaily(db, 2, 0, -999), "5.5" },
        { "second daily", indicators::masecond(db, 2, 0, -999), "55" },
        { "weekly", indicators::maweekly(db, 2, 0, -999), "250" },
        { "second weekly", indicators::masecondweekly(db, 2, 0, -999), "2500" },
        { "monthly", indicators::mamonthly(db, 2, 0, -999), "7.5" },
        { "second monthly", indicators::masecondmonthly(db, 2, 0, -999), "75" },
        { "monthly does not fit 3", indicators::mamonthly(db, 3, 0, -999), "-999" },
        { "second monthly does not fit 3", indicators::masecondmonthly(db, 3, 0, -999), "-999" },
    };
    // The monthly series holds only two bars, so a window of 3 takes the default in both monthly
    // cases.
    for (const auto& c : cases)
        EXPECT_EQ(c.value, cy(c.expected)) << c.name;
}

TEST(MovingAverage, VolumeAverageLeavesOutDaysWithoutData)
{
    store::Database db = daily("10 11 12 13 14");
    const long long volumes[] = { 100, 200, -1, 400, 0 };
    // A volume of −1 marks a day without data; the 0 on bar 5 is a traded-nothing day that still
    // has data.
    for (int i = 1; i <= 5; ++i)
        db.chart.daily_bars[i].volume = Currency::from_units(volumes[i - 1]);
    // (100 + 200 + 400) / 3: the day without data neither adds −1 nor counts in the divisor.
    EXPECT_EQ(indicators::volumemadaily(db, 4, -1, -999), cy("233.333"));
    // The window of 3 ending at bar 4 holds 200, −1 and 400, giving (200 + 400) / 2 = 300; the
    // default 0 is never used.
    EXPECT_EQ(indicators::volumemadaily(db, 3, -1, 0), cy("300"));
    // 100 + 200 + 400 + 0 over 4 counted days gives 175.
    EXPECT_EQ(indicators::volumemadaily(db, 5, 0, -999), cy("175")) << "an untraded day with data counts its 0";
    // The window is bars 3 and 4, and bar 3 has volume −1.
    EXPECT_EQ(indicators::volumemadaily(db, 2, -1, -999), cy("-999")) << "first bar of the window lacks data";
}

TEST(MovingAverage, ArgumentsOutsideTheContractThrow)
{
    auto db = daily("10 11 12 13");
    // The contract asks for n of at least 1 and k of at most 0; a positive k would reach past the
    // newest bar.
    EXPECT_THROW(indicators::madaily(db, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::madaily(db, -3, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::madaily(db, 2, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::madaily(db, 30000, -30000, -999), IndicatorError); // N − k leaves 16 bits
    EXPECT_THROW(indicators::volumemadaily(db, 2, 1, -999), IndicatorError);
    // The general entry point with a Series selector applies the same rule.
    EXPECT_THROW(indicators::ma(db, Series::weekly, 0, 0, -999), IndicatorError);
}

TEST(InnerAverage, MeanDailyCloseInsideAWeekOrMonth)
{
    store::Database db;
    // The columns are date, open, high, low, close and volume, with "-" as the volume of a day
    // without data; the weekly and monthly bars give the first day of each period.
    put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_rows(R"(
        2024/01/29 0 0 0  8 100
        2024/01/30 0 0 0  9 100
        2024/01/31 0 0 0 10 100
        2024/02/01 0 0 0  0 -
        2024/02/02 0 0 0  0 -
        2024/02/05 0 0 0 12 100
        2024/02/06 0 0 0  0 -
        2024/02/07 0 0 0 13 100
        2024/02/08 0 0 0 14 100
        2024/02/09 0 0 0 15 100
        2024/02/12 0 0 0 16 100
        2024/02/13 0 0 0 17 100
    )"));
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, testing_support::bar_rows(R"(
        2024/01/29 0 0 0 10 300
        2024/02/05 0 0 0 15 400
        2024/02/12 0 0 0 17 200
    )"));
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, testing_support::bar_rows(R"(
        2024/01/29 0 0 0 10 300
        2024/02/01 0 0 0 17 600
    )"));
    // Offset 0 reads the week of 2024/02/12 (16 and 17, mean 16.5). Offset −2 reads the week of
    // 2024/01/29, whose last day 2024/02/02 lacks data. Monthly −1 reads January's 8, 9 and 10 for
    // 9.
    struct Case {
        const char* name;
        Currency value;
        const char* expected;
    } cases[] = {
        { "newest week", indicators::inneraverageweekly(db, 0, -999), "16.5" },
        { "any offset from 0 up is the newest week", indicators::inneraverageweekly(db, 3, -999), "16.5" },
        // 12, 12 (held), 13, 14, 15
        { "a day without data inside holds the close before it", indicators::inneraverageweekly(db, -1, -999), "13.2" },
        { "last day of the period without data", indicators::inneraverageweekly(db, -2, -999), "-999" },
        // 12, 12 (held), 13, 14, 15, 16, 17 over 7
        { "leading days without data are left out", indicators::inneraveragemonthly(db, 0, -999), "14.1429" },
        { "monthly before the newest", indicators::inneraveragemonthly(db, -1, -999), "9" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, cy(c.expected)) << c.name;

    // Once the newest day lacks data, the newest week fails even though its other day still has a
    // close.
    db.chart.daily_bars[12].volume = Currency(-1);
    EXPECT_EQ(indicators::inneraverageweekly(db, 0, -999), cy("-999")) << "newest day without data";
    db.chart.weekly_bars[2].date = platform::makedate(2024, 2, 4); // a Sunday: no daily bar holds it
    // A period start that matches no daily bar throws rather than returning the default.
    EXPECT_THROW(indicators::inneraverageweekly(db, -1, -999), IndicatorError);
    // With three weekly bars, offset −3 names bar 0.
    EXPECT_THROW(indicators::inneraverageweekly(db, -3, -999), IndicatorError) << "before bar 1";
}

} // namespace averages_test
