// The kernels that run several bars side by side, and the switch between their wide and narrow forms.
#include "indicators/lanes.h"
#include "indicators/window_lanes.h"

#include <atomic>
#include <cstring>
#include <immintrin.h>
#include <type_traits>

#include "platform/currency.h"

namespace indicators::lanes {

using platform::Currency;

namespace {

bool machinehaswide() { return __builtin_cpu_supports("avx2"); }

std::atomic<bool>& chosen()
{
    static std::atomic<bool> on { machinehaswide() };
    return on;
}

bool machinehaswidest() { return __builtin_cpu_supports("avx512f"); }

std::atomic<bool>& chosenwidest()
{
    static std::atomic<bool> on { machinehaswidest() };
    return on;
}

// Four doubles, or four 64-bit whole numbers, side by side: one AVX2 register, or two SSE2 ones.
using D4 = double __attribute__((vector_size(32)));
using L4 = long long __attribute__((vector_size(32)));
using U4 = unsigned long long __attribute__((vector_size(32)));

// Lane masks of a < b and a ≤ b into m (all ones where true, false for a NaN). GCC forms the eight-wide ones element
// by element from its generic vectors, so those come from the mask registers. References, so that no vector crosses
// a call by value between code compiled with and without AVX.
template <class D, class L> [[gnu::always_inline]] inline void below(const D& a, const D& b, L& m) { m = (L)(a < b); }
template <class D, class L> [[gnu::always_inline]] inline void notabove(const D& a, const D& b, L& m)
{
    m = (L)(a <= b);
}
using D8 = double __attribute__((vector_size(64)));
using L8 = long long __attribute__((vector_size(64)));
__attribute__((target("avx512f"))) inline void below(const D8& a, const D8& b, L8& m)
{
    m = (L8)_mm512_maskz_mov_epi64(_mm512_cmp_pd_mask((__m512d)a, (__m512d)b, _CMP_LT_OQ), _mm512_set1_epi64(-1));
}
__attribute__((target("avx512f"))) inline void notabove(const D8& a, const D8& b, L8& m)
{
    m = (L8)_mm512_maskz_mov_epi64(_mm512_cmp_pd_mask((__m512d)a, (__m512d)b, _CMP_LE_OQ), _mm512_set1_epi64(-1));
}
template <class D, class L> [[gnu::always_inline]] inline void differ(const D& a, const D& b, L& m) { m = (L)(a != b); }
template <class L> [[gnu::always_inline]] inline void iszero(const L& a, L& m) { m = (L)(a == 0); }
__attribute__((target("avx512f"))) inline void differ(const D8& a, const D8& b, L8& m)
{
    m = (L8)_mm512_maskz_mov_epi64(_mm512_cmp_pd_mask((__m512d)a, (__m512d)b, _CMP_NEQ_UQ), _mm512_set1_epi64(-1));
}
__attribute__((target("avx512f"))) inline void iszero(const L8& a, L8& m)
{
    m = (L8)_mm512_maskz_mov_epi64(_mm512_cmpeq_epi64_mask((__m512i)a, _mm512_setzero_si512()), _mm512_set1_epi64(-1));
}

// The kernels' constants, formed where each kernel runs (an aggregate, so in the kernel's own instructions): zero
// lanes, 1.5 × 2⁵² as magic and as its bits, and the sign bit of a double.
template <class D, class L> struct Constants {
    D zero = {};
    D magic = zero + 6755399441055744.0;
    L magic_bits = (L)magic;
    L sign = (L {} + 1) << 63;
};
using LaneConstants = Constants<D4, L4>;

// percent(x, y) for x = c − a (Difference) or c, and y = a, four pairs at a time. The members' percentage times 10⁴
// lies within T × 5 × 2⁻⁵³ of T = 10⁶ x / y
// and Currency::from_double rounds it to a whole raw value R within 0.5 of it, so R lies within 0.501 of T where
// |T| < 2³⁴; roundcy then gives the sign of T times 1000 × floor((|R| + 500) / 1000), which is
// 1000 × floor((|T| + 500) / 1000) unless (|T| + 500) / 1000 lies within 0.000501 of a whole number. Here T is
// estimated as x × 10⁶ / y, within 2⁻⁵² |T| < 2⁻¹⁸, and it decides wherever (|T| + 500) / 1000, formed within 10⁻⁶,
// lies clear of those points by 0.0006. Doubles, one AVX2 instruction for four where the machine has it and two
// SSE2 ones otherwise (the estimate's bounds hold with or without fused multiply-adds); whole numbers below 2⁵¹ pass
// between the integer and the double lanes by adding 1.5 × 2⁵² to their bits.
template <bool Difference>
[[gnu::always_inline]] inline void percent_lanes(
    const std::int64_t* base, const std::int64_t* top, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    const auto [zero, magic, magic_bits, sign] = LaneConstants {};
    std::size_t i = 0;
    for (; i + 3 < count; i += 4) {
        L4 a, c;
        std::memcpy(&a, base + i, sizeof a);
        std::memcpy(&c, top + i, sizeof c);
        const L4 x = Difference ? c - a : c;
        // x from 0 and y from 1, both below 2⁵⁰ (the deviations' callers promise their own bounds).
        L4 inside = zero == zero;
        if constexpr (!Difference)
            inside = (L4)((U4)((a - 1) | x) >> 50) == 0;
        const D4 estimate = ((D4)(x + magic_bits) - magic) * 1e6 / ((D4)(a + magic_bits) - magic);
        const D4 size = (D4)((L4)estimate & ~sign);
        const D4 w = size * 0.001 + 0.5;
        const D4 nearest = (w + magic) - magic;
        const D4 whole = nearest - (D4)((L4)(nearest > w) & (L4)(zero + 1.0));
        const D4 fraction = w - whole;
        const L4 sure = inside & (L4)(size < 17179869184.0) & (L4)(fraction >= 0.0006) & (L4)(fraction <= 0.9994);
        const D4 result = (D4)((L4)(whole * 1000.0) | ((L4)estimate & sign));
        const L4 bits = (L4)(result + magic) - magic_bits;
        std::memcpy(out + i, &bits, sizeof bits);
        std::memcpy(decided + i, &sure, sizeof sure);
    }
    for (; i < count; ++i)
        decided[i] = 0;
}

// The envelopes a + envelope_width(a, p) of a block of moving averages (0 ≤ a < kSafeTerm, |p| ≤ 2¹⁵), raw, into
// out, and in `decided` whether that value is certain. The product a × p is exact in a double below 2³⁴ (larger
// ones are left undecided); its quotient by 100, correctly rounded, falls on a half only where the decimal one does
// and otherwise lies 0.01 from one, so rounding it to a whole number with ties to even is ties_even(a × p, 100). Its
// rounding to a multiple of 10, half away from zero, is 10 × floor((|q| + 5) / 10) with the sign of q: (|q| + 5) / 10
// is whole or lies 0.1 from a whole number, and its product by 0.1 stays within 10⁻⁸ of it, so its nearest whole
// number less one where that lies more than 0.05 above it is the floor. Four bars at a time, as percent_lanes.
template <int Unused>
[[gnu::always_inline]] inline void envelope_lanes(
    const std::int64_t* means, int p, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    const auto [zero, magic, magic_bits, sign] = LaneConstants {};
    const D4 percent = zero + static_cast<double>(p);
    std::size_t i = 0;
    for (; i + 3 < count; i += 4) {
        L4 a;
        std::memcpy(&a, means + i, sizeof a);
        const D4 average = (D4)(a + magic_bits) - magic;
        const D4 product = average * percent;
        const D4 q = ((product / 100.0) + magic) - magic;
        const D4 size = (D4)((L4)q & ~sign);
        const D4 y = (size + 5.0) * 0.1;
        const D4 nearest = (y + magic) - magic;
        const D4 whole = nearest - (D4)((L4)(nearest > y + 0.05) & (L4)(zero + 1.0));
        const D4 width = (D4)((L4)(whole * 10.0) | ((L4)q & sign));
        const L4 sure = (L4)((D4)((L4)product & ~sign) < 17179869184.0);
        const L4 bits = (L4)((average + width) + magic) - magic_bits;
        std::memcpy(out + i, &bits, sizeof bits);
        std::memcpy(decided + i, &sure, sizeof sure);
    }
    for (; i < count; ++i)
        decided[i] = 0;
}

// quotients: the members' quotient times 10⁴ lies within 8 × 2⁻⁵³ |T| of T = x × c / y, and so does the estimate
// x × c / y here, both within 2⁻¹⁵ of T below 2³⁴; Currency::from_double rounds the members' value to the whole
// number nearest it (by its fast path, or by its exact one within 0.0001 of a half), which is the whole number
// nearest the estimate wherever that lies 0.001 or more from a half.
// One group (of four, or eight): the quotients rounded to whole numbers, as doubles, and where each is sure.
template <class D, class L>
[[gnu::always_inline]] inline void quotient_group(
    const Constants<D, L>& k, const D& x, const D& y, double c, D& result, L& sure)
{
    const D estimate = x * c / y;
    const D size = (D)((L)estimate & ~k.sign);
    const D nearest = (size + k.magic) - k.magic;
    const D off = (D)((L)(size - nearest) & ~k.sign);
    L small, near;
    below(size, k.zero + 17179869184.0, small);
    notabove(off, k.zero + 0.499, near);
    sure = small & near;
    result = (D)((L)nearest | ((L)estimate & k.sign));
}

template <int Unused>
[[gnu::always_inline]] inline bool quotient_lanes(
    const double* xs, const double* ys, double c, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    const LaneConstants k;
    L4 open = {};
    std::size_t i = 0;
    for (; i + 3 < count; i += 4) {
        D4 x, y, result;
        L4 sure;
        std::memcpy(&x, xs + i, sizeof x);
        std::memcpy(&y, ys + i, sizeof y);
        quotient_group(k, x, y, c, result, sure);
        const L4 bits = (L4)(result + k.magic) - k.magic_bits;
        std::memcpy(out + i, &bits, sizeof bits);
        std::memcpy(decided + i, &sure, sizeof sure);
        open |= ~sure;
    }
    const bool any = i < count || (open[0] | open[1] | open[2] | open[3]) != 0;
    for (; i < count; ++i)
        decided[i] = 0;
    return any;
}

// The lanes of a where mask is set, of b elsewhere (a macro: a function that returns four lanes would change its
// calling convention between the two forms).
#define LANES_SELECT(mask, a, b) ((D)(((L)(a) & (mask)) | ((L)(b) & ~(mask))))

// directionalratios: each DI is the quotient of quotient_lanes with c = 10⁶ (the member's movement over range in
// percent), the ratio that of c = 10⁴ on |p − q| and |p + q|; the DIs that are sure lie below 2³⁴ and the default's
// raw value below 2⁴⁵, so p − q and p + q are exact in doubles. Sums pass to doubles exactly from −2⁵⁰ to 2⁵⁰. W bars
// side by side (D a vector of W doubles, L and U of W signed and unsigned 64-bit whole numbers) over the whole groups
// of W; the rest are left to the caller, who gets their count.
template <class D, class L, class U>
[[gnu::always_inline]] inline std::size_t ratio_lanes(const std::int64_t* ups, const std::int64_t* downs,
    const std::int64_t* ranges, const std::int64_t* opened, std::int64_t none, std::int64_t* ratio,
    std::int64_t* counted, std::int64_t* decided, std::size_t count, bool& any)
{
    constexpr std::size_t kWidth = sizeof(D) / sizeof(double);
    const Constants<D, L> k;
    const D none_value = k.zero + static_cast<double>(none);
    const D one = k.zero + 1.0;
    const L bias = (L {} + 1) << 50;
    L left = {};
    std::size_t i = 0;
    for (; i + kWidth <= count; i += kWidth) {
        L u, d, r, open;
        std::memcpy(&u, ups + i, sizeof u);
        std::memcpy(&d, downs + i, sizeof d);
        std::memcpy(&r, ranges + i, sizeof r);
        std::memcpy(&open, opened + i, sizeof open);
        L inside, shut, flat;
        iszero((L)(((U)(u + bias) | (U)(d + bias) | (U)(r + bias)) >> 51), inside);
        iszero(open, shut);
        iszero(r, flat);
        const L with = ~shut & ~flat;
        const D range = LANES_SELECT(with, (D)(r + k.magic_bits) - k.magic, one);
        D p, q, value;
        L sure_p, sure_q, sure_value;
        quotient_group(k, (D)(u + k.magic_bits) - k.magic, range, 1e6, p, sure_p);
        quotient_group(k, (D)(d + k.magic_bits) - k.magic, range, 1e6, q, sure_q);
        p = LANES_SELECT(with, p, none_value);
        q = LANES_SELECT(with, q, none_value);
        const D plus = p + q, minus = p - q;
        L p_differs, q_differs, plus_differs;
        differ(p, none_value, p_differs);
        differ(q, none_value, q_differs);
        differ(plus, k.zero, plus_differs);
        const L has = p_differs & q_differs & plus_differs;
        const D difference = LANES_SELECT(has, (D)((L)minus & ~k.sign), k.zero);
        const D size = LANES_SELECT(has, (D)((L)plus & ~k.sign), one);
        quotient_group(k, difference, size, 1e4, value, sure_value);
        const L sure = (~with | (inside & sure_p & sure_q)) & (~has | sure_value);
        const L bits = (L)(value + k.magic) - k.magic_bits;
        std::memcpy(ratio + i, &bits, sizeof bits);
        std::memcpy(counted + i, &has, sizeof has);
        std::memcpy(decided + i, &sure, sizeof sure);
        left |= ~sure;
    }
    for (std::size_t v = 0; v < kWidth; ++v)
        any = any || left[v] != 0;
    return i;
}
#undef LANES_SELECT

// directionalterms, four bars at a time and the rest one by one, in wrapping arithmetic and without a branch.
template <class T, class U>
[[gnu::always_inline]] inline void terms_of(
    const T& h, const T& l, const T& ph, const T& pl, const T& pc, T& up, T& down, T& range)
{
    const T rise = (T)((U)h - (U)ph), fall = (T)((U)pl - (U)l);
    const T outside = (T)((ph < h) | (pl > l));
    up = rise & (T)(rise > fall) & outside;
    down = fall & (T)(fall > rise) & outside;
    const T span = (T)((U)h - (U)l), above = (T)((U)h - (U)pc), below = (T)((U)pc - (U)l);
    const T wider = (T)(span > above);
    const T larger = (span & wider) | (above & ~wider);
    const T widest = (T)(larger > below);
    range = (larger & widest) | (below & ~widest);
}
template <int Unused>
[[gnu::always_inline]] inline void terms_lanes(const std::int64_t* high, const std::int64_t* low,
    const std::int64_t* close, std::int64_t* up, std::int64_t* down, std::int64_t* range, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 3 < count; i += 4) {
        L4 h, l, ph, pl, pc, u, d, r;
        std::memcpy(&h, high + i + 1, sizeof h);
        std::memcpy(&l, low + i + 1, sizeof l);
        std::memcpy(&ph, high + i, sizeof ph);
        std::memcpy(&pl, low + i, sizeof pl);
        std::memcpy(&pc, close + i, sizeof pc);
        terms_of<L4, U4>(h, l, ph, pl, pc, u, d, r);
        std::memcpy(up + i, &u, sizeof u);
        std::memcpy(down + i, &d, sizeof d);
        std::memcpy(range + i, &r, sizeof r);
    }
    for (; i < count; ++i) {
        // Scalar comparisons give 0 or 1: as masks they must be 0 or all ones.
        const std::int64_t h = high[i + 1], l = low[i + 1], ph = high[i], pl = low[i], pc = close[i];
        const auto mask = [](bool b) { return -static_cast<std::int64_t>(b); };
        const auto minus = [](std::int64_t a, std::int64_t b) {
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
        };
        const std::int64_t rise = minus(h, ph), fall = minus(pl, l), outside = mask(ph < h || pl > l);
        up[i] = rise & mask(rise > fall) & outside;
        down[i] = fall & mask(fall > rise) & outside;
        const std::int64_t span = minus(h, l), above = minus(h, pc), below = minus(pc, l);
        const std::int64_t wider = span > above ? span : above;
        range[i] = wider > below ? wider : below;
    }
}

// means, W sums side by side (D a vector of W doubles, L of W 64-bit whole numbers). floor(a / d) for a = 2 sum + 11 n
// − 1 and d = 20 n is the whole number nearest x / d − 1/2 with x = a + 1/2: x / d lies at least 1 / 2d ≥ 2⁻¹⁶ from a
// whole number (n ≤ 2¹⁵). Here 2 sum + n − 1/2 = x − d / 2 is exact in a double (below 2⁴⁶), and its product by the
// rounded 1 / d lies within 2⁻⁵¹ of the quotient, below 2²⁵: the rounding by 1.5 × 2⁵² then gives that whole number.
template <class D, class L, class Out>
[[gnu::always_inline]] inline void mean_lanes(
    const std::int64_t* sums, const std::int64_t* with, int n, std::int64_t none, Out* out, std::size_t count)
{
    constexpr std::size_t kWidth = sizeof(D) / sizeof(double);
    const D zero = {};
    const D magic = zero + 6755399441055744.0;
    const L magic_bits = (L)magic;
    const D inverse = zero + 1.0 / (20.0 * n);
    const D offset = zero + (n - 0.5);
    const L none_bits = L {} + none;
    for (std::size_t o = 0; o < count; o += kWidth) {
        L sum, flags;
        std::memcpy(&sum, sums + o, sizeof sum);
        std::memcpy(&flags, with + o, sizeof flags);
        const D x = (D)(sum + magic_bits) - magic;
        const L q = (L)(((x + x) + offset) * inverse + magic) - magic_bits;
        const L mean = (q << 3) + (q << 1);
        const L mask = L {} - flags;
        const L value = (mean & mask) | (none_bits & ~mask);
        std::memcpy(static_cast<void*>(out + o), &value, sizeof value);
    }
}

// envelopemeans: each mean as mean_lanes forms it, held in a double (its quotient rounded by 1.5 × 2⁵², times 10).
// The width's product P = a × p is exact below 2³⁴ (larger ones are left undecided). The member rounds P / 100 to a
// whole number q with ties to even, then q to a multiple of 10 half away from zero: 10 × floor((|q| + 5) / 10) with
// the sign of P. A tie there (|P| = 100 k + 50) matters only for k ≡ 4 (mod 10), which is even and so rounds down;
// rounding every tie down, |q| becomes floor((|P| + 49) / 100), and the width's magnitude 10 × floor((|P| + 549) /
// 1000). That floor is the whole number nearest (|P| + 49.5) / 1000, which lies at least 0.0005 from a half; its
// product by the rounded 0.001 lies within 10⁻⁸ of it.
template <class D, class L>
[[gnu::always_inline]] inline bool envelope_mean_lanes(const std::int64_t* sums, const std::int64_t* with, int n, int p,
    std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    constexpr std::size_t kWidth = sizeof(D) / sizeof(double);
    const D zero = {};
    const D magic = zero + 6755399441055744.0;
    const L magic_bits = (L)magic;
    const L sign = (L {} + 1) << 63;
    const D inverse = zero + 1.0 / (20.0 * n);
    const D offset = zero + (n - 0.5);
    const D percent = zero + static_cast<double>(p);
    const L none_bits = L {} + none;
    L open = {};
    for (std::size_t o = 0; o < count; o += kWidth) {
        L sum, flags;
        std::memcpy(&sum, sums + o, sizeof sum);
        std::memcpy(&flags, with + o, sizeof flags);
        const D x = (D)(sum + magic_bits) - magic;
        const D average = ((((x + x) + offset) * inverse + magic) - magic) * 10.0;
        const D product = average * percent;
        const D size = (D)((L)product & ~sign);
        const D tens = ((size + 49.5) * 0.001 + magic) - magic;
        const D width = (D)((L)(tens * 10.0) | ((L)product & sign));
        const L value = (L)((average + width) + magic) - magic_bits;
        const L mask = L {} - flags;
        const L sure = ~mask | (L)(size < 17179869184.0);
        const L placed = (value & mask) | (none_bits & ~mask);
        std::memcpy(out + o, &placed, sizeof placed);
        std::memcpy(decided + o, &sure, sizeof sure);
        open |= ~sure;
    }
    bool any = false;
    for (std::size_t v = 0; v < kWidth; ++v)
        any = any || open[v] != 0;
    return any;
}

// deviationmeans: each mean as mean_lanes forms it, held in a double, and the close's difference from it, both exact;
// then percent_lanes' estimate and decision on those same two values, and the bars without data placed. The widest
// form fuses some products into sums (an exact product rounded once): the bounds above hold either way.
template <class D, class L>
[[gnu::always_inline]] inline bool deviation_mean_lanes(const std::int64_t* sums, const std::int64_t* closes,
    const std::int64_t* with, int n, std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    constexpr std::size_t kWidth = sizeof(D) / sizeof(double);
    const D zero = {};
    const D magic = zero + 6755399441055744.0;
    const L magic_bits = (L)magic;
    const L sign = (L {} + 1) << 63;
    const D one = zero + 1.0;
    const D inverse = zero + 1.0 / (20.0 * n);
    const D offset = zero + (n - 0.5);
    const L none_bits = L {} + none;
    L open = {};
    for (std::size_t o = 0; o < count; o += kWidth) {
        L sum, close, flags;
        std::memcpy(&sum, sums + o, sizeof sum);
        std::memcpy(&close, closes + o, sizeof close);
        std::memcpy(&flags, with + o, sizeof flags);
        const D x = (D)(sum + magic_bits) - magic;
        const D average = ((((x + x) + offset) * inverse + magic) - magic) * 10.0;
        const D difference = ((D)(close + magic_bits) - magic) - average;
        const D estimate = difference * 1e6 / average;
        const D size = (D)((L)estimate & ~sign);
        const D w = size * 0.001 + 0.5;
        const D nearest = (w + magic) - magic;
        L rounded_up, small, clear_below, clear_above;
        below(w, nearest, rounded_up);
        const D whole = nearest - (D)(rounded_up & (L)one);
        const D fraction = w - whole;
        const D result = (D)((L)(whole * 1000.0) | ((L)estimate & sign));
        const L value = (L)(result + magic) - magic_bits;
        const L mask = L {} - flags;
        below(size, zero + 17179869184.0, small);
        notabove(zero + 0.0006, fraction, clear_below);
        notabove(fraction, zero + 0.9994, clear_above);
        const L sure = ~mask | (small & clear_below & clear_above);
        const L placed = (value & mask) | (none_bits & ~mask);
        std::memcpy(out + o, &placed, sizeof placed);
        std::memcpy(decided + o, &sure, sizeof sure);
        open |= ~sure;
    }
    bool any = false;
    for (std::size_t v = 0; v < kWidth; ++v)
        any = any || open[v] != 0;
    return any;
}

// midprices, W bars side by side (D a vector of W doubles, L of W 64-bit whole numbers). The window extremes come
// from a sparse table kept in place: after the pass of stride s, high[j] is the largest of j .. j + 2s − 1, as it reads
// high[j + s] before any pass writes there; the span K is the largest power of two no longer than N, and window o is
// the union of the spans at o and at o + N − K. A vector that runs past the windows reads and rewrites only the
// padding of ±∞ (a value past the end keeps its own) and values no window reads. The sum of two extremes below 2⁵⁰
// is exact, its half too; the half rounded with ties to even by 1.5 × 2⁵² is half_raw's value wherever the sum is
// even (below 2⁴⁹) or below 2²⁸, where half_raw rounds the tie to even as well.
template <class D, class L>
[[gnu::always_inline]] inline bool midprice_lanes(double* high, double* low, int n, std::int64_t absent,
    std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    constexpr std::size_t kWidth = sizeof(D) / sizeof(double);
    constexpr double kInfinity = __builtin_inf();
    const std::size_t back = windowextremes<D>(high, low, n, count);
    const D zero = {};
    const D magic = zero + 6755399441055744.0;
    const L magic_bits = (L)magic;
    const L sign = (L {} + 1) << 63;
    const D nothing_high = zero - kInfinity, nothing_low = zero + kInfinity, absent_value = zero + double(absent);
    const L none_bits = L {} + none;
    L open = {};
    for (std::size_t o = 0; o < count; o += kWidth) {
        D hs, ls;
        joinspans<D>(high, low, o, back, hs, ls);
        const L nothing = (hs == nothing_high) | (ls == nothing_low) | (hs == absent_value) | (ls == absent_value);
        const D sum = hs + ls;
        const D half = sum * 0.5;
        const D rounded = (half + magic) - magic;
        const D size = (D)((L)sum & ~sign);
        const L sure = nothing | (size < 268435456.0) | ((half == rounded) & (size < 562949953421312.0));
        const L mid = (L)(rounded + magic) - magic_bits;
        const L empty = nothing | (rounded == zero);
        const L value = (none_bits & empty) | (mid & ~empty);
        std::memcpy(out + o, &value, sizeof value);
        std::memcpy(decided + o, &sure, sizeof sure);
        open |= ~sure;
    }
    bool any = false;
    for (std::size_t v = 0; v < kWidth; ++v)
        any = any || open[v] != 0;
    return any;
}

// Each kernel twice: compiled for AVX2, and for the baseline, where GCC splits each four-wide operation in two.
__attribute__((target("avx2"))) void percents_wide(
    const std::int64_t* y, const std::int64_t* x, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    percent_lanes<false>(y, x, out, decided, count);
}
void percents_narrow(
    const std::int64_t* y, const std::int64_t* x, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    percent_lanes<false>(y, x, out, decided, count);
}
__attribute__((target("avx2"))) void deviations_wide(
    const std::int64_t* a, const std::int64_t* c, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    percent_lanes<true>(a, c, out, decided, count);
}
void deviations_narrow(
    const std::int64_t* a, const std::int64_t* c, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    percent_lanes<true>(a, c, out, decided, count);
}
__attribute__((target("avx2"))) void envelopes_wide(
    const std::int64_t* a, int p, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    envelope_lanes<0>(a, p, out, decided, count);
}
__attribute__((target("avx2"))) bool quotients_wide(
    const double* x, const double* y, double c, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return quotient_lanes<0>(x, y, c, out, decided, count);
}
bool quotients_narrow(
    const double* x, const double* y, double c, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return quotient_lanes<0>(x, y, c, out, decided, count);
}
// directionalratios in groups of four, the last count mod 4 left undecided.
template <int Unused>
[[gnu::always_inline]] inline bool ratios_by_four(const std::int64_t* u, const std::int64_t* d, const std::int64_t* r,
    const std::int64_t* opened, std::int64_t none, std::int64_t* ratio, std::int64_t* counted, std::int64_t* decided,
    std::size_t count, std::size_t from = 0)
{
    bool any = false;
    std::size_t i = from
        + ratio_lanes<D4, L4, U4>(u + from, d + from, r + from, opened + from, none, ratio + from, counted + from,
            decided + from, count - from, any);
    any = any || i < count;
    for (; i < count; ++i)
        decided[i] = 0;
    return any;
}
__attribute__((target("avx2"))) bool ratios_wide(const std::int64_t* u, const std::int64_t* d, const std::int64_t* r,
    const std::int64_t* opened, std::int64_t none, std::int64_t* ratio, std::int64_t* counted, std::int64_t* decided,
    std::size_t count)
{
    return ratios_by_four<0>(u, d, r, opened, none, ratio, counted, decided, count);
}
bool ratios_narrow(const std::int64_t* u, const std::int64_t* d, const std::int64_t* r, const std::int64_t* opened,
    std::int64_t none, std::int64_t* ratio, std::int64_t* counted, std::int64_t* decided, std::size_t count)
{
    return ratios_by_four<0>(u, d, r, opened, none, ratio, counted, decided, count);
}
// Eight at a time, and the rest as the wide form takes them, so that the same bars are left.
__attribute__((target("avx512f"))) bool ratios_widest(const std::int64_t* u, const std::int64_t* d,
    const std::int64_t* r, const std::int64_t* opened, std::int64_t none, std::int64_t* ratio, std::int64_t* counted,
    std::int64_t* decided, std::size_t count)
{
    using U8 = unsigned long long __attribute__((vector_size(64)));
    bool any = false;
    const std::size_t eights = ratio_lanes<D8, L8, U8>(u, d, r, opened, none, ratio, counted, decided, count, any);
    return ratios_by_four<0>(u, d, r, opened, none, ratio, counted, decided, count, eights) || any;
}
__attribute__((target("avx2"))) void terms_wide(const std::int64_t* h, const std::int64_t* l, const std::int64_t* c,
    std::int64_t* u, std::int64_t* d, std::int64_t* r, std::size_t count)
{
    terms_lanes<0>(h, l, c, u, d, r, count);
}
void terms_narrow(const std::int64_t* h, const std::int64_t* l, const std::int64_t* c, std::int64_t* u, std::int64_t* d,
    std::int64_t* r, std::size_t count)
{
    terms_lanes<0>(h, l, c, u, d, r, count);
}
void envelopes_narrow(const std::int64_t* a, int p, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    envelope_lanes<0>(a, p, out, decided, count);
}

using D2 = double __attribute__((vector_size(16)));
using L2 = long long __attribute__((vector_size(16)));
__attribute__((target("avx2"))) void means_wide(
    const std::int64_t* sums, const std::int64_t* with, int n, std::int64_t none, std::int64_t* out, std::size_t count)
{
    mean_lanes<D4, L4>(sums, with, n, none, out, count);
}
void means_narrow(
    const std::int64_t* sums, const std::int64_t* with, int n, std::int64_t none, std::int64_t* out, std::size_t count)
{
    mean_lanes<D2, L2>(sums, with, n, none, out, count);
}
__attribute__((target("avx2"))) void currency_means_wide(
    const std::int64_t* sums, const std::int64_t* with, int n, std::int64_t none, Currency* out, std::size_t count)
{
    mean_lanes<D4, L4>(sums, with, n, none, out, count);
}
void currency_means_narrow(
    const std::int64_t* sums, const std::int64_t* with, int n, std::int64_t none, Currency* out, std::size_t count)
{
    mean_lanes<D2, L2>(sums, with, n, none, out, count);
}
__attribute__((target("avx2"))) bool envelopemeans_wide(const std::int64_t* sums, const std::int64_t* with, int n,
    int p, std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return envelope_mean_lanes<D4, L4>(sums, with, n, p, none, out, decided, count);
}
bool envelopemeans_narrow(const std::int64_t* sums, const std::int64_t* with, int n, int p, std::int64_t none,
    std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return envelope_mean_lanes<D2, L2>(sums, with, n, p, none, out, decided, count);
}
__attribute__((target("avx2"))) bool deviationmeans_wide(const std::int64_t* sums, const std::int64_t* closes,
    const std::int64_t* with, int n, std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return deviation_mean_lanes<D4, L4>(sums, closes, with, n, none, out, decided, count);
}
__attribute__((target("avx512f"))) bool deviationmeans_widest(const std::int64_t* sums, const std::int64_t* closes,
    const std::int64_t* with, int n, std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return deviation_mean_lanes<D8, L8>(sums, closes, with, n, none, out, decided, count);
}
bool deviationmeans_narrow(const std::int64_t* sums, const std::int64_t* closes, const std::int64_t* with, int n,
    std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return deviation_mean_lanes<D2, L2>(sums, closes, with, n, none, out, decided, count);
}
__attribute__((target("avx2"))) bool midprices_wide(double* high, double* low, int n, std::int64_t absent,
    std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return midprice_lanes<D4, L4>(high, low, n, absent, none, out, decided, count);
}
bool midprices_narrow(double* high, double* low, int n, std::int64_t absent, std::int64_t none, std::int64_t* out,
    std::int64_t* decided, std::size_t count)
{
    return midprice_lanes<D2, L2>(high, low, n, absent, none, out, decided, count);
}

} // namespace

