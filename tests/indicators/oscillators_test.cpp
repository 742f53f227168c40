// RSI, stochastics %K and %D, and the volume ratio VR.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "indicators/oscillators.h"
#include "indicators/updown_stats.h"
#include "indicators/vr.h"
#include "store/periods.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace oscillators_test {

using indicators::IndicatorError;
using indicators::State;
using platform::Currency;
using testing_support::bar_closes;
using testing_support::bar_rows;
using testing_support::everywhere;
using testing_support::put_bars;

namespace {

using testing_support::cy;

} // namespace

// Tests RSI, stochastics %K and %D, VR and the up/down counts on every series, including bars
// before a stock's first data and bars inside gaps. Closes come as text, with - for a bar without
// data. Each result is compared with cy of the expected text, and −999 is the fallback a call
// returns when its window lacks bars or data. One test also checks that the whole-series functions
// rsiseries and vrseries match the single-value calls at every bar. Another checks the argument
// contract.
TEST(Rsi, RisesAgainstAllChangesOnEverySeries)
{
    // RSI is 100 × the sum of the rises over the sum of all absolute changes, taken across the N
    // changes ending at k, so it needs N + 1 bars. For 10 11 10 12 with N = 3, the rises 1 and 2
    // and the fall 1 give 3/4 = 75. With no change the sum is 0, so the fallback is returned.
    struct Case {
        const char* name;
        const char* closes;
        int n, k;
        const char* expected;
    } cases[] = {
        { "up 3 against down 1", "10 11 10 12", 3, 0, "75" },
        { "needs N + 1 bars", "10 11 10 12", 4, 0, "-999" },
        { "N + 1 bars up to the offset", "10 11 10 12 13", 3, -1, "75" },
        { "no change", "10 10 10 10", 3, 0, "-999" },
        // A bar before the stock's first day with data holds no price to change from (its stored close is 0).
        { "first change's older bar before the listing", "- 11 10 12", 3, 0, "-999" },
        { "one bar later the window's changes all have closes", "- 11 10 12 13", 3, 0, "75" },
        { "first change's older bar in a gap holds the close before it", "10 - 11 10 12", 3, 0, "75" },
        { "first bar of the changes without data", "10 - 10 12", 3, 0, "-999" },
        { "thirds round to one decimal", "10 11 12 10", 3, 0, "50" },
        { "two thirds", "10 12 11 12", 3, 0, "75" },
        { "falls only", "10 9 8", 2, 0, "0" },
    };
    // A gap bar takes the close before it, so the older bar of the first change may sit in a gap:
    // 10 - 11 10 12 gives +1, −1, +2 and 75. The newer bar of that change must have data, which is
    // why 10 - 10 12 returns the fallback.
    for (const auto& c : cases) {
        auto db = everywhere(bar_closes(c.closes));
        EXPECT_EQ(indicators::rsidaily(db, c.n, c.k, -999), cy(c.expected)) << c.name;
        EXPECT_EQ(indicators::rsiweekly(db, c.n, c.k, -999), cy(c.expected)) << c.name;
        EXPECT_EQ(indicators::rsimonthly(db, c.n, c.k, -999), cy(c.expected)) << c.name;
        EXPECT_EQ(indicators::rsisecond(db, c.n, c.k, -999), cy(c.expected)) << c.name;
    }
}

