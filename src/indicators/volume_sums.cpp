// Volume sums, volume ratios and their sums.
#include "indicators/volume_sums.h"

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
        return roundcy(r, daily ? 2 : 4);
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
    if (!traded_totals(r, n, first, last, out, def, [&](int i, std::int64_t total) {
            out[static_cast<std::size_t>(i - first)] = Currency::from_raw(total);
        }))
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
    const int digits = daily ? 2 : 4;
    if (!traded_totals(r, n, first, last, out, def, [&](int i, std::int64_t total) {
            out[static_cast<std::size_t>(i - first)] = total == 0
                ? zero_total
                : paths::roundcy(cy(dbl(r.bars[i].volume) / paths::dbl(total) * 100), digits);
        }))
        paths::per_bar(r.count, first, last, out, [&](int k) { return volumeratio(db, series, n, k, def); });
}

void volumeratiosumseries(const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return volumeratiosum(db, series, n, m, k, def); });
}

} // namespace indicators
