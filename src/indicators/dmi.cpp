// +DI, −DI and ADX from directional movements and true ranges in Currency arithmetic.
#include "indicators/dmi.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "indicators/kept.h"
#include "indicators/lanes.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"
#include "indicators/series_recompute.h"

namespace indicators {

using namespace rules;

namespace {

enum class Move { up, down };

// The bar's directional movement in one direction: 0 for an inside bar and when up and down movements
// are equal, else the larger one, counted only in its own direction.
Currency movement(const Bar& bar, const Bar& prev, Move which)
{
    if (prev.high >= bar.high && prev.low <= bar.low)
        return Currency(0);
    Currency up = bar.high - prev.high;
    Currency down = prev.low - bar.low;
    if (up == down)
        return Currency(0);
    if (up > down)
        return which == Move::up ? up : Currency(0);
    return which == Move::down ? down : Currency(0);
}

Currency true_range(const Bar& bar, const Bar& prev)
{
    Currency range = bar.high - bar.low;
    if (range <= bar.high - prev.close)
        range = bar.high - prev.close;
    if (range <= prev.close - bar.low)
        range = prev.close - bar.low;
    return range;
}

Currency di(const store::Database& db, Series series, int n, int k, int def, Move which)
{
    require_period(n);
    require_offset(k);
    SeriesView s(db, series);
    if (s.count() < i16(i16(n + 1) - k))
        return Currency(def);
    int t = i16(s.count() + k);
    if (!s.hasdata(t - n))
        return Currency(def);
    Currency moves, ranges;
    for (int j = t - n + 1; j <= t; ++j) {
        const Bar& bar = s.bar(j);
        const Bar& prev = s.bar(j - 1);
        moves += movement(bar, prev, which);
        ranges += true_range(bar, prev);
    }
    if (ranges == Currency(0))
        return Currency(def);
    return cy(dbl(moves) / dbl(ranges) * 100);
}

} // namespace

Currency pdi(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return di(db, series, n, k, def, Move::up); });
}

Currency mdi(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return di(db, series, n, k, def, Move::down); });
}

Currency adx(const store::Database& db, Series series, int m, int n, int k, int def)
{
    return guarded([&] {
        require(m >= 1, "number of ADX bars below 1");
        require_offset(k);
        const Currency none(def);
        SeriesView s(db, series);
        if (s.count() < i16(m - k))
            return none;
        if (!s.hasdata(i16(s.count() + k) - m + 1))
            return none;
        Currency sum;
        for (int i = 0; i < m; ++i) {
            Currency p = pdi(db, series, n, i16(k - i), def);
            Currency q = mdi(db, series, n, i16(k - i), def);
            if (p == none || q == none || p + q == Currency(0))
                return none;
            sum += cy(std::fabs(dbl(p - q)) / std::fabs(dbl(p + q)));
        }
        return cy(dbl(sum) / m * 100);
    });
}

namespace {

// The running sums of the upward and downward movements and the true ranges over the N bars ending at consecutive
// bars j (terms of bars 2 and later, read through Held), each term as movement and true_range give it. False from
// advance where the members must decide: a difference beyond 64 bits or a term beyond the safe range.
class DirectionalSums {
public:
    DirectionalSums(const paths::Raw& r, int n, int from)
        : ring_(static_cast<std::size_t>(n))
        , next_(std::max(2, from - n + 1))
        , held_(r.bars, next_ - 1)
    {
        const Bar& b = held_.next();
        prev_ = { b.high.raw(), b.low.raw(), b.close.raw() };
    }

    bool advance_to(int j)
    {
        for (; next_ <= j; ++next_) {
            const Bar& b = held_.next();
            const Prices bar { b.high.raw(), b.low.raw(), b.close.raw() };
            Terms t;
            if (!terms(bar, prev_, t))
                return false;
            const Terms old = ring_.push(t);
            up_ += t.up - old.up;
            down_ += t.down - old.down;
            range_ += t.range - old.range;
            prev_ = bar;
        }
        return true;
    }
    std::int64_t up() const { return up_; }
    std::int64_t down() const { return down_; }
    std::int64_t range() const { return range_; }

private:
    struct Prices {
        std::int64_t high, low, close;
    };
    struct Terms {
        std::int64_t up = 0, down = 0, range = 0;
    };

