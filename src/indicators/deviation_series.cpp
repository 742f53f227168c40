// Whole-series paths of the deviation rate, the deviation gap, the envelope and the price ratio.
#include "indicators/deviation_series.h"

#include <algorithm>
#include <vector>

#include "indicators/averages.h"
#include "indicators/deviation.h"
#include "indicators/lanes.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;

namespace {

using recompute::V2;

// The unrounded rate (close − a) / a × 100 of the members, on raw values held in doubles (double or V2 alike).
template <class T> T rate_of(T difference, T average)
{
    return recompute::to_double_raw(difference) / recompute::to_double_raw(average) * 100.0;
}

// One stock's moving averages and closes over a block of bars, as the deviation members read them: the difference
// close − a and the average as doubles, whether the bar has an average, and whether its rate fails (an average of 0,
// a difference beyond the Currency range), which the caller throws for where the member forms the rate. False where
// the members must decide.
struct RateInputs {
    explicit RateInputs(std::size_t size)
        : difference(size)
        , average(size)
        , with(size)
        , fails(size)
    {
    }
    std::vector<double> difference, average;
    std::vector<unsigned char> with, fails;

    bool fill(paths::MovingAverage& averages, int b0, int b1)
    {
        for (int j = b0; j <= b1; ++j) {
            const std::size_t o = static_cast<std::size_t>(j - b0);
            std::int64_t a = 0, c = 0, d = 0;
            if (!averages.next(j, a, c))
                return false;
            with[o] = a != paths::kNoValueRaw;
            fails[o] = with[o] && (a == 0 || __builtin_sub_overflow(c, a, &d));
            difference[o] = with[o] && !fails[o] ? static_cast<double>(d) : 0;
            average[o] = with[o] && !fails[o] ? static_cast<double>(a) : 1;
        }
        return true;
    }
};

// The member's failure where it forms a rate that fails.
void throw_if_fails(bool fails)
{
    if (fails)
        throw IndicatorError("moving average of 0, or a difference beyond the Currency range");
}

// The fast forms below: false where the members must decide (a close beyond the safe range, the 16-bit window
// arithmetic, a store shorter than its count).
bool fits(const paths::Raw& r, int n, int first)
{
    return r.usable && paths::fits16(static_cast<long long>(n) + r.count - first);
}

bool madeviation_fast(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def)
{
    if (!fits(r, n, first))
        return false;
    paths::MovingAverage averages(r, n, first);
    const std::size_t block = static_cast<std::size_t>(std::min(recompute::kBlock, last - first + 1));
    RateInputs inputs(block);
    std::vector<std::int64_t> rates(block);
    return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
        if (!inputs.fill(averages, b0, b1))
            return false;
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        for (std::size_t o = 0; o < size; ++o)
            throw_if_fails(inputs.fails[o]);
        recompute::convert_pairs(inputs.difference.data(), inputs.average.data(), rates.data(), size,
            [](auto d, auto a) { return rate_of(d, a); });
        for (std::size_t o = 0; o < size; ++o)
            out[static_cast<std::size_t>(b0 - first) + o]
                = inputs.with[o] ? roundcy(Currency::from_raw(rates[o]), 1) : Currency(def);
        return true;
    });
}

// The values of a block of bars, value[v] where with[v] is 1 and `none` where it is 0, without a branch; true
// where some bar with a value is not decided (done[v] 0). Integer selections alone, the same in either form; the
// wide (AVX2) form runs four bars side by side where SSE2 has no 64-bit comparison.
[[gnu::always_inline]] inline bool place_lanes(const std::int64_t* __restrict with,
    const std::int64_t* __restrict value, const std::int64_t* __restrict done, std::int64_t none,
    Currency* __restrict out, std::size_t size)
{
    std::int64_t open = 0;
    for (std::size_t v = 0; v < size; ++v) {
        const std::int64_t w = with[v];
        out[v] = Currency::from_raw((value[v] & -w) | (none & (w - 1)));
        open |= w & static_cast<std::int64_t>(done[v] == 0);
    }
    return open != 0;
}