bool wide() { return chosen().load(std::memory_order_relaxed); }

bool usewide(bool on)
{
    chosen().store(on && machinehaswide(), std::memory_order_relaxed);
    return wide();
}

bool widest() { return wide() && chosenwidest().load(std::memory_order_relaxed); }

bool usewidest(bool on)
{
    chosenwidest().store(on && machinehaswidest(), std::memory_order_relaxed);
    return widest();
}

std::int64_t percent(std::int64_t x, std::int64_t y)
{
    return roundcy(Currency::from_double(
                       static_cast<double>(x) / Currency::kScale / (static_cast<double>(y) / Currency::kScale) * 100),
        1)
        .raw();
}

void percents(const std::int64_t* x, const std::int64_t* y, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    (wide() ? percents_wide : percents_narrow)(y, x, out, decided, count);
}

void deviations(
    const std::int64_t* a, const std::int64_t* c, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    (wide() ? deviations_wide : deviations_narrow)(a, c, out, decided, count);
}

void envelopes(const std::int64_t* a, int p, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    (wide() ? envelopes_wide : envelopes_narrow)(a, p, out, decided, count);
}

bool quotients(const double* x, const double* y, double c, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return (wide() ? quotients_wide : quotients_narrow)(x, y, c, out, decided, count);
}

