// Parabolic SAR: window length, seed, reversals, the 300-bar cap and the settings' contract.
#include <gtest/gtest.h>

#include <string>

#include "indicators/sar.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace sar_test {

using indicators::IndicatorError;
using indicators::SarSettings;
using indicators::State;
using platform::Currency;
using testing_support::bar_rows;
using testing_support::put_bars;

namespace {

using testing_support::cy;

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
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows(rows));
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
    auto bars = db.chart.daily_bars;
    bars.push_back(bars.back());
    bars.back().high = Currency(13);
    bars.back().low = Currency(12);
    put_bars(db.chart.daily_bars, db.chart.daily_count, bars);
    put_bars(db.second.daily_bars, db.second.daily_count, bars);
    // After the reversal SAR 9, EP 12.5; the next bar: 9 + 0.02 × (12.5 − 9) = 9.07, and its high 13 is a new EP.
    State second;
    EXPECT_EQ(indicators::sarsecond(db, second, SarSettings {}, 0, -999), cy("9.07"));
    EXPECT_EQ(second.highmax_date, 0) << "the second stock's seed leaves the daily side outputs alone";
    EXPECT_EQ(second.second_highmax_volume, Currency(100));
    State daily;
    EXPECT_EQ(indicators::sardaily(db, daily, SarSettings {}, 0, -999), cy("9.07"));
    EXPECT_EQ(daily.highmax_date, db.chart.daily_bars[6].date) << "the seed's highest high leaves its side outputs";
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
    put_bars(db.chart.daily_bars, db.chart.daily_count, bars);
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

namespace {

// Factor 0.1, stepped by 0.1 up to 0.2: the ceiling is reached at the first new extreme.
SarSettings tenths()
{
    SarSettings s;
    s.sarafinitial = cy("0.1");
    s.sarafupcount = cy("0.1");
    s.sarafmax = cy("0.2");
    return s;
}

// Every bar has data: the window of bar t holds t − 4 bars, seeded from bars 2 to 4 (highest high 30) and
// started at bar 5 (EP = LL = 25), so each offset below the newest continues the same recursion.
store::Database sar_bars(const char* rest)
{
    std::string rows = R"(
        2024/03/01 0 30 29 29 100
        2024/03/04 0 30 28 28 100
        2024/03/05 0 29 27 27 100
        2024/03/06 0 28 26 26 100
        2024/03/07 0 27 25 25 100
    )";
    rows += rest;
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows(rows));
    return db;
}

} // namespace

TEST(Sar, FactorStopsAtItsCeiling)
{
    // Lows fall on every bar after the start: 29.5, then the factor 0.2 (EP 24) gives 28.4, and at the ceiling
    // 0.2 once more (EP 23) 27.32; a factor past the ceiling (0.3) would give 26.78.
    auto db = sar_bars(R"(
        2024/03/08 0 26 24 24 100
        2024/03/11 0 25 23 23 100
        2024/03/12 0 24 22 22 100
    )");
    State st;
    EXPECT_EQ(indicators::sardaily(db, st, tenths(), -2, -999), cy("29.5"));
    EXPECT_EQ(indicators::sardaily(db, st, tenths(), -1, -999), cy("28.4"));
    EXPECT_EQ(indicators::sardaily(db, st, tenths(), 0, -999), cy("27.32"));

    // A step of 0 keeps the factor at its start: 29.5, 29.5 + 0.1 × (24 − 29.5) = 28.95, then 28.355.
    SarSettings flat = tenths();
    flat.sarafupcount = Currency(0);
    EXPECT_EQ(indicators::sardaily(db, st, flat, -1, -999), cy("28.95"));
    EXPECT_EQ(indicators::sardaily(db, st, flat, 0, -999), cy("28.355"));
}

TEST(Sar, UpTrendReversesDown)
{
    auto db = sar_bars(R"(
        2024/03/08 0 32 26   27 100
        2024/03/11 0 34 31   33 100
        2024/03/12 0 33 30   31 100
        2024/03/13 0 31 27   28 100
        2024/03/14 0 30 26.5 27 100
    )");
    struct Case {
        const char* name;
        int k;
        const char* expected;
    } cases[] = {
        // 29.5 lies below the high 32: up, SAR = LL 25, EP = HH 32, factor 0.1, LL 26, HH 32.
        { "down turns up", -4, "25" },
        // 25 + 0.1 × (32 − 25); the high 34 is a new EP and the factor climbs to 0.2.
        { "up trend steps", -3, "25.7" },
        { "up trend at the ceiling", -2, "27.36" },
        // 27.36 + 0.2 × (34 − 27.36) = 28.688 lies above the low 27: down, SAR = HH 34, EP = LL 26, factor 0.1.
        { "up turns down at the highest high since the last reversal", -1, "34" },
        // 34 + 0.1 × (26 − 34): EP is the lowest low since the last reversal, not the reversal bar's low 27.
        { "down trend after the reversal", 0, "33.2" },
    };
    for (const auto& c : cases) {
        State st;
        EXPECT_EQ(indicators::sardaily(db, st, tenths(), c.k, -999), cy(c.expected)) << c.name;
    }
}

TEST(Sar, SettingsOutsideTheContractThrow)
{
    auto db = down_trend("11");
    State st;
    SarSettings negative_step;
    negative_step.sarafupcount = cy("-0.01");
    SarSettings start_above_max;
    start_above_max.sarafinitial = cy("0.3");
    EXPECT_THROW(indicators::sardaily(db, st, negative_step, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::sarweekly(db, st, start_above_max, 0, -999), IndicatorError);
    EXPECT_THROW(indicators::sardaily(db, st, SarSettings {}, 1, -999), IndicatorError);
    SarSettings capped;
    capped.sarafmax = capped.sarafinitial;
    EXPECT_EQ(indicators::sardaily(db, st, capped, 0, -999), cy("11.94")) << "start equal to the ceiling is allowed";
}

} // namespace sar_test
