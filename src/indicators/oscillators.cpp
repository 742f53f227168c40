// RSI over close-to-close changes; stochastics from the window extremes.
#include "indicators/oscillators.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "indicators/extremes.h"
#include "indicators/kept.h"
#include "indicators/lanes.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"
#include "indicators/series_recompute.h"
#include "indicators/window_lanes.h"

namespace indicators {

using namespace rules;

Currency rsi(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        require_period(n);
        require_offset(k);
        SeriesView s(db, series);
        if (s.count() < i16(i16(n - k) + 1))
            return Currency(def);
        int last = i16(s.count() + k);
        int first = last - n + 1;
        // The window's first change is measured from the bar before it, which must hold a price: on the stock's
        // first day with data the bar before is from before its listing.
        if (!s.hasdata(first) || !s.listed(first - 1))
            return Currency(def);
        Currency up, down;
        for (int i = first; i <= last; ++i) {
            Currency d = s.value(i, &Bar::close) - s.value(i - 1, &Bar::close);
            if (d > Currency(0))
                up += d;
            else
                down -= d;
        }
        if (up + down == Currency(0))
            return Currency(def);
        return roundcy(cy(dbl(up) / dbl(up + down) * 100), 1);
    });
}

Currency stochk(const store::Database& db, State& state, Series series, int n, int k, int def)
{
    return guarded([&] {
        require_period(n);
        require_offset(k);
        SeriesView s(db, series);
        if (s.count() < i16(n - k))
            return Currency(def);
        int last = i16(s.count() + k);
        if (!s.hasdata(last - n + 1))
            return Currency(def);
        Currency hh = highmax(db, state, series, n, k, store::kNoValue);
        Currency ll = lowmin(db, state, series, n, k, store::kNoValue);
        if (hh - ll == Currency(0))
            return Currency(def);
        return roundcy(cy(dbl(s.bar(last).close - ll) / dbl(hh - ll) * 100), 1);
    });
}

Currency stochd(const store::Database& db, State& state, Series series, int n, int m, int k, int def)
{
    return guarded([&] {
        require_period(n);
        require(m >= 1, "number of %D windows below 1");
        require_offset(k);
        SeriesView s(db, series);
        if (s.count() < i16(i16(n + m) - k))
            return Currency(def);
        int last = i16(s.count() + k);
        if (!s.hasdata(last - n - m + 1))
            return Currency(def);
        Currency above_low, range;
        for (int j = last - m + 1; j <= last; ++j) {
            int kj = j - s.count();
            Currency ll = lowmin(db, state, series, n, kj, store::kNoValue);
            Currency hh = highmax(db, state, series, n, kj, store::kNoValue);
            above_low += s.value(j, &Bar::close) - ll;
            range += hh - ll;
        }
        if (range == Currency(0))
            return Currency(def);
        return roundcy(cy(dbl(above_low) / dbl(range) * 100), 1);
    });
}

