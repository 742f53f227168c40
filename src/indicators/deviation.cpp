// Deviation rates, the deviation gap, envelopes, Bollinger bands and the price ratio.
#include "indicators/deviation.h"

#include <cmath>

#include "indicators/averages.h"
#include "indicators/rules.h"

namespace indicators {

using namespace rules;

namespace {

// (close − a) / a × 100 in double precision, unrounded.
double rate_of(Currency close, Currency a)
{
    // Guards the division below, so a zero average throws instead of returning the default.
    require(a != Currency(0), "moving average of 0");
    return dbl(close - a) / dbl(a) * 100;
}

} // namespace

Currency madeviation(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        // Asked with the no-value sentinel rather than def, so a real average that equals the
        // caller's default is not mistaken for a missing one.
        Currency a = ma(db, series, n, k, store::kNoValue);
        if (a == store::kNoValueCurrency)
            return Currency(def);
        SeriesView s(db, series);
        Currency close = s.bar(i16(s.count() + k)).close;
        return roundcy(cy(rate_of(close, a)), 1);
    });
}

Currency madeviationgapdaily(const store::Database& db, int n, int k, int def)
{
    return guarded([&] {
        Currency a1 = madaily(db, n, k, store::kNoValue);
        Currency a2 = masecond(db, n, k, store::kNoValue);
        if (a1 == store::kNoValueCurrency || a2 == store::kNoValueCurrency)
            return Currency(def);
        // Both closes are read at the chart stock's daily index, so the second stock's close lines
        // up with its own average only when both series hold as many bars.
        int t = i16(db.chart.daily_count + k);
        double d1 = rate_of(SeriesView(db, Series::daily).bar(t).close, a1);
        double d2 = rate_of(SeriesView(db, Series::second).bar(t).close, a2);
        return roundcy(cy(d1 - d2), 1);
    });
}

Currency envelope(const store::Database& db, Series series, int n, int p, int k, int def)
{
    return guarded([&] {
        Currency a = ma(db, series, n, k, store::kNoValue);
        if (a == store::kNoValueCurrency)
            return Currency(def);
        // Example: a = 100, p = −5 gives a × p = −500, divided by 100 to −5.000, so the lower line
        // is 95.000.
        Currency width = roundcy(cy(dbl(a * Currency(p)) / 100), 3);
        return a + width;
    });
}

Currency bollinger(const store::Database& db, Series series, int n, int m, int k, int def)
{
    return guarded([&] {
        Currency a = ma(db, series, n, k, def);
        // Here def is passed through to ma, so an average that happens to equal def is also
        // returned unchanged, as the default.
        if (a == Currency(def))
            return a;
        SeriesView s(db, series);
        int last = s.count() + k;
        Currency squares;
        for (int i = last - n + 1; i <= last; ++i) {
            double d = dbl(s.value(i, &Bar::close) - a);
            // Each square is converted to Currency before it is added, so the sum carries each
            // square's own rounding.
            squares += cy(d * d);
        }
        Currency deviation = cy(std::sqrt(dbl(squares) / n));
        return roundcy(a + deviation * m, 3);
    });
}

Currency kabukahiritu(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        require_period(n);
        require_offset(k);
        SeriesView s(db, series);
        int b = i16(s.count() + k);
        if (b < 1 || !s.hasdata(b))
            return Currency(def);
        // The reference bar depends only on the display position and n, not on k, so every k
        // shares one reference bar.
        int r = i16(s.pos() - n + 1);
        if (!s.hasdata(r))
            return Currency(def);
        Currency reference = s.bar(r).close;
        require(reference != Currency(0), "reference close of 0");
        return roundcy(cy(dbl(s.bar(b).close) / dbl(reference) * 100), 1);
    });
}

} // namespace indicators