// Whether some bar of a block with a value (with[v] 1) has a mean of 0, in the same two forms.
[[gnu::always_inline]] inline bool zero_lanes(
    const std::int64_t* __restrict with, const std::int64_t* __restrict mean, std::size_t size)
{
    std::int64_t zero = 0;
    for (std::size_t v = 0; v < size; ++v)
        zero |= with[v] & static_cast<std::int64_t>(mean[v] == 0);
    return zero != 0;
}

__attribute__((target("avx2"))) bool place_wide(const std::int64_t* with, const std::int64_t* value,
    const std::int64_t* done, std::int64_t none, Currency* out, std::size_t size)
{
    return place_lanes(with, value, done, none, out, size);
}
bool place_narrow(const std::int64_t* with, const std::int64_t* value, const std::int64_t* done, std::int64_t none,
    Currency* out, std::size_t size)
{
    return place_lanes(with, value, done, none, out, size);
}
__attribute__((target("avx2"))) bool zero_wide(const std::int64_t* with, const std::int64_t* mean, std::size_t size)
{
    return zero_lanes(with, mean, size);
}
bool zero_narrow(const std::int64_t* with, const std::int64_t* mean, std::size_t size)
{
    return zero_lanes(with, mean, size);
}

bool placevalues(const std::int64_t* with, const std::int64_t* value, const std::int64_t* done, std::int64_t none,
    Currency* out, std::size_t size)
{
    return (lanes::wide() ? place_wide : place_narrow)(with, value, done, none, out, size);
}

bool anyzero(const std::int64_t* with, const std::int64_t* mean, std::size_t size)
{
    return (lanes::wide() ? zero_wide : zero_narrow)(with, mean, size);
}

// A whole-series path by MeanBlocks over first … last, for windows of up to a block: the bars before the first
// average take def; `whole(averages, o, size)` forms a block's values in one pass where it can (true), and otherwise
// each block's lanes (`lanes(averages, values, decided, size)`) give every bar with an average its
// value where they decide it, and `later(averages, o, size, bars, count)` forms the others (`bars`, the block's
// offsets of the count of them) by the member's own arithmetic. False where the closes leave MeanBlocks' range (the
// caller then takes the general path).
template <class Whole, class Lanes, class Later>
bool by_mean_blocks(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def, Whole whole,
    Lanes lanes, Later later)
{
    const int start = std::max(first, n);
    for (int i = first; i <= last && i < n; ++i)
        out[static_cast<std::size_t>(i - first)] = Currency(def);
    if (start > last)
        return true;
    paths::MeanBlocks averages(r, n, start);
    std::vector<std::int64_t> values(paths::MeanBlocks::kMostBars), decided(paths::MeanBlocks::kMostBars);
    std::vector<std::size_t> undecided_bars(paths::MeanBlocks::kMostBars);
    const std::int64_t none = Currency(def).raw();
    return recompute::by_blocks(start, last, paths::MeanBlocks::kMostBars, [&](int b0, int b1) {
        if (!averages.fill(b0, b1))
            return false;
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        Currency* const o = out.data() + (b0 - first);
        if (whole(averages, o, size))
            return true;
        lanes(averages, values.data(), decided.data(), size);
        // The values in one pass without a branch, which the compiler runs in vector lanes; the bars left
        // undecided (about one in 800) are gathered in a second pass only where there are any.
        const std::int64_t* const with = averages.withs();
        const std::int64_t* const done = decided.data();
        std::size_t undecided = 0;
        if (placevalues(with, values.data(), done, none, o, size))
            for (std::size_t v = 0; v < size; ++v) {
                undecided_bars[undecided] = v;
                undecided += with[v] != 0 && done[v] == 0 ? 1 : 0;
            }
        later(averages, o, size, undecided_bars.data(), undecided);
        return true;
    });
}

