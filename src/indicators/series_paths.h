// Shared pieces of the whole-series paths: the range rule, the per-bar fallback and fast inline arithmetic.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "indicators/lanes.h"
#include "indicators/rules.h"
#include "indicators/series.h"

namespace indicators {

// Every whole-series path (the `…series` calls beside each family's members) fills out[i − first] with the value
// the member gives at bar i, that is with k = i − count, for first ≤ i ≤ last (1-based bar indices of the
// series), bit for bit, in one pass. out must hold exactly last − first + 1 values; 1 ≤ first and last ≤ count
// (an empty range, last < first, fills nothing). It throws IndicatorError for the arguments the member refuses
// (a period below its minimum), for a bad range, and when the member would throw at any bar of the range (a
// Currency overflow): a caller that needs the other bars then asks the member bar by bar.

namespace paths {

using std::int64_t;

// Checks the bar range against 1 .. limit and the output size.
inline void require_range(int first, int last, int limit, std::size_t size)
{
    if (last < first) {
        rules::require(size == 0, "output size does not match an empty bar range");
        return;
    }
    if (first < 1 || last > limit)
        throw IndicatorError("bar range " + std::to_string(first) + " to " + std::to_string(last)
            + " lies outside the series of " + std::to_string(limit) + " bars");
    rules::require(size == static_cast<std::size_t>(last - first + 1), "output size does not match the bar range");
}

// The member called at every bar of the range: the path where a fast one cannot promise the member's outcome.
template <class Member> void per_bar(int count, int first, int last, std::span<Currency> out, Member member)
{
    for (int i = first; i <= last; ++i)
        out[static_cast<std::size_t>(i - first)] = member(i - count);
}

// A series' stored bars as plain memory: bars[1 .. count]. usable is false when the store holds fewer bars than
// its count says (the members then throw for the missing bars, which the per-bar path reproduces).
struct Raw {
    const Bar* bars = nullptr;
    int count = 0;
    bool usable = false;
};

inline Raw raw(const store::Database& db, Series series)
{
    const std::vector<Bar>* v = nullptr;
    int count = 0;
    switch (series) {
    case Series::daily:
        v = &db.chart.daily_bars;
        count = db.chart.daily_count;
        break;
    case Series::weekly:
        v = &db.chart.weekly_bars;
        count = db.chart.weekly_count;
        break;
    case Series::monthly:
        v = &db.chart.monthly_bars;
        count = db.chart.monthly_count;
        break;
    case Series::second:
        v = &db.second.daily_bars;
        count = db.second.daily_count;
        break;
    case Series::second_weekly:
        v = &db.second.weekly_bars;
        count = db.second.weekly_count;
        break;
    case Series::second_monthly:
        v = &db.second.monthly_bars;
        count = db.second.monthly_count;
        break;
    }
    Raw r;
    r.bars = v->data();
    r.count = count;
    r.usable = count >= 0 && static_cast<std::size_t>(count) < v->size();
    return r;
}

inline bool hasdata(const Bar& b) { return b.volume.raw() != -Currency::kScale; }

// The first bar of r with data (1 … count), count + 1 when none has: the bars before it are before the stock's
// listing, as SeriesView::listed tells them.
inline int firstwithdata(const Raw& r)
{
    int i = 1;
    while (i <= r.count && !hasdata(r.bars[i]))
        ++i;
    return i;
}

// Reads the bars in order as SeriesView does: a bar without data holds the prices of the latest bar with data
// before it (its stored zeros before the first bar with data). Start it at any bar; it looks back once.
class Held {
public:
    Held(const Bar* bars, int start)
        : bars_(bars)
        , i_(start)
    {
        for (int j = start - 1; j >= 1; --j)
            if (hasdata(bars[j])) {
                source_ = &bars[j];
                break;
            }
    }
    // The bar at the cursor, then advance. Its volume and date are its own.
    const Bar& next()
    {
        const Bar& b = bars_[i_++];
        if (hasdata(b)) [[likely]] {
            source_ = &b;
            return b;
        }
        if (!source_)
            return b;
        held_ = b;
        held_.open = source_->open;
        held_.high = source_->high;
        held_.low = source_->low;
        held_.close = source_->close;
        return held_;
    }
    int at() const { return i_; }

private:
    const Bar* bars_;
    int i_;
    const Bar* source_ = nullptr;
    Bar held_;
};

// A running window sum on 64 bits: false when a step leaves the range, the path then falls back per bar. Values
// that enter are of one sign (checked by the caller), so the window's partial sums, which the member forms, stay
// within its total and the member overflows exactly where this sum does.
inline bool add(int64_t& sum, int64_t v) { return !__builtin_add_overflow(sum, v, &sum); }
inline bool sub(int64_t& sum, int64_t v) { return !__builtin_sub_overflow(sum, v, &sum); }

// Slides an N-bar window over bars from max(first, N) to last, the bars read through Held: value(bar) gives a
// bar's int64 contribution (false from it refuses the bar: a value of the wrong sign), and emit(i, sum) is called
// with the exact sum of the window ending at bar i. False when a value was refused or a sum left the 64-bit
// range: the caller then falls back to the members.
template <class Value, class Emit> bool sliding_sum(const Raw& r, int n, int first, int last, Value value, Emit emit)
{
    const int start = first > n ? first : n;
    if (start > last)
        return true;
    Held lead(r.bars, start - n + 1);
    Held trail(r.bars, start - n + 1);
    int64_t sum = 0;
    int64_t v = 0;
    for (int i = start - n + 1; i <= start; ++i)
        if (!value(lead.next(), v) || !add(sum, v))
            return false;
    emit(start, sum);
    for (int i = start + 1; i <= last; ++i) {
        if (!value(trail.next(), v) || !sub(sum, v))
            return false;
        if (!value(lead.next(), v) || !add(sum, v))
            return false;
        emit(i, sum);
    }
    return true;
}

// True when n + count − first, the window arithmetic of the oldest bar, stays within 16 bits, as the members
// need; otherwise the members throw and the caller falls back to them.
inline bool fits16(long long v) { return v >= -32768 && v <= 32767; }

inline double dbl(int64_t raw) { return static_cast<double>(raw) / Currency::kScale; }

// roundcy(Currency::from_double(dbl(sum) / n), 3).raw(): a mean as the moving averages form it, by whole-number
// arithmetic. The double quotient lies within 1.5 × 10⁻⁶ of sum / n for a mean below 2³² (raw), while a mean that is
// not a half lies at least 1 / (2n) ≥ 1.5 × 10⁻⁵ from one: the conversion then rounds to the nearest whole raw value,
// as here. A mean that is exactly a half is a decimal tie, which the conversion rounds to even once the double lies
// within 10⁻⁷ of it, as it does below 2²⁸. Anything else goes the members' way. `inverse` is 1.0 / n; 1 ≤ n < 2¹⁵.
inline int64_t mean_raw(int64_t sum, int n, double inverse)
{
    const int64_t bound = int64_t { n } << 32;
    if (sum < bound && sum > -bound) [[likely]] {
        int64_t q = static_cast<int64_t>(static_cast<double>(sum) * inverse);
        int64_t r = sum - q * n;
        while (r < 0) {
            --q;
            r += n;
        }
        while (r >= n) {
            ++q;
            r -= n;
        }
        constexpr int64_t kTieExact = int64_t { 1 } << 28;
        if (2 * r != n || (q < kTieExact && q >= -kTieExact)) {
            const int64_t nearest = q + (2 * r > n || (2 * r == n && (q & 1) != 0) ? 1 : 0);
            const int64_t magnitude = nearest < 0 ? -nearest : nearest;
            const int64_t rounded = (magnitude + 5) / 10 * 10;
            return nearest < 0 ? -rounded : rounded;
        }
    }
    return roundcy(Currency::from_double(dbl(sum) / n), 3).raw();
}

// mean_raw(sum, n, 1.0 / n) for the running sums of one window length, in a few operations where the mean lies
// from 0 to 2²⁸ (raw): there mean_raw rounds sum / n to the nearest whole raw value with ties to even, then to a
// multiple of 10 with halves up, which is 10 × ceil((sum / n − 4.5) / 10): the first rounding reaches a multiple of 10
// plus 5 exactly when sum / n passes one plus 4.5 (at 4.5 itself the tie goes to the even neighbour below). That is
// 10 × floor(a / d) with a = 2 sum + 11 n − 1 and d = 20 n in whole numbers. The quotient is the high part of
// a × M shifted by 4, M = floor(2⁶⁸ / d) + 1: a × M / 2⁶⁸ exceeds a / d by less than a / 2⁶⁸, which is below 1 / d
// (a < 2⁴⁵, d < 2²⁰), so it never reaches the next whole number; M fits 64 bits as d ≥ 20. Other sums take
// mean_raw.
class Mean {
public:
    explicit Mean(int n)
        : n_(n)
        , inverse_(1.0 / n)
        , multiplier_(
              static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << 68) / (20u * static_cast<unsigned>(n)))
              + 1)
        , offset_(static_cast<std::uint64_t>(11) * static_cast<unsigned>(n) - 1)
        , bound_(static_cast<std::uint64_t>(n) << 28)
    {
    }
    int64_t operator()(int64_t sum) const
    {
        if (static_cast<std::uint64_t>(sum) < bound_) [[likely]]
            return fast(sum);
        return mean_raw(sum, n_, inverse_);
    }

