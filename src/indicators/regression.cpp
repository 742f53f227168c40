// Least-squares line and correlation of two deviation-rate series, in Currency arithmetic throughout.
#include "indicators/regression.h"

#include <cmath>
#include <optional>
#include <stdexcept>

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

// The sums over the points that the line and the correlation are formed from, each term as the members form it.
struct Sums {
    Currency ones, x, xx, y, xy, yy, product; // product: Σ x × y as a Currency product
};

// The normal equations solved by Gauss-Jordan elimination without pivot search, every entry a Currency value;
// nothing when a pivot is 0 (all x equal, or a single point).
std::optional<Line> solve(const Sums& s)
{
    Currency a[2][3] = { { s.ones, s.x, s.y }, { s.x, s.xx, s.xy } };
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
    Sums s;
    s.ones = p[0];
    s.x = p[1];
    s.xx = p[2];
    s.y = q[0];
    s.xy = q[1];
    return solve(s);
}

// The correlation from its sums; nothing when the product of the spreads is not above 0.
std::optional<Currency> correlation(const Sums& s, int n)
{
    Currency spread_y = s.yy - cy(std::pow(dbl(s.y), 2.0) / n);
    Currency spread_x = s.xx - cy(std::pow(dbl(s.x), 2.0) / n);
    Currency d = spread_x * spread_y;
    // A product of the spreads of 0 (a single point, all x or all y equal) leaves no correlation; a
    // negative one can only come from rounding.
    if (d <= Currency(0))
        return std::nullopt;
    Currency cross = s.product - cy(dbl(s.x * s.y) / n);
    return cy(dbl(cross) / std::sqrt(dbl(d)));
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
        Sums s;
        for (int i = 1; i <= n; ++i) {
            Currency x = state.regression_x[i];
            Currency y = state.regression_y[i];
            s.y += y;
            s.x += x;
            s.product += x * y;
            s.yy += cy(std::pow(dbl(y), 2.0));
            s.xx += cy(std::pow(dbl(x), 2.0));
        }
        return correlation(s, n).value_or(Currency(def));
    });
}

namespace {

enum class Kind { alpha, beta, gamma };

// The rates are one-decimal percentages, so every term the members form from them is exact: x = 1000a raw gives
// cy(x²) = a² × 100 raw whatever the last bit of the double square, and so for x × y. Rates up to this magnitude
// (raw) keep every sum over 2¹⁵ points inside 63 bits; a larger one, or one off the 0.1 grid, sends the range to
// the members.
constexpr std::int64_t kLargestRate = std::int64_t { 1000 } << 19;

bool usable_rate(std::int64_t v) { return v % 1000 == 0 && v <= kLargestRate && v >= -kLargestRate; }

// The points of the bars first − N + 1 .. last as deviation rates of both stocks, their sums over the N points of
// each bar kept running; false where the members must decide. Failures on the way (an average of 0, an overflow)
// give false too: the member stops at the newest point without a value and may never reach them.
bool regression_fast(const store::Database& db, Series series, int m, int n, int first, int last,
    std::span<Currency> out, int def, Kind kind)
{
    const paths::Raw ry = paths::raw(db, series), rx = paths::raw(db, second_of(series));
    // The members take each stock's rates at its own count + k: the bars pair up one to one only where both stocks
    // hold as many.
    if (m < 1 || ry.count != rx.count || !ry.usable || !rx.usable || !paths::fits16(static_cast<long long>(m) + n)
        || !paths::fits16(static_cast<long long>(m) + n + ry.count - first)
        || !paths::fits16(static_cast<long long>(first) - ry.count - n))
        return false;
    const int from = std::max(1, first - n + 1);
    const std::int64_t none = std::int64_t { def } * Currency::kScale;
    paths::MovingAverage average_y(ry, m, from), average_x(rx, m, from);
    struct Terms {
        std::int64_t x = 0, y = 0, xx = 0, xy = 0, yy = 0;
    };
    paths::Ring<Terms> ring(static_cast<std::size_t>(n));
    Terms sum;
    int without = 0; // the newest bar whose point has no value (0: none)
    return fastpath([&] {
        for (int j = from; j <= last; ++j) {
            std::int64_t ay = 0, cy_ = 0, ax = 0, cx = 0;
            if (!average_y.next(j, ay, cy_) || !average_x.next(j, ax, cx))
                return false;
            const std::int64_t x = paths::deviation_rate(ax, cx, def), y = paths::deviation_rate(ay, cy_, def);
            Terms t;
            if (x == none || y == none) {
                without = j;
            } else {
                if (!usable_rate(x) || !usable_rate(y))
                    return false;
                t = Terms { x, y, x * x / Currency::kScale, x * y / Currency::kScale, y * y / Currency::kScale };
            }
            const Terms old = ring.push(t);
            sum.x += t.x - old.x;
            sum.y += t.y - old.y;
            sum.xx += t.xx - old.xx;
            sum.xy += t.xy - old.xy;
            sum.yy += t.yy - old.yy;
            if (j < first)
                continue;
            Currency& o = out[static_cast<std::size_t>(j - first)];
            if (j < m + n || without > j - n) {
                o = Currency(def);
                continue;
            }
            Sums s;
            s.ones = Currency::from_raw(std::int64_t { n } * Currency::kScale);
            s.x = Currency::from_raw(sum.x);
            s.y = Currency::from_raw(sum.y);
            s.xx = Currency::from_raw(sum.xx);
            s.xy = s.product = Currency::from_raw(sum.xy);
            s.yy = Currency::from_raw(sum.yy);
            if (kind == Kind::gamma) {
                o = correlation(s, n).value_or(Currency(def));
            } else {
                const auto line = solve(s);
                o = !line ? Currency(def) : kind == Kind::alpha ? line->a : line->b;
            }
        }
        return true;
    });
}

void regression_series(const store::Database& db, Series series, int m, int n, int first, int last,
    std::span<Currency> out, int def, Kind kind)
{
    require(n >= 1, "regression with fewer than one point");
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first || regression_fast(db, series, m, n, first, last, out, def, kind))
        return;
    State st;
    const auto member = kind == Kind::alpha ? alpha : kind == Kind::beta ? beta : gamma;
    paths::per_bar(r.count, first, last, out, [&](int k) { return member(db, st, series, m, n, k, def); });
}

} // namespace

void alphaseries(
    const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    regression_series(db, series, m, n, first, last, out, def, Kind::alpha);
}

void betaseries(
    const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    regression_series(db, series, m, n, first, last, out, def, Kind::beta);
}

void gammaseries(
    const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def)
{
    regression_series(db, series, m, n, first, last, out, def, Kind::gamma);
}

} // namespace indicators