    // movement and true_range on raw values, without a branch on the prices: the movements only count outside an
    // inside bar, where the member forms them, and the larger of equal ranges is either.
    static bool terms(const Prices& bar, const Prices& prev, Terms& t)
    {
        const bool inside = prev.high >= bar.high && prev.low <= bar.low;
        std::int64_t up = 0, down = 0, above = 0, below = 0;
        // Every difference is formed before any is tested: the tests read what the subtractions wrote.
        const bool up_wraps = __builtin_sub_overflow(bar.high, prev.high, &up);
        const bool down_wraps = __builtin_sub_overflow(prev.low, bar.low, &down);
        const bool range_wraps = __builtin_sub_overflow(bar.high, bar.low, &t.range);
        const bool above_wraps = __builtin_sub_overflow(bar.high, prev.close, &above);
        const bool below_wraps = __builtin_sub_overflow(prev.close, bar.low, &below);
        const bool moves_fail = up_wraps || down_wraps || !paths::safe(up) || !paths::safe(down);
        const bool range_fail = range_wraps || above_wraps || below_wraps || !paths::safe(t.range)
            || !paths::safe(above) || !paths::safe(below);
        t.up = !inside && up > down ? up : 0;
        t.down = !inside && down > up ? down : 0;
        t.range = std::max({ t.range, above, below });
        return !((moves_fail && !inside) || range_fail);
    }

    paths::Ring<Terms> ring_;
    int next_; // the next bar whose terms enter
    paths::Held held_;
    Prices prev_;
    std::int64_t up_ = 0, down_ = 0, range_ = 0;
};

// The window sums of DirectionalSums for whole blocks of bars, in passes without a branch on the price movements: the
// held prices of a block, then every bar's terms (lanes::directionalterms), then the running sums. The held prices must
// lie from 0 to below 2⁴⁶ (raw), so that no difference leaves 64 bits or the safe range and no overflow check is needed
// per bar; fill gives false where one does not (here or in a block before), and the caller then takes DirectionalSums.
// The arrays of DirectionalBlocks, kept between calls (paths::Kept): every call sizes them and clears what it reads
// before writing.
struct DirectionalArrays {
    std::vector<std::int64_t> up, down, range, data, high, low, close, sum_up, sum_down, sum_range;
    std::vector<std::int64_t> held_high, held_low, held_close;
};

// v with `size` values, the first `zeros` of them 0: sizes alone keep their memory.
std::vector<std::int64_t>& sized(std::vector<std::int64_t>& v, std::size_t size, std::size_t zeros = 0)
{
    v.resize(size);
    std::fill(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(zeros, size)), 0);
    return v;
}

class DirectionalBlocks {
public:
    DirectionalBlocks(const paths::Raw& r, int n, int from, DirectionalArrays& a)
        : bars_(r.bars)
        , n_(static_cast<std::size_t>(n))
        , up_(sized(a.up, n_ + kBlockSize, n_))
        , down_(sized(a.down, n_ + kBlockSize, n_))
        , range_(sized(a.range, n_ + kBlockSize, n_))
        , data_(sized(a.data, n_ + kBlockSize, n_))
        , high_(sized(a.high, kBlockSize + 1))
        , low_(sized(a.low, kBlockSize + 1))
        , close_(sized(a.close, kBlockSize + 1))
        , sum_up_(sized(a.sum_up, kBlockSize))
        , sum_down_(sized(a.sum_down, kBlockSize))
        , sum_range_(sized(a.sum_range, kBlockSize))
    {
        // The prefix: positions 0 .. N − 1 hold the terms of bars from − N .. from − 1 (zero before bar 2).
        if (from < 2)
            return;
        const int start = std::max(1, from - n);
        for (int j = start - 1; j >= 1; --j)
            if (paths::hasdata(bars_[j])) {
                held_ = { bars_[j].high.raw(), bars_[j].low.raw(), bars_[j].close.raw() };
                source_ = true;
                break;
            }
        // The held prices of bars start .. from − 1, and the terms of bars start + 1 .. from − 1 from them.
        const std::size_t held = static_cast<std::size_t>(from - start);
        std::vector<std::int64_t>&high = sized(a.held_high, held), &low = sized(a.held_low, held),
        &close = sized(a.held_close, held);
        for (std::size_t o = 0; o < held; ++o) {
            const Bar& b = bars_[start + static_cast<int>(o)];
            data_[static_cast<std::size_t>(start - (from - n)) + o] = paths::hasdata(b) ? 1 : 0;
            const Prices bar = hold(b);
            high[o] = bar.high;
            low[o] = bar.low;
            close[o] = bar.close;
        }
        const std::size_t at = static_cast<std::size_t>(start + 1 - (from - n));
        lanes::directionalterms(
            high.data(), low.data(), close.data(), up_.data() + at, down_.data() + at, range_.data() + at, held - 1);
        // Wrapping, as in fill: the sums only count once the prices passed the check.
        std::uint64_t su = 0, sd = 0, sr = 0;
        for (std::size_t o = 1; o < n_; ++o) {
            su += static_cast<std::uint64_t>(up_[o]);
            sd += static_cast<std::uint64_t>(down_[o]);
            sr += static_cast<std::uint64_t>(range_[o]);
        }
        running_up_ = static_cast<std::int64_t>(su);
        running_down_ = static_cast<std::int64_t>(sd);
        running_range_ = static_cast<std::int64_t>(sr);
    }

