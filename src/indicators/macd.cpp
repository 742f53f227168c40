// Exponential moving average and MACD in single precision, as the charts and formulas have always shown them.
// The four-wide kernel's helpers (series_recompute.h) are all inlined into ema_lanes_wide, so no four-wide value
// crosses a call: GCC's note that such a value would be passed differently without AVX does not apply here.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "indicators/macd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <immintrin.h>
#include <vector>

#include "indicators/lanes.h"
#include "indicators/rules.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;

float ema(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        require_period(n);
        require_offset(k);
        SeriesView s(db, series);
        const float none = static_cast<float>(def);
        if (s.count() < i16(i16(2 * n) - k))
            return none;
        const int t = i16(s.count() + k);
        if (!s.hasdata(t - 2 * n + 1))
            return none;
        float sum = 0;
        for (int j = t - 2 * n + 2; j <= t - n + 1; ++j)
            sum = sng(cy(static_cast<double>(sum)) + s.value(j, &Bar::close));
        float average = sum / static_cast<float>(n);
        const double factor = static_cast<double>(2.0f) / static_cast<double>(static_cast<float>(n + 1));
        for (int j = t - n + 2; j <= t; ++j) {
            double d = dbl(s.value(j, &Bar::close) - cy(static_cast<double>(average)));
            average = static_cast<float>(static_cast<double>(average) + d * factor);
        }
        Currency value = cy(static_cast<double>(average));
        value = average < 1000.0f ? roundcy(value, 3) : roundcy(value, 2);
        return sng(value);
    });
}

float macd(const store::Database& db, Series series, int a, int b, int k, int def)
{
    return guarded([&] {
        const float none = static_cast<float>(def);
        float ea = ema(db, series, a, k, def);
        if (ea == none)
            return none;
        float eb = ema(db, series, b, k, def);
        if (eb == none)
            return none;
        return ea - eb;
    });
}

