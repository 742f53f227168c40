// Regression of the chart stock's deviation rate on the second stock's: intercept α, slope β and
// correlation γ.
#pragma once

#include <span>

#include "indicators/series.h"
#include "indicators/state.h"

namespace indicators {

// Over the N points at offsets k, k − 1, …, k − N + 1, x is the second stock's and y the chart stock's M-bar
// moving-average deviation rate of the same series pair (daily, weekly or monthly: pass Series::daily,
// weekly or monthly). The points are left in state.regression_x and regression_y (sized to N afresh by
// every call). Results have four decimals, not rounded further. The default when count < M + N − k, when a
// point's rate has no value, and when the points leave no line to fit (all x equal, or for γ all y equal
// too: a zero pivot or a zero spread). N < 1, M < 1 and k > 0 throw IndicatorError.
Currency alpha(const store::Database& db, State& state, Series series, int m, int n, int k, int def);
Currency beta(const store::Database& db, State& state, Series series, int m, int n, int k, int def);
Currency gamma(const store::Database& db, State& state, Series series, int m, int n, int k, int def);

inline Currency alphadaily(const store::Database& db, State& st, int m, int n, int k, int def)
{
    return alpha(db, st, Series::daily, m, n, k, def);
}
inline Currency alphaweekly(const store::Database& db, State& st, int m, int n, int k, int def)
{
    return alpha(db, st, Series::weekly, m, n, k, def);
}
inline Currency alphamonthly(const store::Database& db, State& st, int m, int n, int k, int def)
{
    return alpha(db, st, Series::monthly, m, n, k, def);
}

inline Currency betadaily(const store::Database& db, State& st, int m, int n, int k, int def)
{
    return beta(db, st, Series::daily, m, n, k, def);
}
inline Currency betaweekly(const store::Database& db, State& st, int m, int n, int k, int def)
{
    return beta(db, st, Series::weekly, m, n, k, def);
}
inline Currency betamonthly(const store::Database& db, State& st, int m, int n, int k, int def)
{
    return beta(db, st, Series::monthly, m, n, k, def);
}

inline Currency gammadaily(const store::Database& db, State& st, int m, int n, int k, int def)
{
    return gamma(db, st, Series::daily, m, n, k, def);
}
inline Currency gammaweekly(const store::Database& db, State& st, int m, int n, int k, int def)
{
    return gamma(db, st, Series::weekly, m, n, k, def);
}
inline Currency gammamonthly(const store::Database& db, State& st, int m, int n, int k, int def)
{
    return gamma(db, st, Series::monthly, m, n, k, def);
}

// Whole-series paths (rules in series_paths.h): the member's value at every bar first..last into out. They
// leave nothing in State::regression_x and regression_y.
void alphaseries(
    const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def);
void betaseries(
    const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def);
void gammaseries(
    const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def);

} // namespace indicators
