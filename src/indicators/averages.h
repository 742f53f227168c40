// Moving averages of the close and of the daily volume, and the mean daily close inside a week or month.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// Every member computes one value at bar count + k of its series (k = 0 the newest bar, k < 0 older ones)
// and returns the default when it cannot: a window of N bars must fit (count ≥ N − k) and its first bar must
// hold data. N < 1 and k > 0 throw IndicatorError.

// The mean close of the N bars ending at count + k, three decimals (half away from zero). Bars without data
// inside the window, other than the first, count with the close of the latest bar with data before them.
Currency ma(const store::Database& db, Series series, int n, int k, int def);

inline Currency madaily(const store::Database& db, int n, int k, int def) { return ma(db, Series::daily, n, k, def); }
inline Currency maweekly(const store::Database& db, int n, int k, int def) { return ma(db, Series::weekly, n, k, def); }
inline Currency mamonthly(const store::Database& db, int n, int k, int def)
{
    return ma(db, Series::monthly, n, k, def);
}
inline Currency masecond(const store::Database& db, int n, int k, int def) { return ma(db, Series::second, n, k, def); }
inline Currency masecondweekly(const store::Database& db, int n, int k, int def)
{
    return ma(db, Series::second_weekly, n, k, def);
}
inline Currency masecondmonthly(const store::Database& db, int n, int k, int def)
{
    return ma(db, Series::second_monthly, n, k, def);
}

// The same on the chart stock's daily volume, except that bars without data inside the window are left out:
// the mean of the volumes of the days with data.
Currency volumemadaily(const store::Database& db, int n, int k, int def);

// The mean daily close of the days inside weekly or monthly bar count + k (any k ≥ 0 means the newest bar),
// four decimals, unrounded. Leading days without data are left out; days without data after the first day
// with data count with the close of the latest day with data before them. The default when every day lacks
// data or the period's last day does.
// A period before bar 1, or a period whose first day is not among the daily bars, throws IndicatorError.
Currency inneraverage(const store::Database& db, Series series, int k, int def);

inline Currency inneraverageweekly(const store::Database& db, int k, int def)
{
    return inneraverage(db, Series::weekly, k, def);
}
inline Currency inneraveragemonthly(const store::Database& db, int k, int def)
{
    return inneraverage(db, Series::monthly, k, def);
}

// Whole-series paths (rules in series_paths.h): the member's value at every bar first..last into out.
void maseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void volumemadailyseries(const store::Database& db, int n, int first, int last, std::span<Currency> out, int def);

} // namespace indicators
