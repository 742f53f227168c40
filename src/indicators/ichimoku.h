// Ichimoku lines: mid prices of windows, the two leading spans and the lagging span.
#pragma once

#include <span>

#include "indicators/series.h"
#include "indicators/state.h"

namespace indicators {

// Results keep four decimals, no further rounding.

// (highest high + lowest low) / 2 over the N bars ending at count + k, through highmax and lowmin (which
// shorten the window to the bars that exist and leave their side outputs). The default when they have no
// value or the mid price is exactly 0. k > 0 throws IndicatorError.
Currency midprice(const store::Database& db, State& state, Series series, int n, int k, int def);

// The mean of the mid prices over N1 and N2 bars at offset k − s: drawn s bars after the bar it is taken
// from, so a value exists for k up to s (bars past the newest). k − s > 0 throws IndicatorError.
Currency leadspan1(const store::Database& db, State& state, Series series, int n1, int n2, int s, int k, int def);

// The mid price over N bars at offset k − s, with the caller's default.
Currency leadspan2(const store::Database& db, State& state, Series series, int n, int s, int k, int def);

// The close of bar count + k + s, unrounded: the default when that bar lies past the newest bar or before
// bar 1, or when bar count + k (where the value is drawn) has no data.
Currency lagspan(const store::Database& db, Series series, int s, int k, int def);

inline Currency midpricedaily(const store::Database& db, State& st, int n, int k, int def)
{
    return midprice(db, st, Series::daily, n, k, def);
}
inline Currency midpriceweekly(const store::Database& db, State& st, int n, int k, int def)
{
    return midprice(db, st, Series::weekly, n, k, def);
}
inline Currency midpricemonthly(const store::Database& db, State& st, int n, int k, int def)
{
    return midprice(db, st, Series::monthly, n, k, def);
}
inline Currency midpricesecond(const store::Database& db, State& st, int n, int k, int def)
{
    return midprice(db, st, Series::second, n, k, def);
}

inline Currency leadspan1daily(const store::Database& db, State& st, int n1, int n2, int s, int k, int def)
{
    return leadspan1(db, st, Series::daily, n1, n2, s, k, def);
}
inline Currency leadspan1weekly(const store::Database& db, State& st, int n1, int n2, int s, int k, int def)
{
    return leadspan1(db, st, Series::weekly, n1, n2, s, k, def);
}
inline Currency leadspan1monthly(const store::Database& db, State& st, int n1, int n2, int s, int k, int def)
{
    return leadspan1(db, st, Series::monthly, n1, n2, s, k, def);
}
inline Currency leadspan1second(const store::Database& db, State& st, int n1, int n2, int s, int k, int def)
{
    return leadspan1(db, st, Series::second, n1, n2, s, k, def);
}

inline Currency leadspan2daily(const store::Database& db, State& st, int n, int s, int k, int def)
{
    return leadspan2(db, st, Series::daily, n, s, k, def);
}
inline Currency leadspan2weekly(const store::Database& db, State& st, int n, int s, int k, int def)
{
    return leadspan2(db, st, Series::weekly, n, s, k, def);
}
inline Currency leadspan2monthly(const store::Database& db, State& st, int n, int s, int k, int def)
{
    return leadspan2(db, st, Series::monthly, n, s, k, def);
}
inline Currency leadspan2second(const store::Database& db, State& st, int n, int s, int k, int def)
{
    return leadspan2(db, st, Series::second, n, s, k, def);
}

inline Currency lagspandaily(const store::Database& db, int s, int k, int def)
{
    return lagspan(db, Series::daily, s, k, def);
}
inline Currency lagspanweekly(const store::Database& db, int s, int k, int def)
{
    return lagspan(db, Series::weekly, s, k, def);
}
inline Currency lagspanmonthly(const store::Database& db, int s, int k, int def)
{
    return lagspan(db, Series::monthly, s, k, def);
}
inline Currency lagspansecond(const store::Database& db, int s, int k, int def)
{
    return lagspan(db, Series::second, s, k, def);
}

// Whole-series paths (rules in series_paths.h): the member's value at every bar first..last into out. The
// leading spans reach s bars past the newest: for them last ≤ count + s. No side outputs (see highmaxseries).
void midpriceseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void leadspan1series(const store::Database& db, Series series, int n1, int n2, int s, int first, int last,
    std::span<Currency> out, int def);
void leadspan2series(
    const store::Database& db, Series series, int n, int s, int first, int last, std::span<Currency> out, int def);
void lagspanseries(
    const store::Database& db, Series series, int s, int first, int last, std::span<Currency> out, int def);

} // namespace indicators