    // The sums of the windows ending at bars b0 .. b1, the bars that follow the previous block (at most kBlockSize).
    bool fill(int b0, int b1)
    {
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        const std::size_t n = n_;
        if (shifted_ > 0) {
            // The last N terms of the block before come to the front.
            const auto front = [&](std::vector<std::int64_t>& v) {
                std::copy(v.begin() + static_cast<std::ptrdiff_t>(shifted_),
                    v.begin() + static_cast<std::ptrdiff_t>(shifted_ + n), v.begin());
            };
            front(up_);
            front(down_);
            front(range_);
            front(data_);
        }
        shifted_ = size;
        // The held prices (a bar without data holds the prices before it: the branch is taken once in fifty bars or
        // so), then every bar's terms from them and the previous bar's, then the window sums, where each term enters
        // as the one N bars before leaves. The arithmetic wraps, so that prices beyond the bound give no undefined
        // step before the check at the end.
        const Bar* const bars = bars_ + b0;
        std::int64_t* const high = high_.data();
        std::int64_t* const low = low_.data();
        std::int64_t* const close = close_.data();
        std::int64_t* const with = data_.data() + n;
        Prices held = held_;
        bool source = source_;
        std::uint64_t bits = bits_;
        high[0] = held.high;
        low[0] = held.low;
        close[0] = held.close;
        {
            // Before the first bar with data, each bar holds its own prices; from there, a bar without data holds
            // the prices before it.
            std::size_t o = 0;
            for (; o < size && !source; ++o) {
                const Bar& b = bars[o];
                with[o] = paths::hasdata(b) ? 1 : 0;
                held = { b.high.raw(), b.low.raw(), b.close.raw() };
                source = paths::hasdata(b);
                high[o + 1] = held.high;
                low[o + 1] = held.low;
                close[o + 1] = held.close;
                bits |= static_cast<std::uint64_t>(held.high) | static_cast<std::uint64_t>(held.low)
                    | static_cast<std::uint64_t>(held.close);
            }
            for (; o < size; ++o) {
                const Bar& b = bars[o];
                const bool data = paths::hasdata(b);
                with[o] = data ? 1 : 0;
                if (data) [[likely]] {
                    held = { b.high.raw(), b.low.raw(), b.close.raw() };
                    bits |= static_cast<std::uint64_t>(held.high) | static_cast<std::uint64_t>(held.low)
                        | static_cast<std::uint64_t>(held.close);
                }
                high[o + 1] = held.high;
                low[o + 1] = held.low;
                close[o + 1] = held.close;
            }
        }
        std::int64_t* const up = up_.data();
        std::int64_t* const down = down_.data();
        std::int64_t* const range = range_.data();
        lanes::directionalterms(high, low, close, up + n, down + n, range + n, size);
        if (b0 == 1) // bar 1 has no bar before it and gives no term
            up[n] = down[n] = range[n] = 0;
        std::uint64_t su = static_cast<std::uint64_t>(running_up_), sd = static_cast<std::uint64_t>(running_down_),
                      sr = static_cast<std::uint64_t>(running_range_);
        std::int64_t* const sum_up = sum_up_.data();
        std::int64_t* const sum_down = sum_down_.data();
        std::int64_t* const sum_range = sum_range_.data();
        for (std::size_t o = 0; o < size; ++o) {
            su += static_cast<std::uint64_t>(up[n + o]);
            sd += static_cast<std::uint64_t>(down[n + o]);
            sr += static_cast<std::uint64_t>(range[n + o]);
            sum_up[o] = static_cast<std::int64_t>(su);
            sum_down[o] = static_cast<std::int64_t>(sd);
            sum_range[o] = static_cast<std::int64_t>(sr);
            su -= static_cast<std::uint64_t>(up[o + 1]);
            sd -= static_cast<std::uint64_t>(down[o + 1]);
            sr -= static_cast<std::uint64_t>(range[o + 1]);
        }
        held_ = held;
        source_ = source;
        bits_ = bits;
        running_up_ = static_cast<std::int64_t>(su);
        running_down_ = static_cast<std::int64_t>(sd);
        running_range_ = static_cast<std::int64_t>(sr);
        return bits < kPriceBound;
    }
    // After fill: the sums of the window ending at bar b0 + o.
    const std::int64_t* up() const { return sum_up_.data(); }
    const std::int64_t* down() const { return sum_down_.data(); }
    const std::int64_t* range() const { return sum_range_.data(); }
    // After fill: 1 where bar b0 − N + o has data, 0 where it has not or lies before bar 1, for o < N + the block's
    // size.
    const std::int64_t* withdata() const { return data_.data(); }

