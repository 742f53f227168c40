// The wide-lane kernels against the members' arithmetic that they stand for, in both forms, at the rounding edges.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "indicators/lanes.h"
#include "indicators/series_recompute.h"
#include "platform/currency.h"

namespace lanes_test {

namespace {

using platform::Currency;
using std::int64_t;

// Runs body with the narrow forms, then with the wide ones and the widest ones where the machine has them; puts the
// switches back.
void eachform(const std::function<void(const std::string&)>& body)
{
    for (int form : { 0, 1, 2 }) {
        const bool on = form > 0;
        if (indicators::lanes::usewide(on) != on || indicators::lanes::usewidest(form == 2) != (form == 2))
            continue;
        body(form == 2 ? "widest" : on ? "wide" : "narrow");
    }
    indicators::lanes::usewide(true);
    indicators::lanes::usewidest(true);
}

// The members' expressions, as they write them.
int64_t member_di(double x, double y) { return Currency::from_double(x / 1e4 / (y / 1e4) * 100).raw(); }
int64_t member_ratio(double x, double y)
{
    return Currency::from_double(std::fabs(x / 1e4) / std::fabs(y / 1e4)).raw();
}
int64_t member_mean(double x, double m) { return Currency::from_double(x / 1e4 / m * 100).raw(); }
int64_t member_percent(int64_t x, int64_t y)
{
    return roundcy(Currency::from_double(static_cast<double>(x) / 1e4 / (static_cast<double>(y) / 1e4) * 100), 1).raw();
}
int64_t member_envelope(int64_t a, int p)
{
    const Currency average = Currency::from_raw(a);
    return (average + roundcy(Currency::from_double((average * Currency(p)).to_double() / 100), 3)).raw();
}

// Pairs x, y whose quotient x × c / y lies exactly on a half of a raw unit, or one unit of x beside it (the numerator
// c × x / y at (2k + 1) / 2 for x = (2k + 1) s, y = 2c s), and ordinary pairs.
std::vector<std::pair<int64_t, int64_t>> halves(int64_t c, std::mt19937_64& rng)
{
    std::vector<std::pair<int64_t, int64_t>> pairs;
    for (int t = 0; t < 6000; ++t) {
        const int64_t odd = 2 * static_cast<int64_t>(rng() % 3000000) + 1;
        const int64_t s = 1 + static_cast<int64_t>(rng() % 50);
        for (int64_t beside : { -1, 0, 1 })
            pairs.emplace_back(odd * s + beside, 2 * c * s);
        pairs.emplace_back(static_cast<int64_t>(rng() % 100000000), 1 + static_cast<int64_t>(rng() % 100000000));
    }
    return pairs;
}

TEST(Lanes, QuotientsGiveTheMembersRoundingWhereTheyDecide)
{
    std::mt19937_64 rng(41);
    const struct {
        const char* name;
        double c;
        int64_t (*member)(double, double);
    } kinds[] = { { "di", 1e6, member_di }, { "ratio", 1e4, member_ratio }, { "mean", 100, member_mean } };
    for (const auto& kind : kinds) {
        auto pairs = halves(static_cast<int64_t>(kind.c), rng);
        // A quotient past 2³⁴ raw, and a divisor of 0: both left to the caller.
        pairs.emplace_back(int64_t { 1 } << 40, 1);
        pairs.emplace_back(5, 0);
        std::vector<double> x, y;
        for (auto [a, b] : pairs) {
            x.push_back(static_cast<double>(a));
            y.push_back(static_cast<double>(b));
        }
        eachform([&](const std::string& form) {
            std::vector<int64_t> out(x.size()), decided(x.size());
            const bool any
                = indicators::lanes::quotients(x.data(), y.data(), kind.c, out.data(), decided.data(), x.size());
            std::size_t undecided = 0;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (decided[i] == 0) {
                    ++undecided;
                    continue;
                }
                ASSERT_EQ(out[i], kind.member(x[i], y[i]))
                    << form << " " << kind.name << " x=" << x[i] << " y=" << y[i];
            }
            // Every exact half and the two edge pairs are left undecided; the rest are decided.
            EXPECT_GE(undecided, x.size() / 4 + 2) << form << " " << kind.name;
            EXPECT_LE(undecided, x.size() / 4 + x.size() / 20) << form << " " << kind.name;
            EXPECT_EQ(decided[x.size() - 1], 0) << form << " " << kind.name << ": a divisor of 0";
            EXPECT_EQ(decided[x.size() - 2], 0) << form << " " << kind.name << ": a quotient past 2^34";
            EXPECT_TRUE(any) << form << " " << kind.name;
            // The result says whether any is left: none in whole groups of ordinary pairs; a pair left inside a
            // group, or a tail beyond the groups.
            const struct {
                std::size_t size;
                bool zero; // the sixth divisor 0
                bool left;
            } groups[] = { { 8, false, false }, { 8, true, true }, { 9, false, true } };
            for (const auto& g : groups) {
                std::vector<double> ox(g.size, 123457.0), oy(g.size, 1000.0);
                oy[5] = g.zero ? 0.0 : oy[5];
                std::vector<int64_t> oout(g.size), odecided(g.size);
                EXPECT_EQ(
                    indicators::lanes::quotients(ox.data(), oy.data(), kind.c, oout.data(), odecided.data(), g.size),
                    g.left)
                    << form << " " << kind.name << " " << g.size << " pairs, divisor 0: " << g.zero;
            }
        });
    }
}

// Percentages and deviation rates change at a tenth of a percent, T = 10⁶ x / y = 1000 m + 500: x = (2m + 1) s,
// y = 2000 s, and one unit of x beside it; and ordinary pairs.
TEST(Lanes, PercentagesAndDeviationsGiveTheMembersRoundingWhereTheyDecide)
{
    std::mt19937_64 rng(43);
    std::vector<int64_t> x, y;
    std::vector<int> edge; // 1: exactly on a change, 0: beside one or ordinary
    for (int t = 0; t < 20000; ++t) {
        const int64_t odd = 2 * static_cast<int64_t>(rng() % 1000) + 1;
        const int64_t s = 1 + static_cast<int64_t>(rng() % 100000);
        for (int64_t beside : { -1, 0, 1 }) {
            x.push_back(odd * s + beside);
            y.push_back(2000 * s);
            edge.push_back(beside == 0 ? 1 : 0);
        }
        y.push_back(1 + static_cast<int64_t>(rng() % 1000000000));
        x.push_back(static_cast<int64_t>(rng() % static_cast<std::uint64_t>(y.back() + 1)));
        edge.push_back(0);
    }
    // Refused by the percentages: a negative x, a y of 0, a value from 2⁵⁰.
    x.insert(x.end(), { -5, 5, int64_t { 1 } << 50 });
    y.insert(y.end(), { 100, 0, (int64_t { 1 } << 50) + 1 });
    edge.insert(edge.end(), { 0, 0, 0 });
    // The deviation of a close c from its average a is the percentage of c − a over a.
    std::vector<int64_t> a(x.size()), c(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        a[i] = y[i];
        c[i] = x[i] + y[i];
    }
    eachform([&](const std::string& form) {
        std::vector<int64_t> out(x.size()), decided(x.size()), rates(x.size()), rates_decided(x.size());
        indicators::lanes::percents(x.data(), y.data(), out.data(), decided.data(), x.size());
        indicators::lanes::deviations(a.data(), c.data(), rates.data(), rates_decided.data(), x.size() - 3);
        std::size_t ordinary = 0, undecided = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const std::string what = form + " x=" + std::to_string(x[i]) + " y=" + std::to_string(y[i]);
            if (decided[i] != 0) {
                ASSERT_EQ(out[i], member_percent(x[i], y[i])) << what;
            }
            // A pair exactly on a change is never decided; of the ordinary ones (every fourth) nearly all are.
            if (edge[i] == 1) {
                ASSERT_EQ(decided[i], 0) << what;
            }
            if (i % 4 == 3 && i + 3 < x.size()) {
                ++ordinary;
                undecided += decided[i] == 0 ? 1 : 0;
            }
            if (i + 3 < x.size() && rates_decided[i] != 0) {
                ASSERT_EQ(rates[i], member_percent(c[i] - a[i], a[i])) << "deviation " << what;
            }
        }
        EXPECT_LE(undecided, ordinary / 100) << form;
        for (std::size_t i = x.size() - 3; i < x.size(); ++i)
            EXPECT_EQ(decided[i], 0) << form << " refused pair " << x[i] << " over " << y[i];
    });
}