TEST(Stochastics, PercentKAndPercentD)
{
    // Rows read date, open, high, low, close, volume.
    auto db = everywhere(bar_rows(R"(
        2024/03/04 10 12  8 10 100
        2024/03/05 10 14  9 13 100
        2024/03/06 10 13 10 11 100
        2024/03/07 10 15 11 15 100
        2024/03/08 10 15 15 15 100
    )"));
    State st;
    // %K is 100 × (close − lowest low) / (highest high − lowest low) over the N bars ending at k.
    // With N = 2 and k = −2, bars 2 and 3 give (11 − 9) / (14 − 9) = 40. Bar 5 has high equal to
    // low, so it has no range. %D sums the numerators and the denominators of M such windows. It
    // asks for N + M bars even when the windows need one fewer.
    struct Case {
        const char* name;
        Currency value;
        const char* expected;
    } cases[] = {
        { "%K close at the highest high", indicators::stochkdaily(db, st, 3, -1, -999), "100" },
        { "%K inside the range", indicators::stochkdaily(db, st, 2, -2, -999), "40" },
        { "%K close at the lowest low", indicators::stochkweekly(db, st, 1, -4, -999), "50" },
        { "%K window without range", indicators::stochkmonthly(db, st, 1, 0, -999), "-999" },
        { "%K exactly fits", indicators::stochksecond(db, st, 5, 0, -999), "100" },
        { "%K one bar short", indicators::stochksecond(db, st, 5, -1, -999), "-999" },
        // windows of two bars ending at bars 4 and 5: (15 − 10) + (15 − 11) over (15 − 10) + (15 − 11)
        { "%D", indicators::stochddaily(db, st, 2, 2, 0, -999), "100" },
        // windows ending at bars 3 and 4: (11 − 9) + (15 − 10) over (14 − 9) + (15 − 10)
        { "%D over summed ranges", indicators::stochdweekly(db, st, 2, 2, -1, -999), "70" },
        { "%D asks N + M bars though its windows would fit", indicators::stochdmonthly(db, st, 2, 2, -2, -999),
            "-999" },
        { "%D with M = 1 is %K", indicators::stochdsecond(db, st, 2, 1, -2, -999), "40" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, cy(c.expected)) << c.name;

    // A volume of −1 marks bar 2 as without data. It is the first bar of %K's window, bars 2 to 4.
    // It is also the first of %D's N + M = 4 bars, bars 2 to 5.
    db.chart.daily_bars[2].volume = Currency(-1);
    EXPECT_EQ(indicators::stochkdaily(db, st, 3, -1, -999), cy("-999")) << "first bar without data";
    EXPECT_EQ(indicators::stochddaily(db, st, 2, 2, 0, -999), cy("-999")) << "first of N + M bars without data";
}

TEST(Vr, WalksBackOverTradedBars)
{
    // VR walks back from the offset and skips zero-volume bars until it has N traded bars. Each
    // bar is compared with the previous bar's close. The result is 100 × (rising volume + half of
    // the unchanged volume) over the total volume. In the first case, bar 5 rises 12 → 13 (100),
    // bar 4 is skipped, bar 3 is unchanged (200) and bar 2 falls (100): (100 + 100) / 400 = 50.
    struct Case {
        const char* name;
        const char* rows;
        int n, k;
        const char* expected;
    } cases[] = {
        { "zero volume passed over, unchanged counts half", R"(
            2024/03/04 0 0 0 12 100
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 11 200
            2024/03/07 0 0 0 12 0
            2024/03/08 0 0 0 13 100)",
            3, 0, "50" },
        { "all rising", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 12 300)",
            2, 0, "100" },
        { "all unchanged", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 10 100
            2024/03/06 0 0 0 10 300)",
            2, 0, "50" },
        { "all falling", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 9 100
            2024/03/06 0 0 0 8 300)",
            2, 0, "0" },
        { "bar at the offset without data", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 12 100
            2024/03/07 0 0 0 0 -)",
            2, 0, "-999" },
        { "data begins too late", R"(
            2024/03/01 0 0 0 10 100
            2024/03/04 0 0 0 0 -
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 12 100)",
            3, 0, "-999" },
        { "bar 1 is never walked", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 12 100)",
            3, 0, "-999" },
        { "the bar before the walk may lack data", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 0 -
            2024/03/06 0 0 0 12 100
            2024/03/07 0 0 0 11 300)",
            2, 0, "25" },
        { "the first day with data is not walked, as bar 1 is not", R"(
            2024/03/04 0 0 0 0 -
            2024/03/05 0 0 0 10 100
            2024/03/06 0 0 0 11 100
            2024/03/07 0 0 0 12 300)",
            3, 0, "-999" },
        { "one decimal on a third", R"(
            2024/03/04 0 0 0 10 100
            2024/03/05 0 0 0 11 100
            2024/03/06 0 0 0 10 200)",
            2, 0, "33.3" },
    };
    // The walk never takes bar 1 or a stock's first day with data, since neither has a prior close
    // to move from. So a walk that needs one of them returns the fallback. In the "one decimal"
    // case, a rise of 100 and a fall of 200 give 100 / 300 = 33.3.
    for (const auto& c : cases) {
        auto db = everywhere(bar_rows(c.rows));
        EXPECT_EQ(indicators::vrdaily(db, c.n, c.k, -999), cy(c.expected)) << c.name;
        EXPECT_EQ(indicators::vrweekly(db, c.n, c.k, -999), cy(c.expected)) << c.name;
        EXPECT_EQ(indicators::vrmonthly(db, c.n, c.k, -999), cy(c.expected)) << c.name;
        EXPECT_EQ(indicators::vrsecond(db, c.n, c.k, -999), cy(c.expected)) << c.name;
    }
}

