// Energy, popularity and price sums over a window, accumulated in single precision.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// Each member adds one term per bar of the N bars ending at count + k, oldest first, to a single-precision
// sum (through Currency at every step, so the sum is held to single precision after each bar), and returns
// it unrounded; the default comes back in single precision. The energies need the window to fit and data at
// its first bar; the popularities and the plus and minus energies need the bar before the window too, and
// data there; the price sums need only the window to fit and leave out bars without data and prices of 0.
// Bars without data elsewhere add the prices of the latest bar with data before them (SeriesView). N < 1 is
// an empty window (0); k > 0 throws IndicatorError.

// Energies, window's first bar tested: high − open, and open − low.
float strongenergy(const store::Database& db, Series series, int n, int k, int def);
float weakenergy(const store::Database& db, Series series, int n, int k, int def);
// Popularities, bar before the window tested: high − the previous close, and the previous close − low.
float strongpopularity(const store::Database& db, Series series, int n, int k, int def);
float weakpopularity(const store::Database& db, Series series, int n, int k, int def);
// Plus and minus energy, bar before the window tested: high − the previous bar's mid price (high + low) / 2,
// and that mid price − low.
float plusenergy(const store::Database& db, Series series, int n, int k, int def);
float minusenergy(const store::Database& db, Series series, int n, int k, int def);
// Sums of the highs, lows, closes and opens of the bars with data and a price other than 0.
float highsum(const store::Database& db, Series series, int n, int k, int def);
float lowsum(const store::Database& db, Series series, int n, int k, int def);
float closesum(const store::Database& db, Series series, int n, int k, int def);
float opensum(const store::Database& db, Series series, int n, int k, int def);

inline float strongenergydaily(const store::Database& db, int n, int k, int def)
{
    return strongenergy(db, Series::daily, n, k, def);
}
inline float strongenergyweekly(const store::Database& db, int n, int k, int def)
{
    return strongenergy(db, Series::weekly, n, k, def);
}
inline float strongenergymonthly(const store::Database& db, int n, int k, int def)
{
    return strongenergy(db, Series::monthly, n, k, def);
}
inline float strongenergysecond(const store::Database& db, int n, int k, int def)
{
    return strongenergy(db, Series::second, n, k, def);
}

inline float weakenergydaily(const store::Database& db, int n, int k, int def)
{
    return weakenergy(db, Series::daily, n, k, def);
}
inline float weakenergyweekly(const store::Database& db, int n, int k, int def)
{
    return weakenergy(db, Series::weekly, n, k, def);
}
inline float weakenergymonthly(const store::Database& db, int n, int k, int def)
{
    return weakenergy(db, Series::monthly, n, k, def);
}
inline float weakenergysecond(const store::Database& db, int n, int k, int def)
{
    return weakenergy(db, Series::second, n, k, def);
}

inline float strongpopularitydaily(const store::Database& db, int n, int k, int def)
{
    return strongpopularity(db, Series::daily, n, k, def);
}
inline float strongpopularityweekly(const store::Database& db, int n, int k, int def)
{
    return strongpopularity(db, Series::weekly, n, k, def);
}
inline float strongpopularitymonthly(const store::Database& db, int n, int k, int def)
{
    return strongpopularity(db, Series::monthly, n, k, def);
}
inline float strongpopularitysecond(const store::Database& db, int n, int k, int def)
{
    return strongpopularity(db, Series::second, n, k, def);
}

inline float weakpopularitydaily(const store::Database& db, int n, int k, int def)
{
    return weakpopularity(db, Series::daily, n, k, def);
}
inline float weakpopularityweekly(const store::Database& db, int n, int k, int def)
{
    return weakpopularity(db, Series::weekly, n, k, def);
}
inline float weakpopularitymonthly(const store::Database& db, int n, int k, int def)
{
    return weakpopularity(db, Series::monthly, n, k, def);
}
inline float weakpopularitysecond(const store::Database& db, int n, int k, int def)
{
    return weakpopularity(db, Series::second, n, k, def);
}