namespace {

// The arrays of rsi_blocks, kept between calls (paths::Kept): each call sizes them, and every value is written
// before it is read.
struct RsiArrays {
    std::vector<std::int64_t> held, data, change; // per bar of a block and of the N + 1 before it
    std::vector<std::int64_t> ups, totals, values, decided; // per bar of a block
    std::vector<std::size_t> later;
};

// The RSI of bars max(first, N + 1) .. last from running sums of the rises and the falls of the held closes (whole
// raw values, exact), their percentages a block at a time by lanes::percents. False, with nothing promised in out,
// where a close is negative or from paths::kSafeTerm: the general path decides there.
bool rsi_blocks(const paths::Raw& r, int n, int first, int last, int listing, std::span<Currency> out, int def)
{
    const int start = std::max(first, n + 1);
    if (start > last)
        return true;
    constexpr int kBlock = recompute::kBlock;
    // A block's bars b0 .. b1 and the N + 1 before them: place k holds bar b0 − N − 1 + k, its held close, whether
    // it has data, and the size of its close's change from the bar before (k ≥ 1). The window of bar b0 + o takes
    // the changes at places o + 2 .. o + N + 1; the N + 1 places before a block are the last of the block before.
    const auto before = static_cast<std::size_t>(n + 1);
    paths::Kept<RsiArrays> arrays;
    std::vector<std::int64_t>&held = arrays->held, &data = arrays->data, &change = arrays->change;
    for (auto* v : { &held, &data, &change })
        v->resize(before + static_cast<std::size_t>(kBlock));
    for (auto* v : { &arrays->ups, &arrays->totals, &arrays->values, &arrays->decided })
        v->resize(static_cast<std::size_t>(kBlock));
    arrays->later.resize(static_cast<std::size_t>(kBlock));
    std::int64_t *const h = held.data(), *const with = data.data(), *const d = change.data();
    std::int64_t *const ups = arrays->ups.data(), *const totals = arrays->totals.data();
    std::int64_t *const values = arrays->values.data(), *const decided = arrays->decided.data();
    std::size_t* const later = arrays->later.data();
    // The held close of the bar before the next one read: before the first bar with data, each bar holds its own.
    std::int64_t close = 0;
    bool source = false;
    for (int j = start - n - 1; j >= 1; --j)
        if (paths::hasdata(r.bars[j])) {
            close = r.bars[j].close.raw();
            source = true;
            break;
        }
    std::uint64_t bits = 0;
    const auto hold = [&](std::size_t from, const Bar* bar, std::size_t count) {
        std::size_t k = from;
        for (; k < from + count && !source; ++k, ++bar) {
            source = paths::hasdata(*bar);
            close = bar->close.raw();
            with[k] = source;
            h[k] = close;
            bits |= static_cast<std::uint64_t>(close);
        }
        for (; k < from + count; ++k, ++bar) {
            const bool has = paths::hasdata(*bar);
            close = has ? bar->close.raw() : close;
            with[k] = has;
            h[k] = close;
            bits |= static_cast<std::uint64_t>(close);
        }
    };
    // The first block's place 0 would be bar start − N − 1, which may lie before bar 1: it repeats place 1 instead,
    // a change of 0 that no window takes (the first window's sum starts without it).
    hold(1, r.bars + (start - n), before - 1);
    h[0] = h[1];
    with[0] = 0;
    const auto size_of = [](std::int64_t v) { return v < 0 ? -v : v; };
    std::int64_t total = 0;
    for (std::size_t k = 1; k < before; ++k)
        total += size_of(h[k] - h[k - 1]);
    const std::int64_t none = Currency(def).raw();
    std::size_t shifted = 0; // the size of the block before
    return recompute::by_blocks(start, last, kBlock, [&](int b0, int b1) {
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        if (shifted > 0) {
            // The last N + 1 places of the block before come to the front.
            std::copy(h + shifted, h + shifted + before, h);
            std::copy(with + shifted, with + shifted + before, with);
        }
        shifted = size;
        hold(before, r.bars + b0, size);
        if (bits >= static_cast<std::uint64_t>(paths::kSafeTerm))
            return false;
        for (std::size_t k = 1; k < before + size; ++k)
            d[k] = size_of(h[k] - h[k - 1]);
        // The window moves on by one: the change at its old first bar leaves, the new bar's enters. The rises and
        // falls together are the sum of the changes' sizes, and the rises less the falls the change over the window,
        // its last close less its first: the rises are half the sum of the two.
        for (std::size_t o = 0; o < size; ++o) {
            total += d[o + before] - d[o + 1];
            totals[o] = total;
            ups[o] = (total + h[o + before] - h[o + 1]) >> 1;
        }
        lanes::percents(ups, totals, values, decided, size);
        Currency* const o_out = out.data() + (b0 - first);
        // Bar b0 + o has a value where the first bar of its window, bar b0 − N + 1 + o (place o + 2), has data and
        // comes after the listing, and a close changed in the window.
        const int first_in_window = b0 - n + 1;
        std::size_t undecided = 0;
        for (std::size_t v = 0; v < size; ++v) {
            const bool has = with[v + 2] != 0 && first_in_window + static_cast<int>(v) > listing && totals[v] != 0;
            later[undecided] = v;
            undecided += has && decided[v] == 0 ? 1 : 0;
            o_out[v] = Currency::from_raw(has ? values[v] : none);
        }
        for (std::size_t u = 0; u < undecided; ++u)
            o_out[later[u]] = Currency::from_raw(lanes::percent(ups[later[u]], totals[later[u]]));
        return true;
    });
}

} // namespace

void rsiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    const auto member = [&](int k) { return rsi(db, series, n, k, def); };
    if (!r.usable || !paths::fits16(static_cast<long long>(n) + r.count - first + 1))
        return paths::per_bar(r.count, first, last, out, member);
    for (int i = first; i <= last && i <= n; ++i)
        out[static_cast<std::size_t>(i - first)] = Currency(def);
    // Windows that start on the stock's first day with data have no close before them (the member gives none).
    const int listing = paths::firstwithdata(r);
    if (rsi_blocks(r, n, first, last, listing, out, def))
        return;
    const int start = std::max(first, n + 1);
    if (start > last)
        return;
    // The held closes of bars start − n .. last; the change at bar j is close[j] − close[j − 1].
    const int base = start - n - 1;
    std::vector<std::int64_t> close(static_cast<std::size_t>(last - base + 1));
    paths::Held held(r.bars, base < 1 ? 1 : base);
    for (int j = base < 1 ? 1 : base; j <= last; ++j)
        close[static_cast<std::size_t>(j - base)] = held.next().close.raw();
    bool fast = true;
    const auto change = [&](int j, std::int64_t& d) {
        fast = fast
            && !__builtin_sub_overflow(
                close[static_cast<std::size_t>(j - base)], close[static_cast<std::size_t>(j - 1 - base)], &d);
        return fast;
    };
    std::int64_t up = 0, down = 0, d = 0;
    for (int j = start - n + 1; j <= start && fast; ++j)
        if (change(j, d))
            fast = d > 0 ? paths::add(up, d) : paths::sub(down, d);
    for (int i = start; i <= last && fast; ++i) {
        if (i > start) {
            if (change(i - n, d))
                fast = d > 0 ? paths::sub(up, d) : paths::add(down, d);
            if (fast && change(i, d))
                fast = d > 0 ? paths::add(up, d) : paths::sub(down, d);
        }
        std::int64_t total = 0;
        fast = fast && paths::add(total, up) && paths::add(total, down);
        if (!fast)
            break;
        const auto o = static_cast<std::size_t>(i - first);
        if (!paths::hasdata(r.bars[i - n + 1]) || i - n + 1 <= listing || total == 0)
            out[o] = Currency(def);
        else
            out[o] = roundcy(cy(paths::dbl(up) / paths::dbl(total) * 100), 1);
    }
    if (!fast)
        paths::per_bar(r.count, first, last, out, member);
}

