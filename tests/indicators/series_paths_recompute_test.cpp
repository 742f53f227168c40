// The series forms of the members that recompute each bar's window (Bollinger, EMA and MACD, SAR, RCI, energy
// sums, kagi) against their members bar by bar, over long random series with days without data.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "indicators/bollinger_series.h"
#include "indicators/indicators.h"
#include "indicators/lanes.h"
#include "support/bar_table.h"

namespace series_paths_recompute_test {

using indicators::EnergyKind;
using indicators::IndicatorError;
using indicators::SarSettings;
using indicators::Series;
using indicators::State;
using platform::Currency;
using store::Bar;

namespace {

constexpr Series kAllSeries[]
    = { Series::daily, Series::weekly, Series::monthly, Series::second, Series::second_weekly, Series::second_monthly };

std::string name_of(Series s) { return "series " + std::to_string(static_cast<int>(s)); }

// A random walk of `count` bars: prices on a grid of `tick` (so that equal closes occur), the first `lead` bars
// without data, and runs of one to six days without data scattered through. Bars without data hold zeros, or
// leftover prices when `junk` is set, which no member may read as data.
std::vector<Bar> random_bars(std::mt19937& rng, int count, int lead, double tick, bool junk)
{
    std::vector<Bar> bars(static_cast<std::size_t>(count) + 1);
    std::normal_distribution<double> step(0.0, 0.02);
    std::uniform_real_distribution<double> range(0.0, 0.03);
    std::uniform_int_distribution<int> gap(0, 60);
    std::uniform_int_distribution<int> run(1, 6);
    const auto price = [&](double v) { return Currency::from_double(std::max(tick, std::round(v / tick) * tick)); };
    double close = 40;
    int without = lead;
    for (int i = 1; i <= count; ++i) {
        Bar& b = bars[static_cast<std::size_t>(i)];
        b.date = 40000 + i;
        if (without == 0 && i > lead && gap(rng) == 0)
            without = run(rng);
        if (without > 0) {
            --without;
            b.volume = Currency(-1);
            if (junk) {
                b.open = b.high = b.low = b.close = Currency(7 + i % 5);
            }
            continue;
        }
        const double open = close * (1 + step(rng) / 3);
        close = std::max(1.0, close * (1 + step(rng)));
        b.open = price(open);
        b.close = price(close);
        b.high = std::max(b.open, b.close) + price(close * range(rng));
        b.low = std::max(Currency::from_raw(1), std::min(b.open, b.close) - price(close * range(rng)));
        b.volume = Currency(1000 + i % 977);
    }
    return bars;
}

// Six different series: daily and second daily of 3,000 bars, weekly ones of 700, monthly ones of 160.
store::Database random_market(unsigned seed)
{
    std::mt19937 rng(seed);
    store::Database db;
    db.chart.daily_count = 3000;
    db.chart.weekly_count = 700;
    db.chart.monthly_count = 160;
    db.second.daily_count = db.chart.daily_count;
    db.second.weekly_count = db.chart.weekly_count;
    db.second.monthly_count = db.chart.monthly_count;
    db.chart.daily_bars = random_bars(rng, db.chart.daily_count, 7, 0.05, false);
    db.second.daily_bars = random_bars(rng, db.second.daily_count, 0, 0.01, true);
    db.chart.weekly_bars = random_bars(rng, db.chart.weekly_count, 1, 0.25, true);
    db.second.weekly_bars = random_bars(rng, db.second.weekly_count, 30, 0.0001, false);
    db.chart.monthly_bars = random_bars(rng, db.chart.monthly_count, 0, 0.5, false);
    db.second.monthly_bars = random_bars(rng, db.second.monthly_count, 3, 0.01, true);
    db.daily_pos = db.chart.daily_count - 17;
    db.weekly_pos = db.chart.weekly_count;
    db.monthly_pos = db.chart.monthly_count - 2;
    return db;
}

int count_of(const store::Database& db, Series s) { return indicators::SeriesView(db, s).count(); }

template <class T> bool same(T a, T b)
{
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    else
        return a == b;
}

template <class T> std::string text(T v)
{
    if constexpr (std::is_same_v<T, Currency>)
        return v.to_string();
    else
        return std::to_string(v);
}

// Fills first .. last with the series form and compares every bar with the member's value or failure. Ranges: the
// whole series, a stretch in the middle, the newest bar alone and an empty one.
template <class T>
void expect_same(const std::string& what, int count, const std::function<T(int)>& member,
    const std::function<void(int, int, std::span<T>)>& series)
{
    const int ranges[][2] = { { 1, count }, { count / 3, count / 3 + 57 }, { count, count }, { 5, 4 } };
    for (const auto& r : ranges) {
        const int first = r[0], last = r[1];
        std::optional<std::string> failed;
        std::vector<T> expected;
        for (int i = first; i <= last && !failed; ++i) {
            try {
                expected.push_back(member(i));
            } catch (const IndicatorError& e) {
                failed = e.what();
            }
        }
        std::vector<T> got(static_cast<std::size_t>(std::max(0, last - first + 1)));
        if (failed) {
            EXPECT_THROW(series(first, last, got), IndicatorError) << what << " bars " << first << ".." << last;
            continue;
        }
        ASSERT_NO_THROW(series(first, last, got)) << what << " bars " << first << ".." << last;
        int wrong = 0;
        for (int i = first; i <= last && wrong < 3; ++i) {
            const std::size_t at = static_cast<std::size_t>(i - first);
            if (!same(expected[at], got[at])) {
                ++wrong;
                ADD_FAILURE() << what << " bar " << i << " of " << count << ": member " << text(expected[at])
                              << ", series " << text(got[at]);
            }
        }
    }
}

class SeriesPathsRecompute : public testing::Test {
protected:
    const store::Database db = random_market(20261213);
};

struct BollingerCase {
    int n, m, def;
};
constexpr BollingerCase kBollingerCases[] = { { 1, 2, -999 }, { 2, 1, 0 }, { 25, 2, -999 }, { 25, -2, -999 },
    { 20, 0, 5 }, { 160, 3, -999 }, { 700, 2, -999 }, { 3001, 2, -999 } };

// One Bollinger case on one series: the one band at every bar over expect_same's ranges, and the three bands
// together at every seventh bar; what names the lanes and the series.
void expect_bollinger_case(const store::Database& db, Series s, const BollingerCase& c, const std::string& what)
{
    const int count = count_of(db, s);
    expect_same<Currency>(
        what, count, [&](int i) { return indicators::bollinger(db, s, c.n, c.m, i - count, c.def); },
        [&](int first, int last, std::span<Currency> out) {
            indicators::bollingerseries(db, s, c.n, c.m, first, last, out, c.def);
        });
    std::vector<Currency> upper(static_cast<std::size_t>(count)), middle(upper), lower(upper);
    indicators::bollingerbandsseries(db, s, c.n, c.m, 1, count, upper, middle, lower, c.def);
    for (int i = 1; i <= count; i += 7) {
        const std::size_t at = static_cast<std::size_t>(i - 1);
        ASSERT_EQ(upper[at], indicators::bollinger(db, s, c.n, c.m, i - count, c.def)) << what << " bar " << i;
        ASSERT_EQ(middle[at], indicators::bollinger(db, s, c.n, 0, i - count, c.def)) << what << " bar " << i;
        ASSERT_EQ(lower[at], indicators::bollinger(db, s, c.n, -c.m, i - count, c.def)) << what << " bar " << i;
    }
}

std::string bollinger_name(Series s, const BollingerCase& c)
{
    return name_of(s) + " n " + std::to_string(c.n) + " m " + std::to_string(c.m);
}

TEST_F(SeriesPathsRecompute, BollingerMatchesTheMemberAtEveryBar)
{
    for (Series s : kAllSeries)
        for (const BollingerCase& c : kBollingerCases)
            expect_bollinger_case(db, s, c, bollinger_name(s, c));
}

TEST_F(SeriesPathsRecompute, BollingerRefusesWhatTheMemberRefuses)
{
    std::vector<Currency> out(10);
    EXPECT_THROW(indicators::bollingerseries(db, Series::daily, 0, 2, 1, 10, out, -999), IndicatorError);
    EXPECT_THROW(indicators::bollingerseries(db, Series::daily, 5, 2, 0, 9, out, -999), IndicatorError);
    EXPECT_THROW(indicators::bollingerseries(db, Series::daily, 5, 2, 2991, 3001, out, -999), IndicatorError);
    EXPECT_THROW(indicators::bollingerseries(db, Series::daily, 5, 2, 1, 11, out, -999), IndicatorError);
}

TEST_F(SeriesPathsRecompute, EmaAndMacdMatchTheMemberAtEveryBar)
{
    const int periods[] = { 1, 2, 9, 12, 25, 26, 80, 351, 1501 };
    for (Series s : kAllSeries) {
        const int count = count_of(db, s);
        for (int n : periods) {
            const std::string what = name_of(s) + " EMA " + std::to_string(n);
            expect_same<float>(
                what, count, [&](int i) { return indicators::ema(db, s, n, i - count, -999); },
                [&](int first, int last, std::span<float> out) {
                    indicators::emaseries(db, s, n, first, last, out, -999);
                });
        }
        const int pairs[][2] = { { 12, 26 }, { 26, 12 }, { 1, 2 }, { 5, 5 }, { 12, 700 } };
        for (const auto& p : pairs) {
            const std::string what = name_of(s) + " MACD " + std::to_string(p[0]) + "/" + std::to_string(p[1]);
            expect_same<float>(
                what, count, [&](int i) { return indicators::macd(db, s, p[0], p[1], i - count, 0); },
                [&](int first, int last, std::span<float> out) {
                    indicators::macdseries(db, s, p[0], p[1], first, last, out, 0);
                });
        }
    }
}

// The EMA kernel in its narrow form (16 bars side by side) and, where the machine has them, its wide (32) and widest
// (64) ones, each against the member; the ranges end inside and at the edges of a group of bars. The switches are
// put back as the machine has them.
TEST_F(SeriesPathsRecompute, EmaAndMacdMatchTheMemberInNarrowAndWideLanes)
{
    for (int form : { 0, 1, 2 }) {
        const bool on = form > 0;
        if (indicators::lanes::usewide(on) != on || indicators::lanes::usewidest(form == 2) != (form == 2))
            continue; // no such form on this machine
        const std::string lanes = form == 2 ? "widest " : on ? "wide " : "narrow ";
        for (Series s : kAllSeries) {
            const int count = count_of(db, s);
            for (int n : { 1, 12, 26 }) {
                const auto member = [&](int i) { return indicators::ema(db, s, n, i - count, -999); };
                expect_same<float>(lanes + name_of(s) + " EMA " + std::to_string(n), count, member,
                    [&](int first, int last, std::span<float> out) {
                        indicators::emaseries(db, s, n, first, last, out, -999);
                    });
                for (int length : { 15, 16, 17, 31, 32, 33, 63, 64, 65, 97, 130 }) {
                    const int first = std::min(count, 2 * n + 3), last = std::min(count, first + length - 1);
                    std::vector<float> got(static_cast<std::size_t>(last - first + 1));
                    indicators::emaseries(db, s, n, first, last, got, -999);
                    for (int i = first; i <= last; ++i)
                        ASSERT_TRUE(same(member(i), got[static_cast<std::size_t>(i - first)]))
                            << lanes << name_of(s) << " EMA " << n << " bar " << i << " of " << first << ".." << last;
                }
            }
            expect_same<float>(
                lanes + name_of(s) + " MACD 12/26", count,
                [&](int i) { return indicators::macd(db, s, 12, 26, i - count, 0); },
                [&](int first, int last, std::span<float> out) {
                    indicators::macdseries(db, s, 12, 26, first, last, out, 0);
                });
        }
    }
    indicators::lanes::usewide(true);
    indicators::lanes::usewidest(true);
}

// The last rounding step of the EMA (to three decimals below 1,000, to two from there, as a float) in every lane form
// against the member, over closes of every magnitude that the series form takes (below 10⁸) from 10⁻⁴, of both signs,
// with halves at the fourth decimal and at the rounding unit, at 1,000 and beside it: a period of one is the close
// itself, a period of two an average of closes.
TEST_F(SeriesPathsRecompute, EmaRoundsAsTheMemberOverEveryMagnitudeInEveryLaneForm)
{
    const double chosen[] = { 0.0001, 0.0004, 0.0005, 0.0015, 0.0025, 0.03125, 0.0625, 1.2345, 1.2355, 999.9949,
        999.995, 999.9951, 1000, 1000.005, 1000.0051, 1234.5, 1234.55, 12345678.9051, 99999999.9949, 99999999.9999 };
    store::Database market;
    const int count = 3000;
    market.chart.daily_count = count;
    market.chart.daily_bars.resize(static_cast<std::size_t>(count) + 1);
    market.daily_pos = count;
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> exponent(-4, 8);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(chosen)) - 1);
    for (int i = 1; i <= count; ++i) {
        // Chosen values, their negatives and random magnitudes in turn, so that every group of lanes holds each.
        const double magnitude
            = i % 3 == 0 ? std::pow(10.0, exponent(rng)) : chosen[static_cast<std::size_t>(pick(rng))];
        // Nothing from 10⁸ on, where a block of bars goes to the member.
        const double close = std::min(i % 5 == 1 ? -magnitude : magnitude, 99999999.9999);
        Bar& b = market.chart.daily_bars[static_cast<std::size_t>(i)];
        b.date = 40000 + i;
        b.open = b.high = b.low = b.close = Currency::from_double(close);
        b.volume = Currency(1000);
    }
    for (int form : { 0, 1, 2 }) {
        const bool on = form > 0;
        if (indicators::lanes::usewide(on) != on || indicators::lanes::usewidest(form == 2) != (form == 2))
            continue; // no such form on this machine
        for (int n : { 1, 2 }) {
            const std::string what = "lane form " + std::to_string(form) + ", EMA " + std::to_string(n);
            std::vector<float> got(static_cast<std::size_t>(count));
            indicators::emaseries(market, Series::daily, n, 1, count, got, -999);
            int differ = 0;
            for (int i = 1; i <= count && differ < 5; ++i) {
                const float want = indicators::ema(market, Series::daily, n, i - count, -999);
                const float have = got[static_cast<std::size_t>(i - 1)];
                if (!same(want, have)) {
                    ++differ;
                    ADD_FAILURE() << what << " at bar " << i << " (close "
                                  << market.chart.daily_bars[static_cast<std::size_t>(i)].close.to_string()
                                  << "): " << have << ", the member " << want;
                }
            }
        }
    }
    indicators::lanes::usewide(true);
    indicators::lanes::usewidest(true);
}

