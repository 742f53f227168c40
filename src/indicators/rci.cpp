// RCI from close ranks (ties share their mean rank) against date ranks.
#include "indicators/rci.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "indicators/rules.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;

Currency rci(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        require(n >= 2, "RCI period below 2");
        require_offset(k);
        SeriesView s(db, series);
        if (s.count() < i16(n - k))
            return Currency(def);
        const int last = i16(s.count() + k);
        const int first = last - n + 1;
        if (!s.hasdata(first))
            return Currency(def);
        std::vector<Currency> sorted;
        sorted.reserve(static_cast<std::size_t>(n));
        for (int b = first; b <= last; ++b)
            sorted.push_back(s.value(b, &Bar::close));
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        // Ranks are kept doubled so that the half ranks of ties stay whole numbers: d² = (2d)² / 4.
        long long doubled_squares = 0;
        for (int b = first; b <= last; ++b) {
            Currency close = s.value(b, &Bar::close);
            auto run = std::equal_range(sorted.begin(), sorted.end(), close, std::greater<>());
            long long p = run.first - sorted.begin() + 1;
            long long q = run.second - sorted.begin() + 1;
            long long close_rank2 = p + q - 1;
            long long date_rank2 = 2LL * (last - b + 1);
            long long d2 = close_rank2 - date_rank2;
            doubled_squares += d2 * d2;
        }
        Currency squares = Currency::from_raw(doubled_squares * (Currency::kScale / 4));
        double nn = n;
        return roundcy(cy((1 - 6 * dbl(squares) / (nn * nn * nn - nn)) * 100), 1);
    });
}

namespace {

// The value from the sum of the squared doubled rank differences, as rci forms it.
Currency rci_value(long long doubled_squares, int n)
{
    const Currency squares = Currency::from_raw(doubled_squares * (Currency::kScale / 4));
    const double nn = n;
    return roundcy(Currency::from_double((1 - 6 * squares.to_double() / (nn * nn * nn - nn)) * 100), 1);
}

// The window slides one bar at a time: each bar of it keeps how many closes of the window lie above its own
// (above) and equal to it, itself included (equal), so that a step only compares the bar leaving and the bar
// entering with the others. A bar's doubled close rank is then 2 × above + equal + 1.
bool rci_fast(const SeriesView& s, int n, int first, int last, std::span<Currency> out, int def)
{
    require(n >= 2, "RCI period below 2");
    if (last < first)
        return true;
    const int lo = std::max(1, first - n + 1);
    const recompute::HeldBars h = recompute::heldbars(s, lo, last, recompute::kClose);
    if (!h.exact)
        return false;
    // The counts are whole numbers kept in doubles, so that a pair of bars is one vector operation.
    using recompute::V2;
    const std::size_t size = h.close.size();
    std::vector<double> above(size), equal(size);
    const double* c = h.close.data();
    const V2 one = V2 {} + 1.0, zero = V2 {};
    std::vector<double> squares_of(static_cast<std::size_t>(last - first + 1), -1.0); // −1: no value
    int window_end = 0; // the bar the counts describe the window ending at (0: none yet)
    for (int i = first; i <= last; ++i) {
        const int k = i - s.count();
        out[static_cast<std::size_t>(i - first)] = Currency(def);
        if (s.count() < i16(n - k))
            continue;
        const std::size_t from = static_cast<std::size_t>(i - n + 1 - lo);
        const std::size_t to = static_cast<std::size_t>(i - lo);
        // The doubled rank difference of a bar: (2 × above + equal + 1) − 2 × (n − age), age 0 the oldest; whole
        // numbers far below 2⁵³, so their squares add exactly in any order.
        const auto date_rank
            = [&](std::size_t b) { return 2.0 * n - 2.0 * static_cast<double>(static_cast<int>(b - from)); };
        double squares = 0;
        if (window_end != i - 1) {
            for (std::size_t b = from; b <= to; ++b) {
                double a = 0, e = 0;
                for (std::size_t x = from; x <= to; ++x) {
                    a += c[x] > c[b] ? 1 : 0;
                    e += c[x] == c[b] ? 1 : 0;
                }
                above[b] = a;
                equal[b] = e;
                const double d2 = 2 * a + e + 1 - date_rank(b);
                squares += d2 * d2;
            }
        } else {
            // One pass updates the counts of the bars that stay and adds their squares at once.
            const V2 leaving = V2 {} + c[from - 1], entering = V2 {} + c[to];
            V2 a = zero, e = zero, sum = zero;
            V2 dates = V2 { 2.0 * n, 2.0 * n - 2 }; // the doubled date ranks of the pair
            std::size_t b = from;
            for (; b + 1 < to; b += 2, dates -= 4) {
                const V2 cb = recompute::load<V2>(c + b);
                V2 up = recompute::load<V2>(&above[b]);
                V2 same = recompute::load<V2>(&equal[b]);
                up += (entering > cb ? one : zero) - (leaving > cb ? one : zero);
                same += (entering == cb ? one : zero) - (leaving == cb ? one : zero);
                std::memcpy(&above[b], &up, sizeof up);
                std::memcpy(&equal[b], &same, sizeof same);
                a += cb > entering ? one : zero;
                e += cb == entering ? one : zero;
                const V2 d2 = 2 * up + same + 1 - dates;
                sum += d2 * d2;
            }
            double a1 = a[0] + a[1], e1 = 1 + e[0] + e[1];
            squares = sum[0] + sum[1];
            for (; b < to; ++b) {
                above[b] += (c[to] > c[b] ? 1 : 0) - (c[from - 1] > c[b] ? 1 : 0);
                equal[b] += (c[to] == c[b] ? 1 : 0) - (c[from - 1] == c[b] ? 1 : 0);
                a1 += c[b] > c[to] ? 1 : 0;
                e1 += c[b] == c[to] ? 1 : 0;
                const double d2 = 2 * above[b] + equal[b] + 1 - date_rank(b);
                squares += d2 * d2;
            }
            above[to] = a1;
            equal[to] = e1;
            const double d2 = 2 * a1 + e1 + 1 - date_rank(to);
            squares += d2 * d2;
        }
        window_end = i;
        if (!h.data[from])
            continue;
        squares_of[static_cast<std::size_t>(i - first)] = squares;
    }
    // The values in a pass of their own: their divisions then overlap from bar to bar.
    for (int i = first; i <= last; ++i) {
        const double squares = squares_of[static_cast<std::size_t>(i - first)];
        if (squares >= 0)
            out[static_cast<std::size_t>(i - first)] = rci_value(static_cast<long long>(squares), n);
    }
    return true;
}

} // namespace

void rciseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    const SeriesView s(db, series);
    recompute::require_range(s, first, last, out.size());
    recompute::fast_or_members(
        [&] {
            // A block starts by ranking its first window afresh (n² comparisons), so blocks hold at least n bars.
            return recompute::by_blocks(first, last, std::max(recompute::kBlock, n), [&](int b0, int b1) {
                return rci_fast(s, n, b0, b1, out.subspan(static_cast<std::size_t>(b0 - first)), def);
            });
        },
        [&](int i) { return rci(db, series, n, i - s.count(), def); }, first, last, out);
}

} // namespace indicators
