// Volume sums over N bars, one bar's volume as a share of that sum, and sums of such shares.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// Only bars with a volume other than 0 and −1 add to a total. A period below 1 is an empty window, not an
// error; an offset k > 0 throws IndicatorError.

// The total volume of the N bars ending at count + k, unrounded (0 when none traded); the default only when
// the window does not fit. The window's first bar is not tested for data.
Currency volumesum(const store::Database& db, Series series, int n, int k, int def);

inline Currency volumesumdaily(const store::Database& db, int n, int k, int def)
{
    return volumesum(db, Series::daily, n, k, def);
}
inline Currency volumesumweekly(const store::Database& db, int n, int k, int def)
{
    return volumesum(db, Series::weekly, n, k, def);
}
inline Currency volumesummonthly(const store::Database& db, int n, int k, int def)
{
    return volumesum(db, Series::monthly, n, k, def);
}
inline Currency volumesumsecond(const store::Database& db, int n, int k, int def)
{
    return volumesum(db, Series::second, n, k, def);
}

// The volume of bar count + k as stored (0 and −1 included) in percent of the N-bar total. Daily series
// (both stocks): one decimal, the default on a zero total. Weekly and monthly: three decimals, 0 on a zero
// total.
Currency volumeratio(const store::Database& db, Series series, int n, int k, int def);

inline Currency volumeratiodaily(const store::Database& db, int n, int k, int def)
{
    return volumeratio(db, Series::daily, n, k, def);
}
inline Currency volumeratiosecond(const store::Database& db, int n, int k, int def)
{
    return volumeratio(db, Series::second, n, k, def);
}
inline Currency volumeratioweekly(const store::Database& db, int n, int k, int def)
{
    return volumeratio(db, Series::weekly, n, k, def);
}
inline Currency volumeratiomonthly(const store::Database& db, int n, int k, int def)
{
    return volumeratio(db, Series::monthly, n, k, def);
}

// The exact total of the M volume ratios ending at count + k, k − 1, …; it asks for N + M bars. Daily
// series: the default when the bar before the oldest window has no data or when no ratio counted. Weekly and
// monthly: no bar test, and 0 when no ratio counted.
Currency volumeratiosum(const store::Database& db, Series series, int n, int m, int k, int def);

inline Currency volumeratiosumdaily(const store::Database& db, int n, int m, int k, int def)
{
    return volumeratiosum(db, Series::daily, n, m, k, def);
}
inline Currency volumeratiosumsecond(const store::Database& db, int n, int m, int k, int def)
{
    return volumeratiosum(db, Series::second, n, m, k, def);
}
inline Currency volumeratiosumweekly(const store::Database& db, int n, int m, int k, int def)
{
    return volumeratiosum(db, Series::weekly, n, m, k, def);
}
inline Currency volumeratiosummonthly(const store::Database& db, int n, int m, int k, int def)
{
    return volumeratiosum(db, Series::monthly, n, m, k, def);
}

// Whole-series paths (rules in series_paths.h): the member's value at every bar first..last into out.
void volumesumseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void volumeratioseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void volumeratiosumseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def);

} // namespace indicators