// The member asks for the second average only where the first has a value, so a period of 0 there fails only
// from the bar where the first average starts.
TEST_F(SeriesPathsRecompute, MacdWithABadSecondPeriodFailsWhereTheMemberFails)
{
    std::vector<float> out(20);
    EXPECT_NO_THROW(indicators::macdseries(db, Series::daily, 12, 0, 1, 20, out, -999));
    EXPECT_EQ(out[19], -999.0f);
    std::vector<float> more(40);
    EXPECT_THROW(indicators::macdseries(db, Series::daily, 12, 0, 1, 40, more, -999), IndicatorError);
    EXPECT_THROW(indicators::emaseries(db, Series::daily, 0, 1, 20, out, -999), IndicatorError);
    EXPECT_THROW(indicators::emaseries(db, Series::daily, 20000, 1, 20, out, -999), IndicatorError);
}

constexpr int kRciPeriods[] = { 2, 3, 9, 14, 26, 159, 160, 161, 3000 };

void expect_rci_period(const store::Database& db, Series s, int n, const std::string& what)
{
    const int count = count_of(db, s);
    expect_same<Currency>(
        what, count, [&](int i) { return indicators::rci(db, s, n, i - count, -999); },
        [&](int first, int last, std::span<Currency> out) { indicators::rciseries(db, s, n, first, last, out, -999); });
}

