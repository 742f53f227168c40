// RCI from close ranks (ties share their mean rank) against date ranks.
#include "indicators/rci.h"

#include <algorithm>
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
        return roundcy(cy((1 - 6 * dbl(squares) / (nn * nn * nn - nn)) * 100), 2);
    });
}

namespace {

// The value from the sum of the squared doubled rank differences, as rci forms it.
Currency rci_value(long long doubled_squares, int n)
{
    const Currency squares = Currency::from_raw(doubled_squares * (Currency::kScale / 4));
    const double nn = n;
    return recompute::roundcy_inline(
        Currency::from_double((1 - 6 * squares.to_double() / (nn * nn * nn - nn)) * 100), 2);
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
    const std::size_t size = h.close.size();
    std::vector<long long> above(size), equal(size);
    const double* c = h.close.data();
    int window_end = 0; // the bar the counts describe the window ending at (0: none yet)
    for (int i = first; i <= last; ++i) {
        const int k = i - s.count();
        out[static_cast<std::size_t>(i - first)] = Currency(def);
        if (s.count() < i16(n - k))
            continue;
        const std::size_t from = static_cast<std::size_t>(i - n + 1 - lo);
        const std::size_t to = static_cast<std::size_t>(i - lo);
        if (window_end != i - 1) {
            for (std::size_t b = from; b <= to; ++b) {
                long long a = 0, e = 0;
                for (std::size_t x = from; x <= to; ++x) {
                    a += c[x] > c[b];
                    e += c[x] == c[b];
                }
                above[b] = a;
                equal[b] = e;
            }
        } else {
            const double leaving = c[from - 1], entering = c[to];
            long long a = 0, e = 1;
            for (std::size_t b = from; b < to; ++b) {
                above[b] += static_cast<long long>(entering > c[b]) - static_cast<long long>(leaving > c[b]);
                equal[b] += static_cast<long long>(entering == c[b]) - static_cast<long long>(leaving == c[b]);
                a += c[b] > entering;
                e += c[b] == entering;
            }
            above[to] = a;
            equal[to] = e;
        }
        window_end = i;
        if (!h.data[from])
            continue;
        long long doubled_squares = 0;
        const long long date_rank2 = 2LL * n;
        for (std::size_t b = from; b <= to; ++b) {
            const long long d2 = 2 * above[b] + equal[b] + 1 - (date_rank2 - 2 * static_cast<long long>(b - from));
            doubled_squares += d2 * d2;
        }
        out[static_cast<std::size_t>(i - first)] = rci_value(doubled_squares, n);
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
