// The series accessor: what a bar without data holds, whatever the reading order, and that every member reads
// such bars through it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "indicators/indicators.h"
#include "support/bar_table.h"

namespace series_test {

using indicators::IndicatorError;
using indicators::Series;
using indicators::SeriesView;
using indicators::State;
using platform::Currency;
using store::Bar;
using testing_support::bar_rows;
using testing_support::everywhere;
using testing_support::put_bars;

namespace {

// Compares only open, high, low and close, so a held bar can match the bar it copies from even
// though its date and volume differ.
bool sameprices(const Bar& a, const Bar& b)
{
    return a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close;
}

// A stock listed at bar 6, with single and double days without data among its bars and one at the end.
std::vector<Bar> gappy(int count)
{
    // Slot 0 is a default bar, so bar numbers run from 1 and match the numbers passed to
    // SeriesView::bar, which rejects 0.
    std::vector<Bar> bars(1);
    // Rounds to whole cents before converting, so prices computed here and the ones the store
    // holds agree exactly.
    const auto price = [](double v) { return Currency::from_double(std::round(v * 100) / 100); };
    for (int i = 1; i <= count; ++i) {
        Bar b;
        b.date = 45000 + i;
        // Days without data: bars 1 to 5 (before the listing), single days where i % 13 == 3 (16,
        // 29, 42, ...), double days where i % 19 is 0 or 1 (19 and 20, 38 and 39, ...), and the
        // last bar. Their volume is −1 and their prices stay as a default Bar holds them.
        if (i <= 5 || i % 13 == 3 || i % 19 == 0 || i % 19 == 1 || i == count) {
            b.volume = Currency(-1);
        } else {
            // Close swings by up to 12 around 100 with a drift of 0.1 a bar, and open sits within
            // 1.2 of it. So prices stay near 100 while rising and falling often enough for the
            // indicators to produce values.
            double close = 100 + 12 * std::sin(0.41 * i) + 0.1 * i;
            double open = close + 1.2 * std::sin(1.7 * i);
            b.close = price(close);
            b.open = price(open);
            // High is at least 0.3 above the larger of open and close, and low at least 0.2 below
            // the smaller, so every bar with data has high above low.
            b.high = price(std::max(open, close) + 0.3 + (i % 3) * 0.4);
            b.low = price(std::min(open, close) - 0.2 - (i % 4) * 0.3);
            b.volume = Currency(1000 + (i * 53) % 700);
        }
        bars.push_back(b);
    }
    return bars;
}

// The same bars with every day without data after the first day with data filled in by hand with the prices
// of the day with data before it; the volume stays −1.
std::vector<Bar> filled(std::vector<Bar> bars)
{
    // Points into the vector being filled; this is valid because nothing is added to the vector
    // inside the loop. The loop starts at 1 to skip the padding bar.
    const Bar* last = nullptr;
    for (std::size_t i = 1; i < bars.size(); ++i) {
        if (bars[i].hasdata()) {
            last = &bars[i];
        } else if (last) {
            bars[i].open = last->open;
            bars[i].high = last->high;
            bars[i].low = last->low;
            bars[i].close = last->close;
        }
    }
    return bars;
}

} // namespace

TEST(SeriesView, BarWithoutDataHoldsThePricesOfTheLatestBarWithData)
{
    store::Database db;
    // The rows give bar 1 as before the listing, bars 3 and 4 as a double day without data after
    // bar 2, bar 5 as a traded day with volume 0, and bar 6 as a day without data at the end.
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows(R"(
        2024/03/01  0  0  0  0 -
        2024/03/04 10 12  9 11 100
        2024/03/05  0  0  0  0 -
        2024/03/06  0  0  0  0 -
        2024/03/07 12 13 11 12 0
        2024/03/08  0  0  0  0 -
    )"));
    SeriesView s(db, Series::daily);
    const auto& stored = db.chart.daily_bars;
    EXPECT_FALSE(s.hasdata(1));
    EXPECT_TRUE(sameprices(s.bar(1), stored[1])) << "a stock not yet listed keeps its zeros";
    // Both days of the double gap hold bar 2's prices, not the prices of the bar just before each
    // of them.
    for (int i : { 3, 4 }) {
        const Bar held = s.bar(i);
        EXPECT_FALSE(s.hasdata(i)) << i;
        EXPECT_TRUE(sameprices(held, stored[2])) << i;
        EXPECT_EQ(held.date, stored[static_cast<std::size_t>(i)].date) << "keeps its own date";
        EXPECT_EQ(held.volume, Currency(-1)) << "still marked as without data";
    }
    EXPECT_TRUE(sameprices(s.bar(6), stored[5])) << "an untraded day with data is a day with data";
    EXPECT_EQ(s.bar(5).volume, Currency(0));
    EXPECT_EQ(stored[3].close, Currency(0)) << "the store's own bar is left as it was";
    // Bar 7 is past the six rows and bar 0 is the padding slot; the accessor rejects both.
    EXPECT_THROW(s.bar(7), IndicatorError);
    EXPECT_THROW(s.bar(0), IndicatorError);
}

TEST(SeriesView, ReadingOrderDoesNotChangeWhatABarHolds)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, gappy(90));
    // Computed from the store's own bars, so it shows what each bar should hold with no help from
    // the accessor.
    const std::vector<Bar> expected = filled(db.chart.daily_bars);
    std::vector<std::vector<int>> orders(3);
    // Orders: forward, backward, and 1 + (i·37) % 90. Because 37 and 90 share no factor, the last
    // order visits each of bars 1 to 90 once, e.g. 38, 75, 22, ... The backward order reads bar
    // 90, a day without data, first, and it must still hold bar 89's prices.
    for (int i = 1; i <= 90; ++i) {
        orders[0].push_back(i);
        orders[1].push_back(91 - i);
        orders[2].push_back(1 + (i * 37) % 90); // jumps back and forth
    }
    for (std::size_t o = 0; o < orders.size(); ++o) {
        // A new view for each order, so bars read in one order cannot affect what is read in the
        // next.
        SeriesView s(db, Series::daily);
        for (int i : orders[o])
            EXPECT_TRUE(sameprices(s.bar(i), expected[static_cast<std::size_t>(i)])) << "order " << o << ", bar " << i;
    }
}

