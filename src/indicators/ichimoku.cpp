// Ichimoku lines from the window extremes and the close.
#include "indicators/ichimoku.h"

#include <algorithm>
#include <vector>

#include "indicators/extremes.h"
#include "indicators/lanes.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;

namespace {

// (a + b) / 2: the sum in Currency, the halving in double precision, back to four decimals.
Currency half_of(Currency a, Currency b) { return cy(dbl(a + b) / 2); }

} // namespace

Currency midprice(const store::Database& db, State& state, Series series, int n, int k, int def)
{
    return guarded([&] {
        Currency h = highmax(db, state, series, n, k, store::kNoValue);
        Currency l = lowmin(db, state, series, n, k, store::kNoValue);
        if (h == store::kNoValueCurrency || l == store::kNoValueCurrency)
            return Currency(def);
        Currency m = half_of(h, l);
        return m == Currency(0) ? Currency(def) : m;
    });
}

Currency leadspan1(const store::Database& db, State& state, Series series, int n1, int n2, int s, int k, int def)
{
    return guarded([&] {
        int j = i16(k - s);
        Currency m1 = midprice(db, state, series, n1, j, store::kNoValue);
        Currency m2 = midprice(db, state, series, n2, j, store::kNoValue);
        if (m1 == store::kNoValueCurrency || m2 == store::kNoValueCurrency)
            return Currency(def);
        Currency v = half_of(m1, m2);
        return v == Currency(0) ? Currency(def) : v;
    });
}

Currency leadspan2(const store::Database& db, State& state, Series series, int n, int s, int k, int def)
{
    return guarded([&] { return midprice(db, state, series, n, i16(k - s), def); });
}

Currency lagspan(const store::Database& db, Series series, int s, int k, int def)
{
    return guarded([&] {
        SeriesView v(db, series);
        int t = i16(i16(v.count() + k) + s);
        if (t > v.count() || t < 1)
            return Currency(def);
        if (!v.hasdata(i16(v.count() + k)))
            return Currency(def);
        return v.bar(t).close;
    });
}

namespace {

// (a + b) / 2 as half_of gives it, on raw values; false where the sum leaves 64 bits (the member throws there).
bool half_of_raw(std::int64_t a, std::int64_t b, std::int64_t& half)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return false;
    half = paths::half_raw(sum);
    return true;
}

// The mid prices over N bars at consecutive bars b from `from` on (b may start below 1, where no bar exists), as
// midprice gives them with the default `def`.
class MidPrices {
public:
    MidPrices(const paths::Raw& r, int n, int from, int last)
        : window_(r, n, std::max(1, from), std::max(1, last))
    {
    }
    // False where the members must decide.
    bool next(int b, int def, std::int64_t& mid)
    {
        const std::int64_t none = static_cast<std::int64_t>(def) * Currency::kScale;
        if (b < 1) {
            mid = none;
            return true;
        }
        window_.next(b);
        const std::int64_t h = window_.high(), l = window_.low();
        if (h == paths::kNoValueRaw || l == paths::kNoValueRaw) {
            mid = none;
            return true;
        }
        if (!half_of_raw(h, l, mid))
            return false;
        if (mid == 0)
            mid = none;
        return true;
    }

private:
    paths::HighLow window_;
};

// The mid prices over N bars (N ≤ kMostBars) at the bars of consecutive blocks, as MidPrices gives them, by the lane
// kernel: each block reads its bars and the N − 1 before it once, a bar without data, or before bar 1, taking no part
// in a window.
class MidBlocks {
public:
    static constexpr int kMostBars = 1024;

    MidBlocks(const paths::Raw& r, int n)
        : bars_(r.bars)
        , n_(n)
        , high_(static_cast<std::size_t>(kMostBars + n + 8))
        , low_(high_.size())
        , decided_(kMostBars + 8)
    {
    }