// A stock listed on day 301 of the folder: 300 days without data (stored closes 0), then 100 closes that fall by
// 1 a day. No first value after the listing measures a rise from the 0 before it: the first window that starts
// on the listing day has none, the next one reads the falls alone. The whole-series paths give the members'
// values at every bar.
TEST(LateListing, FirstValuesAfterTheListingDayMeasureNoRiseFromZero)
{
    std::string closes;
    for (int d = 1; d <= 300; ++d)
        closes += "- ";
    for (int d = 0; d < 100; ++d)
        closes += std::to_string(1000 - d) + " ";
    // Index 301 of the vector is day 301, as the date check below relies on.
    const std::vector<store::Bar> daily = bar_closes(closes);
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, daily);
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, store::makeweeklybars(daily, db.chart.daily_count));
    // Day 301 is the Monday that starts week 61 (weekdays from Monday 2024/01/01).
    ASSERT_FALSE(db.chart.weekly_bars[60].hasdata());
    ASSERT_EQ(db.chart.weekly_bars[61].date, daily[301].date);
    ASSERT_EQ(db.chart.weekly_bars[61].open, Currency(1000));
    // An offset is a bar number minus the series count, so day 314 is k = 314 − days and the
    // latest bar is 0.
    const int days = db.chart.daily_count;
    const int weeks = db.chart.weekly_count;
    // RSI14 ending at day 314 needs day 300, whose close is 0, so it returns the fallback. Ending
    // at day 315, all 14 changes are falls, giving 0. VR5 at day 305 would have to walk the
    // listing day, while at day 306 it walks days 302 to 306. The down count at day 305 counts the
    // four falls on days 302 to 305.
    struct Case {
        const char* name;
        Currency value;
        const char* expected;
    } cases[] = {
        { "RSI14 of days 301-314", indicators::rsidaily(db, 14, 314 - days, -999), "-999" },
        { "RSI14 of days 302-315", indicators::rsidaily(db, 14, 315 - days, -999), "0" },
        { "weekly RSI3 of weeks 61-63", indicators::rsiweekly(db, 3, 63 - weeks, -999), "-999" },
        { "weekly RSI3 of weeks 62-64", indicators::rsiweekly(db, 3, 64 - weeks, -999), "0" },
        { "VR5 at day 305: four days after the listing day", indicators::vrdaily(db, 5, 305 - days, -999), "-999" },
        { "VR5 at day 306", indicators::vrdaily(db, 5, 306 - days, -999), "0" },
        // The days before the listing are no moves: the listing day is no rise of its whole price either.
        { "up count 14 on the listing day", indicators::updaysdaily(db, 14, 301 - days, -999), "0" },
        { "down count 14 at day 305", indicators::downdaysdaily(db, 14, 305 - days, -999), "4" },
        { "rise sum 14 at day 305", indicators::risesumdaily(db, 14, 305 - days, -999), "0" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, cy(c.expected)) << c.name;

    struct Line {
        const char* name;
        indicators::Series series;
        int count, n;
        bool rsi;
    } lines[] = {
        { "daily RSI14", indicators::Series::daily, days, 14, true },
        { "weekly RSI3", indicators::Series::weekly, weeks, 3, true },
        { "daily VR5", indicators::Series::daily, days, 5, false },
        { "weekly VR2", indicators::Series::weekly, weeks, 2, false },
    };
    for (const Line& l : lines) {
        // Entry i − 1 of out holds bar i, since the series functions fill bars 1 to count.
        std::vector<Currency> out(static_cast<std::size_t>(l.count));
        if (l.rsi)
            indicators::rsiseries(db, l.series, l.n, 1, l.count, out, -999);
        else
            indicators::vrseries(db, l.series, l.n, 1, l.count, out, -999);
        for (int i = 1; i <= l.count; ++i) {
            // Each series value must equal the single-value call at offset i − count, at every bar
            // before, on and after the listing.
            const Currency member = l.rsi ? indicators::rsi(db, l.series, l.n, i - l.count, -999)
                                          : indicators::vr(db, l.series, l.n, i - l.count, -999);
            ASSERT_EQ(out[static_cast<std::size_t>(i - 1)], member) << l.name << " at bar " << i;
        }
    }
}

TEST(Oscillators, ArgumentsOutsideTheContractThrow)
{
    auto db = everywhere(bar_closes("10 11 12 13"));
    State st;
    // Periods below 1 and offsets above 0 throw for RSI, %K, %D (N, M and k alike) and VR.
    EXPECT_THROW(indicators::rsidaily(db, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::rsidaily(db, 2, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::stochkdaily(db, st, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::stochddaily(db, st, 2, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::stochddaily(db, st, 1, 1, 1, -999), IndicatorError);
    EXPECT_THROW(indicators::vrdaily(db, 0, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::vrdaily(db, 2, 1, -999), IndicatorError);
}

} // namespace oscillators_test