// madeviation by MeanBlocks for windows of up to a block: false where the closes leave its range (the caller then
// takes the general path).
bool madeviation_blocks(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def)
{
    if (!fits(r, n, first) || n > paths::MeanBlocks::kMostBars)
        return false;
    // Blocks whose sums suit the lane kernels' means take the rates straight from them.
    std::vector<std::int64_t> values(paths::MeanBlocks::kMostBars + paths::MeanBlocks::kPadding),
        decided(values.size());
    const std::int64_t none = Currency(def).raw();
    const auto whole = [&](paths::MeanBlocks& averages, Currency* o, std::size_t size) {
        if (!averages.fastsums())
            return false;
        if (lanes::deviationmeans(
                averages.sums(), averages.closes(), averages.withs(), n, none, values.data(), decided.data(), size))
            for (std::size_t v = 0; v < size; ++v)
                if (decided[v] == 0) {
                    const std::int64_t a = averages.mean(v);
                    throw_if_fails(a == 0);
                    values[v] = lanes::percent(averages.close(v) - a, a);
                }
        for (std::size_t v = 0; v < size; ++v)
            o[v] = Currency::from_raw(values[v]);
        return true;
    };
    return by_mean_blocks(
        r, n, first, last, out, def, whole,
        [](paths::MeanBlocks& averages, std::int64_t* rates, std::int64_t* sure, std::size_t size) {
            lanes::deviations(averages.means(), averages.closes(), rates, sure, size);
        },
        [](paths::MeanBlocks& averages, Currency* o, std::size_t size, const std::size_t* bars, std::size_t count) {
            throw_if_fails(anyzero(averages.withs(), averages.means(), size));
            for (std::size_t u = 0; u < count; ++u) {
                const std::size_t v = bars[u];
                o[v] = Currency::from_raw(lanes::percent(averages.close(v) - averages.mean(v), averages.mean(v)));
            }
        });
}

bool madeviationgap_fast(
    const paths::Raw& r1, const paths::Raw& r2, int n, int first, int last, std::span<Currency> out, int def)
{
    // The members read the second stock's average at its own count + k but its close at the chart stock's: the
    // bars pair up one to one only where both stocks hold as many.
    if (r1.count != r2.count || !fits(r1, n, first) || !fits(r2, n, first))
        return false;
    paths::MovingAverage averages1(r1, n, first), averages2(r2, n, first);
    const std::size_t block = static_cast<std::size_t>(std::min(recompute::kBlock, last - first + 1));
    RateInputs inputs1(block), inputs2(block);
    std::vector<std::int64_t> gaps(block);
    return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
        if (!inputs1.fill(averages1, b0, b1) || !inputs2.fill(averages2, b0, b1))
            return false;
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        for (std::size_t o = 0; o < size; ++o)
            throw_if_fails(inputs1.with[o] && inputs2.with[o] && (inputs1.fails[o] || inputs2.fails[o]));
        recompute::convert_lanes(gaps.data(), size, [&]<class T>(std::size_t i) {
            using recompute::load;
            return rate_of(load<T>(&inputs1.difference[i]), load<T>(&inputs1.average[i]))
                - rate_of(load<T>(&inputs2.difference[i]), load<T>(&inputs2.average[i]));
        });
        for (std::size_t o = 0; o < size; ++o)
            out[static_cast<std::size_t>(b0 - first) + o]
                = inputs1.with[o] && inputs2.with[o] ? roundcy(Currency::from_raw(gaps[o]), 1) : Currency(def);
        return true;
    });
}

// roundcy(cy(dbl(a × p) / 100), 3), the envelope's width. The product a × p is R = a × p raw; below 2³⁴ the double
// R / 10⁶ lies within 10⁻⁷ of the decimal R / 100 (raw), so the conversion gives R / 100 rounded with ties to even,
// a tie being decided on the number's decimal digits. Larger products take the member's own arithmetic.
Currency envelope_width(Currency a, int p)
{
    constexpr std::int64_t kExact = std::int64_t { 1 } << 34;
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a.raw(), static_cast<std::int64_t>(p), &product) && product < kExact
        && product > -kExact)
        return roundcy(Currency::from_raw(paths::ties_even(product, 100)), 3);
    return roundcy(cy(dbl(a * Currency(p)) / 100), 3);
}