    static constexpr std::size_t kBlockSize = recompute::kBlock;

private:
    static constexpr std::uint64_t kPriceBound = std::uint64_t { 1 } << 46;
    struct Prices {
        std::int64_t high = 0, low = 0, close = 0;
    };

    // A bar's held prices, as Held gives them, outside the blocks.
    Prices hold(const Bar& b)
    {
        if (paths::hasdata(b) || !source_)
            held_ = { b.high.raw(), b.low.raw(), b.close.raw() };
        source_ = source_ || paths::hasdata(b);
        bits_ |= static_cast<std::uint64_t>(held_.high) | static_cast<std::uint64_t>(held_.low)
            | static_cast<std::uint64_t>(held_.close);
        return held_;
    }

    const Bar* bars_;
    std::size_t n_;
    std::vector<std::int64_t>&up_, &down_, &range_; // terms: [0, N) the bars before the block, [N, N + size) the block
    std::vector<std::int64_t>& data_; // whether each of those bars has data, in the same places
    std::vector<std::int64_t>&high_, &low_, &close_; // held prices: [0] the bar before the block, [1 + o] bar b0 + o
    std::vector<std::int64_t>&sum_up_, &sum_down_, &sum_range_;
    Prices held_; // the held prices of the bar before the block
    bool source_ = false; // a bar with data came before
    std::uint64_t bits_ = 0; // every held price or-ed together
    std::size_t shifted_ = 0;
    std::int64_t running_up_ = 0, running_down_ = 0, running_range_ = 0;
};

// The DI of every bar of a block as the member forms it from the window's sums: the movement over the range in
// percent, by lanes::quotients, the few it leaves undecided formed the member's way. Bars whose DI is the default
// hold an input of 0 over 1 here. `decided` is scratch of the block's size.
void di_values(const std::vector<double>& moves, const std::vector<double>& ranges, std::vector<std::int64_t>& out,
    std::size_t size, std::vector<std::int64_t>& decided)
{
    lanes::quotients(moves.data(), ranges.data(), 1e6, out.data(), decided.data(), size);
    for (std::size_t o = 0; o < size; ++o)
        if (decided[o] == 0) [[unlikely]]
            out[o] = Currency::from_double(
                recompute::to_double_raw(moves[o]) / recompute::to_double_raw(ranges[o]) * 100.0)
                         .raw();
}

// True when the window test of di at every bar from `from` on stays within 16 bits.
bool di_fits(const paths::Raw& r, int n, int from)
{
    return r.usable && paths::fits16(n) && paths::fits16(static_cast<long long>(n) + 1 + r.count - from);
}

