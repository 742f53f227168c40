// Bollinger bands at every bar of a range, for chart lines and evaluations that need many bars.
#pragma once

#include <span>

#include "indicators/series.h"

namespace indicators {

// The series forms share one contract. They fill out[i − first] for every bar i of first .. last (1-based bars
// of the series, 1 ≤ first, last ≤ count; an empty range with last = first − 1 fills nothing) with exactly what
// the member gives for that bar with k = i − count, i.e. with the series cut at bar i, defaults included. out
// must hold at least last − first + 1 values. A bad range or a short out throws IndicatorError; so does any
// argument the member refuses, and any bar where the member would throw (a Currency overflow): the values in
// out are then unspecified, and a caller that wants the other bars asks the member bar by bar.

// bollinger(n, m) at every bar of the range.
void bollingerseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def);

// The upper band bollinger(n, m), the average bollinger(n, 0) (the moving average, or the default) and the lower
// band bollinger(n, −m) together, from one deviation per bar.
void bollingerbandsseries(const store::Database& db, Series series, int n, int m, int first, int last,
    std::span<Currency> upper, std::span<Currency> average, std::span<Currency> lower, int def);

} // namespace indicators
