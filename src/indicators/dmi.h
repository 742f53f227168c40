// Directional indicators +DI and −DI and the average directional index ADX: plain sums, nothing smoothed.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// The upward (pdi) or downward (mdi) movement summed over the N bars ending at count + k, in percent of
// their summed true range; bar t − N only supplies the previous values and must hold data. Four decimals,
// not rounded further; the default when the range sum is 0. N < 1 and k > 0 throw IndicatorError.
Currency pdi(const store::Database& db, Series series, int n, int k, int def);
Currency mdi(const store::Database& db, Series series, int n, int k, int def);

// The mean over the M bars ending at count + k of |+DI − −DI| / (+DI + −DI), each ratio held to four
// decimals, in percent. The DIs are asked with the caller's own default; any failing bar, or a bar whose
// DIs are both 0, gives the default. M < 1 throws IndicatorError.
Currency adx(const store::Database& db, Series series, int m, int n, int k, int def);

inline Currency pdidaily(const store::Database& db, int n, int k, int def) { return pdi(db, Series::daily, n, k, def); }
inline Currency pdiweekly(const store::Database& db, int n, int k, int def)
{
    return pdi(db, Series::weekly, n, k, def);
}
inline Currency pdimonthly(const store::Database& db, int n, int k, int def)
{
    return pdi(db, Series::monthly, n, k, def);
}
inline Currency pdisecond(const store::Database& db, int n, int k, int def)
{
    return pdi(db, Series::second, n, k, def);
}

inline Currency mdidaily(const store::Database& db, int n, int k, int def) { return mdi(db, Series::daily, n, k, def); }
inline Currency mdiweekly(const store::Database& db, int n, int k, int def)
{
    return mdi(db, Series::weekly, n, k, def);
}
inline Currency mdimonthly(const store::Database& db, int n, int k, int def)
{
    return mdi(db, Series::monthly, n, k, def);
}
inline Currency mdisecond(const store::Database& db, int n, int k, int def)
{
    return mdi(db, Series::second, n, k, def);
}

inline Currency adxdaily(const store::Database& db, int m, int n, int k, int def)
{
    return adx(db, Series::daily, m, n, k, def);
}
inline Currency adxweekly(const store::Database& db, int m, int n, int k, int def)
{
    return adx(db, Series::weekly, m, n, k, def);
}
inline Currency adxmonthly(const store::Database& db, int m, int n, int k, int def)
{
    return adx(db, Series::monthly, m, n, k, def);
}
inline Currency adxsecond(const store::Database& db, int m, int n, int k, int def)
{
    return adx(db, Series::second, m, n, k, def);
}

// Whole-series paths (rules in series_paths.h): the member's value at every bar first..last into out.
void pdiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void mdiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void adxseries(
    const store::Database& db, Series series, int m, int n, int first, int last, std::span<Currency> out, int def);

} // namespace indicators
