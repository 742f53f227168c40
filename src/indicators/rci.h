// Rank correlation index (RCI): how closely the order of the closes follows the order of time.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// The rank correlation of the N closes ending at count + k against their dates, scaled to −100 .. +100,
// one decimal: +100 when every close is above the one before, −100 when below. Equal closes share the mean
// of their ranks, so N equal closes give 50. A bar without data after the window's first takes part with the
// close of the latest bar with data before it. The default when the window does not fit or its first bar has
// no data. N < 2 and k > 0 throw IndicatorError.
Currency rci(const store::Database& db, Series series, int n, int k, int def);

inline Currency rcidaily(const store::Database& db, int n, int k, int def) { return rci(db, Series::daily, n, k, def); }
inline Currency rciweekly(const store::Database& db, int n, int k, int def)
{
    return rci(db, Series::weekly, n, k, def);
}
inline Currency rcimonthly(const store::Database& db, int n, int k, int def)
{
    return rci(db, Series::monthly, n, k, def);
}
inline Currency rcisecond(const store::Database& db, int n, int k, int def)
{
    return rci(db, Series::second, n, k, def);
}

// Series form (the contract of bollingerseries in bollinger_series.h): rci(n) at every bar i of first .. last
// into out[i − first], as the member gives it with k = i − count.
void rciseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);

} // namespace indicators