namespace {

constexpr int kGroups = 8; // bars side by side: kGroups pairs (or fours), enough to hide each step's latency
constexpr int kLanes = 2 * kGroups; // the narrow form's bars side by side
constexpr int kWideLanes = 4 * kGroups; // the wide form's
constexpr int kWidestLanes = 8 * kGroups; // the widest form's

using V4 = double __attribute__((vector_size(32)));
using V8 = double __attribute__((vector_size(64)));

// a × b + c rounded once, four or eight lanes at a time, for the kernels compiled for machines that have it. The
// values go by reference: a four- or eight-wide value passed by value between code compiled with and without AVX
// would change the calling convention, which clang refuses.
__attribute__((target("avx2,fma"))) inline void fused(const V4& a, const V4& b, const V4& c, V4& out)
{
    out = (V4)_mm256_fmadd_pd((__m256d)a, (__m256d)b, (__m256d)c);
}
__attribute__((target("avx512f"))) inline void fused(const V8& a, const V8& b, const V8& c, V8& out)
{
    out = (V8)_mm512_fmadd_pd((__m512d)a, (__m512d)b, (__m512d)c);
}

// fused for to_double_raw_exact; every helper on the way from a kernel to it is inlined.
struct Fuse {
    template <class T> [[gnu::always_inline]] T operator()(T a, T b, T c) const
    {
        T out;
        fused(a, b, c, out);
        return out;
    }
};

// A raw value as a double, by the division or, with Fused, by fused multiply-adds.
template <bool Fused, class T> [[gnu::always_inline]] inline T to_double_raw(T raw)
{
    if constexpr (Fused)
        return recompute::to_double_raw_exact(raw, Fuse {});
    else
        return recompute::to_double_raw(raw);
}

// ema's arithmetic for several bars side by side, in groups of T (a pair of bars, or one): lane l's 2n − 1 closes
// start at element l of closes. Raw values are carried in doubles, and the single-precision working values as
// doubles held to single precision (a float quotient rounded through double is the float quotient: double has more
// than twice a float's digits). Every value converted to Currency here is a float: times 10⁴ it is exact in a
// double, so a plain ties-to-even rounding is what Currency::from_double gives, ties included (their decimal text
// is exact). largest receives each lane's largest scaled value: from 10¹⁵ on, the caller asks the member. With
// Fused, raw values become doubles without a division (to_double_raw_exact), which gives the same quotients.
template <class T, int groups, bool Fused = false>
[[gnu::always_inline]] inline void ema_lanes(const double* closes, int n, T* result, T* largest)
{
    constexpr int width = sizeof(T) / sizeof(double);
    const double scale = static_cast<double>(Currency::kScale);
    T sum[groups] = {};
    T big[groups] = {};
    for (int j = 0; j < n; ++j)
        for (int g = 0; g < groups; ++g) {
            const T scaled = sum[g] * scale;
            const T rounded = recompute::rint_inline(scaled);
            big[g] = recompute::larger(big[g], recompute::absolute(scaled));
            sum[g] = recompute::single(to_double_raw<Fused>(rounded + recompute::load<T>(closes + j + g * width)));
        }
    T average[groups];
    const double count = static_cast<double>(static_cast<float>(n));
    for (int g = 0; g < groups; ++g)
        average[g] = recompute::single(sum[g] / count);
    const double factor = static_cast<double>(2.0f) / static_cast<double>(static_cast<float>(n + 1));
    for (int j = n; j < 2 * n - 1; ++j)
        for (int g = 0; g < groups; ++g) {
            const T scaled = average[g] * scale;
            const T rounded = recompute::rint_inline(scaled);
            big[g] = recompute::larger(big[g], recompute::absolute(scaled));
            const T d = to_double_raw<Fused>(recompute::load<T>(closes + j + g * width) - rounded);
            average[g] = recompute::single(average[g] + d * factor);
        }
    for (int g = 0; g < groups; ++g) {
        result[g] = average[g];
        largest[g] = big[g];
    }
}

// emavalue's fast path on lanes of averages (whose scaled values are below 10¹⁵; the caller takes the others to
// emavalue): the value to store, as a double to be made a float. Every step is exact on whole numbers below 2⁵³ but
// the quotients: the rounding to the unit divides through a product corrected to the whole number below (its
// remainder formed exactly by one fused step), and the last quotient is to_double_raw's. A zero comes out as +0.
// The lanes are taken and given back in place: a wide vector passed by value from a kernel compiled for AVX to this
// template (compiled without) would change the calling convention, which clang refuses outright.
template <class T, bool Fused> [[gnu::always_inline]] inline void emavalues(T& average)
{
    const T scaled = average * static_cast<double>(Currency::kScale);
    const T raw = recompute::rint_inline(scaled);
    const T small = average < 1000.0 ? T {} + 1 : T {};
    const T unit = small != 0 ? T {} + 10 : T {} + 100;
    const T inverse = small != 0 ? T {} + 0.1 : T {} + 0.01;
    const T m = recompute::absolute(raw) + unit * 0.5;
    T q = recompute::rint_inline(m * inverse);
    T r;
    if constexpr (Fused)
        fused(-q, unit, m, r);
    else
        r = m - q * unit; // narrow lanes: both products exact below 2⁵³
    q = q + (r >= unit ? T {} + 1 : T {}) - (r < 0 ? T {} + 1 : T {});
    T rounded = q * unit;
    rounded = (raw < 0 ? -rounded : rounded) + 0.0;
    average = to_double_raw<Fused>(rounded);
}

// ema_lanes for kWidestLanes bars side by side on AVX-512 (kGroups eights), kWideLanes on AVX2 with fused
// multiply-adds (kGroups fours) or kLanes on SSE2 (kGroups pairs): lane l's result and largest scaled value into
// result[l] and largest[l]. The divider sets the pace of the four- and eight-wide lanes, so they form their
// quotients by fused multiply-adds instead, which give the same values; nowhere else do they fuse a product into a
// sum (this file is compiled so), so every other operation rounds as the narrow form's do.
__attribute__((target("avx512f"))) void ema_lanes_widest(
    const double* closes, int n, double* result, double* largest, double* value)
{
    V8 r[kGroups], big[kGroups];
    ema_lanes<V8, kGroups, true>(closes, n, r, big);
    std::memcpy(result, r, sizeof r);
    std::memcpy(largest, big, sizeof big);
    for (int g = 0; g < kGroups; ++g)
        emavalues<V8, true>(r[g]);
    std::memcpy(value, r, sizeof r);
}

__attribute__((target("avx2,fma"))) void ema_lanes_wide(
    const double* closes, int n, double* result, double* largest, double* value)
{
    V4 r[kGroups], big[kGroups];
    ema_lanes<V4, kGroups, true>(closes, n, r, big);
    std::memcpy(result, r, sizeof r);
    std::memcpy(largest, big, sizeof big);
    for (int g = 0; g < kGroups; ++g)
        emavalues<V4, true>(r[g]);
    std::memcpy(value, r, sizeof r);
}

void ema_lanes_narrow(const double* closes, int n, double* result, double* largest, double* value)
{
    recompute::V2 r[kGroups], big[kGroups];
    ema_lanes<recompute::V2, kGroups>(closes, n, r, big);
    std::memcpy(result, r, sizeof r);
    std::memcpy(largest, big, sizeof big);
    for (int g = 0; g < kGroups; ++g)
        emavalues<recompute::V2, false>(r[g]);
    std::memcpy(value, r, sizeof r);
}

bool machinehasfma()
{
    static const bool has = __builtin_cpu_supports("fma");
    return has;
}

// The member's last step on a kernel's average: Currency::from_double, then roundcy to 3 decimals below 1,000 and to
// 2 from there, as a float. Below 10¹¹ a float's scaled value is exact in a double and rounds ties to even as
// from_double's exact path would; roundcy's unit is a constant here, so its division is a multiplication.
float emavalue(float average)
{
    const double scaled = static_cast<double>(average) * static_cast<double>(Currency::kScale);
    if (!(std::fabs(scaled) < 1e15)) {
        const Currency value = Currency::from_double(static_cast<double>(average));
        return sng(average < 1000.0f ? roundcy(value, 3) : roundcy(value, 2));
    }
    const auto raw = static_cast<std::int64_t>(recompute::rint_inline(scaled));
    const std::int64_t magnitude = raw < 0 ? -raw : raw;
    const std::int64_t rounded = average < 1000.0f ? (magnitude + 5) / 10 * 10 : (magnitude + 50) / 100 * 100;
    return sng(Currency::from_raw(raw < 0 ? -rounded : rounded));
}

// ema(n) at bars first .. last into out, from the held closes h; bars that leave the fast path are asked of the
// member.
void ema_fast(const SeriesView& s, const recompute::HeldBars& h, int n, int first, int last, float* out, int def,
    const std::function<float(int)>& member)
{
    require_period(n);
    const float none = static_cast<float>(def);
    const int twice = i16(2 * n);
    std::vector<unsigned char> has(static_cast<std::size_t>(std::max(0, last - first + 1)));
    for (int i = first; i <= last; ++i) {
        const int k = i - s.count();
        has[static_cast<std::size_t>(i - first)]
            = s.count() >= i16(twice - k) && h.data[static_cast<std::size_t>(i - twice + 1 - h.lo)];
    }
    auto finish = [&](int i, float average, bool ok) {
        if (!ok) {
            out[i - first] = member(i);
            return;
        }
        out[i - first] = emavalue(average);
    };
    // The same with the kernel's value where its fast path applies.
    auto finishlane = [&](int i, float average, bool ok, double value) {
        const double scaled = static_cast<double>(average) * static_cast<double>(Currency::kScale);
        if (ok && std::fabs(scaled) < 1e15)
            out[i - first] = static_cast<float>(value);
        else
            finish(i, average, ok);
    };
    int i = first;
    while (i <= last) {
        const std::size_t at = static_cast<std::size_t>(i - first);
        if (!has[at]) {
            out[at] = none;
            ++i;
            continue;
        }
        // Bar b's 2n − 1 closes from bar b − 2n + 2.
        const auto closes = [&](int b) { return h.close.data() + (b - twice + 2 - h.lo); };
        // The widest form the machine runs, on the group of bars from i or, near the end of the range, on the one
        // that ends at last (its bars before i are formed again alike and left as they are). A bar of the group
        // without its window is still formed from the held closes, which exist for every bar of the group, and is
        // then given no value.
        const auto start = [&](int width) {
            const int b = std::min(i, last - width + 1);
            return b - twice + 2 >= h.lo ? b : 0;
        };
        void (*kernel)(const double*, int, double*, double*, double*) = nullptr;
        int width = 0, from = 0;
        if (lanes::widest() && (from = start(kWidestLanes)) > 0) {
            kernel = ema_lanes_widest;
            width = kWidestLanes;
        } else if (lanes::wide() && machinehasfma() && (from = start(kWideLanes)) > 0) {
            kernel = ema_lanes_wide;
            width = kWideLanes;
        } else if ((from = start(kLanes)) > 0) {
            kernel = ema_lanes_narrow;
            width = kLanes;
        }
        if (kernel != nullptr) {
            double result[kWidestLanes], largest[kWidestLanes], value[kWidestLanes];
            kernel(closes(from), n, result, largest, value);
            for (int b = i; b < from + width; ++b) {
                const int l = b - from;
                if (has[static_cast<std::size_t>(b - first)])
                    finishlane(b, static_cast<float>(result[l]), largest[l] < 1e15, value[l]);
                else
                    out[b - first] = none;
            }
            i = from + width;
            continue;
        }
        double result, largest;
        ema_lanes<double, 1>(closes(i), n, &result, &largest);
        finish(i, static_cast<float>(result), largest < 1e15);
        ++i;
    }
}

} // namespace

