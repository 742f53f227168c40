// RSI over close-to-close changes; stochastics from the window extremes.
#include "indicators/oscillators.h"

#include <algorithm>
#include <vector>

#include "indicators/extremes.h"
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
        if (!s.hasdata(first))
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
        if (!paths::hasdata(r.bars[i - n + 1]) || total == 0)
            out[o] = Currency(def);
        else
            out[o] = roundcy(cy(paths::dbl(up) / paths::dbl(total) * 100), 1);
    }
    if (!fast)
        paths::per_bar(r.count, first, last, out, member);
}

namespace {

// The percentages of a block of bars, as the stochastics give them from their sums: (above / range) × 100 rounded to
// one decimal, two bars dividing at a time; bars whose value is the default hold 0 over 1 and get the default.
class Percents {
public:
    explicit Percents(std::size_t size)
        : above_(size)
        , range_(size)
        , raw_(size)
        , with_(size)
    {
    }
    void put(std::size_t o, bool with, std::int64_t above, std::int64_t range)
    {
        with_[o] = with && range != 0;
        above_[o] = with_[o] ? static_cast<double>(above) : 0;
        range_[o] = with_[o] ? static_cast<double>(range) : 1;
    }
    void finish(std::span<Currency> out, std::size_t size, int def)
    {
        recompute::convert_pairs(above_.data(), range_.data(), raw_.data(), size,
            [](auto a, auto r) { return recompute::to_double_raw(a) / recompute::to_double_raw(r) * 100.0; });
        for (std::size_t o = 0; o < size; ++o)
            out[o] = with_[o] ? roundcy(Currency::from_raw(raw_[o]), 1) : Currency(def);
    }

private:
    std::vector<double> above_, range_;
    std::vector<std::int64_t> raw_;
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
