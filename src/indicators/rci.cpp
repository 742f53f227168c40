// RCI from close ranks (ties share their mean rank) against date ranks.
// The four-wide kernel's helpers are all inlined into slide_wide, so no four-wide value crosses a call: GCC's note
// that such a value would be passed differently without AVX does not apply here.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "indicators/rci.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "indicators/lanes.h"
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

// One slide of the window by a bar: the counts of the bars from .. to − 1, which stay, are updated for the close
// c[from − 1] leaving and c[to] entering, in groups of T (two or four bars side by side); their squared doubled rank
// differences are added to squares and the entering bar's counts of closes above and equal to its own, among those
// bars, to above_to and equal_to. Returns the first bar left for the caller (fewer than a group before to). All are
// whole numbers far below 2⁵³, so every order of the additions gives the same sums.
template <class T>
[[gnu::always_inline]] inline std::size_t slide_lanes(const double* c, double* above, double* equal, std::size_t from,
    std::size_t to, int n, double& above_to, double& equal_to, double& squares)
{
    constexpr int width = sizeof(T) / sizeof(double);
    const T one = T {} + 1.0, zero = T {};
    const T leaving = T {} + c[from - 1], entering = T {} + c[to];
    T a = zero, e = zero, sum = zero;
    T dates; // the doubled date ranks of the group
    for (int l = 0; l < width; ++l)
        dates[l] = 2.0 * n - 2.0 * l;
    std::size_t b = from;
    for (; b + width - 1 < to; b += width, dates -= 2.0 * width) {
        const T cb = recompute::load<T>(c + b);
        T up = recompute::load<T>(above + b);
        T same = recompute::load<T>(equal + b);
        up += (entering > cb ? one : zero) - (leaving > cb ? one : zero);
        same += (entering == cb ? one : zero) - (leaving == cb ? one : zero);
        std::memcpy(above + b, &up, sizeof up);
        std::memcpy(equal + b, &same, sizeof same);
        a += cb > entering ? one : zero;
        e += cb == entering ? one : zero;
        const T d2 = 2 * up + same + 1 - dates;
        sum += d2 * d2;
    }
    for (int l = 0; l < width; ++l) {
        above_to += a[l];
        equal_to += e[l];
        squares += sum[l];
    }
    return b;
}

// slide_lanes four bars at a time on AVX2, or two on SSE2.
__attribute__((target("avx2"))) std::size_t slide_wide(const double* c, double* above, double* equal, std::size_t from,
    std::size_t to, int n, double& above_to, double& equal_to, double& squares)
{
    using V4 = double __attribute__((vector_size(32)));
    return slide_lanes<V4>(c, above, equal, from, to, n, above_to, equal_to, squares);
}

std::size_t slide_narrow(const double* c, double* above, double* equal, std::size_t from, std::size_t to, int n,
    double& above_to, double& equal_to, double& squares)
{
    return slide_lanes<recompute::V2>(c, above, equal, from, to, n, above_to, equal_to, squares);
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
    // The counts are whole numbers kept in doubles, so that a group of bars is one vector operation.
    const std::size_t size = h.close.size();
    std::vector<double> above(size), equal(size);
    const double* c = h.close.data();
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
            double a1 = 0, e1 = 1;
            std::size_t b = (lanes::wide() ? slide_wide : slide_narrow)(
                c, above.data(), equal.data(), from, to, n, a1, e1, squares);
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