namespace {

// The arrays of the stochastics' paths, kept between calls (paths::Kept): each call sizes them, and every value is
// written before it is read.
struct PercentArrays {
    std::vector<std::int64_t> above, range, raw, decided, with; // per bar of a block
    std::vector<std::size_t> later;
};
struct StochArrays {
    std::vector<double> high, low, close; // a block's bars and the N − 1 before them; the held closes of the block
    std::vector<std::int64_t> first_data; // per bar of a block: whether its window's first bar has data
    PercentArrays percents, k_percents; // %D's (or %K's), and %K's beside %D's
    // %D: above, range and first_data of a block and of the M bars before it.
    std::vector<std::int64_t> above_kept, range_kept, data_kept;
};

// The percentages of a block of bars, as the stochastics give them from their terms or sums: (above / range) × 100
// rounded to one decimal, by lanes::percents; bars without a value, or whose range is 0, get the default.
class Percents {
public:
    Percents(std::size_t size, PercentArrays& a)
        : above_(a.above)
        , range_(a.range)
        , raw_(a.raw)
        , decided_(a.decided)
        , with_(a.with)
        , later_(a.later)
    {
        for (auto* v : { &above_, &range_, &raw_, &decided_, &with_ })
            v->resize(size + kPadding);
        later_.resize(size);
    }
    void put(std::size_t o, bool with, std::int64_t above, std::int64_t range)
    {
        with_[o] = with;
        above_[o] = above;
        range_[o] = range;
    }
    // Written in place of put, for bars 0 ..: the terms, and nonzero where the bar can have a value.
    std::int64_t* above() { return above_.data(); }
    std::int64_t* range() { return range_.data(); }
    std::int64_t* with() { return with_.data(); }

    void finish(std::span<Currency> out, std::size_t size, int def)
    {
        const std::int64_t *const above = above_.data(), *const range = range_.data(), *const with = with_.data();
        std::int64_t *const raw = raw_.data(), *const decided = decided_.data();
        std::size_t* const later = later_.data();
        Currency* const to = out.data();
        lanes::percents(above, range, raw, decided, size);
        const std::int64_t none = Currency(def).raw();
        std::size_t undecided = 0;
        for (std::size_t o = 0; o < size; ++o) {
            const bool has = (with[o] != 0) & (range[o] != 0);
            later[undecided] = o;
            undecided += static_cast<std::size_t>(has && decided[o] == 0);
            to[o] = Currency::from_raw(has ? raw[o] : none);
        }
        for (std::size_t u = 0; u < undecided; ++u)
            to[later[u]] = Currency::from_raw(lanes::percent(above[later[u]], range[later[u]]));
    }

private:
    // StochBlocks writes whole vectors of terms.
    static constexpr std::size_t kPadding = 8;