TEST_F(SeriesPathsRecompute, RciMatchesTheMemberAtEveryBar)
{
    for (Series s : kAllSeries)
        for (int n : kRciPeriods)
            expect_rci_period(db, s, n, name_of(s) + " RCI " + std::to_string(n));
    std::vector<Currency> out(10);
    EXPECT_THROW(indicators::rciseries(db, Series::daily, 1, 1, 10, out, -999), IndicatorError);
}

// Each lane form that the machine has, narrow first, with what names it; the switch is put back as the machine has
// it.
void in_each_lane_form(const std::function<void(const std::string&)>& check)
{
    for (bool on : { false, true }) {
        if (indicators::lanes::usewide(on) != on)
            continue; // no wide form on this machine
        check(on ? "wide " : "narrow ");
    }
    indicators::lanes::usewide(true);
}

// Bars 1 .. 300 that swing between about 5 and 9,000 with days without data: a close lies further from an average
// than the squares' shortcut allows, so the Bollinger kernel forms its squares the member's way.
store::Database swinging_market()
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> level(5, 9000);
    std::uniform_int_distribution<int> gap(0, 25);
    std::vector<Bar> bars(301);
    for (int i = 1; i <= 300; ++i) {
        Bar& b = bars[static_cast<std::size_t>(i)];
        b.date = 45000 + i;
        if (i > 3 && gap(rng) == 0) {
            b.volume = Currency(-1);
            continue;
        }
        b.open = b.close = Currency::from_double(std::round(level(rng) * 100) / 100);
        b.high = b.close + Currency(1);
        b.low = b.close;
        b.volume = Currency(100);
    }
    return testing_support::everywhere(bars);
}

