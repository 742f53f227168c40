// Bollinger bands at every bar: the squares are taken about each bar's own rounded average, so each bar's window
// is summed again, several bars side by side.
// The four-wide kernel's helpers are all inlined into squares_wide, so no four-wide value crosses a call: GCC's note
// that such a value would be passed differently without AVX does not apply here.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "indicators/bollinger_series.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "indicators/deviation.h"
#include "indicators/lanes.h"
#include "indicators/series_paths.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;
using namespace recompute;

namespace {

constexpr int kGroups = 4; // bars side by side: kGroups pairs (or fours)
constexpr int kLanes = 2 * kGroups; // the narrow form's bars side by side
constexpr int kWideLanes = 4 * kGroups; // the wide form's
// Sums of whole raw values stay exact in a double below 2⁵³.
constexpr double kExactSum = 9007199254740992.0;

// The member's square of a close's distance x (raw) from the average, cy(dbl(x)²), is x² / 10⁴ rounded to the
// nearest whole raw value when |x| is below this bound: x² / 10⁴ lies at least 10⁻⁴ from a half (x² ≡ 5000 mod 10⁴
// has no solution), and below 2 × 10¹¹ the double square carries less error than that, so the conversion rounds to
// the nearest by either of its paths. Here x² is exact in a double, and x² × 10⁻⁴ within 5 × 10⁻⁵ of x² / 10⁴.
constexpr double kNearSquare = 4.4e7;

// The sums of squares of several bars side by side, in groups of T (a pair of bars, or one): bar l's window starts
// at element l of the closes and its average is lane l of average. Every distance must lie below kNearSquare.
template <class T, int groups>
[[gnu::always_inline]] inline void near_squares(const double* closes, int n, const T* average, T* sums)
{
    constexpr int width = sizeof(T) / sizeof(double);
    T sum[groups] = {};
    for (int j = 0; j < n; ++j)
        for (int g = 0; g < groups; ++g) {
            const T x = load<T>(closes + j + g * width) - average[g];
            sum[g] += rint_inline(x * x * 1e-4);
        }
    for (int g = 0; g < groups; ++g)
        sums[g] = sum[g];
}

// The same sums by the member's own expression, for distances beyond kNearSquare: gives each lane's largest scaled
// square and largest distance from a whole number, which the caller checks against Currency::from_double's fast path.
template <class T, int groups>
[[gnu::always_inline]] inline void exact_squares(
    const double* closes, int n, const T* average, T* sums, T* largest, T* worst)
{
    constexpr int width = sizeof(T) / sizeof(double);
    T sum[groups] = {};
    T big[groups] = {};
    T off[groups] = {};
    for (int j = 0; j < n; ++j)
        for (int g = 0; g < groups; ++g) {
            const T d = to_double_raw(load<T>(closes + j + g * width) - average[g]);
            const T scaled = d * d * static_cast<double>(Currency::kScale);
            const T rounded = rint_inline(scaled);
            big[g] = larger(big[g], absolute(scaled));
            off[g] = larger(off[g], absolute(scaled - rounded));
            sum[g] += rounded;
        }
    for (int g = 0; g < groups; ++g) {
        sums[g] = sum[g];
        largest[g] = big[g];
        worst[g] = off[g];
    }
}

// The sums of squares of kGroups groups of T side by side (lane l's window starts at closes + l, its average is
// averages[l]) into sums[l], by near_squares where near is set and otherwise by exact_squares, which also fills
// largest[l] and worst[l].
template <class T>
[[gnu::always_inline]] inline void square_lanes(
    const double* closes, int n, const double* averages, bool near, double* sums, double* largest, double* worst)
{
    constexpr int width = sizeof(T) / sizeof(double);
    T a[kGroups], total[kGroups], big[kGroups], off[kGroups];
    for (int g = 0; g < kGroups; ++g)
        a[g] = load<T>(averages + g * width);
    if (near) {
        near_squares<T, kGroups>(closes, n, a, total);
    } else {
        exact_squares<T, kGroups>(closes, n, a, total, big, off);
        std::memcpy(largest, big, sizeof big);
        std::memcpy(worst, off, sizeof off);
    }
    std::memcpy(sums, total, sizeof total);
}

// square_lanes for kWideLanes bars side by side on AVX2 (kGroups fours, without fused multiply-adds, so each lane's
// operations round as the narrow form's do) or kLanes on SSE2 (kGroups pairs).
__attribute__((target("avx2"))) void squares_wide(
    const double* closes, int n, const double* averages, bool near, double* sums, double* largest, double* worst)
{
    using V4 = double __attribute__((vector_size(32)));
    square_lanes<V4>(closes, n, averages, near, sums, largest, worst);
}

void squares_narrow(
    const double* closes, int n, const double* averages, bool near, double* sums, double* largest, double* worst)
{
    square_lanes<V2>(closes, n, averages, near, sums, largest, worst);
}

bool squares_ok(double sum, double largest, double worst)
{
    return largest < 1e15 && worst < 0.4999 && sum < kExactSum;
}

// The bands of one bar from its average and sum of squares (raw): what bollinger gives for each multiple.
Currency band(Currency average, double squares, int n, int m)
{
    const Currency deviation = Currency::from_double(std::sqrt(to_double_raw(squares) / n));
    return roundcy(average + deviation * m, 3);
}

struct Bands {
    std::span<Currency> upper, average, lower;
    bool three = false; // false: only upper, with multiple m
};

// The fast form: false when the series holds a price too large for it.
bool bands_fast(const SeriesView& s, int n, int m, int first, int last, const Bands& out, int def,
    const std::function<void(int)>& by_member)
{
    require_period(n);
    if (last < first)
        return true;
    const int lo = std::max(1, first - n + 1);
    const HeldBars h = heldbars(s, lo, last, kClose);
    if (!h.exact)
        return false;
    const Currency none(def);
    const std::size_t size = static_cast<std::size_t>(last - first + 1);

    // The rounded averages, from a running sum of raw closes (whole numbers far inside 64 bits here).
    const double inverse = 1.0 / n;
    std::vector<Currency> average(size);
    std::vector<unsigned char> has(size);
    std::int64_t sum = 0;
    int summed_to = lo - 1; // the sum holds bars summed_to − n + 1 .. summed_to
    for (int i = first; i <= last; ++i) {
        const std::size_t at = static_cast<std::size_t>(i - first);
        average[at] = none;
        if (s.count() < i16(n - (i - s.count())) || !h.data[static_cast<std::size_t>(i - n + 1 - lo)])
            continue;
        if (summed_to < i - n || summed_to == lo - 1) {
            sum = 0;
            for (int j = i - n + 1; j <= i; ++j)
                sum += static_cast<std::int64_t>(h.close[static_cast<std::size_t>(j - lo)]);
        } else {
            for (int j = summed_to + 1; j <= i; ++j)
                sum += static_cast<std::int64_t>(h.close[static_cast<std::size_t>(j - lo)])
                    - static_cast<std::int64_t>(h.close[static_cast<std::size_t>(j - n - lo)]);
        }
        summed_to = i;
        average[at] = n < 32768 ? Currency::from_raw(paths::mean_raw(sum, n, inverse))
                                : roundcy(Currency::from_double(to_double_raw(static_cast<double>(sum)) / n), 3);
        has[at] = average[at] != none;
    }

    // Whether every distance of a close from an average in this block lies below kNearSquare: an average lies
    // within its window's closes, give or take its rounding.
    const auto [lowest, highest] = std::minmax_element(h.close.begin(), h.close.end());
    const bool near = h.close.empty() || *highest - *lowest + 10 < kNearSquare;

    auto finish = [&](int i, double squares_raw, bool ok) {
        const std::size_t at = static_cast<std::size_t>(i - first);
        if (!ok) {
            by_member(i);
            return;
        }
        out.upper[at] = band(average[at], squares_raw, n, m);
        if (out.three) {
            out.average[at] = band(average[at], squares_raw, n, 0);
            out.lower[at] = band(average[at], squares_raw, n, -m);
        }
    };
    int i = first;
    while (i <= last) {
        const std::size_t at = static_cast<std::size_t>(i - first);
        const bool wide = lanes::wide();
        const int width = wide ? kWideLanes : kLanes;
        if (i + width - 1 <= last
            && std::all_of(has.begin() + static_cast<std::ptrdiff_t>(at),
                has.begin() + static_cast<std::ptrdiff_t>(at) + width, [](unsigned char v) { return v != 0; })) {
            double a[kWideLanes], sums[kWideLanes], largest[kWideLanes], worst[kWideLanes];
            for (int l = 0; l < width; ++l)
                a[l] = static_cast<double>(average[at + static_cast<std::size_t>(l)].raw());
            const double* closes = &h.close[static_cast<std::size_t>(i - n + 1 - lo)];
            (wide ? squares_wide : squares_narrow)(closes, n, a, near, sums, largest, worst);
            for (int l = 0; l < width; ++l)
                finish(i + l, sums[l], near ? sums[l] < kExactSum : squares_ok(sums[l], largest[l], worst[l]));
            i += width;
            continue;
        }
        if (has[at]) {
            const double a = static_cast<double>(average[at].raw());
            double sums, largest, worst;
            const double* closes = &h.close[static_cast<std::size_t>(i - n + 1 - lo)];
            if (near) {
                near_squares<double, 1>(closes, n, &a, &sums);
                finish(i, sums, sums < kExactSum);
            } else {
                exact_squares<double, 1>(closes, n, &a, &sums, &largest, &worst);
                finish(i, sums, squares_ok(sums, largest, worst));
            }
        } else {
            out.upper[at] = average[at];
            if (out.three) {
                out.average[at] = average[at];
                out.lower[at] = average[at];
            }
        }
        ++i;
    }
    return true;
}

} // namespace

void bollingerseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    const SeriesView s(db, series);
    require_range(s, first, last, out.size());
    const auto member = [&](int i) { return bollinger(db, series, n, m, i - s.count(), def); };
    const std::function<void(int)> by_member = [&](int i) { out[static_cast<std::size_t>(i - first)] = member(i); };
    fast_or_members(
        [&] {
            return by_blocks(first, last, kBlock, [&](int b0, int b1) {
                const std::size_t skip = static_cast<std::size_t>(b0 - first);
                return bands_fast(s, n, m, b0, b1, Bands { out.subspan(skip), {}, {}, false }, def, by_member);
            });
        },
        member, first, last, out);
}

void bollingerbandsseries(const store::Database& db, Series series, int n, int m, int first, int last,
    std::span<Currency> upper, std::span<Currency> average, std::span<Currency> lower, int def)
{
    const SeriesView s(db, series);
    require(m != INT_MIN, "Bollinger multiple out of range");
    require_range(s, first, last, std::min({ upper.size(), average.size(), lower.size() }));
    const auto by_member = [&](int i) {
        const int k = i - s.count();
        const std::size_t at = static_cast<std::size_t>(i - first);
        upper[at] = bollinger(db, series, n, m, k, def);
        average[at] = bollinger(db, series, n, 0, k, def);
        lower[at] = bollinger(db, series, n, -m, k, def);
    };
    const bool done = rules::fastpath([&] {
        return by_blocks(first, last, kBlock, [&](int b0, int b1) {
            const std::size_t skip = static_cast<std::size_t>(b0 - first);
            return bands_fast(s, n, m, b0, b1,
                Bands { upper.subspan(skip), average.subspan(skip), lower.subspan(skip), true }, def, by_member);
        });
    });
    if (!done)
        for (int i = first; i <= last; ++i)
            by_member(i);
}

} // namespace indicators
