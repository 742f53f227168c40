// Deviation from the moving average, the two stocks' deviation gap, envelopes, Bollinger bands, price ratio.
#pragma once

#include "indicators/series.h"

namespace indicators {

// (close − MA) / MA in percent, one decimal, at bar count + k; the default when the moving average has none.
// A bar without data there gives the close of the latest bar with data before it. A moving average of 0 throws
// IndicatorError.
Currency madeviation(const store::Database& db, Series series, int n, int k, int def);

inline Currency madeviationdaily(const store::Database& db, int n, int k, int def)
{
    return madeviation(db, Series::daily, n, k, def);
}
inline Currency madeviationweekly(const store::Database& db, int n, int k, int def)
{
    return madeviation(db, Series::weekly, n, k, def);
}
inline Currency madeviationmonthly(const store::Database& db, int n, int k, int def)
{
    return madeviation(db, Series::monthly, n, k, def);
}
inline Currency madeviationsecond(const store::Database& db, int n, int k, int def)
{
    return madeviation(db, Series::second, n, k, def);
}
inline Currency madeviationsecondweekly(const store::Database& db, int n, int k, int def)
{
    return madeviation(db, Series::second_weekly, n, k, def);
}
inline Currency madeviationsecondmonthly(const store::Database& db, int n, int k, int def)
{
    return madeviation(db, Series::second_monthly, n, k, def);
}

// The chart stock's daily deviation rate minus the second stock's, formed from the unrounded rates and then
// rounded to one decimal (so it can differ by 0.1 from the difference of the two rounded rates).
Currency madeviationgapdaily(const store::Database& db, int n, int k, int def);

// MA + MA × p / 100 (p in percent, negative for the lower line), the width rounded to three decimals.
Currency envelope(const store::Database& db, Series series, int n, int p, int k, int def);

inline Currency envelopedaily(const store::Database& db, int n, int p, int k, int def)
{
    return envelope(db, Series::daily, n, p, k, def);
}
inline Currency envelopeweekly(const store::Database& db, int n, int p, int k, int def)
{
    return envelope(db, Series::weekly, n, p, k, def);
}
inline Currency envelopemonthly(const store::Database& db, int n, int p, int k, int def)
{
    return envelope(db, Series::monthly, n, p, k, def);
}
inline Currency envelopesecond(const store::Database& db, int n, int p, int k, int def)
{
    return envelope(db, Series::second, n, p, k, def);
}

// MA + m standard deviations of the window's closes around the rounded MA (population deviation), three
// decimals. The moving average is asked with the caller's own default, so any default passes through.
Currency bollinger(const store::Database& db, Series series, int n, int m, int k, int def);

inline Currency bollingerdaily(const store::Database& db, int n, int m, int k, int def)
{
    return bollinger(db, Series::daily, n, m, k, def);
}
inline Currency bollingerweekly(const store::Database& db, int n, int m, int k, int def)
{
    return bollinger(db, Series::weekly, n, m, k, def);
}
inline Currency bollingermonthly(const store::Database& db, int n, int m, int k, int def)
{
    return bollinger(db, Series::monthly, n, m, k, def);
}
inline Currency bollingersecond(const store::Database& db, int n, int m, int k, int def)
{
    return bollinger(db, Series::second, n, m, k, def);
}

// The close of bar count + k in percent of the close of the reference bar daily_pos − N + 1 (the chart's
// display position, for the second stock too), one decimal. The default when the bar lies before bar 1 or
// either bar has no data; a reference bar outside the series or with a close of 0 throws IndicatorError.
Currency kabukahiritu(const store::Database& db, Series series, int n, int k, int def);

inline Currency kabukahiritudaily(const store::Database& db, int n, int k, int def)
{
    return kabukahiritu(db, Series::daily, n, k, def);
}
inline Currency kabukahiritusecond(const store::Database& db, int n, int k, int def)
{
    return kabukahiritu(db, Series::second, n, k, def);
}

} // namespace indicators