    std::vector<std::int64_t>&above_, &range_, &raw_, &decided_, &with_;
    std::vector<std::size_t>& later_;
};

using D4 = double __attribute__((vector_size(32)));
using L4 = long long __attribute__((vector_size(32)));
using D2 = double __attribute__((vector_size(16)));
using L2 = long long __attribute__((vector_size(16)));

// The stochastics' terms of count windows of n values, W windows side by side (D a vector of W doubles, L of W 64-bit
// whole numbers). high[j] and low[j] for j < count + n − 1 are the bars' prices as raw values in doubles, −∞ and +∞
// for a bar that takes no part, with room for W more; window o is j = o … o + n − 1, and close[o] the held close of
// its last bar. The window extremes come from a sparse table kept in place, as the mid prices' kernel keeps it: after
// the pass of span s, high[j] is the largest of j .. j + 2s − 1, as it reads high[j + s] before any pass writes there;
// the span K is the largest power of two no longer than N, and window o is the union of the spans at o and at
// o + N − K. Then above[o] = close − lowest low and range[o] = highest high − lowest low, kNoValue standing for both
// extremes of a window without a bar: all whole numbers below 2⁴⁸ in magnitude, exact in doubles, and turned to
// integers by the 1.5 × 2⁵² shift. above and range need room for count rounded up to W.
template <class D, class L>
[[gnu::always_inline]] inline void stoch_lanes(
    double* high, double* low, const double* close, int n, std::int64_t* above, std::int64_t* range, std::size_t count)
{
    constexpr std::size_t kWidth = sizeof(D) / sizeof(double);
    constexpr double kInfinity = __builtin_inf();
    const std::size_t back = lanes::windowextremes<D>(high, low, n, count);
    const D zero = {};
    const D magic = zero + 6755399441055744.0;
    const L magic_bits = (L)magic;
    const D nothing_high = zero - kInfinity, nothing_low = zero + kInfinity;
    const D none = zero + static_cast<double>(paths::kNoValueRaw);
    for (std::size_t o = 0; o < count; o += kWidth) {
        D h, h2, l, l2, c;
        std::memcpy(&h, high + o, sizeof h);
        std::memcpy(&h2, high + o + back, sizeof h2);
        std::memcpy(&l, low + o, sizeof l);
        std::memcpy(&l2, low + o + back, sizeof l2);
        std::memcpy(&c, close + o, sizeof c);
        D hs = h2 > h ? h2 : h, ls = l2 < l ? l2 : l;
        hs = hs == nothing_high ? none : hs;
        ls = ls == nothing_low ? none : ls;
        const L a = (L)((c - ls) + magic) - magic_bits, w = (L)((hs - ls) + magic) - magic_bits;
        std::memcpy(above + o, &a, sizeof a);
        std::memcpy(range + o, &w, sizeof w);
    }
}

__attribute__((target("avx2"))) void stoch_wide(
    double* high, double* low, const double* close, int n, std::int64_t* above, std::int64_t* range, std::size_t count)
{
    stoch_lanes<D4, L4>(high, low, close, n, above, range, count);
}
void stoch_narrow(
    double* high, double* low, const double* close, int n, std::int64_t* above, std::int64_t* range, std::size_t count)
{
    stoch_lanes<D2, L2>(high, low, close, n, above, range, count);
}

// The bars of one block of the stochastics' block paths: short windows take short blocks, whose arrays span a few
// pages (the first call of a process touches each page afresh), and long ones long blocks, each of which reads its
// window's N − 1 bars before it once more.
int stochblock(int n) { return n <= 256 ? 256 : recompute::kBlock; }

// The stochastics' terms of consecutive blocks of bars (at most stochblock(N) each) from a start bar on: each
// bar's held close above its window's lowest low and the window's range, the highest high less the lowest low, as
// HighLow and HeldClose give them (kNoValue for both extremes of a window without a bar with data), and whether the
// window's first bar has data. A block reads its bars and the N − 1 before them once. The prices of bars with data
// and the held closes must lie from 0 to below 2⁴⁶ (raw), so that no difference leaves the safe range: fill gives
// false where they do not.
class StochBlocks {
public:
    StochBlocks(const paths::Raw& r, int n, int start, StochArrays& a)
        : bars_(r.bars)
        , n_(n)
        , high_(a.high)
        , low_(a.low)
        , close_(a.close)
        , first_data_(a.first_data)
    {
        const std::size_t block = static_cast<std::size_t>(stochblock(n));
        high_.resize(block + static_cast<std::size_t>(n) + kPadding);
        low_.resize(high_.size());
        first_data_.resize(high_.size());
        close_.resize(block + kPadding);
        for (int j = start - 1; j >= 1; --j)
            if (paths::hasdata(bars_[j])) {
                held_ = bars_[j].close.raw();
                source_ = true;
                break;
            }
    }

