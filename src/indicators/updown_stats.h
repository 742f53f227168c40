// Rising and falling bar statistics: volumes, price moves and counts of the bars that rose or fell.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// Each bar of the N bars ending at count + k is compared with the bar before it (a bar without data holding
// the close of the latest bar with data before it): rising, falling or unchanged. Untraded bars (volume 0 or
// −1) are never compared; a bar without data (volume −1) and a stock's first day with data, which has no close
// before it, count neither as a move nor towards the next one. Results are exact and unrounded; the default only when
// the window and the bar before it do not fit (N + 1 bars); N < 1 is an empty window (0). k > 0 throws IndicatorError.

// The volume of the rising (falling) bars plus that of the unchanged bars just before each of them;
// untraded bars are passed over and keep the pending volume.
Currency upvolume(const store::Database& db, Series series, int n, int k, int def);
Currency downvolume(const store::Database& db, Series series, int n, int k, int def);
// The total rise of the rising bars, or the total fall of the falling bars (a positive amount).
Currency risesum(const store::Database& db, Series series, int n, int k, int def);
Currency fallsum(const store::Database& db, Series series, int n, int k, int def);
// The number of rising (falling) bars plus the unchanged and untraded (volume 0) bars just before each of them.
Currency updays(const store::Database& db, Series series, int n, int k, int def);
Currency downdays(const store::Database& db, Series series, int n, int k, int def);

inline Currency upvolumedaily(const store::Database& db, int n, int k, int def)
{
    return upvolume(db, Series::daily, n, k, def);
}
inline Currency upvolumeweekly(const store::Database& db, int n, int k, int def)
{
    return upvolume(db, Series::weekly, n, k, def);
}
inline Currency upvolumemonthly(const store::Database& db, int n, int k, int def)
{
    return upvolume(db, Series::monthly, n, k, def);
}
inline Currency upvolumesecond(const store::Database& db, int n, int k, int def)
{
    return upvolume(db, Series::second, n, k, def);
}

inline Currency downvolumedaily(const store::Database& db, int n, int k, int def)
{
    return downvolume(db, Series::daily, n, k, def);
}
inline Currency downvolumeweekly(const store::Database& db, int n, int k, int def)
{
    return downvolume(db, Series::weekly, n, k, def);
}
inline Currency downvolumemonthly(const store::Database& db, int n, int k, int def)
{
    return downvolume(db, Series::monthly, n, k, def);
}
inline Currency downvolumesecond(const store::Database& db, int n, int k, int def)
{
    return downvolume(db, Series::second, n, k, def);
}

inline Currency risesumdaily(const store::Database& db, int n, int k, int def)
{
    return risesum(db, Series::daily, n, k, def);
}
inline Currency risesumweekly(const store::Database& db, int n, int k, int def)
{
    return risesum(db, Series::weekly, n, k, def);
}
inline Currency risesummonthly(const store::Database& db, int n, int k, int def)
{
    return risesum(db, Series::monthly, n, k, def);
}
inline Currency risesumsecond(const store::Database& db, int n, int k, int def)
{
    return risesum(db, Series::second, n, k, def);
}

inline Currency fallsumdaily(const store::Database& db, int n, int k, int def)
{
    return fallsum(db, Series::daily, n, k, def);
}
inline Currency fallsumweekly(const store::Database& db, int n, int k, int def)
{
    return fallsum(db, Series::weekly, n, k, def);
}
inline Currency fallsummonthly(const store::Database& db, int n, int k, int def)
{
    return fallsum(db, Series::monthly, n, k, def);
}
inline Currency fallsumsecond(const store::Database& db, int n, int k, int def)
{
    return fallsum(db, Series::second, n, k, def);
}

inline Currency updaysdaily(const store::Database& db, int n, int k, int def)
{
    return updays(db, Series::daily, n, k, def);
}
inline Currency updaysweekly(const store::Database& db, int n, int k, int def)
{
    return updays(db, Series::weekly, n, k, def);
}
inline Currency updaysmonthly(const store::Database& db, int n, int k, int def)
{
    return updays(db, Series::monthly, n, k, def);
}
inline Currency updayssecond(const store::Database& db, int n, int k, int def)
{
    return updays(db, Series::second, n, k, def);
}

inline Currency downdaysdaily(const store::Database& db, int n, int k, int def)
{
    return downdays(db, Series::daily, n, k, def);
}
inline Currency downdaysweekly(const store::Database& db, int n, int k, int def)
{
    return downdays(db, Series::weekly, n, k, def);
}
inline Currency downdaysmonthly(const store::Database& db, int n, int k, int def)
{
    return downdays(db, Series::monthly, n, k, def);
}
inline Currency downdayssecond(const store::Database& db, int n, int k, int def)
{
    return downdays(db, Series::second, n, k, def);
}

// Whole-series paths (rules in series_paths.h): the member's value at every bar first..last into out.
void upvolumeseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void downvolumeseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void risesumseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void fallsumseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void updaysseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void downdaysseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);

} // namespace indicators