// Per block of bars: the window's sums at each bar, and whether the member forms a DI there (else the default).
struct DiBlock {
    explicit DiBlock(std::size_t size)
        : up(size)
        , down(size)
        , range(size)
        , with(size)
    {
    }
    std::vector<double> up, down, range;
    std::vector<unsigned char> with;

    bool fill(DirectionalSums& sums, const paths::Raw& r, int n, int b0, int b1)
    {
        for (int j = b0; j <= b1; ++j) {
            if (!sums.advance_to(j))
                return false;
            const std::size_t o = static_cast<std::size_t>(j - b0);
            with[o] = j >= n + 1 && paths::hasdata(r.bars[j - n]) && sums.range() != 0;
            up[o] = with[o] ? static_cast<double>(sums.up()) : 0;
            down[o] = with[o] ? static_cast<double>(sums.down()) : 0;
            range[o] = with[o] ? static_cast<double>(sums.range()) : 1;
        }
        return true;
    }

    // The same from the sums of whole blocks.
    bool fill(DirectionalBlocks& sums, const paths::Raw& r, int n, int b0, int b1)
    {
        if (!sums.fill(b0, b1))
            return false;
        const std::int64_t *su = sums.up(), *sd = sums.down(), *sr = sums.range();
        for (std::size_t o = 0, size = static_cast<std::size_t>(b1 - b0 + 1); o < size; ++o) {
            const int j = b0 + static_cast<int>(o);
            const bool w = j >= n + 1 && paths::hasdata(r.bars[std::max(j - n, 0)]) && sr[o] != 0;
            with[o] = w;
            up[o] = w ? static_cast<double>(su[o]) : 0;
            down[o] = w ? static_cast<double>(sd[o]) : 0;
            range[o] = w ? static_cast<double>(sr[o]) : 1;
        }
        return true;
    }
};

// +DI or −DI at bars first .. last; false where the members must decide. Sums is DirectionalBlocks, or
// DirectionalSums where the blocks do not take the prices.
template <class Sums>
bool di_fast(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def, Move which)
{
    if (!di_fits(r, n, first))
        return false;
    paths::Kept<DirectionalArrays> arrays;
    Sums sums = [&] {
        if constexpr (std::is_same_v<Sums, DirectionalBlocks>)
            return DirectionalBlocks(r, n, first, *arrays);
        else
            return DirectionalSums(r, n, first);
    }();
    const std::size_t block = static_cast<std::size_t>(std::min(recompute::kBlock, last - first + 1));
    DiBlock terms(block);
    std::vector<std::int64_t> values(block), decided(block);
    return recompute::by_blocks(first, last, recompute::kBlock, [&](int b0, int b1) {
        if (!terms.fill(sums, r, n, b0, b1))
            return false;
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        di_values(which == Move::up ? terms.up : terms.down, terms.range, values, size, decided);
        for (std::size_t o = 0; o < size; ++o)
            out[static_cast<std::size_t>(b0 - first) + o]
                = terms.with[o] ? Currency::from_raw(values[o]) : Currency(def);
        return true;
    });
}

void di_series(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def, Move which)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    guarded([&] {
        if (!di_fast<DirectionalBlocks>(r, n, first, last, out, def, which)
            && !di_fast<DirectionalSums>(r, n, first, last, out, def, which))
            paths::per_bar(r.count, first, last, out, [&](int k) { return di(db, series, n, k, def, which); });
        return 0;
    });
}