// envelope by MeanBlocks for windows of up to a block: false where the closes leave its range or the percentage its
// bound (the caller then takes the general path).
bool envelope_blocks(const paths::Raw& r, int n, int p, int first, int last, std::span<Currency> out, int def)
{
    if (!fits(r, n, first) || n > paths::MeanBlocks::kMostBars || p > 32768 || p < -32768)
        return false;
    // Blocks whose sums suit the lane kernels' means take the envelopes straight from them.
    std::vector<std::int64_t> values(paths::MeanBlocks::kMostBars + paths::MeanBlocks::kPadding),
        decided(values.size());
    const std::int64_t none = Currency(def).raw();
    const auto whole = [&](paths::MeanBlocks& averages, Currency* o, std::size_t size) {
        if (!averages.fastsums())
            return false;
        if (lanes::envelopemeans(averages.sums(), averages.withs(), n, p, none, values.data(), decided.data(), size))
            for (std::size_t v = 0; v < size; ++v)
                if (decided[v] == 0) {
                    const Currency a = Currency::from_raw(averages.mean(v));
                    values[v] = (a + envelope_width(a, p)).raw();
                }
        for (std::size_t v = 0; v < size; ++v)
            o[v] = Currency::from_raw(values[v]);
        return true;
    };
    return by_mean_blocks(
        r, n, first, last, out, def, whole,
        [p](paths::MeanBlocks& averages, std::int64_t* envelopes, std::int64_t* sure, std::size_t size) {
            lanes::envelopes(averages.means(), p, envelopes, sure, size);
        },
        [p](paths::MeanBlocks& averages, Currency* o, std::size_t, const std::size_t* bars, std::size_t count) {
            for (std::size_t u = 0; u < count; ++u) {
                const Currency a = Currency::from_raw(averages.mean(bars[u]));
                o[bars[u]] = a + envelope_width(a, p);
            }
        });
}

} // namespace

void madeviationseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    guarded([&] {
        if (!madeviation_blocks(r, n, first, last, out, def) && !madeviation_fast(r, n, first, last, out, def))
            paths::per_bar(r.count, first, last, out, [&](int k) { return madeviation(db, series, n, k, def); });
        return 0;
    });
}

void madeviationgapdailyseries(const store::Database& db, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r1 = paths::raw(db, Series::daily);
    paths::Raw r2 = paths::raw(db, Series::second);
    paths::require_range(first, last, r1.count, out.size());
    if (last < first)
        return;
    guarded([&] {
        if (!madeviationgap_fast(r1, r2, n, first, last, out, def))
            paths::per_bar(r1.count, first, last, out, [&](int k) { return madeviationgapdaily(db, n, k, def); });
        return 0;
    });
}

void envelopeseries(
    const store::Database& db, Series series, int n, int p, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    const Currency none(store::kNoValue);
    guarded([&] {
        if (envelope_blocks(r, n, p, first, last, out, def))
            return 0;
        maseries(db, series, n, first, last, out, store::kNoValue);
        for (Currency& a : out)
            a = a == none ? Currency(def) : a + envelope_width(a, p);
        return 0;
    });
}

void kabukahirituseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    const long long ref = static_cast<long long>(SeriesView(db, series).pos()) - n + 1;
    // A reference bar outside the series, or one with a close of 0, fails every bar with data: the members say so.
    if (!r.usable || !paths::fits16(ref) || ref < 1 || ref > r.count
        || (paths::hasdata(r.bars[ref]) && r.bars[ref].close.raw() == 0))
        return paths::per_bar(r.count, first, last, out, [&](int k) { return kabukahiritu(db, series, n, k, def); });
    const Bar& reference = r.bars[ref];
    const bool ref_data = paths::hasdata(reference);
    const double base = dbl(reference.close);
    guarded([&] {
        for (int i = first; i <= last; ++i) {
            const Bar& b = r.bars[i];
            out[static_cast<std::size_t>(i - first)]
                = paths::hasdata(b) && ref_data ? roundcy(cy(dbl(b.close) / base * 100), 1) : Currency(def);
        }
        return 0;
    });
}

} // namespace indicators