// The Bollinger kernel (8 bars side by side narrow, 16 wide) in each form against the member: the whole table, short
// ranges that end inside and at the edges of a group of bars, and a swinging market for the squares taken the
// member's way.
TEST_F(SeriesPathsRecompute, BollingerMatchesTheMemberInNarrowAndWideLanes)
{
    const store::Database swinging = swinging_market();
    in_each_lane_form([&](const std::string& lanes) {
        for (Series s : kAllSeries)
            for (const BollingerCase& c : kBollingerCases)
                expect_bollinger_case(db, s, c, lanes + bollinger_name(s, c));
        for (const BollingerCase& c : { BollingerCase { 20, 2, -999 }, BollingerCase { 3, -1, 0 } })
            expect_bollinger_case(swinging, Series::daily, c, lanes + "swinging " + bollinger_name(Series::daily, c));
        for (int n : { 1, 25 })
            for (int length : { 7, 8, 9, 15, 16, 17, 31, 32, 33 }) {
                const int first = n + 40, last = first + length - 1;
                std::vector<Currency> got(static_cast<std::size_t>(length));
                indicators::bollingerseries(db, Series::daily, n, 2, first, last, got, -999);
                for (int i = first; i <= last; ++i)
                    ASSERT_EQ(got[static_cast<std::size_t>(i - first)],
                        indicators::bollinger(db, Series::daily, n, 2, i - count_of(db, Series::daily), -999))
                        << lanes << "Bollinger " << n << " bar " << i << " of " << first << ".." << last;
            }
    });
}