// Envelopes round a × p / 100 to a whole raw value with ties to even, then to a multiple of 10 with halves away from
// zero: averages whose product lands on those halves, for percentages of either sign.
TEST(Lanes, EnvelopesGiveTheMembersRoundingWhereTheyDecide)
{
    std::vector<int64_t> averages;
    for (int64_t base : { int64_t { 0 }, int64_t { 12345 }, int64_t { 228450 }, int64_t { 1 } << 28 })
        for (int64_t a = base; a < base + 4000; ++a)
            averages.push_back(a);
    averages.push_back(int64_t { 1 } << 46); // a product past 2³⁴ for every percentage but 0
    averages.push_back(3); // a lone last value, beyond the last group of four
    for (int p : { -32768, -250, -13, -1, 0, 1, 7, 50, 32768 })
        eachform([&](const std::string& form) {
            std::vector<int64_t> out(averages.size()), decided(averages.size());
            indicators::lanes::envelopes(averages.data(), p, out.data(), decided.data(), averages.size());
            for (std::size_t i = 0; i < averages.size(); ++i) {
                // Exactly the products from 2³⁴ on and the values after the last group of four are left to the caller.
                const int64_t product = averages[i] * p;
                const bool small = product < (int64_t { 1 } << 34) && product > -(int64_t { 1 } << 34)
                    && i < averages.size() / 4 * 4;
                ASSERT_EQ(decided[i] != 0, small) << form << " a=" << averages[i] << " p=" << p;
                if (small) {
                    ASSERT_EQ(out[i], member_envelope(averages[i], p)) << form << " a=" << averages[i] << " p=" << p;
                }
            }
        });
}

