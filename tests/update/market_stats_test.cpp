// The market statistics: price bands and their bounds, one stock's latest bar added by market, industry and band,
// what adds nothing, and the ranges a run clears.
#include <gtest/gtest.h>

#include "support/currency_values.h"
#include "update/market_stats.h"

namespace market_stats_test {

using platform::Currency;
using update::addmarketstat;
using update::priceband;

namespace {

using testing_support::cy;

// Checks the market statistics from outside: priceband turns a close into a band number, and
// addmarketstat adds one stock's latest bar into the rise, fall, volume and turnover arrays by
// market, industry and band, comparing it with the bar before when one is given. The marketstat
// members feed addmarketstat a stock's last two daily, weekly or monthly bars from the database,
// and clearmarketstats resets the ranges a run fills. The helpers below build bars whose open
// equals the close, and master records holding only the fields these functions read.
store::Bar bar(double close, double high, double low, double volume)
{
    store::Bar b;
    b.open = b.close = cy(close);
    b.high = cy(high);
    b.low = cy(low);
    b.volume = cy(volume);
    return b;
}

// deleted defaults to 0; the cases pass -1 for a deleted stock.
store::StockRec stock(const std::string& code, int market, int industry, int deleted = 0)
{
    store::StockRec s;
    s.code = code;
    s.market = market;
    s.industry = industry;
    s.deleted = deleted;
    return s;
}

} // namespace

// Each bound opens the band above it: 0.1 lands in band 2, not 1, and 10000 in band 21, which also
// takes every larger close; a negative close gets band 0.
TEST(MarketStats, ACloseOnABoundGoesToTheUpperBand)
{
    struct Case {
        double close;
        int band;
    } cases[] = { { 0, 1 }, { 0.0995, 1 }, { 0.1, 2 }, { 0.2, 3 }, { 1.4999, 5 }, { 1.5, 6 }, { 9.9999, 9 }, { 10, 10 },
        { 10.5, 10 }, { 30, 11 }, { 9999.9999, 20 }, { 10000, 21 }, { 1e9, 21 }, { -0.0001, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(priceband(cy(c.close)), c.band) << c.close;
}

TEST(MarketStats, ARiseFromTenToTenAndAHalfCountsInItsMarketIndustryAndBand)
{
    store::AnaRec s;
    const store::Bar before = bar(10, 10, 10, 100);
    // Industry 70 is counted at index 7, the industry divided by ten, and close 10.5 at band 10.
    // Turnover is volume times the high-low midpoint: 200 × (11 + 10) / 2 = 2100.
    addmarketstat(s, stock("AAA", 2, 70), bar(10.5, 11, 10, 200), &before);
    EXPECT_EQ(s.rise_by_market[2], 1);
    EXPECT_EQ(s.rise_by_industry[7], 1);
    EXPECT_EQ(s.rise_by_band[10], 1);
    for (Currency v : { s.volume_by_market[2], s.volume_by_industry[7], s.volume_by_band[10] })
        EXPECT_EQ(v, Currency(200));
    for (Currency v : { s.turnover_by_market[2], s.turnover_by_industry[7], s.turnover_by_band[10] })
        EXPECT_EQ(v, Currency(2100));
    store::AnaRec only_those = {};
    only_those.rise_by_market[2] = only_those.rise_by_industry[7] = only_those.rise_by_band[10] = 1;
    only_those.volume_by_market[2] = only_those.volume_by_industry[7] = only_those.volume_by_band[10] = Currency(200);
    only_those.turnover_by_market[2] = only_those.turnover_by_industry[7] = only_those.turnover_by_band[10]
        = Currency(2100);
    // Comparing with a record that holds only those nine entries shows that no other array or
    // index moved.
    EXPECT_EQ(s, only_those) << "nothing else is touched";
}

TEST(MarketStats, WhatAStockAddsDependsOnItsTwoBarsAndItsMasterRecord)
{
    const store::Bar ten = bar(10, 10, 10, 100);
    // A volume of -1 marks a bar with no data.
    const store::Bar empty = bar(0, 0, 0, -1);
    struct Case {
        const char* name;
        store::StockRec stock;
        store::Bar latest;
        const store::Bar* before;
        int rise, fall; // in market 1
        double volume, turnover; // in market 1
        bool anything; // whether any array changed
    } cases[] = {
        { "a fall", stock("A", 1, 10), bar(9, 9.5, 8.5, 10), &ten, 0, 1, 10, 90, true },
        { "an unchanged close sums only", stock("A", 1, 10), bar(10, 12, 8, 10), &ten, 0, 0, 10, 100, true },
        { "no data in the latest bar adds nothing", stock("A", 1, 10), empty, &ten, 0, 0, 0, 0, false },
        { "no data in the bar before sums only", stock("A", 1, 10), bar(11, 11, 11, 10), &empty, 0, 0, 10, 110, true },
        { "a single bar sums only", stock("A", 1, 10), bar(11, 11, 11, 10), nullptr, 0, 0, 10, 110, true },
        { "an index is no stock", stock("^DJI", 1, 10), bar(11, 11, 11, 10), &ten, 0, 0, 0, 0, false },
        { "a deleted stock is no stock", stock("A", 1, 10, -1), bar(11, 11, 11, 10), &ten, 0, 0, 0, 0, false },
        { "listing code 0", stock("A", 0, 10), bar(11, 11, 11, 10), &ten, 0, 0, 0, 0, false },
        { "listing code 4", stock("A", 4, 10), bar(11, 11, 11, 10), &ten, 0, 0, 0, 0, false },
        { "industry index 51", stock("A", 1, 510), bar(11, 11, 11, 10), &ten, 0, 0, 0, 0, false },
        { "a negative industry", stock("A", 1, -10), bar(11, 11, 11, 10), &ten, 0, 0, 0, 0, false },
        { "a negative close", stock("A", 1, 10), bar(-1, -1, -1, 10), &ten, 0, 0, 0, 0, false },
        { "turnover of a fractional midpoint", stock("A", 1, 10), bar(10, 10.25, 10, 3), &ten, 0, 0, 3, 30.375, true },
    };
    // The last case's midpoint is (10.25 + 10) / 2 = 10.125, so turnover is 3 × 10.125 = 30.375,
    // unrounded. A bar before without data, or no bar before, still adds volume and turnover but
    // no rise or fall.
    for (const Case& c : cases) {
        store::AnaRec s;
        addmarketstat(s, c.stock, c.latest, c.before);
        EXPECT_EQ(s.rise_by_market[1], c.rise) << c.name;
        EXPECT_EQ(s.fall_by_market[1], c.fall) << c.name;
        EXPECT_EQ(s.volume_by_market[1], cy(c.volume)) << c.name;
        EXPECT_EQ(s.turnover_by_market[1], cy(c.turnover)) << c.name;
        // Equality with a default record means the case added nothing: an index code starting with
        // "^", a deleted stock, listing code 0 or 4, industry index 51 or below 0, a negative
        // close, or a latest bar without data.
        EXPECT_EQ(s != store::AnaRec {}, c.anything) << c.name;
    }
}

// Industry 0 stays at index 0 and 500 lands at index 50, so both are counted along with their
// market.
TEST(MarketStats, IndustryZeroAndTheUnregisteredIndustryAreCountedAtTheirOwnIndexes)
{
    store::AnaRec s;
    const store::Bar before = bar(10, 10, 10, 100);
    addmarketstat(s, stock("A", 1, 0), bar(11, 11, 11, 1), &before);
    addmarketstat(s, stock("B", 1, 500), bar(11, 11, 11, 1), &before);
    EXPECT_EQ(s.rise_by_industry[0], 1);
    EXPECT_EQ(s.rise_by_industry[50], 1);
    EXPECT_EQ(s.rise_by_market[1], 2);
}

TEST(MarketStats, TheMembersReadTheLatestTwoBarsOfTheirSeries)
{
    store::Database db;
    db.stock_table.resize(3);
    db.stock_count = 2;
    db.stock_table[2] = stock("A", 3, 20);
    // Element 0 of each series is left unused and the counts name the last filled element. Daily
    // compares 6 with 5 (a rise), weekly 6 with 7 (a fall), and monthly has one bar only.
    db.chart.daily_bars = { {}, bar(5, 5, 5, 1), bar(6, 6, 6, 2) };
    db.chart.weekly_bars = { {}, bar(7, 7, 7, 3), bar(6, 6, 6, 4) };
    db.chart.monthly_bars = { {}, bar(8, 8, 8, 5) };
    db.chart.daily_count = 2;
    db.chart.weekly_count = 2;
    db.chart.monthly_count = 1;
    update::marketstatdaily(db, 2);
    update::marketstatweekly(db, 2);
    update::marketstatmonthly(db, 2);
    EXPECT_EQ(db.ana_state.rise_by_market[3], 1) << "the daily bars rose";
    EXPECT_EQ(db.ana_state.fall_by_market[3], 1) << "the weekly bars fell";
    // Each member adds its latest bar's volume: 2 daily, 4 weekly and 5 monthly, 11 in all.
    EXPECT_EQ(db.ana_state.volume_by_market[3], Currency(2 + 4 + 5)) << "the single monthly bar sums only";
    // Stock numbers 1 and 3 throw std::out_of_range; only 2 has a record set here, and 3 lies past
    // stock_count and the table.
    EXPECT_THROW(update::marketstatdaily(db, 1), std::out_of_range);
    EXPECT_THROW(update::marketstatdaily(db, 3), std::out_of_range);
}

TEST(MarketStats, ARunClearsItsRangesAndKeepsElementZeroAndTheHighIndustries)
{
    store::AnaRec s;
    s.ana_date = 45000;
    s.rise_by_market.fill(3);
    s.volume_by_industry.fill(Currency(4));
    s.turnover_by_band.fill(Currency(5));
    s.fall_by_industry.fill(6);
    update::clearmarketstats(s);
    EXPECT_EQ(s.ana_date, 45000);
    EXPECT_EQ(s.rise_by_market, (std::array<std::int16_t, 4> { 3, 0, 0, 0 }));
    for (int g = 0; g <= 50; ++g) {
        // Clearing spares element 0 of every array, industry indexes 34 to 50 and ana_date.
        // Markets 1 to 3, industries 1 to 33 and bands 1 to 21 go to zero.
        const bool kept = g == 0 || g >= 34;
        EXPECT_EQ(s.volume_by_industry[static_cast<std::size_t>(g)], Currency(kept ? 4 : 0)) << g;
        EXPECT_EQ(s.fall_by_industry[static_cast<std::size_t>(g)], kept ? 6 : 0) << g;
    }
    EXPECT_EQ(s.turnover_by_band[0], Currency(5));
    for (int b = 1; b <= 21; ++b)
        EXPECT_EQ(s.turnover_by_band[static_cast<std::size_t>(b)], Currency(0)) << b;
}

} // namespace market_stats_test