    // The means of count sums into out: every one by the fast quotient first, without a branch, then the few
    // outside its range again by mean_raw.
    void block(const int64_t* sums, int64_t* out, std::size_t count) const
    {
        std::uint64_t outside = 0;
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = fast(sums[i]);
            outside |= static_cast<std::uint64_t>(sums[i]) >= bound_ ? 1 : 0;
        }
        if (outside != 0) [[unlikely]]
            for (std::size_t i = 0; i < count; ++i)
                out[i] = (*this)(sums[i]);
    }

    // Exact for 0 ≤ sum < bound() only; any other sum gives a value of no meaning.
    int64_t fast(int64_t sum) const
    {
        const std::uint64_t a = 2 * static_cast<std::uint64_t>(sum) + offset_;
        const auto high = static_cast<std::uint64_t>((static_cast<unsigned __int128>(a) * multiplier_) >> 64);
        return static_cast<int64_t>(high >> 4) * 10;
    }
    // A power of two no larger than bound(): sums whose bits, or-ed together, stay below it all take fast().
    std::uint64_t fast_bits() const { return std::uint64_t { 1 } << (63 - __builtin_clzll(bound_)); }

private:
    int n_;
    double inverse_;
    std::uint64_t multiplier_;
    std::uint64_t offset_;
    std::uint64_t bound_;
};