// The RCI kernel slides each window two bars at a time narrow and four wide, the last (n − 1) mod 2 or 4 bars
// alone: the periods give every remainder, windows shorter than one group, and ties (closes on a coarse grid).
TEST_F(SeriesPathsRecompute, RciMatchesTheMemberInNarrowAndWideLanes)
{
    in_each_lane_form([&](const std::string& lanes) {
        for (Series s : kAllSeries) {
            for (int n : kRciPeriods)
                expect_rci_period(db, s, n, lanes + name_of(s) + " RCI " + std::to_string(n));
            for (int n : { 4, 5, 6, 7, 8, 10, 11, 12 })
                expect_rci_period(db, s, n, lanes + name_of(s) + " RCI " + std::to_string(n));
        }
    });
}

bool same_side_outputs(const State& a, const State& b)
{
    return a.highmax_date == b.highmax_date && a.highmax_volume == b.highmax_volume
        && a.weekly_highmax_volume == b.weekly_highmax_volume && a.monthly_highmax_volume == b.monthly_highmax_volume
        && a.second_highmax_volume == b.second_highmax_volume;
}

TEST_F(SeriesPathsRecompute, SarMatchesTheMemberAtEveryBarAndLeavesTheSameSideOutputs)
{
    const SarSettings settings[] = {
        {},
        { Currency::from_raw(200), Currency(0), Currency::from_raw(2000) },
        { Currency::from_raw(500), Currency::from_raw(300), Currency::from_raw(3000) },
        { Currency::from_raw(2000), Currency::from_raw(100), Currency::from_raw(2000) },
        // Factors above 1: the SAR overshoots the extreme and reverses at almost every bar.
        { Currency(3), Currency(0), Currency(3) },
        { Currency::from_raw(15000), Currency::from_raw(1000), Currency::from_raw(25000) },
    };
    for (Series s : kAllSeries)
        for (const SarSettings& set : settings) {
            const int count = count_of(db, s);
            const std::string what = name_of(s) + " SAR step " + set.sarafupcount.to_string();
            State by_member, by_series;
            expect_same<Currency>(
                what, count, [&](int i) { return indicators::sar(db, by_member, set, s, i - count, -999); },
                [&](int first, int last, std::span<Currency> out) {
                    indicators::sarseries(db, by_series, set, s, first, last, out, -999);
                });
            EXPECT_TRUE(same_side_outputs(by_member, by_series)) << what;
        }
    std::vector<Currency> out(10);
    State st;
    EXPECT_THROW(indicators::sarseries(db, st, { Currency(1), Currency::from_raw(100), Currency::from_raw(2000) },
                     Series::daily, 1, 10, out, -999),
        IndicatorError);
    EXPECT_THROW(indicators::sarseries(db, st, { Currency::from_raw(200), Currency(-1), Currency::from_raw(2000) },
                     Series::daily, 1, 10, out, -999),
        IndicatorError);
}

