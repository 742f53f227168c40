// Kagi line: the reversals of the closes by at least a given percentage from their last extreme.
#pragma once

#include <span>
#include <vector>

#include "indicators/series.h"

namespace indicators {

// The window is the N bars ending at the series' display position plus k (daily_pos for both daily
// series), not at its count. P is the reversal in whole percent. lines is 1-based (element 0 unused) and is
// grown to N + 1 elements when shorter; elements 1 to N receive the kagi level of each bar of the window,
// oldest first: the default for a bar without data (or a close of 0) unless a later reversal overwrote it.

// The number of reversals in the window; 0 when N < 1 (lines untouched) or the window starts before bar 1
// (lines all the default). A window ending past the newest bar throws IndicatorError.
int kagiturns(const store::Database& db, Series series, int n, int p, int k, std::vector<Currency>& lines, int def);

// The price of turning point turns + j (j = 0 the latest, −1 the one before), unrounded; the default when
// turns + j < 1 and for a turning point not yet reached (j > 0). N < 1 throws IndicatorError.
Currency kagivalue(
    const store::Database& db, Series series, int n, int p, int j, int k, std::vector<Currency>& lines, int def);

inline int kagiturnsdaily(const store::Database& db, int n, int p, int k, std::vector<Currency>& lines, int def)
{
    return kagiturns(db, Series::daily, n, p, k, lines, def);
}
inline int kagiturnsweekly(const store::Database& db, int n, int p, int k, std::vector<Currency>& lines, int def)
{
    return kagiturns(db, Series::weekly, n, p, k, lines, def);
}
inline int kagiturnsmonthly(const store::Database& db, int n, int p, int k, std::vector<Currency>& lines, int def)
{
    return kagiturns(db, Series::monthly, n, p, k, lines, def);
}
inline int kagiturnssecond(const store::Database& db, int n, int p, int k, std::vector<Currency>& lines, int def)
{
    return kagiturns(db, Series::second, n, p, k, lines, def);
}

inline Currency kagivaluedaily(
    const store::Database& db, int n, int p, int j, int k, std::vector<Currency>& lines, int def)
{
    return kagivalue(db, Series::daily, n, p, j, k, lines, def);
}
inline Currency kagivalueweekly(
    const store::Database& db, int n, int p, int j, int k, std::vector<Currency>& lines, int def)
{
    return kagivalue(db, Series::weekly, n, p, j, k, lines, def);
}
inline Currency kagivaluemonthly(
    const store::Database& db, int n, int p, int j, int k, std::vector<Currency>& lines, int def)
{
    return kagivalue(db, Series::monthly, n, p, j, k, lines, def);
}
inline Currency kagivaluesecond(
    const store::Database& db, int n, int p, int j, int k, std::vector<Currency>& lines, int def)
{
    return kagivalue(db, Series::second, n, p, j, k, lines, def);
}

// Series forms (the contract of bollingerseries in bollinger_series.h, except that the window ends at the bar
// itself): at every bar i of first .. last, out[i − first] receives what the member gives for the window of N
// bars ending at bar i, i.e. with k = i − pos; the levels the members write into lines are not produced.
// kagiturnsseries gives 0 for N < 1, as the member does; kagivalueseries refuses N < 1.
void kagiturnsseries(
    const store::Database& db, Series series, int n, int p, int first, int last, std::span<int> out, int def);
void kagivalueseries(const store::Database& db, Series series, int n, int p, int j, int first, int last,
    std::span<Currency> out, int def);

} // namespace indicators