namespace {

using Member = std::function<double(const store::Database&, int k)>;

// Turns an IndicatorError into an empty result. Throwing in both databases then counts as
// agreement, and throwing in only one counts as a difference.
std::optional<double> outcome(const Member& member, const store::Database& db, int k)
{
    try {
        return member(db, k);
    } catch (const IndicatorError&) {
        return std::nullopt;
    }
}

double of(Currency c) { return c.to_double(); }

} // namespace

TEST(SeriesView, EveryMemberReadsDaysWithoutDataAsHeld)
{
    // The store's zeros against the same days filled in by hand: a member that read a bar past the accessor
    // would see the zeros in one of them and differ.
    const std::vector<Bar> stored = gappy(80);
    store::Database zeros = everywhere(stored);
    store::Database held = everywhere(filled(stored));
    for (store::Database* db : { &zeros, &held }) {
        // Copies the chart stock's weekly and monthly bars and counts into the second stock, so
        // the second-stock members in the list have bars to read.
        db->second.weekly_bars = db->chart.weekly_bars;
        db->second.monthly_bars = db->chart.monthly_bars;
        db->second.weekly_count = db->chart.weekly_count;
        db->second.monthly_count = db->chart.monthly_count;
        // All three positions are set to bar 78 of the 80 generated bars.
        db->daily_pos = db->weekly_pos = db->monthly_pos = 78;
    }
    indicators::SarSettings sar;
    // Every member gets −999 as its last argument. A result equal to it is not counted as a value
    // below.
    const std::pair<const char*, Member> members[] = {
        { "ma", [](auto& db, int k) { return of(indicators::ma(db, Series::second_weekly, 9, k, -999)); } },
        { "volumemadaily", [](auto& db, int k) { return of(indicators::volumemadaily(db, 9, k, -999)); } },
        { "madeviation", [](auto& db, int k) { return of(indicators::madeviation(db, Series::weekly, 9, k, -999)); } },
        { "madeviationgap", [](auto& db, int k) { return of(indicators::madeviationgapdaily(db, 5, k, -999)); } },
        { "envelope", [](auto& db, int k) { return of(indicators::envelope(db, Series::monthly, 9, 5, k, -999)); } },
        { "bollinger", [](auto& db, int k) { return of(indicators::bollinger(db, Series::daily, 9, 2, k, -999)); } },
        { "kabukahiritu",
            [](auto& db, int k) { return of(indicators::kabukahiritu(db, Series::second, 9, k, -999)); } },
        { "rsi", [](auto& db, int k) { return of(indicators::rsi(db, Series::daily, 9, k, -999)); } },
        { "stochk",
            [](auto& db, int k) {
                // A fresh State in each call, so no state carries over between offsets or between
                // the two databases.
                State st;
                return of(indicators::stochk(db, st, Series::daily, 9, k, -999));
            } },
        { "stochd",
            [](auto& db, int k) {
                State st;
                return of(indicators::stochd(db, st, Series::weekly, 5, 3, k, -999));
            } },
        { "vr", [](auto& db, int k) { return of(indicators::vr(db, Series::daily, 5, k, -999)); } },
        { "ema", [](auto& db, int k) { return double(indicators::ema(db, Series::daily, 5, k, -999)); } },
        { "macd", [](auto& db, int k) { return double(indicators::macd(db, Series::monthly, 3, 6, k, -999)); } },
        { "pdi", [](auto& db, int k) { return of(indicators::pdi(db, Series::daily, 9, k, -999)); } },
        { "mdi", [](auto& db, int k) { return of(indicators::mdi(db, Series::second, 9, k, -999)); } },
        { "adx", [](auto& db, int k) { return of(indicators::adx(db, Series::daily, 3, 5, k, -999)); } },
        { "sar",
            [&sar](auto& db, int k) {
                State st;
                return of(indicators::sar(db, st, sar, Series::daily, k, -999));
            } },
        { "rci", [](auto& db, int k) { return of(indicators::rci(db, Series::daily, 9, k, -999)); } },
        { "kagiturns",
            [](auto& db, int k) {
                std::vector<Currency> lines;
                return double(indicators::kagiturns(db, Series::daily, 30, 3, k, lines, -999));
            } },
        { "midprice",
            [](auto& db, int k) {
                State st;
                return of(indicators::midprice(db, st, Series::daily, 9, k, -999));
            } },
        { "lowmin",
            [](auto& db, int k) {
                State st;
                return of(indicators::lowmin(db, st, Series::daily, 9, k, -999));
            } },
        { "lagspan", [](auto& db, int k) { return of(indicators::lagspan(db, Series::daily, -3, k, -999)); } },
        { "alpha",
            [](auto& db, int k) {
                State st;
                return of(indicators::alpha(db, st, Series::daily, 3, 6, k, -999));
            } },
        { "strongenergy",
            [](auto& db, int k) { return double(indicators::strongenergy(db, Series::daily, 9, k, -999)); } },
        { "weakpopularity",
            [](auto& db, int k) { return double(indicators::weakpopularity(db, Series::daily, 9, k, -999)); } },
        { "plusenergy", [](auto& db, int k) { return double(indicators::plusenergy(db, Series::daily, 9, k, -999)); } },
        { "closesum", [](auto& db, int k) { return double(indicators::closesum(db, Series::daily, 9, k, -999)); } },
        { "updays", [](auto& db, int k) { return of(indicators::updays(db, Series::daily, 9, k, -999)); } },
        { "downvolume", [](auto& db, int k) { return of(indicators::downvolume(db, Series::daily, 9, k, -999)); } },
        { "fallsum", [](auto& db, int k) { return of(indicators::fallsum(db, Series::daily, 9, k, -999)); } },
        { "volumeratio", [](auto& db, int k) { return of(indicators::volumeratio(db, Series::daily, 9, k, -999)); } },
    };
    // Each member is called at offsets 0 down to −70, and its result on the zeros database must
    // equal its result on the hand-filled one.
    for (const auto& [name, member] : members) {
        int values = 0;
        for (int k = 0; k >= -70; --k) {
            const auto expected = outcome(member, held, k);
            EXPECT_EQ(outcome(member, zeros, k), expected) << name << " at " << k;
            // Counts the offsets where the filled database gives a real result: no exception and
            // not −999.
            values += expected && *expected != -999;
        }
        // More than 20 of the 71 offsets must give values. Otherwise equal results could come from
        // both databases only throwing or returning −999.
        EXPECT_GT(values, 20) << name << ": the fixture must give values";
    }
}