// The DI members' movement and true range of a bar from its prices and the previous bar's (all in range).
void member_terms(int64_t h, int64_t l, int64_t ph, int64_t pl, int64_t pc, int64_t& up, int64_t& down, int64_t& range)
{
    up = down = 0;
    if (!(ph >= h && pl <= l)) {
        const int64_t rise = h - ph, fall = pl - l;
        up = rise > fall ? rise : 0;
        down = fall > rise ? fall : 0;
    }
    range = h - l;
    if (range <= h - pc)
        range = h - pc;
    if (range <= pc - l)
        range = pc - l;
}

// Inside bars, equal moves both ways, inverted bars (high below low) and gaps, over a count that is no multiple of
// four, so that the kernels' groups and their tails are both checked.
TEST(Lanes, DirectionalTermsAreTheMembersMovementsAndRanges)
{
    std::mt19937_64 rng(47);
    const std::size_t count = 4003;
    std::vector<int64_t> high(count + 1), low(count + 1), close(count + 1);
    for (std::size_t i = 0; i <= count; ++i) {
        const int64_t mid = 1'000'000 + static_cast<int64_t>(rng() % 9) * 500;
        high[i] = mid + static_cast<int64_t>(rng() % 4) * 500;
        low[i] = mid - static_cast<int64_t>(rng() % 4) * 500;
        close[i] = low[i] + static_cast<int64_t>(rng() % 3) * 500;
        if (i % 7 == 0)
            std::swap(high[i], low[i]);
    }
    eachform([&](const std::string& form) {
        std::vector<int64_t> up(count), down(count), range(count);
        indicators::lanes::directionalterms(
            high.data(), low.data(), close.data(), up.data(), down.data(), range.data(), count);
        std::size_t equal = 0, inside = 0;
        for (std::size_t i = 0; i < count; ++i) {
            int64_t u = 0, d = 0, r = 0;
            member_terms(high[i + 1], low[i + 1], high[i], low[i], close[i], u, d, r);
            const std::string what = form + " bar " + std::to_string(i);
            ASSERT_EQ(up[i], u) << what;
            ASSERT_EQ(down[i], d) << what;
            ASSERT_EQ(range[i], r) << what;
            equal += high[i + 1] - high[i] == low[i] - low[i + 1] ? 1 : 0;
            inside += high[i] >= high[i + 1] && low[i] <= low[i + 1] ? 1 : 0;
        }
        EXPECT_GT(equal, count / 20) << form << ": too few equal moves to show their rule";
        EXPECT_GT(inside, count / 20) << form << ": too few inside bars to show their rule";
    });
}

