// Exponential moving average and MACD, computed in single precision.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// The exponential average of the close over n bars at count + k: seeded with the mean close of bars
// t − 2n + 2 .. t − n + 1 and stepped over the n − 1 bars after them (t = count + k), so it needs 2n bars
// and data at bar t − 2n + 1, which is only tested. Working values are single precision, each step through
// Currency arithmetic; the result is rounded to three decimals below 1000 and to two from 1000 on. The
// default comes back converted to single precision. n < 1 and k > 0 throw IndicatorError.
float ema(const store::Database& db, Series series, int n, int k, int def);

// ema(a) − ema(b) in single precision, not rounded again; the default when either average has none.
float macd(const store::Database& db, Series series, int a, int b, int k, int def);

inline float emadaily(const store::Database& db, int n, int k, int def) { return ema(db, Series::daily, n, k, def); }
inline float emaweekly(const store::Database& db, int n, int k, int def) { return ema(db, Series::weekly, n, k, def); }
inline float emamonthly(const store::Database& db, int n, int k, int def)
{
    return ema(db, Series::monthly, n, k, def);
}
inline float emasecond(const store::Database& db, int n, int k, int def) { return ema(db, Series::second, n, k, def); }

inline float macddaily(const store::Database& db, int a, int b, int k, int def)
{
    return macd(db, Series::daily, a, b, k, def);
}
inline float macdweekly(const store::Database& db, int a, int b, int k, int def)
{
    return macd(db, Series::weekly, a, b, k, def);
}
inline float macdmonthly(const store::Database& db, int a, int b, int k, int def)
{
    return macd(db, Series::monthly, a, b, k, def);
}
inline float macdsecond(const store::Database& db, int a, int b, int k, int def)
{
    return macd(db, Series::second, a, b, k, def);
}

// Series forms (the contract of bollingerseries in bollinger_series.h): ema(n) and macd(a, b) at every bar i of
// first .. last into out[i − first], bit for bit as the member gives them with k = i − count. A signal line is
// the caller's mean of the MACD values, so it asks macdseries for the bars before its range as well.
void emaseries(const store::Database& db, Series series, int n, int first, int last, std::span<float> out, int def);
void macdseries(
    const store::Database& db, Series series, int a, int b, int first, int last, std::span<float> out, int def);

} // namespace indicators
