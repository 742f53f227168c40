// Exponential moving average and MACD in single precision, as the charts and formulas have always shown them.
#include "indicators/macd.h"

#include "indicators/rules.h"

namespace indicators {

using namespace rules;

float ema(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] {
        require_period(n);
        require_offset(k);
        SeriesView s(db, series);
        const float none = static_cast<float>(def);
        if (s.count() < i16(i16(2 * n) - k))
            return none;
        const int t = i16(s.count() + k);
        if (!s.hasdata(t - 2 * n + 1))
            return none;
        float sum = 0;
        for (int j = t - 2 * n + 2; j <= t - n + 1; ++j)
            sum = sng(cy(static_cast<double>(sum)) + s.value(j, &Bar::close));
        float average = sum / static_cast<float>(n);
        const double factor = static_cast<double>(2.0f) / static_cast<double>(static_cast<float>(n + 1));
        for (int j = t - n + 2; j <= t; ++j) {
            double d = dbl(s.value(j, &Bar::close) - cy(static_cast<double>(average)));
            average = static_cast<float>(static_cast<double>(average) + d * factor);
        }
        Currency value = cy(static_cast<double>(average));
        value = average < 1000.0f ? roundcy(value, 4) : roundcy(value, 3);
        return sng(value);
    });
}

float macd(const store::Database& db, Series series, int a, int b, int k, int def)
{
    return guarded([&] {
        const float none = static_cast<float>(def);
        float ea = ema(db, series, a, k, def);
        if (ea == none)
            return none;
        float eb = ema(db, series, b, k, def);
        if (eb == none)
            return none;
        return ea - eb;
    });
}

} // namespace indicators