inline float plusenergydaily(const store::Database& db, int n, int k, int def)
{
    return plusenergy(db, Series::daily, n, k, def);
}
inline float plusenergyweekly(const store::Database& db, int n, int k, int def)
{
    return plusenergy(db, Series::weekly, n, k, def);
}
inline float plusenergymonthly(const store::Database& db, int n, int k, int def)
{
    return plusenergy(db, Series::monthly, n, k, def);
}
inline float plusenergysecond(const store::Database& db, int n, int k, int def)
{
    return plusenergy(db, Series::second, n, k, def);
}

inline float minusenergydaily(const store::Database& db, int n, int k, int def)
{
    return minusenergy(db, Series::daily, n, k, def);
}
inline float minusenergyweekly(const store::Database& db, int n, int k, int def)
{
    return minusenergy(db, Series::weekly, n, k, def);
}
inline float minusenergymonthly(const store::Database& db, int n, int k, int def)
{
    return minusenergy(db, Series::monthly, n, k, def);
}
inline float minusenergysecond(const store::Database& db, int n, int k, int def)
{
    return minusenergy(db, Series::second, n, k, def);
}

inline float highsumdaily(const store::Database& db, int n, int k, int def)
{
    return highsum(db, Series::daily, n, k, def);
}
inline float highsumweekly(const store::Database& db, int n, int k, int def)
{
    return highsum(db, Series::weekly, n, k, def);
}
inline float highsummonthly(const store::Database& db, int n, int k, int def)
{
    return highsum(db, Series::monthly, n, k, def);
}
inline float highsumsecond(const store::Database& db, int n, int k, int def)
{
    return highsum(db, Series::second, n, k, def);
}

inline float lowsumdaily(const store::Database& db, int n, int k, int def)
{
    return lowsum(db, Series::daily, n, k, def);
}
inline float lowsumweekly(const store::Database& db, int n, int k, int def)
{
    return lowsum(db, Series::weekly, n, k, def);
}
inline float lowsummonthly(const store::Database& db, int n, int k, int def)
{
    return lowsum(db, Series::monthly, n, k, def);
}
inline float lowsumsecond(const store::Database& db, int n, int k, int def)
{
    return lowsum(db, Series::second, n, k, def);
}

inline float closesumdaily(const store::Database& db, int n, int k, int def)
{
    return closesum(db, Series::daily, n, k, def);
}
inline float closesumweekly(const store::Database& db, int n, int k, int def)
{
    return closesum(db, Series::weekly, n, k, def);
}
inline float closesummonthly(const store::Database& db, int n, int k, int def)
{
    return closesum(db, Series::monthly, n, k, def);
}
inline float closesumsecond(const store::Database& db, int n, int k, int def)
{
    return closesum(db, Series::second, n, k, def);
}

inline float opensumdaily(const store::Database& db, int n, int k, int def)
{
    return opensum(db, Series::daily, n, k, def);
}
inline float opensumweekly(const store::Database& db, int n, int k, int def)
{
    return opensum(db, Series::weekly, n, k, def);
}
inline float opensummonthly(const store::Database& db, int n, int k, int def)
{
    return opensum(db, Series::monthly, n, k, def);
}
inline float opensumsecond(const store::Database& db, int n, int k, int def)
{
    return opensum(db, Series::second, n, k, def);
}

// The ten members above, for the series form.
enum class EnergyKind {
    strongenergy,
    weakenergy,
    strongpopularity,
    weakpopularity,
    plusenergy,
    minusenergy,
    highsum,
    lowsum,
    closesum,
    opensum,
};

// Series form (the contract of bollingerseries in bollinger_series.h): the member named by kind, over n bars,
// at every bar i of first .. last into out[i − first], as the member gives it with k = i − count.
void energyseries(const store::Database& db, EnergyKind kind, Series series, int n, int first, int last,
    std::span<float> out, int def);

} // namespace indicators