    // The terms of bars b0 .. b1 (the bars that follow the previous block, or the start bar) into above and range,
    // which need room for 8 more.
    bool fill(int b0, int b1, std::int64_t* above, std::int64_t* range)
    {
        constexpr double kInfinity = __builtin_inf();
        const std::size_t count = static_cast<std::size_t>(b1 - b0 + 1);
        const std::size_t windows = count + static_cast<std::size_t>(n_) - 1;
        const int from = b0 - n_ + 1;
        double* const h = high_.data();
        double* const l = low_.data();
        std::int64_t* const data = first_data_.data();
        std::size_t j = 0;
        for (; from + static_cast<int>(j) < 1; ++j) {
            h[j] = -kInfinity;
            l[j] = kInfinity;
            data[j] = 0;
        }
        // A bar with data enters no lower (no higher) than the scans' start values, as HighLow takes it. Or-ed
        // together, prices from 0 to below the bound stay below it, and a negative one sets the top bit.
        std::uint64_t bits = 0;
        const auto enter = [&](std::size_t at, const Bar& bar) {
            const bool with = paths::hasdata(bar);
            const std::int64_t high = std::max(bar.high.raw(), paths::kLargestStart.raw());
            const std::int64_t low = std::min(bar.low.raw(), paths::kSmallestStart.raw());
            bits |= with ? static_cast<std::uint64_t>(high) | static_cast<std::uint64_t>(low) : 0;
            h[at] = with ? static_cast<double>(high) : -kInfinity;
            l[at] = with ? static_cast<double>(low) : kInfinity;
            data[at] = with;
            return with;
        };
        const std::size_t before = windows - count; // the N − 1 bars before the block
        for (const Bar* bar = bars_ + (from + static_cast<int>(j)); j < before; ++j, ++bar)
            enter(j, *bar);
        // The block's bars, with their held closes: before the first bar with data, each bar holds its own.
        double* const close = close_.data();
        const Bar* const block = bars_ + b0;
        std::int64_t held = held_;
        std::size_t o = 0;
        for (; o < count && !source_; ++o) {
            source_ = enter(before + o, block[o]);
            held = block[o].close.raw();
            bits |= static_cast<std::uint64_t>(held);
            close[o] = static_cast<double>(held);
        }
        for (; o < count; ++o) {
            held = enter(before + o, block[o]) ? block[o].close.raw() : held;
            bits |= static_cast<std::uint64_t>(held);
            close[o] = static_cast<double>(held);
        }
        held_ = held;
        if (bits >= kPriceBound)
            return false;
        (lanes::wide() ? stoch_wide : stoch_narrow)(h, l, close, n_, above, range, count);
        return true;
    }
    // After fill: nonzero for the block's bar b0 + o where its window's first bar (b0 + o − N + 1, not before bar 1)
    // has data.
    const std::int64_t* firstdata() const { return first_data_.data(); }

private:
    // The lane kernel reads and writes this many values past the windows.
    static constexpr std::size_t kPadding = 8;
    static constexpr std::uint64_t kPriceBound = std::uint64_t { 1 } << 46;

