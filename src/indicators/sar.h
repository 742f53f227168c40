// Parabolic stop-and-reverse (SAR).
#pragma once

#include <span>

#include "indicators/series.h"
#include "indicators/state.h"

namespace indicators {

// The acceleration factor's start, step and ceiling (settings sarafinitial, sarafupcount, sarafmax).
struct SarSettings {
    Currency sarafinitial = Currency::from_raw(200); // 0.02
    Currency sarafupcount = Currency::from_raw(100); // 0.01
    Currency sarafmax = Currency::from_raw(2000); // 0.2
};

// The SAR after bar count + k, three decimals, from a fresh run of the recursion over at most the 300 bars
// before it, seeded on a down trend with the highest high of the three bars before the run (through highmax,
// which leaves its side outputs). The default when fewer than four bars with data lead up to the bar or the
// first seed bar has no data. A step of 0 keeps the factor at its start until the next reversal. k > 0, a
// negative step and a start above the ceiling throw IndicatorError.
Currency sar(const store::Database& db, State& state, const SarSettings& settings, Series series, int k, int def);

inline Currency sardaily(const store::Database& db, State& st, const SarSettings& settings, int k, int def)
{
    return sar(db, st, settings, Series::daily, k, def);
}
inline Currency sarweekly(const store::Database& db, State& st, const SarSettings& settings, int k, int def)
{
    return sar(db, st, settings, Series::weekly, k, def);
}
inline Currency sarmonthly(const store::Database& db, State& st, const SarSettings& settings, int k, int def)
{
    return sar(db, st, settings, Series::monthly, k, def);
}
inline Currency sarsecond(const store::Database& db, State& st, const SarSettings& settings, int k, int def)
{
    return sar(db, st, settings, Series::second, k, def);
}

// Series form (the contract of bollingerseries in bollinger_series.h): the SAR at every bar i of first .. last
// into out[i − first], as the member gives it with k = i − count. The State is left as the member called at
// each bar of the range in turn would leave it.
void sarseries(const store::Database& db, State& state, const SarSettings& settings, Series series, int first, int last,
    std::span<Currency> out, int def);

} // namespace indicators
