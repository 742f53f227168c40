// Parabolic SAR: window length, seed, reversals, the 300-bar cap and the settings' contract.
#include <gtest/gtest.h>

#include "indicators/sar.h"
#include "support/bar_table.h"

using indicators::IndicatorError;
using indicators::SarSettings;
using indicators::State;
using platform::Currency;
using testing_support::bar_rows;
using testing_support::put_bars;

namespace {

Currency cy(const char* text)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(text, c)) << text;
    return c;
}

// Two bars without data, then six with data: the first bar with data is t − 5, so the window holds two bars.
const char* kDownTrend = R"(
    2024/03/01 0 0    0    0 -
    2024/03/04 0 0    0    0 -
    2024/03/05 0 9    8    9 100
    2024/03/06 0 10   9   10 100
    2024/03/07 0 11  10   11 100
    2024/03/08 0 12  11   12 100
    2024/03/11 0 10.5 9   10 100
    2024/03/12 0 %s  9.5  10 100
)";

store::Database down_trend(const char* last_high)
{
    char rows[512];
    std::snprintf(rows, sizeof rows, kDownTrend, last_high);
    store::Database db;
    put_bars(db.daily_bars, db.daily_count, bar_rows(rows));
    return db;
}

} // namespace

TEST(Sar, SeedStepAndReversal)
{
    SarSettings settings;
    struct Case {
        const char* name;
        const char* last_high;
        int k;
        const char* expected;
    } cases[] = {
        { "seed 12 moves to 11.94", "11", 0, "11.94" },
        { "a high equal to SAR does not reverse", "11.94", 0, "11.94" },
        { "a high above SAR reverses to the lowest low since the start", "12.5", 0, "9" },
        { "five bars of data: the seed alone", "11", -1, "12" },
        { "four bars of data: the seed alone", "11", -2, "11" },
        { "three bars of data", "11", -3, "-999" },
    };
    for (const auto& c : cases) {
        auto db = down_trend(c.last_high);
        State st;
        EXPECT_EQ(indicators::sardaily(db, st, settings, c.k, -999), cy(c.expected)) << c.name;
    }
}

TEST(Sar, UpTrendAfterAReversal)
{
    auto db = down_trend("12.5");
    auto bars = db.daily_bars;
    bars.push_back(bars.back());
    bars.back().high = Currency(13);
    bars.back().low = Currency(12);
    put_bars(db.daily_bars, db.daily_count, bars);
    put_bars(db.second_daily_bars, db.daily_count, bars);
    // After the reversal SAR 9, EP 12.5; the next bar: 9 + 0.02 × (12.5 − 9) = 9.07, and its high 13 is a new EP.
    State second;
    EXPECT_EQ(indicators::sarsecond(db, second, SarSettings {}, 0, -999), cy("9.07"));
    EXPECT_EQ(second.highmax_date, 0) << "the second stock's seed leaves the daily side outputs alone";
    EXPECT_EQ(second.second_highmax_volume, Currency(100));
    State daily;
    EXPECT_EQ(indicators::sardaily(db, daily, SarSettings {}, 0, -999), cy("9.07"));
    EXPECT_EQ(daily.highmax_date, db.daily_bars[6].date) << "the seed's highest high leaves its side outputs";
}

TEST(Sar, WindowIsCappedAt300Bars)
{
    // With an acceleration factor held at 0 the SAR stays at its seed, the highest high of the three bars
    // before the window, which shows where each window starts.
    std::vector<store::Bar> bars(1);
    for (int i = 1; i <= 320; ++i) {
        store::Bar bar;
        bar.date = 41000 + i;
        bar.high = Currency(i == 19 ? 50 : i == 10 ? 99 : 10);
        bar.low = Currency(9);
        bar.close = Currency(9);
        bar.volume = Currency(100);
        bars.push_back(bar);
    }
    store::Database db;
    put_bars(db.daily_bars, db.daily_count, bars);
    SarSettings still;
    still.sarafinitial = Currency(0);
    still.sarafmax = Currency(0);
    State st;
    struct Case {
        const char* name;
        int k;
        const char* expected;
    } cases[] = {
        { "320 bars: seeded from bars 18 to 20", 0, "50" },
        { "310 bars: seeded from bars 8 to 10", -10, "99" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(indicators::sardaily(db, st, still, c.k, -999), cy(c.expected)) << c.name;
}

TEST(Sar, SettingsOutsideTheContractThrow)
{
    auto db = down_trend("11");
    State st;
    SarSettings no_step;
    no_step.sarafupcount = Currency(0);
    SarSettings start_above_max;
    start_above_max.sarafinitial = cy("0.3");
    EXPECT_THROW(indicators::sardaily(db, st, no_step, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::sarweekly(db, st, start_above_max, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::sardaily(db, st, SarSettings {}, 1, -999), IndicatorError);
    SarSettings capped;
    capped.sarafmax = capped.sarafinitial;
    EXPECT_EQ(indicators::sardaily(db, st, capped, 0, -999), cy("11.94")) << "start equal to the ceiling is allowed";
}