// The ADX from the DIs of every bar its windows reach, each bar's ratio once, summed over a ring of M bars; the
// divisions of a block go two bars at a time. The member stops at the newest bar of its window without a value and
// so never forms the older bars' ratios: a failure on the way here (a Currency overflow in a ratio) hands the range
// to the members.
bool adx_fast(const paths::Raw& r, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    const int from = std::max(1, first - m + 1);
    if (!di_fits(r, n, from) || !paths::fits16(m) || !paths::fits16(static_cast<long long>(m) + r.count - first)
        || !paths::fits16(static_cast<long long>(first) - r.count - m))
        return false;
    const std::int64_t none = std::int64_t { def } * Currency::kScale;
    DirectionalSums sums(r, n, from);
    const std::size_t block = static_cast<std::size_t>(std::min(recompute::kBlock, last - from + 1));
    DiBlock terms(block);
    std::vector<std::int64_t> p(block), q(block), ratio(block), mean(block), decided(block);
    std::vector<double> difference(block), sum(block), total_at(block), count(block, static_cast<double>(m));
    std::vector<unsigned char> with_ratio(block), with_value(block);
    paths::Ring<std::int64_t> ring(static_cast<std::size_t>(m));
    std::int64_t total = 0;
    int without = 0; // the newest bar whose DIs give no ratio (0: none)
    const auto by_block = [&](int b0, int b1) {
        if (!terms.fill(sums, r, n, b0, b1))
            return false;
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        di_values(terms.up, terms.range, p, size, decided);
        di_values(terms.down, terms.range, q, size, decided);
        for (std::size_t o = 0; o < size; ++o) {
            const std::int64_t pj = terms.with[o] ? p[o] : none, qj = terms.with[o] ? q[o] : none;
            std::int64_t minus = 0, plus = 0;
            if (__builtin_sub_overflow(pj, qj, &minus) || __builtin_add_overflow(pj, qj, &plus))
                return false;
            with_ratio[o] = !(pj == none || qj == none || plus == 0);
            difference[o] = with_ratio[o] ? static_cast<double>(minus < 0 ? -minus : minus) : 0;
            // The member divides by |p + q|: a negative sum (windows of inverted bars) must not turn the ratio over.
            sum[o] = with_ratio[o] ? recompute::absolute(static_cast<double>(plus)) : 1;
        }
        // The ratio |p − q| / |p + q| of each bar, as a Currency value (10⁴ × the quotient, raw).
        lanes::quotients(difference.data(), sum.data(), 1e4, ratio.data(), decided.data(), size);
        for (std::size_t o = 0; o < size; ++o)
            if (decided[o] == 0) [[unlikely]]
                ratio[o] = Currency::from_double(recompute::absolute(recompute::to_double_raw(difference[o]))
                    / recompute::absolute(recompute::to_double_raw(sum[o])))
                               .raw();
        for (std::size_t o = 0; o < size; ++o) {
            const int j = b0 + static_cast<int>(o);
            const std::int64_t v = with_ratio[o] ? ratio[o] : 0;
            if (!with_ratio[o])
                without = j;
            if (!paths::safe(v))
                return false;
            total += v - ring.push(v);
            with_value[o] = j >= first && j >= m && paths::hasdata(r.bars[j - m + 1]) && without <= j - m;
            total_at[o] = with_value[o] ? static_cast<double>(total) : 0;
        }
        // The mean of the window's ratios in percent: total / 10⁴ / M × 100, that is 100 × total / M raw.
        if (lanes::quotients(total_at.data(), count.data(), 100.0, mean.data(), decided.data(), size))
            for (std::size_t o = 0; o < size; ++o)
                if (decided[o] == 0) [[unlikely]]
                    mean[o] = Currency::from_double(recompute::to_double_raw(total_at[o]) / m * 100.0).raw();
        for (std::size_t o = 0; o < size; ++o) {
            const int j = b0 + static_cast<int>(o);
            if (j >= first)
                out[static_cast<std::size_t>(j - first)] = with_value[o] ? Currency::from_raw(mean[o]) : Currency(def);
        }
        return true;
    };
    return fastpath([&] { return recompute::by_blocks(from, last, recompute::kBlock, by_block); });
}

// The bar's DI pair and ratio the members' way from its window sums, where lanes::directionalratios leaves it: the
// ratio into `ratio` (0 without one) and whether it has one into `counted`; false where p − q or p + q leaves 64 bits.
bool ratio_by_members(std::int64_t up, std::int64_t down, std::int64_t range, bool opened, std::int64_t none,
    std::int64_t& ratio, std::int64_t& counted)
{
    const auto di_of = [&](std::int64_t moves) {
        return Currency::from_double(recompute::to_double_raw(static_cast<double>(moves))
            / recompute::to_double_raw(static_cast<double>(range)) * 100.0)
            .raw();
    };
    const bool with = opened && range != 0;
    const std::int64_t p = with ? di_of(up) : none, q = with ? di_of(down) : none;
    std::int64_t minus = 0, plus = 0;
    if (__builtin_sub_overflow(p, q, &minus) || __builtin_add_overflow(p, q, &plus))
        return false;
    counted = !(p == none || q == none || plus == 0);
    ratio = counted ? Currency::from_double(recompute::absolute(recompute::to_double_raw(static_cast<double>(minus)))
                / recompute::absolute(recompute::to_double_raw(static_cast<double>(plus))))
                          .raw()
                    : 0;
    return true;
}

