// Bollinger bands at every bar: the squares are taken about each bar's own rounded average, so each bar's window
// is summed again, several bars side by side.
#include "indicators/bollinger_series.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "indicators/deviation.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;
using namespace recompute;

namespace {

constexpr int kLanes = 8;
// Sums of whole raw values stay exact in a double below 2⁵³.
constexpr double kExactSum = 9007199254740992.0;

// The sums of squares of lanes bars side by side: bar l's window starts at element base + l of the closes and
// its average is average[l]. ok[l] becomes false where a square would leave Currency::from_double's fast path or
// the sum would leave the exact range; the caller asks the member for that bar.
template <int lanes>
void squares(const double* closes, int n, const double* average, double* sums, bool* ok)
{
    double sum[lanes] = {};
    double largest[lanes] = {};
    double worst[lanes] = {};
    for (int j = 0; j < n; ++j) {
        const double* c = closes + j;
        for (int l = 0; l < lanes; ++l) {
            const double d = to_double_raw(c[l] - average[l]);
            const double scaled = d * d * static_cast<double>(Currency::kScale);
            const double rounded = rint_inline(scaled);
            const double size = std::fabs(scaled);
            const double off = std::fabs(scaled - rounded);
            largest[l] = size > largest[l] ? size : largest[l];
            worst[l] = off > worst[l] ? off : worst[l];
            sum[l] += rounded;
        }
    }
    for (int l = 0; l < lanes; ++l) {
        sums[l] = sum[l];
        ok[l] = largest[l] < 1e15 && worst[l] < 0.4999 && sum[l] < kExactSum;
    }
}

// The bands of one bar from its average and sum of squares (raw): what bollinger gives for each multiple.
Currency band(Currency average, double squares, int n, int m)
{
    const Currency deviation = Currency::from_double(std::sqrt(to_double_raw(squares) / n));
    return roundcy_inline(average + deviation * m, 4);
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
        average[at] = roundcy_inline(Currency::from_double(to_double_raw(static_cast<double>(sum)) / n), 4);
        has[at] = average[at] != none;
    }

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
        if (i + kLanes - 1 <= last && std::all_of(has.begin() + static_cast<std::ptrdiff_t>(at),
                                         has.begin() + static_cast<std::ptrdiff_t>(at) + kLanes,
                                         [](unsigned char v) { return v != 0; })) {
            double a[kLanes], sums[kLanes];
            bool ok[kLanes];
            for (int l = 0; l < kLanes; ++l)
                a[l] = static_cast<double>(average[at + static_cast<std::size_t>(l)].raw());
            squares<kLanes>(&h.close[static_cast<std::size_t>(i - n + 1 - lo)], n, a, sums, ok);
            for (int l = 0; l < kLanes; ++l)
                finish(i + l, sums[l], ok[l]);
            i += kLanes;
            continue;
        }
        if (has[at]) {
            double a = static_cast<double>(average[at].raw()), sums;
            bool ok;
            squares<1>(&h.close[static_cast<std::size_t>(i - n + 1 - lo)], n, &a, &sums, &ok);
            finish(i, sums, ok);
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
    bool done = false;
    try {
        done = by_blocks(first, last, kBlock, [&](int b0, int b1) {
            const std::size_t skip = static_cast<std::size_t>(b0 - first);
            return bands_fast(s, n, m, b0, b1,
                Bands { upper.subspan(skip), average.subspan(skip), lower.subspan(skip), true }, def, by_member);
        });
    } catch (const IndicatorError&) {
    } catch (const std::overflow_error&) {
    } catch (const std::domain_error&) {
    }
    if (!done)
        for (int i = first; i <= last; ++i)
            by_member(i);
}

} // namespace indicators