// The ADX ratio from a window's sums as the members form it, DIs included; none for a DI without a value.
void member_ratio_of(int64_t u, int64_t d, int64_t r, bool opened, int64_t none, int64_t& ratio, bool& counted)
{
    const bool with = opened && r != 0;
    const int64_t p = with ? member_di(static_cast<double>(u), static_cast<double>(r)) : none;
    const int64_t q = with ? member_di(static_cast<double>(d), static_cast<double>(r)) : none;
    counted = !(p == none || q == none || p + q == 0);
    ratio = counted ? member_ratio(static_cast<double>(p - q), static_cast<double>(p + q)) : 0;
}

// Sums whose DIs land on a half of a raw unit, whose ratio does, windows without a first bar, ranges of 0, DIs equal
// to the default, negative ranges (inverted bars) and sums past 2⁵⁰.
TEST(Lanes, DirectionalRatiosGiveTheMembersValuesWhereTheyDecide)
{
    std::mt19937_64 rng(53);
    std::vector<int64_t> up, down, range, opened;
    const auto add = [&](int64_t u, int64_t d, int64_t r, bool open) {
        up.push_back(u);
        down.push_back(d);
        range.push_back(r);
        opened.push_back(open ? 1 : 0);
    };
    for (int t = 0; t < 20000; ++t) {
        const int64_t r = 1 + static_cast<int64_t>(rng() % 50'000'000);
        add(static_cast<int64_t>(rng() % static_cast<std::uint64_t>(r)),
            static_cast<int64_t>(rng() % static_cast<std::uint64_t>(r)), r, rng() % 10 != 0);
        // A DI of exactly k + 0.5 raw: u × 10⁶ / r = k + 0.5 for r = 2 × 10⁶ s, u = (2k + 1) s.
        const int64_t s = 1 + static_cast<int64_t>(rng() % 20);
        add((2 * static_cast<int64_t>(rng() % 1000) + 1) * s, static_cast<int64_t>(rng() % 1000) * s, 2'000'000 * s,
            true);
        // Equal DIs (a ratio of 0), a range of 0, and an inverted window with a negative range.
        add(7 * s, 7 * s, 40 * s, true);
        add(5, 3, 0, true);
        add(static_cast<int64_t>(rng() % 1000), static_cast<int64_t>(rng() % 1000),
            -1 - static_cast<int64_t>(rng() % 5000), true);
    }
    add(int64_t { 1 } << 51, 5, (int64_t { 1 } << 51) + 9, true); // past 2⁵⁰: left to the caller
    add(3, 1, 8, true); // the last, beyond the groups of four
    for (int64_t none : { int64_t { -70000 }, int64_t { 0 } })
        eachform([&](const std::string& form) {
            const std::size_t count = up.size();
            std::vector<int64_t> ratio(count), counted(count), decided(count);
            const bool any = indicators::lanes::directionalratios(up.data(), down.data(), range.data(), opened.data(),
                none, ratio.data(), counted.data(), decided.data(), count);
            std::size_t undecided = 0;
            for (std::size_t i = 0; i < count; ++i) {
                if (decided[i] == 0) {
                    ++undecided;
                    continue;
                }
                int64_t want = 0;
                bool has = false;
                member_ratio_of(up[i], down[i], range[i], opened[i] != 0, none, want, has);
                const std::string what = form + " none=" + std::to_string(none) + " u=" + std::to_string(up[i])
                    + " d=" + std::to_string(down[i]) + " r=" + std::to_string(range[i]);
                ASSERT_EQ(counted[i] != 0, has) << what;
                ASSERT_EQ(ratio[i], want) << what;
            }
            // The exact halves (one entry in five) are left to the caller, and little else.
            EXPECT_GE(undecided, count / 5) << form;
            EXPECT_LE(undecided, count / 5 + count / 50) << form;
            EXPECT_EQ(decided[count - 2], 0) << form << ": sums past 2^50";
            EXPECT_EQ(decided[count - 1], 0) << form << ": the tail";
            EXPECT_TRUE(any) << form;
            // Nothing left in a whole group of ordinary windows; a window past 2⁵⁰ inside it, or a tail, left.
            const struct {
                std::size_t size;
                bool past;
                bool left;
            } groups[] = { { 4, false, false }, { 4, true, true }, { 5, false, true } };
            for (const auto& g : groups) {
                std::vector<int64_t> u(g.size, 3000), d(g.size, 1000), r(g.size, 7000), o(g.size, 1), q(g.size),
                    c(g.size), k(g.size);
                u[2] = g.past ? int64_t { 1 } << 51 : u[2];
                r[2] = g.past ? (int64_t { 1 } << 51) + 9 : r[2];
                EXPECT_EQ(indicators::lanes::directionalratios(
                              u.data(), d.data(), r.data(), o.data(), none, q.data(), c.data(), k.data(), g.size),
                    g.left)
                    << form << " " << g.size << " windows, one past 2^50: " << g.past;
            }
        });
}