// value[o] where the mask with[o] is all ones, `none` where it is 0, into out: a pass the compiler runs in vector
// lanes.
void place(const std::int64_t* __restrict with, const std::int64_t* __restrict value, std::int64_t none,
    Currency* __restrict out, std::size_t size)
{
    for (std::size_t o = 0; o < size; ++o)
        out[o] = Currency::from_raw((value[o] & with[o]) | (none & ~with[o]));
}

// The ADX window's pass over a block's ratios, a function of its own so that its running values and pointers stay
// in registers: each bar's ratio (0 where it has none) enters the window total as the one M bars back leaves it
// (values[o − M] and with_data[o − M], bar o − M + 1's data flag, lie before the block), and a bar has a value from
// opens on (block offsets: the first bar shown, and M bars after the newest bar without a ratio) where the oldest
// bar of its window has data. The ratios or-ed together come back, for the caller's range check.
[[gnu::noinline]] std::uint64_t window_pass(const std::int64_t* __restrict counted,
    const std::int64_t* __restrict ratio, std::int64_t* __restrict values, const std::int64_t* __restrict with_data,
    std::ptrdiff_t m, std::ptrdiff_t size, std::int64_t& total_io, std::ptrdiff_t& opens_io,
    std::int64_t* __restrict with_value, double* __restrict total_at)
{
    const std::int64_t* const leaving = values - m;
    const std::int64_t* const oldest = with_data - m;
    std::int64_t total = total_io;
    std::ptrdiff_t opens = opens_io;
    std::uint64_t magnitudes = 0;
    for (std::ptrdiff_t o = 0; o < size; ++o) {
        const bool has = counted[o] != 0;
        const std::int64_t v = has ? ratio[o] : 0;
        opens = has ? opens : o + m;
        magnitudes |= static_cast<std::uint64_t>(v); // ratios are never negative: one would fail the check
        values[o] = v;
        total += v - leaving[o];
        const bool with = (o >= opens) & (oldest[o] != 0);
        with_value[o] = -static_cast<std::int64_t>(with);
        // Every bar's total, shown or not: a hidden one is a window total of the same bounds, and its mean is dropped.
        total_at[o] = static_cast<double>(total);
    }
    total_io = total;
    opens_io = opens - size;
    return magnitudes;
}

// The arrays of adx_blocks, kept between calls as DirectionalArrays are.
struct AdxArrays {
    DirectionalArrays directional;
    std::vector<std::int64_t> ratio, counted, mean, decided, with_value, kept, kept_data;
    std::vector<double> total_at, count;
};