bool directionalratios(const std::int64_t* up, const std::int64_t* down, const std::int64_t* range,
    const std::int64_t* opened, std::int64_t none, std::int64_t* ratio, std::int64_t* counted, std::int64_t* decided,
    std::size_t count)
{
    return (widest() ? ratios_widest
            : wide() ? ratios_wide
                     : ratios_narrow)(up, down, range, opened, none, ratio, counted, decided, count);
}

void directionalterms(const std::int64_t* high, const std::int64_t* low, const std::int64_t* close, std::int64_t* up,
    std::int64_t* down, std::int64_t* range, std::size_t count)
{
    (wide() ? terms_wide : terms_narrow)(high, low, close, up, down, range, count);
}

void means(
    const std::int64_t* sums, const std::int64_t* with, int n, std::int64_t none, std::int64_t* out, std::size_t count)
{
    (wide() ? means_wide : means_narrow)(sums, with, n, none, out, count);
}

void means(
    const std::int64_t* sums, const std::int64_t* with, int n, std::int64_t none, Currency* out, std::size_t count)
{
    static_assert(sizeof(Currency) == sizeof(std::int64_t) && std::is_trivially_copyable_v<Currency>,
        "the kernel writes a Currency as its raw value");
    (wide() ? currency_means_wide : currency_means_narrow)(sums, with, n, none, out, count);
}

bool envelopemeans(const std::int64_t* sums, const std::int64_t* with, int n, int p, std::int64_t none,
    std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return (wide() ? envelopemeans_wide : envelopemeans_narrow)(sums, with, n, p, none, out, decided, count);
}

bool deviationmeans(const std::int64_t* sums, const std::int64_t* closes, const std::int64_t* with, int n,
    std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count)
{
    return (widest() ? deviationmeans_widest
            : wide() ? deviationmeans_wide
                     : deviationmeans_narrow)(sums, closes, with, n, none, out, decided, count);
}

bool midprices(double* high, double* low, int n, std::int64_t absent, std::int64_t none, std::int64_t* out,
    std::int64_t* decided, std::size_t count)
{
    return (wide() ? midprices_wide : midprices_narrow)(high, low, n, absent, none, out, decided, count);
}

} // namespace indicators::lanes