// The division-free quotient of the wide EMA kernels is the division itself, bit for bit, for whole numbers of every
// size it takes (to 2⁵³, both signs): random ones, runs of consecutive ones (every remainder by 625 and 10⁴), ones
// beside powers of two, where the units in the last place change, and multiples of 625, whose quotients are exact.
// Alone and two lanes at a time, with the fused multiply-add of the C library, which rounds once as the kernels'
// instructions do.
TEST(Lanes, DivisionFreeQuotientIsTheDivision)
{
    using indicators::recompute::V2;
    const auto fused = [](double a, double b, double c) { return std::fma(a, b, c); };
    const auto fused_pair = [](V2 a, V2 b, V2 c) {
        return V2 { std::fma(a[0], b[0], c[0]), std::fma(a[1], b[1], c[1]) };
    };
    std::vector<double> values;
    std::mt19937_64 rng(88);
    for (int bits = 1; bits <= 53; ++bits)
        for (int t = 0; t < 20000; ++t)
            values.push_back(static_cast<double>(static_cast<int64_t>(rng() >> (64 - bits))));
    for (int64_t v = 0; v <= 30000; ++v)
        values.push_back(static_cast<double>(v));
    for (int p = 14; p <= 53; ++p)
        for (int64_t d = -2000; d <= 2000; ++d)
            values.push_back(static_cast<double>((int64_t { 1 } << p) + d));
    for (int t = 0; t < 20000; ++t)
        values.push_back(static_cast<double>(625 * static_cast<int64_t>(rng() >> 14)));
    const auto same = [](double a, double b) { return std::bit_cast<int64_t>(a) == std::bit_cast<int64_t>(b); };
    const double scale = static_cast<double>(Currency::kScale);
    int wrong = 0;
    for (double v : values) {
        const double minus = v == 0 ? v : -v; // a zero as +0, the only zero the kernels form
        const V2 pair = indicators::recompute::to_double_raw_exact(V2 { v, minus }, fused_pair);
        if (!same(indicators::recompute::to_double_raw_exact(v, fused), v / scale)
            || !same(indicators::recompute::to_double_raw_exact(minus, fused), minus / scale)
            || !same(pair[0], v / scale) || !same(pair[1], minus / scale)) {
            ADD_FAILURE() << "raw " << static_cast<int64_t>(v);
            if (++wrong == 10)
                return;
        }
    }
    EXPECT_GT(values.size(), 1'000'000u);
}

} // namespace

} // namespace lanes_test
