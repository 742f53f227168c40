// Least-squares line and correlation of two deviation-rate series, in Currency arithmetic throughout.
#include "indicators/regression.h"

#include <cmath>
#include <optional>

#include "indicators/deviation.h"
#include "indicators/rules.h"
#include "indicators/series_paths.h"

namespace indicators {

using namespace rules;

namespace {

// The second stock's series that pairs with a chart stock's series.
Series second_of(Series series)
{
    switch (series) {
    case Series::weekly:
        return Series::second_weekly;
    case Series::monthly:
        return Series::second_monthly;
    default:
        return Series::second;
    }
}

// Sizes the work arrays and gathers the points; false when the window test fails or a rate has no value.
bool gather(const store::Database& db, State& state, Series series, int m, int n, int k, int def)
{
    require(n >= 1, "regression with fewer than one point");
    state.regression_x.assign(static_cast<std::size_t>(n) + 1, Currency(0));
    state.regression_y.assign(static_cast<std::size_t>(n) + 1, Currency(0));
    require_offset(k);
    SeriesView s(db, series);
    if (s.count() < i16(i16(m + n) - k))
        return false;
    const Currency none(def);
    for (int i = 1; i <= n; ++i) {
        int o = i16(k - (i - 1));
        Currency x = madeviation(db, second_of(series), m, o, def);
        Currency y = madeviation(db, series, m, o, def);
        state.regression_x[i] = x;
        state.regression_y[i] = y;
        if (x == none || y == none)
            return false;
    }
    return true;
}

struct Line {
    Currency a, b;
};

// The normal equations solved by Gauss-Jordan elimination without pivot search, every entry a Currency value;
// nothing when a pivot is 0 (all x equal, or a single point).
std::optional<Line> fit(const State& state, int n)
{
    Currency p[3], q[2];
    for (int i = 1; i <= n; ++i) {
        double x = dbl(state.regression_x[i]);
        double y = dbl(state.regression_y[i]);
        for (int j = 0; j < 3; ++j)
            p[j] += cy(std::pow(x, j));
        for (int j = 0; j < 2; ++j)
            q[j] += cy(std::pow(x, j) * y);
    }
    Currency a[2][3] = { { p[0], p[1], q[0] }, { p[1], p[2], q[1] } };
    for (int i = 0; i < 2; ++i) {
        Currency pivot = a[i][i];
        if (pivot == Currency(0))
            return std::nullopt;
        for (int j = i; j < 3; ++j)
            a[i][j] = cy(dbl(a[i][j]) / dbl(pivot));
        int other = 1 - i;
        Currency f = a[other][i];
        for (int j = i; j < 3; ++j)
            a[other][j] = a[other][j] - f * a[i][j];
    }
    return Line { a[0][2], a[1][2] };
}

} // namespace

Currency alpha(const store::Database& db, State& state, Series series, int m, int n, int k, int def)
{
    return guarded([&] {
        if (!gather(db, state, series, m, n, k, def))
            return Currency(def);
        auto line = fit(state, n);
        return line ? line->a : Currency(def);
    });
}

Currency beta(const store::Database& db, State& state, Series series, int m, int n, int k, int def)
{
    return guarded([&] {
        if (!gather(db, state, series, m, n, k, def))
            return Currency(def);
        auto line = fit(state, n);
        return line ? line->b : Currency(def);
    });
}

Currency gamma(const store::Database& db, State& state, Series series, int m, int n, int k, int def)
{
    return guarded([&] {
        if (!gather(db, state, series, m, n, k, def))
            return Currency(def);
        Currency sy, sx, sxy, syy, sxx;
        for (int i = 1; i <= n; ++i) {
            Currency x = state.regression_x[i];
            Currency y = state.regression_y[i];
            sy += y;
            sx += x;
            sxy += x * y;
            syy += cy(std::pow(dbl(y), 2.0));
            sxx += cy(std::pow(dbl(x), 2.0));
        }
        Currency spread_y = syy - cy(std::pow(dbl(sy), 2.0) / n);
        Currency spread_x = sxx - cy(std::pow(dbl(sx), 2.0) / n);
        Currency d = spread_x * spread_y;
        // A product of the spreads of 0 (a single point, all x or all y equal) leaves no correlation; a
        // negative one can only come from rounding.
        if (d <= Currency(0))
            return Currency(def);
        Currency cross = sxy - cy(dbl(sx * sy) / n);
        return cy(dbl(cross) / std::sqrt(dbl(d)));
    });
}

void alphaseries(const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    State st;
    paths::per_bar(r.count, first, last, out, [&](int k) { return alpha(db, st, series, m, n, k, def); });
}

void betaseries(const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    State st;
    paths::per_bar(r.count, first, last, out, [&](int k) { return beta(db, st, series, m, n, k, def); });
}

void gammaseries(const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    State st;
    paths::per_bar(r.count, first, last, out, [&](int k) { return gamma(db, st, series, m, n, k, def); });
}

} // namespace indicators
