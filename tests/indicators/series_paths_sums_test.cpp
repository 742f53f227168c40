// The whole-series paths of the sums, averages, oscillators, extremes, Ichimoku, regression and rise-fall
// families against their per-bar members, bar by bar, on long random series with days without data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "indicators/bollinger_series.h"
#include "indicators/deviation_series.h"
#include "indicators/indicators.h"
#include "indicators/lanes.h"

namespace series_paths_sums_test {

namespace {

using indicators::IndicatorError;
using indicators::Series;
using platform::Currency;
using store::Bar;

constexpr int kDays = 2400;
constexpr int kWeeks = 480;
constexpr int kMonths = 110;

// Prices on a grid of 0.05 so that unchanged closes, equal extremes and equal moves happen often; runs of bars
// without data (prices left as junk, which no member may read) anywhere, and a run at the start.
std::vector<Bar> make_bars(std::mt19937& rng, int count, int leading_gap)
{
    std::vector<Bar> bars(static_cast<std::size_t>(count) + 1);
    std::uniform_int_distribution<int> tick(-3, 3), spread(0, 4), gap_len(1, 6), pct(0, 99);
    std::uniform_int_distribution<int> volume(1, 90000);
    int price = 400; // in units of 0.05
    int gap = leading_gap;
    for (int i = 1; i <= count; ++i) {
        Bar& b = bars[static_cast<std::size_t>(i)];
        b.date = 40000 + 3 * i;
        if (gap == 0 && pct(rng) < 3)
            gap = gap_len(rng);
        if (gap > 0) {
            --gap;
            b.open = b.high = b.low = b.close = Currency::from_raw(77700);
            b.volume = Currency(-1);
            continue;
        }
        int open = price;
        price = std::max(2, price + tick(rng));
        int high = std::max(open, price) + spread(rng);
        int low = std::max(1, std::min(open, price) - spread(rng));
        b.open = Currency::from_raw(open * 500);
        b.close = Currency::from_raw(price * 500);
        b.high = Currency::from_raw(high * 500);
        b.low = Currency::from_raw(low * 500);
        b.volume = pct(rng) < 8 ? Currency(0) : Currency(volume(rng));
    }
    return bars;
}

store::Database make_db(unsigned seed)
{
    std::mt19937 rng(seed);
    store::Database db;
    db.chart.daily_bars = make_bars(rng, kDays, 5);
    db.chart.weekly_bars = make_bars(rng, kWeeks, 2);
    db.chart.monthly_bars = make_bars(rng, kMonths, 1);
    db.second.daily_bars = make_bars(rng, kDays, 40);
    db.second.weekly_bars = make_bars(rng, kWeeks, 9);
    db.second.monthly_bars = make_bars(rng, kMonths, 0);
    db.chart.daily_count = kDays;
    db.chart.weekly_count = kWeeks;
    db.chart.monthly_count = kMonths;
    db.second.daily_count = kDays;
    db.second.weekly_count = kWeeks;
    db.second.monthly_count = kMonths;
    db.daily_pos = kDays - 17;
    db.weekly_pos = kWeeks - 3;
    db.monthly_pos = kMonths;
    return db;
}

const store::Database& db()
{
    static const store::Database d = make_db(20240601);
    return d;
}

constexpr Series kAll[]
    = { Series::daily, Series::weekly, Series::monthly, Series::second, Series::second_weekly, Series::second_monthly };

int count_of(Series s)
{
    switch (s) {
    case Series::daily:
    case Series::second:
        return db().chart.daily_count;
    case Series::weekly:
    case Series::second_weekly:
        return db().chart.weekly_count;
    default:
        return db().chart.monthly_count;
    }
}

const char* name_of(Series s)
{
    constexpr const char* names[] = { "daily", "weekly", "monthly", "second", "second_weekly", "second_monthly" };
    return names[static_cast<int>(s)];
}

// Periods from 1 to past the series' length; the windows of the oldest bars reach bar 1 in every case.
std::vector<int> periods(int count) { return { 1, 2, 3, 9, 14, 26, count - 1, count, count + 4 }; }

using Path = std::function<void(int first, int last, std::span<Currency> out)>;
using Member = std::function<Currency(int k)>;

// The member at every bar (nothing where it throws) and the path over the whole series and over an inner range.
void expect_same(const std::string& what, int count, const Path& path, const Member& member, int limit = 0)
{
    if (limit == 0)
        limit = count;
    std::vector<std::optional<Currency>> want(static_cast<std::size_t>(limit) + 1);
    bool throws = false;
    for (int i = 1; i <= limit; ++i) {
        try {
            want[static_cast<std::size_t>(i)] = member(i - count);
        } catch (const IndicatorError&) {
            throws = true;
        }
    }
    const std::pair<int, int> ranges[] = { { 1, limit }, { limit / 3 + 1, limit - limit / 4 }, { limit, limit } };
    for (auto [first, last] : ranges) {
        std::vector<Currency> got(static_cast<std::size_t>(last - first + 1), Currency::from_raw(123456789));
        bool range_throws = false;
        for (int i = first; i <= last; ++i)
            range_throws = range_throws || !want[static_cast<std::size_t>(i)];
        if (range_throws || throws) {
            if (range_throws) {
                EXPECT_THROW(path(first, last, got), IndicatorError) << what << " bars " << first << "-" << last;
                continue;
            }
        }
        ASSERT_NO_THROW(path(first, last, got)) << what << " bars " << first << "-" << last;
        for (int i = first; i <= last; ++i)
            ASSERT_EQ(got[static_cast<std::size_t>(i - first)].raw(), want[static_cast<std::size_t>(i)]->raw())
                << what << " at bar " << i << " of " << count << " (range " << first << "-" << last << ")";
    }
}

// One family on every series and every period: path(series, n) and member(series, n, k).
void each_series_and_period(const std::string& family, std::span<const Series> kinds,
    const std::function<void(Series, int, int, int, std::span<Currency>)>& path,
    const std::function<Currency(Series, int, int)>& member)
{
    for (Series s : kinds) {
        int count = count_of(s);
        for (int n : periods(count))
            expect_same(
                family + " " + name_of(s) + " n=" + std::to_string(n), count,
                [&](int f, int l, std::span<Currency> out) { path(s, n, f, l, out); },
                [&](int k) { return member(s, n, k); });
    }
}

constexpr int kDef = -7;

TEST(SeriesPathsSums, MovingAveragesMatchTheMemberAtEveryBar)
{
    each_series_and_period(
        "ma", kAll,
        [](Series s, int n, int f, int l, std::span<Currency> out) {
            indicators::maseries(db(), s, n, f, l, out, kDef);
        },
        [](Series s, int n, int k) { return indicators::ma(db(), s, n, k, kDef); });
    constexpr Series daily[] = { Series::daily };
    each_series_and_period(
        "volumema", daily,
        [](Series, int n, int f, int l, std::span<Currency> out) {
            indicators::volumemadailyseries(db(), n, f, l, out, kDef);
        },
        [](Series, int n, int k) { return indicators::volumemadaily(db(), n, k, kDef); });
}

} // namespace

namespace {

TEST(SeriesPathsSums, DeviationEnvelopeAndPriceRatioMatchTheMemberAtEveryBar)
{
    each_series_and_period(
        "madeviation", kAll,
        [](Series s, int n, int f, int l, std::span<Currency> out) {
            indicators::madeviationseries(db(), s, n, f, l, out, kDef);
        },
        [](Series s, int n, int k) { return indicators::madeviation(db(), s, n, k, kDef); });
    constexpr Series daily[] = { Series::daily };
    each_series_and_period(
        "madeviationgap", daily,
        [](Series, int n, int f, int l, std::span<Currency> out) {
            indicators::madeviationgapdailyseries(db(), n, f, l, out, kDef);
        },
        [](Series, int n, int k) { return indicators::madeviationgapdaily(db(), n, k, kDef); });
    for (int p : { -13, 0, 7, 250 })
        each_series_and_period(
            "envelope", kAll,
            [p](Series s, int n, int f, int l, std::span<Currency> out) {
                indicators::envelopeseries(db(), s, n, p, f, l, out, kDef);
            },
            [p](Series s, int n, int k) { return indicators::envelope(db(), s, n, p, k, kDef); });
    // Periods whose reference bar lies outside the series make every bar with data fail.
    each_series_and_period(
        "kabukahiritu", kAll,
        [](Series s, int n, int f, int l, std::span<Currency> out) {
            indicators::kabukahirituseries(db(), s, n, f, l, out, kDef);
        },
        [](Series s, int n, int k) { return indicators::kabukahiritu(db(), s, n, k, kDef); });
}

} // namespace

namespace {

// The daily moving average, its deviation and its envelope (of `percent`) over one market, each as its whole-series
// path and its per-bar member for a period.
struct DailyLine {
    const char* name;
    std::function<void(int, int, int, std::span<Currency>)> path;
    std::function<Currency(int, int)> member;
};

std::vector<DailyLine> mafamily(const store::Database& d, int percent)
{
    return {
        { "ma",
            [&d](int n, int f, int l, std::span<Currency> o) {
                indicators::maseries(d, Series::daily, n, f, l, o, kDef);
            },
            [&d](int n, int k) { return indicators::ma(d, Series::daily, n, k, kDef); } },
        { "madeviation",
            [&d](int n, int f, int l, std::span<Currency> o) {
                indicators::madeviationseries(d, Series::daily, n, f, l, o, kDef);
            },
            [&d](int n, int k) { return indicators::madeviation(d, Series::daily, n, k, kDef); } },
        { "envelope",
            [&d, percent](int n, int f, int l, std::span<Currency> o) {
                indicators::envelopeseries(d, Series::daily, n, percent, f, l, o, kDef);
            },
            [&d, percent](int n, int k) { return indicators::envelope(d, Series::daily, n, percent, k, kDef); } },
    };
}

// The moving averages run in blocks of 1,024 bars, each holding the closes of the window before it: windows as
// long as a block and one longer, a first bar with data only after the first block, and ranges that start
// inside a block.
TEST(SeriesPathsSums, MovingAverageFamilyMatchesTheMemberAcrossBlockEdges)
{
    static const store::Database late = [] {
        std::mt19937 rng(5);
        store::Database d;
        d.chart.daily_bars = make_bars(rng, 3100, 1100);
        d.chart.daily_count = 3100;
        d.daily_pos = 3100;
        return d;
    }();
    const std::vector<DailyLine> lines = mafamily(late, -3);
    for (const auto& line : lines)
        for (int n : { 1, 2, 1023, 1024, 1025 })
            expect_same(
                std::string(line.name) + " late data n=" + std::to_string(n), 3100,
                [&](int f, int l, std::span<Currency> o) { line.path(n, f, l, o); },
                [&](int k) { return line.member(n, k); });
}

// Days without data just where the blocks of 1,024 bars meet: the bar whose window is the last one a block drops,
// the first one the next block's first window starts with, and the block's first bar and the one before it, for the
// blocks of the whole range and of a range starting inside the series; in every lane form.
TEST(SeriesPathsSums, MovingAverageFamilyMatchesTheMemberWithDaysWithoutDataAtBlockEdges)
{
    constexpr int kCount = 3100;
    constexpr int kPeriods[] = { 25, 1000, 1024 };
    static const store::Database edges = [&] {
        std::mt19937 rng(88);
        store::Database d;
        d.chart.daily_bars = make_bars(rng, kCount, 0);
        d.chart.daily_count = kCount;
        d.daily_pos = kCount;
        for (int n : kPeriods)
            for (int first : { 1, kCount / 3 + 1 })
                for (int b0 = std::max(first, n) + 1024; b0 <= kCount; b0 += 1024)
                    for (int i : { b0 - n, b0 - n + 1, b0 - 1, b0 })
                        if (i >= 2) {
                            Bar& b = d.chart.daily_bars[static_cast<std::size_t>(i)];
                            b.open = b.high = b.low = b.close = Currency::from_raw(77700);
                            b.volume = Currency(-1);
                        }
        return d;
    }();
    const std::vector<DailyLine> lines = mafamily(edges, 9);
    for (int form : { 0, 1, 2 }) {
        if (indicators::lanes::usewide(form > 0) != (form > 0)
            || indicators::lanes::usewidest(form == 2) != (form == 2))
            continue; // a form this machine does not have
        for (const auto& line : lines)
            for (int n : kPeriods)
                expect_same(
                    "form " + std::to_string(form) + " " + line.name + " n=" + std::to_string(n), kCount,
                    [&](int f, int l, std::span<Currency> o) { line.path(n, f, l, o); },
                    [&](int k) { return line.member(n, k); });
    }
    indicators::lanes::usewide(true);
    indicators::lanes::usewidest(true);
}

TEST(SeriesPathsSums, VolumeSumsAndRatiosMatchTheMemberAtEveryBar)
{
    each_series_and_period(
        "volumesum", kAll,
        [](Series s, int n, int f, int l, std::span<Currency> out) {
            indicators::volumesumseries(db(), s, n, f, l, out, kDef);
        },
        [](Series s, int n, int k) { return indicators::volumesum(db(), s, n, k, kDef); });
    each_series_and_period(
        "volumeratio", kAll,
        [](Series s, int n, int f, int l, std::span<Currency> out) {
            indicators::volumeratioseries(db(), s, n, f, l, out, kDef);
        },
        [](Series s, int n, int k) { return indicators::volumeratio(db(), s, n, k, kDef); });
    // A daily sum restarts from 0 wherever its running total equals the default: a default above 0, or 0 with the
    // negative ratio of a bar without data, reaches that.
    for (int def : { kDef, 0, 5 })
        for (int m : { 1, 4, 30 })
            each_series_and_period(
                "volumeratiosum m=" + std::to_string(m) + " def=" + std::to_string(def), kAll,
                [m, def](Series s, int n, int f, int l, std::span<Currency> out) {
                    indicators::volumeratiosumseries(db(), s, n, m, f, l, out, def);
                },
                [m, def](Series s, int n, int k) { return indicators::volumeratiosum(db(), s, n, m, k, def); });
}

// Periods below 1 are empty windows for the volume sums, not errors: the path gives what the member gives.
TEST(SeriesPathsSums, VolumeSumOfAPeriodBelowOneIsAnEmptyWindow)
{
    for (int n : { 0, -3 })
        expect_same(
            "volumesum n=" + std::to_string(n), kDays,
            [n](int f, int l, std::span<Currency> out) {
                indicators::volumesumseries(db(), Series::daily, n, f, l, out, kDef);
            },
            [n](int k) { return indicators::volumesum(db(), Series::daily, n, k, kDef); });
}

} // namespace

namespace {

TEST(SeriesPathsSums, WindowExtremesMatchTheMemberAtEveryBar)
{
    using Value = Currency (*)(const store::Database&, Series, int, int, int);
    using SeriesPath = void (*)(const store::Database&, Series, int, int, int, std::span<Currency>, int);
    const struct {
        const char* name;
        Value member;
        SeriesPath path;
    } cases[] = {
        { "closemax", indicators::closemax, indicators::closemaxseries },
        { "closemin", indicators::closemin, indicators::closeminseries },
        { "volumemax", indicators::volumemax, indicators::volumemaxseries },
        { "volumemin", indicators::volumemin, indicators::volumeminseries },
        { "highelapsed", indicators::highelapsed, indicators::highelapsedseries },
        { "lowelapsed", indicators::lowelapsed, indicators::lowelapsedseries },
    };
    for (const auto& c : cases)
        each_series_and_period(
            c.name, kAll,
            [&](Series s, int n, int f, int l, std::span<Currency> out) { c.path(db(), s, n, f, l, out, kDef); },
            [&](Series s, int n, int k) { return c.member(db(), s, n, k, kDef); });
    for (int m : { 1, 6 })
        each_series_and_period(
            "volumesummax", kAll,
            [m](Series s, int n, int f, int l, std::span<Currency> out) {
                indicators::volumesummaxseries(db(), s, n, m, f, l, out, kDef);
                std::vector<Currency> low(out.size());
                indicators::volumesumminseries(db(), s, n, m, f, l, low, kDef);
                for (std::size_t o = 0; o < out.size(); ++o)
                    out[o] = out[o] * 3 + low[o];
            },
            [m](Series s, int n, int k) {
                return indicators::volumesummax(db(), s, n, m, k, kDef) * 3
                    + indicators::volumesummin(db(), s, n, m, k, kDef);
            });
}

// The highest high and lowest low also give the date and volume of the bar that held the extreme, and leave the
// entry alone where the member records nothing.
TEST(SeriesPathsSums, HighestHighAndLowestLowGiveTheMembersSideOutputs)
{
    for (Series s : { Series::daily, Series::weekly, Series::second_monthly })
        for (int n : periods(count_of(s)))
            for (bool high : { true, false }) {
                const int count = count_of(s);
                std::vector<Currency> got(static_cast<std::size_t>(count));
                std::vector<double> dates(got.size(), -1);
                std::vector<Currency> volumes(got.size(), Currency(-5));
                (high ? indicators::highmaxseries : indicators::lowminseries)(
                    db(), s, n, 1, count, got, kDef, dates, volumes);
                for (int i = 1; i <= count; ++i) {
                    indicators::State st;
                    st.highmax_date = st.lowmin_date = -1;
                    st.highmax_volume = st.lowmin_volume = st.weekly_highmax_volume = st.weekly_lowmin_volume
                        = Currency(-5);
                    Currency want = high ? indicators::highmax(db(), st, s, n, i - count, kDef)
                                         : indicators::lowmin(db(), st, s, n, i - count, kDef);
                    const auto o = static_cast<std::size_t>(i - 1);
                    const std::string what = std::string(high ? "highmax " : "lowmin ") + name_of(s)
                        + " n=" + std::to_string(n) + " bar " + std::to_string(i);
                    ASSERT_EQ(got[o], want) << what;
                    if (s == Series::daily) {
                        ASSERT_EQ(dates[o], high ? st.highmax_date : st.lowmin_date) << what;
                        ASSERT_EQ(volumes[o], high ? st.highmax_volume : st.lowmin_volume) << what;
                    } else if (s == Series::weekly) {
                        ASSERT_EQ(volumes[o], high ? st.weekly_highmax_volume : st.weekly_lowmin_volume) << what;
                    }
                }
            }
}

} // namespace

namespace {

TEST(SeriesPathsSums, OscillatorsMatchTheMemberAtEveryBar)
{
    each_series_and_period(
        "rsi", kAll,
        [](Series s, int n, int f, int l, std::span<Currency> out) {
            indicators::rsiseries(db(), s, n, f, l, out, kDef);
        },
        [](Series s, int n, int k) { return indicators::rsi(db(), s, n, k, kDef); });
}

// Arguments the members refuse are refused by the paths too, even over an empty range; so is a bad range.
TEST(SeriesPathsSums, RefusedArgumentsAndRangesThrow)
{
    std::vector<Currency> none;
    std::vector<Currency> one(1);
    EXPECT_THROW(indicators::maseries(db(), Series::daily, 0, 1, 0, none, kDef), IndicatorError);
    EXPECT_THROW(indicators::rsiseries(db(), Series::weekly, 0, 5, 5, one, kDef), IndicatorError);
    EXPECT_THROW(indicators::madeviationseries(db(), Series::daily, -1, 1, 0, none, kDef), IndicatorError);
    EXPECT_THROW(indicators::maseries(db(), Series::daily, 5, 0, 0, one, kDef), IndicatorError);
    EXPECT_THROW(indicators::maseries(db(), Series::daily, 5, kDays + 1, kDays + 1, one, kDef), IndicatorError);
    EXPECT_THROW(indicators::maseries(db(), Series::daily, 5, 3, 4, one, kDef), IndicatorError);
    EXPECT_THROW(indicators::closemaxseries(db(), Series::daily, 5, 1, 2, one, kDef), IndicatorError);
    EXPECT_THROW(indicators::stochkseries(db(), Series::daily, 0, 1, 0, none, kDef), IndicatorError);
    EXPECT_THROW(indicators::stochdseries(db(), Series::daily, 5, 0, 1, 0, none, kDef), IndicatorError);
    EXPECT_THROW(indicators::vrseries(db(), Series::daily, 0, 1, 0, none, kDef), IndicatorError);
    EXPECT_THROW(indicators::pdiseries(db(), Series::daily, 0, 1, 0, none, kDef), IndicatorError);
    EXPECT_THROW(indicators::adxseries(db(), Series::daily, 0, 14, 1, 0, none, kDef), IndicatorError);
    EXPECT_THROW(indicators::betaseries(db(), Series::daily, 25, 0, 1, 0, none, kDef), IndicatorError);
    EXPECT_THROW(indicators::madeviationseries(db(), Series::daily, 0, 1, 0, none, kDef), IndicatorError);
}

// A window total beyond the Currency range fails the bars whose member fails, and only a range holding them.
TEST(SeriesPathsSums, VolumeSumOverflowFailsLikeTheMember)
{
    store::Database big = db();
    for (int i = 1000; i <= 1003; ++i)
        big.chart.daily_bars[static_cast<std::size_t>(i)].volume
            = Currency::from_raw(std::numeric_limits<std::int64_t>::max() / 3);
    std::vector<Currency> out(10);
    EXPECT_THROW(indicators::volumesumseries(big, Series::daily, 5, 1000, 1009, out, kDef), IndicatorError);
    EXPECT_THROW(indicators::volumesum(big, Series::daily, 5, 1003 - kDays, kDef), IndicatorError);
    EXPECT_THROW(indicators::volumemadailyseries(big, 5, 1000, 1009, out, kDef), IndicatorError);
    EXPECT_NO_THROW(indicators::volumesumseries(big, Series::daily, 5, 1010, 1019, out, kDef));
    for (int i = 1010; i <= 1019; ++i)
        EXPECT_EQ(
            out[static_cast<std::size_t>(i - 1010)], indicators::volumesum(big, Series::daily, 5, i - kDays, kDef));
}

// Prices so far apart that their differences and sums leave the Currency range: each path fails exactly for the
// ranges holding a bar where its member fails, and gives the member's values elsewhere.
TEST(SeriesPathsSums, PricesBeyondTheCurrencyRangeFailWhereTheMembersFail)
{
    store::Database huge = db();
    constexpr std::int64_t kFar = std::numeric_limits<std::int64_t>::max() / 3 * 2;
    for (int i = 1200; i <= 1202; ++i) {
        Bar& b = huge.chart.daily_bars[static_cast<std::size_t>(i)];
        const bool middle = i == 1201;
        b.volume = Currency(50);
        // The lowest low of a window never exceeds the scan's start value, so only a high near the top of the range
        // carries a mid price over it.
        b.high = Currency::from_raw(middle ? kFar : std::numeric_limits<std::int64_t>::max() - 5);
        b.low = Currency::from_raw(middle ? -kFar : kFar / 4 * 3);
        b.open = b.close = Currency::from_raw(middle ? kFar : -kFar);
    }
    indicators::State st;
    const struct {
        const char* name;
        bool fails; // whether the member fails near the huge bars
        std::function<Currency(int k)> member;
        std::function<void(int, int, std::span<Currency>)> path;
    } cases[] = {
        { "stochk", true, [&](int k) { return indicators::stochk(huge, st, Series::daily, 9, k, kDef); },
            [&](int f, int l, std::span<Currency> o) {
                indicators::stochkseries(huge, Series::daily, 9, f, l, o, kDef);
            } },
        { "stochd", true, [&](int k) { return indicators::stochd(huge, st, Series::daily, 9, 3, k, kDef); },
            [&](int f, int l, std::span<Currency> o) {
                indicators::stochdseries(huge, Series::daily, 9, 3, f, l, o, kDef);
            } },
        { "pdi", true, [&](int k) { return indicators::pdi(huge, Series::daily, 9, k, kDef); },
            [&](int f, int l, std::span<Currency> o) {
                indicators::pdiseries(huge, Series::daily, 9, f, l, o, kDef);
            } },
        { "adx", true, [&](int k) { return indicators::adx(huge, Series::daily, 5, 9, k, kDef); },
            [&](int f, int l, std::span<Currency> o) {
                indicators::adxseries(huge, Series::daily, 5, 9, f, l, o, kDef);
            } },
        { "midprice", true, [&](int k) { return indicators::midprice(huge, st, Series::daily, 1, k, kDef); },
            [&](int f, int l, std::span<Currency> o) {
                indicators::midpriceseries(huge, Series::daily, 1, f, l, o, kDef);
            } },
        { "risesum", true, [&](int k) { return indicators::risesum(huge, Series::daily, 9, k, kDef); },
            [&](int f, int l, std::span<Currency> o) {
                indicators::risesumseries(huge, Series::daily, 9, f, l, o, kDef);
            } },
        { "vr", false, [&](int k) { return indicators::vr(huge, Series::daily, 9, k, kDef); },
            [&](int f, int l, std::span<Currency> o) { indicators::vrseries(huge, Series::daily, 9, f, l, o, kDef); } },
    };
    for (const auto& c : cases) {
        bool fails = false;
        for (int i = 1195; i <= 1215; ++i) {
            try {
                c.member(i - kDays);
            } catch (const IndicatorError&) {
                fails = true;
            }
        }
        ASSERT_EQ(fails, c.fails) << c.name;
        std::vector<Currency> out(40);
        if (c.fails)
            EXPECT_THROW(c.path(1190, 1229, out), IndicatorError) << c.name;
        else
            EXPECT_NO_THROW(c.path(1190, 1229, out)) << c.name;
        EXPECT_NO_THROW(c.path(1300, 1339, out)) << c.name;
        for (int i = 1300; i <= 1339; ++i)
            EXPECT_EQ(out[static_cast<std::size_t>(i - 1300)], c.member(i - kDays)) << c.name << " bar " << i;
    }
}

} // namespace

namespace {

TEST(SeriesPathsSums, StochasticsMatchTheMemberAtEveryBar)
{
    each_series_and_period(
        "stochk", kAll,
        [](Series s, int n, int f, int l, std::span<Currency> out) {
            indicators::stochkseries(db(), s, n, f, l, out, kDef);
        },
        [](Series s, int n, int k) {
            indicators::State st;
            return indicators::stochk(db(), st, s, n, k, kDef);
        });
    for (int m : { 1, 3, 7 })
        each_series_and_period(
            "stochd m=" + std::to_string(m), kAll,
            [m](Series s, int n, int f, int l, std::span<Currency> out) {
                indicators::stochdseries(db(), s, n, m, f, l, out, kDef);
            },
            [m](Series s, int n, int k) {
                indicators::State st;
                return indicators::stochd(db(), st, s, n, m, k, kDef);
            });
    // Both lines from one call: each as its own member gives it.
    for (bool k_line : { true, false })
        each_series_and_period(
            std::string("stochkd giving ") + (k_line ? "%K" : "%D"), kAll,
            [k_line](Series s, int n, int f, int l, std::span<Currency> out) {
                std::vector<Currency> other(out.size());
                indicators::stochkdseries(db(), s, n, 3, f, l, k_line ? out : other, k_line ? other : out, kDef);
            },
            [k_line](Series s, int n, int k) {
                indicators::State st;
                return k_line ? indicators::stochk(db(), st, s, n, k, kDef)
                              : indicators::stochd(db(), st, s, n, 3, k, kDef);
            });
}

// The stochastics run in blocks of 1,024 bars, each reading its window's N − 1 bars before it and %D carrying the
// M bars before it: windows as long as a block and longer, %D sums longer than a block, a listing after the first
// block (junk prices before it, which only the %D sums read, as kNoValue extremes against a close), days without data
// where the blocks meet, and a short series whose windows are all longer than it.
TEST(SeriesPathsSums, StochasticsMatchTheMemberAcrossBlocksAndALateListing)
{
    static const std::vector<std::pair<std::string, store::Database>> markets = [] {
        std::vector<std::pair<std::string, store::Database>> v;
        for (auto [name, count, leading] : { std::tuple { "late listing", 3100, 1100 }, { "short", 12, 3 } }) {
            std::mt19937 rng(4242 + count);
            store::Database d;
            d.chart.daily_bars = make_bars(rng, count, leading);
            for (int i : { 1023, 1024, 1025, 2047, 2048, 2049 })
                if (i < count) {
                    Bar& b = d.chart.daily_bars[static_cast<std::size_t>(i)];
                    b.open = b.high = b.low = b.close = Currency::from_raw(77700);
                    b.volume = Currency(-1);
                }
            d.chart.daily_count = count;
            d.daily_pos = count;
            v.emplace_back(name, std::move(d));
        }
        return v;
    }();
    for (const auto& [name, d] : markets) {
        const int count = d.chart.daily_count;
        for (int n : { 1, 2, 14, 1023, 1024, 1025 }) {
            const std::string tail = " " + name + " n=" + std::to_string(n);
            expect_same(
                "stochk" + tail, count,
                [&](int f, int l, std::span<Currency> out) {
                    indicators::stochkseries(d, Series::daily, n, f, l, out, kDef);
                },
                [&](int k) {
                    indicators::State st;
                    return indicators::stochk(d, st, Series::daily, n, k, kDef);
                });
            for (int m : { 1, 3, 1100 }) {
                expect_same(
                    "stochd m=" + std::to_string(m) + tail, count,
                    [&](int f, int l, std::span<Currency> out) {
                        indicators::stochdseries(d, Series::daily, n, m, f, l, out, kDef);
                    },
                    [&](int k) {
                        indicators::State st;
                        return indicators::stochd(d, st, Series::daily, n, m, k, kDef);
                    });
                // Both lines from one call, %K's values packed beside %D's (each below 10⁵ raw apart from the
                // default) so that one comparison covers both.
                expect_same(
                    "stochkd m=" + std::to_string(m) + tail, count,
                    [&](int f, int l, std::span<Currency> out) {
                        std::vector<Currency> k_line(out.size());
                        indicators::stochkdseries(d, Series::daily, n, m, f, l, k_line, out, kDef);
                        for (std::size_t o = 0; o < out.size(); ++o)
                            out[o] = Currency::from_raw(out[o].raw() * 10'000'000 + k_line[o].raw());
                    },
                    [&](int k) {
                        indicators::State st;
                        const Currency k_value = indicators::stochk(d, st, Series::daily, n, k, kDef);
                        const Currency d_value = indicators::stochd(d, st, Series::daily, n, m, k, kDef);
                        return Currency::from_raw(d_value.raw() * 10'000'000 + k_value.raw());
                    });
            }
        }
    }
}

TEST(SeriesPathsSums, VolumeRatioOfRisingBarsMatchesTheMemberAtEveryBar)
{
    each_series_and_period(
        "vr", kAll,
        [](Series s, int n, int f, int l, std::span<Currency> out) {
            indicators::vrseries(db(), s, n, f, l, out, kDef);
        },
        [](Series s, int n, int k) { return indicators::vr(db(), s, n, k, kDef); });
}

// A stock listed late in the folder (its series start with 300 days, 60 weeks and 14 months without data, prices
// left as junk): the first values after its listing, which measure no change from before it, agree too.
TEST(SeriesPathsSums, OscillatorsOfALateListingMatchTheMemberAtEveryBar)
{
    static const store::Database late = [] {
        std::mt19937 rng(20240301);
        store::Database d;
        d.chart.daily_bars = make_bars(rng, kDays, 300);
        d.chart.weekly_bars = make_bars(rng, kWeeks, 60);
        d.chart.monthly_bars = make_bars(rng, kMonths, 14);
        d.chart.daily_count = kDays;
        d.chart.weekly_count = kWeeks;
        d.chart.monthly_count = kMonths;
        return d;
    }();
    constexpr Series kChart[] = { Series::daily, Series::weekly, Series::monthly };
    for (Series s : kChart) {
        const int count = count_of(s);
        for (int n : { 1, 2, 3, 14, 26 }) {
            const std::string tail = std::string(" ") + name_of(s) + " n=" + std::to_string(n);
            expect_same(
                "rsi late" + tail, count,
                [&](int f, int l, std::span<Currency> out) { indicators::rsiseries(late, s, n, f, l, out, kDef); },
                [&](int k) { return indicators::rsi(late, s, n, k, kDef); });
            expect_same(
                "vr late" + tail, count,
                [&](int f, int l, std::span<Currency> out) { indicators::vrseries(late, s, n, f, l, out, kDef); },
                [&](int k) { return indicators::vr(late, s, n, k, kDef); });
        }
    }
}

// A default of 0 is also what a direction without movement gives: the ADX then takes such a bar as one without a
// value, and so must the path.
TEST(SeriesPathsSums, DirectionalIndicatorsMatchTheMemberAtEveryBar)
{
    for (int def : { kDef, 0 }) {
        const std::string d = " def=" + std::to_string(def);
        each_series_and_period(
            "pdi" + d, kAll,
            [def](Series s, int n, int f, int l, std::span<Currency> out) {
                indicators::pdiseries(db(), s, n, f, l, out, def);
            },
            [def](Series s, int n, int k) { return indicators::pdi(db(), s, n, k, def); });
        each_series_and_period(
            "mdi" + d, kAll,
            [def](Series s, int n, int f, int l, std::span<Currency> out) {
                indicators::mdiseries(db(), s, n, f, l, out, def);
            },
            [def](Series s, int n, int k) { return indicators::mdi(db(), s, n, k, def); });
        // An ADX window longer than a block of the path (1,100 bars) leaves whole blocks before the first bar asked
        // for and carries its ratios across more than one block.
        const std::pair<int, int> adx_periods[]
            = { { 1, 1 }, { 2, 3 }, { 14, 14 }, { 9, 26 }, { 1, 300 }, { 60, 2 }, { 400, 9 }, { 1100, 5 } };
        for (Series s : kAll)
            for (auto [m, n] : adx_periods)
                expect_same(
                    "adx " + std::string(name_of(s)) + " m=" + std::to_string(m) + " n=" + std::to_string(n) + d,
                    count_of(s),
                    [&](int f, int l, std::span<Currency> out) {
                        indicators::adxseries(db(), s, m, n, f, l, out, def);
                    },
                    [&](int k) { return indicators::adx(db(), s, m, n, k, def); });
    }
}

// The leading spans reach s bars past the newest bar; a negative s ends them s bars before it.
TEST(SeriesPathsSums, IchimokuLinesMatchTheMemberAtEveryBar)
{
    each_series_and_period(
        "midprice", kAll,
        [](Series s, int n, int f, int l, std::span<Currency> out) {
            indicators::midpriceseries(db(), s, n, f, l, out, kDef);
        },
        [](Series s, int n, int k) {
            indicators::State st;
            return indicators::midprice(db(), st, s, n, k, kDef);
        });
    const struct {
        int n1, n2, s;
    } spans[] = { { 9, 26, 26 }, { 1, 2, 0 }, { 26, 52, -3 }, { 5, 3, 40 }, { 200, 9, 1 } };
    for (Series s : kAll) {
        const int count = count_of(s);
        for (const auto& c : spans) {
            const std::string what = std::string(name_of(s)) + " n1=" + std::to_string(c.n1)
                + " n2=" + std::to_string(c.n2) + " s=" + std::to_string(c.s);
            expect_same(
                "leadspan1 " + what, count,
                [&](int f, int l, std::span<Currency> out) {
                    indicators::leadspan1series(db(), s, c.n1, c.n2, c.s, f, l, out, kDef);
                },
                [&](int k) {
                    indicators::State st;
                    return indicators::leadspan1(db(), st, s, c.n1, c.n2, c.s, k, kDef);
                },
                count + c.s);
            expect_same(
                "leadspan2 " + what, count,
                [&](int f, int l, std::span<Currency> out) {
                    indicators::leadspan2series(db(), s, c.n2, c.s, f, l, out, kDef);
                },
                [&](int k) {
                    indicators::State st;
                    return indicators::leadspan2(db(), st, s, c.n2, c.s, k, kDef);
                },
                count + c.s);
        }
        for (int shift : { 26, 0, -5, count + 1, -count })
            expect_same(
                "lagspan " + std::string(name_of(s)) + " s=" + std::to_string(shift), count,
                [&](int f, int l, std::span<Currency> out) {
                    indicators::lagspanseries(db(), s, shift, f, l, out, kDef);
                },
                [&](int k) { return indicators::lagspan(db(), s, shift, k, kDef); });
    }
}

// A default of 0 makes every unchanged deviation rate a point without a value, as the member reads it.
TEST(SeriesPathsSums, RegressionMatchesTheMemberAtEveryBar)
{
    using Regression = Currency (*)(const store::Database&, indicators::State&, Series, int, int, int, int);
    using RegressionPath = void (*)(const store::Database&, Series, int, int, int, int, std::span<Currency>, int);
    const struct {
        const char* name;
        Regression member;
        RegressionPath path;
    } kinds[] = {
        { "alpha", indicators::alpha, indicators::alphaseries },
        { "beta", indicators::beta, indicators::betaseries },
        { "gamma", indicators::gamma, indicators::gammaseries },
    };
    const std::pair<int, int> periods[] = { { 25, 20 }, { 1, 1 }, { 1, 2 }, { 3, 5 }, { 10, 60 }, { 100, 3 } };
    for (const auto& kind : kinds)
        for (Series s : { Series::daily, Series::weekly, Series::monthly })
            for (auto [m, n] : periods)
                for (int def : { kDef, 0 })
                    expect_same(
                        std::string(kind.name) + " " + name_of(s) + " m=" + std::to_string(m)
                            + " n=" + std::to_string(n) + " def=" + std::to_string(def),
                        count_of(s),
                        [&](int f, int l, std::span<Currency> out) { kind.path(db(), s, m, n, f, l, out, def); },
                        [&](int k) {
                            indicators::State st;
                            return kind.member(db(), st, s, m, n, k, def);
                        });
}

TEST(SeriesPathsSums, RiseAndFallStatisticsMatchTheMemberAtEveryBar)
{
    using Value = Currency (*)(const store::Database&, Series, int, int, int);
    using SeriesPath = void (*)(const store::Database&, Series, int, int, int, std::span<Currency>, int);
    const struct {
        const char* name;
        Value member;
        SeriesPath path;
    } cases[] = {
        { "upvolume", indicators::upvolume, indicators::upvolumeseries },
        { "downvolume", indicators::downvolume, indicators::downvolumeseries },
        { "risesum", indicators::risesum, indicators::risesumseries },
        { "fallsum", indicators::fallsum, indicators::fallsumseries },
        { "updays", indicators::updays, indicators::updaysseries },
        { "downdays", indicators::downdays, indicators::downdaysseries },
    };
    for (const auto& c : cases) {
        each_series_and_period(
            c.name, kAll,
            [&](Series s, int n, int f, int l, std::span<Currency> out) { c.path(db(), s, n, f, l, out, kDef); },
            [&](Series s, int n, int k) { return c.member(db(), s, n, k, kDef); });
        for (int n : { 0, -2 })
            expect_same(
                std::string(c.name) + " n=" + std::to_string(n), kDays,
                [&](int f, int l, std::span<Currency> out) { c.path(db(), Series::daily, n, f, l, out, kDef); },
                [&](int k) { return c.member(db(), Series::daily, n, k, kDef); });
    }
}

} // namespace

namespace {

// Prices with every fourth decimal in use, far above and far below the bounds under which the paths round means
// and halves by whole-number arithmetic, fractional volumes on unchanged closes, and bars with data whose closes
// are 0 (an average of 0 fails the deviation members).
std::vector<Bar> wide_bars(std::mt19937& rng, int count, std::int64_t level, int zero_from, int zero_to)
{
    std::vector<Bar> bars(static_cast<std::size_t>(count) + 1);
    std::uniform_int_distribution<int> pct(0, 99);
    std::uniform_int_distribution<std::int64_t> step(-level / 50, level / 50), spread(0, level / 40);
    std::uniform_int_distribution<std::int64_t> volume(1, 3'000'000'000);
    std::int64_t price = level;
    for (int i = 1; i <= count; ++i) {
        Bar& b = bars[static_cast<std::size_t>(i)];
        b.date = 40000 + i;
        if (i > 1 && pct(rng) < 3) {
            b.volume = Currency(-1);
            continue;
        }
        const std::int64_t open = price;
        if (pct(rng) >= 20) // a fifth of the closes unchanged
            price = std::max<std::int64_t>(level / 10, price + step(rng));
        b.open = Currency::from_raw(open);
        b.close = Currency::from_raw(price);
        b.high = Currency::from_raw(std::max(open, price) + spread(rng));
        b.low = Currency::from_raw(std::max<std::int64_t>(1, std::min(open, price) - spread(rng)));
        b.volume = Currency::from_raw(pct(rng) < 5 ? 0 : volume(rng));
        if (i >= zero_from && i <= zero_to)
            b.open = b.high = b.low = b.close = Currency(0);
    }
    return bars;
}

const store::Database& wide()
{
    static const store::Database d = [] {
        std::mt19937 rng(77);
        store::Database w;
        w.chart.daily_bars = wide_bars(rng, 900, 5'000'000'000, 0, -1); // near 500,000
        w.second.daily_bars = wide_bars(rng, 900, 12'345, 0, -1); // closes near 1.2345
        w.chart.weekly_bars = wide_bars(rng, 300, 300'000'000, 150, 170); // near 30,000, a stretch of zero closes
        w.second.weekly_bars = wide_bars(rng, 300, 987, 0, -1);
        w.chart.monthly_bars = wide_bars(rng, 80, 1'000'000'000, 0, -1); // near 100,000: sums of two near 2³¹
        w.second.monthly_bars = wide_bars(rng, 80, 2'000'000, 0, -1);
        w.chart.daily_count = 900;
        w.chart.weekly_count = 300;
        w.chart.monthly_count = 80;
        w.second.daily_count = 900;
        w.second.weekly_count = 300;
        w.second.monthly_count = 80;
        w.daily_pos = 900;
        w.weekly_pos = 300;
        w.monthly_pos = 80;
        return w;
    }();
    return d;
}

int wide_count(Series s)
{
    return s == Series::weekly || s == Series::second_weekly  ? 300
        : s == Series::monthly || s == Series::second_monthly ? 80
                                                              : 900;
}

TEST(SeriesPathsSums, WidePricesAndFractionalVolumesMatchTheMemberAtEveryBar)
{
    using WideMember = std::function<Currency(Series, int, int)>;
    using WidePath = std::function<void(Series, int, int, int, std::span<Currency>)>;
    indicators::State st;
    const struct {
        const char* name;
        WideMember member;
        WidePath path;
    } cases[] = {
        { "ma", [](Series s, int n, int k) { return indicators::ma(wide(), s, n, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::maseries(wide(), s, n, f, l, o, kDef);
            } },
        { "madeviation", [](Series s, int n, int k) { return indicators::madeviation(wide(), s, n, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::madeviationseries(wide(), s, n, f, l, o, kDef);
            } },
        { "envelope", [](Series s, int n, int k) { return indicators::envelope(wide(), s, n, 7, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::envelopeseries(wide(), s, n, 7, f, l, o, kDef);
            } },
        { "stochd", [&](Series s, int n, int k) { return indicators::stochd(wide(), st, s, n, 3, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::stochdseries(wide(), s, n, 3, f, l, o, kDef);
            } },
        { "vr", [](Series s, int n, int k) { return indicators::vr(wide(), s, n, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::vrseries(wide(), s, n, f, l, o, kDef);
            } },
        { "midprice", [&](Series s, int n, int k) { return indicators::midprice(wide(), st, s, n, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::midpriceseries(wide(), s, n, f, l, o, kDef);
            } },
        { "leadspan1",
            [&](Series s, int n, int k) { return indicators::leadspan1(wide(), st, s, n, 2 * n + 1, 0, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::leadspan1series(wide(), s, n, 2 * n + 1, 0, f, l, o, kDef);
            } },
        { "adx", [](Series s, int n, int k) { return indicators::adx(wide(), s, 5, n, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::adxseries(wide(), s, 5, n, f, l, o, kDef);
            } },
        { "upvolume", [](Series s, int n, int k) { return indicators::upvolume(wide(), s, n, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::upvolumeseries(wide(), s, n, f, l, o, kDef);
            } },
        { "bollinger", [](Series s, int n, int k) { return indicators::bollinger(wide(), s, n, 2, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::bollingerseries(wide(), s, n, 2, f, l, o, kDef);
            } },
        { "beta", [&](Series s, int n, int k) { return indicators::beta(wide(), st, s, n, 6, k, kDef); },
            [](Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::betaseries(wide(), s, n, 6, f, l, o, kDef);
            } },
    };
    for (const auto& c : cases)
        for (Series s : kAll)
            for (int n : { 1, 2, 4, 8, 25 }) {
                if (std::string(c.name) == "beta"
                    && (s == Series::second || s == Series::second_weekly || s == Series::second_monthly))
                    continue; // the regression pairs a chart series with its second stock's
                const int count = wide_count(s);
                expect_same(
                    std::string(c.name) + " wide " + name_of(s) + " n=" + std::to_string(n), count,
                    [&](int f, int l, std::span<Currency> o) { c.path(s, n, f, l, o); },
                    [&](int k) { return c.member(s, n, k); });
            }
    const int count = wide_count(Series::daily);
    for (int n : { 1, 2, 4, 25 })
        expect_same(
            "madeviationgap wide n=" + std::to_string(n), count,
            [&](int f, int l, std::span<Currency> o) {
                indicators::madeviationgapdailyseries(wide(), n, f, l, o, kDef);
            },
            [&](int k) { return indicators::madeviationgapdaily(wide(), n, k, kDef); });
}

} // namespace

namespace {

// The spreads count the days on which both stocks traded; their status says whether any spread passed the start
// value.
TEST(SeriesPathsSums, SpreadExtremesGiveTheMembersValuesAndStatus)
{
    for (bool largest : { true, false })
        for (int n : periods(kDays)) {
            std::vector<Currency> got(static_cast<std::size_t>(kDays));
            std::vector<std::uint8_t> status(got.size(), 7);
            (largest ? indicators::spreadmaxdailyseries : indicators::spreadmindailyseries)(
                db(), n, 1, kDays, got, status);
            for (int i = 1; i <= kDays; ++i) {
                bool ok = true;
                const Currency want = largest ? indicators::spreadmaxdaily(db(), n, i - kDays, ok)
                                              : indicators::spreadmindaily(db(), n, i - kDays, ok);
                const auto o = static_cast<std::size_t>(i - 1);
                const std::string what = std::string(largest ? "spreadmax" : "spreadmin") + " n=" + std::to_string(n)
                    + " bar " + std::to_string(i);
                ASSERT_EQ(got[o], want) << what;
                ASSERT_EQ(status[o], ok ? 1 : 0) << what;
            }
        }
}

// The lines that pair the chart stock with the second stock read each stock's bars by its own count: where the second
// stock has no bars, fewer than the chart stock or more, the paths give what the members give (the default where the
// second stock's windows are short, a failure where the members fail), never a value of their own.
TEST(SeriesPathsSums, TwoStockLinesFollowTheMembersWhereTheSecondStocksCountDiffers)
{
    std::mt19937 rng(314);
    const std::vector<Bar> longer = make_bars(rng, kDays + 300, 12);
    const struct {
        const char* name;
        int count;
    } seconds[]
        = { { "no bars", 0 }, { "a short stock", 30 }, { "fewer bars", kDays - 700 }, { "more bars", kDays + 300 } };
    for (const auto& second : seconds) {
        store::Database d = db();
        if (second.count > kDays)
            d.second.daily_bars = longer;
        d.second.daily_count = second.count;
        const std::string stock = std::string(" with ") + second.name;
        for (int n : { 1, 25, 60 }) {
            for (int def : { kDef, 0 })
                expect_same(
                    "madeviationgap n=" + std::to_string(n) + " def=" + std::to_string(def) + stock, kDays,
                    [&](int f, int l, std::span<Currency> out) {
                        indicators::madeviationgapdailyseries(d, n, f, l, out, def);
                    },
                    [&](int k) { return indicators::madeviationgapdaily(d, n, k, def); });
            using Regression = Currency (*)(const store::Database&, indicators::State&, Series, int, int, int, int);
            using RegressionPath
                = void (*)(const store::Database&, Series, int, int, int, int, std::span<Currency>, int);
            const std::pair<const char*, std::pair<Regression, RegressionPath>> kinds[]
                = { { "alpha", { indicators::alpha, indicators::alphaseries } },
                      { "beta", { indicators::beta, indicators::betaseries } },
                      { "gamma", { indicators::gamma, indicators::gammaseries } } };
            for (const auto& [name, kind] : kinds)
                expect_same(
                    std::string(name) + " m=" + std::to_string(n) + stock, kDays,
                    [&](int f, int l, std::span<Currency> out) {
                        kind.second(d, Series::daily, n, 20, f, l, out, kDef);
                    },
                    [&](int k) {
                        indicators::State st;
                        return kind.first(d, st, Series::daily, n, 20, k, kDef);
                    });
        }
    }
}

} // namespace

namespace {

// The lines whose values come from the wide-lane kernels (means, percentages, quotients, deviation rates, envelopes)
// in their narrow form and, where the machine has them, their wide and widest ones, each against the member, on the
// regular and on the wide prices; the switch is put back as the machine has it.
TEST(SeriesPathsSums, LaneKernelLinesMatchTheMemberInNarrowAndWideLanes)
{
    using Line = std::function<void(const store::Database&, Series, int, int, int, std::span<Currency>)>;
    using LineMember = std::function<Currency(const store::Database&, Series, int, int)>;
    struct Case {
        std::string name;
        Line path;
        LineMember member;
    };
    std::vector<Case> cases = {
        { "ma",
            [](const store::Database& d, Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::maseries(d, s, n, f, l, o, kDef);
            },
            [](const store::Database& d, Series s, int n, int k) { return indicators::ma(d, s, n, k, kDef); } },
        { "madeviation",
            [](const store::Database& d, Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::madeviationseries(d, s, n, f, l, o, kDef);
            },
            [](const store::Database& d, Series s, int n, int k) { return indicators::madeviation(d, s, n, k, kDef); } }
    };
    cases.push_back({ "rsi",
        [](const store::Database& d, Series s, int n, int f, int l, std::span<Currency> o) {
            indicators::rsiseries(d, s, n, f, l, o, kDef);
        },
        [](const store::Database& d, Series s, int n, int k) { return indicators::rsi(d, s, n, k, kDef); } });
    indicators::State st;
    cases.push_back({ "stochk",
        [](const store::Database& d, Series s, int n, int f, int l, std::span<Currency> o) {
            indicators::stochkseries(d, s, n, f, l, o, kDef);
        },
        [&st](const store::Database& d, Series s, int n, int k) { return indicators::stochk(d, st, s, n, k, kDef); } });
    cases.push_back({ "stochd",
        [](const store::Database& d, Series s, int n, int f, int l, std::span<Currency> o) {
            indicators::stochdseries(d, s, n, 3, f, l, o, kDef);
        },
        [&st](const store::Database& d, Series s, int n, int k) {
            return indicators::stochd(d, st, s, n, 3, k, kDef);
        } });
    cases.push_back({ "pdi",
        [](const store::Database& d, Series s, int n, int f, int l, std::span<Currency> o) {
            indicators::pdiseries(d, s, n, f, l, o, kDef);
        },
        [](const store::Database& d, Series s, int n, int k) { return indicators::pdi(d, s, n, k, kDef); } });
    cases.push_back({ "adx m=5",
        [](const store::Database& d, Series s, int n, int f, int l, std::span<Currency> o) {
            indicators::adxseries(d, s, 5, n, f, l, o, kDef);
        },
        [](const store::Database& d, Series s, int n, int k) { return indicators::adx(d, s, 5, n, k, kDef); } });
    for (int p : { -13, 7, 250, 32768, 32769 })
        cases.push_back({ "envelope p=" + std::to_string(p),
            [p](const store::Database& d, Series s, int n, int f, int l, std::span<Currency> o) {
                indicators::envelopeseries(d, s, n, p, f, l, o, kDef);
            },
            [p](const store::Database& d, Series s, int n, int k) {
                return indicators::envelope(d, s, n, p, k, kDef);
            } });
    // The narrow forms, the wide ones and, where a kernel has them, the widest ones.
    for (int form : { 0, 1, 2 }) {
        const bool on = form > 0;
        const bool in_force = indicators::lanes::usewide(on);
        if (on && !in_force)
            continue; // no wide form on this machine
        if (indicators::lanes::usewidest(form == 2) != (form == 2))
            continue; // no widest form on this machine
        ASSERT_EQ(indicators::lanes::wide(), on);
        const std::string lanes = form == 2 ? "widest " : on ? "wide " : "narrow ";
        for (const Case& c : cases) {
            each_series_and_period(
                lanes + c.name, kAll,
                [&](Series s, int n, int f, int l, std::span<Currency> out) { c.path(db(), s, n, f, l, out); },
                [&](Series s, int n, int k) { return c.member(db(), s, n, k); });
            for (Series s : kAll)
                for (int n : { 1, 2, 4, 8, 25 })
                    expect_same(
                        lanes + c.name + " wide prices " + name_of(s) + " n=" + std::to_string(n), wide_count(s),
                        [&](int f, int l, std::span<Currency> o) { c.path(wide(), s, n, f, l, o); },
                        [&](int k) { return c.member(wide(), s, n, k); });
        }
    }
    indicators::lanes::usewide(true);
    indicators::lanes::usewidest(true);
}

} // namespace

namespace {

// Daily bars for the directional lines near the price bound of their block form (2⁴⁶ raw): a walk from `level` in
// steps of 0.05 with days without data, bars from `jump` on lifted by `lift`, the bars `odd` and odd + 2 given a low of
// `low` (two true ranges of about −low in one window); every `inverted`-th bar (none for 0) has its high and low
// swapped, so that true ranges, their sums and the DIs can be negative.
store::Database directional_db(std::int64_t level, int jump, std::int64_t lift, int odd, std::int64_t low, int inverted)
{
    std::mt19937 rng(515);
    std::uniform_int_distribution<int> tick(-3, 3), spread(0, 4), pct(0, 99);
    store::Database d;
    auto& bars = d.chart.daily_bars;
    bars.resize(static_cast<std::size_t>(kDays) + 1);
    std::int64_t price = 0;
    for (int i = 1; i <= kDays; ++i) {
        Bar& b = bars[static_cast<std::size_t>(i)];
        b.date = 40000 + i;
        const bool gap = pct(rng) < 3 && (i < odd || i > odd + 2);
        if (i <= 3 || gap) {
            // Junk prices on a day without data: held only before the first day with data.
            b.open = b.high = b.low = b.close = Currency::from_raw(level + lift + 7);
            b.volume = Currency(-1);
            continue;
        }
        const std::int64_t open = price;
        price += 500 * tick(rng);
        const std::int64_t base = level + (i >= jump ? lift : 0);
        std::int64_t high = std::max(open, price) + 500 * spread(rng),
                     lower = std::min(open, price) - 500 * spread(rng);
        if (inverted != 0 && i % inverted == 0)
            std::swap(high, lower);
        b.open = Currency::from_raw(base + open);
        b.close = Currency::from_raw(base + price);
        b.high = Currency::from_raw(base + high);
        b.low = Currency::from_raw(i == odd || i == odd + 2 ? low : base + lower);
        b.volume = Currency(1000);
    }
    d.chart.daily_count = kDays;
    return d;
}

// The block form of the directional lines takes held prices from 0 to below 2⁴⁶ (raw) and hands anything else to the
// bar-by-bar form; the lines equal their members on either side of that bound, where it is crossed within a block
// or before the range, and with negative or inverted prices, in both lanes.
TEST(SeriesPathsSums, DirectionalLinesMatchTheMemberAroundTheBlockPriceBound)
{
    constexpr std::int64_t kBound = std::int64_t { 1 } << 46;
    const struct {
        const char* name;
        store::Database db;
    } cases[] = {
        { "just below the bound", directional_db(kBound - 200'000'000, kDays + 1, 0, 0, 0, 0) },
        { "crossing it in the second block", directional_db(kBound - 200'000'000, 1500, 400'000'000, 0, 0, 0) },
        { "crossing it before the inner ranges", directional_db(kBound - 200'000'000, 300, 400'000'000, 0, 0, 0) },
        { "junk above it before the first data", directional_db(50'000'000, kDays + 1, kBound, 0, 0, 0) },
        // Ranges whose window sums leave 64 bits: the members fail there, and so must the lines.
        { "junk near 2^62 before the first data",
            directional_db(50'000'000, kDays + 1, std::int64_t { 1 } << 62, 0, 0, 0) },
        { "one negative low", directional_db(50'000'000, kDays + 1, 0, 1700, -5000, 0) },
        { "one low near -2^62", directional_db(50'000'000, kDays + 1, 0, 1700, -(std::int64_t { 1 } << 62), 0) },
        { "every third bar inverted", directional_db(50'000'000, kDays + 1, 0, 0, 0, 3) },
        { "every bar inverted", directional_db(50'000'000, kDays + 1, 0, 0, 0, 1) },
        { "negative prices, every bar inverted", directional_db(-50'000'000, kDays + 1, 0, 0, 0, 1) },
    };
    const std::pair<int, int> adx_periods[] = { { 1, 1 }, { 14, 14 }, { 2, 100 }, { 60, 2 } };
    for (bool on : { false, true }) {
        if (indicators::lanes::usewide(on) != on)
            continue;
        const std::string lanes = on ? "wide " : "narrow ";
        for (const auto& c : cases)
            for (int def : { kDef, 0 }) {
                const std::string what = lanes + c.name + " def=" + std::to_string(def);
                for (int n : { 1, 14, 300 }) {
                    if (def == 0)
                        break; // the default only matters to the ADX, which takes a DI of 0 as none

                    expect_same(
                        "pdi " + what + " n=" + std::to_string(n), kDays,
                        [&](int f, int l, std::span<Currency> o) {
                            indicators::pdiseries(c.db, Series::daily, n, f, l, o, def);
                        },
                        [&](int k) { return indicators::pdi(c.db, Series::daily, n, k, def); });
                    expect_same(
                        "mdi " + what + " n=" + std::to_string(n), kDays,
                        [&](int f, int l, std::span<Currency> o) {
                            indicators::mdiseries(c.db, Series::daily, n, f, l, o, def);
                        },
                        [&](int k) { return indicators::mdi(c.db, Series::daily, n, k, def); });
                }
                for (auto [m, n] : adx_periods)
                    expect_same(
                        "adx " + what + " m=" + std::to_string(m) + " n=" + std::to_string(n), kDays,
                        [&](int f, int l, std::span<Currency> o) {
                            indicators::adxseries(c.db, Series::daily, m, n, f, l, o, def);
                        },
                        [&](int k) { return indicators::adx(c.db, Series::daily, m, n, k, def); });
            }
    }
    indicators::lanes::usewide(true);
}

// Daily bars for the ADX's window across block edges: a walk with a day without data every 37th bar, broken by flat
// stretches of `flat` bars (high, low and close equal and unchanged) ending at each bar of `ends`. A DI window inside
// a stretch has no range, so its bar has no ratio, and the ADX has no value for the M bars after it.
store::Database flat_stretches_db(std::span<const int> ends, int flat)
{
    std::mt19937 rng(88);
    std::uniform_int_distribution<int> tick(-3, 3), spread(1, 4);
    store::Database d;
    auto& bars = d.chart.daily_bars;
    bars.resize(static_cast<std::size_t>(kDays) + 1);
    std::int64_t price = 20'000'000;
    for (int i = 1; i <= kDays; ++i) {
        Bar& b = bars[static_cast<std::size_t>(i)];
        b.date = 40000 + i;
        const bool in_flat = std::any_of(ends.begin(), ends.end(), [&](int e) { return i > e - flat && i <= e; });
        if (i % 37 == 0 && !in_flat) {
            b.open = b.high = b.low = b.close = Currency::from_raw(3);
            b.volume = Currency(-1);
            continue;
        }
        b.volume = Currency(1000);
        if (in_flat) {
            b.open = b.high = b.low = b.close = Currency::from_raw(price);
            continue;
        }
        const std::int64_t open = price;
        price += 500 * tick(rng);
        b.open = Currency::from_raw(open);
        b.close = Currency::from_raw(price);
        b.high = Currency::from_raw(std::max(open, price) + 500 * spread(rng));
        b.low = Currency::from_raw(std::min(open, price) - 500 * spread(rng));
    }
    d.chart.daily_count = kDays;
    return d;
}

// The ADX path carries the newest bar without a ratio from one block of 1,024 bars to the next and forms the window
// of bars it does not show: bars without a ratio just before the edges of the whole range's blocks (bars 1,024 and
// 2,048 end them) and in the warm-up before the inner range's first bar (801) still hide the M bars after them.
TEST(SeriesPathsSums, AdxMatchesTheMemberWhereBarsWithoutARatioLieNearBlockEdges)
{
    const int ends[] = { 795, 1019, 1024, 2046, 2048 };
    const store::Database d = flat_stretches_db(ends, 6);
    const auto with_data
        = [&](int j) { return d.chart.daily_bars[static_cast<std::size_t>(j)].volume != Currency(-1); };
    int hidden = 0; // bars whose member has no value although the bar and the one M − 1 before it have data
    for (int def : { kDef, 0 })
        for (auto [m, n] : { std::pair { 5, 2 }, std::pair { 14, 3 }, std::pair { 40, 5 } }) {
            for (int e : ends)
                for (int j = e + 1; j < e + m && j <= kDays; ++j)
                    if (with_data(j) && with_data(j - m + 1)
                        && indicators::adx(d, Series::daily, m, n, j - kDays, def) == Currency(def))
                        ++hidden;
            expect_same(
                "adx m=" + std::to_string(m) + " n=" + std::to_string(n) + " def=" + std::to_string(def), kDays,
                [&](int f, int l, std::span<Currency> o) {
                    indicators::adxseries(d, Series::daily, m, n, f, l, o, def);
                },
                [&](int k) { return indicators::adx(d, Series::daily, m, n, k, def); });
        }
    EXPECT_GT(hidden, 100) << "the stretches must hide bars that would have a value";
}

// Daily bars for the mid prices' block form: a walk with days without data, whose first day with data comes after
// its first block of 1,024 bars, and from bar 1,500 on stretches that reach the form's edges: highs just below 2⁵⁰ raw
// (its price bound), odd sums of the extremes beyond 2²⁸ raw (a halving it leaves to the caller), a window whose
// highest high is kNoValue's own price, extremes that cancel to a mid price of 0, and highs and lows beyond the scans'
// start values. With `beyond`, a high at 2⁵⁰ and a low at −2⁵⁰ too, which send the series to the general path.
store::Database midprice_edges_db(bool beyond)
{
    std::mt19937 rng(909);
    store::Database d;
    d.chart.daily_bars = make_bars(rng, 3100, 1100);
    d.chart.daily_count = 3100;
    d.daily_pos = 3100;
    constexpr std::int64_t kBound = std::int64_t { 1 } << 50;
    const auto set = [&](int from, int to, std::int64_t high, std::int64_t low) {
        for (int i = from; i <= to; ++i) {
            Bar& b = d.chart.daily_bars[static_cast<std::size_t>(i)];
            b.high = Currency::from_raw(high + (i % 3 == 0 ? 0 : -2 * (i % 3)));
            b.low = Currency::from_raw(low - (i % 2));
            b.open = b.close = b.low;
            b.volume = Currency(10);
        }
    };
    set(1500, 1510, kBound - 1, 1'000'000);
    if (beyond) {
        set(1599, 1601, kBound, 1'000'000);
        set(1650, 1650, 2'000'000, -kBound);
    }
    set(1700, 1740, 3'000'000'001, 40'000'000);
    set(1800, 1830, -9'990'000, -15'000'000);
    set(1900, 1930, 50'000, -50'000);
    set(2000, 2030, -(kBound / 2), -(kBound / 2) - 70'000);
    set(2100, 2130, kBound / 2, kBound / 2 - 70'000);
    return d;
}

// The mid prices and the leading spans run in blocks of 1,024 bars by the lane kernels, in their narrow and wide
// forms; they equal their members across the blocks' edges, at the kernels' price bounds and for windows of up to a
// block and longer, and for spans shifted either way.
TEST(SeriesPathsSums, MidPricesMatchTheMemberAcrossBlocksAndBoundsInEitherLanes)
{
    static const store::Database within = midprice_edges_db(false), beyond = midprice_edges_db(true);
    constexpr int kCount = 3100;
    for (bool on : { false, true }) {
        if (indicators::lanes::usewide(on) != on)
            continue;
        for (const store::Database* db : { &within, &beyond }) {
            const store::Database& d = *db;
            const std::string lanes = std::string(on ? "wide " : "narrow ") + (db == &beyond ? "beyond " : "");
            for (int n : { 1, 2, 3, 9, 26, 1023, 1024, 1025 }) {
                expect_same(
                    lanes + "midprice n=" + std::to_string(n), kCount,
                    [&](int f, int l, std::span<Currency> o) {
                        indicators::midpriceseries(d, Series::daily, n, f, l, o, kDef);
                    },
                    [&](int k) {
                        indicators::State st;
                        return indicators::midprice(d, st, Series::daily, n, k, kDef);
                    });
                for (int shift : { 26, -3 })
                    expect_same(
                        lanes + "leadspan2 n=" + std::to_string(n) + " s=" + std::to_string(shift), kCount,
                        [&](int f, int l, std::span<Currency> o) {
                            indicators::leadspan2series(d, Series::daily, n, shift, f, l, o, kDef);
                        },
                        [&](int k) {
                            indicators::State st;
                            return indicators::leadspan2(d, st, Series::daily, n, shift, k, kDef);
                        },
                        kCount + shift);
                expect_same(
                    lanes + "leadspan1 n=" + std::to_string(n), kCount,
                    [&](int f, int l, std::span<Currency> o) {
                        indicators::leadspan1series(d, Series::daily, n, 2 * n + 1, 26, f, l, o, kDef);
                    },
                    [&](int k) {
                        indicators::State st;
                        return indicators::leadspan1(d, st, Series::daily, n, 2 * n + 1, 26, k, kDef);
                    },
                    kCount + 26);
            }
        }
    }
    indicators::lanes::usewide(true);
}

} // namespace

} // namespace series_paths_sums_test
