// Shared pieces of the series forms that recompute a window at every bar (internal to the library).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "indicators/rules.h"
#include "indicators/series.h"

namespace indicators::recompute {

// Raw Currency values (×10⁴) are carried as doubles in the inner loops: every raw value below this bound is a
// whole number that a double holds exactly, and so are sums and differences of a few thousand of them. A series
// with a larger price takes the members' own path.
constexpr double kExactRaw = 1e12;

// Checks a series form's range and output size (1 ≤ first, last ≤ count, last ≥ first − 1).
inline void require_range(const SeriesView& s, int first, int last, std::size_t out_size)
{
    rules::require(first >= 1 && last <= s.count() && last >= first - 1, "series range outside the series");
    rules::require(out_size >= static_cast<std::size_t>(last - first + 1), "series output shorter than its range");
}

// Which prices heldbars reads: a sum of these.
enum Prices : unsigned { kOpen = 1, kHigh = 2, kLow = 4, kClose = 8 };

// The prices of bars lo .. hi as SeriesView::bar gives them (a bar without data holding the prices of the latest
// bar with data before it), as raw values in doubles, with each bar's own data flag. Element 0 is bar lo; a price
// not asked for is left empty.
struct HeldBars {
    int lo = 1;
    std::vector<double> open, high, low, close;
    std::vector<unsigned char> data;
    bool exact = true; // false: some price reaches kExactRaw, and the caller must use the members
};

inline HeldBars heldbars(const SeriesView& s, int lo, int hi, unsigned prices)
{
    HeldBars h;
    h.lo = lo;
    const std::size_t size = hi >= lo ? static_cast<std::size_t>(hi - lo + 1) : 0;
    std::vector<double>* const fields[] = { &h.open, &h.high, &h.low, &h.close };
    const Currency Bar::*const members[] = { &Bar::open, &Bar::high, &Bar::low, &Bar::close };
    std::vector<double>* used[4];
    const Currency Bar::*from[4];
    int count = 0;
    for (int f = 0; f < 4; ++f)
        if (prices & (1u << f)) {
            fields[f]->resize(size);
            used[count] = fields[f];
            from[count++] = members[f];
        }
    h.data.resize(size);
    double largest = 0;
    // A bar without data holds the prices of the latest bar with data before it, which is the bar before it or
    // what that bar holds; before any bar with data it keeps its own stored prices.
    bool source = false;
    if (size > 0 && !s.hasdata(lo))
        for (int i = lo - 1; i >= 1 && !source; --i)
            source = s.hasdata(i);
    for (std::size_t j = 0; j < size; ++j) {
        const int i = lo + static_cast<int>(j);
        const bool data = s.hasdata(i);
        h.data[j] = data ? 1 : 0;
        if (data || j == 0 || !source) {
            const Bar b = s.bar(i);
            for (int f = 0; f < count; ++f) {
                const double v = static_cast<double>((b.*from[f]).raw());
                (*used[f])[j] = v;
                largest = std::fabs(v) > largest ? std::fabs(v) : largest;
            }
        } else {
            for (int f = 0; f < count; ++f)
                (*used[f])[j] = (*used[f])[j - 1];
        }
        source = source || data;
    }
    h.exact = largest < kExactRaw;
    return h;
}

// Two raw values side by side (a GCC vector): the lanes loops handle two bars in one instruction on any x86-64.
using V2 = double __attribute__((vector_size(16)));
using V2f = float __attribute__((vector_size(8)));

template <class T> [[gnu::always_inline]] inline T load(const double* p)
{
    if constexpr (std::is_same_v<T, double>) {
        return *p;
    } else {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
}
inline double lane(double v, int) { return v; }
inline double lane(V2 v, int l) { return v[l]; }
template <class T> [[gnu::always_inline]] inline T absolute(T x) { return x < 0 ? -x : x; }
template <class T> [[gnu::always_inline]] inline T larger(T a, T b) { return a > b ? a : b; }
// The value held to single precision, as a float working value is.
// For any width of lanes (a kernel's wide form takes four doubles at a time). The helpers that a wide form uses are
// always inlined, at every optimisation level: a four-wide value passed to a function compiled without AVX would
// travel by another convention than the AVX2 caller's.
template <class T> [[gnu::always_inline]] inline T single(T x)
{
    if constexpr (std::is_same_v<T, double>) {
        return static_cast<double>(static_cast<float>(x));
    } else {
        using F4 = float __attribute__((vector_size(16)));
        using F8 = float __attribute__((vector_size(32)));
        using F = std::conditional_t<sizeof(T) == sizeof(V2), V2f, std::conditional_t<sizeof(T) == 32, F4, F8>>;
        return __builtin_convertvector(__builtin_convertvector(x, F), T);
    }
}

// Ties-to-even rounding to a whole number without a library call, for |x| < 2⁵¹: adding 1.5 × 2⁵² leaves no
// fraction bits, so the hardware's rounding of the sum is the rounding wanted.
template <class T> [[gnu::always_inline]] inline T rint_inline(T x)
{
    const T magic = T {} + 6755399441055744.0;
    return (x + magic) - magic;
}

// Currency::from_double's fast path on a raw value held in a double: the raw value of Currency::from_double(v),
// and ok = false where that function would take its exact (out-of-line) path, so the caller must too.
inline double cy_raw(double v, bool& ok)
{
    const double scaled = v * static_cast<double>(Currency::kScale);
    const double rounded = rint_inline(scaled);
    ok = std::fabs(scaled) < 1e15 && std::fabs(scaled - rounded) < 0.4999;
    return rounded;
}

// Currency::from_double(v).raw() for count values v, two at a time: value.template operator()<T>(i) gives element i
// as a double (T = double) or elements i and i + 1 as a V2 (T = V2), written once so that both forms compute the
// member's expression alike, lane by lane. An element whose conversion leaves the fast path is converted alone, and
// throws as Currency::from_double does.
template <class Value> void convert_lanes(std::int64_t* out, std::size_t count, Value value)
{
    std::size_t i = 0;
    for (; i + 1 < count; i += 2) {
        const V2 v = value.template operator()<V2>(i);
        const V2 scaled = v * static_cast<double>(Currency::kScale);
        const V2 rounded = rint_inline(scaled);
        const V2 big = absolute(scaled), off = absolute(scaled - rounded);
        for (int l = 0; l < 2; ++l)
            out[i + static_cast<std::size_t>(l)] = big[l] < 1e15 && off[l] < 0.4999
                ? static_cast<std::int64_t>(rounded[l])
                : Currency::from_double(v[l]).raw();
    }
    for (; i < count; ++i)
        out[i] = Currency::from_double(value.template operator()<double>(i)).raw();
}

// convert_lanes over two inputs: value(x, y) for x = x[i], y = y[i] (double or V2 alike).
template <class Value>
void convert_pairs(const double* x, const double* y, std::int64_t* out, std::size_t count, Value value)
{
    convert_lanes(out, count, [&]<class T>(std::size_t i) { return value(load<T>(x + i), load<T>(y + i)); });
}

// Currency::to_double of a raw value held in a double.
template <class T> [[gnu::always_inline]] inline T to_double_raw(T raw)
{
    return raw / static_cast<double>(Currency::kScale);
}

// to_double_raw without a division, for the kernels whose lanes are wide enough that the divider, not the other
// arithmetic, sets their pace: the same correctly rounded quotient for whole numbers |raw| < 2⁵³ × 10⁴ (a zero as
// +0; the kernels form no other), given
// fused(a, b, c), a × b + c rounded once (a fused multiply-add). The product q with y = 10⁻⁴ rounded lies within one
// unit in the last place (ulp) of raw / 10⁴, since y is within 0.44 × 2⁻⁵³ of 10⁻⁴ relatively. The remainder
// r = raw − 10⁴q is then a whole multiple of min(1, ulp(q)) below 2¹⁴ ulp(q), so one fused step forms it exactly.
// q + r·y lies within 2⁻⁵³ ulp of raw / 10⁴, while raw / 10⁴ lies at least 5 × 10⁻⁵ ulp from every midpoint between
// two doubles (or is a double itself), so the last fused step rounds as the division does.
template <class T, class Fused> [[gnu::always_inline]] inline T to_double_raw_exact(T raw, Fused fused)
{
    const double scale = static_cast<double>(Currency::kScale);
    const double y = 1.0 / scale;
    const T q = raw * y;
    const T r = fused(-q, T {} + scale, raw);
    return fused(r, T {} + y, q);
}

// Series forms work through their range in blocks of this many bars, so that their scratch arrays stay small: an
// array of the whole series, freed at the end of every call, makes the allocator give its memory back to the
// system and fault it in again at the next call, which costs more than the work itself.
constexpr int kBlock = 1024;

// Calls block(b0, b1) for consecutive blocks of at most `size` bars that cover first .. last, in order; false as
// soon as a block gives false.
template <class Block> bool by_blocks(int first, int last, int size, Block&& block)
{
    for (int b0 = first; b0 <= last; b0 = b0 + size) {
        const int b1 = last - b0 < size ? last : b0 + size - 1;
        if (!block(b0, b1))
            return false;
        if (b1 == last)
            break;
    }
    return true;
}

// Runs the fast form of a series; when it meets anything it does not take on itself (a failure, a price too large
// for its doubles), the member is asked bar by bar instead, which gives every value or the member's own failure.
template <class Fast, class Member, class Out>
void fast_or_members(Fast&& fast, Member&& member, int first, int last, Out out)
{
    if (rules::fastpath(std::forward<Fast>(fast)))
        return;
    for (int i = first; i <= last; ++i)
        out[static_cast<std::size_t>(i - first)] = member(i);
}

} // namespace indicators::recompute
