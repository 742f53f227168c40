// RSI and stochastics %K and %D: oscillators on a 0 to 100 scale, one decimal.
#pragma once

#include <span>

#include "indicators/series.h"
#include "indicators/state.h"

namespace indicators {

// The share of the rises in the N close-to-close changes ending at count + k, in percent. It needs N + 1
// bars; the first bar of the N changes must hold data (the bar before it is not tested). The default when
// no close changed. N < 1 and k > 0 throw IndicatorError.
Currency rsi(const store::Database& db, Series series, int n, int k, int def);

// Where the close of bar count + k stands in the N-bar high-low range, in percent; the default when the range
// is 0. The extremes come from highmax and lowmin, which leave their side outputs.
Currency stochk(const store::Database& db, State& state, Series series, int n, int k, int def);

// The sums of (close − lowest low) and of (highest high − lowest low) over the M N-bar windows ending at
// count + k, count + k − 1, …, as a percentage. It asks for N + M bars, one more than the windows cover, and
// data at the first of them. N < 1, M < 1 and k > 0 throw IndicatorError.
Currency stochd(const store::Database& db, State& state, Series series, int n, int m, int k, int def);

inline Currency rsidaily(const store::Database& db, int n, int k, int def) { return rsi(db, Series::daily, n, k, def); }
inline Currency rsiweekly(const store::Database& db, int n, int k, int def)
{
    return rsi(db, Series::weekly, n, k, def);
}
inline Currency rsimonthly(const store::Database& db, int n, int k, int def)
{
    return rsi(db, Series::monthly, n, k, def);
}
inline Currency rsisecond(const store::Database& db, int n, int k, int def)
{
    return rsi(db, Series::second, n, k, def);
}

inline Currency stochkdaily(const store::Database& db, State& st, int n, int k, int def)
{
    return stochk(db, st, Series::daily, n, k, def);
}
inline Currency stochkweekly(const store::Database& db, State& st, int n, int k, int def)
{
    return stochk(db, st, Series::weekly, n, k, def);
}
inline Currency stochkmonthly(const store::Database& db, State& st, int n, int k, int def)
{
    return stochk(db, st, Series::monthly, n, k, def);
}
inline Currency stochksecond(const store::Database& db, State& st, int n, int k, int def)
{
    return stochk(db, st, Series::second, n, k, def);
}

inline Currency stochddaily(const store::Database& db, State& st, int n, int m, int k, int def)
{
    return stochd(db, st, Series::daily, n, m, k, def);
}
inline Currency stochdweekly(const store::Database& db, State& st, int n, int m, int k, int def)
{
    return stochd(db, st, Series::weekly, n, m, k, def);
}
inline Currency stochdmonthly(const store::Database& db, State& st, int n, int m, int k, int def)
{
    return stochd(db, st, Series::monthly, n, m, k, def);
}
inline Currency stochdsecond(const store::Database& db, State& st, int n, int m, int k, int def)
{
    return stochd(db, st, Series::second, n, m, k, def);
}

// Whole-series paths (rules in series_paths.h): the member's value at every bar first..last into out. They
// leave no side outputs: the highest high and lowest low that %K and %D take are highmaxseries and lowminseries
// of the same N at the same bar, for a caller that wants them.
void rsiseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void stochkseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void stochdseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def);
// %K into k_out and %D into d_out at once, as stochkseries and stochdseries give them (and refusing what either
// refuses): a pane that draws both lines forms each bar's window extremes once.
void stochkdseries(const store::Database& db, Series series, int n, int m, int first, int last,
    std::span<Currency> k_out, std::span<Currency> d_out, int def);

} // namespace indicators
