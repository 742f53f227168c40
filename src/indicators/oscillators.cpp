// RSI over close-to-close changes; stochastics from the window extremes.
#include "indicators/oscillators.h"

#include "indicators/extremes.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"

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
        return roundcy(cy(dbl(up) / dbl(up + down) * 100), 2);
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
        return roundcy(cy(dbl(s.bar(last).close - ll) / dbl(hh - ll) * 100), 2);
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
        return roundcy(cy(dbl(above_low) / dbl(range) * 100), 2);
    });
}

void rsiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return rsi(db, series, n, k, def); });
}

void stochkseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    State st;
    paths::per_bar(r.count, first, last, out, [&](int k) { return stochk(db, st, series, n, k, def); });
}

void stochdseries(const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    State st;
    paths::per_bar(r.count, first, last, out, [&](int k) { return stochd(db, st, series, n, m, k, def); });
}

} // namespace indicators
