// Volume sums, volume ratios and their sums.
#include "indicators/volume_sums.h"

#include <algorithm>
#include <vector>

#include "indicators/rules.h"
#include "indicators/series_paths.h"

namespace indicators {

using namespace rules;

namespace {

// Weekly and monthly ratios keep three decimals and read a zero total as 0; the daily ones (either stock)
// keep one decimal and give the default.
bool daily_kind(Series series) { return series == Series::daily || series == Series::second; }

bool traded(Currency volume) { return volume != Currency(0) && volume != Currency(-1); }

// The traded volume of bars first..last; nothing when the window is empty.
Currency traded_total(const SeriesView& s, int first, int last)
{
    Currency total;
    for (int i = first; i <= last; ++i)
        if (Currency volume = s.value(i, &Bar::volume); traded(volume))
            total += volume;
    return total;
}

} // namespace

Currency volumesum(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        require_offset(k);
        SeriesView s(db, series);
        if (s.count() < i16(n - k))
            return Currency(def);
        int last = i16(s.count() + k);
        return traded_total(s, i16(last - n + 1), last);
    });
}

Currency volumeratio(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        require_offset(k);
        SeriesView s(db, series);
        if (s.count() < i16(n - k))
            return Currency(def);
        int last = i16(s.count() + k);
        Currency total = traded_total(s, i16(last - n + 1), last);
        bool daily = daily_kind(series);
        if (total == Currency(0))
            return daily ? Currency(def) : Currency(0);
        Currency r = cy(dbl(s.bar(last).volume) / dbl(total) * 100);
        return roundcy(r, daily ? 1 : 3);
    });
}

Currency volumeratiosum(const store::Database& db, Series series, int n, int m, int k, int def)
{
    return guarded([&] {
        require_offset(k);
        SeriesView s(db, series);
        const Currency none(def);
        if (s.count() < i16(i16(n + m) - k))
            return none;
        if (daily_kind(series)) {
            if (!s.hasdata(i16(s.count() + k - n - m + 1)))
                return none;
            Currency sum = none;
            for (int j = 0; j < m; ++j) {
                Currency r = volumeratio(db, series, n, i16(k - j), def);
                if (r != none) {
                    if (sum == none)
                        sum = Currency(0);
                    sum += r;
                }
            }
            return sum;
        }
        Currency sum;
        for (int j = 0; j < m; ++j) {
            Currency r = volumeratio(db, series, n, i16(k - j), def);
            if (r != none)
                sum += r;
        }
        return sum;
    });
}

namespace {

// The N-bar traded totals of bars first..last into emit(i, total); bars before the first whole window give
// the default. False when the members must decide (a period below 1, the 16-bit window arithmetic, a volume
// below −1, a total past the 64-bit range).
template <class Emit>
bool traded_totals(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, int def, Emit emit)
{
    if (n < 1 || !r.usable || !paths::fits16(static_cast<long long>(n) + r.count - first))
        return false;
    for (int i = first; i <= last && i < n; ++i)
        out[static_cast<std::size_t>(i - first)] = Currency(def);
    return paths::sliding_sum(
        r, n, first, last,
        [](const Bar& b, std::int64_t& v) {
            v = b.volume.raw();
            if (v == -Currency::kScale)
                v = 0;
            return v >= 0;
        },
        emit);
}

} // namespace

void volumesumseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    if (!traded_totals(r, n, first, last, out, def,
            [&](int i, std::int64_t total) { out[static_cast<std::size_t>(i - first)] = Currency::from_raw(total); }))
        paths::per_bar(r.count, first, last, out, [&](int k) { return volumesum(db, series, n, k, def); });
}

void volumeratioseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    const bool daily = daily_kind(series);
    const Currency zero_total = daily ? Currency(def) : Currency(0);
    const int decimals = daily ? 1 : 3;
    if (!traded_totals(r, n, first, last, out, def, [&](int i, std::int64_t total) {
            out[static_cast<std::size_t>(i - first)]
                = total == 0 ? zero_total : roundcy(cy(dbl(r.bars[i].volume) / paths::dbl(total) * 100), decimals);
        }))
        paths::per_bar(r.count, first, last, out, [&](int k) { return volumeratio(db, series, n, k, def); });
}

namespace {

// The volume ratios of bars from .. last, each as volumeratio gives it, then their sums over the last M bars as
// volumeratiosum forms them: a running sum and count of the ratios that are not the default. A daily sum starts
// from the default and restarts from 0 wherever its running total equals the default, which can only happen with a
// default above 0 or a negative ratio (the volume of −1 of a bar without data): such bars add their M ratios one by
// one, in the member's order. False where the members must decide.
bool volumeratiosum_fast(
    const paths::Raw& r, Series series, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    if (n < 1 || m < 1 || !r.usable || !paths::fits16(static_cast<long long>(n) + m + r.count - first + 1)
        || !paths::fits16(static_cast<long long>(first) - r.count - m))
        return false;
    const bool daily = daily_kind(series);
    const std::int64_t none = std::int64_t { def } * Currency::kScale;
    const int decimals = daily ? 1 : 3;
    const int from = std::max(1, first - m + 1);
    std::vector<std::int64_t> ring(static_cast<std::size_t>(m), none); // the last M ratios, bar b at b mod M
    std::size_t at = static_cast<std::size_t>(from % m);
    std::int64_t sum = 0;
    int counted = 0, negative = 0; // ratios not the default in the window; the newest bar with a negative one
    bool fast = true;
    const auto ratio_at = [&](int b, std::int64_t ratio) {
        std::int64_t& slot = ring[at];
        if (slot != none) {
            sum -= slot;
            --counted;
        }
        slot = ratio;
        if (ratio != none) {
            fast = fast && paths::safe(ratio);
            sum += ratio;
            ++counted;
            if (ratio < 0)
                negative = b;
        }
        const std::size_t newest = at;
        at = at + 1 == ring.size() ? 0 : at + 1;
        if (b < first)
            return;
        Currency& o = out[static_cast<std::size_t>(b - first)];
        if (b < n + m || (daily && !paths::hasdata(r.bars[b - n - m + 1]))) {
            o = Currency(def);
        } else if (!daily) {
            o = Currency::from_raw(sum);
        } else if (counted == 0) {
            o = Currency(def);
        } else if (def <= 0 && negative <= b - m) {
            o = Currency::from_raw(sum);
        } else {
            std::int64_t total = none;
            for (int j = 0; j < m; ++j) {
                const std::int64_t v = ring[(newest + ring.size() - static_cast<std::size_t>(j)) % ring.size()];
                if (v == none)
                    continue;
                if (total == none)
                    total = 0;
                total += v;
            }
            o = Currency::from_raw(total);
        }
    };
    for (int b = from; b < n && b <= last; ++b)
        ratio_at(b, none);
    const bool summed = paths::sliding_sum(
        r, n, std::max(from, n), last,
        [](const Bar& b, std::int64_t& v) {
            v = b.volume.raw();
            if (v == -Currency::kScale)
                v = 0;
            return v >= 0;
        },
        [&](int b, std::int64_t total) {
            std::int64_t ratio = daily ? none : 0;
            if (total != 0)
                ratio = roundcy(cy(paths::dbl(r.bars[b].volume.raw()) / paths::dbl(total) * 100), decimals).raw();
            ratio_at(b, ratio);
        });
    return summed && fast;
}

} // namespace

void volumeratiosumseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    guarded([&] {
        if (!volumeratiosum_fast(r, series, n, m, first, last, out, def))
            paths::per_bar(r.count, first, last, out, [&](int k) { return volumeratiosum(db, series, n, m, k, def); });
        return 0;
    });
}

} // namespace indicators