// adx_fast on DirectionalBlocks: the DIs and the ratio of four bars at a time in one kernel, then the window of M
// ratios and its mean as there. False where the blocks do not take the prices (adx_fast then does), or where the
// members must decide.
bool adx_blocks(const paths::Raw& r, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    const int from = std::max(1, first - m + 1);
    if (!di_fits(r, n, from) || !paths::fits16(m) || !paths::fits16(static_cast<long long>(m) + r.count - first)
        || !paths::fits16(static_cast<long long>(first) - r.count - m))
        return false;
    const std::int64_t none = std::int64_t { def } * Currency::kScale;
    paths::Kept<AdxArrays> arrays;
    DirectionalBlocks sums(r, n, from, arrays->directional);
    const std::size_t block = static_cast<std::size_t>(std::min(recompute::kBlock, last - from + 1));
    std::vector<std::int64_t>&ratio = sized(arrays->ratio, block), &counted = sized(arrays->counted, block),
    &mean = sized(arrays->mean, block), &decided = sized(arrays->decided, block),
    &with_value = sized(arrays->with_value, block);
    std::vector<double>& total_at = arrays->total_at;
    total_at.resize(block);
    std::vector<double>& count = arrays->count;
    count.assign(block, static_cast<double>(m));
    // The ratios of the M bars before the block, then the block's: the one leaving the window is read M places
    // back, with no ring to wrap (zeros before the first bar, as the window starts empty). Beside them, whether each
    // of those bars has data (what a bar before `from` holds there is never asked for).
    const auto window = static_cast<std::size_t>(m);
    std::vector<std::int64_t>&kept = sized(arrays->kept, window + block, window),
    &kept_data = sized(arrays->kept_data, window + block, window);
    std::int64_t total = 0;
    // The first bar that can have a value, as an offset in the next block: the first bar shown, and none within M
    // bars of one without a ratio (M bars after it, a later bar than the first shown: the blocks start at from).
    std::ptrdiff_t opens = std::max(first, m) - from;
    const auto by_block = [&](int b0, int b1) {
        if (!sums.fill(b0, b1))
            return false;
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        // Each bar's window opens N bars back, where that bar has data (none before bar 1, so none before n + 1).
        const std::int64_t* const opened = sums.withdata();
        const std::int64_t *up = sums.up(), *down = sums.down(), *range = sums.range();
        // The bars the kernel left undecided, by the members' arithmetic; four decided ones at a time passed over
        // first: and-ed together, nonzero flags can give 0, but a 0 among them always does.
        const auto members = [&](std::size_t from_bar, std::size_t to_bar) {
            for (std::size_t o = from_bar; o < to_bar; ++o)
                if (decided[o] == 0
                    && !ratio_by_members(up[o], down[o], range[o], opened[o] != 0, none, ratio[o], counted[o]))
                    return false;
            return true;
        };
        if (lanes::directionalratios(
                up, down, range, opened, none, ratio.data(), counted.data(), decided.data(), size)) {
            std::size_t g = 0;
            for (; g + 4 <= size; g += 4)
                if ((decided[g] & decided[g + 1] & decided[g + 2] & decided[g + 3]) == 0) [[unlikely]]
                    if (!members(g, g + 4))
                        return false;
            if (!members(g, size))
                return false;
        }
        std::copy(
            opened + n, opened + n + static_cast<int>(size), kept_data.begin() + static_cast<std::ptrdiff_t>(window));
        // with_data[o − M]: bar b0 + o − M + 1; values[o − M] left the window M bars ago. Every test of a bar's value
        // is evaluated without branches: the flag read is there for every bar (bar 0 below M).
        const std::uint64_t magnitudes
            = window_pass(counted.data(), ratio.data(), kept.data() + window, kept_data.data() + window + 1, m,
                static_cast<std::ptrdiff_t>(size), total, opens, with_value.data(), total_at.data());
        if (magnitudes >= static_cast<std::uint64_t>(paths::kSafeTerm))
            return false;
        std::copy(kept.begin() + static_cast<std::ptrdiff_t>(size),
            kept.begin() + static_cast<std::ptrdiff_t>(size + window), kept.begin());
        std::copy(kept_data.begin() + static_cast<std::ptrdiff_t>(size),
            kept_data.begin() + static_cast<std::ptrdiff_t>(size + window), kept_data.begin());
        // The mean of the window's ratios in percent: total / 10⁴ / M × 100, that is 100 × total / M raw.
        if (lanes::quotients(total_at.data(), count.data(), 100.0, mean.data(), decided.data(), size))
            for (std::size_t o = 0; o < size; ++o)
                if (decided[o] == 0) [[unlikely]]
                    mean[o] = Currency::from_double(recompute::to_double_raw(total_at[o]) / m * 100.0).raw();
        // The bars before `first` (the window's warm-up) give no output.
        const std::size_t shown = static_cast<std::size_t>(std::max(first - b0, 0));
        const std::int64_t none_shown = Currency(def).raw();
        if (shown < size)
            place(with_value.data() + shown, mean.data() + shown, none_shown,
                out.data() + (b0 + static_cast<int>(shown) - first), size - shown);
        return true;
    };
    return fastpath([&] { return recompute::by_blocks(from, last, recompute::kBlock, by_block); });
}

} // namespace

void pdiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    di_series(db, series, n, first, last, out, def, Move::up);
}

void mdiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    di_series(db, series, n, first, last, out, def, Move::down);
}

void adxseries(
    const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    require(m >= 1, "number of ADX bars below 1");
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    if (n < 1 || (!adx_blocks(r, m, n, first, last, out, def) && !adx_fast(r, m, n, first, last, out, def)))
        paths::per_bar(r.count, first, last, out, [&](int k) { return adx(db, series, m, n, k, def); });
}

} // namespace indicators