// Each series reads its own bars and count, and the position of the chart stock's series of its period, the
// formula language's price terms and the indicator members alike.
TEST(SeriesView, EachSeriesReadsItsBarsAndCountWithItsPeriodsPosition)
{
    using indicators::Series;
    store::Database db;
    // Each vector has a different size and each count is one less than its size, so a wrong series
    // is caught by its address, its count or both.
    db.chart.daily_bars.resize(8);
    db.chart.weekly_bars.resize(7);
    db.chart.monthly_bars.resize(6);
    db.second.daily_bars.resize(5);
    db.second.weekly_bars.resize(4);
    db.second.monthly_bars.resize(3);
    db.chart.daily_count = 7;
    db.daily_pos = 6;
    db.chart.weekly_count = 5;
    db.weekly_pos = 4;
    db.chart.monthly_count = 3;
    db.monthly_pos = 2;
    db.second.daily_count = 4;
    db.second.weekly_count = 3;
    db.second.monthly_count = 2;
    struct Case {
        Series series;
        const std::vector<store::Bar>* bars;
        int count, pos;
    };
    // The second stock's rows expect the chart stock's position for the same period, e.g.
    // second_weekly reads weekly_pos 4. Their counts come from the second stock's own fields.
    const Case cases[] = {
        { Series::daily, &db.chart.daily_bars, 7, 6 },
        { Series::weekly, &db.chart.weekly_bars, 5, 4 },
        { Series::monthly, &db.chart.monthly_bars, 3, 2 },
        { Series::second, &db.second.daily_bars, 4, 6 },
        { Series::second_weekly, &db.second.weekly_bars, 3, 4 },
        { Series::second_monthly, &db.second.monthly_bars, 2, 2 },
    };
    // Checks both the free functions and a SeriesView built for the series, so the two paths
    // cannot disagree.
    for (const Case& k : cases) {
        // Series number, used only to label failure messages.
        const int n = static_cast<int>(k.series);
        EXPECT_EQ(&indicators::seriesbars(db, k.series), k.bars) << n;
        EXPECT_EQ(indicators::seriescount(db, k.series), k.count) << n;
        EXPECT_EQ(indicators::seriespos(db, k.series), k.pos) << n;
        indicators::SeriesView view(db, k.series);
        EXPECT_EQ(view.count(), k.count) << n;
        EXPECT_EQ(view.pos(), k.pos) << n;
    }
}

} // namespace series_test
