// The daily price pane's lines from the series paths against the members bar by bar, with gaps where they throw.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "indicators/averages.h"
#include "indicators/deviation.h"
#include "indicators/series_lines.h"

namespace series_lines_test {

namespace {

using platform::Currency;
using store::Bar;

// A walk of `count` bars with runs of days without data (junk prices) at the start and inside; the store holds
// `stored` bars after element 0, which may be fewer than the count says.
store::Database make_db(int count, int stored)
{
    std::mt19937 rng(515);
    std::uniform_int_distribution<int> tick(-40, 40), pct(0, 99);
    store::Database db;
    db.chart.daily_bars.resize(static_cast<std::size_t>(stored) + 1);
    std::int64_t price = 250000;
    for (int i = 1; i <= stored; ++i) {
        Bar& b = db.chart.daily_bars[static_cast<std::size_t>(i)];
        b.date = 40000 + i;
        if (i <= 3 || pct(rng) < 4) {
            b.open = b.high = b.low = b.close = Currency::from_raw(99990000);
            b.volume = Currency(-1);
            continue;
        }
        price = std::max<std::int64_t>(500, price + 50 * tick(rng) + (pct(rng) < 10 ? 3 : 0));
        b.open = b.high = b.low = b.close = Currency::from_raw(price);
        b.volume = Currency(1000);
    }
    db.chart.daily_count = count;
    db.daily_pos = count;
    return db;
}

// The member at bar i, or no value where it throws, as a chart drew each bar before.
template <class Member> Currency member_or_none(const store::Database& db, int i, Member member)
{
    try {
        return member(i - db.chart.daily_count);
    } catch (const indicators::IndicatorError&) {
        return store::kNoValueCurrency;
    }
}

TEST(SeriesLines, PriceLinesMatchTheMembersBarByBar)
{
    const struct {
        const char* name;
        int count, stored;
    } stores[] = { { "whole", 700, 700 }, { "short store", 700, 650 } };
    // Periods the members refuse (0) and periods longer than the series leave gaps.
    const indicators::PriceLineSettings settings[] = {
        { { true, true, true }, { 5, 25, 75 }, true, 5, 8 },
        { { true, false, true }, { 1, 30, 0 }, true, 0, 3 },
        { { false, true, false }, { 9, 800, 9 }, true, 699, -120 },
        { { false, false, false }, { 5, 25, 75 }, false, 5, 8 },
    };
    const std::pair<int, int> ranges[] = { { 1, 700 }, { 300, 420 }, { 700, 700 }, { 640, 700 }, { 1, 0 } };
    for (const auto& st : stores) {
        const store::Database db = make_db(st.count, st.stored);
        for (std::size_t c = 0; c < std::size(settings); ++c) {
            const auto& set = settings[c];
            for (auto [first, last] : ranges) {
                const indicators::PriceLines lines = indicators::dailypricelines(db, set, first, last);
                const auto size = static_cast<std::size_t>(std::max(0, last - first + 1));
                for (std::size_t n = 0; n < 3; ++n)
                    ASSERT_EQ(lines.ma[n].size(), set.ma_on[n] ? size : 0);
                ASSERT_EQ(lines.envelope_up.size(), set.envelope_on ? size : 0);
                ASSERT_EQ(lines.envelope_down.size(), set.envelope_on ? size : 0);
                for (int i = first; i <= last; ++i) {
                    const std::string what = std::string(st.name) + " settings " + std::to_string(c) + " range "
                        + std::to_string(first) + "-" + std::to_string(last) + " bar " + std::to_string(i);
                    for (std::size_t n = 0; n < 3; ++n) {
                        if (!set.ma_on[n])
                            continue;
                        const Currency want = member_or_none(
                            db, i, [&](int k) { return indicators::madaily(db, set.periods[n], k, store::kNoValue); });
                        ASSERT_EQ(lines.at(lines.ma[n], i), want) << what << " ma " << n;
                    }
                    if (!set.envelope_on)
                        continue;
                    for (int sign : { 1, -1 })
                        ASSERT_EQ(lines.at(sign > 0 ? lines.envelope_up : lines.envelope_down, i),
                            member_or_none(db, i,
                                [&](int k) {
                                    return indicators::envelopedaily(
                                        db, set.envelope_period, sign * set.envelope_percent, k, store::kNoValue);
                                }))
                            << what << " envelope " << sign;
                }
            }
        }
    }
}

// Bars before the series and past its end are the members' too: no value wherever they refuse the offset.
TEST(SeriesLines, BarsOutsideTheSeriesTakeTheMembersAnswer)
{
    const store::Database db = make_db(200, 200);
    const auto path = [&](int lo, int hi, std::span<Currency> out) {
        indicators::maseries(db, indicators::Series::daily, 4, lo, hi, out, store::kNoValue);
    };
    const auto member = [&](int k) { return indicators::madaily(db, 4, k, store::kNoValue); };
    const std::vector<Currency> got = indicators::linevalues(200, -5, 206, path, member);
    ASSERT_EQ(got.size(), 212u);
    int values = 0;
    for (int i = -5; i <= 206; ++i) {
        const Currency want = member_or_none(db, i, member);
        ASSERT_EQ(got[static_cast<std::size_t>(i + 5)], want) << "bar " << i;
        values += want != store::kNoValueCurrency ? 1 : 0;
    }
    EXPECT_GT(values, 150);
    EXPECT_EQ(got.back(), store::kNoValueCurrency); // k > 0 is refused
}

} // namespace

} // namespace series_lines_test
