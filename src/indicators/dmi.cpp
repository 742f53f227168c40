// +DI, −DI and ADX from directional movements and true ranges in Currency arithmetic.
#include "indicators/dmi.h"

#include <cmath>

#include "indicators/rules.h"
#include "indicators/series_paths.h"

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

void pdiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return pdi(db, series, n, k, def); });
}

void mdiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return mdi(db, series, n, k, def); });
}

void adxseries(const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    paths::per_bar(r.count, first, last, out, [&](int k) { return adx(db, series, m, n, k, def); });
}

} // namespace indicators