    const Bar* bars_;
    int n_;
    std::vector<double>&high_, &low_, &close_;
    std::vector<std::int64_t>& first_data_;
    std::int64_t held_ = 0; // the held close of the bar before the next block
    bool source_ = false; // a bar with data came before
};

// %K by StochBlocks: false where the prices leave its range (the caller then takes stochk_fast).
bool stochk_blocks(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def)
{
    if (!r.usable || !paths::fits16(static_cast<long long>(n) + r.count - first))
        return false;
    paths::Kept<StochArrays> arrays;
    StochBlocks terms(r, n, first, *arrays);
    const int block = stochblock(n);
    Percents percents(static_cast<std::size_t>(block), arrays->percents);
    return recompute::by_blocks(first, last, block, [&](int b0, int b1) {
        if (!terms.fill(b0, b1, percents.above(), percents.range()))
            return false;
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        std::copy(terms.firstdata(), terms.firstdata() + size, percents.with());
        percents.finish(out.subspan(static_cast<std::size_t>(b0 - first)), size, def);
        return true;
    });
}

// %D by StochBlocks: the sums over the last M bars of each bar's terms, whatever its window holds (a window without
// data gives kNoValue for both extremes, which the member sums as they are); with k_out not empty, %K beside it from
// the same terms. False as stochk_blocks.
bool stochd_blocks(const paths::Raw& r, int n, int m, int first, int last, std::span<Currency> out, int def,
    std::span<Currency> k_out = {})
{
    if (!r.usable || !paths::fits16(static_cast<long long>(n) + m + r.count - first + 1))
        return false;
    const int from = std::max(1, first - m + 1);
    paths::Kept<StochArrays> arrays;
    StochBlocks terms(r, n, from, *arrays);
    const int block = stochblock(n);
    Percents percents(static_cast<std::size_t>(block), arrays->percents);
    Percents k_percents(k_out.empty() ? 0 : static_cast<std::size_t>(block), arrays->k_percents);
    // Each bar's terms, those of the M bars before the block first: the ones leaving the sums are read M places back
    // (zeros before bar `from`, as the sums start empty).
    const auto window = static_cast<std::size_t>(m);
    std::vector<std::int64_t>&above_kept = arrays->above_kept, &range_kept = arrays->range_kept,
    &data_kept = arrays->data_kept;
    for (auto* kept : { &above_kept, &range_kept, &data_kept }) {
        kept->resize(window + static_cast<std::size_t>(block) + 8);
        std::fill(kept->begin(), kept->begin() + static_cast<std::ptrdiff_t>(window), 0);
    }
    // The data flags of the M bars before `from`, whose terms the sums never take but whose flags bars from `from`
    // on read.
    for (std::size_t t = 0; t < window; ++t) {
        const int first_in_window = from - m + static_cast<int>(t) - n + 1;
        data_kept[t] = first_in_window >= 1 && paths::hasdata(r.bars[first_in_window]);
    }
    std::int64_t above_sum = 0, range_sum = 0;
    return recompute::by_blocks(from, last, block, [&](int b0, int b1) {
        std::int64_t* const above = above_kept.data() + window;
        std::int64_t* const range = range_kept.data() + window;
        if (!terms.fill(b0, b1, above, range))
            return false;
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        // The bars before `first` only fill the sums; the output starts with the first bar shown.
        const std::size_t shown = static_cast<std::size_t>(std::max(first - b0, 0));
        std::int64_t *sum_above = percents.above(), *sum_range = percents.range(), *with = percents.with();
        for (std::size_t o = 0; o < size; ++o) {
            above_sum += above[o] - above[o - window];
            range_sum += range[o] - range[o - window];
            sum_above[o] = above_sum;
            sum_range[o] = range_sum;
        }
        // Bar i has a value where bar i − N − M + 1, the first of the window of bar i − M, has data (none before bar
        // N + M, whose windows start before bar 1).
        std::copy(terms.firstdata(), terms.firstdata() + size, data_kept.begin() + static_cast<std::ptrdiff_t>(window));
        if (shown < size) {
            const auto skip = [&](std::int64_t* v) { std::copy(v + shown, v + size, v); };
            skip(sum_above);
            skip(sum_range);
            std::copy(data_kept.begin() + static_cast<std::ptrdiff_t>(shown),
                data_kept.begin() + static_cast<std::ptrdiff_t>(size), with);
            percents.finish(
                out.subspan(static_cast<std::size_t>(b0 + static_cast<int>(shown) - first)), size - shown, def);
            if (!k_out.empty()) {
                std::copy(above + shown, above + size, k_percents.above());
                std::copy(range + shown, range + size, k_percents.range());
                std::copy(terms.firstdata() + shown, terms.firstdata() + size, k_percents.with());
                k_percents.finish(
                    k_out.subspan(static_cast<std::size_t>(b0 + static_cast<int>(shown) - first)), size - shown, def);
            }
        }
        for (auto* kept : { &above_kept, &range_kept, &data_kept })
            std::copy(kept->begin() + static_cast<std::ptrdiff_t>(size),
                kept->begin() + static_cast<std::ptrdiff_t>(size + window), kept->begin());
        return true;
    });
}

// %K over the range: false where the members must decide (an i16 overflow or a difference beyond the safe range,
// where they may throw).
bool stochk_fast(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def)
{
    if (!r.usable || !paths::fits16(static_cast<long long>(n) + r.count - first))
        return false;
    paths::HighLow window(r, n, first, last);
    paths::HeldClose close(r.bars, first);
    paths::Kept<StochArrays> arrays;
    Percents percents(static_cast<std::size_t>(std::min(recompute::kBlock, last - first + 1)), arrays->percents);
    return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
        for (int i = b0; i <= b1; ++i) {
            window.next(i);
            const std::int64_t c = close.next();
            const bool with = i >= n && paths::hasdata(r.bars[i - n + 1]);
            std::int64_t range = 0, above = 0;
            if (with
                && (!paths::safe_difference(window.high(), window.low(), range)
                    || !paths::safe_difference(c, window.low(), above)))
                return false;
            percents.put(static_cast<std::size_t>(i - b0), with, above, range);
        }
        percents.finish(out.subspan(static_cast<std::size_t>(b0 - first)), static_cast<std::size_t>(b1 - b0 + 1), def);
        return true;
    });
}