// Terms below this magnitude (raw) add up without leaving 64 bits over any window of up to 2¹⁵ of them, in any
// order: a path that checks every term against it needs no check on its sums, and neither can the member's own
// partial sums overflow. A larger term sends the path to the members.
constexpr int64_t kSafeTerm = int64_t { 1 } << 47;
inline bool safe(int64_t v) { return v < kSafeTerm && v > -kSafeTerm; }

// A difference of two raw values, false where it leaves 64 bits or the safe range.
inline bool safe_difference(int64_t a, int64_t b, int64_t& d) { return !__builtin_sub_overflow(a, b, &d) && safe(d); }

// n / d rounded to the nearest whole number with ties to even (d > 0, no overflow in n + d).
inline int64_t ties_even(int64_t n, int64_t d)
{
    int64_t q = n / d;
    int64_t r = n % d;
    if (r < 0) {
        r += d;
        q -= 1;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        q += 1;
    return q;
}

// The raw value of Currency::from_double(dbl(raw) / 2), the halving the members write as cy(dbl(a + b) / 2), without
// the decimal path that a raw value ending in a half takes there: an even raw value halves exactly, and an odd one
// below 2²⁸ is a decimal tie that the conversion rounds to even (the double carries it to within 10⁻⁷ of the
// half, where the conversion reads the number's decimal digits). Anything else takes the conversion itself.
inline int64_t half_raw(int64_t raw)
{
    constexpr int64_t kEvenExact = int64_t { 1 } << 49;
    constexpr int64_t kTieExact = int64_t { 1 } << 28;
    if ((raw & 1) == 0 && raw < kEvenExact && raw > -kEvenExact)
        return raw / 2;
    if (raw < kTieExact && raw > -kTieExact)
        return ties_even(raw, 2);
    return Currency::from_double(dbl(raw) / 2).raw();
}

// The last `size` values pushed, for sliding sums: push gives back the value that leaves, a zero value until `size`
// values were pushed.
template <class T> class Ring {
public:
    explicit Ring(std::size_t size)
        : values_(size)
    {
    }
    T push(const T& v)
    {
        T old = values_[at_];
        values_[at_] = v;
        if (++at_ == values_.size())
            at_ = 0;
        return old;
    }
    void clear()
    {
        std::fill(values_.begin(), values_.end(), T {});
        at_ = 0;
    }

private:
    std::vector<T> values_;
    std::size_t at_ = 0;
};

// A monotonic queue over the bars of a sliding window for its largest (Largest) or smallest value: bars are
// pushed oldest first, those before the window's first bar dropped after each push; the front holds the extreme,
// the newest bar among equal values (as a scan that takes ≥ or ≤ finds it). `most` bounds how many bars it holds
// at once: the window's length plus one, or fewer when fewer bars are pushed in all.
template <bool Largest> class ExtremeQueue {
public:
    explicit ExtremeQueue(std::size_t most)
    {
        std::size_t size = 1;
        while (size < most)
            size <<= 1;
        items_.resize(size);
        mask_ = size - 1;
    }
    void push(int at, int64_t v)
    {
        while (tail_ != head_) {
            const int64_t back = items_[(tail_ - 1) & mask_].value;
            if (Largest ? back > v : back < v)
                break;
            --tail_;
        }
        items_[tail_++ & mask_] = Item { v, at };
    }
    void drop_before(int first)
    {
        while (tail_ != head_ && items_[head_ & mask_].at < first)
            ++head_;
    }
    bool empty() const { return tail_ == head_; }
    int64_t value() const { return items_[head_ & mask_].value; }
    int at() const { return items_[head_ & mask_].at; }

private:
    struct Item {
        int64_t value;
        int at;
    };
    std::vector<Item> items_;
    std::size_t mask_ = 0;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

// The no-value sentinel as a raw value, as the paths carry it where a member returns store::kNoValue.
inline constexpr int64_t kNoValueRaw = int64_t { store::kNoValue } * Currency::kScale;

// The start values of the window-extreme scans (highmax, lowmin, …): a scan returns its start value when no bar
// reaches it.
inline constexpr Currency kLargestStart { -999999999 };
inline constexpr Currency kSmallestStart { 999999999 };

// The largest (Largest) or smallest value over the last N values pushed, without a branch that depends on the
// data: values go in blocks of N; each window is the tail of the previous block, whose running extremes from each
// element to its end are kept, and the head of the current block, whose running extreme is one value. `pushes`
// bounds how many values are pushed in all. Before N values were pushed, a window holds all of them.
template <bool Largest> class SlidingExtreme {
public:
    SlidingExtreme(int n, long long pushes)
        : size_(static_cast<std::size_t>(std::max<long long>(0, std::min<long long>(n, pushes))))
    {
        if (static_cast<long long>(n) <= pushes) {
            block_.resize(size_);
            tail_.resize(size_);
        }
    }
    // The value that no pushed value passes: what a window of values without data gives.
    static constexpr int64_t kNothing
        = Largest ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();

    // Pushes a value; gives the extreme of the window that ends with it.
    int64_t push(int64_t v)
    {
        head_ = better(head_, v);
        if (block_.empty()) // fewer values than one window in all
            return head_;
        block_[at_] = v;
        if (++at_ < size_)
            return full_ ? better(tail_[at_], head_) : head_;
        // A whole block: its window is the block itself; its running extremes from the end become the tail.
        const int64_t whole = head_;
        int64_t run = kNothing;
        for (std::size_t j = size_; j-- > 0;) {
            run = better(run, block_[j]);
            tail_[j] = run;
        }
        at_ = 0;
        head_ = kNothing;
        full_ = true;
        return whole;
    }

private:
    static int64_t better(int64_t a, int64_t b) { return Largest ? (a > b ? a : b) : (a < b ? a : b); }

    std::size_t size_;
    std::vector<int64_t> block_, tail_;
    std::size_t at_ = 0;
    int64_t head_ = kNothing;
    bool full_ = false;
};

// The highest high and the lowest low over the N-bar windows ending at consecutive bars (shortened at bar 1, bars
// without data passed over), as highmax and lowmin give them with store::kNoValue as their default: the scan's
// start value where no bar reaches it, kNoValue for a window without a bar with data. Call next(i) for i = from,
// from + 1, …, up to last; n ≥ 1.
class HighLow {
public:
    HighLow(const Raw& r, int n, int from, int last)
        : r_(r)
        , high_(n, pushes(n, from, last))
        , low_(n, pushes(n, from, last))
    {
        for (int j = std::max(1, from - n + 1); j < from; ++j)
            next(j);
    }
    void next(int i)
    {
        const Bar& b = r_.bars[i];
        // A bar with data enters no lower than the start value, so that a window's extreme is the scan's result
        // and only a window without data keeps the value nothing passes.
        const bool data = hasdata(b);
        const int64_t h = b.high.raw() > kLargestStart.raw() ? b.high.raw() : kLargestStart.raw();
        const int64_t l = b.low.raw() < kSmallestStart.raw() ? b.low.raw() : kSmallestStart.raw();
        high_value_ = high_.push(data ? h : SlidingExtreme<true>::kNothing);
        low_value_ = low_.push(data ? l : SlidingExtreme<false>::kNothing);
    }
    int64_t high() const { return high_value_ == SlidingExtreme<true>::kNothing ? kNoValueRaw : high_value_; }
    int64_t low() const { return low_value_ == SlidingExtreme<false>::kNothing ? kNoValueRaw : low_value_; }

private:
    static long long pushes(int n, int from, int last)
    {
        return static_cast<long long>(last) - std::max(1, from - n + 1) + 1;
    }

    const Raw& r_;
    SlidingExtreme<true> high_;
    SlidingExtreme<false> low_;
    int64_t high_value_ = SlidingExtreme<true>::kNothing;
    int64_t low_value_ = SlidingExtreme<false>::kNothing;
};

// The held close of successive bars from a start bar on, as SeriesView::bar gives it.
class HeldClose {
public:
    HeldClose(const Bar* bars, int start)
        : bars_(bars)
        , i_(start)
    {
        for (int j = start - 1; j >= 1; --j)
            if (hasdata(bars[j])) {
                close_ = bars[j].close.raw();
                source_ = true;
                break;
            }
    }
    // The close of the bar at the cursor, then advance.
    int64_t next()
    {
        const Bar& b = bars_[i_++];
        if (hasdata(b)) [[likely]] {
            close_ = b.close.raw();
            source_ = true;
            return close_;
        }
        return source_ ? close_ : b.close.raw();
    }

private:
    const Bar* bars_;
    int i_;
    int64_t close_ = 0;
    bool source_ = false;
};

// The moving average of the held closes over N bars at consecutive bars i, as ma gives it with store::kNoValue as
// its default, on raw values, with the held close of bar i beside it. Call next(i) for i = from, from + 1, …; n ≥ 1.
class MovingAverage {
public:
    MovingAverage(const Raw& r, int n, int from)
        : r_(r)
        , n_(n)
        , mean_(n)
        , ring_(static_cast<std::size_t>(std::min(n, r.count + 1)))
        , next_(std::max(1, from - n + 1))
        , closes_(r.bars, next_)
    {
    }
    // False where the members must decide: a close beyond the safe range.
    bool next(int i, int64_t& average, int64_t& close)
    {
        for (; next_ <= i; ++next_) {
            last_close_ = closes_.next();
            if (!safe(last_close_))
                return false;
            if (n_ <= r_.count)
                sum_ += last_close_ - ring_.push(last_close_);
        }
        close = last_close_;
        if (i < n_ || !hasdata(r_.bars[i - n_ + 1]))
            average = kNoValueRaw;
        else
            average = mean_(sum_);
        return true;
    }

private:
    const Raw& r_;
    int n_;
    Mean mean_;
    Ring<int64_t> ring_;
    int next_;
    HeldClose closes_;
    int64_t sum_ = 0;
    int64_t last_close_ = 0;
};

// The moving averages of the held closes over N bars, as ma gives them, for consecutive blocks of bars from `start`
// (≥ N) on, with each bar's held close and whether its window's first bar has data (the member gives no value
// where it has not: the mean is then `none`). The held closes of a block and of the N − 1 bars before it sit in one
// array; the window sums follow from it in the same pass, and their means, by the lane kernel, a block at a time.
// Closes must be at least 0 and below kSafeTerm (fill then gives false), so no sum leaves 64 bits; N ≤ kMostBars.
class MeanBlocks {
public:
    static constexpr int kMostBars = 1024;

    // The lane kernels read and write up to this many values past a block.
    static constexpr std::size_t kPadding = 8;

    MeanBlocks(const Raw& r, int n, int start, int64_t none = 0)
        : bars_(r.bars)
        , n_(n)
        , mean_(n)
        , none_(none)
        , held_(static_cast<std::size_t>(n + kMostBars) + kPadding)
        , data_(held_.size(), 1)
        , sums_(kMostBars + kPadding)
        , means_(kMostBars + kPadding)
        , next_(start - n + 1)
    {
        for (int j = next_ - 1; j >= 1 && !source_; --j)
            if (hasdata(bars_[j])) {
                close_ = bars_[j].close.raw();
                source_ = true;
            }
        // held_[1 .. n − 1]: the bars before the first block.
        for (int j = 1; j < n; ++j) {
            const int64_t c = hold();
            held_[static_cast<std::size_t>(j)] = c;
            if (!hasdata(bars_[next_ - 1]))
                without(static_cast<std::size_t>(j));
            bits_ |= static_cast<std::uint64_t>(c);
            running_ += c;
        }
    }

    // The bars b0 .. b1 that follow the previous block (at most kMostBars of them); false where a close is
    // negative or beyond the safe range, here or before. A call of its own: inlined into the paths, its loop lost its
    // pointers to the stack.
    [[gnu::noinline]] bool fill(int b0, int b1)
    {
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        const std::size_t n = static_cast<std::size_t>(n_);
        int64_t* const h = held_.data();
        int64_t* const m = sums_.data();
        int64_t* const d = data_.data();
        // The last N − 1 held closes of the block before come to the front: the windows reach back to them. The data
        // flags stay 1 but for the few bars without data, listed, whose flags move with them.
        if (shifted_ > 0) {
            std::copy(h + shifted_ + 1, h + shifted_ + n, h + 1);
            std::size_t kept = 0;
            for (const std::size_t at : without_) {
                d[at] = 1;
                if (at > shifted_)
                    without_[kept++] = at - shifted_;
            }
            without_.resize(kept);
            for (const std::size_t at : without_)
                d[at] = 0;
        }
        shifted_ = size;
        // held_[j] is the held close of bar b0 − N + j; the window of bar b0 + o is held_[o + 1 .. o + N]. Closes from
        // 0 to below kSafeTerm (a power of two) or-ed together stay below it, and a negative one sets the top bit; so
        // do the sums against the fast mean's range.
        int64_t running = running_;
        std::uint64_t bits = bits_, sum_bits = 0;
        const Bar* const b = bars_ + next_;
        if (!source_)
            for (std::size_t o = 0; o < size; ++o) {
                if (!hasdata(b[o]))
                    without(n + o);
                const int64_t c = hold();
                h[n + o] = c;
                bits |= static_cast<std::uint64_t>(c);
                const int64_t sum = running + c;
                m[o] = sum;
                sum_bits |= static_cast<std::uint64_t>(sum);
                running = sum - h[o + 1];
            }
        else {
            int64_t close = close_;
            for (std::size_t o = 0; o < size; ++o) {
                if (hasdata(b[o])) [[likely]]
                    close = b[o].close.raw();
                else
                    without(n + o);
                h[n + o] = close;
                bits |= static_cast<std::uint64_t>(close);
                const int64_t sum = running + close;
                m[o] = sum;
                sum_bits |= static_cast<std::uint64_t>(sum);
                running = sum - h[o + 1];
            }
            close_ = close;
            next_ += static_cast<int>(size);
        }
        bits_ = bits;
        if (bits >= static_cast<std::uint64_t>(kSafeTerm))
            return false;
        fast_ = sum_bits < mean_.fast_bits();
        formed_ = false;
        size_ = size;
        running_ = running;
        closes_ = h + n;
        return true;
    }
    // After fill, for bar b0 + o: the mean (`none` where the window's first bar has no data), the held close and
    // whether the window's first bar has data.
    int64_t mean(std::size_t o) const { return data_[o + 1] != 0 ? mean_(sums_[o]) : none_; }
    int64_t close(std::size_t o) const { return closes_[o]; }
    bool with(std::size_t o) const { return data_[o + 1] != 0; }
    // with(o) as 0 or 1 at element o, for passes that run in vector lanes.
    const int64_t* withs() const { return data_.data() + 1; }
    // The window sums, and whether every one of them lies in the range of the lane kernels' means (from 0 to below
    // N × 2²⁸): passes that form their means themselves read them.
    const int64_t* sums() const { return sums_.data(); }
    bool fastsums() const { return fast_; }
    // The means of the block, mean(o) at element o, formed on the first call after fill.
    const int64_t* means()
    {
        if (!formed_) {
            if (fast_) [[likely]]
                lanes::means(sums_.data(), data_.data() + 1, n_, none_, means_.data(), size_);
            else
                for (std::size_t o = 0; o < size_; ++o)
                    means_[o] = mean(o);
            formed_ = true;
        }
        return means_.data();
    }
    const int64_t* closes() const { return closes_; }
    // The means of the block straight into out (its size of them), as means() gives them, without the copy.
    void means(Currency* out) const
    {
        std::size_t o = 0;
        if (fast_) [[likely]] {
            o = size_ & ~std::size_t { 3 };
            lanes::means(sums_.data(), data_.data() + 1, n_, none_, out, o);
        }
        for (; o < size_; ++o)
            out[o] = Currency::from_raw(mean(o));
    }

private:
    // Marks held_[at]'s bar as one without data.
    void without(std::size_t at)
    {
        data_[at] = 0;
        without_.push_back(at);
    }

    // The held close of the next bar: a bar without data holds the close before it, or its own stored close
    // before any bar with data.
    int64_t hold()
    {
        const Bar& b = bars_[next_++];
        const bool data = hasdata(b);
        close_ = data || !source_ ? b.close.raw() : close_;
        source_ = source_ || data;
        return close_;
    }

    const Bar* bars_;
    int n_;
    Mean mean_;
    int64_t none_;
    std::vector<int64_t> held_;
    // data_[j]: whether the bar of held_[j] has data (the first bar of the window of bar b0 + o is at o + 1), kept
    // here so that the callers' passes over a block read no bars; without_ lists the j where it has not.
    std::vector<int64_t> data_;
    std::vector<std::size_t> without_;
    std::vector<int64_t> sums_, means_;
    int next_;
    int64_t close_ = 0;
    bool source_ = false;
    std::uint64_t bits_ = 0;
    std::size_t shifted_ = 0;
    std::size_t size_ = 0;
    bool fast_ = false;
    bool formed_ = false;
    int64_t running_ = 0;
    const int64_t* closes_ = nullptr;
};

// madeviation from the moving average (kNoValueRaw for none) and the close of its bar, as raw values: the rate
// in percent to one decimal, the default's raw value for no average. Throws IndicatorError for an average of 0 and
// std::overflow_error where the member's arithmetic overflows, as the member does.
inline int64_t deviation_rate(int64_t average, int64_t close, int def)
{
    if (average == kNoValueRaw)
        return int64_t { def } * Currency::kScale;
    if (average == 0)
        throw IndicatorError("moving average of 0");
    const Currency difference = Currency::from_raw(close) - Currency::from_raw(average);
    return roundcy(Currency::from_double(difference.to_double() / dbl(average) * 100), 1).raw();
}

} // namespace paths
} // namespace indicators