// The member reads only its own run; the series form may stop where the previous bar's run reached the same state.
// A reversal on the bar after a long flat stretch is where a stale state would show.
TEST_F(SeriesPathsRecompute, SarRunsThatMeetGoOnAsTheFreshRunWould)
{
    std::vector<Bar> bars(701);
    for (int i = 1; i <= 700; ++i) {
        Bar& b = bars[static_cast<std::size_t>(i)];
        b.date = 45000 + i;
        const double level = i < 350 ? 50 : (i < 360 ? 50 + (i - 349) * 3 : 80 - (i % 7));
        b.open = b.close = Currency::from_double(level);
        b.high = Currency::from_double(level + 0.5);
        b.low = Currency::from_double(level - 0.5);
        b.volume = Currency(100);
    }
    store::Database flat = testing_support::everywhere(bars);
    State by_member, by_series;
    expect_same<Currency>(
        "flat then rising", 700, [&](int i) { return indicators::sar(flat, by_member, {}, Series::daily, i - 700, 0); },
        [&](int first, int last, std::span<Currency> out) {
            indicators::sarseries(flat, by_series, {}, Series::daily, first, last, out, 0);
        });
}

// With a factor of 1,000 and prices that swing across most of what the fast form carries, the product of the factor
// and the distance leaves 64 bits before its rounding: the member forms it in 128 bits, and so must the series.
TEST_F(SeriesPathsRecompute, SarProductBeyondSixtyFourBitsGivesTheMembersValues)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::int64_t> price(10'000'000'000, 990'000'000'000);
    std::vector<Bar> bars(301);
    for (int i = 1; i <= 300; ++i) {
        Bar& b = bars[static_cast<std::size_t>(i)];
        b.date = 45000 + i;
        const std::int64_t p1 = price(rng), p2 = price(rng);
        b.high = Currency::from_raw(std::max(p1, p2));
        b.low = Currency::from_raw(std::min(p1, p2));
        b.open = b.close = b.low;
        b.volume = Currency(100);
    }
    const store::Database swings = testing_support::everywhere(bars);
    const SarSettings settings { Currency(1000), Currency(0), Currency(1000) };
    State by_member, by_series;
    expect_same<Currency>(
        "swings", 300, [&](int i) { return indicators::sar(swings, by_member, settings, Series::daily, i - 300, 0); },
        [&](int first, int last, std::span<Currency> out) {
            indicators::sarseries(swings, by_series, settings, Series::daily, first, last, out, 0);
        });
}

TEST_F(SeriesPathsRecompute, EnergyAndPriceSumsMatchTheMemberAtEveryBar)
{
    const EnergyKind kinds[] = { EnergyKind::strongenergy, EnergyKind::weakenergy, EnergyKind::strongpopularity,
        EnergyKind::weakpopularity, EnergyKind::plusenergy, EnergyKind::minusenergy, EnergyKind::highsum,
        EnergyKind::lowsum, EnergyKind::closesum, EnergyKind::opensum };
    using Member = float (*)(const store::Database&, Series, int, int, int);
    const Member by_kind[] = { indicators::strongenergy, indicators::weakenergy, indicators::strongpopularity,
        indicators::weakpopularity, indicators::plusenergy, indicators::minusenergy, indicators::highsum,
        indicators::lowsum, indicators::closesum, indicators::opensum };
    const int periods[] = { 0, 1, 2, 14, 26, 160, 700 };
    for (Series s : kAllSeries)
        for (std::size_t kind = 0; kind < std::size(kinds); ++kind)
            for (int n : periods) {
                const int count = count_of(db, s);
                expect_same<float>(
                    name_of(s) + " energy " + std::to_string(kind) + " n " + std::to_string(n), count,
                    [&](int i) { return by_kind[kind](db, s, n, i - count, -999); },
                    [&](int first, int last, std::span<float> out) {
                        indicators::energyseries(db, kinds[kind], s, n, first, last, out, -999);
                    });
            }
}