// %D: the sums over the last M bars of each bar's close above its window's low and of its window's range.
bool stochd_fast(const paths::Raw& r, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    if (!r.usable || !paths::fits16(static_cast<long long>(n) + m + r.count - first + 1))
        return false;
    const int from = std::max(1, first - m + 1);
    paths::HighLow window(r, n, from, last);
    paths::HeldClose close(r.bars, from);
    paths::Ring<std::int64_t> above(static_cast<std::size_t>(m)), range(static_cast<std::size_t>(m));
    std::int64_t above_sum = 0, range_sum = 0;
    // A window without data gives kNoValue for both extremes, which the member sums as they are.
    const auto add = [&](int i) {
        window.next(i);
        const std::int64_t c = close.next();
        std::int64_t a = 0, w = 0;
        if (!paths::safe_difference(window.high(), window.low(), w) || !paths::safe_difference(c, window.low(), a))
            return false;
        above_sum += a - above.push(a);
        range_sum += w - range.push(w);
        return true;
    };
    for (int i = from; i < first; ++i)
        if (!add(i))
            return false;
    paths::Kept<StochArrays> arrays;
    Percents percents(static_cast<std::size_t>(std::min(recompute::kBlock, last - first + 1)), arrays->percents);
    return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
        for (int i = b0; i <= b1; ++i) {
            if (!add(i))
                return false;
            const bool with = i >= n + m && paths::hasdata(r.bars[i - n - m + 1]);
            percents.put(static_cast<std::size_t>(i - b0), with, above_sum, range_sum);
        }
        percents.finish(out.subspan(static_cast<std::size_t>(b0 - first)), static_cast<std::size_t>(b1 - b0 + 1), def);
        return true;
    });
}

} // namespace

void stochkseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    State st;
    guarded([&] {
        if (!stochk_blocks(r, n, first, last, out, def) && !stochk_fast(r, n, first, last, out, def))
            paths::per_bar(r.count, first, last, out, [&](int k) { return stochk(db, st, series, n, k, def); });
        return 0;
    });
}

void stochdseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    require(m >= 1, "number of %D windows below 1");
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    State st;
    guarded([&] {
        if (!stochd_blocks(r, n, m, first, last, out, def) && !stochd_fast(r, n, m, first, last, out, def))
            paths::per_bar(r.count, first, last, out, [&](int k) { return stochd(db, st, series, n, m, k, def); });
        return 0;
    });
}

void stochkdseries(const store::Database& db, Series series, int n, int m, int first, int last,
    std::span<Currency> k_out, std::span<Currency> d_out, int def)
{
    require_period(n);
    require(m >= 1, "number of %D windows below 1");
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, k_out.size());
    paths::require_range(first, last, r.count, d_out.size());
    if (last < first)
        return;
    if (guarded([&] { return stochd_blocks(r, n, m, first, last, d_out, def, k_out); }))
        return;
    stochkseries(db, series, n, first, last, k_out, def);
    stochdseries(db, series, n, m, first, last, d_out, def);
}

} // namespace indicators
