// RSI over close-to-close changes; stochastics from the window extremes.
#include "indicators/oscillators.h"

#include <algorithm>
#include <vector>

#include "indicators/extremes.h"
#include "indicators/lanes.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"
#include "indicators/series_recompute.h"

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

// The RSI of bars max(first, N + 1) .. last from running sums of the rises and the falls of the held closes (whole
// raw values, exact), their percentages a block at a time by lanes::percents. False, with nothing promised in out,
// where a close is negative or from paths::kSafeTerm: the general path decides there.
bool rsi_blocks(const paths::Raw& r, int n, int first, int last, int listing, std::span<Currency> out, int def)
{
    const int start = std::max(first, n + 1);
    if (start > last)
        return true;
    constexpr int kBlock = recompute::kBlock;
    // held[j] is the held close of bar start − n + j: the window of bar start reads held[0 .. n], its changes being
    // held[j] − held[j − 1]; each block reads up to n + 1 entries before its own bars.
    const int base = start - n;
    std::vector<std::int64_t> held(static_cast<std::size_t>(n + 1 + kBlock));
    paths::HeldClose closes(r.bars, base);
    std::uint64_t bits = 0;
    const auto hold = [&](std::int64_t* to, std::size_t count) {
        for (std::size_t j = 0; j < count; ++j) {
            to[j] = closes.next();
            bits |= static_cast<std::uint64_t>(to[j]);
        }
    };
    hold(held.data(), static_cast<std::size_t>(n + 1));
    // The rises and falls together are the sum of the changes' sizes, and the rises less the falls the change over
    // the window, its last close less its first: the rises are half the sum of the two.
    const auto size_of = [](std::int64_t d) { return d < 0 ? -d : d; };
    std::int64_t total = 0;
    for (int j = 1; j <= n; ++j)
        total += size_of(held[static_cast<std::size_t>(j)] - held[static_cast<std::size_t>(j - 1)]);
    std::vector<std::int64_t> ups(kBlock), totals(kBlock), values(kBlock), decided(kBlock);
    std::vector<std::size_t> later(kBlock);
    const std::int64_t none = Currency(def).raw();
    std::size_t filled = static_cast<std::size_t>(n + 1); // held[0 .. filled) is read
    return recompute::by_blocks(start, last, kBlock, [&](int b0, int b1) {
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        // The window of bar b0 + o reads held[o .. o + n] once the first n + 1 entries move to the front.
        const std::size_t keep = static_cast<std::size_t>(n + 1);
        if (b0 > start)
            std::copy(held.begin() + static_cast<std::ptrdiff_t>(filled - keep),
                held.begin() + static_cast<std::ptrdiff_t>(filled), held.begin());
        const std::size_t more = b0 > start ? size : size - 1;
        hold(held.data() + keep, more);
        filled = keep + more;
        if (bits >= static_cast<std::uint64_t>(paths::kSafeTerm))
            return false;
        const std::int64_t* h = held.data();
        const std::size_t shift = b0 > start ? 1 : 0; // the window of bar b0 + o reads held[o + shift ..]
        if (shift == 0) {
            ups[0] = (total + h[n] - h[0]) >> 1;
            totals[0] = total;
        }
        for (std::size_t o = 1 - shift; o < size; ++o) {
            // The window moves on by one: the change at its old first bar leaves, the new bar's enters.
            const std::size_t at = o + shift - 1;
            total += size_of(h[at + keep] - h[at + keep - 1]) - size_of(h[at + 1] - h[at]);
            ups[o] = (total + h[at + keep] - h[at + 1]) >> 1;
            totals[o] = total;
        }
        lanes::percents(ups.data(), totals.data(), values.data(), decided.data(), size);
        Currency* const o = out.data() + (b0 - first);
        const Bar* const window_first = r.bars + (b0 - n + 1);
        std::size_t undecided = 0;
        const int first_in_window = b0 - n + 1;
        for (std::size_t v = 0; v < size; ++v) {
            const bool with
                = paths::hasdata(window_first[v]) && first_in_window + static_cast<int>(v) > listing && totals[v] != 0;
            later[undecided] = v;
            undecided += with && decided[v] == 0 ? 1 : 0;
            o[v] = Currency::from_raw(with ? values[v] : none);
        }
        for (std::size_t u = 0; u < undecided; ++u)
            o[later[u]] = Currency::from_raw(lanes::percent(ups[later[u]], totals[later[u]]));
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

// The percentages of a block of bars, as the stochastics give them from their sums: (above / range) × 100 rounded to
// one decimal, by lanes::percents; bars whose value is the default get it.
class Percents {
public:
    explicit Percents(std::size_t size)
        : above_(size)
        , range_(size)
        , raw_(size)
        , decided_(size)
        , later_(size)
        , with_(size)
    {
    }
    void put(std::size_t o, bool with, std::int64_t above, std::int64_t range)
    {
        with_[o] = with && range != 0;
        above_[o] = above;
        range_[o] = range;
    }
    void finish(std::span<Currency> out, std::size_t size, int def)
    {
        lanes::percents(above_.data(), range_.data(), raw_.data(), decided_.data(), size);
        const std::int64_t none = Currency(def).raw();
        std::size_t undecided = 0;
        for (std::size_t o = 0; o < size; ++o) {
            later_[undecided] = o;
            undecided += with_[o] && decided_[o] == 0 ? 1 : 0;
            out[o] = Currency::from_raw(with_[o] ? raw_[o] : none);
        }
        for (std::size_t u = 0; u < undecided; ++u)
            out[later_[u]] = Currency::from_raw(lanes::percent(above_[later_[u]], range_[later_[u]]));
    }

private:
    std::vector<std::int64_t> above_, range_, raw_, decided_;
    std::vector<std::size_t> later_;
    std::vector<unsigned char> with_;
};

// %K over the range: false where the members must decide (an i16 overflow or a difference beyond the safe range,
// where they may throw).
bool stochk_fast(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def)
{
    if (!r.usable || !paths::fits16(static_cast<long long>(n) + r.count - first))
        return false;
    paths::HighLow window(r, n, first, last);
    paths::HeldClose close(r.bars, first);
    Percents percents(static_cast<std::size_t>(std::min(recompute::kBlock, last - first + 1)));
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
    Percents percents(static_cast<std::size_t>(std::min(recompute::kBlock, last - first + 1)));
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
        if (!stochk_fast(r, n, first, last, out, def))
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
        if (!stochd_fast(r, n, m, first, last, out, def))
            paths::per_bar(r.count, first, last, out, [&](int k) { return stochd(db, st, series, n, m, k, def); });
        return 0;
    });
}

} // namespace indicators