TEST_F(SeriesPathsRecompute, KagiMatchesTheMemberAtEveryBar)
{
    struct Case {
        int n, p, j;
    };
    const Case cases[] = { { 1, 3, 0 }, { 0, 3, 0 }, { 20, 3, 0 }, { 60, 5, -1 }, { 60, 5, -3 }, { 120, 0, 0 },
        { 40, -2, 0 }, { 30, 4, 1 }, { 3000, 10, -2 } };
    for (Series s : kAllSeries) {
        const int count = count_of(db, s);
        const int pos = indicators::SeriesView(db, s).pos();
        for (const Case& c : cases) {
            const std::string what
                = name_of(s) + " kagi " + std::to_string(c.n) + "/" + std::to_string(c.p) + "/" + std::to_string(c.j);
            expect_same<int>(
                what + " turns", count,
                [&](int i) {
                    std::vector<Currency> lines;
                    return indicators::kagiturns(db, s, c.n, c.p, i - pos, lines, -999);
                },
                [&](int first, int last, std::span<int> out) {
                    indicators::kagiturnsseries(db, s, c.n, c.p, first, last, out, -999);
                });
            expect_same<Currency>(
                what + " value", count,
                [&](int i) {
                    std::vector<Currency> lines;
                    return indicators::kagivalue(db, s, c.n, c.p, c.j, i - pos, lines, -999);
                },
                [&](int first, int last, std::span<Currency> out) {
                    indicators::kagivalueseries(db, s, c.n, c.p, c.j, first, last, out, -999);
                });
        }
    }
}

// Prices beyond what the fast paths carry exactly in doubles go the members' way, and a Currency overflow that the
// member meets at some bar makes the series form fail as the member does.
TEST_F(SeriesPathsRecompute, HugePricesGiveTheMembersValuesAndFailures)
{
    std::mt19937 rng(7);
    std::vector<Bar> bars = random_bars(rng, 300, 2, 0.05, false);
    for (std::size_t i = 1; i < bars.size(); ++i)
        for (Currency Bar::*f : { &Bar::open, &Bar::high, &Bar::low, &Bar::close })
            if (bars[i].hasdata())
                bars[i].*f = Currency::from_raw((bars[i].*f).raw() * 4000000);
    const store::Database big = testing_support::everywhere(bars);
    const int count = 300;
    expect_same<Currency>(
        "huge Bollinger", count,
        [&](int i) { return indicators::bollinger(big, Series::daily, 20, 2, i - count, -999); },
        [&](int first, int last, std::span<Currency> out) {
            indicators::bollingerseries(big, Series::daily, 20, 2, first, last, out, -999);
        });
    expect_same<float>(
        "huge EMA", count, [&](int i) { return indicators::ema(big, Series::daily, 12, i - count, -999); },
        [&](int first, int last, std::span<float> out) {
            indicators::emaseries(big, Series::daily, 12, first, last, out, -999);
        });
    expect_same<Currency>(
        "huge RCI", count, [&](int i) { return indicators::rci(big, Series::daily, 9, i - count, -999); },
        [&](int first, int last, std::span<Currency> out) {
            indicators::rciseries(big, Series::daily, 9, first, last, out, -999);
        });
    State by_member, by_series;
    expect_same<Currency>(
        "huge SAR", count, [&](int i) { return indicators::sar(big, by_member, {}, Series::daily, i - count, -999); },
        [&](int first, int last, std::span<Currency> out) {
            indicators::sarseries(big, by_series, {}, Series::daily, first, last, out, -999);
        });
    expect_same<float>(
        "huge close sum", count, [&](int i) { return indicators::closesum(big, Series::daily, 14, i - count, -999); },
        [&](int first, int last, std::span<float> out) {
            indicators::energyseries(big, EnergyKind::closesum, Series::daily, 14, first, last, out, -999);
        });
    expect_same<Currency>(
        "huge kagi", count,
        [&](int i) {
            std::vector<Currency> lines;
            return indicators::kagivalue(big, Series::daily, 30, 3, 0, i - big.daily_pos, lines, -999);
        },
        [&](int first, int last, std::span<Currency> out) {
            indicators::kagivalueseries(big, Series::daily, 30, 3, 0, first, last, out, -999);
        });
}

} // namespace

} // namespace series_paths_recompute_test
