// Volume ratio (VR): the share of the traded volume that fell on rising bars.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// Over the newest N bars with a volume above 0 up to count + k (bars with volume 0 on the way are passed
// over without counting), the volume of rising bars plus half that of unchanged bars, in percent of the
// total, one decimal. The walk stops at a bar without data and never walks bar 1; the default when it
// found fewer than N traded bars. N < 1 and k > 0 throw IndicatorError.
Currency vr(const store::Database& db, Series series, int n, int k, int def);

inline Currency vrdaily(const store::Database& db, int n, int k, int def) { return vr(db, Series::daily, n, k, def); }
inline Currency vrweekly(const store::Database& db, int n, int k, int def) { return vr(db, Series::weekly, n, k, def); }
inline Currency vrmonthly(const store::Database& db, int n, int k, int def)
{
    return vr(db, Series::monthly, n, k, def);
}
inline Currency vrsecond(const store::Database& db, int n, int k, int def) { return vr(db, Series::second, n, k, def); }

// Whole-series path (rules in series_paths.h): the member's value at every bar first..last into out.
void vrseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);

} // namespace indicators