void emaseries(const store::Database& db, Series series, int n, int first, int last, std::span<float> out, int def)
{
    const SeriesView s(db, series);
    recompute::require_range(s, first, last, out.size());
    const std::function<float(int)> member = [&](int i) { return ema(db, series, n, i - s.count(), def); };
    recompute::fast_or_members(
        [&] {
            return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
                const recompute::HeldBars h
                    = recompute::heldbars(s, std::max(1, b0 - 2 * n + 1), b1, recompute::kClose);
                if (!h.exact)
                    return false;
                ema_fast(s, h, n, b0, b1, out.data() + (b0 - first), def, member);
                return true;
            });
        },
        member, first, last, out);
}

void macdseries(
    const store::Database& db, Series series, int a, int b, int first, int last, std::span<float> out, int def)
{
    const SeriesView s(db, series);
    recompute::require_range(s, first, last, out.size());
    const auto member = [&](int i) { return macd(db, series, a, b, i - s.count(), def); };
    recompute::fast_or_members(
        [&] {
            require_period(a);
            require_period(b);
            return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
                const recompute::HeldBars h
                    = recompute::heldbars(s, std::max(1, b0 - 2 * std::max(a, b) + 1), b1, recompute::kClose);
                if (!h.exact)
                    return false;
                const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
                std::vector<float> ea(size), eb(size);
                ema_fast(
                    s, h, a, b0, b1, ea.data(), def, [&](int i) { return ema(db, series, a, i - s.count(), def); });
                ema_fast(
                    s, h, b, b0, b1, eb.data(), def, [&](int i) { return ema(db, series, b, i - s.count(), def); });
                const float none = static_cast<float>(def);
                for (std::size_t at = 0; at < size; ++at)
                    out[static_cast<std::size_t>(b0 - first) + at]
                        = ea[at] == none || eb[at] == none ? none : ea[at] - eb[at];
                return true;
            });
        },
        member, first, last, out);
}

} // namespace indicators