    // The mid prices of bars b0 .. b1 (b0 ≥ 1, at most kMostBars of them) into mid[0 ..], which has room for 8 more;
    // `none` where midprice gives its default. False where a price with data lies beyond the kernel's range: the
    // caller then takes the general path.
    bool fill(int b0, int b1, std::int64_t none, std::int64_t* mid)
    {
        constexpr std::int64_t kRange = std::int64_t { 1 } << 50;
        constexpr double kInfinity = __builtin_inf();
        const std::size_t count = static_cast<std::size_t>(b1 - b0 + 1);
        const int from = b0 - n_ + 1;
        double* const h = high_.data();
        double* const l = low_.data();
        std::size_t j = 0;
        for (; from + static_cast<int>(j) < 1; ++j) {
            h[j] = -kInfinity;
            l[j] = kInfinity;
        }
        // A bar with data enters no lower (no higher) than the scans' start values, as HighLow takes it.
        bool beyond = false;
        const Bar* const b = bars_ + from;
        for (const std::size_t windows = count + static_cast<std::size_t>(n_) - 1; j < windows; ++j) {
            const bool data = paths::hasdata(b[j]);
            const std::int64_t high = std::max(b[j].high.raw(), paths::kLargestStart.raw());
            const std::int64_t low = std::min(b[j].low.raw(), paths::kSmallestStart.raw());
            beyond |= data & ((high >= kRange) | (low <= -kRange));
            h[j] = data ? static_cast<double>(high) : -kInfinity;
            l[j] = data ? static_cast<double>(low) : kInfinity;
        }
        if (beyond)
            return false;
        if (lanes::midprices(h, l, n_, paths::kNoValueRaw, none, mid, decided_.data(), count))
            for (std::size_t o = 0; o < count; ++o)
                if (decided_[o] == 0) {
                    std::int64_t half = 0;
                    half_of_raw(static_cast<std::int64_t>(h[o]), static_cast<std::int64_t>(l[o]), half);
                    mid[o] = half == 0 ? none : half;
                }
        return true;
    }

private:
    const Bar* bars_;
    int n_;
    std::vector<double> high_, low_;
    std::vector<std::int64_t> decided_;
};

// The 16-bit window arithmetic of the members for mid prices over N bars at bars from .. last shifted s bars on.
bool mid_fits(const paths::Raw& r, int n, int s, int first, int last)
{
    const long long from = static_cast<long long>(first) - s, to = static_cast<long long>(last) - s;
    return r.usable && n >= 1 && paths::fits16(from) && paths::fits16(from - r.count) && paths::fits16(to - r.count)
        && paths::fits16(static_cast<long long>(n) + r.count - from);
}

// Mid prices over N bars drawn s bars after the bar they are taken from, with the caller's default: leadspan2, or
// midprice itself for s = 0.
void shifted_midprices(const store::Database& db, Series series, int n, int s, int first, int last,
    std::span<Currency> out, int def, int limit)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, limit, out.size());
    if (last < first)
        return;
    const auto blocks = [&] {
        if (!mid_fits(r, n, s, first, last) || n > MidBlocks::kMostBars)
            return false;
        const std::int64_t none = static_cast<std::int64_t>(def) * Currency::kScale;
        const int b_first = std::max(1, first - s), b_last = last - s;
        for (int i = first; i <= last && i - s < 1; ++i)
            out[static_cast<std::size_t>(i - first)] = Currency::from_raw(none);
        if (b_last < b_first)
            return true;
        MidBlocks mids(r, n);
        std::vector<std::int64_t> values(MidBlocks::kMostBars + 8);
        return recompute::by_blocks(b_first, b_last, MidBlocks::kMostBars, [&](int b0, int b1) {
            if (!mids.fill(b0, b1, none, values.data()))
                return false;
            Currency* const o = out.data() + (b0 + s - first);
            for (std::size_t v = 0, size = static_cast<std::size_t>(b1 - b0 + 1); v < size; ++v)
                o[v] = Currency::from_raw(values[v]);
            return true;
        });
    };
    const auto fast = [&] {
        if (!mid_fits(r, n, s, first, last))
            return false;
        MidPrices mids(r, n, first - s, last - s);
        for (int i = first; i <= last; ++i) {
            std::int64_t mid = 0;
            if (!mids.next(i - s, def, mid))
                return false;
            out[static_cast<std::size_t>(i - first)] = Currency::from_raw(mid);
        }
        return true;
    };
    if (!blocks() && !fast()) {
        State st;
        paths::per_bar(r.count, first, last, out, [&](int k) {
            return s == 0 ? midprice(db, st, series, n, k, def) : leadspan2(db, st, series, n, s, k, def);
        });
    }
}

} // namespace

void midpriceseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    shifted_midprices(db, series, n, 0, first, last, out, def, paths::raw(db, series).count);
}

void leadspan1series(const store::Database& db, Series series, int n1, int n2, int s, int first, int last,
    std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count + s, out.size());
    if (last < first)
        return;
    const std::int64_t none = static_cast<std::int64_t>(def) * Currency::kScale;
    // Each mid price as MidPrices gives it with kNoValue for none, into the span's value at bar i.
    const auto span = [&](int i, std::int64_t m1, std::int64_t m2) {
        std::int64_t v = none;
        if (m1 != paths::kNoValueRaw && m2 != paths::kNoValueRaw) {
            if (!half_of_raw(m1, m2, v))
                return false;
            v = v == 0 ? none : v;
        }
        out[static_cast<std::size_t>(i - first)] = Currency::from_raw(v);
        return true;
    };
    const auto blocks = [&] {
        if (!mid_fits(r, n1, s, first, last) || !mid_fits(r, n2, s, first, last) || n1 > MidBlocks::kMostBars
            || n2 > MidBlocks::kMostBars)
            return false;
        const int b_first = std::max(1, first - s), b_last = last - s;
        for (int i = first; i <= last && i - s < 1; ++i)
            out[static_cast<std::size_t>(i - first)] = Currency::from_raw(none);
        if (b_last < b_first)
            return true;
        MidBlocks mids1(r, n1), mids2(r, n2);
        std::vector<std::int64_t> values1(MidBlocks::kMostBars + 8), values2(values1.size());
        return recompute::by_blocks(b_first, b_last, MidBlocks::kMostBars, [&](int b0, int b1) {
            if (!mids1.fill(b0, b1, paths::kNoValueRaw, values1.data())
                || !mids2.fill(b0, b1, paths::kNoValueRaw, values2.data()))
                return false;
            for (int b = b0; b <= b1; ++b)
                if (!span(b + s, values1[static_cast<std::size_t>(b - b0)], values2[static_cast<std::size_t>(b - b0)]))
                    return false;
            return true;
        });
    };
    const auto fast = [&] {
        if (!mid_fits(r, n1, s, first, last) || !mid_fits(r, n2, s, first, last))
            return false;
        MidPrices mids1(r, n1, first - s, last - s), mids2(r, n2, first - s, last - s);
        for (int i = first; i <= last; ++i) {
            std::int64_t m1 = 0, m2 = 0;
            if (!mids1.next(i - s, store::kNoValue, m1) || !mids2.next(i - s, store::kNoValue, m2) || !span(i, m1, m2))
                return false;
        }
        return true;
    };
    if (!blocks() && !fast()) {
        State st;
        paths::per_bar(r.count, first, last, out, [&](int k) { return leadspan1(db, st, series, n1, n2, s, k, def); });
    }
}

void leadspan2series(
    const store::Database& db, Series series, int n, int s, int first, int last, std::span<Currency> out, int def)
{
    shifted_midprices(db, series, n, s, first, last, out, def, paths::raw(db, series).count + s);
}

void lagspanseries(
    const store::Database& db, Series series, int s, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    const long long from = static_cast<long long>(first) + s;
    if (!r.usable || !paths::fits16(from) || !paths::fits16(static_cast<long long>(last) + s))
        return paths::per_bar(r.count, first, last, out, [&](int k) { return lagspan(db, series, s, k, def); });
    // The close of bar i + s, read in order from the first such bar inside the series.
    const int start = static_cast<int>(std::clamp<long long>(from, 1, r.count));
    paths::HeldClose close(r.bars, start);
    for (int i = first; i <= last; ++i) {
        const int t = i + s;
        Currency& o = out[static_cast<std::size_t>(i - first)];
        if (t < 1 || t > r.count) {
            o = Currency(def);
            continue;
        }
        const std::int64_t c = close.next();
        o = paths::hasdata(r.bars[i]) ? Currency::from_raw(c) : Currency(def);
    }
}

} // namespace indicators
